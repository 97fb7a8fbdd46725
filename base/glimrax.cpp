// The effects-driver registry and call gate.
#include "base/glimrax.h"

#include <cstring>

#include "base/ErrorGuard.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

std::vector<TGlimraxDriver> GlimraxDrivers;
// Each CallVRX that reaches a driver entry overwrites these, a failed one too, so a result must be
// read before the next call.
uintptr_t VRXResults[6] = {};
std::string VRXErrorText;
TGlimraxLibraryOps GlimraxLibraryOps{&LoadLibrary, &GetProcAddress, &FreeLibrary};

namespace {

constexpr size_t MaxErrorText = 256;

template <class T> uintptr_t ValueOf(T* P) { return reinterpret_cast<uintptr_t>(P); }
// Widened through intptr_t to keep the sign: with 64-bit pointers -5 travels as
// 0xFFFFFFFFFFFFFFFB, which cast to a signed type is -5 again.
uintptr_t ValueOf(int32_t V) { return uintptr_t(intptr_t(V)); }

// A driver's text, read no further than Limit characters.
std::string BoundedText(const char* Text, size_t Limit) {
  return Text ? std::string(Text, strnlen(Text, Limit)) : std::string();
}

// The folder with a separator at its end; the working folder when empty.
std::string DriverFolder(const std::string& Folder) {
  if (Folder.empty()) return "./";
  return IsPathDelimiter(Folder.back()) ? Folder : Folder + "/";
}

// A file name the loader takes as a path, never as a name to search for.
std::string LoadablePath(const std::string& File) {
  std::string Real = ResolvePath(File);
  return Real.find('/') == std::string::npos ? "./" + Real : Real;
}

const TVRXEntry* StartupTable(TLibHandle Module) {
  auto Startup = reinterpret_cast<TVRXStartup>(GlimraxLibraryOps.GetProc(Module, VRXStartupName));
  return Startup ? Startup() : nullptr;
}

// Loads File, asks its identify entry for the text and what it says of itself, and unloads it
// again. False when the file is no driver of the family.
bool IdentifyDriver(const std::string& File, std::string& Text, uint32_t& Capabilities) {
  TLibHandle Module = GlimraxLibraryOps.Load(File);
  if (!Module) return false;
  const TVRXEntry* Table = StartupTable(Module);
  Capabilities = 0;
  if (Table && Table[VRXIdentify]) {
    uint32_t Said = 0;
    uintptr_t V[6] = {ValueOf(Table), ValueOf(&Said), 0, 0, 0, 0};
    Table[VRXIdentify](V);
    // V[4] now points at the driver's text, which may live in the module, so it is copied before
    // the module is unloaded.
    Text = BoundedText(reinterpret_cast<const char*>(V[4]), GlimraxMaxText);
    Capabilities = Said;
  }
  GlimraxLibraryOps.Free(Module);
  // Table is only tested for null here, as its module has been released. Without an identify entry
  // Text stays as the caller passed it, empty from GlimraxInit, and the file is turned down.
  return Table && Text.starts_with(VRXFamilyName);
}

// Undoes LoadModule, even one that stopped at a missing table, and keeps Text, Path and
// Capabilities, so the entry stays registered and can be loaded again.
void Release(TGlimraxDriver& D) {
  D.WorkBuffer.reset();
  if (D.Module) GlimraxLibraryOps.Free(D.Module);
  D.Module = nullptr;
  D.Table = nullptr;
  D.RefCount = 0;
}

// Handle 0x56520002 passes the tag test and gives entry 2; handle 0 fails it. A handle whose loads
// were all freed is refused until that entry is loaded again.
TGlimraxDriver* DriverOf(uint32_t Handle) {
  if ((Handle & 0xFFFF0000u) != GlimraxHandleTag) return nullptr;
  size_t Index = Handle & 0xFFFF;
  if (Index >= GlimraxDrivers.size() || GlimraxDrivers[Index].RefCount == 0) return nullptr;
  return &GlimraxDrivers[Index];
}

// The first load of an entry: the module, its table and the work buffer.
bool LoadModule(TGlimraxDriver& D) {
  // Module is overwritten without a free, so this may run only while RefCount is 0; counting the
  // load is left to the caller.
  D.Module = GlimraxLibraryOps.Load(D.Path);
  if (!D.Module) return false;
  D.Table = StartupTable(D.Module);
  if (!D.Table) {
    Release(D);
    return false;
  }
  D.WorkBuffer = std::make_unique<uint8_t[]>(VRXWorkBufferSize);
  return true;
}

}  // namespace

int32_t GlimraxInit(const std::string& Folder) {
  return GuardErrorValue("GlimraxInit ", int32_t(0), [&] {
    GlimraxDone();  // an earlier registration's loaded drivers would be lost otherwise
    GlimraxDrivers.clear();
    std::string Dir = DriverFolder(Folder);
    for (const TFoundFile& Found : FindFiles(Dir, "vrx_*.so")) {
      if (Found.IsDirectory) continue;
      std::string File = LoadablePath(Dir + Found.Name);
      std::string Text;
      uint32_t Capabilities = 0;
      if (!IdentifyDriver(File, Text, Capabilities)) continue;
      if (GlimraxDrivers.size() == GlimraxMaxDrivers) {
        if (Log) Log->LogError("GlimraxInit too many drivers, ignoring " + File);
        continue;
      }
      TGlimraxDriver& D = GlimraxDrivers.emplace_back();
      D.Text = Text;
      D.Path = File;
      D.Capabilities = Capabilities;
    }
    return int32_t(-1);
  });
}

// Drops a loaded entry whatever its count: with three loads outstanding it goes straight to 0 and
// their handles turn bad.
void GlimraxDone() {
  GuardError("GlimraxDone ", [] {
    for (TGlimraxDriver& D : GlimraxDrivers)
      if (D.RefCount) Release(D);
  });
}

// True also when Callback stopped early; false comes only from an error. Callback may load and
// free drivers but must not call GlimraxInit, which clears the list being walked.
bool GlimraxEnumDrivers(const TGlimraxEnumProc& Callback) {
  return GuardErrorValue("GlimraxEnumDrivers ", false, [&] {
    for (size_t I = 0; I < GlimraxDrivers.size(); ++I)
      if (!Callback(&GlimraxDrivers[I])) break;
    return true;
  });
}

uint32_t GlimraxLoadDriverAt(size_t Index, int32_t Mode) {
  return GuardErrorValue("GlimraxLoadDriver ", uint32_t(0), [&]() -> uint32_t {
    if (Index >= GlimraxDrivers.size()) return 0;
    TGlimraxDriver& D = GlimraxDrivers[Index];
    if (D.RefCount == 0 && !LoadModule(D)) return 0;
    // The count must rise before the call: DriverOf refuses an entry at 0, so CallVRX would not
    // reach the start entry. Later loads skip LoadModule but start the driver again, with their
    // own Mode.
    ++D.RefCount;  // counted also when the start below fails: the free then needs a good handle
    uint32_t Handle = GlimraxHandleTag | uint32_t(Index);
    if (!CallVRX(Handle, VRXStart, ValueOf(Mode), ValueOf(D.WorkBuffer.get()), 1, 0, 0, 0)) return 0;
    return Handle;
  });
}

uint32_t GlimraxLoadDriver(const std::string& Name, int32_t Mode) {
  return GuardErrorValue("GlimraxLoadDriver ", uint32_t(0), [&]() -> uint32_t {
    for (size_t I = 0; I < GlimraxDrivers.size(); ++I)
      if (GlimraxDrivers[I].Text == Name) return GlimraxLoadDriverAt(I, Mode);
    return 0;
  });
}

bool GlimraxFreeDriver(uint32_t Handle) {
  return GuardErrorValue("GlimraxFreeDriver ", false, [&] {
    // Stop is called at each free, not just the last, and a failed one leaves the count alone.
    // Success proves the handle good, so DriverOf is not null below.
    if (!CallVRX(Handle, VRXStop, 0, 0, 0, 0, 0, 0)) return false;
    TGlimraxDriver& D = *DriverOf(Handle);
    if (--D.RefCount == 0) Release(D);
    return true;
  });
}

bool GlimraxValidHandle(uint32_t Handle) { return DriverOf(Handle) != nullptr; }

bool GlimraxHonoursBuildBound(uint32_t Handle) {
  const TGlimraxDriver* D = DriverOf(Handle);
  return D && (D->Capabilities & VRXHonoursBuildBound);
}

bool CallVRX(uint32_t Handle, int32_t Entry, uintptr_t V1, uintptr_t V2, uintptr_t V3, uintptr_t V4,
             uintptr_t V5, uintptr_t V6) {
  return GuardErrorValue("CallVRX ", false, [&] {
    TGlimraxDriver* D = DriverOf(Handle);
    if (!D) {
      VRXErrorText = BadHandleText;
      return false;
    }
    // Catches a number out of range before the table is indexed; an empty table slot gives the
    // same error. Both refusals, bad handle and bad entry, leave VRXResults untouched.
    TVRXEntry Call = Entry >= 0 && Entry < VRXEntryCount ? D->Table[Entry] : nullptr;
    if (!Call) {
      VRXErrorText = "Bad Glimmerax driver entry.";
      return false;
    }
    uintptr_t V[6] = {V1, V2, V3, V4, V5, V6};
    bool Failed = Call(V) != 0;
    // V carries values both ways, and 0 from the entry means success. A failing entry is taken to
    // have left its message's address, or null, in V[4].
    std::memcpy(VRXResults, V, sizeof V);
    if (Failed) {
      VRXErrorText = BoundedText(reinterpret_cast<const char*>(V[4]), MaxErrorText);
      if (VRXErrorText.empty()) VRXErrorText = "Driver call failed.";
      return false;
    }
    VRXErrorText.clear();
    return true;
  });
}

uint32_t GlimraxCreateRLE(uint32_t Handle, const TBitPlaneDesc* Source, uint32_t Key, TRLEFrameHeader* Header,
                          uint8_t* Output, const TRLEFrameHeader* First, uint32_t OutputSize) {
  return GuardErrorValue("GlimraxCreateRLE ", uint32_t(0), [&]() -> uint32_t {
    const uint32_t Bound = GlimraxHonoursBuildBound(Handle) ? OutputSize : 0;
    if (!CallVRX(Handle, VRXBuildFrame, Key, ValueOf(Output), Bound, ValueOf(First), ValueOf(Source),
                 ValueOf(Header)))
      return 0;
    // The size comes back in the first value, which carried Key on the way in.
    return uint32_t(VRXResults[0]);
  });
}

bool GlimraxConvertRLE(uint32_t Handle, TRLEFrameHeader* Header, uint32_t Available) {
  return GuardErrorValue("GlimraxConvertRLE ", false,
                         [&] { return CallVRX(Handle, VRXConvertFrame, Available, 0, 0, 0, ValueOf(Header), 0); });
}

bool GlimraxDrawRLE(uint32_t Handle, const TRLEFrameHeader* Header, int32_t X, int32_t Y, const TBlitEffect* Effect,
                    const TBitPlaneDesc* Dest) {
  return GuardErrorValue("GlimraxDrawRLE ", false, [&] {
    return CallVRX(Handle, VRXDrawFrame, ValueOf(X), ValueOf(Y), 0, ValueOf(Effect), ValueOf(Header),
                   ValueOf(Dest));
  });
}

bool GlimraxDrawBitPlane(uint32_t Handle, const TBitPlaneDesc* Source, int32_t X, int32_t Y, uint32_t SourceKey,
                         const TBlitEffect* Effect, const TBitPlaneDesc* Dest) {
  return GuardErrorValue("GlimraxDrawBitPlane ", false, [&] {
    // The order differs from VRXDrawFrame: Dest is fifth and Effect sixth here. All values are
    // uintptr_t, so the compiler would not notice a swap.
    return CallVRX(Handle, VRXDrawBitPlane, ValueOf(Source), ValueOf(X), ValueOf(Y), SourceKey, ValueOf(Dest),
                   ValueOf(Effect));
  });
}

uint32_t GlimraxConvertColor(uint32_t Handle, uint8_t R, uint8_t G, uint8_t B) {
  return GuardErrorValue("GlimraxConvertColor ", uint32_t(0), [&]() -> uint32_t {
    // R 255, G 128, B 0 packs to 0xFF8000. A failed call gives 0xFFFFFFFF, which no 16-bit pixel
    // can equal, while 0 could be black.
    uint32_t Color = uint32_t(R) << 16 | uint32_t(G) << 8 | B;
    if (!CallVRX(Handle, VRXConvertColor, Color, 0, 0, 0, 0, 0)) return 0xFFFFFFFF;
    return uint32_t(VRXResults[0]);
  });
}
