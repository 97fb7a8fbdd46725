// The narrow seams through which the map engine asks the layers above it (game objects and
// characters, powers and effects, screens, the view) for what it needs while it draws. Each is an
// interface that the upper layer implements; where a global pointer is given it may be null, and
// the engine then runs without that service (no player, no overlays, nothing drawn on screen).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "drivers/RLESpriteRecords.h"
#include "base/SeamReport.h"
#include "platform/Types.h"

class TAniFigure;
class TDDSurface;
class TLayerResource;
class TResource;

// ---- the game objects (implemented by the sprite object and the character) ----

// The look a sprite object gives its figure on top of the resource: tints added to the light at
// the figure, and its own blending (copied from its resource, changed by powers).
struct TFigureLook {
  int32_t TintR = 0, TintG = 0, TintB = 0;
  uint8_t BlendMode = 0;      // 0 plain, 1 alpha, 9 add, 10 subtract
  int32_t BlendAmount = 100;  // per cent
};

// Implemented by figures that carry a look of their own (the sprite objects), handed out through
// the figure's SpriteLook. A figure without it is drawn untinted and unblended.
class ISpriteLook {
 public:
  virtual ~ISpriteLook() = default;
  virtual TFigureLook GetLook() const = 0;
};

// Equipment slots in the order of the character's equipment table.
constexpr int32_t EquipmentSlotCount = 16;
constexpr int32_t slLeg1 = 0, slBoot = 1, slLeg2 = 2, slChest1 = 3, slChest2 = 4, slArm = 5, slBelt = 6,
                  slChest3 = 7, slGauntlet = 8, slOuter = 9, slHelmet = 10, slWeapon = 11, slShield = 12,
                  slMisc1 = 13, slMisc2 = 14, slMisc3 = 15;

// What the resources ask of a character while they draw it. The character class implements it
// beside its figure and hands it out through the figure's CharacterState.
class ICharacterState {
 public:
  virtual ~ICharacterState() = default;
  virtual bool IsDead() const = 0;
  virtual bool IsDown() const = 0;       // knocked down or lying
  virtual bool IsCasting() const = 0;
  virtual int32_t RecoveryCount() const = 0;  // frames until it may act again; 0 = ready
  // The cast look of the current spell; nullptr without a spell or without a look.
  virtual TResource* CastResource() const = 0;
  // The layer look of the item equipped in Slot; nullptr for an empty slot or an item without one.
  virtual TResource* EquipmentLayer(int32_t Slot) const = 0;
  // The layers of the slots 0 to Layers.size() - 1 at once, asked every draw: EquipmentLayer's
  // look of each as a layer, nullptr where it is none.
  virtual void EquipmentLayers(std::span<TLayerResource*> Layers) const;
  // The name is among the character's active powers (ignoring case).
  virtual bool HasActivePower(const std::string& Name) const = 0;
  // Each of its effects draws itself onto Dest (a locked plane), in list order.
  virtual void RenderEffects(const TBitPlaneDesc& Dest) = 0;
};

// The door's last shown frame (1-based), for its highlight outline. The door object implements
// it (the figure's DoorState); for a figure without it the figure's Frame is used.
class IDoorState {
 public:
  virtual ~IDoorState() = default;
  virtual int32_t LastShownFrame() const = 0;
};

// The figure's character state, or nullptr when the figure is not a character.
ICharacterState* CharacterOf(TAniFigure* Figure);
TFigureLook LookOf(TAniFigure* Figure);

// ---- the game (implemented by game control) ----
class IGameSeam {
 public:
  virtual ~IGameSeam() = default;
  // The figure of the character the player plays; nullptr when there is none.
  virtual TAniFigure* PlayerFigure() const = 0;
  // The camera tracks the view's key figure (the characters hold the switch); false: it stays.
  virtual bool CameraFollows() const { return false; }
};
extern IGameSeam* GameSeam;
// GameSeam's player figure; nullptr without a seam.
TAniFigure* PlayerFigure();
// GameSeam's camera switch; false without a seam.
bool CameraFollowsKeyFigure();
// The player is set, is a character and has the active power Name.
bool PlayerHasPower(const std::string& Name);

// ---- the view's display (implemented by the view) ----
// The back buffer every frame is drawn into, the display size and the view's top-left corner on
// the screen. Without it nothing is drawn onto the screen.
class IFigureCanvas {
 public:
  virtual ~IFigureCanvas() = default;
  virtual TDDSurface* BackBuffer() const = 0;
  virtual int32_t ScreenWidth() const = 0;
  virtual int32_t ScreenHeight() const = 0;
  virtual TPoint ViewOrigin() const = 0;
};
extern IFigureCanvas* FigureCanvas;

// ---- the screens (implemented by the screens and overlays) ----
// The loading box shown while a map loads, and the surfaces of the overlays that must be made
// again after the display lost them.
class IScreenSeam {
 public:
  virtual ~IScreenSeam() = default;
  virtual void SetLoadingBarMax(int32_t Value) = 0;  // the loading box's BarMax
  virtual void SetLoadingBar(int32_t Value) = 0;
  virtual void SetLoadingBarColor(TColor Color) = 0;
  virtual void RestoreSurfaces() = 0;  // power bar, health bar, icons, pointer
};
extern IScreenSeam* ScreenSeam;

// The map engine's seams (GameSeam, FigureCanvas, ScreenSeam, MapObjectFactory, PopListSeam and
// ItemMaker) as they stand, for the program's report of its seams.
void ReportMapEngineSeams(TSeamStates& States);
