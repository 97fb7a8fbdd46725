// The demo played from the splash to the credits, headless, by one chain of scripted input: the
// options on the way in (the music turned down, quick save moved to K, both written to the settings
// file), a new hero made on the creation screen with the fire ball among its powers, the intro
// journal, the gate guard's quest, the thug who fights back (the hero's strength and fire balls, Tam
// beside), the key from the strongbox, the door into the house, the keeper's cut scene, his
// count-down, the Slow Time he teaches and the power he offers, a quick save on the moved key and a
// quick load with the powers that were on still on, a save on the wrist-link's save page, the street
// map to the ember works, the Ember King, slowed by the hero, who casts fire balls until he falls,
// the ending's pages, the main menu and the credits; then Load Game from the main menu brings back
// the wrist-link's save, and the watch's quit question leads to the main menu and out. Neither the
// ending nor the quit leaves a game for an autosave to store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoCharacter.h"
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoScreens.h"
#include "tools/writers/DemoStory.h"
#include "tools/writers/DemoTalk.h"

namespace {

using gameprogram::CountNear;
using ::testing::HasSubstr;
using ::testing::Not;

class CampaignTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    LogCombat();
  }
  // Whether the shot shows the picture's pixel at At, through the display's 16 bits.
  bool Shows(const TBitmap& Shot, const TBitmap& Want, TPoint At, int32_t Tolerance = 8) {
    const TColor W = ColorFrom16(ColorTo16(Want.Pixel(At.X, At.Y), TPixelFormat::pf565), TPixelFormat::pf565);
    const TColor G = Shot.Pixel(At.X, At.Y);
    auto Near = [&](int32_t A, int32_t B) { return std::abs(A - B) <= Tolerance; };
    return Near(GetRValue(G), GetRValue(W)) && Near(GetGValue(G), GetGValue(W)) && Near(GetBValue(G), GetBValue(W));
  }
  // Inputs by the clock (the front end and the screens the play opens) and by the frame (the play).
  void After(int Ms, const std::string& What) { Args.push_back("after=" + std::to_string(Ms) + "," + What); }
  void At(int Frame, const std::string& What) { Args.push_back("at=" + std::to_string(Frame) + "," + What); }
  void Click(int Ms, int X, int Y) { After(Ms, "click," + std::to_string(X) + "," + std::to_string(Y)); }
  void Key(int Ms, int Code) { After(Ms, "key," + std::to_string(Code)); }
  std::string WhereLine(const std::string& Start) {
    const std::string Text = LogText();
    const size_t At = Text.find(Start);
    return At == std::string::npos ? "" : Text.substr(At, Text.find('\r', At) - At);
  }
  std::vector<std::string> Args = {"seed=1"};
};

// Display points of the wrist-link's menu.
const char* const SaveRow = "click,300,265";
const char* const QuitRow = "click,300,385";

TEST_F(CampaignTest, FromTheSplashThroughTheStoryToTheEndingAndTheCredits) {
  RunTimeLimit = 300;
  // ---- the front end: the splash pictures, the menu, a new hero ----
  Key(500, 32);
  Key(300, 32);
  // ---- the options on the way in: the music turned down, quick save moved from F2 to K ----
  Click(800, 400, 497);  // Options
  After(800, "shot," + Shot("options"));
  Click(100, 600, 110);  // the music knob
  Click(100, 250, 395);  // the QuickSave key's frame
  Key(100, 75);          // K
  Key(300, 27);          // back to the menu: the settings are written
  Click(1200, 400, 420);  // New Game
  Click(300, 400, 270);  // Create a New Hero
  for (int Code : {'N', 'O', 'V', 'A'}) Key(100, Code);
  Click(100, 100, 400);  // Don't Hurt Me
  Click(300, 300, 470);  // the three powers: super speed, super strength, the fire ball
  for (TPoint P : {TPoint{202, 313}, TPoint{256, 313}, TPoint{418, 400}, TPoint{575, 443}}) Click(150, P.X, P.Y);
  Click(200, 680, 575);  // Done: the hero is built, the intro journal opens
  After(6000, "shot," + Shot("journal1"));
  Click(100, 760, 585);
  Click(500, 760, 585);

  // ---- the town, frame by frame ----
  At(10, std::string("clickon,") + DemoGuardGuid);
  At(95, "shot," + Shot("talk"));
  At(100, "click,400,446");  // "Is there anything I can do?": the quest and the gate key
  At(130, "click,400,422");  // "Thank you!"
  At(152, "key,50");         // super strength on
  for (int F : {155, 190, 230, 270}) At(F, "clickon,thug");
  At(300, "key,51");  // the fire ball made the current spell
  for (int F : {305, 360, 420}) At(F, "rclickon,thug");
  At(320, "shot," + Shot("fireball"));
  At(470, "clickon,thug");
  At(510, "where,thug");
  At(520, "clickon,strongbox");  // the house key
  At(610, "clickon,towndoor");
  At(690, "clickon,towndoor");  // through the open door into the house

  // ---- the house: the keeper's story, his power, a quick save and a quick load ----
  At(810, "clickon,keeper");
  At(850, "shot," + Shot("cutscene"));
  After(100, "frame,1000");
  After(100, "stopped");  // the count-down ran out: the power offered
  After(500, "shot," + Shot("selector"));
  Click(200, 190, 230);  // x-ray vision
  Click(300, 578, 437);  // OK
  At(1100, "where,player");
  At(1101, "key,75");  // quick save, on the key the options gave it
  At(1110, "click,300,400");
  At(1160, "where,player");
  At(1170, "key,114");  // quick load: back where the save was made
  At(1240, "where,player");
  // The wrist-link's save page: the game saved as "house".
  At(1242, "key,87");
  After(100, "frame,1242");
  After(100, "stopped");
  After(500, SaveRow);
  for (int Code : {'H', 'O', 'U', 'S', 'E'}) Key(150, Code);
  Key(200, 13);
  After(600, "shot," + Shot("wristsaved"));
  Key(200, 79);  // OK
  Key(300, 27);  // back to the watch's menu
  Key(300, 27);  // and to the game

  // ---- the street map to the ember works ----
  At(1245, "key,77");
  After(100, "frame,1245");
  After(100, "stopped");
  After(800, "move," + std::to_string(DemoLairZonePoint.X) + "," + std::to_string(DemoLairZonePoint.Y));
  After(300, "shot," + Shot("streetmap"));
  Click(200, DemoLairZonePoint.X, DemoLairZonePoint.Y);

  // ---- the Ember King: fire balls at the party, then blow after blow until he falls ----
  At(1300, "where,player");  // the powers kept on across the map change are still on
  At(1302, "key,53");        // Slow Time, the keeper's gift
  At(1320, "where,player");
  At(1330, "shot," + Shot("lair"));
  for (int F = 1400; F <= 3400; F += 10) At(F, "clickon," + std::string(DemoBossGuid));
  At(1600, "where," + std::string(DemoBossGuid));

  // ---- the ending's pages, the main menu, the credits, and out ----
  After(100, "frame,1310");
  After(100, "stopped");
  After(1500, "shot," + Shot("ending1"));
  After(100, "focuslost");  // the finished game must not be stored over the player's own
  After(200, "focusback");
  Click(100, 760, 585);
  After(500, "shot," + Shot("ending2"));
  Click(100, 760, 585);
  After(1500, "shot," + Shot("menu"));
  Click(100, 400, 537);  // Credits
  After(800, "shot," + Shot("credits1"));
  Click(100, 700, 575);
  After(300, "shot," + Shot("credits2"));
  Click(100, 700, 575);

  // ---- Load Game from the main menu: the house as the wrist-link saved it; then the watch's quit ----
  Click(1200, 400, 459);
  After(800, "shot," + Shot("load"));
  Key(100, 40);  // "AutoSave" is first, then "house"
  Key(300, 13);
  After(5000, "where,player");
  After(100, "shot," + Shot("loaded"));
  Key(300, 27);  // the watch
  After(500, QuitRow);
  After(400, "key,88");   // Yes: the main menu
  After(1500, "focuslost");  // no game to store now
  After(200, "focusback");
  Click(200, 400, 574);  // Exit

  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  ExpectStampedInOrder({"Music volume set to 68", "Map File=town.lvl", "Start level", "thug is knocked out",
                        "Map File=house.lvl", "Change focus to keeper", "Map File=house.lvl", "Map File=lair.lvl",
                        "emberking is knocked out", "App was Deactivated", "Input: display written to " + Shot("load"),
                        "Map File=house.lvl", "Load complete", "App was Deactivated", "Freeing resources"});
  ExpectShutDownLines();
  EXPECT_FALSE(HasStampedLine("AutoSave")) << "a finished or quit game was stored";

  // The hero as made and sworn in as a deputy of the watch (the title's hit points on his 250), the
  // thug beaten, the boss's fire balls paid for (16 points each; slowed, he throws fewer than his
  // three before he closes in); they land, but the fire ball the hero still holds from the town
  // keeps him from burning.
  EXPECT_THAT(WhereLine("Input: player named nova"),
              HasSubstr("difficulty 1, hit points " + std::to_string(250 + DemoDeputyHitPoints) +
                        ", power points 250, titles superspeed,superstrength1,superfireball," + DemoDeputyTitle));
  EXPECT_THAT(WhereLine("Input: frame 510,"), HasSubstr(", dead,"));
  EXPECT_THAT(WhereLine("Input: frame 1600,"), ::testing::ContainsRegex("power used (16|32|48), powers on superfireball"));
  EXPECT_THAT(WhereLine("Input: frame 1300,"), HasSubstr(", damage 0,"));
  ExpectStampedInOrder({"Map File=lair.lvl", "Player Takes 0 points of Damage", "Player strikes at emberking"});
  // Slow Time, which the keeper taught, on at the Ember King.
  EXPECT_THAT(WhereLine("Input: frame 1320,"), HasSubstr("powers on superstrength1,superfireball,supertimeslow"));
  // The quick load put the hero back where the save was made.
  const auto PlaceIn = [](const std::string& W) {
    const size_t From = W.find("player at ");
    if (From == std::string::npos) return std::string("no player in: ") + W;
    return W.substr(From, W.find(',', W.find(',', From) + 1) - From);
  };
  const auto Place = [&](const std::string& Line) { return PlaceIn(WhereLine(Line)); };
  EXPECT_EQ(Place("Input: frame 1240,"), Place("Input: frame 1100,"));
  EXPECT_NE(Place("Input: frame 1160,"), Place("Input: frame 1100,"));
  // The powers on at the save (the strength from the town, the fire ball as the spell, both still
  // on after the power the keeper gave) are on again after the quick load and after the next map.
  const auto PowersIn = [](const std::string& W) {
    return W.find(", powers on ") == std::string::npos ? "no powers in: " + W : W.substr(W.rfind(", powers on "));
  };
  const auto Powers = [&](const std::string& Line) { return PowersIn(WhereLine(Line)); };
  EXPECT_EQ(Powers("Input: frame 1100,"), ", powers on superstrength1,superfireball");
  EXPECT_EQ(Powers("Input: frame 1240,"), Powers("Input: frame 1100,"));
  EXPECT_EQ(Powers("Input: frame 1300,"), Powers("Input: frame 1100,"));

  // The options on the way in: written to the settings file, and the moved key saved the game.
  const TMemIniFile Ini(Game + "zarn.ini");
  EXPECT_EQ(Ini.ReadString("Settings", "MusicVolume", ""), "68");
  EXPECT_EQ(Ini.ReadString("HotKeys", "75", ""), "kaQuickSave");
  EXPECT_EQ(Ini.ReadString("HotKeys", "113", ""), "");
  EXPECT_TRUE(Shows(*Picture("options"), *MakeScreenPicture("interface\\MainMenuOptions.bmp"), {300, 60}));

  // The wrist-link's save, and Load Game from the main menu after the credits: the hero back where
  // the save was made, with the powers that were on.
  const TMemIniFile House(Game + "savegames/house/game.idx");
  EXPECT_EQ(House.ReadString("MapInfo", "Name", ""), "house.lvl");
  EXPECT_EQ(House.ReadString("PowerActive", "superstrength1", ""), "1");
  EXPECT_EQ(House.ReadString("PowerActive", "superfireball", ""), "1");
  EXPECT_EQ(House.ReadString("PowerActive", "superxrayvision", ""), "0");
  const size_t LastWhere = Text.rfind("Input: frame ");
  ASSERT_NE(LastWhere, std::string::npos);
  const std::string AfterLoad = Text.substr(LastWhere, Text.find('\r', LastWhere) - LastWhere);
  EXPECT_THAT(AfterLoad, HasSubstr(", map house.lvl,"));
  EXPECT_EQ(PlaceIn(AfterLoad), Place("Input: frame 1240,"));
  EXPECT_EQ(PowersIn(AfterLoad), Powers("Input: frame 1240,"));
  EXPECT_TRUE(Shows(*Picture("load"), *MakeScreenPicture("interface\\LoadGameUp.bmp"), {90, 300}));
  EXPECT_GT(CountNear(*Picture("wristsaved"), Rect(300, 165, 500, 200), clWhite, 40), 100) << "Save Complete!";
  // The loaded game's power bar (speed, strength, x-ray, the fire ball, slow time from the top): the
  // lit frames of the two powers that are on (the demo's icons have a gold frame when lit).
  const TColor LitFrame = RGB(255, 210, 60);
  for (int32_t Cell = 0; Cell < 5; ++Cell) {
    const int32_t Lit = CountNear(*Picture("loaded"), Rect(752, 10 + 48 * Cell, 800, 58 + 48 * Cell), LitFrame);
    if (Cell == 1 || Cell == 3)
      EXPECT_GT(Lit, 200) << "cell " << Cell;
    else
      EXPECT_LT(Lit, 20) << "cell " << Cell;
  }

  // The quick save holds the story so far: the house, the key, the quest, the journal page, the
  // keeper's message and count-down, the power taken.
  const TMemIniFile Save(Game + "savegames/quicksave/game.idx");
  EXPECT_EQ(Save.ReadString("MapInfo", "Name", ""), "house.lvl");
  EXPECT_THAT(Save.ReadString("player", "inventory.listofitems", ""), HasSubstr("house key"));
  EXPECT_THAT(Save.ReadString("mastgameobject", "flags", ""), HasSubstr("key_given=1"));
  EXPECT_THAT(Save.ReadString("mastgameobject", "flags", ""), HasSubstr(std::string(DemoStoryClockFlag) + "=1"));
  EXPECT_THAT(Save.ReadString("AdventureLog", "List", ""), HasSubstr(DemoStoryJournalPage));
  EXPECT_EQ(Save.ReadString("PowerEnabled", "superxrayvision", ""), "1");
  std::string SaveText;
  ASSERT_TRUE(ReadFileBytes(Game + "savegames/quicksave/game.idx", SaveText));
  EXPECT_THAT(SaveText, HasSubstr("mission1")) << "the guard's quest on the wrist-link";

  // The pictures of the road.
  EXPECT_TRUE(Shows(*Picture("journal1"), *MakeCharacterPicture("journal\\Page01.bmp"), {400, 60}));
  EXPECT_GT(CountNear(*Picture("talk"), Rect(100, 50, 200, 150), RGB(160, 30, 30), 10), 400) << "the guard";
  EXPECT_GT(CountNear(*Picture("cutscene"), Rect(0, 555, 800, 600), clBlack, 4), 12000) << "the letterbox";
  EXPECT_GT(CountNear(*Picture("streetmap"),
                      Rect(DemoLairZonePoint.X + 22, DemoLairZonePoint.Y + 30, DemoLairZonePoint.X + 140,
                           DemoLairZonePoint.Y + 80),
                      RGB(255, 255, 0)),
            2000)
      << "the ember works' tooltip";
  EXPECT_TRUE(Shows(*Picture("credits1"), *MakeScreenPicture("interface\\CreditsPage1.bmp"), {400, 60}));
  EXPECT_TRUE(Shows(*Picture("credits2"), *MakeScreenPicture("interface\\CreditsPage2.bmp"), {400, 60}));
  for (const char* Page : {"ending1", "ending2"})
    EXPECT_TRUE(Shows(*Picture(Page), *MakeCharacterPicture(std::string("journal\\") + Page + ".jrn"), {400, 60}))
        << Page;
}

}  // namespace
