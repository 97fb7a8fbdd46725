// The seams through which the main window reaches the layers above it (powers and screens) while
// it starts and ends. Each layer implements its interface and sets the global pointer once; a null
// pointer means the layer is not there, and its steps make nothing.
#pragma once

#include <string>

// The powers, spells and effects (the power registry, the spell list, the effect art).
class IPowersLayer {
 public:
  virtual ~IPowersLayer() = default;
  virtual void InitSuperPowers() = 0;
  // False when the spells could not be loaded: the start-up then fails.
  virtual bool LoadSpells() = 0;
  virtual void LoadEffects() = 0;
  // Frees what the three made; safe after a start-up that stopped half-way, and twice.
  virtual void FreePowers() = 0;
};
extern IPowersLayer* PowersLayer;

// The screens, the overlays, the heads-up display, the pop-up and the mouse pointer.
class IScreensLayer {
 public:
  virtual ~IScreensLayer() = default;
  virtual void CreatePopup() = 0;
  virtual void CreateMousePointer() = 0;  // also hides the system cursor
  virtual void EnableMousePointer() = 0;
  // The heads-up display (health bar, power bar, watch and map icons, then ShowInterface), the hit
  // words, comic strip, cut-scene border and the two balloon sets, in that order.
  virtual void CreateOverlays(const std::string& InterfacePath) = 0;
  // The screens and the loading box, in their order.
  virtual void CreateScreens() = 0;
  // Opens the splash screen; false when there is none to open.
  virtual bool StartSplashScreen() = 0;
  // Frees everything the layer made; safe after a start-up that stopped half-way, and twice.
  virtual void FreeScreens() = 0;
};
extern IScreensLayer* ScreensLayer;
