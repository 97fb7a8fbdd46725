/*
 * Runs the draggable icons: the base class handles settings, mouse and drawing, and the watch and
 * map classes add their pictures. Clicked arms the icon, MouseMove turns the press into a drag
 * once the pointer has gone far enough, and MouseUp either ends that drag or reports a click,
 * never both. Visible and Available together decide whether the icon is drawn, Enabled whether it
 * is drawn with the mask over it. The position is read at construction and written back at
 * destruction.
 */
#include "screens/hud/IconInterface.h"

#include <algorithm>
#include <cstdlib>

#include "base/ErrorGuard.h"
#include "control/Settings.h"
#include "mapengine/view/AniView.h"
#include "platform/Profile.h"
#include "screens/hud/HudArt.h"

namespace {
constexpr int32_t IconSize = 48;
constexpr int32_t BlinkFrames = 20;
constexpr int32_t DragThreshold = 10;
}  // namespace

TIconInterface::TIconInterface(const std::string& ASection, const std::string& AIniFileName)
    : Section(ASection), IniFileName(AIniFileName) {
  TIniFile Ini(IniFileName);
  bool Read = false;
  const TIconSettings Settings = ReadIconSettings(Ini, Section, &Read);
  Left = Settings.Left;
  Top = Settings.Top;
  // When the read fails the icon still takes the position it was given, but its flags keep their
  // initial values and the mask is not loaded here.
  if (!Read) return;  // logged by the reader
  Vertical = Settings.Vertical;
  Visible = Settings.Visible;
  Enabled = true;
  Available = true;
  MaskSurface = LoadInterfacePicture("mask.bmp");
}

TIconInterface::~TIconInterface() {
  Guard("Error TIconInterface.Destroy: ", [&] {
    TIniFile Ini(IniFileName);
    WriteIconPosition(Ini, Section, Top, Left);
  });
}

void TIconInterface::LoadIcon(const std::string& Picture) {
  // The name is kept so that RestoreSurfaces can load the same picture again. The size is set even
  // if loading fails, so the icon keeps its area for the mouse.
  PictureName = Picture;
  IconSurface = LoadInterfacePicture(PictureName);
  Width = IconSize;
  Height = IconSize;
}

void TIconInterface::RestoreSurfaces() {
  MaskSurface = LoadInterfacePicture("mask.bmp");
  if (!PictureName.empty()) IconSurface = LoadInterfacePicture(PictureName);
}

void TIconInterface::SetVisible(bool Value) { Visible = Value; }
void TIconInterface::SetEnabled(bool Value) { Enabled = Value; }
void TIconInterface::SetAvailable(bool Value) { Available = Value; }
void TIconInterface::SetFlashing(bool Value) { Flashing = Value; }
void TIconInterface::SetTag(uint8_t Value) { Tag = Value; }
// The inner max keeps the upper limit from falling below 0, since std::clamp requires its bounds
// in order. On a screen 640 wide the limit is 592.
void TIconInterface::SetLeft(int32_t X) { Left = std::clamp(X, 0, std::max(ScreenWidth - IconSize, 0)); }
void TIconInterface::SetTop(int32_t Y) { Top = std::clamp(Y, 0, std::max(ScreenHeight - IconSize, 0)); }

bool TIconInterface::Clicked(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
  return GuardValue("Error TIconInterface.Clicked : ", false, [&] {
    if (Button != TMouseButton::mbLeft || X < Left || X >= GetRight() || Y < Top || Y >= GetBottom()) return false;
    Pressed = true;
    PressX = X;
    PressY = Y;
    return true;
  });
}

void TIconInterface::MouseMove(TShiftState, int32_t X, int32_t Y) {
  if (!Pressed) return;
  // The move that crosses the threshold only starts the drag; the icon centres on the pointer from
  // the next move on. A shift of 10 pixels is still a click, 11 is a drag. The 64-bit difference
  // cannot overflow.
  if (Dragging) {
    SetLeft(X - IconSize / 2);
    SetTop(Y - IconSize / 2);
  } else if (std::abs(int64_t(X) - PressX) > DragThreshold || std::abs(int64_t(Y) - PressY) > DragThreshold) {
    Dragging = true;
  }
}

void TIconInterface::MouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) {
  // Remembered before the flags are cleared, because a release that ends a drag must not count as
  // a click.
  const bool WasDragging = Dragging;
  Dragging = false;
  Pressed = false;
  // Any release over a visible icon is its click, a withheld one's too: the action it asks for
  // then says itself why it cannot be had (the map's "I can't use that yet." in a conversation).
  if (WasDragging || !Visible || X < Left || X >= GetRight() || Y < Top || Y >= GetBottom()) return;
  const TIconClickEvent Handler = OnClick;  // the handler may rebind or free its owner
  if (Handler) Handler(Tag);
}

void TIconInterface::Display(TDDSurface* Surface) {
  if (!Visible || !Available) return;
  TRect Cell = Rect(0, 0, IconSize, IconSize);
  if (Enabled) {
    if (Flashing && BlinkPhase) Cell = Rect(IconSize, 0, 2 * IconSize, IconSize);
    // The count runs on while the icon is not flashing, so a flash can begin in the middle of a
    // phase. Each phase lasts 20 drawn frames, a full blink 40; a disabled icon's count stands
    // still.
    if (++BlinkCounter >= BlinkFrames) {
      BlinkPhase = !BlinkPhase;
      BlinkCounter = 0;
    }
    BlitKeyedClipped(Surface, Left, Top, IconSurface.get(), Cell);
  } else {
    BlitKeyedClipped(Surface, Left, Top, IconSurface.get(), Cell);
    // The mask goes on after the picture, whose pixels show through where the mask has the key
    // colour.
    BlitKeyedClipped(Surface, Left, Top, MaskSurface.get(), Rect(0, 0, IconSize, IconSize));
  }
}

TWatchIcon::TWatchIcon(const std::string& IniFileName) : TIconInterface("WatchIcon", IniFileName) {
  LoadIcon("WatchIcon.bmp");
  // Only the exact text "1" makes the watch broken; any other value leaves it whole.
  Broken = ReadProfileString(IniFileName, "WatchIcon", "broken", "") == "1";
}

void TWatchIcon::SetBroken(bool Value) { Broken = Value; }

TMapIcon::TMapIcon(const std::string& IniFileName) : TIconInterface("MapIcon", IniFileName) {
  LoadIcon("MapIcon.bmp");
}
