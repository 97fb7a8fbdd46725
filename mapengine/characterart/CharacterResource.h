// Character art: plain character resources ("CC", all frames in one image) and layered ones ("LC",
// no image of their own), and the layer images ("LL") the layered ones are composed of.
//
// A layered character names a naked body layer and a head layer. At drawing time its body is put
// together, back to front, from the layers of the equipment it wears, the naked body and the head,
// in a fixed order per body kind (male or female); a layer whose image is flagged "to back" for
// the frame shown is drawn behind the body instead, and a layer's linked layer (the back of a
// cloak, say) always is. Layers come from the parts cache and are shared by every character that
// wears them.
//
// The player's own look (costume, accent, accessory and head over the naked body) can be flattened
// into one ordinary run-length sprite with BuildLayeredSprite.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "mapengine/characterart/CharacterResourceComposites.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"

// Images a layer can flag "to back"; higher image numbers are never behind the body.
constexpr int32_t LayerFramesToBackCount = 1552;
// Layers a linked-layer chain is followed through at most (the cache cannot make a cycle; this
// bounds a very long chain all the same).
constexpr int32_t MaxLinkedLayerChain = 64;

// The red, green and blue per cent that a part of the player's look is drawn with.
struct TTint {
  int32_t R = 100, G = 100, B = 100;
};

class TLayerResource : public TResource {
 public:
  explicit TLayerResource(const std::string& AFileName = std::string());

  const uint64_t Serial;      // unique among all layers made while the program runs

  std::string LayerFileName;  // the name the layer was opened with; cleared once loaded
  int32_t GameImageFrame = 0; // the 0-based image an item using this layer as its look shows
  TLayerResource* LinkedLayer = nullptr;  // from the parts cache, not owned
  std::bitset<LayerFramesToBackCount> FramesToBack;  // images in which the layer is behind the body

  void SetReload(bool Value) override;
  void LoadData(TStringIniFile& Ini) override;
  void RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  TLayerResource* AsLayer() override { return this; }

  // Image Index (0-based) is drawn behind the body; false for any image outside the table.
  bool IsFrameToBack(int32_t Index) const {
    return Index >= 0 && Index < LayerFramesToBackCount && FramesToBack[size_t(Index)];
  }
  // The layer's frames, loaded first when they wait to be drawn; nullptr without them.
  TRLESprite* LoadedImage();

 private:
  void ReadFramesToBack(const std::string& List);
  // The cache name of a linked layer: beside this layer, in its own folder below the layered
  // images folder.
  std::string LinkedLayerName(const std::string& Linked) const;
};

class TCharacterResource : public TResource {
 public:
  TCharacterResource();
  ~TCharacterResource() override;

  int32_t Attack1TriggerFrame = 1;
  int32_t BowAttackTriggerFrame = 1;
  int32_t CastTriggerFrame = 1;
  int32_t ThrowTriggerFrame = 2;
  int32_t AttackCount = 0;  // sections "Action Attack1", "Action Attack2", ... without a gap
  TTint BodyTint, CostumeTint, AccentTint, HeadTint;
  TStringList Properties;  // the name=value lines of [Properties]
  bool Layered = false;    // type "LC": no image of its own
  std::string NakedLayerName, HeadLayerName;
  TLayerResource* NakedLayer = nullptr;  // from the parts cache, not owned
  TLayerResource* HeadLayer = nullptr;
  // The parts of the player's look, set by the character creation screens; not owned.
  TLayerResource* CostumeLayer = nullptr;
  TLayerResource* AccentLayer = nullptr;
  TLayerResource* AccessoryLayer = nullptr;
  std::string Gender = "male";
  bool UseCastAnimation = true;
  bool Female = false;  // the naked layer's name contains "female": the female layer order applies
  std::array<std::string, EquipmentSlotCount> LayerNames;  // default equipment, in slot order

  void Draw(TAniFigure* Figure) override;
  void FreeResources() override;
  void SetReload(bool Value) override;
  void LoadData(TStringIniFile& Ini) override;
  void RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  // The composites the last draw of the figure's image found, whichever figure it was: the
  // figures of one look share them, and a figure's own hints are its last image's.
  void PrefetchDraw(const TAniFigure& Figure) const override;

  // The body of Character's current frame composed onto Dest from the worn layers, the naked body
  // and the head. Missing layers are skipped.
  void RenderLayers(TAniFigure* Character, const TBitPlaneDesc& Dest);

 private:
  class TWornLayers;
  // By image, a few images to a place: the composites last found for a draw of it (see Hint);
  // made at the first layered draw.
  static constexpr size_t ImageHintPlaces = 256;
  std::vector<std::array<const void*, 6>> ImageHints;
  void RenderLayered(TAniFigure* Figure, const TBitPlaneDesc& Dest);
  // The layers drawn for the body's image Index, and for its silhouette.
  TLayerStack BodyStack(TWornLayers& Worn, int32_t Index) const;
  TLayerStack SilhouetteStack(TWornLayers& Worn) const;
  // The body's image Index, lit by Tint, onto Dest; into Plane, giving the part of it drawn.
  // The composites kept are remembered among Figure's draw hints.
  void DrawBody(TAniFigure* Figure, const TLayerStack& Stack, int32_t Index, const TTint& Tint,
                const TBitPlaneDesc& Dest);
  TPlanePart DrawBodyOnPlane(TAniFigure* Figure, const TLayerStack& Stack, int32_t Index, const TTint& Tint);
  // The body composite of Stack, or nullptr when the layers are drawn one by one.
  const TLayerComposite* BodyComposite(TAniFigure* Figure, const TLayerStack& Stack, int32_t Index,
                                       const TBitPlaneDesc& Dest);
  // The sun and light silhouettes composed from the naked body and the big pieces of equipment.
  TPlanePart ComposeSilhouette(TAniFigure* Figure, const TLayerStack& Stack, int32_t Index);
  const TLayerComposite& KeptSilhouette(const TLayerStack& Stack, int32_t Index, TCompositeKey& Key);
  // The sun's shadow of the silhouette, kept; false when it is not.
  bool DrawKeptSunShadow(TAniFigure* Figure, const TBitPlaneDesc& Dest, const TLayerStack& Stack, int32_t Index,
                         int32_t A, int32_t B, int32_t Direction, int32_t Length);
};

// ---- the layer orders ----

// Marks the head's place in a front order.
constexpr int32_t HeadInLayerOrder = -1;

// The equipment slots drawn behind the naked body (when the layer's image is flagged to back) and
// in front of it (when it is not), in drawing order; HeadInLayerOrder stands for the head layer.
struct TLayerOrder {
  std::span<const int32_t> Back;
  std::span<const int32_t> Front;
};
const TLayerOrder& LayerOrder(bool Female);

// ---- flattening the player's look ----

// One frame per image of the resource's naked layer: the accent and costume layers flagged to
// back and their linked layers, the naked body, costume, accent, accessory and head, each drawn
// in its tint. The character is set to each frame in turn (it may be nullptr). The caller owns the
// result; without a naked layer or a plane it has no frames. After every frame the program may pump
// its window messages (ProgramSeam).
std::unique_ptr<TRLESprite> BuildLayeredSprite(TCharacterResource* Resource, TAniFigure* Character);

// Makes the loader create character resources for "CC" and "LC" and layer resources for "LL".
// The parts cache does it when it is created.
void RegisterCharacterResourceClasses();
