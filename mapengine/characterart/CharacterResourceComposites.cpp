// The composite cache of layered characters: keys, making the body and silhouette composites, and
// the least-recently-used bound.
#include "mapengine/characterart/CharacterResourceComposites.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "base/VRX.h"
#include "platform/Graphics.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/characterart/CharacterResourceCompositesInternal.h"
#include "mapengine/characterart/CharacterResourceRuns.h"

bool UseLayerComposites = true;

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

}  // namespace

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

namespace {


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
