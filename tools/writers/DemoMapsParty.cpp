// The party's people and places in the demo's maps.
#include "tools/writers/DemoMapsParty.h"

#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/LvlWriter.h"

const char* const DemoCompanionGuid = "tam";
const char* const DemoHouseStart = "housestart";
const char* const DemoTownStart = "towngate";

void WriteDemoCorners(TLvlWriter& Out, int32_t PathCornerKind, const std::string& Group,
                      std::initializer_list<TPoint> Points) {
  int32_t N = 0;
  for (TPoint P : Points)
    Out.Object(P.X, P.Y, 0, PathCornerKind, 0,
               {{"BaseClassAncestor", "pathcorner"}, {"GUID", Group + IntToStr(++N)}, {"GroupName", Group}});
}

void WriteDemoCompanion(TLvlWriter& Out, int32_t Kind, TPoint Foot, const std::string& MeetAt) {
  Out.Object(Foot.X - HumanoidFootX, Foot.Y + (HumanoidHeight - HumanoidFootY), 0, Kind, 0,
             {{"BaseClassAncestor", "character"},
              {"GUID", DemoCompanionGuid},
              {"CharacterName", "Tam"},
              {"Alliance", "townsfolk"},
              {"MyFriends", "player,watch"},
              // She takes on enemies close to the party, not every one in sight across the square.
              {"Detection", "100"},
              {"inventory.listofitems", "cloak"},
              {"OnLoad", "addtoparty;moveparty(" + MeetAt + ");giveitem(cloak,player);say([tam.joins]);"}});
}
