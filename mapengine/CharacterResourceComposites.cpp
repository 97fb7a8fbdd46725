// The composite cache of layered characters: keys, making the body and silhouette composites, and
// the least-recently-used bound.
#include "mapengine/CharacterResourceComposites.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "base/VRX.h"
#include "drivers/ShadowMapping.h"
#include "platform/Graphics.h"
#include "mapengine/CharacterResource.h"
#include "mapengine/CharacterResourceRuns.h"

bool UseLayerComposites = true;
bool CastShadowsInBlocks = true;
bool CastShadowsInWideBlocks = true;

namespace {
constexpr int32_t MaxShadowSide = 1024;  // a shadow longer or wider than this is cast afresh each time
}  // namespace

TLayerComposites& LayerComposites() {
  static TLayerComposites Cache;  // made at the first layered draw; holds memory only
  return Cache;
}

// ---- keys -------------------------------------------------------------------------------------

// Keys are a few dozen words: compared without a call and without a branch a word.
bool TCompositeKey::operator==(const TCompositeKey& Other) const {
  if (Count != Other.Count) return false;
  uint64_t Differ = 0;
  for (int32_t I = 0; I < Count; ++I) Differ |= Words[size_t(I)] ^ Other.Words[size_t(I)];
  return Differ == 0;
}

namespace {

// One odd factor for each place of a key's words (and one for the count), fixed at compile time.
constexpr size_t KeyPlaces = std::tuple_size_v<decltype(TCompositeKey::Words)>;
constexpr std::array<uint64_t, KeyPlaces + 1> PlaceFactors = [] {
  std::array<uint64_t, KeyPlaces + 1> F{};
  uint64_t X = 0x9E3779B97F4A7C15ull;
  for (uint64_t& Factor : F) {  // splitmix64
    uint64_t Z = (X += 0x9E3779B97F4A7C15ull);
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
    Factor = (Z ^ (Z >> 31)) | 1;
  }
  return F;
}();

}  // namespace

// Each word times the factor of its place, summed, and the sum mixed: the multiplications do not
// wait for one another. Two sums are kept in scalar registers (packed into vectors, the
// multiplications would be made of shifts and adds).
uint64_t TLayerComposites::HashOf(const TCompositeKey& Key) {
  const uint64_t* W = Key.Words.data();
  const int32_t N = Key.Count;
  uint64_t Even = uint64_t(N) * PlaceFactors[KeyPlaces], Odd = 0;
  int32_t I = 0;
  for (; I + 2 <= N; I += 2) {
    Even += W[I] * PlaceFactors[size_t(I)];
    Odd += W[I + 1] * PlaceFactors[size_t(I) + 1];
    asm("" : "+r"(Even), "+r"(Odd));  // kept apart from vectors
  }
  if (I < N) Even += W[I] * PlaceFactors[size_t(I)];
  uint64_t H = Even ^ std::rotl(Odd, 31);
  H = (H ^ (H >> 33)) * 0xFF51AFD7ED558CCDull;
  H = (H ^ (H >> 33)) * 0xC4CEB9FE1A85EC53ull;
  return H ^ (H >> 33);
}

TCompositeKey CompositeKey(TCompositeKind Kind, const TLayerStack& Stack, int32_t Index, const TBitPlane& Plane,
                           TColor Color) {
  TCompositeKey Key;
  Key.Words[0] = uint64_t(Kind) << 32 | uint32_t(Index);
  Key.Words[1] = uint64_t(uint32_t(Plane.Desc.Width)) << 32 | uint32_t(Plane.Desc.Height);
  Key.Words[2] = uint64_t(Plane.DriverKeyColor) << 32 | Color;
  Key.Count = TCompositeKey::Fixed;
  for (int32_t I = 0; I < Stack.Count; ++I) Key.Words[size_t(Key.Count++)] = Stack.Layers[size_t(I)]->Serial;
  return Key;
}

TCompositeKey ShadowKey(const TCompositeKey& Silhouette, TPoint Ground, int32_t Direction, int32_t Length) {
  TCompositeKey Key = Silhouette;
  Key.Words[0] = uint64_t(TCompositeKind::SunShadow) << 32 | uint32_t(Key.Words[0]);  // the kind, the same image
  Key.Words[size_t(Key.Count++)] = uint64_t(uint32_t(Ground.X)) << 32 | uint32_t(Ground.Y);
  Key.Words[size_t(Key.Count++)] = uint64_t(uint32_t(Direction)) << 32 | uint32_t(Length);
  return Key;
}

// ---- making composites ------------------------------------------------------------------------

std::unique_ptr<TRLESprite> NewFrame(TLayerComposite& Composite) {
  if (Composite.SpareFrame) return std::move(Composite.SpareFrame);
  return std::make_unique<TRLESprite>();
}

namespace {

using U16x8 = uint16_t __attribute__((vector_size(16)));

// The lanes of a comparison that hold a mark, as bits of two words (four lanes of 16 bits each).
inline bool AnyLane(U16x8 M, uint64_t& Lo, uint64_t& Hi) {
  std::memcpy(&Lo, &M, 8);
  std::memcpy(&Hi, reinterpret_cast<const char*>(&M) + 8, 8);
  return (Lo | Hi) != 0;
}

// The pixels of the plane inside Area that are not the key, and the smallest rectangle holding
// them (empty when there are none). Eight pixels are looked at a time, and a block of them that
// is all key costs one comparison: most of a character's plane is empty.
int64_t SolidPixels(const TBitPlane& Plane, const TRect& Area, TRect& Box) {
  const TBitPlaneDesc& D = Plane.Desc;
  const uint16_t Key = uint16_t(Plane.DriverKeyColor);
  const int32_t X0 = std::max(Area.Left, 0), X1 = std::min(Area.Right, D.Width);
  const int32_t Y0 = std::max(Area.Top, 0), Y1 = std::min(Area.Bottom, D.Height);
  const U16x8 Keys = U16x8{} + Key;
  Box = TRect{D.Width, D.Height, 0, 0};
  int64_t N = 0;
  for (int32_t Y = Y0; Y < Y1; ++Y) {
    const uint16_t* Row = D.Bits + ptrdiff_t(Y) * (D.Pitch / 2);
    int32_t First = D.Width, Last = -1, X = X0;
    U16x8 Count{};  // one a lane for each solid pixel: at most Width / 8 a lane
    for (; X + 8 <= X1; X += 8) {
      U16x8 V;
      if (X + 32 <= X1) {  // four blocks of key at a time
        U16x8 A, B, C;
        std::memcpy(&V, Row + X, 16), std::memcpy(&A, Row + X + 8, 16);
        std::memcpy(&B, Row + X + 16, 16), std::memcpy(&C, Row + X + 24, 16);
        uint64_t Lo, Hi;
        if (!AnyLane(U16x8((V ^ Keys) | (A ^ Keys) | (B ^ Keys) | (C ^ Keys)), Lo, Hi)) {
          X += 24;
          continue;
        }
      }
      std::memcpy(&V, Row + X, 16);
      const U16x8 Solid = U16x8(V != Keys);
      uint64_t Lo, Hi;
      if (!AnyLane(Solid, Lo, Hi)) continue;
      Count -= Solid;
      First = std::min(First, X + (Lo ? std::countr_zero(Lo) : 64 + std::countr_zero(Hi)) / 16);
      Last = X + (Hi ? 127 - std::countl_zero(Hi) : 63 - std::countl_zero(Lo)) / 16;
    }
    for (int32_t L = 0; L < 8; ++L) N += Count[L];
    for (; X < X1; ++X)
      if (Row[X] != Key) {
        ++N;
        First = std::min(First, X);
        Last = X;
      }
    if (Last < 0) continue;
    Box.Left = std::min(Box.Left, First), Box.Right = std::max(Box.Right, Last + 1);
    Box.Top = std::min(Box.Top, Y), Box.Bottom = Y + 1;
  }
  if (!N) Box = TRect{};
  return N;
}

int64_t SolidPixels(const TBitPlane& Plane, TRect& Box) {
  return SolidPixels(Plane, Rect(0, 0, Plane.Desc.Width, Plane.Desc.Height), Box);
}

// Image Index of every layer of Stack lies inside the plane when drawn at its corner.
bool FitsInPlane(const TLayerStack& Stack, int32_t Index, const TBitPlane& Plane) {
  for (int32_t I = 0; I < Stack.Count; ++I) {
    TRLESprite* Image = Stack.Layers[size_t(I)]->LoadedImage();
    const TRLEFrameHeader* Frame = Image ? Image->GetImage(Index) : nullptr;
    if (Frame && (Frame->Words[0] > uint32_t(Plane.Desc.Width) || Frame->Words[1] > uint32_t(Plane.Desc.Height)))
      return false;
  }
  return true;
}

// A colour that is not the plane's key in the driver's pixel mode.
TColor NotTheKey(const TBitPlane& Plane) {
  return GlimraxConvertColor(DriverHandle, 0, 0, 0) == Plane.DriverKeyColor ? clWhite : clBlack;
}

// The box of the plane that the run pixels of the layers' image Index cover when drawn at its
// corner: then every one of them lands inside the plane and is drawn. False when that is not
// known (a frame the engine cannot read, of another pixel mode than the plane's, or reaching past
// the plane) and, with NoKey, when one of them is the plane's key. With Layers: the layers that
// have pixels, back to front.
bool RunUnion(const TLayerStack& Stack, int32_t Index, const TBitPlane& Plane, bool NoKey, TRect& Union,
              TRunLayers* Layers = nullptr) {
  const TBitPlaneDesc& D = Plane.Desc;
  if (D.OffsetX != 0 || D.OffsetY != 0) return false;
  Union = TRect{};
  if (Layers) Layers->Count = 0;
  for (int32_t I = 0; I < Stack.Count; ++I) {
    TRLESprite* Image = Stack.Layers[size_t(I)]->LoadedImage();
    const TRLEFrameHeader* Frame = Image ? Image->GetImage(Index) : nullptr;
    if (!Frame) continue;  // draws nothing
    if (Frame->Words[3] != uint32_t(D.Format) || Frame->Words[0] > uint32_t(D.Width) ||
        Frame->Words[1] > uint32_t(D.Height))
      return false;
    TRect Box;
    bool HoldsKey = false;
    if (!Image->FrameRuns(Index, uint16_t(Plane.DriverKeyColor), Box, HoldsKey) || (NoKey && HoldsKey)) return false;
    if (Box.IsEmpty()) continue;
    if (Layers) {
      const std::vector<TRunPiece>& Pieces = Image->RunPieces(Index);
      Layers->Layers[size_t(Layers->Count++)] = TRunLayer{Pieces.data(), uint32_t(Pieces.size()), Frame->Data};
    }
    Union = Union.IsEmpty() ? Box
                            : Rect(std::min(Union.Left, Box.Left), std::min(Union.Top, Box.Top),
                                   std::max(Union.Right, Box.Right), std::max(Union.Bottom, Box.Bottom));
  }
  return true;
}



// The body straight from the layers' runs, without a plane: each pixel the runs cover taken from
// the frontmost layer that covers it, and each row's stretches of covered pixels written as its
// runs. This is the frame the driver builds from the layers drawn into a clean plane: no run
// pixel is the key, so every pixel they cover is one of a run. Found holds the layers with their
// runs, back to front, and Union is their box.
bool MergeRuns(TLayerComposite& Composite, const TRunLayers& Found, const TBitPlane& Plane, const TRect& Union) {
  const uint32_t W = uint32_t(Union.Width()), H = uint32_t(Union.Height()), Words = MaskWords(W);
  thread_local std::vector<uint16_t> Pixels;
  thread_local std::vector<uint64_t> Mask;
  thread_local TRunFrameWriter Writer;
  if (Pixels.size() < size_t(W) * H) Pixels.resize(size_t(W) * H);
  Mask.assign(size_t(Words) * H, 0);
  MergeLayerRuns(Found, Union, Pixels.data(), Mask.data());
  Writer.Start(0, H, W);  // the union is the box of the runs: its top and bottom rows hold some
  for (uint32_t R = 0; R < H; ++R) {
    Writer.NextRow();
    WriteMarkedRuns(Writer, Pixels.data() + size_t(R) * W, Mask.data() + size_t(R) * Words, W);
  }
  uint32_t Size = 0;
  const uint8_t* Data = Writer.Finish(Size);
  std::unique_ptr<TRLESprite> Frame = NewFrame(Composite);
  if (!Frame->LoadFromRuns(W, H, Plane.Desc.Format, Data, Size)) return false;
  Composite.Frame = std::move(Frame);
  Composite.Box = Union;
  return true;
}

// A silhouette's buffer of N pixels, not written. A buffer kept from an entry let go is used again
// when it is not more than twice as large as needed (what it holds is what the budget counts).
using TPixelBuffer = decltype(TLayerComposite::Pixels);
void KeptPixels(TPixelBuffer& Pixels, size_t N) {
  if (Pixels.capacity() > 2 * N) TPixelBuffer().swap(Pixels);
  Pixels.resize(N);
}

// The layers drawn where the plane is clean, the plane first cleared where it may hold anything:
// plain, or in Color. The caller marks what they cover.
void DrawLayers(const TLayerStack& Stack, int32_t Index, TBitPlane& Plane, bool Mono, TColor Color = 0) {
  Plane.ClearDirty();
  for (int32_t I = 0; I < Stack.Count; ++I)
    if (TRLESprite* Image = Stack.Layers[size_t(I)]->LoadedImage()) {
      if (Mono)
        Image->DrawMono(Index, 0, 0, Plane.Desc, Color);
      else
        Image->Draw(Index, 0, 0, Plane.Desc);
    }
}

// The layers in Color where the plane is clean, the plane marked dirty where they left a pixel
// that is not the key (drawn key pixels change nothing): the box of those, and their number.
TRect DrawMonoFound(const TLayerStack& Stack, int32_t Index, TBitPlane& Plane, TColor Color, int64_t& Solid) {
  DrawLayers(Stack, Index, Plane, true, Color);
  TRect Box;
  Solid = SolidPixels(Plane, Box);
  Plane.MarkDirty(Box);
  return Box;
}

}  // namespace

void DrawStackMono(const TLayerStack& Stack, int32_t Index, TBitPlane& Plane, TColor Color) {
  Plane.Clear();
  for (int32_t I = 0; I < Stack.Count; ++I)
    if (TRLESprite* Image = Stack.Layers[size_t(I)]->LoadedImage()) Image->DrawMono(Index, 0, 0, Plane.Desc, Color);
}

// A layer pixel that equals the key is drawn when the layers are colourised one by one, but keyed
// out of a flattened frame. Such pixels show as fewer solid pixels than the layers cover (their
// union drawn in one colour that is not the key); the layers then stay unflattened. Both draws
// cover the same pixels, so the second is cleared and looked at only inside the first's box.
void MakeBodyComposite(TLayerComposite& Composite, const TLayerStack& Stack, int32_t Index, TBitPlane& Plane) {
  if (!FitsInPlane(Stack, Index, Plane)) return;
  TRect Union, Box;
  TRunLayers Layers;
  const bool Readable = RunUnion(Stack, Index, Plane, true, Union, &Layers);
  if (Readable && Plane.Desc.Format == DriverPixelMode) {
    if (Union.IsEmpty()) {
      Composite.Frame = std::make_unique<TRLESprite>();
      Composite.Box = Union;
      return;
    }
    if (MergeRuns(Composite, Layers, Plane, Union)) return;
  }
  if (Readable) {
    // No run pixel is the key: every one drawn stays solid, and their box is the composite's.
    DrawLayers(Stack, Index, Plane, false);
    Plane.MarkDirty(Union);
    Box = Union;
  } else {
    int64_t Covered = 0;
    Union = DrawMonoFound(Stack, Index, Plane, NotTheKey(Plane), Covered);
    DrawLayers(Stack, Index, Plane, false);
    Plane.MarkDirty(Union);
    if (SolidPixels(Plane, Union, Box) != Covered) return;
  }
  auto Frame = std::make_unique<TRLESprite>();
  if (!Box.IsEmpty()) {
    Frame->LoadFromBitPlane(Plane, Box);
    if (Frame->FrameCount != 1) return;
  }
  Composite.Frame = std::move(Frame);
  Composite.Box = Box;
}

void MakeSilhouetteComposite(TLayerComposite& Composite, const TLayerStack& Stack, int32_t Index, TBitPlane& Plane,
                             TColor Color) {
  TRect Union;
  TRunLayers Layers;
  const TColor C = ColorToRGB(Color);
  const uint32_t Pixel = GlimraxConvertColor(DriverHandle, GetRValue(C), GetGValue(C), GetBValue(C));
  if (Plane.Desc.Format == DriverPixelMode && Pixel != Plane.DriverKeyColor &&
      RunUnion(Stack, Index, Plane, false, Union, &Layers)) {
    // Every run pixel drawn in a colour that is not the key: their box is the silhouette's, and
    // they are filled straight into its pixels.
    const TRect& B = Composite.Box = Union;
    KeptPixels(Composite.Pixels, size_t(B.Width()) * size_t(B.Height()));
    if (!B.IsEmpty()) FillLayerRuns(Layers, B, uint16_t(Pixel), uint16_t(Plane.DriverKeyColor), Composite.Pixels.data());
    return;
  }
  int64_t Solid = 0;
  Composite.Box = DrawMonoFound(Stack, Index, Plane, Color, Solid);
  const TRect& B = Composite.Box;
  KeptPixels(Composite.Pixels, size_t(B.Width()) * size_t(B.Height()));
  for (int32_t Y = B.Top; Y < B.Bottom; ++Y)
    std::memcpy(Composite.Pixels.data() + size_t(Y - B.Top) * size_t(B.Width()),
                Plane.Desc.Bits + ptrdiff_t(Y) * (Plane.Desc.Pitch / 2) + B.Left, size_t(B.Width()) * 2);
}

TBitPlaneDesc SilhouettePixels(const TLayerComposite& Composite, const TBitPlane& Plane) {
  const TRect& B = Composite.Box;
  if (B.IsEmpty()) return TBitPlaneDesc{nullptr, 0, 0, Plane.Desc.Format, 0, 0, 0};
  return TBitPlaneDesc{const_cast<uint16_t*>(Composite.Pixels.data()), B.Width(), B.Height(), Plane.Desc.Format,
                       2 * B.Width(), 0, 0};
}

namespace {

// M aimed for the sun in Direction and a shadow K times the figure's height, as Aim aims it: the
// last aim is kept, for the sun seldom moves and every shadow of a frame shares it.
void AimAtSun(TShadowMapping& M, int32_t Direction, double K) {
  struct TAim {
    int32_t Direction = 0;
    double K = 0;  // no aim yet: K is never 0 here
    TShadowMapping M;
  };
  thread_local TAim Last;
  if (Direction != Last.Direction || K != Last.K) {
    Last.M.Aim(Direction, K);
    Last.Direction = Direction, Last.K = K;
  }
  M.Cx = Last.M.Cx, M.Cy = Last.M.Cy, M.Lx = Last.M.Lx, M.Ly = Last.M.Ly, M.Det = Last.M.Det;
}

// The destination offsets from the ground point that the shadow of Box (plane coordinates, the
// ground point at Ground) can reach, generously: every plane point within two pixels of the box
// mapped forward, two pixels wider. Empty when no shadow is cast. M is left aimed (when not empty).
TRect ShadowReach(const TRect& Box, TPoint Ground, int32_t Direction, int32_t Length, TShadowMapping& M) {
  const double K = std::min(Length / 100.0, 16.0);
  if (!(K > 0)) return TRect{};
  AimAtSun(M, Direction, K);
  const double Cx = M.Cx, Cy = M.Cy, Lx = M.Lx, Ly = M.Ly;
  double X0 = 1e18, X1 = -1e18, Y0 = 1e18, Y1 = -1e18;
  for (double U : {double(Box.Left - Ground.X - 2), double(Box.Right + 1 - Ground.X)})
    for (double H : {double(Ground.Y - Box.Top + 2), double(Ground.Y - Box.Bottom - 1)}) {
      const double X = U * Cx + H * Lx, Y = U * Cy + H * Ly;
      X0 = std::min(X0, X), X1 = std::max(X1, X), Y0 = std::min(Y0, Y), Y1 = std::max(Y1, Y);
    }
  if (X1 - X0 > MaxShadowSide || Y1 - Y0 > MaxShadowSide) return Rect(0, 0, MaxShadowSide + 1, 1);
  return Rect(int32_t(std::floor(X0)) - 2, int32_t(std::floor(Y0)) - 2, int32_t(std::ceil(X1)) + 3,
              int32_t(std::ceil(Y1)) + 3);
}

// A clean plane of at least W x H pixels in Like's pixel mode and key, kept for the next shadow
// (it is cleared where the last one was cast).
TBitPlane& CastPlane(int32_t W, int32_t H, const TBitPlane& Like) {
  thread_local std::unique_ptr<TBitPlane> Cast;
  if (!Cast || Cast->Desc.Width < W || Cast->Desc.Height < H || Cast->Desc.Format != Like.Desc.Format) {
    const int32_t OldW = Cast ? Cast->Desc.Width : 0, OldH = Cast ? Cast->Desc.Height : 0;
    Cast = std::make_unique<TBitPlane>(std::max(W, OldW), std::max(H, OldH));
    Cast->Desc.Format = Like.Desc.Format;
    Cast->SetKeyColor(Like.KeyColor);
    Cast->Clear();
  } else {
    const uint32_t Key = Cast->DriverKeyColor;
    Cast->SetKeyColor(Like.KeyColor);  // the driver's pixel of the key may have changed with its mode
    if (Cast->DriverKeyColor != Key) Cast->Clear();
  }
  Cast->ClearDirty();
  return *Cast;
}

}  // namespace

namespace {

// The columns X of row Y where V0 + Y RowStep + X Step may lie in [Lo, Hi): from From - Y Rate to
// To - Y Rate, worked out once for all rows in doubles (BandRows takes a column more on each side
// for their rounding). A value that moves less than 2^-12 of a pixel a column is not narrowed by
// (the division would not be close enough): its band holds every column.
struct TCastBand {
  TCastBand(int64_t V0, int64_t RowStep, int64_t Step, int64_t Lo, int64_t Hi) {
    if (std::abs(Step) < (int64_t(1) << 20)) return;
    From = double(Lo - V0) / double(Step), To = double(Hi - V0) / double(Step), Rate = double(RowStep) / double(Step);
    if (From > To) std::swap(From, To);  // the order holds for every row: both move by Y Rate
  }
  double From = -1e9, To = 1e9, Rate = 0;
};

// A row's columns [X0, X1): those of [0, W) within both bands, from each band's ends in the row
// floored and ceiled, a column wider on each side (a row with none has X0 == X1). Ends kept within
// four columns of the row narrow it as they would have.
inline void BandColumns(int32_t W, int32_t FFrom, int32_t FTo, int32_t TFrom, int32_t TTo, int32_t& X0, int32_t& X1) {
  X0 = std::max(0, std::min(FFrom - 1, W));
  X1 = std::max(X0, std::min(FTo + 1, W));
  X0 = std::max(X0, std::min(TFrom - 1, X1));
  X1 = std::max(X0, std::min(TTo + 1, X1));
}

// floor(V) for V within the int32 range.
inline int32_t FloorOf(double V) {
  const int32_t T = int32_t(V);
  return T - (V < double(T));
}

inline int64_t RoundAway(double V) { return int64_t(V + (V < 0 ? -0.5 : 0.5)); }
constexpr uint32_t NearMargin = 1u << 20;  // 2^-12 of a pixel
inline bool NearBorder(int64_t F) { return uint32_t(uint32_t(F) + NearMargin) < 2 * NearMargin; }

// What a row of the cast reads: the silhouette's pixels, the mapping and its steps a column along.
struct TCastRows {
  const TShadowMapping& M;
  const uint16_t* Src;
  int64_t SW, SH;
  int64_t SStep, TStep;
  uint16_t Key, Keep;  // Keep: the bits a weigh at full strength keeps

  // The pixel destination pixel (X, Y) takes, stepped to S and T: the key where it takes none.
  uint16_t Pixel(int64_t X, int64_t Y, int64_t S, int64_t T) const {
    int64_t SX = S >> 32, SY = T >> 32;
    if (NearBorder(S) || NearBorder(T)) M.Source(X, Y, SX, SY);
    if (uint64_t(SX) >= uint64_t(SW) || uint64_t(SY) >= uint64_t(SH)) return Key;
    const uint16_t V = Src[SY * SW + SX];
    return V != Key ? uint16_t(V & Keep) : Key;
  }
};

// Where a row of the cast lies: its columns [X0, X1) and the stepped S and T at X0.
struct TCastRow {
  int32_t X0 = 0, X1 = 0;
  int64_t S = 0, T = 0;
};

// Each row's columns [X0, X1) where its pixels may map inside the silhouette, as BandColumns gives
// them for the bands F and T.
void BandRows(const TCastBand& F, const TCastBand& T, int32_t W, int32_t H, TCastRow* Rows) {
  const double Left = -4, Right = double(W) + 4;
  for (int32_t Y = 0; Y < H; ++Y) {
    const double R = double(Y);
    BandColumns(W, FloorOf(std::clamp(F.From - R * F.Rate, Left, Right)),
                -FloorOf(-std::clamp(F.To - R * F.Rate, Left, Right)),
                FloorOf(std::clamp(T.From - R * T.Rate, Left, Right)),
                -FloorOf(-std::clamp(T.To - R * T.Rate, Left, Right)), Rows[Y].X0, Rows[Y].X1);
  }
}

#if defined(__x86_64__)
// Unsigned A < B for B given with its top bit flipped.
__attribute__((target("avx2"), always_inline)) inline __m256i BelowAvx2(__m256i Sign, __m256i A, __m256i Flipped) {
  return _mm256_cmpgt_epi32(Flipped, _mm256_xor_si256(A, Sign));
}
// The low and the high halves of eight 64-bit values, in their order.
__attribute__((target("avx2"), always_inline)) inline void HalvesAvx2(__m256i A, __m256i B, __m256i& Lo, __m256i& Hi) {
  const __m256 FA = _mm256_castsi256_ps(A), FB = _mm256_castsi256_ps(B);
  Lo = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(FA, FB, _MM_SHUFFLE(2, 0, 2, 0))),
                                _MM_SHUFFLE(3, 1, 2, 0));
  Hi = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(FA, FB, _MM_SHUFFLE(3, 1, 3, 1))),
                                _MM_SHUFFLE(3, 1, 2, 0));
}

// A band's end at rows R, kept within [Left, Right].
__attribute__((target("avx2"), always_inline)) inline __m256d EndAvx2(double E, double Rate, __m256d R, __m256d Left,
                                                                      __m256d Right) {
  return _mm256_min_pd(_mm256_max_pd(_mm256_sub_pd(_mm256_set1_pd(E), _mm256_mul_pd(R, _mm256_set1_pd(Rate))), Left),
                       Right);
}
// BandRows four rows at a time (the same doubles, floored and ceiled exactly: the same columns).
__attribute__((target("avx2"))) void BandRowsAvx2(const TCastBand& F, const TCastBand& T, int32_t W, int32_t H,
                                                  TCastRow* Rows) {
  const __m256d Left = _mm256_set1_pd(-4), Right = _mm256_set1_pd(double(W) + 4), Four = _mm256_set1_pd(4);
  const __m128i Zero = _mm_setzero_si128(), Width = _mm_set1_epi32(W), Wider = _mm_set1_epi32(1);
  __m256d R = _mm256_setr_pd(0, 1, 2, 3);
  for (int32_t Y = 0; Y < H; Y += 4, R = _mm256_add_pd(R, Four)) {
    const __m256d FA = EndAvx2(F.From, F.Rate, R, Left, Right), FB = EndAvx2(F.To, F.Rate, R, Left, Right);
    const __m256d TA = EndAvx2(T.From, T.Rate, R, Left, Right), TB = EndAvx2(T.To, T.Rate, R, Left, Right);
    const __m128i FFrom = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(FA)), Wider);
    const __m128i FTo = _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_ceil_pd(FB)), Wider);
    const __m128i TFrom = _mm_sub_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(TA)), Wider);
    const __m128i TTo = _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_ceil_pd(TB)), Wider);
    __m128i X0 = _mm_max_epi32(Zero, _mm_min_epi32(FFrom, Width));
    __m128i X1 = _mm_max_epi32(X0, _mm_min_epi32(FTo, Width));
    X0 = _mm_max_epi32(X0, _mm_min_epi32(TFrom, X1));
    X1 = _mm_max_epi32(X0, _mm_min_epi32(TTo, X1));
    alignas(16) int32_t From[4], To[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(From), X0);
    _mm_store_si128(reinterpret_cast<__m128i*>(To), X1);
    for (int32_t K = 0; K < 4 && Y + K < H; ++K) Rows[Y + K].X0 = From[K], Rows[Y + K].X1 = To[K];
  }
}

// A row's marks gathered a word at a time, a block of Lanes columns at a time from column X0: bit X
// of the row for column X. Pixels to be mapped exactly are listed in Near (row << 16 | column).
template <uint32_t Lanes>
struct TBlockMarks {
  uint64_t* Row;
  uint32_t Word, Bit;
  uint64_t Marked = 0;
  TBlockMarks(uint64_t* ARow, int32_t X0) : Row(ARow), Word(uint32_t(X0) >> 6), Bit(uint32_t(X0) & 63) {}
  void Add(uint32_t Marks) {
    Marked |= uint64_t(Marks) << Bit;
    Bit += Lanes;
    if (Bit >= 64) {
      Row[Word++] |= Marked;
      Bit -= 64;
      Marked = Bit ? uint64_t(Marks) >> (Lanes - Bit) : 0;
    }
  }
  void Finish() {
    if (Marked) Row[Word] |= Marked;
  }
  static void List(uint32_t* Near, int32_t& Nears, int32_t Y, int32_t X, uint32_t Listed) {
    for (; Listed; Listed &= Listed - 1) Near[Nears++] = uint32_t(Y) << 16 | uint32_t(X + __builtin_ctz(Listed));
  }
};

// The rows' pixels eight at a time, in 64-bit lanes for the stepping and 32-bit lanes for the
// rest: each block's plane pixels are gathered, every pixel that takes one put in row Y of Vals
// (Stride pixels a row, eight more than the widest row) and marked in row Y of Bits (Words a row,
// bit X for column X). Pixels whose stepped value lies near a pixel border are left out and listed
// in Near (row << 16 | column); their number is returned.
__attribute__((target("avx2"))) int32_t CastBlocksAvx2(const TCastRows& C, const TCastRow* Rows, int32_t H,
                                                       uint16_t* Vals, size_t Stride, uint64_t* Bits, uint32_t Words,
                                                       uint32_t* Near) {
  const __m256i S8 = _mm256_set1_epi64x(8 * C.SStep), T8 = _mm256_set1_epi64x(8 * C.TStep);
  const __m256i SLanes = _mm256_setr_epi64x(0, C.SStep, 2 * C.SStep, 3 * C.SStep);
  const __m256i TLanes = _mm256_setr_epi64x(0, C.TStep, 2 * C.TStep, 3 * C.TStep);
  const __m256i S4 = _mm256_set1_epi64x(4 * C.SStep), T4 = _mm256_set1_epi64x(4 * C.TStep);
  const __m256i Sign = _mm256_set1_epi32(INT32_MIN), Margin = _mm256_set1_epi32(int32_t(NearMargin));
  const __m256i Band = _mm256_set1_epi32(int32_t((2 * NearMargin) ^ 0x80000000u));
  const __m256i Cols = _mm256_set1_epi32(int32_t(uint32_t(C.SW) ^ 0x80000000u));
  const __m256i RowsIn = _mm256_set1_epi32(int32_t(uint32_t(C.SH) ^ 0x80000000u));
  const __m256i Pitch = _mm256_set1_epi32(int32_t(C.SW));
  const __m256i One = _mm256_set1_epi32(1), Low = _mm256_set1_epi32(0xFFFF);
  const __m256i KeyV = _mm256_set1_epi32(C.Key), KeepV = _mm256_set1_epi32(C.Keep);
  int32_t Nears = 0;
  for (int32_t Y = 0; Y < H; ++Y) {
    const TCastRow& R = Rows[Y];
    const int32_t N = R.X1 - R.X0;
    if (N <= 0) continue;
    uint16_t* const RowVals = Vals + size_t(Y) * Stride + R.X0;
    __m256i SA = _mm256_add_epi64(_mm256_set1_epi64x(R.S), SLanes), SB = _mm256_add_epi64(SA, S4);
    __m256i TA = _mm256_add_epi64(_mm256_set1_epi64x(R.T), TLanes), TB = _mm256_add_epi64(TA, T4);
    TBlockMarks<8> Row(Bits + size_t(Y) * Words, R.X0);
    for (int32_t I = 0; I < N; I += 8) {
      __m256i SLo, SHi, TLo, THi;
      HalvesAvx2(SA, SB, SLo, SHi);
      HalvesAvx2(TA, TB, TLo, THi);
      const __m256i Close = _mm256_or_si256(BelowAvx2(Sign, _mm256_add_epi32(SLo, Margin), Band),
                                            BelowAvx2(Sign, _mm256_add_epi32(TLo, Margin), Band));
      // Columns and rows of negative values are 2^31 or more unsigned: outside.
      const __m256i In = _mm256_and_si256(BelowAvx2(Sign, SHi, Cols), BelowAvx2(Sign, THi, RowsIn));
      const __m256i At = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(THi, Pitch), SHi), In);
      // Two pixels read, the one asked for and the one before it (the first pixel: it and the next).
      const __m256i Later = _mm256_min_epu32(At, One);
      const __m256i Bytes = _mm256_slli_epi32(_mm256_sub_epi32(At, Later), 1);
      const __m256i Pair = _mm256_i32gather_epi32(reinterpret_cast<const int*>(C.Src), Bytes, 1);
      const __m256i Raw = _mm256_and_si256(_mm256_srlv_epi32(Pair, _mm256_slli_epi32(Later, 4)), Low);
      const __m256i Kept = _mm256_and_si256(Raw, KeepV);
      const __m256i Taken =
          _mm256_andnot_si256(_mm256_or_si256(_mm256_cmpeq_epi32(Raw, KeyV), _mm256_cmpeq_epi32(Kept, KeyV)), In);
      const __m256i Packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(Kept, Kept), _MM_SHUFFLE(3, 1, 2, 0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(RowVals + I), _mm256_castsi256_si128(Packed));
      uint32_t Marks = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_andnot_si256(Close, Taken))));
      uint32_t Listed = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(Close)));
      if (N - I < 8) {  // the last block's lanes past the row: dropped
        const uint32_t Lanes = (1u << (N - I)) - 1;
        Marks &= Lanes, Listed &= Lanes;
      }
      Row.Add(Marks);
      Row.List(Near, Nears, Y, R.X0 + I, Listed);
      SA = _mm256_add_epi64(SA, S8), SB = _mm256_add_epi64(SB, S8);
      TA = _mm256_add_epi64(TA, T8), TB = _mm256_add_epi64(TB, T8);
    }
    Row.Finish();
  }
  return Nears;
}

// The 32 bits at pixels Src[Index] and on for the lanes In, the others 0 (where Short: only the
// first eight lanes are In, and the others are left unset; a register of eight takes half as long).
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq"), always_inline)) inline __m512i GatherAvx512(
    __mmask16 In, __m512i Index, const uint16_t* Src, bool Short) {
  if (Short)
    return _mm512_castsi256_si512(_mm256_mmask_i32gather_epi32(
        _mm256_setzero_si256(), __mmask8(In), _mm512_maskz_extracti32x8_epi32(0xFF, Index, 0), Src, 2));
  return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), In, Index, Src, 2);
}

// CastBlocksAvx2 sixteen pixels at a time, with masks for the lanes (a row's last eight or fewer
// gathered as eight): the same pixels, marks and near ones, in the same order.
__attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512dq"))) int32_t CastBlocksAvx512(
    const TCastRows& C, const TCastRow* Rows, int32_t H, uint16_t* Vals, size_t Stride, uint64_t* Bits,
    uint32_t Words, uint32_t* Near) {
  const __m512i S16 = _mm512_set1_epi64(16 * C.SStep), T16 = _mm512_set1_epi64(16 * C.TStep);
  const __m512i S8 = _mm512_set1_epi64(8 * C.SStep), T8 = _mm512_set1_epi64(8 * C.TStep);
  const __m512i Lane = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i SLanes = _mm512_mullo_epi64(Lane, _mm512_set1_epi64(C.SStep));
  const __m512i TLanes = _mm512_mullo_epi64(Lane, _mm512_set1_epi64(C.TStep));
  // The low and the high halves of sixteen 64-bit values in two registers, in their order.
  const __m512i Even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i Odd = _mm512_add_epi32(Even, _mm512_set1_epi32(1));
  const __m512i Margin = _mm512_set1_epi32(int32_t(NearMargin)), Band = _mm512_set1_epi32(int32_t(2 * NearMargin));
  const __m512i Cols = _mm512_set1_epi32(int32_t(C.SW)), RowsIn = _mm512_set1_epi32(int32_t(C.SH)), Pitch = Cols;
  const __m512i One = _mm512_set1_epi32(1), Upper = _mm512_set1_epi32(16), Low = _mm512_set1_epi32(0xFFFF);
  const __m512i KeyV = _mm512_set1_epi32(C.Key), KeepV = _mm512_set1_epi32(C.Keep);
  int32_t Nears = 0;
  for (int32_t Y = 0; Y < H; ++Y) {
    const TCastRow& R = Rows[Y];
    const int32_t N = R.X1 - R.X0;
    if (N <= 0) continue;
    uint16_t* const RowVals = Vals + size_t(Y) * Stride + R.X0;
    __m512i SA = _mm512_add_epi64(_mm512_set1_epi64(R.S), SLanes), SB = _mm512_add_epi64(SA, S8);
    __m512i TA = _mm512_add_epi64(_mm512_set1_epi64(R.T), TLanes), TB = _mm512_add_epi64(TA, T8);
    TBlockMarks<16> Row(Bits + size_t(Y) * Words, R.X0);
    for (int32_t I = 0; I < N; I += 16) {
      const __mmask16 Lanes = N - I < 16 ? __mmask16((1u << (N - I)) - 1) : __mmask16(0xFFFF);
      const __m512i SLo = _mm512_permutex2var_epi32(SA, Even, SB), SHi = _mm512_permutex2var_epi32(SA, Odd, SB);
      const __m512i TLo = _mm512_permutex2var_epi32(TA, Even, TB), THi = _mm512_permutex2var_epi32(TA, Odd, TB);
      const __mmask16 Close = __mmask16(_mm512_cmplt_epu32_mask(_mm512_add_epi32(SLo, Margin), Band) |
                                        _mm512_cmplt_epu32_mask(_mm512_add_epi32(TLo, Margin), Band));
      // Columns and rows of negative values are 2^31 or more unsigned: outside.
      const __mmask16 In = _mm512_mask_cmplt_epu32_mask(_mm512_mask_cmplt_epu32_mask(Lanes, SHi, Cols), THi, RowsIn);
      const __m512i At = _mm512_add_epi32(_mm512_mullo_epi32(THi, Pitch), SHi);
      // Two pixels read, the one asked for and the one before it (the first pixel: it and the next).
      const __mmask16 Later = _mm512_test_epi32_mask(At, At);
      const __m512i Pair = GatherAvx512(In, _mm512_mask_sub_epi32(At, Later, At, One), C.Src, N - I <= 8);
      const __m512i Shift = _mm512_maskz_mov_epi32(Later, Upper);
      const __m512i Raw = _mm512_and_si512(_mm512_maskz_srlv_epi32(In, Pair, Shift), Low);
      const __m512i Kept = _mm512_and_si512(Raw, KeepV);
      const __mmask16 Taken = _mm512_mask_cmpneq_epu32_mask(_mm512_mask_cmpneq_epu32_mask(In, Raw, KeyV), Kept, KeyV);
      _mm512_mask_cvtepi32_storeu_epi16(RowVals + I, Lanes, Kept);
      const uint32_t Marks = uint32_t(Taken & ~Close & Lanes);
      uint32_t Listed = uint32_t(Close & Lanes);
      Row.Add(Marks);
      Row.List(Near, Nears, Y, R.X0 + I, Listed);
      SA = _mm512_add_epi64(SA, S16), SB = _mm512_add_epi64(SB, S16);
      TA = _mm512_add_epi64(TA, T16), TB = _mm512_add_epi64(TB, T16);
    }
    Row.Finish();
  }
  return Nears;
}
#endif

// The shadow cast straight into runs, without a plane: each pixel of the reach takes the
// silhouette pixel it maps to, and each row's stretches of silhouette pixels are its runs. The
// mapping is stepped along a row in 32.32 fixed point, as the driver steps it (within 2^-15 of the
// exact value over the reach, under the same bounds), and worked out exactly where the stepped
// value comes within 2^-12 of a pixel border, so every pixel maps as the driver maps it. This is the
// frame the driver builds from the shadow cast at full strength onto a clean plane (a weigh at
// full strength keeps a 5-5-5 pixel's top bit clear). False, with nothing made, where the stepping
// does not hold or the driver refuses the frame.
// M is aimed as ShadowReach left it.
bool CastRuns(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane, TPoint Ground,
              TShadowMapping M, const TRect& Reach) {
  if (Plane.Desc.Format != DriverPixelMode) return false;
  constexpr int64_t One = int64_t(1) << 32, Half = One / 2;
  const TRect& Box = Silhouette.Box;
  M.GX = Ground.X - Box.Left, M.GY = Ground.Y - Box.Top;  // the ground point on the silhouette
  M.PX = -Reach.Left, M.PY = -Reach.Top;                  // and in the reach
  const int32_t W = Reach.Width(), H = Reach.Height();
  const int64_t SW = Box.Width(), SH = Box.Height();
  bool Holds = std::fabs(M.Det) >= 0x1p-10 && std::abs(M.GX) <= (int64_t(1) << 28) &&
               std::abs(M.GY) <= (int64_t(1) << 28);
  for (int64_t X : {int64_t(0), int64_t(W) - 1})
    for (int64_t Y : {int64_t(0), int64_t(H) - 1}) {
      const double DX = double(X - M.PX), DY = double(Y - M.PY);
      Holds = Holds && std::fabs(DX) <= 0x1p16 && std::fabs(DY) <= 0x1p16 && std::fabs(M.U(DX, DY)) <= 0x1p26 &&
              std::fabs(M.H(DX, DY)) <= 0x1p26;
    }
  if (!Holds) return false;
  const int64_t UStep = RoundAway(M.Ly / M.Det * 0x1p32), URowStep = RoundAway(-M.Lx / M.Det * 0x1p32);
  const int64_t HStep = RoundAway(-M.Cy / M.Det * 0x1p32), HRowStep = RoundAway(M.Cx / M.Det * 0x1p32);
  for (int64_t Step : {UStep, URowStep, HStep, HRowStep})
    if (std::abs(Step) > (int64_t(1) << 45)) return false;

  const TCastRows Cast{M, Silhouette.Pixels.data(), SW, SH, UStep, -HStep, uint16_t(Plane.DriverKeyColor),
                       uint16_t(Plane.Desc.Format == VRXMode555 ? 0x7FFF : 0xFFFF)};
#if defined(__x86_64__)
  static const bool Blocks = __builtin_cpu_supports("avx2");
  static const bool WideBlocks = Blocks && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                                 __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
  // The gather reads a pixel's neighbour too: a silhouette of one pixel is cast pixel by pixel.
  const bool InBlocks = CastShadowsInBlocks && Blocks && SW * SH >= 2 && SW * SH < (int64_t(1) << 30);
#endif
  const uint32_t Words = (uint32_t(W) + 63) / 64;
  const size_t Stride = size_t(W) + 8;
  thread_local std::vector<uint16_t> Vals;  // each row's pixels, Stride to a row
  thread_local std::vector<uint64_t> Bits;  // each row's run pixels, Words to a row
  thread_local std::vector<TCastRow> Rows;
  thread_local std::vector<uint32_t> Near;  // the pixels left to be mapped exactly: row << 16 | column
  if (Vals.size() < Stride * size_t(H)) Vals.resize(Stride * size_t(H));
  Bits.assign(size_t(Words) * size_t(H), 0);
  Rows.resize(size_t(H));
  // Where the stepped column and row lie within the silhouette or within 2^-12 of a pixel of it:
  // elsewhere they are the exact ones (and outside), and there the exact ones differ from them by
  // a pixel at most.
  const int64_t Row0 = -M.PY;
  const TCastBand Across(M.GX * One + Half + M.PX * -UStep + Row0 * URowStep, URowStep, UStep, -int64_t(NearMargin),
                         SW * One + NearMargin);
  const TCastBand Up((M.GY + 1) * One - 1 - (Half + M.PX * -HStep + Row0 * HRowStep), -HRowStep, -HStep,
                     -int64_t(NearMargin), SH * One + NearMargin);
#if defined(__x86_64__)
  if (InBlocks)
    BandRowsAvx2(Across, Up, W, H, Rows.data());
  else
#endif
    BandRows(Across, Up, W, H, Rows.data());
  for (int32_t Y = 0; Y < H; ++Y) {
    // S and T at column 0: the plane column is S >> 32, the row T >> 32 (GY - floor(H + 0.5)).
    const int64_t DY = Y - M.PY;
    const int64_t S0 = M.GX * One + Half + M.PX * -UStep + DY * URowStep;
    const int64_t T0 = (M.GY + 1) * One - 1 - (Half + M.PX * -HStep + DY * HRowStep);
    TCastRow& R = Rows[size_t(Y)];
    R.S = S0 + R.X0 * UStep, R.T = T0 - R.X0 * HStep;
  }
  // The pixel of column X of row Y, mapped one by one.
  auto Put = [&](int32_t Y, int32_t X) {
    const TCastRow& R = Rows[size_t(Y)];
    const int64_t I = X - R.X0;
    const uint16_t P = Cast.Pixel(X, Y, R.S + I * UStep, R.T - I * HStep);
    if (P == Cast.Key) return;
    Vals[size_t(Y) * Stride + size_t(X)] = P;
    Bits[size_t(Y) * Words + (size_t(X) >> 6)] |= uint64_t(1) << (X & 63);
  };
#if defined(__x86_64__)
  if (InBlocks) {
    if (Near.size() < Stride * size_t(H)) Near.resize(Stride * size_t(H));
    const auto CastBlocks = WideBlocks && CastShadowsInWideBlocks ? CastBlocksAvx512 : CastBlocksAvx2;
    const int32_t Nears = CastBlocks(Cast, Rows.data(), H, Vals.data(), Stride, Bits.data(), Words, Near.data());
    for (int32_t K = 0; K < Nears; ++K) Put(int32_t(Near[size_t(K)] >> 16), int32_t(Near[size_t(K)] & 0xFFFF));
  } else
#endif
  {
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = Rows[size_t(Y)].X0; X < Rows[size_t(Y)].X1; ++X) Put(Y, X);
  }
  // The rows from the first with a run to the last, as the driver builds them.
  auto Empty = [&](int32_t Y) {
    for (uint32_t I = 0; I < Words; ++I)
      if (Bits[size_t(Y) * Words + I]) return false;
    return true;
  };
  int32_t Top = 0, Bottom = H - 1;
  while (Top < H && Empty(Top)) ++Top;
  if (Top == H) {
    Composite.Frame = std::make_unique<TRLESprite>();  // nothing cast: no frames
    return true;
  }
  while (Empty(Bottom)) --Bottom;
  thread_local TRunFrameWriter Writer;
  Writer.Start(uint32_t(Top), uint32_t(Bottom - Top + 1), uint32_t(W));
  for (int32_t Y = Top; Y <= Bottom; ++Y) {
    Writer.NextRow();
    WriteMarkedRuns(Writer, Vals.data() + size_t(Y) * Stride, Bits.data() + size_t(Y) * Words, uint32_t(W));
  }
  uint32_t Size = 0;
  const uint8_t* Data = Writer.Finish(Size);
  std::unique_ptr<TRLESprite> Frame = NewFrame(Composite);
  if (!Frame->LoadFromRuns(uint32_t(W), uint32_t(H), Plane.Desc.Format, Data, Size)) return false;
  Composite.Frame = std::move(Frame);
  Composite.Box = Reach;  // the frame is the whole cast
  return true;
}

}  // namespace

void MakeShadowComposite(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane,
                         TPoint Ground, int32_t Direction, int32_t Length) {
  TShadowMapping M;
  const TRect Reach =
      Silhouette.Box.IsEmpty() ? TRect{} : ShadowReach(Silhouette.Box, Ground, Direction, Length, M);
  if (Reach.Width() > MaxShadowSide || Reach.Height() > MaxShadowSide) return;  // cast afresh each time
  if (Reach.IsEmpty()) {
    Composite.Frame = std::make_unique<TRLESprite>();
    return;
  }
  if (!CastRuns(Composite, Silhouette, Plane, Ground, M, Reach))
    MakeShadowCompositeOnPlane(Composite, Silhouette, Plane, Ground, Direction, Length);
}

void MakeShadowCompositeOnPlane(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane,
                                TPoint Ground, int32_t Direction, int32_t Length) {
  TShadowMapping M;
  const TRect Reach =
      Silhouette.Box.IsEmpty() ? TRect{} : ShadowReach(Silhouette.Box, Ground, Direction, Length, M);
  if (Reach.Width() > MaxShadowSide || Reach.Height() > MaxShadowSide) return;  // cast afresh each time
  Composite.Frame = std::make_unique<TRLESprite>();
  if (Reach.IsEmpty()) return;
  // Cast at full strength onto the key: the shadow's pixels become the silhouette's colour.
  TBitPlane& Cast = CastPlane(Reach.Width(), Reach.Height(), Plane);
  const TRect Area = Rect(0, 0, Reach.Width(), Reach.Height());
  TBitPlaneDesc Source = SilhouettePixels(Silhouette, Plane);
  const int32_t X = Silhouette.Box.Left, Y = Silhouette.Box.Top;
  TBitPlaneDesc Dest = Cast.Part(Area);
  Cast.MarkDirty(Area);
  Dest.OffsetX = Ground.X + Reach.Left;  // the ground point lands at (-Reach.Left, -Reach.Top)
  Dest.OffsetY = Ground.Y + Reach.Top;
  Source.OffsetX = Ground.X - X - Dest.OffsetX;
  Source.OffsetY = Ground.Y - Y - Dest.OffsetY;
  Cast.DrawShadow(Source, X, Y, Dest, 100, 0, Direction, Length);
  // The whole cast is built (a frame leaves out the rows and columns without a pixel of their own);
  // its runs then tell whether anything was cast, where the plane need not be looked at again.
  Composite.Frame->LoadFromBitPlane(Cast, Area);
  if (Composite.Frame->FrameCount != 1) {
    Composite.Frame.reset();
    return;
  }
  TRect Solid;
  if (!Composite.Frame->FrameBox(0, Solid) && SolidPixels(Cast, Area, Solid) == 0) Solid = TRect{};
  if (Solid.IsEmpty()) {
    Composite.Frame = std::make_unique<TRLESprite>();  // nothing cast: no frames
    return;
  }
  Composite.Box = Reach;  // the frame is the whole cast
}

size_t TLayerComposite::Bytes() const {
  size_t N = Pixels.capacity() * sizeof(uint16_t);
  if (Frame) N += sizeof(TRLESprite) + Frame->BlockCapacity();  // the sprite holds its one frame's header
  return N;
}

// ---- the bound --------------------------------------------------------------------------------

TLayerComposites::TEntry* TLayerComposites::Lookup(const TCompositeKey& Key, uint64_t Hash) const {
  if (Index.empty()) return nullptr;
  const size_t Mask = Index.size() - 1;
  for (size_t I = Hash & Mask;; I = (I + 1) & Mask) {
    const TSlot& S = Index[I];
    if (!S.Entry) return nullptr;
    if (S.Hash == Hash && S.Entry->Key == Key) return S.Entry;
  }
}

void TLayerComposites::Insert(TEntry& Entry) {
  if (2 * Entries.size() > Index.size()) {  // Entries holds the new one already
    std::vector<TSlot> Old(std::max<size_t>(64, 2 * Index.size()));
    Old.swap(Index);
    const size_t Mask = Index.size() - 1;
    for (const TSlot& S : Old)
      if (S.Entry) {
        size_t I = S.Hash & Mask;
        while (Index[I].Entry) I = (I + 1) & Mask;
        Index[I] = S;
      }
  }
  const size_t Mask = Index.size() - 1;
  size_t I = Entry.Hash & Mask;
  while (Index[I].Entry) I = (I + 1) & Mask;
  Index[I] = TSlot{Entry.Hash, &Entry};
}

// The slot emptied, and the entries after it that would no longer be found moved up into it.
void TLayerComposites::Remove(const TEntry& Entry) {
  const size_t Mask = Index.size() - 1;
  size_t I = Entry.Hash & Mask;
  while (Index[I].Entry != &Entry) I = (I + 1) & Mask;
  for (size_t J = I;;) {
    J = (J + 1) & Mask;
    if (!Index[J].Entry) break;
    const size_t Home = Index[J].Hash & Mask;
    const bool Stays = I <= J ? (I < Home && Home <= J) : (I < Home || Home <= J);
    if (Stays) continue;
    Index[I] = Index[J];
    I = J;
  }
  Index[I] = TSlot{};
}

TLayerComposites::TEntry& TLayerComposites::Take() {
  if (Spare.empty()) {
    Entries.emplace_front();
    Entries.front().At = Entries.begin();
  } else {
    Entries.splice(Entries.begin(), Spare, Spare.begin());
  }
  return Entries.front();
}

namespace {
size_t BufferBytes(const TPixelBuffer& Pixels) { return Pixels.capacity() * sizeof(uint16_t); }
}  // namespace

namespace {
// (A key not made by CompositeKey or ShadowKey counts as a body's.)
TCompositeKind KindOf(const TCompositeKey& Key) {
  const uint64_t Kind = Key.Words[0] >> 32;
  return Kind <= uint64_t(TCompositeKind::SunShadow) ? TCompositeKind(Kind) : TCompositeKind::Body;
}
}  // namespace

void TLayerComposites::GiveSpares(TEntry& Entry) {
  TLayerComposite& V = Entry.Value;
  const TCompositeKind Kind = KindOf(Entry.Key);
  auto& Frames = SpareFrames[size_t(Kind)];
  if (!Frames.empty()) {
    V.SpareFrame = std::move(Frames.back());
    Frames.pop_back();
    SpareBytes -= V.SpareFrame->BlockCapacity();
  }
  if (Kind == TCompositeKind::Silhouette && !SparePixels.empty()) {
    V.Pixels.swap(SparePixels.back());
    SparePixels.pop_back();
    SpareBytes -= BufferBytes(V.Pixels);
  }
}

void TLayerComposites::TakeBackSpares(TEntry& Entry) {
  TLayerComposite& V = Entry.Value;
  if (V.SpareFrame) {
    SpareBytes += V.SpareFrame->BlockCapacity();
    SpareFrames[size_t(KindOf(Entry.Key))].push_back(std::move(V.SpareFrame));
  }
}

void TLayerComposites::KeepSpares(TEntry& Entry) {
  TLayerComposite& V = Entry.Value;
  TakeBackSpares(Entry);
  if (V.Frame && SpareFrames[size_t(KindOf(Entry.Key))].size() < MaxSpare &&
      SpareBytes + V.Frame->BlockCapacity() <= MaxSpareBytes) {
    V.SpareFrame = std::move(V.Frame);
    TakeBackSpares(Entry);
  }
  V.Frame.reset();
  V.Pixels.clear();
  if (V.Pixels.capacity() && SparePixels.size() < MaxSpare && SpareBytes + BufferBytes(V.Pixels) <= MaxSpareBytes) {
    SpareBytes += BufferBytes(V.Pixels);
    SparePixels.emplace_back().swap(V.Pixels);
  }
  TPixelBuffer().swap(V.Pixels);
}

void TLayerComposites::Release(TEntry& Entry) {
  KeepSpares(Entry);
  Entry.Value.Box = TRect{};
  Entry.Bytes = 0;
  if (Spare.size() >= MaxSpare) {
    Entries.erase(Entry.At);
    return;
  }
  Spare.splice(Spare.begin(), Entries, Entry.At);
}

// The most recently used go first, so that the spares are handed out again least recently used
// first, their buffers with them.
void TLayerComposites::Clear() {
  std::fill(Index.begin(), Index.end(), TSlot{});
  std::vector<TEntry*> Order;  // found before any goes: a use may be of an entry let go already
  Order.reserve(Entries.size());
  for (size_t I = Uses.size(); I-- > UsesFrom;)
    if (Uses[I].Current()) Order.push_back(Uses[I].Entry);
  for (TEntry* E : Order) Release(*E);
  Uses.clear();
  UsesFrom = 0;
  while (!Entries.empty()) Release(Entries.front());  // none left: each has a current use
  Held = 0;
}

void TLayerComposites::ForgetOtherDriver() {
  if (Driver == DriverHandle && Mode == DriverPixelMode) return;
  Clear();
  Driver = DriverHandle;
  Mode = DriverPixelMode;
}

// A use is written down where an entry was moved to the front of a list: the entry's own memory
// and the end of the uses are all it touches. The stale uses are dropped once they outnumber the
// entries a few times over (dropping them reads every entry).
void TLayerComposites::Use(TEntry& Entry) {
  Entry.LastUse = ++Clock;
  Uses.push_back(TUse{Clock, &Entry});
  if (Uses.size() - UsesFrom > 8 * Entries.size() + 1024) DropStaleUses();
}

void TLayerComposites::DropStaleUses() {
  size_t To = 0;
  for (size_t I = UsesFrom; I < Uses.size(); ++I)
    if (Uses[I].Current()) Uses[To++] = Uses[I];
  Uses.resize(To);
  UsesFrom = 0;
}

// The entries go least recently used first; the last one used (the one just made) stays.
void TLayerComposites::Trim() {
  while (Held > Budget && Entries.size() > 1) {
    while (!Uses[UsesFrom].Current()) ++UsesFrom;
    TEntry& Last = *Uses[UsesFrom++].Entry;
    Held -= Last.Bytes;
    Remove(Last);
    Release(Last);
  }
  if (UsesFrom > Uses.size() / 2) DropStaleUses();
}
