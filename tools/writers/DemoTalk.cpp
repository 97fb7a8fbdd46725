#include "tools/writers/DemoTalk.h"

#include <memory>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoWristLink.h"

namespace {
// A frame Width x Height: a border Thickness wide in Edge around a fuchsia (see-through) inside.
std::unique_ptr<TBitmap> PanelFrame(int32_t Width, int32_t Height, int32_t Thickness, TColor Edge) {
  auto Picture = std::make_unique<TBitmap>(Width, Height);
  TCanvas& Canvas = *Picture->Canvas();
  Canvas.Brush.Color = Edge;
  Canvas.FillRect(Rect(0, 0, Width, Height));
  Canvas.Brush.Color = RGB(200, 170, 90);
  Canvas.FillRect(Rect(2, 2, Width - 2, Height - 2));
  Canvas.Brush.Color = clFuchsia;
  Canvas.FillRect(Rect(Thickness, Thickness, Width - Thickness, Height - Thickness));
  return Picture;
}

// A 64 x 64 face on fuchsia: skin, a helmet in Helmet, two eyes and a mouth.
std::unique_ptr<TBitmap> Portrait(TColor Helmet) {
  auto Picture = std::make_unique<TBitmap>(64, 64);
  TCanvas& Canvas = *Picture->Canvas();
  Canvas.Brush.Color = clFuchsia;
  Canvas.FillRect(Rect(0, 0, 64, 64));
  Canvas.Pen.Color = clBlack;
  Canvas.Brush.Color = RGB(230, 190, 150);
  Canvas.Ellipse(Rect(12, 10, 52, 60));
  Canvas.Brush.Color = Helmet;
  Canvas.Rectangle(Rect(10, 4, 54, 22));
  Canvas.Brush.Color = clBlack;
  Canvas.FillRect(Rect(22, 30, 27, 35));
  Canvas.FillRect(Rect(37, 30, 42, 35));
  Canvas.FillRect(Rect(24, 46, 40, 49));
  return Picture;
}

void WriteText(const std::string& Path, const std::string& Text) {
  ForceDirectories(ExtractFilePath(Path));
  if (!WriteFileAtomic(Path, Text)) throw std::runtime_error("cannot write " + Path);
}
}  // namespace

std::string DemoWatchReliefCall() {
  return "spawn(2,northroad,relief," + IntToStr(DemoWatchReliefDelay) + ",watchrelief);";
}

TConversationFile DemoGuardConversation() {
  TConversationFile File;
  File.Else = "greet";
  File.Starts = {{"all(ggo(gate_open))", "open"}};
  File.Default = "Farewell.";
  File.Image = "guard.bmp";
  File.Sections = {
      {"greet", "Halt, %playername%! %Sir|Madam%, the gate is closed until the bandits are caught.", "", "",
       {{"Why is the gate closed?", "", "why", ""},
        {"I have the gate key. Open up!", "all(flg(gatekey))", "open",
         "gameaddflag(gate_open,1);" + std::string(DemoGateGuid) + ".doaction(open);" + DemoWatchReliefCall()},
        {"Is there anything I can do?", "all(ggo(!key_given))", "help", ""}},
       "", ""},
      {"why", "Bandits on the north road, %playername%. Nobody passes without the key.", "", "",
       {{"Who has the key?", "", "help", ""}, {"I've had enough of this city. Let me out.", "", "leave", ""}},
       "none", "greet"},
      // The way out of the story: the hero walks away and the game fades to black.
      {"leave", "Leaving is free, %playername%; it's the road in that is barred. Go, then, and don't look back.", "",
       "", {{"[Leave the city for good]", "", "", DemoGiveUpScript}}, "none", "greet"},
      // The quest: the watch's key, and a mission on the wrist-link.
      {"help", "The Ember King's gang raids the north road. Ask the keeper in the house; he knows where they hide. "
               "Take my spare key, and tell nobody where you got it.",
       "gameaddflag(key_given,1);player.addflag(gatekey);" + DemoObjectiveDone("watchcall") +
           "ifnotgameflagexists(keeper_met);addobjective(mission1);endif;player.addtitle(" + DemoDeputyTitle + ");" +
           "setinvisvisibleclock(\"player.say([" + DemoHeroDeputyLine + "])\",0,1);",
       "", {}, "Thank you!", "greet"},
      {"open", "The gate is open. Safe travels, %playername%!", "", "", {}, "", ""},
  };
  return File;
}

const char* const DemoKeeperStoryLine =
    "The Ember King hides at the old Ember Works, past the north road. Carry fire of your own against his!";

std::vector<TSayTextSection> DemoSayTexts() {
  const std::string Gift = "Take my gift, %playername%: time itself will slow for you. And choose one power more.";
  return {{"guard.say", "Keep moving.", {{"all(ggo(gate_open))", "The road is yours.", "", "clGreen"}}},
          {"guard.say2", "Bandits everywhere these days.", {}},
          {"hero.leaves", "Let the Ember King have it.", {}},
          // The street map's zones before the story's steps (DemoStory.h), and a container with nothing for him.
          {"hero.nokey", "The house is locked, and I have no key.", {}},
          {"hero.noquest", "First I should ask the gate guard what I can do.", {}},
          {"hero.thug", "Not while that thug troubles the square.", {}},
          {"hero.noway", "I don't know the way there yet.", {}},
          {"hero.empty", "Empty.", {}},
          // The keeper's story in his cut scene, and his gift when the clock runs out.
          {"keeper.story", DemoKeeperStoryLine, {}},
          // The gift's line has the hero say what he gained (the keeper has met him by then).
          {"keeper.gift", Gift, {{"all(ggo(keeper_met))", Gift, std::string("player.say([") + DemoHeroGiftLine + "]);", ""}}},
          // What the hero gains, in his own words: the guard's quest (the title, the key and, unless
          // he has met the keeper already, the next objective) and the keeper's gift.
          {DemoHeroDeputyLine, "A deputy of the watch: tougher, and my blows land surer! And the gate key is mine.",
           {{"all(ggo(!keeper_met))",
             "A deputy of the watch: tougher, and my blows land surer! The gate key is mine. Next: find the keeper.", "",
             ""}}},
          {DemoHeroGiftLine, "Slow Time is mine: a new power on my bar!", {}},
          {DemoHeroHouseKeyLine, "The house key!", {}},
          // The others' words in the maps' scripts: Tam as she joins, the moonstone, the door guard's
          // call and the hero's word over the fallen Ember King.
          {"tam.joins", "I'm coming with you!", {}},
          {"stone.hums", "The stone hums under your feet.", {}},
          {"doorguard.allwell", "All is well!", {}},
          {"hero.over", "It is over.", {}},
          {"keeper.again", "You know the way, %playername%. The Ember Works lie past the north road.", {}}};
}

void WriteDemoTalk(const std::string& GameDir) {
  const std::string Dir = IncludeTrailingBackslash(GameDir);
  DemoGuardConversation().SaveToFile(Dir + "conversations\\guard.cnv");
  SaveSayTextFile(Dir + "conversations\\SayText.ini", DemoSayTexts());
  WriteText(Dir + "conversations\\RandText.ini",
            "[guard.say]\r\n1=Halt!\r\n2=Who goes there?\r\n[guard.say2]\r\n1=[guard.say]\r\n"
            "[guard.say3]\r\n1=Move along, %playername%.\r\n2=[guard.say2]\r\n"
            "[guard.think]\r\n1=My feet hurt.\r\n2=Is it lunch yet?\r\n");
  WriteBmpFile(Dir + "interface\\TextBord.bmp", *PanelFrame(615, 115, 7, RGB(60, 40, 20)));
  WriteBmpFile(Dir + "interface\\rspBord.bmp", *PanelFrame(415, 115, 7, RGB(60, 40, 20)));
  WriteBmpFile(Dir + "interface\\TextBord1.bmp", *PanelFrame(615, 115, 7, RGB(90, 90, 90)));
  WriteBmpFile(Dir + "interface\\rspBord1.bmp", *PanelFrame(415, 115, 7, RGB(90, 90, 90)));
  WriteBmpFile(Dir + "portraits\\characterimage.bmp", *Portrait(RGB(120, 120, 120)));
  WriteBmpFile(Dir + "portraits\\guard.bmp", *Portrait(RGB(160, 30, 30)));
}
