// One zone's stream form with its atlas pixels, as a plain zone or as a light zone (the first
// byte chooses), read into a small map's zone and written back. Sizes, lengths, counts, zone and
// strip references and light rectangles that make no sense are refused or bounded.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzSupport.h"
#include "mapengine/map/AniMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1) return 0;
  static TAniMap* Map = [] {
    auto* M = new TAniMap();
    M->SetWidth(6);
    M->SetHeight(6);
    return M;
  }();
  std::unique_ptr<TZone> Zone = Data[0] & 1 ? std::make_unique<TLightZone>(Map) : std::make_unique<TZone>(Map);
  TMemoryStream Stream;
  FuzzFill(Stream, Data + 1, Size - 1);
  Zone->LoadFromStream(Stream);
  TMemoryStream Saved;
  Zone->SaveToStream(Saved, true);
  return 0;
}
