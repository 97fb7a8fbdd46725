// Run-length sprites: building frames through the driver, drawing them, and the stream form.
#include "base/RLESprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "base/Arithmetic.h"
#include "base/ErrorGuard.h"
#include "base/VRX.h"
#include "platform/ByteOrder.h"
#include "platform/Display.h"
#include "platform/Graphics.h"

namespace {

// Amount x C / 100 in floating point, to the nearest integer with halves to even.
int32_t ChannelAmount(int32_t Amount, int32_t C) {
  return arith::RoundInt(double(Amount) * C / 100.0);
}

TBlitEffect ColorEffect(int32_t Mode, TColor Color) {
  TColor C = ColorToRGB(Color);
  TBlitEffect E;
  E.Mode = Mode;
  E.Blue = GetBValue(C);
  E.Green = GetGValue(C);
  E.Red = GetRValue(C);
  return E;
}

TBlitEffect BlendEffect(int32_t A, int32_t B) {
  TBlitEffect E;
  E.Mode = beBlend;
  E.A = A;
  E.B = B;
  return E;
}

// The most a frame of the software driver's layout can take: the row table, and per row a count,
// a run for every other pixel and every pixel.
uint64_t MostFrameBytes(const TBitPlaneDesc& Source) {
  const uint64_t W = uint64_t(std::max(Source.Width, 0)), H = uint64_t(std::max(Source.Height, 0));
  return 8 + H * (4 + 2 + 4 * ((W + 1) / 2) + 2 * W);
}

// A frame is built in one call when the most it can take is no more than this. The build buffer
// is kept from frame to frame while it holds no more than twice as much; a larger one, grown for a
// large frame, is let go at the next build.
constexpr size_t OneCallBytes = size_t(1) << 20;

// One frame built by the driver from Source, its data in a buffer kept for the next frame (valid
// until then); empty after a failed build. The driver is asked for the size with a nil buffer and
// then fills a buffer of that size. A driver that honours the size of the buffer it is given is
// asked once, into a buffer of the most a frame can take, and twice only when that is too small.
std::span<const uint8_t> BuildFrame(const TBitPlaneDesc& Source, uint32_t Key, TRLEFrameHeader& Header,
                                    const TRLEFrameHeader* First) {
  thread_local std::vector<uint8_t> Kept;
  if (Kept.capacity() > 2 * OneCallBytes) std::vector<uint8_t>().swap(Kept);
  const auto Built = [&](uint32_t Size) {
    Header.Words[4] = Header.Words[0];
    Header.Words[5] = Header.Words[1];
    return std::span<const uint8_t>(Kept.data(), Size);
  };
  const uint64_t Most = MostFrameBytes(Source);
  if (Most <= OneCallBytes && GlimraxHonoursBuildBound(DriverHandle)) {
    if (Kept.size() < Most) Kept.resize(size_t(Most));
    const uint32_t Size = GlimraxCreateRLE(DriverHandle, &Source, Key, &Header, Kept.data(), First, uint32_t(Most));
    if (Size && Size <= Most) return Built(Size);
  }
  const uint32_t Size = GlimraxCreateRLE(DriverHandle, &Source, Key, &Header, nullptr, First);
  if (Size && Kept.size() < Size) Kept.resize(Size);
  if (!Size ||
      GlimraxCreateRLE(DriverHandle, &Source, Key, &Header, Kept.data(), First, uint32_t(Kept.size())) != Size)
    return Built(0);
  return Built(Size);
}

// Cell (Column, Row) of Sheet as a 5-6-5 plane in Pixels.
TBitPlaneDesc CellPlane(const TBitmap& Sheet, int32_t Column, int32_t Row, int32_t W, int32_t H,
                        std::vector<uint16_t>& Pixels) {
  Pixels.resize(size_t(W) * size_t(H));
  for (int32_t Y = 0; Y < H; ++Y) {
    const TColor* Line = Sheet.ScanLine(Row * H + Y) + size_t(Column) * W;
    for (int32_t X = 0; X < W; ++X) Pixels[size_t(Y) * W + X] = ColorTo16(Line[X], TPixelFormat::pf565);
  }
  return TBitPlaneDesc{Pixels.data(), W, H, VRXMode565, 2 * W, 0, 0};
}

}  // namespace

TRLEFrameHeader* TRLESprite::GetImage(int32_t Index) {
  return uint32_t(Index) < FrameCount ? &Frames[size_t(Index)] : nullptr;
}

void TRLESprite::Clear() {
  Facts.clear();
  Frames.clear();
  Drawable.clear();
  Block.clear();
  FrameCount = 0;
  DataSize = 0;
}

// The frame's data goes at the end of the block; when the block must move, every header is
// pointed at its place in the new one.
void TRLESprite::Append(TRLEFrameHeader Header, std::span<const uint8_t> Data) {
  if (uint64_t(Block.size()) + Data.size() > UINT32_MAX) throw EPlatformError("Sprite data too large");
  const size_t At = Block.size();
  if (Block.capacity() < Block.size() + Data.size()) {
    std::vector<size_t> Offsets;
    for (size_t I = 0; I < Frames.size(); ++I) Offsets.push_back(size_t(Frames[I].Data - Block.data()));
    // The first frame's block is made to measure (most sprites hold one frame); later ones double.
    Block.reserve(Frames.empty() ? Data.size() : std::max(Block.size() + Data.size(), 2 * Block.capacity()));
    for (size_t I = 0; I < Frames.size(); ++I) Frames[I].Data = Block.data() + Offsets[I];
  }
  Block.insert(Block.end(), Data.begin(), Data.end());
  Header.Data = Block.data() + At;
  Frames.push_back(Header);
  Drawable.push_back(true);
  FrameCount = uint32_t(Frames.size());
  DataSize = uint32_t(Block.size());
}

namespace {

constexpr uint32_t RunLayoutWord = 0x524C0001;  // "RL", version 1: the software driver's frames
constexpr uint32_t MaxRunFrameSide = 65535;

// The driver's data is in the processor's own byte order (it is built only for little-endian ones).
uint16_t Read16(const uint8_t* P) {
  uint16_t V;
  std::memcpy(&V, P, 2);
  return V;
}
uint32_t Read32(const uint8_t* P) {
  uint32_t V;
  std::memcpy(&V, P, 4);
  return V;
}

// Whether one of the N pixels at P is Key, eight at a time.
bool HoldsPixel(const uint8_t* P, uint32_t N, uint16_t Key) {
  using U16x8 = uint16_t __attribute__((vector_size(16)));
  const U16x8 Keys = U16x8{} + Key;
  uint32_t I = 0;
  for (; I + 8 <= N; I += 8) {
    U16x8 V;
    std::memcpy(&V, P + 2 * I, 16);
    const U16x8 Same = U16x8(V == Keys);
    uint64_t Lo, Hi;
    std::memcpy(&Lo, &Same, 8);
    std::memcpy(&Hi, reinterpret_cast<const char*>(&Same) + 8, 8);
    if (Lo | Hi) return true;
  }
  for (; I < N; ++I)
    if (Read16(P + 2 * I) == Key) return true;
  return false;
}

// The runs of a frame in the software driver's layout, and when asked whether a pixel of theirs is
// Key: a row table after the first stored row and the number of rows, then per row a count and
// runs of (column, pixels, the pixels). Checked as the driver checks a frame before drawing it, so
// that a frame read here is one the driver draws whole.
bool ReadRuns(const TRLEFrameHeader& H, uint16_t Key, TRect& Box, bool* HoldsKey) {
  constexpr uint64_t Table = 4;
  const uint32_t Width = H.Words[0], Height = H.Words[1], Mode = H.Words[3], Size = H.Words[6];
  const uint8_t* Data = H.Data;
  if (H.Words[2] != RunLayoutWord || Width > MaxRunFrameSide || Height > MaxRunFrameSide) return false;
  if ((Mode != VRXMode555 && Mode != VRXMode565) || Size < Table || Size % 4 != 0) return false;
  if (!Data || (reinterpret_cast<uintptr_t>(Data) & 1)) return false;
  const uint32_t Top = Read16(Data), Rows = Read16(Data + 2);
  const uint64_t TableEnd = Table + 4 * uint64_t(Rows);
  if (Top + Rows > Height || TableEnd > Size || ((Width == 0 || Height == 0) && Rows > 0)) return false;
  int32_t X0 = INT32_MAX, X1 = -1, Y0 = INT32_MAX, Y1 = -1;
  if (HoldsKey) *HoldsKey = false;
  for (uint32_t R = 0; R < Rows; ++R) {
    uint64_t At = Read32(Data + Table + 4 * R);
    if (At < TableEnd || (At & 1) || At + 2 > Size) return false;
    const uint32_t Count = Read16(Data + At);
    At += 2;
    for (uint32_t C = 0; C < Count; ++C) {
      if (At + 4 > Size) return false;
      const uint32_t X = Read16(Data + At), N = Read16(Data + At + 2);
      const uint64_t Next = At + 4 + 2 * uint64_t(N);
      if (X + N > Width || Next > Size) return false;
      if (N) {
        X0 = std::min(X0, int32_t(X)), X1 = std::max(X1, int32_t(X + N));
        Y0 = std::min(Y0, int32_t(Top + R)), Y1 = int32_t(Top + R + 1);
        if (HoldsKey && !*HoldsKey) *HoldsKey = HoldsPixel(Data + At + 4, N, Key);
      }
      At = Next;
    }
  }
  Box = X1 < 0 ? TRect{} : Rect(X0, Y0, X1, Y1);
  return true;
}

}  // namespace

bool TRLESprite::FrameRuns(int32_t Index, uint16_t Key, TRect& Box, bool& HoldsKey) {
  const TRLEFrameHeader* H = GetImage(Index);
  if (!H || !Drawable[size_t(Index)]) return false;
  if (Facts.size() != Frames.size()) Facts.assign(Frames.size(), TRunFacts{});
  TRunFacts& F = Facts[size_t(Index)];
  if (!F.Asked || F.Data != H->Data || std::memcmp(F.Words, H->Words, sizeof F.Words) != 0 || F.Key != Key) {
    F.Asked = true;
    F.Data = H->Data, F.Key = Key;
    std::memcpy(F.Words, H->Words, sizeof F.Words);
    F.Known = ReadRuns(*H, Key, F.Box, &F.HoldsKey);
    F.Cut = false;
    F.Pieces.clear();
  }
  Box = F.Box;
  HoldsKey = F.HoldsKey;
  return F.Known;
}

TRunRows TRLESprite::RunRows(int32_t Index) const {
  const TRLEFrameHeader& H = Frames[size_t(Index)];
  return TRunRows{H.Data, Read16(H.Data), Read16(H.Data + 2)};
}

const std::vector<TRunPiece>& TRLESprite::RunPieces(int32_t Index) {
  TRunFacts& F = Facts[size_t(Index)];
  if (F.Cut) return F.Pieces;
  F.Cut = true;
  const TRunRows Rows = RunRows(Index);
  for (uint32_t R = 0; R < Rows.Rows; ++R) {
    const uint8_t* P = Rows.Row(int32_t(Rows.Top + R));
    const uint32_t Count = Read16(P);
    P += 2;
    for (uint32_t C = 0; C < Count; ++C) {
      const uint32_t X = Read16(P), N = Read16(P + 2);
      for (uint32_t Done = 0; Done < N; Done += MaxRunPiece)
        F.Pieces.push_back(TRunPiece{uint32_t(P + 4 + 2 * size_t(Done) - Rows.Data), uint16_t(Rows.Top + R),
                                     uint16_t(X + Done), uint16_t(std::min(N - Done, MaxRunPiece))});
      P += 4 + 2 * size_t(N);
    }
  }
  return F.Pieces;
}

void TRunFrameWriter::Start(uint32_t Top, uint32_t Rows, uint32_t Width) {
  // The most a row takes: its count, and a run for every other pixel and every pixel.
  const size_t Most = 4 + size_t(Rows) * (4 + 2 + 4 * ((size_t(Width) + 1) / 2) + 2 * size_t(Width)) + 4;
  if (Out.size() < Most) Out.resize(std::max(Most, 2 * Out.size()));
  Bytes = Out.data();
  const uint16_t Head[2] = {uint16_t(Top), uint16_t(Rows)};
  std::memcpy(Bytes, Head, 4);
  At = 4 + 4 * size_t(Rows);
  CountAt = 0;
  Row = 0;
  Count = 0;
}

const uint8_t* TRunFrameWriter::Finish(uint32_t& Size) {
  EndRow();
  while (At % 4) Bytes[At++] = 0;
  Size = uint32_t(At);
  return Bytes;
}

bool TRLESprite::LoadFromRuns(uint32_t Width, uint32_t Height, int32_t Mode, const uint8_t* Data, uint32_t Size) {
  return GuardError("TRLESprite.LoadFromRuns ", [&] {
    Clear();
    TRLEFrameHeader Header;
    const uint32_t Words[7] = {Width, Height, RunLayoutWord, uint32_t(Mode), Width, Height, Size};
    std::memcpy(Header.Words, Words, sizeof Words);
    if (Block.capacity() > 2 * size_t(Size)) std::vector<uint8_t>().swap(Block);
    Block.assign(Data, Data + Size);
    Header.Data = Block.data();
    if (!GlimraxConvertRLE(DriverHandle, &Header, Size) || Header.Words[3] != uint32_t(Mode)) {
      Clear();
      return;
    }
    Frames.push_back(Header);
    Drawable.push_back(true);
    FrameCount = 1;
    DataSize = Size;
  }) && FrameCount == 1;
}

bool TRLESprite::FrameBox(int32_t Index, TRect& Box) {
  const TRLEFrameHeader* H = GetImage(Index);
  return H && Drawable[size_t(Index)] && ReadRuns(*H, 0, Box, nullptr);
}

void TRLESprite::DrawWith(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, const TBlitEffect& Effect) {
  TRLEFrameHeader* Header = GetImage(Index);
  if (Header && Drawable[size_t(Index)]) GlimraxDrawRLE(DriverHandle, Header, X, Y, &Effect, &Dest);
}

void TRLESprite::Draw(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest) {
  GuardError("TRLESprite.Draw ", [&] { DrawWith(Index, X, Y, Dest, TBlitEffect{}); });
}

void TRLESprite::DrawBlend(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B) {
  GuardError("TRLESprite.DrawBlend ", [&] { DrawWith(Index, X, Y, Dest, BlendEffect(A, B)); });
}

void TRLESprite::DrawMono(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, TColor Color) {
  GuardError("TRLESprite.DrawMono ", [&] { DrawWith(Index, X, Y, Dest, ColorEffect(beMono, Color)); });
}

void TRLESprite::DrawColorized(int32_t Index, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t C1,
                               int32_t C2, int32_t C3, int32_t Amount, int32_t Base) {
  GuardError("TRLESprite.DrawColorized ", [&] {
    TBlitEffect E;
    E.Mode = beColorize;
    const int32_t C[3] = {C1, C2, C3};
    for (int I = 0; I < 3; ++I) {
      E.Amount[I] = ChannelAmount(Amount, C[I]);
      E.Base[I] = Base;
    }
    DrawWith(Index, X, Y, Dest, E);
  });
}

void TRLESprite::LoadFromBitmap(const TBitmap& Bitmap, int32_t FrameWidth, int32_t FrameHeight,
                                TColor TransparentColor) {
  GuardError("TRLESprite.LoadFromBitmap ", [&] {
    Clear();
    if (FrameWidth <= 0 || FrameHeight <= 0) throw EPlatformError("Division by zero");
    const int32_t Columns = Bitmap.Width() / FrameWidth, Rows = Bitmap.Height() / FrameHeight;
    const TColor Key = ColorToRGB(TransparentColor);
    const uint32_t DriverKey = GlimraxConvertColor(DriverHandle, GetRValue(Key), GetGValue(Key), GetBValue(Key));
    std::vector<TRLEFrameHeader> Headers(size_t(Rows) * size_t(Columns));
    std::vector<std::vector<uint8_t>> Data(Headers.size());
    std::vector<uint16_t> Cell;
    size_t Total = 0;
    for (int32_t R = 0; R < Rows; ++R)
      for (int32_t C = 0; C < Columns; ++C) {
        size_t I = size_t(R) * Columns + C;
        TBitPlaneDesc Plane = CellPlane(Bitmap, C, R, FrameWidth, FrameHeight, Cell);
        const std::span<const uint8_t> Built = BuildFrame(Plane, DriverKey, Headers[I], &Headers[0]);
        Data[I].assign(Built.begin(), Built.end());
        Total += Data[I].size();
      }
    Block.reserve(Total);
    for (size_t I = 0; I < Headers.size(); ++I) Append(Headers[I], Data[I]);
  });
}

void TRLESprite::LoadFromBitPlane(const TBitPlane& Plane) { LoadFromBitPlane(Plane, Rect(0, 0, Plane.Desc.Width, Plane.Desc.Height)); }

void TRLESprite::LoadFromBitPlane(const TBitPlane& Plane, const TRect& Area) {
  GuardError("TRLESprite.LoadFromBitPlane ", [&] {
    Clear();
    TRLEFrameHeader Header;
    const std::span<const uint8_t> Data = BuildFrame(Plane.Part(Area), Plane.DriverKeyColor, Header, &Header);
    Append(Header, Data);
  });
}

void TRLESprite::LoadMoreFromBitPlane(const TBitPlane& Plane) {
  GuardError("TRLESprite.LoadMoreFromBitPlane ", [&] {
    TRLEFrameHeader Header;
    const std::span<const uint8_t> Data =
        BuildFrame(Plane.Desc, Plane.DriverKeyColor, Header, Frames.empty() ? &Header : &Frames[0]);
    Append(Header, Data);
  });
}

void TRLESprite::SaveToStream(TStream& Stream) const {
  GuardError("TRLESprite.SaveToStream ", [&] {
    std::vector<uint32_t> Words;
    Words.reserve(2 + 8 * Frames.size());
    Words.push_back(FrameCount);
    Words.push_back(DataSize);
    for (size_t I = 0; I < Frames.size(); ++I) {
      const TRLEFrameHeader& F = Frames[I];
      Words.insert(Words.end(), F.Words, F.Words + 7);
      Words.push_back(uint32_t(F.Data - Block.data()));  // positions from the block's start
    }
    Stream.WriteBuffer(Words.data(), int64_t(Words.size() * 4));
    if (DataSize) Stream.WriteBuffer(Block.data(), DataSize);
  });
}

bool TRLESprite::LoadFromStream(TStream& Stream) {
  bool Loaded = GuardError("TRLESprite.LoadFromStream ", [&] { ReadFrames(Stream); });
  if (!Loaded) Clear();
  return Loaded;
}

// Every count, size and position is checked against the stream before anything is kept, and
// every frame against its share of the block by the driver, so a damaged stream never leads a
// draw outside the data.
void TRLESprite::ReadFrames(TStream& Stream) {
  Clear();
  const uint32_t Count = ReadLE32(Stream), Size = ReadLE32(Stream);
  const int64_t Left = Stream.Size() - Stream.Position();
  if (int64_t(Count) * RLEStreamHeaderSize + Size > Left) throw EReadError("Run-length stream too short");
  std::vector<uint32_t> Words(size_t(Count) * 8);
  if (Count) Stream.ReadBuffer(Words.data(), int64_t(Words.size() * 4));
  Block.resize(Size);
  if (Size) Stream.ReadBuffer(Block.data(), Size);
  if (!Count) {
    Block.clear();
    return;
  }
  std::vector<uint32_t> Offsets(Count + 1, Size);
  for (uint32_t I = 0; I < Count; ++I) {
    Offsets[I] = Words[size_t(I) * 8 + 7] - Words[7];  // any base: only the differences count
    if (Offsets[I] > Size || (I && Offsets[I] < Offsets[I - 1])) throw EReadError("Bad frame data position");
  }
  Frames.resize(Count);
  Drawable.assign(Count, false);
  for (uint32_t I = 0; I < Count; ++I) {
    std::memcpy(Frames[I].Words, &Words[size_t(I) * 8], sizeof Frames[I].Words);
    Frames[I].Data = Block.data() + Offsets[I];
  }
  FrameCount = Count;
  DataSize = Size;
  for (uint32_t I = 0; I < Count; ++I) {
    TRLEFrameHeader& F = Frames[I];
    const uint32_t Available = Offsets[I + 1] - Offsets[I];
    // A frame the driver has not checked (no data, or no driver to check it) keeps its words as
    // read, so that saving it again gives the same bytes, but is never drawn.
    if (Available && GlimraxConvertRLE(DriverHandle, &F, Available)) {
      Drawable[I] = true;
      continue;
    }
    if (Available && GlimraxValidHandle(DriverHandle)) throw EReadError("Bad run-length frame " + IntToStr(I));
  }
}

// ---- TBitPlane ------------------------------------------------------------------------------

TBitPlane::TBitPlane(int32_t Width, int32_t Height) {
  GuardError("TBitPlane.Create ", [&] {
    if (Width < 0 || Height < 0) throw EPlatformError("Bad plane size");
    Pixels.resize(size_t(Width) * size_t(Height));
    Desc = TBitPlaneDesc{Pixels.data(), Width, Height, DriverPixelMode, 2 * Width, 0, 0};
    Dirty = Rect(0, 0, Width, Height);
  });
}

namespace {

void CheckOwnPixels(const TBitPlaneDesc& Desc, const std::vector<uint16_t>& Pixels) {
  if (Desc.Bits != Pixels.data() || int64_t(Desc.Width) * Desc.Height > int64_t(Pixels.size()))
    throw EPlatformError("Plane description changed");
}

// N pixels of Value (N > 0): eight a store, the last store overlapping the one before.
void FillRow(uint16_t* P, int32_t N, uint16_t Value) {
  using U16x8 = uint16_t __attribute__((vector_size(16)));
  if (N < 8) {
    std::fill_n(P, N, Value);
    return;
  }
  const U16x8 Eight = U16x8{} + Value;
  for (int32_t I = 0; I + 8 < N; I += 8) std::memcpy(P + I, &Eight, 16);
  std::memcpy(P + N - 8, &Eight, 16);
}

TRect Intersection(const TRect& A, const TRect& B) {
  return Rect(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
              std::min(A.Bottom, B.Bottom));
}

}  // namespace

void TBitPlane::Clear() {
  GuardError("TBitPlane.Clear ", [&] {
    CheckOwnPixels(Desc, Pixels);
    VRXClearBitPlane(Desc, uint16_t(DriverKeyColor));
    Dirty = Rect(0, 0, Desc.Width, Desc.Height);
  });
}

void TBitPlane::ClearDirty() {
  GuardError("TBitPlane.ClearDirty ", [&] {
    CheckOwnPixels(Desc, Pixels);
    const TRect Area = Intersection(Dirty, Rect(0, 0, Desc.Width, Desc.Height));
    if (Area.Width() == Desc.Width) {
      VRXClearBitPlane(Part(Area), uint16_t(DriverKeyColor));  // whole rows lie one after the other
    } else if (!Area.IsEmpty()) {
      for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
        FillRow(Desc.Bits + ptrdiff_t(Y) * (Desc.Pitch / 2) + Area.Left, Area.Width(), uint16_t(DriverKeyColor));
    }
    Dirty = TRect{};
  });
}

void TBitPlane::MarkDirty(const TRect& Area) {
  if (Area.IsEmpty()) return;
  Dirty = Dirty.IsEmpty() ? Area
                          : Rect(std::min(Dirty.Left, Area.Left), std::min(Dirty.Top, Area.Top),
                                 std::max(Dirty.Right, Area.Right), std::max(Dirty.Bottom, Area.Bottom));
}

TBitPlaneDesc TBitPlane::Part(const TRect& Area) const {
  const TRect A = Intersection(Area, Rect(0, 0, Desc.Width, Desc.Height));
  TBitPlaneDesc P = Desc;
  P.OffsetX = P.OffsetY = 0;
  if (A.IsEmpty()) {
    P.Width = P.Height = 0;
    return P;
  }
  P.Bits = Desc.Bits + ptrdiff_t(A.Top) * (Desc.Pitch / 2) + A.Left;
  P.Width = A.Width();
  P.Height = A.Height();
  return P;
}

void TBitPlane::SetKeyColor(TColor Color) {
  GuardError("TBitPlane.SetKeyColor ", [&] {
    KeyColor = Color;
    TColor C = ColorToRGB(Color);
    KeyRed = GetRValue(C);
    KeyGreen = GetGValue(C);
    KeyBlue = GetBValue(C);
    DriverKeyColor = GlimraxConvertColor(DriverHandle, KeyRed, KeyGreen, KeyBlue);
  });
}

void TBitPlane::DrawWith(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest,
                         const TBlitEffect& Effect) {
  GlimraxDrawBitPlane(DriverHandle, &Source, X, Y, DriverKeyColor, &Effect, &Dest);
}

void TBitPlane::DrawBlend(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B) {
  DrawBlend(Desc, X, Y, Dest, A, B);
}

void TBitPlane::DrawOutLine(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, TColor Color, bool Flag) {
  DrawOutLine(Desc, X, Y, Dest, Color, Flag);
}

void TBitPlane::DrawShadow(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A, int32_t B, int32_t Direction,
                           int32_t Length) {
  DrawShadow(Desc, X, Y, Dest, A, B, Direction, Length);
}

void TBitPlane::DrawBlend(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A,
                          int32_t B) {
  GuardError("TBitPlane.DrawBlend ", [&] { DrawWith(Source, X, Y, Dest, BlendEffect(A, B)); });
}

void TBitPlane::DrawOutLine(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest,
                            TColor Color, bool Flag) {
  GuardError("TBitPlane.DrawOutLine ",
             [&] { DrawWith(Source, X, Y, Dest, ColorEffect(Flag ? beOutline : beOutlineOnly, Color)); });
}

void TBitPlane::DrawShadow(const TBitPlaneDesc& Source, int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t A,
                           int32_t B, int32_t Direction, int32_t Length) {
  GuardError("TBitPlane.DrawShadow ", [&] {
    TBlitEffect E = BlendEffect(A, B);
    E.Mode = beShadow;
    E.Direction = Direction;
    E.LengthScale = 100;
    E.Length = Length;
    DrawWith(Source, X, Y, Dest, E);
  });
}
