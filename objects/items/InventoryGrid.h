// The inventory grids of characters and containers: items occupy rectangles of cells, never
// overlapping, and a new item takes the first free place searched column by column from the left,
// each column from the top.
#pragma once

#include <cstdint>

#include "platform/Classes.h"

class TItem;

// The largest grid side there is (a container's 16 half units).
constexpr int32_t MaxGridSide = 32;

// Finds a place for Item in a Columns x Rows grid (each side clamped to 0..MaxGridSide) whose
// taken cells are the places of Items (TItem, Item itself included when it is there); cells
// outside the grid are ignored. Found: the place is written into Item's InvX, InvY and true.
bool FindFreeGridPlace(const TList& Items, TItem* Item, int32_t Columns, int32_t Rows);

// The first item of Items whose item name is Name, ignoring case; its index in Index.
TItem* FindNamedItem(const TList& Items, const std::string& Name, int32_t* Index = nullptr);
