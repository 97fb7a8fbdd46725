// The ".lvl" map file, block by block: one description of every block that the reader and the
// writer share, so what is written is exactly what is read.
//
//   0  uint32 magic 0x0057F9D3      4  uint32 reserved      8  blocks to the end of the file
//   block: uint32 Id (the low byte selects the kind), uint32 Length (8 + payload), payload,
//          uint32 end-of-block marker 0x0000A0A0 (not counted in Length)
//
// Numbers are little-endian. A text is a uint32 byte count and that many bytes; a line list is a
// text of one entry per line. Each block's fields are listed once, in a Describe function that
// takes an archive: TBlockReader reads the fields (bounded by the payload: a field that would
// pass its end raises EReadError), TBlockWriter appends them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Classes.h"

constexpr uint32_t MapFileMagic = 0x0057F9D3;
constexpr uint32_t MapEndOfBlock = 0x0000A0A0;
constexpr uint32_t MapBlockHeaderSize = 8;  // Id and Length

// Block kinds (Id and 255).
enum TMapBlockKind : uint32_t {
  mbHeader = 0,
  mbMapHeader = 1,
  mbRectList = 2,
  mbDiamondList = 3,
  mbObjectList = 4,
  mbLayer0 = 5,
  mbLayer1 = 6,
  mbDiamonds = 7,
  mbObject = 9,
  mbScene = 10,
  mbZones = 11,
  mbMapKnown = 12,
  mbTheme = 13,
  mbIgnored14 = 14,
  mbObjectList15 = 15,
  mbRectList16 = 16,
  mbDiamondList17 = 17,
  mbIgnored18 = 18,
  mbIgnored19 = 19,
};

// Bounds of what a map may ask for; larger values are refused by the reader.
constexpr uint32_t MaxMapTileSize = 16;
constexpr uint32_t MaxMapSide = 4096;                  // cells per side
constexpr uint32_t MaxMapFileCells = 4096u * 1024u;   // cells of one map
constexpr uint32_t MaxMapZoneNumber = 255;            // zone numbers a zones block may name

// ---- the bounded reader and the writer of fields ----

class TBlockReader {
 public:
  // Reads Bytes[From, To); To is clamped to the size.
  TBlockReader(std::span<const uint8_t> Bytes, size_t From, size_t To);
  static constexpr bool Reading = true;

  void U8(uint8_t& V);
  void U16(uint16_t& V);
  void U32(uint32_t& V);
  void I32(int32_t& V);
  void Text(std::string& S);
  void U32List(std::vector<uint32_t>& List, uint32_t Count);

  size_t Position() const { return Pos; }
  size_t End() const { return Limit; }
  bool AtEnd() const { return Pos >= Limit; }
  size_t Remaining() const { return Limit > Pos ? Limit - Pos : 0; }

 private:
  std::span<const uint8_t> Data;
  size_t Pos, Limit;
  const uint8_t* Take(size_t Count);
};

class TBlockWriter {
 public:
  static constexpr bool Reading = false;
  void U8(const uint8_t& V);
  void U16(const uint16_t& V);
  void U32(const uint32_t& V);
  void I32(const int32_t& V);
  void Text(const std::string& S);
  void U32List(const std::vector<uint32_t>& List, uint32_t Count);
  std::string Bytes;
};

// The entries of a line list: lines end at CR LF, a lone CR or a lone LF; a last line without a
// break counts, an empty text has none.
std::vector<std::string> SplitLineList(const std::string& Text);
// Entries joined by CR LF, without a break after the last.
std::string JoinLineList(const std::vector<std::string>& Lines);

// ---- the blocks ----

struct THeaderBlock {
  uint32_t TileSize = 4;
};
template <class A> void Describe(A& a, THeaderBlock& B) { a.U32(B.TileSize); }

struct TMapHeaderBlock {
  uint32_t Width = 0, Height = 0, Seed = 0;
  uint32_t BaseResource = 0;  // 0-based position in the rect tile list
  uint32_t BaseCount = 1;     // the base fill draws variants 0 .. BaseCount - 2
};
template <class A> void Describe(A& a, TMapHeaderBlock& B) {
  a.U32(B.Width);
  a.U32(B.Height);
  a.U32(B.Seed);
  a.U32(B.BaseResource);
  a.U32(B.BaseCount);
}

// Blocks 2, 3 and 4 (and 15 to 17): one line list of resource names.
struct TResourceListBlock {
  std::string Names;  // the line list's text
};
template <class A> void Describe(A& a, TResourceListBlock& B) { a.Text(B.Names); }

// A record of blocks 5 and 6 (9 bytes); they fill the payload.
struct TLayerRecord {
  uint32_t Cell = 0;      // Y x Width + X
  uint16_t Resource = 0;  // 0-based position in the rect tile list
  uint16_t Skip = 0;      // not 0: the record is ignored
  uint8_t Variant = 1;    // 1-based frame of the resource
};
template <class A> void Describe(A& a, TLayerRecord& R) {
  a.U32(R.Cell);
  a.U16(R.Resource);
  a.U16(R.Skip);
  a.U8(R.Variant);
}

// Quarters of a diamond cell: 1 east, 2 north, 3 west, 4 south.
struct TQuarterEntry {
  uint8_t Quarter = 0;
  uint16_t Resource = 0;  // 0-based position in the diamond tile list
  uint8_t Piece = 0;      // 0 .. 12, the piece kinds of DiamondPieceKeys
  uint8_t Variant = 0;    // 0: empty; n: the n-th frame listed for the piece
};
template <class A> void Describe(A& a, TQuarterEntry& Q) {
  a.U8(Q.Quarter);
  a.U16(Q.Resource);
  a.U8(Q.Piece);
  a.U8(Q.Variant);
}
// A record of block 7; the records fill the payload.
struct TDiamondRecord {
  uint32_t Cell = 0;
  std::vector<TQuarterEntry> Quarters;  // at most 255
};
template <class A> void Describe(A& a, TDiamondRecord& R) {
  a.U32(R.Cell);
  uint8_t Count = uint8_t(R.Quarters.size());
  a.U8(Count);
  if constexpr (A::Reading) R.Quarters.assign(Count, TQuarterEntry{});
  for (uint8_t I = 0; I < Count; ++I) Describe(a, R.Quarters[I]);
}
constexpr int32_t DiamondPieceCount = 13;
// The [ImageList] keys of the piece kinds 0 .. 12.
extern const char* const DiamondPieceKeys[DiamondPieceCount];

// Block 9: one map object. Resource -1 means no object: nothing follows.
struct TObjectBlock {
  int32_t X = 0, Y = 0, Z = 0;
  int32_t Resource = -1;  // 0-based position in the object list
  int32_t Frame = 0;      // 0-based
  std::string Properties;  // "Name=Value" lines
};
template <class A> void Describe(A& a, TObjectBlock& B) {
  a.I32(B.X);
  a.I32(B.Y);
  a.I32(B.Z);
  a.I32(B.Resource);
  if (B.Resource == -1) return;
  a.I32(B.Frame);
  a.Text(B.Properties);
}

// Block 10: a scene, a lighting variant of the map.
struct TSceneBlock {
  uint32_t AmbientColor = 0;       // red in the low byte
  uint32_t AmbientIntensity = 100;  // per cent
  uint32_t ShadowMode = 3;
  std::string Name;
};
template <class A> void Describe(A& a, TSceneBlock& B) {
  a.U32(B.AmbientColor);
  a.U32(B.AmbientIntensity);
  a.U32(B.ShadowMode);
  a.Text(B.Name);
}

// Block 11: the zones; the n-th zone number belongs to the n-th object resource name.
struct TZonesBlock {
  uint32_t Count = 0;
  std::string Names;            // line list
  std::vector<uint32_t> Zones;  // only when Names is not empty
};
template <class A> void Describe(A& a, TZonesBlock& B) {
  a.U32(B.Count);
  a.Text(B.Names);
  if (!B.Names.empty()) a.U32List(B.Zones, B.Count);
}

// Block 12: one value per scene; read and not used.
struct TMapKnownBlock {
  std::vector<uint32_t> Values;
};
template <class A> void Describe(A& a, TMapKnownBlock& B) {
  uint32_t Count = uint32_t(B.Values.size());
  a.U32(Count);
  a.U32List(B.Values, Count);
}

// Block 13: a music theme of one scene (0-based in the order of the scene blocks). The reader
// reads the head, and the body only for the chosen scene.
struct TThemeBlock {
  uint32_t SceneIndex = 0;
  std::string Name;
  std::string Songs;  // line list
};
template <class A> void DescribeHead(A& a, TThemeBlock& B) { a.U32(B.SceneIndex); }
template <class A> void DescribeBody(A& a, TThemeBlock& B) {
  a.Text(B.Name);
  a.Text(B.Songs);
}
template <class A> void Describe(A& a, TThemeBlock& B) {
  DescribeHead(a, B);
  DescribeBody(a, B);
}
