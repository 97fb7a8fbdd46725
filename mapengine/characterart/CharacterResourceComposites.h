// Composites of layered characters: the layers a character wears for one image, drawn once into
// one run-length frame (its body) or one small plane (its silhouette) and kept for the draws after.
//
// Every layer of a body is drawn colourised with one tint and no part of what lies below
// (destination amount 0), so each pixel comes from the topmost layer that covers it alone: the
// layers drawn plain, back to front, and then colourised as one frame give the same pixels. A
// silhouette is the layers' union in one colour, kept cut to the box of its pixels so that the
// shadow reads only them; the sun's shadow of a silhouette is kept as the darkening it casts.
//
// Composites are found by the serial numbers of their layers (never by address: a freed layer's
// memory may hold a new one), the image and the plane they were drawn in. All looks share one
// cache, bounded by a byte budget; the least recently used composites go first.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "base/RLESprite.h"
#include "platform/Types.h"

class TLayerResource;

// The most layers one draw stacks: two per slot behind the body (a layer and its linked one), the
// body, and one per place in front.
constexpr int32_t MaxLayerStack = 2 * 13 + 1 + 14;

// The layers of one draw in drawing order, back to front; missing layers are left out. Stacks are
// built for every draw: only the first Count places are ever written or read.
struct TLayerStack {
  std::array<TLayerResource*, MaxLayerStack> Layers;
  int32_t Count = 0;
  void Push(TLayerResource* Layer) {
    if (Layer && Count < MaxLayerStack) Layers[size_t(Count++)] = Layer;
  }
};

// What a composite is made for.
enum class TCompositeKind : uint8_t { Body, Silhouette, SunShadow };

// Keys are made for every draw: only the words in use are written, copied and compared.
// The count comes first: a lookup reads it and the first words together.
struct TCompositeKey {
  static constexpr int32_t Fixed = 3;  // kind and image, plane size, colours
  int32_t Count = 0;
  std::array<uint64_t, Fixed + MaxLayerStack + 2> Words;  // two more for a shadow's ground and sun

  TCompositeKey() = default;
  TCompositeKey(const TCompositeKey& Other) : Count(Other.Count) {
    std::copy_n(Other.Words.begin(), Count, Words.begin());
  }
  TCompositeKey& operator=(const TCompositeKey& Other) {
    Count = Other.Count;
    std::copy_n(Other.Words.begin(), Count, Words.begin());
    return *this;
  }
  bool operator==(const TCompositeKey& Other) const;
};

// The key of Stack's composite of image Index drawn in Plane (for a silhouette in Color).
TCompositeKey CompositeKey(TCompositeKind Kind, const TLayerStack& Stack, int32_t Index, const TBitPlane& Plane,
                           TColor Color = 0);
// The key of the shadow that the silhouette of Key casts from the ground point Ground (plane
// coordinates) in Direction degrees at Length per cent.
TCompositeKey ShadowKey(const TCompositeKey& Silhouette, TPoint Ground, int32_t Direction, int32_t Length);

// Makes a buffer's elements without writing them: what is made is written over at once.
template <class T>
struct TUnfilledAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUnfilledAllocator<U>;
  };
  TUnfilledAllocator() = default;
  template <class U>
  TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* At) noexcept {
    ::new (static_cast<void*>(At)) U;
  }
  template <class U, class... A>
  void construct(U* At, A&&... Args) {
    ::new (static_cast<void*>(At)) U(std::forward<A>(Args)...);
  }
};

struct TLayerComposite {
  // The body: the layers drawn plain as one frame of Box, drawn at Box's corner (no frames when
  // there are no pixels); nullptr when they cannot be flattened (a layer reaches past the plane,
  // or holds a pixel of the plane's key, which flattened would be lost): then they are drawn one
  // by one. The sun's shadow: see MakeShadowComposite.
  std::unique_ptr<TRLESprite> Frame;
  // The silhouette: Box's pixels, Box.Width() to a row, keyed with the plane's key.
  std::vector<uint16_t, TUnfilledAllocator<uint16_t>> Pixels;
  // Holds every pixel of the composite, in plane coordinates (a shadow's: in offsets from the ground
  // point); empty when there is none.
  TRect Box;
  // A frame let go by another composite, for the making to fill in place of a new one (NewFrame);
  // the cache takes it back when it is not used.
  std::unique_ptr<TRLESprite> SpareFrame;

  size_t Bytes() const;
};

// A frame for Composite to be filled by TRLESprite::LoadFromRuns: its spare frame, or a new one.
std::unique_ptr<TRLESprite> NewFrame(TLayerComposite& Composite);

// The union of Stack's layers in image Index, in Color, on the cleared Plane (a silhouette).
void DrawStackMono(const TLayerStack& Stack, int32_t Index, TBitPlane& Plane, TColor Color);
// The layers of Stack in image Index as one frame: merged straight from their runs, or drawn into
// Plane (which is then left holding them, marked dirty where they lie).
void MakeBodyComposite(TLayerComposite& Composite, const TLayerStack& Stack, int32_t Index, TBitPlane& Plane);
void MakeSilhouetteComposite(TLayerComposite& Composite, const TLayerStack& Stack, int32_t Index, TBitPlane& Plane,
                             TColor Color);
// The silhouette's pixels as a plane in Plane's pixel mode (no pixels: 0 x 0).
TBitPlaneDesc SilhouettePixels(const TLayerComposite& Composite, const TBitPlane& Plane);
// The shadow of Silhouette from the ground point Ground: the destination pixels it darkens, in the
// silhouette's colour, as a frame of Box, Box given from the ground point. Weighing a destination
// with this frame is casting the shadow there, wherever the ground point lies: each destination
// pixel takes the plane pixel its offset from the ground point maps to. No frames when nothing is
// cast; no frame at all when the shadow is too large to keep.
void MakeShadowComposite(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane,
                         TPoint Ground, int32_t Direction, int32_t Length);
// The same cast by the driver onto a plane and built into a frame from it, as MakeShadowComposite
// casts where its own stepping of the mapping would not hold or the driver refuses its frame.
void MakeShadowCompositeOnPlane(TLayerComposite& Composite, const TLayerComposite& Silhouette, const TBitPlane& Plane,
                                TPoint Ground, int32_t Direction, int32_t Length);

class TLayerComposites {
 public:
  static constexpr size_t DefaultBudget = size_t(8) << 20;
  size_t Budget = DefaultBudget;

  TLayerComposites() = default;
  TLayerComposites(const TLayerComposites&) = delete;
  TLayerComposites& operator=(const TLayerComposites&) = delete;

  // The composite kept under Key; when there is none, Make(Composite) fills a new one, which is
  // kept while the least recently used others go until the cache fits its budget again (the new
  // one stays, even alone over budget). A composite stays valid until the next Find. Everything
  // kept is let go when the effects driver or its pixel mode has changed.
  template <class F>
  const TLayerComposite& Find(const TCompositeKey& Key, F&& Make) {
    ForgetOtherDriver();
    const uint64_t Hash = HashOf(Key);
    LastHash = Hash;
    if (TEntry* Kept = Lookup(Key, Hash)) {
      Use(*Kept);
      return Kept->Value;
    }
    TEntry& New = Take();
    New.Key = Key;
    New.Hash = Hash;
    Insert(New);
    GiveSpares(New);
    try {
      Make(New.Value);
    } catch (...) {
      Remove(New);
      Release(New);
      throw;
    }
    TakeBackSpares(New);
    New.Bytes = New.Value.Bytes() + EntryBytes;
    Held += New.Bytes;
    Use(New);
    Trim();
    return New.Value;
  }
  void Clear();
  // Where the last Find's key begins its probe of the index (a hint to prefetch; it moves when
  // the index grows).
  const void* LastProbe() const { return Index.empty() ? nullptr : &Index[LastHash & (Index.size() - 1)]; }
  size_t Bytes() const { return Held; }
  size_t Count() const { return Entries.size(); }

 private:
  // What a lookup reads lies together, from the composite (where a kept composite's address points:
  // see TAniFigure::DrawHints) to the key's words.
  struct TEntry {
    TLayerComposite Value;
    uint64_t Hash = 0;
    uint64_t LastUse = 0;  // the use count at the entry's last use
    size_t Bytes = 0;
    std::list<TEntry>::iterator At;  // its place in Entries (or in Spare)
    TCompositeKey Key;
  };
  // One use of an entry, in the order of the uses. A use is stale once the entry is used again;
  // the oldest use that is not is the least recently used entry's.
  struct TUse {
    uint64_t When = 0;
    TEntry* Entry = nullptr;
    bool Current() const { return Entry->LastUse == When; }
  };
  // What the budget counts for an entry besides its composite's pixels and runs: a fixed figure
  // (an entry with a second key's room and four words of bookkeeping), whatever the layout, so
  // that a budget holds as many composites as it always has.
  static constexpr size_t EntryBytes =
      2 * sizeof(TCompositeKey) + sizeof(TLayerComposite) + sizeof(size_t) + 4 * sizeof(void*);
  // What entries let go held is kept for the next ones made (their nodes, frames and silhouettes'
  // buffers): at most this many of each, and this many bytes of frames' data and buffers.
  static constexpr size_t MaxSpare = 256;
  static constexpr size_t MaxSpareBytes = size_t(1) << 20;
  // Index: open addressing with linear probes, kept at most half full; a slot holds an entry's
  // hash and the entry, whose own key is the one compared.
  struct TSlot {
    uint64_t Hash = 0;
    TEntry* Entry = nullptr;
  };

  // In no order: the uses give it. Every use in Uses (from UsesFrom on) is of an entry held here:
  // an entry goes only with its last use, which is the first current one (Trim), or with all
  // uses (Clear), or unused (a failed make).
  std::list<TEntry> Entries;
  std::list<TEntry> Spare;
  std::array<std::vector<std::unique_ptr<TRLESprite>>, 3> SpareFrames;  // by kind: of sizes alike
  std::vector<decltype(TLayerComposite::Pixels)> SparePixels;
  std::vector<TUse> Uses;
  size_t UsesFrom = 0;  // the uses before it are gone
  uint64_t Clock = 0;
  uint64_t LastHash = 0;
  std::vector<TSlot> Index;
  size_t Held = 0;
  size_t SpareBytes = 0;
  uint32_t Driver = 0;
  int32_t Mode = 0;

  static uint64_t HashOf(const TCompositeKey& Key);
  TEntry* Lookup(const TCompositeKey& Key, uint64_t Hash) const;
  void Insert(TEntry& Entry);
  void Remove(const TEntry& Entry);
  void Use(TEntry& Entry);     // the entry is now the most recently used
  void DropStaleUses();
  TEntry& Take();              // a fresh entry in Entries
  void Release(TEntry& Entry); // from Entries to the spares (or gone), out of the index already
  void GiveSpares(TEntry& Entry);      // a spare frame of its kind, and a silhouette a spare buffer
  void TakeBackSpares(TEntry& Entry);  // those the making left unused
  void KeepSpares(TEntry& Entry);      // what it holds, as spares while there is room
  void ForgetOtherDriver();
  void Trim();
};

// The one cache of every look; made when first asked for.
TLayerComposites& LayerComposites();
// False: every draw composes its layers afresh, as when there was no cache (tests compare both).
extern bool UseLayerComposites;
// Whether a sun shadow is cast eight pixels at a time where the processor can (else pixel by pixel),
// and then sixteen at a time where it can (else eight).
extern bool CastShadowsInBlocks;
extern bool CastShadowsInWideBlocks;
