// The two draggable 48 x 48 buttons over the map: the wrist-watch icon (the wrist-link menu) and
// the map icon (the street map), each bound to its section of the settings file. An icon can be
// hidden (Visible), withheld (Available: not drawn, as during a conversation), disabled (drawn
// under the mask) and flashing (alternating its two cells every 20 frames).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Messages.h"

using TIconClickEvent = std::function<void(uint8_t Tag)>;

class TIconInterface {
 public:
  // Reads the section of IniFileName: left and top (defaults 10 and 552), vertical, visible; then
  // enabled, available and the mask. A section that cannot be read is logged under
  // "TIconInterface.Create" and the rest of this set-up is skipped: the icon stays hidden,
  // disabled and unavailable, without its mask, until the game shows, enables and offers it.
  TIconInterface(const std::string& Section, const std::string& IniFileName);
  // Writes top and then left back to the section.
  virtual ~TIconInterface();
  TIconInterface(const TIconInterface&) = delete;
  TIconInterface& operator=(const TIconInterface&) = delete;

  // A left press inside the icon (right and bottom edges outside), shown or not: true.
  virtual bool Clicked(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  // After a press: a move of more than 10 pixels on either axis starts a drag; a drag keeps the
  // icon's centre under the pointer.
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  // Ends a drag; otherwise a release over the shown icon (visible and available) fires OnClick
  // (Tag), wherever the press was.
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void Display(TDDSurface* Surface);
  virtual void RestoreSurfaces();

  void SetVisible(bool Value);
  void SetEnabled(bool Value);
  void SetAvailable(bool Value);
  void SetFlashing(bool Value);
  void SetTag(uint8_t Value);
  void SetLeft(int32_t X);  // kept within 0 .. ScreenWidth - 48
  void SetTop(int32_t Y);   // kept within 0 .. ScreenHeight - 48
  int32_t GetRight() const { return Left + Width; }
  int32_t GetBottom() const { return Top + Height; }

  std::unique_ptr<TDDSurface> IconSurface;  // cell 0 normal, cell 1 the flash
  std::unique_ptr<TDDSurface> MaskSurface;  // over a disabled icon
  bool Pressed = false;
  bool Visible = false;
  bool Enabled = false;
  bool Available = false;
  bool BlinkPhase = false;
  int32_t BlinkCounter = 0;
  int32_t Width = 0;
  int32_t Left = 0, Top = 0;
  int32_t Height = 0;
  bool Vertical = false;  // read and kept; nothing depends on it
  std::string Section;
  uint8_t Tag = 0;
  bool Flashing = false;
  bool Dragging = false;
  int32_t PressX = 0, PressY = 0;
  TIconClickEvent OnClick;

 protected:
  std::string IniFileName;
  // The subclass's picture, the icon's size 48 x 48.
  void LoadIcon(const std::string& Picture);

 private:
  std::string PictureName;
};

class TWatchIcon : public TIconInterface {
 public:
  // Section "WatchIcon", picture "interface\WatchIcon.bmp"; Broken from "broken" = "1".
  explicit TWatchIcon(const std::string& IniFileName);
  void SetBroken(bool Value);
  bool Broken = false;  // the wrist-link key does nothing
};

class TMapIcon : public TIconInterface {
 public:
  // Section "MapIcon", picture "interface\MapIcon.bmp".
  explicit TMapIcon(const std::string& IniFileName);
};
