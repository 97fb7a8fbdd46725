/*
 * Runs the part of a full-screen character menu that does not depend on how the character is made.
 * Input handlers change shared state (MenuMode, SuperPowers, FocusPower, ShowDescription) and then
 * call the virtual UpdateTheScreen, which is empty in this class, so a subclass composes the
 * picture from the drawing methods here. Init must run before the power panel is used, because it
 * looks up the offered powers that the panel, the hover text and the picks point to. The animation
 * timer only asks for redraws; the animation advances as a side effect of drawing in mode 1. Done
 * reports the first failed check in a message box, and DialogOpen then blocks typing until
 * CloseDialog clears it.
 */
#include "screens/character/CharacterMenu.h"

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/RLESprite.h"
#include "base/VRX.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/character/Plugins.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"
#include "powers/SuperPowers.h"
#include "screens/MousePtr.h"
#include "screens/ScreensLayer.h"
#include "screens/YesNoOKScreen.h"

// The position here is the position in the panel: entries 0 to 7 fill the upper row and 8 to 15
// the lower one. Init stores each lookup result under the same index, and the code that uses the
// results skips null entries.
const char* const OfferedPowerNames[OfferedPowerCount] = {
    "superspeed",      "superstrength1",   "superfrenzy",      "superwhirlwind", "superxrayvision",  "supericeshield",
    "supersense",      "supersmokescreen", "supertelekinesis", "superfireshield", "superinfravision", "superbulletshield",
    "superfireball",   "superelectricshock", "superesp",       "supershapeshift1"};

const char* const Difficulties[4] = {"", "Don't Hurt Me", "I'm Ready", "Bring It On"};

const char* const NoNameMessage =
    "\r\nYou have not entered a character name.\r\nPlease enter a character name, before continuing.";
const char* const ThreePowersMessage =
    "\r\n3 super powers are required\r\nPlease make sure 3 are selected, before continuing.";
const char* const ReservedNameMessage =
    "\r\nZarnik is the gallery's own hero.\r\nPlease enter another character name, before continuing.";
const char* const BuiltInGalleryName = "Zarnik";

namespace {

// SetAnimTimer starts and kills the timer under this same id, so the two calls must keep sharing
// it.
constexpr uint32_t AnimTimerId = 0x4104;
constexpr uint32_t AnimTimerInterval = 100;
constexpr int32_t Cell = 48;
constexpr TRect WholeDisplay{0, 0, 800, 600};

// Loads the effect's image before asking for the count. A missing power or effect counts as 0
// frames, so the stepping code needs no null check of its own.
int32_t EffectFrames(TPowers* Power) {
  if (!Power || !Power->ActivationEffect) return 0;
  Power->ActivationEffect->LoadImage();
  return Power->ActivationEffect->GetFrameCount();
}

// A bitmap of the text (white bold Tahoma 10 on black) as a surface keyed aqua.
std::unique_ptr<TDDSurface> TextLine(TBitmap& Bitmap, const std::string& Text) {
  // The key colour is aqua while the ground is black, so the ground is not keyed out together with
  // the text's surroundings.
  ClearForText(Bitmap).TextOut(0, 0, Text);
  std::unique_ptr<TDDSurface> Surface;
  DDGetImage(lpDD, &Bitmap, clAqua, false, Surface);
  return Surface;
}

}  // namespace

// Eight icons to a row, 54 pixels apart across and 88 down, each 48 square. N = 1 gives row 1,
// column 1, so 178, 289, 226, 337; N = 9 starts the second row at 178, 377; N = 16 ends it at 556,
// 377.
TRect OfferedPowerRect(int32_t N) {
  const int32_t R = (N - 1) / 8 + 1, C = (N - 1) % 8 + 1;
  return TRect{54 * C + 124, 88 * R + 201, 54 * C + 172, 88 * R + 249};
}

std::string DifficultyName(int32_t Level) { return Level >= 1 && Level <= 3 ? Difficulties[Level] : ""; }

// The sheet's upper row takes indices up to 48 and its lower row starts again at column 0 with
// index 50. Index 52 lit, for example, is column 2 + 1 = 3 in row 1, the cell 144, 48, 192, 96.
TRect PowerIconCell(int32_t Index, bool Lit) {
  const int32_t Column = (Index <= 48 ? Index : Index - 50) + (Lit ? 1 : 0);
  const int32_t Row = Index <= 48 ? 0 : 1;
  return TRect{Cell * Column, Cell * Row, Cell * Column + Cell, Cell * Row + Cell};
}

// The brush has to be solid for the black fill and is cleared only afterwards, so that text
// written later does not paint a box behind its letters. The returned canvas belongs to Bitmap and
// must not be used after it is gone.
TCanvas& ClearForText(TBitmap& Bitmap) {
  TCanvas& C = *Bitmap.Canvas();
  C.Brush.Bitmap = nullptr;
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = clBlack;
  C.FillRect(TRect{0, 0, Bitmap.Width(), Bitmap.Height()});
  C.Font.Name = "Tahoma";
  C.Font.Size = 10;
  C.Font.Bold = true;
  C.Font.Color = clWhite;
  C.Brush.Style = TBrushStyle::bsClear;
  return C;
}

// Left and top edges belong to the rectangle, right and bottom do not, so rectangles that share an
// edge never both claim a point.
bool InRect(const TRect& R, int32_t X, int32_t Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

bool EditCharacterName(std::string& Name, uint16_t Key) {
  // Handled ahead of the length check, since otherwise a full name of 18 characters could not be
  // shortened.
  if (Key == VK_BACK) {
    if (Name.empty()) return false;
    Name.pop_back();
    return true;
  }
  if (Name.size() >= MaxCharacterNameLength) return false;
  if (Key == VK_SPACE) {
    Name += ' ';
    return true;
  }
  // The key codes of the digit and letter keys equal the ASCII digits and capitals, so the low
  // byte can be appended as it is. Codes whose low byte lies outside the three ranges leave the
  // name unchanged.
  const char Low = char(Key & 0xFF);
  const bool Typed = (Low >= '0' && Low <= '9') || (Low >= 'A' && Low <= 'Z') || (Low >= 'a' && Low <= 'z');
  if (!Typed) return false;
  Name += Low;
  return true;
}

bool DrawOnBackBuffer(const TRect& Area, const std::string& LockErrorText,
                      const std::function<void(const TBitPlaneDesc&)>& Draw) {
  if (!lpDDSBack) return false;
  // Only the right and bottom edges are clipped to the surface; the caller must pass an area whose
  // left top corner already lies on it.
  const TRect Locked{Area.Left, Area.Top, std::min(Area.Right, lpDDSBack->Width()),
                     std::min(Area.Bottom, lpDDSBack->Height())};
  TDDSurfaceDesc Desc;
  const HRESULT R = lpDDSBack->Lock(&Locked, Desc);
  if (Failed(R)) {
    LogLine(LockErrorText + DDErrorString(R));
    return false;
  }
  TBitPlaneDesc Plane;
  Plane.Bits = static_cast<uint16_t*>(Desc.Surface);
  // The plane is wider and higher than the locked area. For PowerAnimationArea on an 800 x 600
  // buffer it measures 800 - 571 = 229 by 600 - 365 = 235, with the origin at the area's corner.
  Plane.Width = lpDDSBack->Width() - Locked.Left;
  Plane.Height = lpDDSBack->Height() - Locked.Top;
  Plane.Format = DriverPixelMode;
  Plane.Pitch = Desc.Pitch;
  try {
    Draw(Plane);
  } catch (...) {
    // The buffer must be unlocked before the exception travels on, or it would stay locked for the
    // drawing that follows.
    lpDDSBack->Unlock();
    throw;
  }
  lpDDSBack->Unlock();
  return true;
}

// ---- the menu ----

TCharacterMenu::TCharacterMenu() {
  // Made once and reused for each description; the size must match the source rectangle in
  // WritePowerDescription.
  Guard("Error TCharacterMenu.Create: ", [&] { DescriptionBitmap = std::make_unique<TBitmap>(668, 24); });
}

TCharacterMenu::~TCharacterMenu() {
  Guard("Error TCharacterMenu.Destroy: ", [&] {
    // The timer's callback captures this object, so the timer has to stop before the object goes
    // away.
    SetAnimTimer(false);
    ReleaseIfActive();
  });
}

void TCharacterMenu::SetAnimTimer(bool On) {
  // The flag is set even when there is no main window. HoverPowerSlots and StartPowerAnimation
  // read it to tell whether an animation is running.
  AnimTimerOn = On;
  if (!frmMain) return;
  if (On)
    SetTimer(frmMain->Handle(), AnimTimerId, AnimTimerInterval, [this](TWindowHandle, uint32_t) { AnimTimerTick(); });
  else
    KillTimer(frmMain->Handle(), AnimTimerId);
}

void TCharacterMenu::Init() {
  Guard("TCharacterMenu.init", [&] {
    TFullScreenInterface::Init();
    LoadSurfaces();
    Difficulty = 2;
    for (int32_t N = 0; N < OfferedPowerCount; ++N) OfferedPowers[size_t(N)] = FindSuperPower(OfferedPowerNames[N]);
    SetAnimTimer(false);
    // Powers still marked as picked from an earlier use become free to pick again. The SuperPowers
    // slots themselves are not cleared here.
    for (TPowers* P : OfferedPowers)
      if (P && P->Active) {
        P->Active = false;
        P->Selectable = true;
      }
    AnimLoops = -1;
    MenuMode = 0;
    ShowDescription = false;
    FocusPower = nullptr;
    PressedArrow = 0;
    DialogOpen = false;
    BuildPowerRects();
  });
}

void TCharacterMenu::Release() {
  // Stopped first, so that no tick asks for a redraw while the powers and surfaces are being let
  // go.
  SetAnimTimer(false);
  for (TPowers* P : OfferedPowers)
    if (P) P->Active = false;
  // A released screen holds no powers: the registry may be freed before the screen is.
  OfferedPowers.fill(nullptr);
  // FocusPower points at the same power objects as the panel entries, so it must not outlive them
  // either. SuperPowers is left as it is, so the picks can still be read after the release.
  FocusPower = nullptr;
  TFullScreenInterface::Release();
}

void TCharacterMenu::LoadSurfaces() {
  DXMask = LoadInterfaceSurface("interface\\mask.bmp", clFuchsia);
  // The creating picture: the dimming pattern with the picture in its middle.
  std::unique_ptr<TBitmap> Creating = MakeDimmingPattern();
  TBitmap Picture;
  if (LoadInterfaceBitmap(Picture, "interface\\creating.bmp") && !Picture.Empty())
    Creating->Canvas()->Draw((Creating->Width() - Picture.Width()) / 2, (Creating->Height() - Picture.Height()) / 2,
                             Picture);
  DXCreatingCharacter.reset();
  DDGetImage(lpDD, Creating.get(), clFuchsia, false, DXCreatingCharacter);
  DXPowerIcons = LoadInterfaceSurface("interface\\SuperPowerIcons.bmp", clFuchsia);
  DXPick3 = LoadInterfaceSurface("interface\\Pick3.bmp", clFuchsia);
  DXChoose = LoadInterfaceSurface("interface\\Choose_D.bmp", clFuchsia);
  // The index is the difficulty level less one, the same order as DifficultyButtons, which
  // DrawSelectedDifficulty relies on.
  DXDifficulty[0] = LoadInterfaceSurface("interface\\DontHurt_D.bmp", clFuchsia);
  DXDifficulty[1] = LoadInterfaceSurface("interface\\Ready_D.bmp", clFuchsia);
  DXDifficulty[2] = LoadInterfaceSurface("interface\\Bring_D.bmp", clFuchsia);
}

void TCharacterMenu::FreeSurfaces() {
  DXChoose.reset();
  // The subclass loads this background, but it is freed here with the shared surfaces.
  DXBack.reset();
  for (auto& D : DXDifficulty) D.reset();
  DXMask.reset();
  DXPowerIcons.reset();
  DXPick3.reset();
  DXCreatingCharacter.reset();
}

void TCharacterMenu::BuildPowerRects() {
  for (int32_t N = 1; N <= OfferedPowerCount; ++N) PowerRects[size_t(N - 1)] = OfferedPowerRect(N);
}

void TCharacterMenu::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                             int32_t MapX, int32_t MapY) {
  TFullScreenInterface::MouseUp(Sender, Button, Shift, X, Y, MapX, MapY);
  // Cleared before the redraw below, which would otherwise still find the arrow pressed.
  PressedArrow = 0;
  // The pressed arrow or button comes up again on the main page.
  if (MenuMode == 0 && Active && !DialogOpen) UpdateTheScreen(X, Y);
}

void TCharacterMenu::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  Guard("Error TCharacterCreation.Keydown:", [&] {
    TFullScreenInterface::KeyDown(Sender, Key, Shift);
    if (Key == VK_RETURN) {
      // The call is virtual, so Enter runs the subclass's version of Done, just as a press on the
      // button would.
      ClickedCloseButton();
    } else if (Key == VK_ESCAPE) {
      // Set before Close, so that code running on the closing already sees that the choices are to
      // be dropped.
      Cancelled = true;
      Close();
    }
    if (MousePointer) MousePointer->SetPlotDirty(false);
  });
}

void TCharacterMenu::TypeName(uint16_t Key) {
  if (MenuMode != 0 || !Active || DialogOpen) return;
  // Keys that leave the name as it was, such as a letter typed after the 18th character, cost no
  // redraw.
  if (!EditCharacterName(CharacterName, Key)) return;
  WriteCharacterName();
  UpdateTheScreen(0, 0);
}

bool TCharacterMenu::CancelPressed(int32_t X, int32_t Y) {
  if (!Active || !InRect(CharacterCancelButton, X, Y)) return false;
  PlayClickSound();
  Cancelled = true;
  Close();
  return true;
}

// Counts from 0 because the result indexes SuperPowers, and so needs -1 for no hit; DifficultyAt
// returns a level from 1 and can use 0.
int32_t TCharacterMenu::SlotAt(int32_t X, int32_t Y) {
  for (int32_t K = 0; K < 3; ++K)
    if (InRect(PowerSlots[size_t(K)], X, Y)) return K;
  return -1;
}

int32_t TCharacterMenu::DifficultyAt(int32_t X, int32_t Y) {
  for (int32_t K = 0; K < 3; ++K)
    if (InRect(DifficultyButtons[size_t(K)], X, Y)) return K + 1;
  return 0;
}

void TCharacterMenu::DescribeOfferedPowerAt(int32_t X, int32_t Y) {
  // Only the flag is dropped when no power is hit; FocusPower keeps its last value. Nothing is
  // redrawn here, which is left to the caller.
  ShowDescription = false;
  for (int32_t N = 0; N < OfferedPowerCount; ++N)
    if (InRect(PowerRects[size_t(N)], X, Y) && OfferedPowers[size_t(N)]) {
      FocusPower = OfferedPowers[size_t(N)];
      ShowDescription = true;
      break;
    }
}

bool TCharacterMenu::HoverPowerSlots(int32_t X, int32_t Y) {
  // FocusPower also selects the effect being played, so hovering must not change it while the
  // timer runs.
  if (InRect(PowerSlotStrip, X, Y) && !AnimTimerOn) {
    const int32_t K = SlotAt(X, Y);
    if (K >= 0 && SuperPowers[size_t(K)]) {
      FocusPower = SuperPowers[size_t(K)];
      ShowDescription = true;
      UpdateTheScreen(X, Y);
    }
    // Also reached over an empty slot or a gap: X = 354 lies between the first two slots (351 to
    // 358), SlotAt gives -1, and the last description stays.
    return true;
  }
  if (!ShowDescription) return false;
  ShowDescription = false;
  UpdateTheScreen(X, Y);
  return true;
}

void TCharacterMenu::DrawMenuParts() {
  WriteCharacterName();
  DrawPreview();
  DrawSelectedDifficulty();
  DrawSuperPowers();
}

bool TCharacterMenu::DrawDescriptionAndAnimation() {
  if (ShowDescription) WritePowerDescription(FocusPower);
  // The order of the test matters: a step is taken only in mode 1. When the step ends the
  // animation it has already set mode 0, so composing the screen again does not step a second
  // time.
  return !(MenuMode == 1 && StepPowerAnimation());
}

// ---- the pick-three panel ----

void TCharacterMenu::DrawPowerSelector() {
  Guard("Error TCharacterMenu.DrawPowerSelector: ", [&] {
    MenuMode = 3;
    // Comes before the icons are drawn, because the loop below reads Active and Selectable to
    // choose each icon's look.
    for (TPowers* P : SuperPowers)
      if (P) SelectAPower(P);
    const std::string Failed = "Error TCharacterMenu.DrawPowerSelector : ";
    DrawElement(DXChoose.get(), 281, 458, TRect{0, 0, 209, 33}, Failed);
    DrawElement(DXPick3.get(), Pick3Place.X, Pick3Place.Y, TRect{0, 0, 498, 210}, Failed);
    for (int32_t N = 0; N < OfferedPowerCount; ++N) {
      TPowers* P = OfferedPowers[size_t(N)];
      if (!P) continue;
      const TRect& At = PowerRects[size_t(N)];
      DrawElement(DXPowerIcons.get(), At.Left, At.Top, PowerIconCell(P->GetIconIndex(), P->Active), Failed);
      // The mask goes over the icon, so it must be drawn second. A picked power shows lit and is
      // never masked.
      if (!P->Active && !P->Selectable) DrawElement(DXMask.get(), At.Left, At.Top, TRect{0, 0, Cell, Cell}, Failed);
    }
  });
}

void TCharacterMenu::UpDatePowerSelector(int32_t X, int32_t Y) {
  Guard("Error TCharacterMenu.UpDatePowerSelector: ", [&] {
    for (int32_t N = 0; N < OfferedPowerCount; ++N) {
      if (!InRect(PowerRects[size_t(N)], X, Y)) continue;
      TPowers* P = OfferedPowers[size_t(N)];
      if (!P) return;
      PlaySelectSound();
      // A pick or an unpick shows at once: drawn only into the back buffer it would wait for the
      // pointer's next move, and a second press meant to confirm the pick would undo it unseen.
      for (TPowers*& Slot : SuperPowers)
        if (Slot == P) {
          // A power already in a slot is unpicked and the method returns, so the same power cannot
          // fill two slots. The other picks do not move up: removing the middle one leaves a gap
          // there.
          P->Active = false;
          UnSelectAPower(P);
          Slot = nullptr;
          UpdateTheScreen(X, Y);
          return;
        }
      // The first gap is filled, so with slots one and three taken the new pick goes to slot two.
      // With three picks, or a power that is not selectable, nothing changes.
      const auto Empty = std::find(SuperPowers.begin(), SuperPowers.end(), nullptr);
      if (Empty == SuperPowers.end() || !P->Selectable) return;
      P->Active = true;
      *Empty = P;
      UpdateTheScreen(X, Y);
      return;
    }
  });
}

void TCharacterMenu::ClosePick3() {
  Guard("Error TCharacterMenu.ClosePick3: ", [&] {
    MenuMode = 0;
    // The patch covers both pictures of DrawPowerSelector: the panel spans 267 to 477 and the
    // button picture 458 to 491, both above the patch's bottom edge at 494.
    DrawElement(DXBack.get(), 143, 267, TRect{143, 267, 641, 494}, "Error TCharacterMenu.ClosePick3 : ");
  });
}

// ---- the parts of every composition ----

void TCharacterMenu::WriteCharacterName() {
  Guard("Error TCharacterMenu.WriteCharacterName: ", [&] {
    TBitmap Box(285, 24);
    // The underscore serves as a cursor and disappears at 18 characters, when EditCharacterName
    // accepts no more.
    const std::string Shown = CharacterName.size() > 17 ? CharacterName : CharacterName + "_";
    const std::unique_ptr<TDDSurface> Text = TextLine(Box, Shown);
    DrawElement(Text.get(), CharacterNameBox.Left, CharacterNameBox.Top, TRect{0, 0, 285, 24},
                "Error TCharacterMenu.WriteCharacterName : ");
  });
}

void TCharacterMenu::WritePowerDescription(TPowers* Power) {
  if (!Power) return;
  Guard("Error TCharacterMenu.WritePowerDescription: ", [&] {
    const std::unique_ptr<TDDSurface> Text =
        TextLine(*DescriptionBitmap, Power->GetDisplayName() + ": " + Power->GetDescription());
    DrawElement(Text.get(), DescriptionPlace.X, DescriptionPlace.Y, TRect{0, 0, 668, 24},
                "Error TCharacterMenu.WritePowerDescription : ");
  });
}

void TCharacterMenu::DrawSelectedDifficulty() {
  Guard("Error TCharacterMenu.DrawSelectedDifficulty: ", [&] {
    // Guards the two array accesses below, which use the level less one: level 2 takes picture 1
    // and button 1.
    if (Difficulty < 1 || Difficulty > 3) return;
    const TRect& At = DifficultyButtons[size_t(Difficulty - 1)];
    DrawElement(DXDifficulty[size_t(Difficulty - 1)].get(), At.Left, At.Top, TRect{0, 0, 140, 30},
                "Error TCharacterMenu.DrawSelectedDifficulty : ");
  });
}

void TCharacterMenu::DrawSuperPowers() {
  Guard("Error TCharacterMenu.DrawSuperPowers: ", [&] {
    for (size_t K = 0; K < 3; ++K)
      if (TPowers* P = SuperPowers[K])
        DrawElement(DXPowerIcons.get(), PowerSlots[K].Left, PowerSlots[K].Top, PowerIconCell(P->GetIconIndex(), false),
                    "Error TCharacterMenu.DrawSuperPowers : ");
  });
}

// ---- the power animation ----

void TCharacterMenu::StartPowerAnimation(int32_t K) {
  if (K < 0 || K > 2 || !SuperPowers[size_t(K)]) return;
  PlaySelectSound();
  MenuMode = 1;
  FocusPower = SuperPowers[size_t(K)];
  // With an animation already running only the focus changes; the frame and loop counters go on
  // from where they are.
  if (AnimTimerOn) return;
  AnimLoops = -1;
  // Starting at the frame count, not at 0, makes the counter pass the end and wrap soon, and that
  // first wrap is what starts the sound.
  AnimFrame = EffectFrames(FocusPower);
  SetAnimTimer(true);
}

// With 10 frames the counter starts at 10. The first step makes it 11; the second wraps it to 0,
// raises AnimLoops from -1 to 0 and plays the sound. Twelve steps later it wraps again, AnimLoops
// becomes 1 and the animation ends. Steps follow redraws, so a redraw from another cause also
// advances it.
bool TCharacterMenu::StepPowerAnimation() {
  const int32_t N = EffectFrames(FocusPower);
  if (N < AnimFrame) {
    AnimFrame = 0;
    ++AnimLoops;
    if (AnimLoops < 1 && FocusPower && !FocusPower->Sound.empty()) PlayGlobalSound(FocusPower->Sound);
  } else {
    ++AnimFrame;
  }
  AnimateSuperPower(FocusPower);
  if (AnimLoops <= 0) return false;
  SetAnimTimer(false);
  MenuMode = 0;
  return true;
}

void TCharacterMenu::AnimateSuperPower(TPowers* Power) {
  if (!Power || !Power->ActivationEffect) return;
  TRLESprite* Sprite = Power->ActivationEffect->Image.get();
  if (!Sprite) return;
  // The sprite is placed at 0, 0 of the plane, which is the corner of PowerAnimationArea and not
  // of the display.
  DrawOnBackBuffer(PowerAnimationArea, "Error TCharacterMenu.AnimateSuperPower : ",
                   [&](const TBitPlaneDesc& Plane) { Sprite->Draw(AnimFrame, 0, 0, Plane); });
}

void TCharacterMenu::AnimTimerTick() {
  // Takes no step itself: the redraw leads to StepPowerAnimation while MenuMode is 1.
  if (FocusPower && Active) UpdateTheScreen(0, 0);
}

// ---- Done and the message box ----

std::string TCharacterMenu::NameRefusal() const { return std::string(); }

void TCharacterMenu::OpenMessage(const std::string& Text) {
  if (MousePointer) MousePointer->Cleanup();
  // MessageBoxScreen owns the box and keeps it between messages; MessageScreen only points to it
  // while a message is open.
  if (!MessageBoxScreen) MessageBoxScreen = std::make_unique<TYesNoOKScreen>();
  MessageScreen = MessageBoxScreen.get();
  MessageScreen->Y = MessageBoxY;
  MessageScreen->X = MessageBoxX;
  MessageScreen->Kind = 0;
  MessageScreen->Message = Text;
  MessageScreen->OnClose = [this](TObject* Sender) { CloseDialog(Sender); };
  MessageScreen->Init();
  // Set last, so an exception while the box is being opened does not leave the menu waiting for a
  // box that never appeared.
  DialogOpen = true;
}

void TCharacterMenu::ClickedCloseButton() {
  Guard("Error TCharacterMenu.ClickedCloseButton:", [&] {
    PlayClickSound();
    // Cleared first because the flag doubles as the result of the checks: if it is set afterwards,
    // one of them opened a message. The checks form one chain, so at most one message appears,
    // with the blank name reported before missing powers.
    DialogOpen = false;
    const bool AllPowers = std::find(SuperPowers.begin(), SuperPowers.end(), nullptr) == SuperPowers.end();
    // A name of blanks only is no name.
    if (Trim(CharacterName).empty())
      OpenMessage(NoNameMessage);
    else if (!AllPowers)
      OpenMessage(ThreePowersMessage);
    else if (const std::string Refused = NameRefusal(); !Refused.empty())
      OpenMessage(Refused);
    if (DialogOpen) return;
    if (MousePointer) MousePointer->Cleanup();
    UpdateTheScreen(0, 0);
    DrawElement(DXCreatingCharacter.get(), 0, 0, WholeDisplay,
                "Error TCharacterMenu.ClickedCloseButton - DXCreatingCharacter : ");
    if (lpDD) {
      const HRESULT R = lpDD->Flip();
      if (Failed(R)) LogLine("Error TCharacterMenu.ClickedCloseButton - Flip : " + DDErrorString(R));
    }
    // The flip swaps the buffers and leaves the earlier picture in the back one. Copying the front
    // buffer over it makes both hold the creating picture, so later drawing starts from what is on
    // display.
    if (lpDDSBack && lpDDSFront) {
      const HRESULT R = lpDDSBack->BltFast(0, 0, lpDDSFront, &WholeDisplay, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
      if (Failed(R)) LogLine("Error TCharacterMenu.ClickedCloseButton - lpDDSFront : " + DDErrorString(R));
    }
    if (MousePointer) MousePointer->SetPlotDirty(false);
  });
}

void TCharacterMenu::CloseDialog(TObject* Sender) {
  Guard("Error TCharacterCreation.CloseDialog :", [&] {
    if (auto* Box = dynamic_cast<TYesNoOKScreen*>(Sender)) Box->Release();
    BindInput();
    // The box is kept for the next message: freeing it here would free it under its own handler.
    MessageScreen = nullptr;
    // Must be cleared before the redraw, so that the screen is composed as one without an open
    // message.
    DialogOpen = false;
    UpdateTheScreen(0, 0);
  });
}
