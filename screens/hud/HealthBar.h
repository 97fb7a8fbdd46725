// The player's meter over the map: a 48 x 120 picture with the hit-point and the power-point
// column, each emptying from the top as the player takes damage or spends power. The player drags
// it anywhere; its place is kept in [HealthBar] of the settings file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Messages.h"

class THealthBar {
 public:
  // Reads [HealthBar] of IniFileName (left defaults to the view's width - 48, top to its height -
  // 122; a value that is not a number gives its default), then loads "interface\powermeter.bmp".
  explicit THealthBar(const std::string& IniFileName);
  // Writes left, top and vert back.
  ~THealthBar();
  THealthBar(const THealthBar&) = delete;
  THealthBar& operator=(const THealthBar&) = delete;

  // A left press on the visible meter (edges included) starts a drag: true.
  bool Clicked(int32_t X, int32_t Y, TShiftState Shift, TMouseButton Button);
  void SetLeft(int32_t X);
  void SetTop(int32_t Y);
  // While visible: the frame, then the hit and the power column from the player's drains.
  void Display(TDDSurface* Surface);
  // The meter's place for the pointer at (X, Y) while it is dragged, kept on a View of W x H.
  void DragTo(int32_t X, int32_t Y, int32_t W, int32_t H);
  void RestoreSurfaces();

  // Rows of a 107-row column that are used up: Drain / Points x 107 rounded half to even, 0 when
  // either is 0; never below 0 or above 107.
  static int32_t DrainedRows(int32_t Drain, int32_t Points);

  std::unique_ptr<TDDSurface> MeterSurface;
  bool Visible = false;
  bool Vert = false;  // never set; written back as the vert key
  int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
  bool Dragging = false;

 private:
  std::string IniFileName;
};
