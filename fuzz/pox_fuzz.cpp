// Art resource files (".pox") from arbitrary bytes: every type code's header and frames, loaded
// at once and on demand, then every frame drawn. A damaged file is refused with a log line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "fuzz/FuzzSupport.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/resources/Resource.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (!FuzzUseDriver(VRXMode565)) return 0;
  const std::string Name = "pox_fuzz_" + std::to_string(getpid()) + ".pox";
  FuzzWriteInput(Name, Data, Size);
  GamePath = "/tmp/";
  ArtPath = "/tmp/";
  std::vector<uint16_t> Px(size_t(48) * 40, 0x0101);
  const TBitPlaneDesc Dest{Px.data(), 48, 40, VRXMode565, 96, 0, 0};
  for (bool OnDemand : {false, true}) {
    std::unique_ptr<TResource> R;
    try {
      R = OpenResourceEx("zarn-fuzz-" + std::to_string(getpid()) + "-" + Name, OnDemand);
    } catch (const std::exception&) {
      continue;
    }
    if (!R) continue;
    TAniFigure Figure(10, 30, 0, 1, true);
    for (int32_t I = 1; I <= 8; ++I) {
      Figure.Frame = uint16_t(I);
      R->RenderFrame(&Figure, Dest);
    }
    R->MemSize();
  }
  return 0;
}
