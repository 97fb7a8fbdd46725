/*
 * Finds room for an item in a grid by marking the cells other items cover and testing each
 * possible corner against the marks; it also looks items up by name. No occupancy is kept between
 * calls: it is rebuilt each time from the places stored in the items, so those must be current.
 * The search writes to the item only when it succeeds.
 */
#include "objects/items/InventoryGrid.h"

#include <algorithm>
#include <string>

#include "objects/character/Item.h"

namespace {
// The cells [From, From + Size) of a side of Limit cells, as a clipped range (64-bit: stored
// places and sizes come from files).
void Clip(int32_t From, int32_t Size, int32_t Limit, int32_t& First, int32_t& Last) {
  First = int32_t(std::clamp<int64_t>(From, 0, Limit));
  // The sum is taken in 64 bits before clamping, so a huge stored place cannot overflow. From -1
  // with Size 3 leaves cells 0 and 1.
  Last = int32_t(std::clamp<int64_t>(int64_t(From) + std::max(Size, 0), 0, Limit));
}
}  // namespace

bool FindFreeGridPlace(const TList& Items, TItem* Item, int32_t Columns, int32_t Rows) {
  if (!Item) return false;
  const int32_t W = std::clamp(Columns, 0, MaxGridSide), H = std::clamp(Rows, 0, MaxGridSide);
  bool Taken[MaxGridSide][MaxGridSide] = {};
  for (int32_t I = 0; I < Items.Count(); ++I) {
    const auto* Other = static_cast<const TItem*>(Items.Get(I));
    if (!Other) continue;
    int32_t X0, X1, Y0, Y1;
    Clip(Other->InvX, Other->InvW, W, X0, X1);
    Clip(Other->InvY, Other->InvH, H, Y0, Y1);
    for (int32_t X = X0; X < X1; ++X)
      for (int32_t Y = Y0; Y < Y1; ++Y) Taken[X][Y] = true;
  }
  const int32_t IW = std::max(Item->InvW, 0), IH = std::max(Item->InvH, 0);
  // Too large an item fails before the search. One with no width or height has no cells to test
  // and takes place 0, 0 even in a full grid.
  if (IW > W || IH > H) return false;
  for (int32_t X = 0; X + IW <= W; ++X)
    for (int32_t Y = 0; Y + IH <= H; ++Y) {
      bool Free = true;
      for (int32_t CX = X; Free && CX < X + IW; ++CX)
        for (int32_t CY = Y; Free && CY < Y + IH; ++CY) Free = !Taken[CX][CY];
      if (!Free) continue;
      Item->InvX = X;
      Item->InvY = Y;
      return true;
    }
  return false;
}

TItem* FindNamedItem(const TList& Items, const std::string& Name, int32_t* Index) {
  for (int32_t I = 0; I < Items.Count(); ++I) {
    auto* Item = static_cast<TItem*>(Items.Get(I));
    if (Item && Item->IsNamed(Name)) {
      if (Index) *Index = I;
      return Item;
    }
  }
  return nullptr;
}
