// Static, door and tile resources (defined into the map's zones), and the projectile, cast and
// inventory resources.
#include "mapengine/resources/StaticResources.h"

#include <cmath>
#include <numbers>

#include "base/ErrorGuard.h"
#include "base/VRX.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/EngineSeams.h"
#include "platform/Display.h"

namespace {

// Reads the header keys of the map's resources, draws their frames one by one onto a temporary
// colour-keyed surface and hands each to the map as an item or a tile. LoadData has to run before
// Define, because Define works from the sizes and the header text stored then. Static and door
// resources share DefineFrames, and doors add a callback that notes where their first frame went.
// The projectile, cast and inventory resources skip the map, and the latter two draw straight to
// the given plane. A list key that is absent, empty or "XX" counts as an empty list.
std::vector<uint16_t> ReadList(const TStringIniFile& Ini, const std::string& Section, const std::string& Key) {
  std::vector<uint16_t> List;
  const std::string Value = Ini.ReadString(Section, Key, "");
  if (!Value.empty() && !SameText(Value, "XX")) ParseWordList(Value, List);
  return List;
}

// The usual lighting switch of a header: "none" turns it off, "vert" also lights vertically.
void ReadLighting(const TStringIniFile& Ini, bool& UseLighting, bool& VerticalLighting) {
  const std::string Lighting = LowerCase(Ini.ReadString("Header", "UseLighting", ""));
  // Any text other than "none", a missing key included, leaves lighting on.
  UseLighting = Lighting != "none";
  VerticalLighting = Lighting == "vert";
}

}  // namespace

// An angle whose tangent is (numerically) infinite would give a slope no strip arithmetic can
// hold: 270 degrees is refused like 90.
void ParseXRay(const std::string& Value, bool& XRayable, float& Slope) {
  // Both results are set first, so each early return below leaves the value as not x-rayable with
  // slope 0.
  XRayable = false;
  Slope = 0;
  const std::string Text = LowerCase(Value);
  if (Text.empty() || Text == "no") return;
  const double A = UnFormatFP(Text);
  const double Radians = -A * std::numbers::pi / 180.0;
  // Floating-point cosine of 90 or 270 degrees comes out tiny rather than exactly 0, hence the
  // threshold instead of a test for zero.
  if (A < 0 || A > 360 || std::fabs(std::cos(Radians)) < 1e-6) return;
  XRayable = true;
  // For "45" the tangent of -45 degrees is -1, so the slope is -0.5; "135" gives +0.5.
  Slope = float(std::tan(Radians) / 2);
}

// ---- TStaticResource --------------------------------------------------------------------------

void TStaticResource::LoadStaticKeys(TStringIniFile& Ini) {
  ImageWidth = Ini.ReadInteger("Header", "ImageWidth", 0);
  ImageHeight = Ini.ReadInteger("Header", "ImageHeight", 0);
  ReadLighting(Ini, UseLighting, VerticalLighting);
  // The loader drops its parsed header after LoadData, so the text is kept here for DefineFrames
  // to parse again.
  IniText = Ini.Text;
}

void TStaticResource::LoadData(TStringIniFile& Ini) {
  GuardTag("TStaticResource.LoadData", [&] { LoadStaticKeys(Ini); });
}

void TStaticResource::GetImage1(int32_t Index, TDDSurface* Surface, int32_t Width) {
  GuardTag("TStaticResource.GetImage1", [&] {
    if (!Surface) throw EPlatformError("Invalid surface (nil)");
    TDDSurfaceDesc Locked;
    if (Failed(Surface->Lock(nullptr, Locked))) throw EPlatformError("Surface cannot be locked");
    // The plane is cut to the smaller of the wanted and the locked size, so drawing stays inside
    // the surface's memory even if Width or ImageHeight is larger.
    const TBitPlaneDesc Plane{static_cast<uint16_t*>(Locked.Surface), std::min(Width, Locked.Width),
                              std::min(ImageHeight, Locked.Height), DriverPixelMode, Locked.Pitch, 0, 0};
    // Without an image the surface keeps its key colour, so the frame comes out fully transparent.
    // The plane points into locked memory and is valid only until Unlock.
    if (Image) Image->Draw(Index, 0, 0, Plane);
    Surface->Unlock();
  });
}

std::unique_ptr<TDDSurface> TStaticResource::MakeDefineSurface(TPixelFormat Format, uint32_t& KeyValue) const {
  // A width of 97 becomes (97 + 3) / 4 * 4 = 100, while 96 stays 96. The added columns keep the
  // key colour and so stay transparent.
  const int32_t W = (ImageWidth + 3) / 4 * 4, H = ImageHeight;
  // The loader lets a size of 0 pass, since not every resource needs one, but a surface cannot be
  // made from it, so it is refused here.
  if (ImageWidth < 1 || H < 1 || ImageWidth > MaxResourceImageSize || H > MaxResourceImageSize)
    throw EPlatformError("Image size out of range (" + IntToStr(ImageWidth) + " x " + IntToStr(ImageHeight) + ")");
  auto Surface = std::make_unique<TDDSurface>(W, H, Format, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
  // Handed back through the reference because the caller needs the same value to refill the
  // surface between frames.
  KeyValue = ColorTo16(ResourceKeyColor, Format);
  const TDDColorKey Key{KeyValue, KeyValue};
  Surface->SetColorKey(DDCKEY_SRCBLT, &Key);
  FillWithKey(Surface.get(), KeyValue);
  return Surface;
}

void TStaticResource::FillWithKey(TDDSurface* Surface, uint32_t KeyValue) {
  TDDBltFx Fx;
  Fx.FillColor = KeyValue;
  const TRect All = Rect(0, 0, Surface->Width(), Surface->Height());
  Surface->Blt(&All, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
}

bool TStaticResource::UsesPerFrameKeys(const TStringIniFile& Ini) const {
  return LowerCase(Ini.ReadString("Header", "GameClassType", "")) == "multiimage" || GetFrameCount() > 1;
}

// Frame counts from 1, as the "Frame1" keys do, so image 0 reads "Frame1". Without masks the two
// mask lists stay empty and their keys are not read.
TStaticResource::TFrameKeys TStaticResource::ReadFrameKeys(const TStringIniFile& Ini, int32_t Frame, bool PerFrame,
                                                            bool WithMasks) const {
  TFrameKeys Keys;
  const std::string FrameKey = "Frame" + IntToStr(Frame);
  // With PerFrame, frame 2's anchors come from [DepthAnchors] "Frame2"; otherwise they come from
  // [Header] "DepthAnchors", whatever the frame.
  auto List = [&](const char* Section, const char* HeaderKey) {
    return PerFrame ? ReadList(Ini, Section, FrameKey) : ReadList(Ini, "Header", HeaderKey);
  };
  if (WithMasks) {
    Keys.Collision = List("CollisionMasks", "CollisionMask");
    Keys.LineOfSight = List("LineOfSightMasks", "LineOfSightMask");
  }
  Keys.DepthAnchors = List("DepthAnchors", "DepthAnchors");
  Keys.LightPoints = List("LightPoints", "LightPoints");
  ParseXRay(PerFrame ? Ini.ReadString("XRayable", FrameKey, "") : Ini.ReadString("Header", "XRayable", ""),
            Keys.XRayable, Keys.XRaySlope);
  return Keys;
}

uint16_t TStaticResource::DefineFrames(
    TAniMap* Map, uint16_t Zone, uint16_t FirstIndex, bool WithMasks,
    const std::function<void(int32_t Image, uint16_t Index, const TItemDefinition*)>& After) {
  if (!Map) throw EPlatformError("Invalid map (nil)");
  uint32_t KeyValue = 0;
  // One surface serves all the frames and is destroyed on return, so its pixels are valid for a
  // definition only during that DefineItem call.
  std::unique_ptr<TDDSurface> Surface = MakeDefineSurface(Map->PixelFormat, KeyValue);
  TStringIniFile Ini(IniText);
  const bool PerFrame = UsesPerFrameKeys(Ini);
  uint16_t Index = FirstIndex;
  for (int32_t I = 0; I < GetFrameCount(); ++I) {
    const TFrameKeys Keys = ReadFrameKeys(Ini, I + 1, PerFrame, WithMasks);
    // Transparent parts of a frame are not painted, so the frame before would show through without
    // this refill. The first frame needs none because MakeDefineSurface has just filled the
    // surface.
    if (I > 0) FillWithKey(Surface.get(), KeyValue);
    GetImage1(I, Surface.get(), Surface->Width());
    // Raised before use, so FirstIndex itself is not defined here: with FirstIndex 10 and 3 frames
    // the items are 11, 12 and 13, and 13 is returned as the last index used.
    ++Index;
    const TItemDefinition* Definition =
        Map->DefineItem(Zone, Index, Surface.get(), Keys.DepthAnchors, Keys.Collision, Keys.LineOfSight,
                        Keys.LightPoints, Keys.XRaySlope, Keys.XRayable, VerticalLighting);
    if (After) After(I, Index, Definition);
  }
  return Index;
}

uint16_t TStaticResource::Define(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex) {
  uint16_t Result = FirstIndex;
  if (!GuardTag("TStaticResource.Define", [&] { Result = DefineFrames(Map, Zone, FirstIndex, true, nullptr); }))
    return FirstIndex;
  return Result;
}

// ---- TDoorResource ----------------------------------------------------------------------------

void TDoorResource::LoadData(TStringIniFile& Ini) {
  GuardTag("TDoorResource.LoadData", [&] {
    LoadStaticKeys(Ini);
    // Read again after LoadStaticKeys, whose default of 0 would otherwise stay for a door header
    // without sizes.
    ImageWidth = Ini.ReadInteger("Header", "ImageWidth", 96);
    ImageHeight = Ini.ReadInteger("Header", "ImageHeight", 86);
    Ini.ReadString("Header", "Blend", "");  // read and not used
    KeyColor = ResourceKeyColor;
    CollisionRadius = Ini.ReadInteger("Header", "CollisionRadius", 16);
    FrameMultiplier = Ini.ReadInteger("Header", "FrameMultiplier", 1);
    // The defaults here and below follow from the size just read: a 96 x 86 door gets an offset of
    // 48 and a height of 76.
    CollisionOffset = Ini.ReadInteger("Header", "CollisionOffset", ImageWidth / 2);
    CollisionHeight = Ini.ReadInteger("Header", "CollisionHeight", ImageHeight - 10);
    ReadActions(Ini);
    Highlightable = LowerCase(Ini.ReadString("Header", "Highlightable", "")) == "yes";
    // RenderFrame builds the highlight outline in this plane and draws nothing without it.
    MakePlane();
    // Has to come after LoadStaticKeys, which sets UseLighting from the header. VerticalLighting
    // is left as read and still goes into the item definitions.
    Shadow = DynamicShadow = UseLighting = false;
  });
}

uint16_t TDoorResource::Define(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex) {
  uint16_t Result = FirstIndex;
  if (!GuardTag("TDoorResource.Define", [&] {
        Result = DefineFrames(Map, Zone, FirstIndex, false,
                              [&](int32_t Image, uint16_t Index, const TItemDefinition* Definition) {
                                // Only the first frame's place is recorded, so FirstItemIndex ends
                                // up as FirstIndex + 1.
                                if (Image != 0) return;
                                // A map whose SubCellWidth is still 0 falls back to 16, which also
                                // avoids a division by zero. Without a definition the column count
                                // is rounded up: a width of 96 gives 6 columns and 97 gives 7.
                                const int32_t Columns = Map->SubCellWidth ? Map->SubCellWidth : 16;
                                FirstItemColumns =
                                    Definition ? Definition->Columns : (ImageWidth + Columns - 1) / Columns;
                                FirstItemIndex = Index;
                                ItemZone = Zone;
                              });
      }))
    return FirstIndex;
  return Result;
}

void TDoorResource::RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  if (!Figure || !Figure->Highlighted || !Plane) return;
  if (!Image && OnDemand) LoadImage();
  if (!Image) return;
  const IDoorState* Door = Figure->DoorState();
  // The door's own record is preferred over the figure's Frame, so the outline matches the picture
  // last shown on the map. Both count from 1, hence the - 1 when drawing.
  const int32_t Shown = Door ? Door->LastShownFrame() : Figure->Frame;
  // The plane is reused from call to call; without clearing, the shape of an earlier frame would
  // be outlined as well.
  Plane->Clear();
  Image->DrawMono(Shown - 1, 0, 0, Plane->Desc, clBlack);
  Plane->DrawOutLine(0, 0, Dest, Figure->HighlightColor, false);
}

// ---- TTileResource ----------------------------------------------------------------------------

TTileResource::~TTileResource() {
  GuardTag("TTileResource.Destroy", [&] { TileIni.reset(); });
}

void TTileResource::LoadData(TStringIniFile& Ini) {
  GuardTag("TTileResource.LoadData", [&] {
    LoadStaticKeys(Ini);
    // Parsed from IniText, so it must follow LoadStaticKeys. This copy belongs to the resource and
    // outlives the loader's Ini.
    TileIni = std::make_unique<TStringIniFile>(IniText);
  });
}

uint16_t TTileResource::Define(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex) {
  uint16_t Result = FirstIndex;
  if (!GuardTag("TTileResource.Define", [&] {
        if (!Map) throw EPlatformError("Invalid map (nil)");
        uint32_t KeyValue = 0;
        std::unique_ptr<TDDSurface> Surface = MakeDefineSurface(Map->PixelFormat, KeyValue);
        const int32_t Count = GetFrameCount();
        for (int32_t I = 0; I < Count; ++I) {
          if (I > 0) FillWithKey(Surface.get(), KeyValue);
          GetImage1(I, Surface.get(), Surface->Width());
          // Unlike items, tiles start at FirstIndex itself: with FirstIndex 10 and 3 frames the
          // tiles are 10, 11 and 12, and the returned 13 is the first index not yet used.
          Map->DefineTile(Zone, uint16_t(FirstIndex + I), Surface.get());
        }
        Result = uint16_t(FirstIndex + Count);
      }))
    return FirstIndex;
  return Result;
}

// ---- the small ones ---------------------------------------------------------------------------

void TProjectileResource::LoadData(TStringIniFile& Ini) {
  // The base class reads the common keys first; the trigger frame is added to them and falls back
  // to 1 when the header has none.
  TResource::LoadData(Ini);
  ExplodeTriggerFrame = Ini.ReadInteger("Action Explode", "TriggerFrame", 1);
}

// The cast look follows the caster's position in its casting script, drawn additively.
void TCastResource::RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  if (!Image && OnDemand) LoadImage();
  if (!Image || !Figure) return;
  // Script positions count from 1 and images from 0, so position 3 shows image 2.
  Image->DrawBlend(int32_t(Figure->ScriptPos) - 1, 0, 0, Dest, 100, 100);
}

// The base LoadData is not called, so these two sizes are all that is taken from the header.
void TInventoryResource::LoadData(TStringIniFile& Ini) {
  GuardTag("TInventoryResource.LoadData", [&] {
    ImageWidth = Ini.ReadInteger("Header", "ImageWidth", 96);
    ImageHeight = Ini.ReadInteger("Header", "ImageHeight", 86);
  });
}

// The figure is ignored and may be null; image 0 is the one drawn.
void TInventoryResource::RenderFrame(TAniFigure*, const TBitPlaneDesc& Dest) {
  if (!Image && OnDemand) LoadImage();
  if (Image) Image->Draw(0, 0, 0, Dest);
}
