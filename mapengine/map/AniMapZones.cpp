// Zones: defining tiles and items into the atlases, the definition tables, moving to video memory.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/map/AniMapInternal.h"

// ---- atlas surfaces ------------------------------------------------------------------------

std::unique_ptr<TDDSurface> NewAtlasSurface(int32_t Width, int32_t Height, TPixelFormat Format,
                                            bool& Video) {
  // Video is both the request and the answer: it comes back false when video memory ran out and
  // the surface went to system memory. A std::bad_alloc from the system memory attempt passes to
  // the caller.
  if (Video) {
    try {
      return std::make_unique<TDDSurface>(Width, Height, Format,
                                          DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
    } catch (const std::bad_alloc&) {
      Video = false;  // fall back to system memory
    }
  }
  return std::make_unique<TDDSurface>(Width, Height, Format,
                                      DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
}

void SetAtlasKey(TDDSurface& Surface, uint16_t Key) {
  TDDColorKey K{Key, Key};
  Surface.SetColorKey(DDCKEY_SRCBLT, &K);
}

HRESULT FillSurface(TDDSurface& Surface, uint16_t Pixel) {
  TDDBltFx Fx;
  Fx.FillColor = Pixel;
  return Surface.Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
}

// Takes 64-bit sizes so that DefineTile, DefineItem and ReserveTiles can test a computed size
// before narrowing it. Zero is allowed, for an atlas that holds nothing yet.
bool AtlasAreaAllowed(int64_t Width, int64_t Height) {
  return Width >= 0 && Height >= 0 && Width <= MaxAtlasSide && Height <= MaxAtlasSide &&
         Width * Height <= MaxAtlasPixels;
}

// Makes the surface at least NeedW by NeedH, keeping its pixels at the same place. It may turn out
// larger than asked, so GrowTileAtlas and GrowItemAtlas record the used size themselves. On false
// Atlas is unchanged.
bool EnsureAtlasCapacity(std::unique_ptr<TDDSurface>& Atlas, int32_t NeedW, int32_t NeedH,
                         TPixelFormat Format, bool& Video, const uint16_t* Fill, uint16_t Key) {
  const int32_t CurW = Atlas ? Atlas->Width() : 0, CurH = Atlas ? Atlas->Height() : 0;
  if (Atlas && CurW >= NeedW && CurH >= NeedH) return true;
  // Grow geometrically so that adding one piece at a time copies each pixel only a few times.
  int32_t CapW = NeedW > CurW ? std::max<int32_t>(NeedW, std::min<int64_t>(2 * int64_t(CurW), MaxAtlasSide)) : CurW;
  // The doubled height stops at AtlasColumnHeight, 2048: from 1500 rows a need of 1532 gives 2048,
  // not 3000. A need above that still wins.
  int32_t CapH = NeedH > CurH ? std::max<int32_t>(NeedH, std::min<int32_t>(2 * CurH, AtlasColumnHeight)) : CurH;
  // Doubling may pass the area limit where the plain need does not, so the spare room is given up.
  if (!AtlasAreaAllowed(CapW, CapH)) {
    CapW = std::max(NeedW, CurW);
    CapH = std::max(NeedH, CurH);
  }
  std::unique_ptr<TDDSurface> Grown;
  try {
    Grown = NewAtlasSurface(CapW, CapH, Format, Video);
  } catch (const std::bad_alloc&) {
    return false;  // the atlas stays as it was
  }
  // The fill has to come before the copy, or it would wipe the old pixels. Without Fill the area
  // beyond the old surface has no defined content.
  if (Fill) FillSurface(*Grown, *Fill);
  if (Atlas) {
    TRect Old = Rect(0, 0, CurW, CurH);
    Grown->BltFast(0, 0, Atlas.get(), &Old, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
  }
  // The key belongs to the surface, so the new one needs it set again. Replacing Atlas frees the
  // old surface, and raw pointers to it go stale.
  SetAtlasKey(*Grown, Key);
  Atlas = std::move(Grown);
  return true;
}

HRESULT BlitIntoAtlas(TDDSurface* Atlas, int32_t LogicalW, int32_t LogicalH, int32_t X, int32_t Y,
                      TDDSurface* Source, const TRect& SourceRect, uint32_t Flags) {
  if (!Atlas || !Source) return DDERR_INVALIDPARAMS;
  // Tested against the recorded size, not the surface, which may have spare room. The sum is
  // 64-bit so that a large X cannot wrap.
  if (X < 0 || Y < 0 || int64_t(X) + SourceRect.Width() > LogicalW ||
      int64_t(Y) + SourceRect.Height() > LogicalH)
    return DDERR_INVALIDRECT;
  return Atlas->BltFast(X, Y, Source, &SourceRect, Flags | DDBLTFAST_WAIT);
}

// ---- construction --------------------------------------------------------------------------

TZone::TZone(TAniMap* AMap) : Map(AMap) {
  TileAtlasWidth = Map->TileWidth;
  ItemAtlasWidth = Map->TileWidth;
  // Tiles 32 high give 2048 / 32 = 64 per column. The max keeps a map without a tile height from
  // dividing by zero.
  TilesPerColumn = uint16_t(AtlasColumnHeight / std::max<int32_t>(Map->TileHeight, 1));
}

TZone::~TZone() {
  GuardError("TZone.Destroy ", [&] {
    FreeDefinitions();
    TileAtlas.reset();
    ItemAtlas.reset();
  });
}

void TZone::FreeResources() {
  TileAtlas.reset();
  ItemAtlas.reset();
  TileAtlasWidth = Map->TileWidth;
  TileAtlasHeight = 0;
  ItemAtlasWidth = IsLightZone() ? Map->SubCellWidth : Map->TileWidth;
  ItemAtlasHeight = 0;
  NextTile = 0;
  ItemColumn = 0;
  ItemColumnY = 0;
  TilesInVideo = ItemsInVideo = InVideo = false;
}

// ---- definition tables ---------------------------------------------------------------------

namespace {
// Indices start at 1. The tables have MaxDefinitions + 1 entries so that an index is used as it
// is, and entry 0 stays unused.
bool DefinitionIndexValid(int32_t Index) { return Index >= 1 && Index <= MaxDefinitions; }
}  // namespace

void TZone::GetTileDefinition(int32_t Index, TTileDefinition& Definition) const {
  if (const TTileDefinition* D = TileDefinition(Index)) Definition = *D;
}

void TZone::SetTileDefinition(int32_t Index, const TTileDefinition& Definition) {
  if (!DefinitionIndexValid(Index)) return;
  // The table gets its full size at the first definition and is not resized after that, so
  // pointers from TileDefinition hold until FreeDefinitions.
  if (TileDefinitions.empty()) TileDefinitions.resize(MaxDefinitions + 1);
  TileDefinitions[size_t(Index)] = Definition;
}

// Once the table exists, an index in range that was never set still yields a pointer, to a default
// entry; ItemDefinition returns null in that case.
const TTileDefinition* TZone::TileDefinition(int32_t Index) const {
  if (!DefinitionIndexValid(Index) || TileDefinitions.empty()) return nullptr;
  return &TileDefinitions[size_t(Index)];
}

void TZone::GetItemDefinition(int32_t Index, TItemDefinition& Definition) const {
  if (!DefinitionIndexValid(Index) || ItemDefinitions.empty()) return;
  Definition = ItemDefinitions[size_t(Index)];
}

void TZone::SetItemDefinition(int32_t Index, const TItemDefinition& Definition) {
  if (!DefinitionIndexValid(Index)) return;
  if (ItemDefinitions.empty()) ItemDefinitions.resize(MaxDefinitions + 1);
  ItemDefinitions[size_t(Index)] = Definition;  // the replaced definition's data goes with it
  ItemDefinitions[size_t(Index)].Defined = true;
}

const TItemDefinition* TZone::ItemDefinition(int32_t Index) const {
  if (!DefinitionIndexValid(Index) || ItemDefinitions.empty()) return nullptr;
  const TItemDefinition& D = ItemDefinitions[size_t(Index)];
  return D.Defined ? &D : nullptr;
}

void TZone::FreeDefinitions() {
  // Swapping with an empty vector gives the memory back, where clear would keep it, and restores
  // the empty state that the lookups test for.
  std::vector<TTileDefinition>().swap(TileDefinitions);
  std::vector<TItemDefinition>().swap(ItemDefinitions);
}

// ---- tiles ---------------------------------------------------------------------------------

bool TZone::TileRect(int32_t K, TRect& R) const {
  // Tiles run down a column, then on to the next. With 64 per column and tiles of 64 by 32, tile
  // 70 is column 1, row 6, at X 64, Y 192. R is written only on success.
  if (K < 0 || TilesPerColumn == 0 || !TileAtlas) return false;
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  const int64_t X = int64_t(K / TilesPerColumn) * TW, Y = int64_t(K % TilesPerColumn) * TH;
  if (X + TW > TileAtlasWidth || Y + TH > TileAtlasHeight) return false;
  R = Rect(int32_t(X), int32_t(Y), int32_t(X + TW), int32_t(Y + TH));
  return true;
}

bool TZone::ItemRectInside(const TRect& R) const {
  return ItemAtlas && R.Left >= 0 && R.Top >= 0 && R.Left <= R.Right && R.Top <= R.Bottom &&
         R.Right <= ItemAtlasWidth && R.Bottom <= ItemAtlasHeight;
}

bool TZone::GrowTileAtlas(int32_t Width, int32_t Height) {
  const uint16_t Key = Map->GetTransparentPixel();
  // New area is filled with the key because DefineTile blits with a source colour key, which
  // leaves the target as it is under transparent pixels.
  if (!EnsureAtlasCapacity(TileAtlas, Width, Height, Map->PixelFormat, TilesInVideo, &Key, Key))
    return false;
  TileAtlasWidth = std::max(TileAtlasWidth, Width);
  TileAtlasHeight = std::max(TileAtlasHeight, Height);
  return true;
}

namespace {
// The tile atlas size that N tiles need: one column grows tile by tile, more are 2048 high.
void TileAtlasNeed(int64_t N, int32_t TilesPerColumn, int32_t TW, int32_t TH, int64_t& NW, int64_t& NH) {
  // N - 1 keeps a full column from opening another: with 64 tiles of 64 by 32 per column, 64 tiles
  // need 64 by 2048 and 65 need 128 by 2048. N = 0 gives height 0.
  NW = (std::max<int64_t>(N - 1, 0) / TilesPerColumn + 1) * TW;
  NH = TW < NW ? AtlasColumnHeight : N * TH;
}
}  // namespace

// Makes room ahead so that a run of DefineTile calls copies the atlas less often. Only the surface
// grows: the recorded size and NextTile stay, and a failure is ignored because DefineTile grows
// the atlas itself.
void TZone::ReserveTiles(int32_t Count) {
  int64_t NW, NH;
  TileAtlasNeed(int64_t(NextTile) + Count, TilesPerColumn, Map->TileWidth, Map->TileHeight, NW, NH);
  if (Count <= 0 || Cached || !AtlasAreaAllowed(NW, NH)) return;
  const uint16_t Key = Map->GetTransparentPixel();
  EnsureAtlasCapacity(TileAtlas, int32_t(std::max<int64_t>(NW, TileAtlasWidth)),
                      int32_t(std::max<int64_t>(NH, TileAtlasHeight)), Map->PixelFormat, TilesInVideo, &Key, Key);
}

void TZone::DefineTile(uint16_t Index, TDDSurface* Image) {
  if (Cached) return;
  if (!Image) {
    SetTileDefinition(Index, TTileDefinition{});
    return;
  }
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  const int32_t W = Image->Width(), H = Image->Height();
  const int32_t Columns = (W + TW - 1) / TW, Rows = (H + TH - 1) / TH;
  const int64_t N = int64_t(NextTile) + int64_t(Columns) * Rows;
  int64_t NW, NH;
  TileAtlasNeed(N, TilesPerColumn, TW, TH, NW, NH);
  // Tile numbers are 16-bit: an image that would pass the last one is refused whole.
  if (N > 0xFFFF || !AtlasAreaAllowed(NW, NH)) {
    if (Log) Log->LogError("TAniView.DefineTile : too many tiles in zone " + IntToStr(this->Index));
    return;
  }
  const uint16_t First = NextTile;
  SetTileDefinition(Index, TTileDefinition{First, uint16_t(Rows), uint16_t(Columns)});
  if (N == First) return;
  if ((TileAtlasWidth < NW || TileAtlasHeight < NH || !TileAtlas) && !GrowTileAtlas(int32_t(NW), int32_t(NH))) {
    if (Log) Log->LogError("TAniView.DefineTile : " + DDErrorString(DDERR_OUTOFMEMORY));
    return;
  }

  for (int32_t i = 0; i < Columns; ++i) {
    for (int32_t j = 0; j < Rows; ++j) {
      // At the right and bottom edge the source is cut to the image; the rest of that tile keeps
      // the transparent fill.
      const TRect Src = Rect(i * TW, j * TH, std::min((i + 1) * TW, W), std::min((j + 1) * TH, H));
      // Numbered down each image column. With First 62, 3 rows and 64 tiles per column, i = 1, j =
      // 0 gives 65, atlas column 1, row 1: an image may be split between atlas columns.
      const int32_t K = First + Rows * i + j;
      const HRESULT R = BlitIntoAtlas(TileAtlas.get(), TileAtlasWidth, TileAtlasHeight,
                                      (K / TilesPerColumn) * TW, (K % TilesPerColumn) * TH, Image,
                                      Src, DDBLTFAST_SRCCOLORKEY);
      if (Failed(R) && Log) Log->LogError("TAniView.DefineTile : " + DDErrorString(R));
    }
  }
  NextTile = uint16_t(N);
}

// ---- items ---------------------------------------------------------------------------------

namespace {
// The 1-based row, counted from the top, of the lowest opaque pixel of each sub-cell-wide column
// of the image (0 for a column without any): the default depth anchors.
std::vector<uint16_t> ColumnFootRows(TDDSurface& Image, int32_t ColumnWidth, uint16_t Key,
                                     size_t Count) {
  std::vector<uint16_t> Rows(Count, 0);
  const int32_t W = Image.Width(), H = Image.Height();
  // Going upwards, the first opaque pixel met in a column is its lowest, and later ones are
  // ignored. DefineItem has refused heights over 65535, so y + 1 fits.
  for (int32_t y = H - 1; y >= 0; --y) {
    const uint16_t* Row = Image.Row(y);
    for (int32_t x = 0; x < W; ++x) {
      const size_t Column = size_t(x / ColumnWidth);
      if (Column < Count && Rows[Column] == 0 && Row[x] != Key) Rows[Column] = uint16_t(y + 1);
    }
  }
  return Rows;
}

std::vector<uint16_t> CopyWords(TWordList Given, size_t Count) {
  std::vector<uint16_t> Words(Count, 0);
  std::copy_n(Given.begin(), std::min(Count, Given.size()), Words.begin());
  return Words;
}
}  // namespace

bool TZone::GrowItemAtlas(int32_t Width, int32_t Height) {
  // No fill here, unlike the tiles: strips are copied without a colour key, transparent pixels
  // included.
  if (!EnsureAtlasCapacity(ItemAtlas, Width, Height, Map->PixelFormat, ItemsInVideo, nullptr,
                           Map->GetTransparentPixel()))
    return false;
  ItemAtlasWidth = std::max(ItemAtlasWidth, Width);
  ItemAtlasHeight = std::max(ItemAtlasHeight, Height);
  return true;
}

HRESULT TZone::BlitIntoItemAtlas(int32_t X, int32_t Y, TDDSurface* Source, const TRect& SourceRect) {
  return BlitIntoAtlas(ItemAtlas.get(), ItemAtlasWidth, ItemAtlasHeight, X, Y, Source, SourceRect,
                       DDBLTFAST_NOCOLORKEY);
}

// Null means nothing was stored: zone cached, image too large, no memory, or an index out of
// range. Otherwise the result points into the definition table and is valid until FreeDefinitions.
TItemDefinition* TZone::DefineItem(uint16_t Index, TDDSurface* Image, TWordList DepthAnchors,
                                   TWordList CollisionMasks, TWordList LineOfSightMasks,
                                   TWordList LightPoints, TColor TransparentColor, float XRaySlope,
                                   bool XRayable, bool VertLighting) {
  if (Cached) return nullptr;
  if (!Image) {
    SetItemDefinition(Index, TItemDefinition{});
    return const_cast<TItemDefinition*>(ItemDefinition(Index));
  }
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight, SW = Map->SubCellWidth;
  const int32_t W = Image->Width(), H = Image->Height();
  const int32_t Strips = (W + TW - 1) / TW;

  // Placement: the strips go one above the other into the current column, or start a new one.
  int32_t Column = ItemColumn, ColumnY = ItemColumnY;
  int64_t NW = int64_t(Column + 1) * TW;
  int64_t NH = ColumnY + int64_t(Strips) * H;
  // With ColumnY 1900, three strips 60 high would end at 2080, past 2048, so they start a new
  // column and NH becomes 180. Working on copies of the cursor means a refusal below leaves it
  // unmoved.
  if (NH > AtlasColumnHeight) {
    ++Column;
    ColumnY = 0;
    NH = int64_t(Strips) * H;
    NW += TW;
  }
  NW = std::max<int64_t>(NW, ItemAtlasWidth);
  NH = std::max<int64_t>(NH, ItemAtlasHeight);
  if (W > 0xFFFF || H > 0xFFFF || !AtlasAreaAllowed(NW, NH)) {
    if (Log) Log->LogError("TAniView.DefineItem : image too large");
    return nullptr;
  }

  TItemDefinition D;
  D.Width = uint16_t(W);
  D.Height = uint16_t(H);
  D.Strips = uint16_t(Strips);
  D.Columns = uint16_t((W + SW - 1) / SW);
  D.XRaySlope = XRaySlope;
  D.XRayable = XRayable;
  D.VertLighting = VertLighting;
  D.AtlasX = Column * TW;
  D.AtlasY = ColumnY;

  const size_t ColumnWords = size_t(4) * Strips;
  if (DepthAnchors.empty()) {
    if (Log) Log->Log("Generating default depth anchors, someone messed up!");
    D.DepthAnchors = ColumnFootRows(*Image, SW, ColorTo16(TransparentColor, Image->Format()), ColumnWords);
  } else {
    D.DepthAnchors = CopyWords(DepthAnchors, ColumnWords);
  }
  // One word per strip and started tile height: 150 by 70 with tiles of 64 by 32 makes 3 * 3 = 9.
  // An empty list leaves the definition's masks empty rather than zeroed.
  const size_t MaskWords = size_t(Strips) * ((H + TH - 1) / TH);
  if (!CollisionMasks.empty()) D.CollisionMasks = CopyWords(CollisionMasks, MaskWords);
  if (!LineOfSightMasks.empty()) D.LineOfSightMasks = CopyWords(LineOfSightMasks, MaskWords);
  D.LightPoints.assign(ColumnWords, 0);
  // LightPoints holds running offsets, and each column keeps the difference to the next. {0, 3, 5}
  // gives 3, 2 and then zeros, so n columns need n + 1 entries.
  for (size_t k = 0; k < ColumnWords && k + 1 < LightPoints.size(); ++k)
    D.LightPoints[k] = uint16_t(LightPoints[k + 1] - LightPoints[k]);

  const bool Placed = Strips > 0 && H > 0;  // an empty image takes no room
  if (Placed && (NW > ItemAtlasWidth || NH > ItemAtlasHeight || !ItemAtlas) &&
      !GrowItemAtlas(int32_t(NW), int32_t(NH))) {
    if (Log) Log->LogError("TAniView.DefineItem : " + DDErrorString(DDERR_OUTOFMEMORY));
    return nullptr;
  }
  if (Placed) ItemColumn = Column;
  for (int32_t s = 0; Placed && s < Strips; ++s) {
    const TRect Src = Rect(s * TW, 0, std::min((s + 1) * TW, W), H);
    const HRESULT R = BlitIntoItemAtlas(D.AtlasX, D.AtlasY + s * H, Image, Src);
    if (Failed(R) && Log) Log->LogError("TAniView.DefineItem : " + DDErrorString(R));
  }
  if (Placed) ItemColumnY = ColumnY + Strips * H;
  SetItemDefinition(Index, D);
  return const_cast<TItemDefinition*>(ItemDefinition(Index));
}

// ---- video memory --------------------------------------------------------------------------

void TZone::MoveAtlasToVideo(std::unique_ptr<TDDSurface>& Atlas, int32_t Width, int32_t Height,
                             bool& InVideoFlag, const char* What) {
  if (InVideoFlag) return;
  // Nothing to copy, so the flag alone is set; growing the atlas later passes this flag on and
  // then tries video memory first.
  if (Height == 0) {
    InVideoFlag = true;
  } else if (Width <= VideoAtlasMaxWidth) {
    std::unique_ptr<TDDSurface> Video;
    try {
      // Sized to the recorded width and height, which drops the spare room. When video memory runs
      // out, Video stays null and the atlas remains where it is.
      Video = std::make_unique<TDDSurface>(Width, Height, Map->PixelFormat,
                                           DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
    } catch (const std::bad_alloc&) {
    }
    if (Video && Atlas) {
      // Copied in bands of 256 rows, the remainder at the bottom.
      for (int32_t Top = 0; Top < Height; Top += 256) {
        const TRect Band = Rect(0, Top, Width, std::min(Top + 256, Height));
        const HRESULT R = Video->BltFast(0, Top, Atlas.get(), &Band, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT);
        if (Failed(R) && Log) Log->LogError("TZone.MoveToVideo : " + DDErrorString(R));
      }
      SetAtlasKey(*Video, Map->GetTransparentPixel());
      Atlas = std::move(Video);
      InVideoFlag = true;
    }
  } else if (Log) {
    Log->Log(std::string("Zone ") + What + " too large");
  }
  if (Log)
    Log->Log("Zone " + IntToStr(Index) + " " + What +
             (InVideoFlag ? " moved to video" : " could not be moved to video"));
}

void TZone::MoveToVideo() {
  // Items go first, so they have first claim when video memory is short; each atlas moves or stays
  // on its own.
  MoveAtlasToVideo(ItemAtlas, ItemAtlasWidth, ItemAtlasHeight, ItemsInVideo, "items");
  MoveAtlasToVideo(TileAtlas, TileAtlasWidth, TileAtlasHeight, TilesInVideo, "tiles");
}
