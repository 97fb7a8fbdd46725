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

inline void FuzzWriteSeed(const std::string& Dir, const std::string& Name, const std::string& Bytes) {
  std::ofstream(Dir + "/" + Name, std::ios::binary | std::ios::trunc).write(Bytes.data(),
                                                                           static_cast<std::streamsize>(Bytes.size()));
}
