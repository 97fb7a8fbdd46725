// Choosing the effects driver that matches the display, and starting and stopping it.
#pragma once

#include <cstdint>
#include <string>

#include "base/glimrax.h"

class TDDSurface;

// The pixel mode of the selected driver (VRXMode555 or VRXMode565; 0 before selection). Every
// description of a locked 16-bit surface takes it as its Format.
extern int32_t DriverPixelMode;
// The selected driver, 0 when none.
extern uint32_t DriverHandle;

// Registers the drivers of Folder and keeps the first one that starts in the back buffer's pixel
// mode, trying 5-5-5 over all drivers first, then 5-6-5. The back buffer's white decides the
// mode; without a back buffer the display's default 5-6-5 is assumed. True when one was kept.
bool VRXInit(const std::string& Folder, TDDSurface* BackBuffer = nullptr);
// Frees the selected driver and then every driver still loaded.
void VRXShutDown();
// The enumeration callback of VRXInit: false (stop) when Entry was kept.
bool VRXEnumProc(TGlimraxDriver* Entry);
// Width x Height consecutive pixels from Bits := Value (the pitch is not looked at).
void VRXClearBitPlane(const TBitPlaneDesc& Desc, uint16_t Value);
