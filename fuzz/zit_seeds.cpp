// Starting caches for zit_fuzz: the small lit map's zone cache as the game writes it (sizes only)
// and with the atlas pixels.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ZoneSeeds.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TAniMap Map;
  BuildSeedMap(Map);
  for (bool Pixels : {false, true}) {
    TMemoryStream S;
    for (int32_t I = 0; I < Map.GetZoneCount(); ++I) Map.Zone(I)->SaveToStream(S, Pixels);
    FuzzWriteSeed(argv[1], Pixels ? "pixels.zit" : "sizes.zit", std::string(reinterpret_cast<const char*>(S.Memory()), size_t(S.Size())));
  }
  return 0;
}
