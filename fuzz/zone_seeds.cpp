// Starting streams for zone_fuzz: the zones of a small lit map (a plain zone with a tile and an
// item, a steady light and a flickering one) saved with their pixels.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ZoneSeeds.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TAniMap Map;
  BuildSeedMap(Map);
  for (int32_t I = 0; I < Map.GetZoneCount(); ++I) {
    TMemoryStream S;
    const uint8_t Kind = Map.Zone(I)->IsLightZone() ? 1 : 0;
    S.Write(&Kind, 1);
    Map.Zone(I)->SaveToStream(S, true);
    FuzzWriteSeed(argv[1], "zone" + std::to_string(I), std::string(reinterpret_cast<const char*>(S.Memory()), size_t(S.Size())));
  }
  return 0;
}
