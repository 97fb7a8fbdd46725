#include "tools/writers/DemoMapsPlay.h"

#include "platform/SysUtils.h"
#include "tools/writers/LvlWriter.h"

namespace {
std::string ArrivalGroup(const std::string& From) { return "from" + LowerCase(ChangeFileExt(From, "")); }
}  // namespace

std::string DemoExitScript(const std::string& To, const std::string& From) {
  return "loadmap(" + To + ",default," + ArrivalGroup(From) + ");";
}

void WriteDemoArrival(TLvlWriter& W, int32_t EditorObject, TPoint At, const std::string& From) {
  W.Object(At.X, At.Y, 0, EditorObject, 0,
           {{"BaseClassAncestor", "pathcorner"}, {"GUID", ArrivalGroup(From) + " corner"},
            {"GroupName", ArrivalGroup(From)}});
}

void WriteTownThug(TPoint Foot, const TPlaceGuard& Place) {
  Place(Foot, "thug", {{"Alliance", "thugs"}, {"MyEnemies", "player"}, {"CharacterName", "Thug"}});
}
