// Small helpers shared by the fuzz targets and their seed writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

// Writes one input to a file of its own (per process, so parallel fuzzers do not collide) for
// readers that take a file name; answers the path.
inline std::string FuzzWriteInput(const std::string& Name, const uint8_t* Data, size_t Size) {
  const std::string Path = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-" + Name;
  std::ofstream(Path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                               static_cast<std::streamsize>(Size));
  return Path;
}

// Writes Bytes to the file at Path (a game folder's file, so the path cache forgets what it knew).
#include "platform/Files.h"
inline void FuzzWriteFile(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary | std::ios::trunc).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  FlushPathCache();
}

inline void FuzzWriteSeed(const std::string& Dir, const std::string& Name, const std::string& Bytes) {
  std::ofstream(Dir + "/" + Name, std::ios::binary | std::ios::trunc).write(Bytes.data(),
                                                                           static_cast<std::streamsize>(Bytes.size()));
}

// The real effects driver of the fuzz build's game folder, started once in Mode (5-5-5 makes every
// frame read from a stream go through the in-place conversion).
#include "base/VRX.h"
#include "base/glimrax.h"

inline bool FuzzUseDriver(int32_t Mode) {
  static const bool Registered = GlimraxInit(ZARN_GAME_DIR) == -1 && !GlimraxDrivers.empty();
  if (!Registered) return false;
  if (DriverHandle && DriverPixelMode == Mode) return true;
  if (DriverHandle) GlimraxFreeDriver(DriverHandle);
  DriverPixelMode = Mode;
  DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, Mode);
  return DriverHandle != 0;
}

// The input as a memory stream at position 0.
#include "platform/Classes.h"

inline void FuzzFill(TMemoryStream& Stream, const uint8_t* Data, size_t Size) {
  if (Size) Stream.Write(Data, int64_t(Size));
  Stream.SetPosition(0);
}
