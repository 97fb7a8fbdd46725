/*
 * Lays out, draws and drives the strip of power icons and routes map clicks to the powers that are
 * on. AddPower places just the new icon; UpdatePowers re-lays them all and renews Right and
 * Bottom, so it has to follow a change of Left, Top or Vert. Two records say that a power is on:
 * its Active flag, read by the icon and the toggling, and the character's ActivePowers names,
 * which decide who receives a map click. Guard logs an exception and lets the caller go on.
 */
#include "screens/hud/ZarnInterface.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/Settings.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/Graphics.h"
#include "powers/PowerClasses.h"

TZarnInterface* ZarnInterface = nullptr;

namespace {

constexpr int32_t LabelSize = 12;
constexpr int32_t IconsPerRow = 50;
const char* const StealthPowers[] = {"supershapeshift3", "superillusiondecoy", "supersmokescreen"};

// 800 x 600 stands in while there is no Game, so the bar can be placed before one exists.
int32_t ViewWidth() { return Game ? Game->Width : 800; }
int32_t ViewHeight() { return Game ? Game->Height : 600; }

// Goes by the name in the character's own list and not by Power->Active. A null character or power
// counts as off.
bool ActiveFor(TCharacter* Character, TPowers* Power) {
  return Character && Power && Character->ActivePowers.IndexOf(Power->GetName()) >= 0;
}

// While one of these is on, clicks on the map reach no power.
bool Stealthed(TCharacter* Character) {
  if (!Character) return false;
  for (const char* Name : StealthPowers)
    if (Character->ActivePowers.IndexOf(Name) >= 0) return true;
  return false;
}

TAniFigure* FigureUnderPointer() { return Game ? Game->FigureUnderMouse : nullptr; }

// Null when the picture cannot be loaded. BlitClipped skips a null picture, but without
// SuperPowerIcons AddPower takes no powers at all.
std::unique_ptr<TDDSurface> InterfacePicture(const std::string& Name) {
  std::unique_ptr<TDDSurface> Surface;
  TBitmap Bitmap;
  if (LoadBitmapFromPAK(Bitmap, InterfacePak, ArtPath, "interface\\" + Name)) DDGetImage(lpDD, &Bitmap, clFuchsia, false, Surface);
  return Surface;
}

}  // namespace

TZarnInterface::TZarnInterface(const std::string&) {
  Guard("Error ZarnInterface INI: ", [&] {
    const auto Ini = OpenSettings();
    const TPowerBarSettings Settings = ReadPowerBarSettings(*Ini);
    Left = Settings.Left;
    Top = Settings.Top;
    // Comes after Left and Top because it clamps one of them. BarHeight and BarWidth are still 0
    // here, so the strip's length does not count yet.
    SetVert(Settings.Vert);
    InterfaceEnabled = Settings.Enabled;
  });
  LoadSurfaces();
  Visible = false;
}

TZarnInterface::~TZarnInterface() {
  Guard("Error ZarnInterface.Destroy: ", [&] {
    auto Ini = OpenSettings();
    // The braces fill TPowerBarSettings by position, so a change in the order of its fields must
    // be followed here.
    WritePowerBarSettings(*Ini, TPowerBarSettings{Left, Top, Vert, InterfaceEnabled});
    Ini->SaveToFile(SettingsFile());
    PowerList.Clear();
  });
}

void TZarnInterface::LoadSurfaces() {
  Mask = InterfacePicture("mask.bmp");
  SuperPowerIcons = InterfacePicture("SuperPowerIcons.bmp");
  HorzBar = InterfacePicture("HorzBar.bmp");
  VertBar = InterfacePicture("VertBar.bmp");
  SuperPowerNos = InterfacePicture("SuperPowerNos.bmp");
}

void TZarnInterface::RestoreSurfaces() {
  Mask.reset();
  SuperPowerIcons.reset();
  HorzBar.reset();
  VertBar.reset();
  SuperPowerNos.reset();
  LoadSurfaces();
}

TPowers* TZarnInterface::PowerAt(int32_t Index) const {
  return Index >= 0 && Index < PowerList.Count() ? static_cast<TPowers*>(PowerList[Index]) : nullptr;
}

std::vector<TPowers*> TZarnInterface::BarPowers() const {
  std::vector<TPowers*> Powers;
  for (int32_t I = 0; I < PowerList.Count(); ++I) Powers.push_back(PowerAt(I));
  return Powers;
}

// ---- laying out ----

void TZarnInterface::SetVert(bool Value) {
  Vert = Value;
  if (Vert) {
    // The floor of 10 leaves room for the handle and wins over the limit at the far end. In a view
    // 600 high with five powers (BarHeight 240), a Top of 400 becomes 360. Bottom is left to
    // UpdatePowers.
    Top = std::max(std::min(Top, ViewHeight() - BarHeight), 10);
    Right = Left + Cell;
  } else {
    Left = std::max(std::min(Left, ViewWidth() - BarWidth), 10);
    Bottom = Top + Cell;
  }
}

// A power's icon index n names two cells side by side, n off and n + 1 on; the sheet holds two
// rows of 50.
void TZarnInterface::IconSourceOf(TPowers* Power) const {
  // Index 4 reads from (192, 0); index 52 reads from (48 * 2, 48) = (96, 48), in the second row.
  const int32_t Index = Power->GetIconIndex();
  Power->IconSourceX = Index <= 48 ? Cell * Index : Cell * (Index - IconsPerRow);
  Power->IconSourceY = Index <= 48 ? 0 : Cell;
}

void TZarnInterface::LayCell(TPowers* Power, int32_t Index) {
  if (Vert) {
    Power->IconX = Left;
    Power->IconY = Top + Cell * Index;
  } else {
    Power->IconX = Left + Cell * Index;
    Power->IconY = Top;
  }
}

void TZarnInterface::AddPower(TPowers* Power) {
  if (!Power || !SuperPowerIcons) return;
  const int32_t N = PowerList.Count();
  if (Vert) {
    // The new cell ends at Top + 48 * N + 48: with Top 400 and N = 4 that is 640, past 600, so Top
    // drops to 352. Icons laid earlier keep their old places until UpdatePowers runs.
    if (ViewHeight() < Top + Cell * N + Cell) Top -= Cell;  // the bar moves up one cell
    Right = Left + Cell;
    Bottom = Top + Cell * N + Cell;
    BarHeight = Bottom - Top;
    BarWidth = Cell * N + Cell;
  } else {
    if (ViewWidth() < Left + Cell * N + Cell) Left -= Cell;
    Bottom = Top + Cell;
    Right = Left + Cell * N + Cell;
    // Both lengths are set whichever way the bar lies, because SetVert clamps with the other one
    // right after a flip.
    BarWidth = BarHeight = Cell * N + Cell;
  }
  LayCell(Power, N);
  // Provisional: takes the sheet as one row until UpdatePowers replaces it through IconSourceOf.
  Power->IconSourceX = Cell * Power->GetIconIndex();
  Power->IconSourceY = 0;
  // A bar built again in play (a power gained) keeps showing the powers the player has on, so that
  // the next click switches them off and a save stores them on.
  Power->Active = ActiveFor(Player, Power);
  PowerList.Add(Power);
}

void TZarnInterface::Clear() {
  Guard("Error ZarnInterface Clear: ", [&] { PowerList.Clear(); });
}

void TZarnInterface::UpdatePowers() {
  Guard("Error ZarnInterface.UpdatePowers: ", [&] {
    // The far edge grows with each turn and ends at the last power; an empty list leaves the old
    // rectangle standing.
    for (int32_t I = 0; I < PowerList.Count(); ++I) {
      TPowers* Power = PowerAt(I);
      if (Vert) {
        Right = Left + Cell;
        Bottom = Top + Cell * I + Cell;
      } else {
        Bottom = Top + Cell;
        Right = Left + Cell * I + Cell;
      }
      LayCell(Power, I);
      IconSourceOf(Power);
    }
  });
}

// ---- switching ----

void TZarnInterface::TogglePower(TPowers* Power) {
  // The flag is turned after the call, so an exception from the power leaves before the flag is
  // touched here.
  if (Power->Active) {
    Power->DeActivate(Player);
    Power->Active = false;
  } else {
    Power->Activate(Player, true);
    Power->Active = true;
  }
}

void TZarnInterface::TogglePowerSlot(int32_t Slot) {
  TPowers* Power = PowerAt(Slot);
  if (!Power) return;
  if (Power->Active || Power->Enabled) TogglePower(Power);
}

void TZarnInterface::DeActivateSpells() {
  Guard("Error ZarnInterface DeActivate Spells: ", [&] {
    for (int32_t I = 0; I < PowerList.Count(); ++I) {
      TPowers* Power = PowerAt(I);
      if (!Power->Active || !Power->IsSpell) continue;
      Power->DeActivate(Player);
      Power->Active = false;
    }
  });
}

void TZarnInterface::DeActivateAllPowers() {
  Guard("Error ZarnInterface.DeActivateAllPowers: ", [&] {
    for (int32_t I = 0; I < PowerList.Count(); ++I) {
      TPowers* Power = PowerAt(I);
      // Called for powers that are off as well, so DeActivate has to bear that.
      Power->DeActivate(Player);
      Power->Active = false;
    }
  });
}

// ---- clicks ----

void TZarnInterface::PassLeftClick() {
  if (!Player || Stealthed(Player)) return;
  Guard("Error ZarnInterface PowerLeftClick: ", [&] {
    // Looked up once, so each power gets the same target. ActiveFor is asked anew on each turn,
    // since a power's click may switch others.
    TAniFigure* Target = FigureUnderPointer();
    for (int32_t I = 0; I < PowerList.Count(); ++I)
      if (TPowers* Power = PowerAt(I); ActiveFor(Player, Power)) Power->LeftClick(Player, Target, 0, 0);
  });
}

void TZarnInterface::PassRightClick() {
  if (!Player || Stealthed(Player)) return;
  Guard("Error ZarnInterface PowerRightClick2: ", [&] {
    TAniFigure* Target = FigureUnderPointer();
    for (int32_t I = 0; I < PowerList.Count(); ++I) {
      TPowers* Power = PowerAt(I);
      if (!ActiveFor(Player, Power)) continue;
      // A Guard of its own keeps one failing power from costing the others their click.
      Guard("Error ZarnInterface PowerRightClick1: ", [&] { Power->RightClick(Player, Target, 0, 0); });
    }
    // Comes after the powers have had the click: a player with AttackPower set loses SuperInvis by
    // it. Player is tested again because the powers ran in between.
    if (Player && Player->AttackPower && SuperInvis && ActiveFor(Player, SuperInvis)) {
      SuperInvis->DeActivate(Player);
      SuperInvis->Active = false;
    }
  });
}

bool TZarnInterface::Clicked(int32_t X, int32_t Y, TShiftState, TMouseButton Button) {
  if (Button == TMouseButton::mbLeft) {
    if (!Visible) {
      PassLeftClick();
      return false;
    }
    // Tested before the icons, so the edge shared with them belongs to the handle: with Top 100 a
    // vertical bar's handle takes Y 90 to 100.
    const bool OnHandle = Vert ? Left <= X && X <= Right && Top - Handle <= Y && Y <= Top
                               : Left - Handle <= X && X <= Left && Top < Y && Y <= Bottom;
    if (OnHandle) {
      // Stays set, and HoldsPointer true with it, until the caller clears it.
      Dragging = true;
      return true;
    }
    if (Left <= X && X <= Right && Top <= Y && Y <= Bottom) {
      Guard("Error ZarnInterface Clicked: ", [&] {
        const int32_t Offset = Vert ? Y - Top : X - Left;
        // A cell owns its far edge: offset 48 gives 47 / 48 = 0 and offset 49 gives 1. The far
        // edge of five powers, offset 240, therefore gives 4 and not 5.
        const int32_t Index = Offset == 0 ? 0 : (Offset - 1) / Cell;
        auto* Power = static_cast<TPowers*>(PowerList.Get(Index));  // raises past the last power
        if (Power->Enabled) TogglePower(Power);
      });
      return true;
    }
    PassLeftClick();
    return false;
  }
  if (Button == TMouseButton::mbRight) {
    const bool OnHandle = Vert ? Left < X && X < Right && Top - Handle < Y && Y < Top
                               : Left - Handle < X && X < Left && Top < Y && Y < Bottom;
    if (OnHandle) {
      SetVert(!Vert);
      UpdatePowers();
      return true;
    }
    PassRightClick();
  }
  return false;
}

// ---- dragging ----

void TZarnInterface::DragTo(int32_t X, int32_t Y, int32_t W, int32_t H) {
  if (Vert) {
    // Puts the pointer in the middle of the handle: at (300, 200) Left becomes 276 and Top 205,
    // with the handle from 195 to 205.
    Top = Y + 5;
    Left = X - 24;
    if (X - 24 <= 0) Left = 0;
    else if (X + 24 >= W) Left = W - Cell;
    const int32_t Length = Bottom - Top;
    if (Y - 5 <= 0) Top = 10;
    else if (Length + Y + 5 >= H) Top = H - Length;
  } else {
    Left = X + 5;
    Top = Y - 24;
    if (Y - 24 <= 0) Top = 0;
    else if (Y + 24 >= H) Top = H - Cell;
    const int32_t Length = Right - Left;
    if (X - 5 <= 0) Left = 10;
    else if (Length + X + 5 >= W) Left = W - Length;
  }
  UpdatePowers();
}

bool TZarnInterface::HoldsPointer(int32_t X, int32_t Y) const {
  if (Dragging) return true;
  // An empty bar is not drawn but may keep an old rectangle, which must not hold the pointer.
  if (!Visible || PowerList.Count() == 0) return false;
  const int32_t HandleLeft = Vert ? Left : Left - Handle, HandleTop = Vert ? Top - Handle : Top;
  return HandleLeft <= X && X <= Right && HandleTop <= Y && Y <= Bottom;
}

// ---- drawing ----

// A keyed blit cut to the destination surface: a bar pushed past the screen's edge shows what
// fits and never reads or writes outside either surface.
void TZarnInterface::BlitClipped(TDDSurface& Dest, int32_t X, int32_t Y, TDDSurface* Src, const TRect& SrcRect,
                                 const char* Error) {
  if (!Src) return;
  TRect To = Rect(X, Y, X + SrcRect.Width(), Y + SrcRect.Height());
  TRect From = SrcRect;
  // BltFast does no clipping of its own, so both rectangles are trimmed together first.
  if (!ClipBlitRects(To, From, Rect(0, 0, Dest.Width(), Dest.Height()), Rect(0, 0, Src->Width(), Src->Height())))
    return;
  const HRESULT Result = Dest.BltFast(To.Left, To.Top, Src, &From, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  if (Failed(Result) && Log) Log->Log(std::string(Error) + DDErrorName(Result));
}

void TZarnInterface::Display(TDDSurface* Surface) {
  if (!Surface || PowerList.Count() == 0 || !Visible) return;
  Guard("Error ZarnInterface.Display1: ", [&] {
    if (Vert) BlitClipped(*Surface, Left, Top - Handle, VertBar.get(), Rect(0, 0, Cell, Handle), "Error TZarnInterface.Display : ");
    else BlitClipped(*Surface, Left - Handle, Top, HorzBar.get(), Rect(0, 0, Handle, Cell), "Error TZarnInterface.Display : ");
  });
  Guard("Error ZarnInterface.Display2: ", [&] {
    for (int32_t I = 0; I < PowerList.Count(); ++I) {
      TPowers* Power = PowerAt(I);
      // The lit picture is the next cell to the right: for icon index 4, X is 192 when off and 240
      // when on.
      const int32_t SourceX = Power->IconSourceX + (Power->Active ? Cell : 0);
      BlitClipped(*Surface, Power->IconX, Power->IconY, SuperPowerIcons.get(),
                  Rect(SourceX, Power->IconSourceY, SourceX + Cell, Power->IconSourceY + Cell),
                  "Error TZarnInterface.Display - Super Powers : ");
      // A power past the labels the sheet holds shows none.
      if (SuperPowerNos && LabelSize * (I + 1) <= SuperPowerNos->Width())
        BlitClipped(*Surface, Power->IconX + 31, Power->IconY + 29, SuperPowerNos.get(),
                    Rect(LabelSize * I, 0, LabelSize * I + LabelSize, LabelSize), "Error TZarnInterface.Display - Power Keys : ");
      // Drawn last, so that the mask lies over both the icon and its label.
      if (!Power->Enabled)
        BlitClipped(*Surface, Power->IconX, Power->IconY, Mask.get(), Rect(0, 0, Cell, Cell), "Error TZarnInterface.Display - Mask : ");
    }
  });
}
