// Run-length sprites and 16-bit bit planes, drawn through the selected effects driver.
//
// A sprite's frames are built once (from a sheet of equal cells, or from bit planes) or read from
// a run-length stream, and are never decoded again: the driver draws straight from the run-length
// data. All frame headers live in one array and all data in one block, so a sprite is written and
// read as two blocks. A bit plane is a keyed scratch plane that sprites are composed into before
// it is drawn blended, outlined or as a shadow.
//
// Stream form (little-endian): frame count, data size (4 bytes each), a 32-byte header per frame
// (the driver's seven words and the frame's data position), then the data of all frames. Only
// the differences between the data positions matter.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "drivers/RLESpriteRecords.h"
#include "platform/Classes.h"
#include "platform/Types.h"

class TBitmap;
class TBitPlane;

// The stored rows of a frame in the software driver's run-length layout, read straight from its
// data: for a frame that TRLESprite::FrameRuns has found readable (its rows then hold together).
struct TRunRows {
  const uint8_t* Data = nullptr;
  uint32_t Top = 0, Rows = 0;

  // Row Y's run list (a count, then per run its column, its number of pixels and the pixels, two
  // bytes each); nullptr for a row that is not stored.
  const uint8_t* Row(int32_t Y) const {
    const uint32_t R = uint32_t(Y) - Top;
    if (R >= Rows) return nullptr;
    uint32_t At;
    __builtin_memcpy(&At, Data + 4 + 4 * size_t(R), 4);
    return Data + At;
  }
  static uint16_t Read16(const uint8_t* P) {
    uint16_t V;
    __builtin_memcpy(&V, P, 2);
    return V;
  }
};

// A piece of a stored run of a frame, of at most MaxRunPiece pixels: its row and column in the
// frame, its number of pixels and where they lie in the frame's data.
struct TRunPiece {
  uint32_t At;
  uint16_t Y, X, N;
};
constexpr uint32_t MaxRunPiece = 32;

// Writes the data of one frame in the software driver's run-length layout, row after row from
// the frame's top row; a row's runs are given left to right, apart from each other and never
// empty. The buffer, large enough for any frame of the size started, is kept for the next frame.
class TRunFrameWriter {
 public:
  // Rows rows of Width pixels are stored, the first at the frame's row Top.
  void Start(uint32_t Top, uint32_t Rows, uint32_t Width);
  // Begins the next stored row.
  void NextRow() {
    EndRow();
    Store32(Bytes + 4 + 4 * size_t(Row++), uint32_t(At));
    CountAt = At;
    At += 2;
  }
  // Adds a run of N pixels at column X to the row: their place, to be filled by the caller.
  uint16_t* Run(uint32_t X, uint32_t N) {
    const uint16_t Head[2] = {uint16_t(X), uint16_t(N)};
    __builtin_memcpy(Bytes + At, Head, 4);
    uint16_t* Pixels = reinterpret_cast<uint16_t*>(Bytes + At + 4);
    At += 4 + 2 * size_t(N);
    ++Count;
    return Pixels;
  }
  // The frame's data (padded to a multiple of four bytes) and its size.
  const uint8_t* Finish(uint32_t& Size);

 private:
  std::vector<uint8_t> Out;
  uint8_t* Bytes = nullptr;
  size_t At = 0, CountAt = 0;
  uint32_t Row = 0;
  uint16_t Count = 0;

  void EndRow() {
    if (Row) __builtin_memcpy(Bytes + CountAt, &Count, 2);
    Count = 0;
  }
  static void Store32(uint8_t* P, uint32_t V) { __builtin_memcpy(P, &V, 4); }
};

// A list whose first element is kept in place, the rest in a vector: most sprites made while
// drawing hold a single frame, and then need no block of their own for their headers.
template <class T>
class TFirstInPlace {
 public:
  size_t size() const { return N; }
  bool empty() const { return N == 0; }
  T& operator[](size_t I) { return I ? More[I - 1] : First; }
  const T& operator[](size_t I) const { return I ? More[I - 1] : First; }
  void clear() {
    First = T{};
    More.clear();
    N = 0;
  }
  void push_back(const T& V) {
    if (N)
      More.push_back(V);
    else
      First = V;
    ++N;
  }
  // As a vector's: elements added are value-initialised, those kept keep their values.
  void resize(size_t Count) {
    if (!Count) return clear();
    if (!N) First = T{};
    More.resize(Count - 1);
    N = Count;
  }
  void assign(size_t Count, const T& V) {
    clear();
    if (!Count) return;
    First = V;
    More.assign(Count - 1, V);
    N = Count;
  }

 private:
  T First{};
  std::vector<T> More;
  size_t N = 0;
};

class TRLESprite : public TObject {
 public:
  TRLESprite() = default;
  ~TRLESprite() override = default;
  TRLESprite(const TRLESprite&) = delete;  // the headers point into this sprite's own block
  TRLESprite& operator=(const TRLESprite&) = delete;

  uint32_t FrameCount = 0;  // kept by the sprite
  uint32_t DataSize = 0;    // bytes of run-length data of all frames

  // Frame Index's header; nullptr when Index is out of range (a negative Index is).
  TRLEFrameHeader* GetImage(int32_t Index);
  const uint8_t* DataBlock() const { return Block.data(); }
  // The bytes the data block has room for (at least DataSize).
  size_t BlockCapacity() const { return Block.capacity(); }

  // Each draws nothing when Index is out of range.
  void Draw(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest);
  void DrawBlend(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B);
  void DrawMono(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, TColor Color);
  // Channel amounts Amount x C / 100 (rounded, halves to even); Base for all three.
  void DrawColorized(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t C1, int32_t C2,
                     int32_t C3, int32_t Amount, int32_t Base);

  // Replaces the frames with the bitmap's FrameWidth x FrameHeight cells, row by row, left to
  // right (partial cells at the right and bottom are left out).
  void LoadFromBitmap(const TBitmap& Bitmap, int32_t FrameWidth, int32_t FrameHeight, TColor TransparentColor);
  // Replaces the frames with one frame of the plane (its key colour transparent).
  void LoadFromBitPlane(const TBitPlane& Plane);
  // The same of the plane's pixels inside Area, a frame of Area's size.
  void LoadFromBitPlane(const TBitPlane& Plane, const TRect& Area);
  // Adds a frame of the plane at the end.
  void LoadMoreFromBitPlane(const TBitPlane& Plane);

  // Replaces the frames with the stream's and converts them to the driver's pixel mode. A
  // truncated or damaged stream leaves no frames and gives false (the error is logged).
  bool LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream) const;

  // The box of frame Index's run pixels in frame coordinates (empty when it has none) and whether
  // one of them is the pixel Key, read from the frame's data: true only for a drawable frame in the
  // run-length layout of the software driver whose data holds together as that driver checks it
  // before drawing (anything else gives false and tells nothing). The answer is kept with the
  // frame for the next question with the same key.
  bool FrameRuns(int32_t Index, uint16_t Key, TRect& Box, bool& HoldsKey);
  // The box alone, read afresh (for a frame just built).
  bool FrameBox(int32_t Index, TRect& Box);
  // The rows of frame Index, for reading its runs: only after FrameRuns has answered true for it.
  TRunRows RunRows(int32_t Index) const;
  // The runs of frame Index as pieces, row by row and left to right, a longer run cut into pieces
  // of MaxRunPiece pixels and one of the rest (runs of no pixels left out): only after FrameRuns
  // has answered true for it. Worked out at the first question and kept with the frame's answer.
  const std::vector<TRunPiece>& RunPieces(int32_t Index);

  // Replaces the frames with one frame of Width x Height in the pixel mode Mode, in the software
  // driver's run-length layout, its Size bytes of data at Data (as TRunFrameWriter writes them),
  // once the driver has checked it. False, and no frames, when it refuses the frame. The block the
  // sprite held is filled again when it is not more than twice as large as the frame.
  bool LoadFromRuns(uint32_t Width, uint32_t Height, int32_t Mode, const uint8_t* Data, uint32_t Size);

 private:
  // What FrameRuns found of a frame, and for which data and key.
  struct TRunFacts {
    const uint8_t* Data = nullptr;
    uint32_t Words[7] = {};
    uint16_t Key = 0;
    bool Asked = false, Known = false, HoldsKey = false, Cut = false;
    TRect Box;
    std::vector<TRunPiece> Pieces;  // once Cut
  };
  std::vector<TRunFacts> Facts;
  TFirstInPlace<TRLEFrameHeader> Frames;
  // Per frame: built or checked by the driver, so it may be drawn. A frame read from a stream that
  // the driver could not check (no data, or no driver) keeps its words for saving but never draws.
  TFirstInPlace<uint8_t> Drawable;
  std::vector<uint8_t> Block;

  void Clear();
  void DrawWith(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, const TBlitEffect& Effect);
  void Append(TRLEFrameHeader Header, std::span<const uint8_t> Data);
  void ReadFrames(TStream& Stream);
};

class TBitPlane : public TObject {
 public:
  // Width x Height pixels, not cleared, in the driver's pixel mode.
  TBitPlane(int32_t Width, int32_t Height);
  ~TBitPlane() override = default;
  TBitPlane(const TBitPlane&) = delete;
  TBitPlane& operator=(const TBitPlane&) = delete;

  TColor KeyColor = 0;          // the transparent colour as set
  uint32_t DriverKeyColor = 0;  // KeyColor as the driver's pixel value
  uint8_t KeyRed = 0, KeyGreen = 0, KeyBlue = 0;
  TBitPlaneDesc Desc;           // the plane; Bits are this plane's own pixels

  // Every pixel := the key. What is drawn into the plane afterwards is not tracked, so the next
  // ClearDirty clears the whole plane again.
  void Clear();
  // The key again only where the plane may have changed since it was last known clean: the areas
  // marked dirty since the last ClearDirty, or all of it after Clear or a draw that was not marked.
  // Drawing into the plane and marking what it covered keeps the clearing small.
  void ClearDirty();
  void MarkDirty(const TRect& Area);
  // Pixels outside this rectangle are the key (for a caller that marks its draws).
  const TRect& DirtyArea() const { return Dirty; }
  // The pixels of Area (inside the plane) as a plane of their own, Bits pointing into this one.
  TBitPlaneDesc Part(const TRect& Area) const;
  TBitPlaneDesc* GetBits() { return &Desc; }
  void SetKeyColor(TColor Color);

  // The plane drawn at (X, Y) of Dest, its key pixels transparent.
  void DrawBlend(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B);
  // Its outline in Color: with Flag the plane too, without it the outline alone.
  void DrawOutLine(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, TColor Color, bool Flag);
  // Its shadow, weighed A and B, in Direction degrees and Length per cent; the ground point is
  // given by Desc's offsets, which the caller sets before and resets after.
  void DrawShadow(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B, int32_t Direction,
                  int32_t Length);
  // The same draws of Source in place of the plane: pixels in the plane's pixel mode, keyed with
  // its key (a Part of it, or pixels kept elsewhere). For the shadow, Source's offsets give the
  // ground point.
  void DrawBlend(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B);
  void DrawOutLine(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, TColor Color,
                   bool Flag);
  void DrawShadow(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A,
                  int32_t B, int32_t Direction, int32_t Length);

 private:
  std::vector<uint16_t> Pixels;
  TRect Dirty;  // as made, the plane holds whatever the memory held

  void DrawWith(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest,
                const TBlitEffect& Effect);
};
