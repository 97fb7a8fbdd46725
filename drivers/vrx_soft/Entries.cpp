// The driver's entry table and the entries that hold no pixel work: identify, start, stop and
// colour conversion. The gate keeps exceptions inside the shared object.
#include "drivers/vrx_soft/Driver.h"

namespace vrx {

DriverState State;

namespace {

Failure Identify(uintptr_t* V) {
  // The capability word is optional, and the OR keeps bits already set in it.
  if (uint32_t* Capabilities = PtrOf<uint32_t>(V[1])) *Capabilities |= VRXHonoursBuildBound;
  V[4] = ValueOf(IdentityText);
  return nullptr;
}

Failure Start(uintptr_t* V) {
  int32_t Mode = IntOf(V[0]);
  // Checked before anything changes, so a refused start leaves mode and count as they were.
  if (!KnownMode(Mode)) return "Pixel mode not supported.";
  State.Mode = Mode;
  State.Weighs = &ChooseWeighs();
  ++State.Starts;
  return nullptr;
}

Failure Stop(uintptr_t*) {
  if (!Started()) return NotStarted;
  // Starts nest: after two, the first stop keeps the latest mode and the second clears it.
  if (--State.Starts == 0) State.Mode = 0;
  return nullptr;
}

Failure ConvertColor(uintptr_t* V) {
  if (!Started()) return NotStarted;
  uint32_t C = uint32_t(V[0]);
  // Red comes from bits 16 to 23: in 5-6-5, 0xFF8040 gives 0xFC08.
  V[0] = PixelOfRGB((C >> 16) & 255, (C >> 8) & 255, C & 255, State.Mode);
  return nullptr;
}

Failure Unsupported(uintptr_t*) { return "Entry not supported."; }

// Body is a template argument, so each entry becomes a plain function of the table's type.
template <Failure (*Body)(uintptr_t*)>
int32_t Gate(uintptr_t* V) {
  Failure F;
  try {
    F = Body(V);
  } catch (...) {
    F = "Internal error of the effects driver.";
  }
  if (!F) return 0;
  V[4] = ValueOf(F);
  return 1;
}

// The index is the entry number; the unsupported slots keep DrawPlane at 9 and ConvertColor at 12.
constexpr TVRXEntry Table[VRXEntryCount] = {
    Gate<Identify>,   Gate<Start>,       Gate<Stop>,        Gate<BuildFrame>,  Gate<ConvertFrame>,
    Gate<Unsupported>, Gate<DrawFrame>,   Gate<Unsupported>, Gate<Unsupported>, Gate<DrawPlane>,
    Gate<Unsupported>, Gate<Unsupported>, Gate<ConvertColor>};

}  // namespace
}  // namespace vrx

extern "C" __attribute__((visibility("default"))) const TVRXEntry* StartupLibrary() { return vrx::Table; }
