/*
 * Keeps the hit words that are on screen as a plain list: AddPow appends an entry with its cell
 * and frame count, and Display draws the list and then ages it. The pictures can be reloaded at
 * any time without disturbing the words already showing.
 */
#include "screens/hud/Cheese.h"

#include "screens/hud/HudArt.h"

namespace {
constexpr int32_t WordSize = 60;
constexpr int32_t WordFrames = 25;
constexpr int32_t ModeIconSize = 48;
constexpr int32_t ModeIconAt = 3;
}  // namespace

TCheese::TCheese() {
  Words.reserve(32);
  RestoreSurfaces();
}

void TCheese::RestoreSurfaces() {
  WordSheet = LoadInterfacePicture("cheese.bmp");
  ModeIcon = LoadInterfacePicture("smcheese.bmp");
}

void TCheese::AddPow(int32_t Kind, int32_t X, int32_t Y) {
  if (!Enabled || !WordSheet) return;
  // A kind past the sheet would name a cell that is not there.
  if (Kind < 0 || Kind >= WordSheet->Width() / WordSize) return;
  // The point is the word's centre, so half a cell comes off each way: kind 2 at (100, 80) is
  // drawn from (70, 50) with the cell that starts at x 120.
  Words.push_back(TPow{X - WordSize / 2, Y - WordSize / 2, WordSize * Kind, 0, WordFrames});
}

void TCheese::SetEnabled(bool Value) {
  Enabled = Value;
  if (!Enabled) Clear();
}

void TCheese::Clear() { Words.clear(); }

void TCheese::Display(TDDSurface* Surface) {
  const int32_t IconX = Enabled ? 0 : ModeIconSize;
  BlitKeyedClipped(Surface, ModeIconAt, ModeIconAt, ModeIcon.get(), Rect(IconX, 0, IconX + ModeIconSize, ModeIconSize));
  for (const TPow& W : Words)
    BlitKeyedClipped(Surface, W.X, W.Y, WordSheet.get(),
                     Rect(W.SourceX, W.SourceY, W.SourceX + WordSize, W.SourceY + WordSize));
  // Runs backwards so that erasing a word never shifts one that is still to be counted.
  for (size_t I = Words.size(); I-- > 0;)
    if (--Words[I].FramesLeft <= 0) Words.erase(Words.begin() + std::ptrdiff_t(I));
}
