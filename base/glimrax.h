// The effects-driver registry: finding the drivers "vrx_*.so" of a folder, loading and freeing
// them with reference counts, and the call gate with the typed calls the sprites use.
//
// A handle is the registry index in the low 16 bits with the tag $5652 in the high 16 bits; 0 is
// no driver. Driver failures are not logged (the caller sees false or 0); errors raised inside
// these routines are logged as the routine's name, a blank and the message.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drivers/RLESpriteRecords.h"
#include "platform/Library.h"

constexpr uint32_t GlimraxHandleTag = 0x56520000;
constexpr size_t GlimraxMaxDrivers = 33;
constexpr size_t GlimraxMaxText = 64;

struct TGlimraxDriver {
  std::string Text;             // the identification text (at most GlimraxMaxText characters)
  std::string Path;             // the shared object's real path
  TLibHandle Module = nullptr;  // while loaded
  uint32_t RefCount = 0;        // loads not yet freed; 0 = not loaded
  const TVRXEntry* Table = nullptr;
  std::unique_ptr<uint8_t[]> WorkBuffer;  // VRXWorkBufferSize bytes while loaded
  uint32_t Capabilities = 0;              // what the driver said of itself when identified (VRXHonoursBuildBound)
};
extern std::vector<TGlimraxDriver> GlimraxDrivers;  // the registry, in the order found

// The six values and the error text of the last driver call ("" after a successful one).
extern uintptr_t VRXResults[6];
extern std::string VRXErrorText;
constexpr const char* BadHandleText = "Bad Glimmerax driver handle.";

// How shared objects are opened; tests may put in-process tables behind these.
struct TGlimraxLibraryOps {
  TLibHandle (*Load)(const std::string& FileName);
  void* (*GetProc)(TLibHandle Lib, const std::string& Name);
  bool (*Free)(TLibHandle Lib);
};
extern TGlimraxLibraryOps GlimraxLibraryOps;

// Registers the drivers "vrx_*.so" of Folder (case-insensitive, sorted by name) whose
// identification begins with "Glimmerax". -1 when done, 0 after an error.
int32_t GlimraxInit(const std::string& Folder);
// Frees every loaded driver without calling its stop entry.
void GlimraxDone();
using TGlimraxEnumProc = std::function<bool(TGlimraxDriver* Entry)>;
// Calls Callback with each registered entry until it returns false.
bool GlimraxEnumDrivers(const TGlimraxEnumProc& Callback);
// Loads (at its first use) and starts the first entry named Name in Mode; the handle or 0.
uint32_t GlimraxLoadDriver(const std::string& Name, int32_t Mode);
// The same for the entry at Index of the registry.
uint32_t GlimraxLoadDriverAt(size_t Index, int32_t Mode);
// Stops the driver and releases one load; false when stop fails or the handle is bad.
bool GlimraxFreeDriver(uint32_t Handle);
// A handle with the tag, a registered index and a loaded entry.
bool GlimraxValidHandle(uint32_t Handle);
// Whether the handle's driver said, when it was identified, that its build entry writes no more
// than the output size it is given.
bool GlimraxHonoursBuildBound(uint32_t Handle);

// The gate: calls entry Entry of the handle's driver with six values. False for a bad handle or
// entry number, or when the driver reports failure.
bool CallVRX(uint32_t Handle, int32_t Entry, uintptr_t V1, uintptr_t V2, uintptr_t V3, uintptr_t V4,
             uintptr_t V5, uintptr_t V6);

// The size of the frame's data (Output nil asks only for it), 0 on failure. OutputSize: the bytes
// at Output, handed only to a driver that honours it (GlimraxHonoursBuildBound), which then fails
// rather than write past them; any other driver is given 0 and writes the size its query said.
uint32_t GlimraxCreateRLE(uint32_t Handle, const TBitPlaneDesc* Source, uint32_t Key, TRLEFrameHeader* Header,
                          uint8_t* Output, const TRLEFrameHeader* First, uint32_t OutputSize = 0);
// Checks the frame and converts it to the driver's pixel mode. Available: the bytes the frame's
// data may use (0 = not known).
bool GlimraxConvertRLE(uint32_t Handle, TRLEFrameHeader* Header, uint32_t Available = 0);
bool GlimraxDrawRLE(uint32_t Handle, const TRLEFrameHeader* Header, int32_t X, int32_t Y, const TBlitEffect* Effect,
                    const TBitPlaneDesc* Dest);
bool GlimraxDrawBitPlane(uint32_t Handle, const TBitPlaneDesc* Source, int32_t X, int32_t Y, uint32_t SourceKey,
                         const TBlitEffect* Effect, const TBitPlaneDesc* Dest);
// The colour's pixel value in the driver's mode; $FFFFFFFF when the call fails, 0 after an error.
uint32_t GlimraxConvertColor(uint32_t Handle, uint8_t R, uint8_t G, uint8_t B);
