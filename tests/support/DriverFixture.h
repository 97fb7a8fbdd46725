// The real software effects driver "vrx_soft.so" of the build's game folder (ZARN_GAME_DIR).
#pragma once

#include <cstdint>
#include <string>

#include "base/VRX.h"
#include "base/glimrax.h"

// The driver's file, for tests that copy it elsewhere or pick it from the registry.
inline std::string RealDriverFile() { return std::string(ZARN_GAME_DIR) + "/vrx_soft.so"; }

// Registers the drivers of the game folder and selects one as VRXInit leaves it (DriverHandle,
// DriverPixelMode); shuts every driver down when the object goes.
class TRealDriver {
 public:
  TRealDriver() : Registered(GlimraxInit(ZARN_GAME_DIR) == -1 && !GlimraxDrivers.empty()) {}
  ~TRealDriver() {
    VRXShutDown();
    DriverPixelMode = 0;
  }
  TRealDriver(const TRealDriver&) = delete;
  TRealDriver& operator=(const TRealDriver&) = delete;

  // Selects the first registered driver in Mode (VRXMode565 or VRXMode555), freeing the one
  // selected before; false when it does not start.
  bool Use(int32_t Mode) {
    if (GlimraxDrivers.empty()) return false;
    if (DriverHandle) GlimraxFreeDriver(DriverHandle);
    DriverPixelMode = Mode;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, Mode);
    return DriverHandle != 0;
  }

  const bool Registered;
};
