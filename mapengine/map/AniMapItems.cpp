// The map's item strips: placing an item definition as strips one sub-cell wide, its masks
// OR-ed into the cells, and the depth list.
#include <algorithm>
#include <cmath>

#include "base/Arithmetic.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"

using arith::FloorDiv;

void TAniMap::MarkItemMasks(const TItemDefinition& D, int32_t X0, int32_t Y0) {
  const int32_t SW = SubCellWidth, SH = SubCellHeight, TW = TileWidth, TH = TileHeight;
  const int32_t SubRows = (D.Height + SH - 1) / SH;
  const int32_t SubColumns = 4 * D.Strips;
  struct TMaskPair { const std::vector<uint16_t>* Words; TCellMask TMapCell::*Field; };
  const TMaskPair Pairs[2] = {{&D.CollisionMasks, &TMapCell::CollisionMask},
                              {&D.LineOfSightMasks, &TMapCell::LineOfSightMask}};
  for (const TMaskPair& P : Pairs) {
    const std::vector<uint16_t>& Words = *P.Words;
    if (Words.empty()) continue;
    for (int32_t i = 0; i < SubRows; ++i) {
      for (int32_t j = 0; j < SubColumns; ++j) {
        const size_t Word = size_t(i / 4) * D.Strips + size_t(j / 4);
        if (Word >= Words.size()) continue;
        if (!(Words[Word] & (1u << ((j % 4) + 4 * (i % 4))))) continue;
        const int32_t Y = Y0 - (i + 1) * SH;
        const int32_t X = X0 + j * SW;
        if (Y < 0 || X < 0) continue;
        TMapCell* C = Cell(X / TW, Y / TH);
        if (!C) continue;
        const int32_t S = Y0 / SH - i - 1;  // sub-cell row and column on the map
        const int32_t Col = X0 / SW + j;
        C->*P.Field |= uint16_t(1u << ((3 - S % 4) * 4 + Col % 4));
      }
    }
  }
}

TMapItem* TAniMap::AddItem(uint16_t ZoneIndex, uint16_t Definition, int32_t X, int32_t Y,
                           int16_t Z, int16_t Id, bool Collidable, bool Visible) {
  const TZone* Zn = Zone(ZoneIndex);
  const TItemDefinition* D = Zn ? Zn->ItemDefinition(Definition) : nullptr;
  if (!D) return nullptr;
  const int32_t SW = SubCellWidth, TW = TileWidth;
  const int32_t X0 = FloorDiv(X, SW) * SW;
  const int32_t Y0 = FloorDiv(Y, SubCellHeight) * SubCellHeight;
  if (Collidable) MarkItemMasks(*D, X0, Y0);
  if (ItemCount >= MaxItems) {
    if (Log) Log->LogError(" number of items exceeds maximum");
    return nullptr;
  }
  const int32_t First = ItemCount + 1;
  for (int32_t i = 0; i < D->Strips; ++i) {
    for (int32_t j = 0; j < 4; ++j) {
      const int32_t W = i * TW + j * SW;
      if (W >= D->Width || ItemCount >= MaxItems) break;
      const size_t Column = size_t(4 * i + j);
      TMapItem& S = Items[++ItemCount];
      S = TMapItem{};
      S.AtlasX = uint16_t(D->AtlasX + j * SW);
      S.AtlasY = uint16_t(D->AtlasY + D->Height * i);
      S.Width = uint16_t(std::min(SW, D->Width - W));
      S.Height = D->Height;
      S.Zone = ZoneIndex;
      S.Id = Id;
      S.XRaySlope = D->XRaySlope;
      S.XRayable = D->XRayable;
      S.VertLighting = D->VertLighting;
      S.Visible = Visible;
      const uint16_t Anchor = Column < D->DepthAnchors.size() ? D->DepthAnchors[Column] : 0;
      S.DepthAnchor = uint16_t(Z + Anchor);
      S.X = X0 + W;
      S.Y = Y0 + S.DepthAnchor - S.Height;
      // A rise is a signed difference of two light points (a base line may fall as well as rise).
      const int16_t Rise = Column < D->LightPoints.size() ? int16_t(D->LightPoints[Column]) : 0;
      S.LightSlopeLeft = S.LightSlopeRight = float(Rise) / float(SW);
    }
  }
  if (ItemCount < First) return nullptr;

  // The root strip is the rearmost strip of the item along its x-ray cut line.
  int32_t Root = First;
  int64_t BestDepth = 0;
  bool Found = false;
  for (int32_t n = First; n <= ItemCount; ++n) {
    const TMapItem& S = Items[n];
    if (S.DepthAnchor == 0) continue;
    const int64_t W = S.X - X0;
    const int64_t Depth = int64_t(S.Y) - arith::RoundInt64(double(W) * S.XRaySlope);
    if (!Found || Depth < BestDepth) {
      Found = true;
      BestDepth = Depth;
      Root = n;
    }
  }
  for (int32_t n = First; n <= ItemCount; ++n) Items[n].RootStrip = uint16_t(Root);
  Items[ItemCount].LastStrip = true;
  return &Items[First];
}

uint16_t TAniMap::ItemIndex(const TMapItem* Strip) const {
  if (!Strip || Strip < &Items[1] || Strip > &Items[MaxItems]) return 0;
  return uint16_t(Strip - &Items[0]);
}

TMapItem* TAniMap::Item(int32_t Index) {
  if (Index < 1 || Index > ItemCount) return nullptr;
  return &Items[Index];
}

const TMapItem* TAniMap::Item(int32_t Index) const {
  return const_cast<TAniMap*>(this)->Item(Index);
}

void TAniMap::SortItems() {
  if (ItemCount == 0) return;
  // A stable sort by depth: ascending Y, equal Y in index order. It is a radix sort over the bytes
  // of Y, so its cost does not depend on the depth range (bucketing by depth value would need one
  // list head per value, which one far-off strip makes unbounded).
  struct TKey { uint32_t Depth; uint16_t Index; };
  std::vector<TKey> Keys(ItemCount), Spare(ItemCount);
  for (uint16_t i = 1; i <= ItemCount; ++i) Keys[i - 1] = TKey{uint32_t(Items[i].Y) ^ 0x80000000u, i};
  for (int Shift = 0; Shift < 32; Shift += 8) {
    size_t Count[257] = {};
    for (const TKey& K : Keys) ++Count[((K.Depth >> Shift) & 0xFF) + 1];
    if (Count[((Keys[0].Depth >> Shift) & 0xFF) + 1] == Keys.size()) continue;  // one value: nothing moves
    for (int b = 0; b < 256; ++b) Count[b + 1] += Count[b];
    for (const TKey& K : Keys) Spare[Count[(K.Depth >> Shift) & 0xFF]++] = K;
    Keys.swap(Spare);
  }
  FirstItem = Keys.front().Index;
  for (size_t i = 0; i + 1 < Keys.size(); ++i) Items[Keys[i].Index].Next = Keys[i + 1].Index;
  Items[Keys.back().Index].Next = 0;
}
