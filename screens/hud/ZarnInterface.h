// The power bar: the strip of 48 x 48 icons drawn over the map, one for each super power the
// player owns in registry order, lit while the power is on and masked while it is disabled, each
// with its key label. A click on an icon switches its power; the 10-pixel handle beside the strip
// drags the bar (left button) and flips it between vertical and horizontal (right button). Clicks
// on the map that the bar does not take go to the player's active powers. Its place and the HUD
// switch live in [Interface] of "zarn.ini".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "powers/PowerSeams.h"

class TPowers;

class TZarnInterface : public IPowerBar {
 public:
  static constexpr int32_t Cell = 48;    // an icon's side
  static constexpr int32_t Handle = 10;  // the handle's thickness

  // Reads [Interface] and the five pictures; the bar starts hidden.
  explicit TZarnInterface(const std::string& Unused = "");
  // Writes [Interface] back.
  ~TZarnInterface() override;

  TList PowerList;  // of TPowers, the registry's singletons (never freed here), in bar order
  int32_t BarHeight = 0, BarWidth = 0;  // the strip's length as AddPower last set it
  std::unique_ptr<TDDSurface> SuperPowerIcons, HorzBar, VertBar, Mask, SuperPowerNos;
  bool Visible = false;
  bool Vert = true;
  int32_t Top = 10, Left = 752, Bottom = 0, Right = 0;  // the icons' rectangle (the handle is outside)
  bool Dragging = false;

  // ---- IPowerBar ----
  void AddPower(TPowers* Power) override;
  void Clear() override;
  void UpdatePowers() override;
  void DeActivateSpells() override;
  void DeActivateAllPowers() override;
  std::vector<TPowers*> BarPowers() const override;

  void SetVert(bool Value);
  // True when the bar used the click; a click it did not use reaches the player's active powers.
  bool Clicked(int32_t X, int32_t Y, TShiftState Shift, TMouseButton Button);
  // Draws the handle and the icons onto Surface (the back buffer).
  void Display(TDDSurface* Surface);
  void RestoreSurfaces();

  // ---- what the main window does with the bar ----
  // A digit key: the power in Slot (0..9) switched off when on, else on when enabled.
  void TogglePowerSlot(int32_t Slot);
  // The bar follows the pointer while it is dragged, kept inside the view, and re-lays its icons.
  void DragTo(int32_t X, int32_t Y, int32_t ViewWidth, int32_t ViewHeight);
  // The pointer is on the icons or the handle of the shown bar, or the bar is being dragged.
  bool HoldsPointer(int32_t X, int32_t Y) const;

  TPowers* PowerAt(int32_t Index) const;  // null past the end
  int32_t Count() const { return PowerList.Count(); }

 private:
  void LoadSurfaces();
  void IconSourceOf(TPowers* Power) const;
  void LayCell(TPowers* Power, int32_t Index);
  void TogglePower(TPowers* Power);
  void PassLeftClick();
  void PassRightClick();
  void BlitClipped(TDDSurface& Dest, int32_t X, int32_t Y, TDDSurface* Src, const TRect& SrcRect, const char* Error);
};
extern TZarnInterface* ZarnInterface;
