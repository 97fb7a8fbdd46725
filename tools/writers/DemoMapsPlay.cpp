#include "tools/writers/DemoMapsPlay.h"

void WriteTownThug(TPoint Foot, const TPlaceGuard& Place) {
  Place(Foot, "thug", {{"Alliance", "thugs"}, {"MyEnemies", "player"}, {"CharacterName", "Thug"}});
}
