// Helpers shared by the map engine's own files: atlas surfaces and the zone stream numbers.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ByteOrder.h"
#include "platform/Classes.h"
#include "platform/Display.h"

// Atlas limits: a file or a light cannot make an atlas larger than this.
constexpr int64_t MaxAtlasSide = 65536;
constexpr int64_t MaxAtlasPixels = int64_t(1) << 27;
constexpr int64_t MaxSizesOnlyAtlasPixels = int64_t(1) << 24;  // 32 MB: a large map's whole atlas

bool AtlasAreaAllowed(int64_t Width, int64_t Height);
// A new off-screen surface, in video memory when Video is set (falling back to system memory and
// clearing Video when that fails).
std::unique_ptr<TDDSurface> NewAtlasSurface(int32_t Width, int32_t Height, TPixelFormat Format,
                                            bool& Video);
void SetAtlasKey(TDDSurface& Surface, uint16_t Key);
HRESULT FillSurface(TDDSurface& Surface, uint16_t Pixel);
// Makes Atlas at least NeedW x NeedH pixels, keeping its contents; new surfaces are first filled
// with *Fill when given, and keyed with Key.
bool EnsureAtlasCapacity(std::unique_ptr<TDDSurface>& Atlas, int32_t NeedW, int32_t NeedH,
                         TPixelFormat Format, bool& Video, const uint16_t* Fill, uint16_t Key);
// Blits into an atlas, refusing rectangles outside its logical size (the surface may be larger).
HRESULT BlitIntoAtlas(TDDSurface* Atlas, int32_t LogicalW, int32_t LogicalH, int32_t X, int32_t Y,
                      TDDSurface* Source, const TRect& SourceRect, uint32_t Flags);

// Zone stream numbers, least significant byte first (16 and 32 bits: platform/ByteOrder.h).
void WriteU8(TStream& Stream, uint8_t Value);
uint8_t ReadU8(TStream& Stream);
// A u32 that must fit a non-negative 32-bit signed field; EReadError otherwise.
int32_t ReadCount(TStream& Stream);
// Bytes left between the stream's position and its end.
int64_t BytesLeft(TStream& Stream);

// Locks a surface for the life of the object; Ok() tells whether the lock was taken.
class TSurfaceLock {
 public:
  explicit TSurfaceLock(TDDSurface* Surface) : S(Surface) {
    if (S && !Failed(S->Lock(nullptr, Desc))) Held = true;
  }
  ~TSurfaceLock() {
    if (Held) S->Unlock();
  }
  TSurfaceLock(const TSurfaceLock&) = delete;
  TSurfaceLock& operator=(const TSurfaceLock&) = delete;
  bool Ok() const { return Held; }
  // The surface's own size: a zone's recorded atlas size may run past it.
  int32_t Width() const { return Desc.Width; }
  int32_t Height() const { return Desc.Height; }
  uint16_t* Row(int32_t Y) const {
    return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(Desc.Surface) + size_t(Y) * size_t(Desc.Pitch));
  }

 private:
  TDDSurface* S;
  TDDSurfaceDesc Desc;
  bool Held = false;
};
