#include "tools/writers/DemoMapsMachinery.h"

#include "platform/SysUtils.h"
#include "tools/writers/DemoMapsParty.h"
#include "tools/writers/DemoMapsPlay.h"
#include "tools/writers/DemoWristLink.h"
#include "tools/writers/LvlWriter.h"

namespace {
std::string Tile(int32_t X, int32_t Y) { return "(" + IntToStr(X) + "," + IntToStr(Y) + ")"; }
}  // namespace

void WriteTownMachinery(TLvlWriter& W, int32_t EditorObject, TPoint Square, TPoint Lantern, const TPlaceGuard& Guard) {
  // A stone south of the moonstone: whoever steps onto it hears of it a second later.
  const int32_t SX = Square.X, SY = Square.Y + 96;
  W.Object(0, 0, 0, EditorObject, 0,
           {{"BaseClassAncestor", "gsontrigger"}, {"GUID", "murmurstone"}, {"TriggerEnabled", "True"},
            {"TriggerDelay", "30"}, {"OnTrigger", "say([stone.hums]);"},
            {"ListOfTiles", Tile(SX, SY) + " " + Tile(SX + 64, SY) + " " + Tile(SX + 32, SY + 16)}});
  // The watch calls the hour every 45 seconds.
  W.Object(Square.X, Square.Y, 0, EditorObject, 0,
           {{"BaseClassAncestor", "eventtimer"}, {"GUID", "watchbell"}, {"Interval", "450"}, {"Enabled", "True"},
            {"AutoReset", "True"}, {"OnTimer", "doorguard.say([doorguard.allwell]); playglobalsfx(WatchAttention.wav);"}});
  // The hero's watch: a message and the first objective a few seconds into the game (unless the
  // guard has already been asked), news of the villain later (the demo's "watch\" pictures).
  W.Object(Square.X, Square.Y, 0, EditorObject, 0,
           {{"BaseClassAncestor", "eventtimer"}, {"GUID", "watchnews"}, {"Interval", "30"}, {"Enabled", "True"},
            {"AutoReset", "False"}, {"OnTimer", "addmessage(welcome.bmp);ifnotgameflagexists(key_given);addobjective(watchcall);endif;"}});
  W.Object(Square.X, Square.Y, 0, EditorObject, 0,
           {{"BaseClassAncestor", "eventtimer"}, {"GUID", "villainnews"}, {"Interval", "600"}, {"Enabled", "True"},
            {"AutoReset", "False"}, {"OnTimer", std::string("addmessage(tipoff.bmp); addvillainbio(") + DemoVillainBio + ");"}});
  // The square's low hum, heard everywhere, and a dog by the crates.
  W.Object(Square.X, Square.Y, 0, EditorObject, 0,
           {{"BaseClassAncestor", "soundplayer"}, {"GUID", "squarehum"}, {"AudioFile", "Watchbuttonmash.wav"},
            {"Continuous", "True"}, {"UseAsAmbientFill", "True"}, {"Volume", "40"}});
  W.Object(Square.X - 200, Square.Y - 40, 0, EditorObject, 0,
           {{"BaseClassAncestor", "soundplayer"}, {"GUID", "dog"}, {"AudioFile", "swingfast.wav,Click2.wav"},
            {"SelfPlay", "FixedInterval"}, {"MaxInterval", "80"}});
  TDemoProps Gunner = {{"Alliance", "watch"}, {"MyFriends", "townsfolk,player,party"}, {"CharacterName", "Watch Gunner"}};
  for (auto& P : DemoGunnerMind()) Gunner.push_back(P);
  Guard(Lantern, "gunguard", std::move(Gunner));
}

void WriteWatchRelief(TLvlWriter& W, int32_t PathCornerKind, TPoint Road, TPoint Pattern, const TPlaceGuard& Guard) {
  WriteDemoCorners(W, PathCornerKind, "northroad", {Road, {Road.X + 40, Road.Y + 20}});
  Guard(Pattern, "watchpattern",
        {{"Alliance", "watch"}, {"MyFriends", "townsfolk,player,party"}, {"CharacterName", "Watchman"},
         {"GroupName", "watchrelief"}, {"Enabled", "false"}});
}
