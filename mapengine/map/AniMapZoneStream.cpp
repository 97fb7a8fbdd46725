// The zone stream form: the zone cache (sizes only) and, with images, the atlas pixels.
#include <algorithm>
#include <vector>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/map/AniMapInternal.h"

// ---- numbers -------------------------------------------------------------------------------

void WriteU8(TStream& Stream, uint8_t V) { Stream.WriteBuffer(&V, 1); }

uint8_t ReadU8(TStream& Stream) {
  uint8_t B;
  Stream.ReadBuffer(&B, 1);
  return B;
}

// Refuses values that would turn negative as int32_t: 0x7FFFFFFF passes, 0x80000000 throws.
// Callers need no test for less than zero.
int32_t ReadCount(TStream& Stream) {
  const uint32_t V = ReadLE32(Stream);
  if (V > uint32_t(INT32_MAX)) throw EReadError("Zone value out of range");
  return int32_t(V);
}

int64_t BytesLeft(TStream& Stream) { return Stream.Size() - Stream.Position(); }

// ---- headers -------------------------------------------------------------------------------

void TZone::WriteTileHeader(TStream& Stream) {
  // The header is 20 bytes, two 16-bit and four 32-bit numbers, and ReadTileHeader must take them
  // in this order. A last cell of -1 goes out as 0xFFFFFFFF and comes back as -1 through the cast.
  WriteLE16(Stream, NextTile);
  WriteLE16(Stream, TilesPerColumn);
  WriteLE32(Stream, uint32_t(X1));
  WriteLE32(Stream, uint32_t(Y1));
  WriteLE32(Stream, uint32_t(X2));
  WriteLE32(Stream, uint32_t(Y2));
}

// TilesPerColumn is a divisor wherever a tile number is turned into an atlas position, so a zero
// is refused, and before any member has changed.
void TZone::ReadTileHeader(TStream& Stream) {
  const uint16_t Next = ReadLE16(Stream);
  const uint16_t PerColumn = ReadLE16(Stream);
  if (PerColumn == 0) throw EReadError("Zone tile header corrupt");
  NextTile = Next;
  TilesPerColumn = PerColumn;
  // The cell rectangle is kept inside the map: a light's rectangle is never larger, one that lies
  // off the map stays empty (first above last), and the walks over it stay bounded.
  const int32_t Right = std::max(Map->Width, 0), Bottom = std::max(Map->Height, 0);
  // With a map 4 cells wide, columns 5 to 9 become 4 to 3, which is empty. The lower limit of -1
  // for the last cell keeps a stored 0 to -1 empty; a limit of 0 would make it one cell.
  X1 = std::clamp(int32_t(ReadLE32(Stream)), 0, Right);
  Y1 = std::clamp(int32_t(ReadLE32(Stream)), 0, Bottom);
  X2 = std::clamp(int32_t(ReadLE32(Stream)), -1, Right - 1);
  Y2 = std::clamp(int32_t(ReadLE32(Stream)), -1, Bottom - 1);
}

void TZone::WriteItemHeader(TStream& Stream) {
  WriteLE32(Stream, uint32_t(ItemColumn));
  WriteLE32(Stream, uint32_t(ItemColumnY));
}

void TZone::ReadItemHeader(TStream& Stream) {
  ItemColumn = ReadCount(Stream);
  ItemColumnY = ReadCount(Stream);
}

// ---- atlas parts ---------------------------------------------------------------------------

void TZone::WriteAtlasPart(TStream& Stream, TDDSurface* Atlas, int32_t Width, int32_t Height,
                           bool WithImages, bool Tiles) {
  // A part starts with 12 bytes: width, height and the length of the data behind them. The length
  // goes out as 0 first, and a return before it is patched leaves a complete part that holds sizes
  // only.
  WriteLE32(Stream, uint32_t(Width));
  WriteLE32(Stream, uint32_t(Height));
  WriteLE32(Stream, 0);
  if (!WithImages || Width <= 0 || Height <= 0 || !Atlas) return;
  TSurfaceLock Lock(Atlas);
  if (!Lock.Ok()) return;
  const int64_t P = Stream.Position();
  if (Tiles) WriteTileHeader(Stream); else WriteItemHeader(Stream);
  const int64_t AfterHeader = Stream.Position();
  // The length covers the header and the rows. A tile atlas of 64 by 32 gives 20 + 64 * 32 * 2 =
  // 4116, an item atlas with its 8-byte header 4104.
  const int64_t Length = AfterHeader + int64_t(Height) * Width * 2 - P;
  // P lies just behind the length field, so P - 4 is the field itself. The position must then
  // return behind the header, or the rows would overwrite it.
  Stream.SetPosition(P - 4);
  WriteLE32(Stream, uint32_t(Length));
  Stream.SetPosition(AfterHeader);
  // Past the surface's own size (the recorded size may be larger) the rows are transparent.
  const uint16_t Key = Map->GetTransparentPixel();
  const int32_t Have = std::min(Width, Lock.Width());
  std::vector<uint8_t> Bytes(size_t(Width) * 2);
  for (int32_t y = 0; y < Height; ++y) {
    const uint16_t* Row = y < Lock.Height() ? Lock.Row(y) : nullptr;
    for (int32_t x = 0; x < Width; ++x) {
      const uint16_t Pixel = Row && x < Have ? Row[x] : Key;
      Bytes[size_t(x) * 2] = uint8_t(Pixel);
      Bytes[size_t(x) * 2 + 1] = uint8_t(Pixel >> 8);
    }
    Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
  }
}

// Builds the surface locally and hands it to the zone last, but the header goes straight into the
// members and Cached is set on the way. A caller must restore them when this throws, as
// LoadFromStream does.
void TZone::ReadAtlasPart(TStream& Stream, bool Tiles) {
  const int32_t Width = ReadCount(Stream);
  const int32_t Height = ReadCount(Stream);
  const uint32_t Length = ReadLE32(Stream);
  if (!AtlasAreaAllowed(Width, Height)) throw EReadError("Zone atlas size out of range");
  // A part of sizes only has no pixels to vouch for its size: it may not ask for a huge surface.
  if (Length == 0 && int64_t(Width) * Height > MaxSizesOnlyAtlasPixels)
    throw EReadError("Zone atlas size out of range");
  std::unique_ptr<TDDSurface> Surface;
  if (Width > 0 && Height > 0) {
    bool Video = false;
    Surface = NewAtlasSurface(Width, Height, Map->PixelFormat, Video);
    if (Tiles) {
      const HRESULT R = FillSurface(*Surface, Map->GetTransparentPixel());
      if (Failed(R) && Log) Log->LogError("TZone.LoadFromStream : " + DDErrorString(R));
    }
    SetAtlasKey(*Surface, Map->GetTransparentPixel());
  }
  if (Length > 0) {
    if (int64_t(Length) > BytesLeft(Stream)) throw EReadError("Zone data past the end of the stream");
    const int64_t Start = Stream.Position(), End = Start + int64_t(Length);
    if (Tiles) ReadTileHeader(Stream); else ReadItemHeader(Stream);
    if (Surface) {
      if (Stream.Position() + int64_t(Height) * Width * 2 > End)
        throw EReadError("Zone atlas rows past the end of their data");
      TSurfaceLock Lock(Surface.get());
      if (Lock.Ok()) {
        std::vector<uint8_t> Bytes(size_t(Width) * 2);
        for (int32_t y = 0; y < Height; ++y) {
          Stream.ReadBuffer(Bytes.data(), int64_t(Bytes.size()));
          uint16_t* Row = Lock.Row(y);
          for (int32_t x = 0; x < Width; ++x)
            Row[x] = GetLE16(&Bytes[size_t(x) * 2]);
        }
      }
      // Reached only with pixel data and a surface to hold it; from then on DefineTile, DefineItem
      // and ReserveTiles do nothing. A stream of sizes only leaves the zone open for defining.
      Cached = true;
    }
    // Without a surface the row check above is skipped, so a length shorter than the header shows
    // up only here. Going to End then passes over surplus bytes, and the next part starts in the
    // right place.
    if (Stream.Position() > End) throw EReadError("Zone header past the end of its data");
    Stream.SetPosition(End);
  }
  // The sizes only with the surface that holds them.
  (Tiles ? TileAtlasWidth : ItemAtlasWidth) = Width;
  (Tiles ? TileAtlasHeight : ItemAtlasHeight) = Height;
  (Tiles ? TileAtlas : ItemAtlas) = std::move(Surface);
}

// ---- whole zones ---------------------------------------------------------------------------

void TZone::SaveToStream(TStream& Stream, bool WithImages) {
  GuardError("TZone.SaveToStream ", [&] {
    WriteAtlasPart(Stream, TileAtlas.get(), TileAtlasWidth, TileAtlasHeight, WithImages, true);
    WriteAtlasPart(Stream, ItemAtlas.get(), ItemAtlasWidth, ItemAtlasHeight, WithImages, false);
  });
}

namespace {

// What a zone's stream sets, kept so that a read that fails part of the way can put it back.
struct TZoneStreamState {
  int32_t TileAtlasWidth, TileAtlasHeight, ItemAtlasWidth, ItemAtlasHeight;
  uint16_t NextTile, TilesPerColumn;
  int32_t ItemColumn, ItemColumnY, X1, Y1, X2, Y2;
  bool Cached;
  std::unique_ptr<TDDSurface> TileAtlas, ItemAtlas;
};

}  // namespace

// A cached zone returns without reading, so the stream stays at the start of this zone's data;
// SkipStream passes over it.
void TZone::LoadFromStream(TStream& Stream) {
  if (Cached) return;
  GuardError("TZone.LoadFromStream ", [&] {
    // The values must stand in the order of the struct's fields, since neighbours of the same type
    // would swap without a compile error. The zone has no atlases until ReadAtlasPart stores new
    // ones.
    TZoneStreamState Was{TileAtlasWidth, TileAtlasHeight, ItemAtlasWidth, ItemAtlasHeight, NextTile, TilesPerColumn,
                         ItemColumn, ItemColumnY, X1, Y1, X2, Y2, Cached, std::move(TileAtlas), std::move(ItemAtlas)};
    try {
      // One try covers both parts: a failure in the items also undoes the tiles already taken
      // over.
      ReadAtlasPart(Stream, true);
      ReadAtlasPart(Stream, false);
    } catch (...) {
      // A read that fails part of the way leaves the zone as it was.
      TileAtlasWidth = Was.TileAtlasWidth, TileAtlasHeight = Was.TileAtlasHeight;
      ItemAtlasWidth = Was.ItemAtlasWidth, ItemAtlasHeight = Was.ItemAtlasHeight;
      NextTile = Was.NextTile, TilesPerColumn = Was.TilesPerColumn;
      ItemColumn = Was.ItemColumn, ItemColumnY = Was.ItemColumnY;
      X1 = Was.X1, Y1 = Was.Y1, X2 = Was.X2, Y2 = Was.Y2;
      Cached = Was.Cached;
      TileAtlas = std::move(Was.TileAtlas);
      ItemAtlas = std::move(Was.ItemAtlas);
      throw;
    }
    InVideo = TilesInVideo && ItemsInVideo;
  });
}

// Walks the two parts by their lengths alone, without touching the zone. A part of sizes only has
// length 0, so such a zone is 24 bytes long.
void TZone::SkipStream(TStream& Stream) {
  for (int Part = 0; Part < 2; ++Part) {
    ReadLE32(Stream);
    ReadLE32(Stream);
    const uint32_t Length = ReadLE32(Stream);
    if (int64_t(Length) > BytesLeft(Stream)) throw EReadError("Zone data past the end of the stream");
    Stream.Seek(Length, TSeekOrigin::soCurrent);
  }
}
