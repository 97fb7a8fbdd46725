// Starting caches for zit_fuzz: the small lit map's zone cache as the game writes it (sizes only),
// and a cache with the atlas pixels of the same map at tile size 1 (large inputs would only slow
// the runs; zone_fuzz reads whole atlases).
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ZoneSeeds.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  for (bool Pixels : {false, true}) {
    TAniMap Map;
    BuildSeedMap(Map, true, Pixels ? 1 : 4);  // tile size 1: small atlases, small inputs
    TMemoryStream S;
    for (int32_t I = 0; I < Map.GetZoneCount(); ++I) Map.Zone(I)->SaveToStream(S, Pixels);
    FuzzWriteSeed(argv[1], Pixels ? "pixels.zit" : "sizes.zit", std::string(reinterpret_cast<const char*>(S.Memory()), size_t(S.Size())));
  }
  return 0;
}
