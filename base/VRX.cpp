// Driver selection by the display's pixel format.
#include "base/VRX.h"

#include <algorithm>
#include <cstring>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "platform/Display.h"

int32_t DriverPixelMode = 0;
uint32_t DriverHandle = 0;

namespace {

// The modes tried, in order (8-8-8 is never tried).
constexpr int32_t ModesToTry[] = {VRXMode555, VRXMode565};

// White as the back buffer holds it, read at VRXInit for VRXEnumProc.
uint32_t DisplayWhite = 0xFFFF;

// White read back from the back buffer. White is never 0, so 0 (the buffer could not be locked)
// falls back to the buffer's own format rather than passing for 5-5-5.
uint32_t WhiteOf(TDDSurface* BackBuffer) {
  if (!BackBuffer) return ColorTo16(clWhite, TPixelFormat::pf565);
  uint32_t White = DDColorMatch(BackBuffer, clWhite);
  return White ? White : ColorTo16(clWhite, BackBuffer->Format());
}

bool DisplayMatches(int32_t Mode) {
  return Mode == VRXMode555 ? DisplayWhite <= 0x7FFF : Mode == VRXMode565 && DisplayWhite > 0x7FFF;
}

}  // namespace

bool VRXInit(const std::string& Folder, TDDSurface* BackBuffer) {
  return GuardErrorValue("VRXInit ", false, [&] {
    if (!GlimraxInit(Folder)) return false;
    DisplayWhite = WhiteOf(BackBuffer);
    DriverHandle = 0;
    for (int32_t Mode : ModesToTry) {
      DriverPixelMode = Mode;
      GlimraxEnumDrivers(VRXEnumProc);
      if (DriverHandle) break;
    }
    if (Log) {
      if (DriverHandle)
        Log->Log(DriverPixelMode == VRXMode555 ? "Using 555 Driver" : "Using 565 Driver");
      else
        Log->LogError("VRXInit no effects driver for this display in " + Folder);
    }
    return DriverHandle != 0;
  });
}

void VRXShutDown() {
  GuardError("VRXShutDown ", [] {
    GlimraxFreeDriver(DriverHandle);
    DriverHandle = 0;
    GlimraxDone();
  });
}

bool VRXEnumProc(TGlimraxDriver* Entry) {
  return GuardErrorValue("VRXEnumProc ", false, [&] {
    DriverHandle = GlimraxLoadDriverAt(size_t(Entry - GlimraxDrivers.data()), DriverPixelMode);
    if (DriverHandle && DisplayMatches(DriverPixelMode)) return false;
    GlimraxFreeDriver(DriverHandle);
    DriverHandle = 0;
    return true;
  });
}

void VRXClearBitPlane(const TBitPlaneDesc& Desc, uint16_t Value) {
  if (!Desc.Bits || Desc.Width <= 0 || Desc.Height <= 0) return;
  // A short stretch by hand, then copies doubling in length: the library's copy is far faster
  // than a loop of 2-byte stores.
  const size_t N = size_t(Desc.Width) * size_t(Desc.Height);
  size_t Done = std::min<size_t>(N, 32);
  std::fill_n(Desc.Bits, Done, Value);
  while (Done < N) {
    const size_t Step = std::min(Done, N - Done);
    std::memcpy(Desc.Bits + Done, Desc.Bits, Step * 2);
    Done += Step;
  }
}
