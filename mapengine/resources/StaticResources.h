// The resources of the map's walls, furniture, doors and floor, and three small ones.
//
// Static, door and tile resources are not figures: once per map their frames are defined into a
// zone's atlases (Define), as items with masks, depth anchors, light points and x-ray data, or as
// tiles. Frame i of a static resource gets definition FirstIndex + i + 1, frame i of a tile
// resource tile FirstIndex + i; both return FirstIndex + the frame count.
//
// Per-frame keys of a static resource ([CollisionMasks] "Frame1", ...) are read when [Header]
// "GameClassType" is "multiimage" or the resource has more than one frame; else the [Header] keys
// "CollisionMask", "LineOfSightMask", "DepthAnchors", "LightPoints" and "XRayable" serve every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/resources/Resource.h"
#include "platform/Display.h"

struct TItemDefinition;

class TAniMap;
class TDDSurface;

class TStaticResource : public TResource {
 public:
  std::string IniText;  // the whole header text, kept for Define

  void LoadData(TStringIniFile& Ini) override;
  // Defines every frame into Zone of Map; returns the index to continue from (FirstIndex on failure).
  virtual uint16_t Define(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex);
  // Draws image Index plain at (0, 0) of Surface, as a plane Width x ImageHeight wide.
  void GetImage1(int32_t Index, TDDSurface* Surface, int32_t Width);

 protected:
  // The static keys ImageWidth, ImageHeight (defaults 0) and UseLighting, and IniText.
  void LoadStaticKeys(TStringIniFile& Ini);
  // The definition surface in the map's pixel format: ImageWidth rounded up to a multiple of 4 by
  // ImageHeight, filled with and keyed by $FF00FF.
  std::unique_ptr<TDDSurface> MakeDefineSurface(TPixelFormat Format, uint32_t& KeyValue) const;
  static void FillWithKey(TDDSurface* Surface, uint32_t KeyValue);
  // What one frame's definition carries.
  struct TFrameKeys {
    std::vector<uint16_t> Collision, LineOfSight, DepthAnchors, LightPoints;
    bool XRayable = false;
    float XRaySlope = 0;
  };
  TFrameKeys ReadFrameKeys(const TStringIniFile& Ini, int32_t Frame, bool PerFrame, bool WithMasks) const;
  bool UsesPerFrameKeys(const TStringIniFile& Ini) const;
  // Defines the frames with or without collision and line-of-sight masks; After is called with
  // each frame's image index and definition.
  uint16_t DefineFrames(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex, bool WithMasks,
                        const std::function<void(int32_t Image, uint16_t Index, const TItemDefinition*)>& After);
};

// The x-ray data of an "XRayable" value: "no" or empty is not x-rayable; otherwise an angle a in
// degrees (text that is not a number reads as 0): x-rayable with slope tan(-a pi / 180) / 2 when
// 0 <= a <= 360 and the slope stays finite (a is not 90 or 270).
void ParseXRay(const std::string& Value, bool& XRayable, float& Slope);

class TDoorResource : public TStaticResource {
 public:
  int32_t FirstItemColumns = 0;  // 16-pixel columns of the definition made from frame 1
  int32_t FirstItemIndex = 0;    // definition index of frame 1
  int32_t ItemZone = 0;

  void LoadData(TStringIniFile& Ini) override;
  uint16_t Define(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex) override;
  // Only the highlight outline of the door's last shown frame (its picture is drawn as map items).
  void RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
};

class TTileResource : public TStaticResource {
 public:
  ~TTileResource() override;
  std::unique_ptr<TStringIniFile> TileIni;  // the header again; the map reader reads [ImageList]

  void LoadData(TStringIniFile& Ini) override;
  uint16_t Define(TAniMap* Map, uint16_t Zone, uint16_t FirstIndex) override;
};

class TProjectileResource : public TResource {
 public:
  int32_t ExplodeTriggerFrame = 1;  // [Action Explode] "TriggerFrame"
  void LoadData(TStringIniFile& Ini) override;
};

// The cast look of a spell, drawn additively in step with the caster's casting script.
class TCastResource : public TResource {
 public:
  void RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
};

// A single inventory picture.
class TInventoryResource : public TResource {
 public:
  void LoadData(TStringIniFile& Ini) override;
  void RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
};
