// The main menu's load game, credits and options, played by the clock: a saved game (made by a
// first run) loaded from the load screen into the game; back at the menu the credits paged through
// and left; then the options change the music volume, the gamma and a hot key, and write them to
// "zarn.ini".
#include <gmock/gmock.h>

#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoScreens.h"

namespace {

using gameprogram::GameProgramTest;
using ::testing::HasSubstr;
using ::testing::Not;

class FrontEndScreensTest : public GameProgramTest {
 protected:
  // The shot's pixel against the picture's, through the display's 16 bits and its gamma ramp.
  void ExpectShows(const std::string& ShotName, const std::string& Picture, TPoint At, int32_t Tolerance = 6) {
    TBitmap S;
    ASSERT_NO_THROW(S.LoadFromFile(Shot(ShotName))) << ShotName;
    const TColor Want = ColorFrom16(ColorTo16(MakeScreenPicture(Picture)->Pixel(At.X, At.Y), TPixelFormat::pf565),
                                    TPixelFormat::pf565);
    const TColor Got = S.Pixel(At.X, At.Y);
    auto Near = [&](int32_t A, int32_t B) { return std::abs(A - B) <= Tolerance; };
    EXPECT_TRUE(Near(GetRValue(Got), GetRValue(Want)) && Near(GetGValue(Got), GetGValue(Want)) &&
                Near(GetBValue(Got), GetBValue(Want)))
        << ShotName << " at " << At.X << "," << At.Y << ": " << std::hex << Got << " for " << Want;
  }
};

TEST_F(FrontEndScreensTest, LoadAGameThenPageThroughTheCreditsThenChangeTheOptions) {
  // The saves to load: the house entered (which saves "AutoSave"), then a quick save there.
  ASSERT_EQ(RunGame({"frames=120", "map=house.lvl@20", "key=113@80"}), 0);
  ASSERT_TRUE(FileExists(Game + "savegames/quicksave/game.idx"));

  std::vector<std::string> Args = {"after=500,key,32", "after=300,key,32"};
  for (const char* A : {"after=800,click,400,459", "after=800,shot,", "after=100,key,40", "after=300,shot,",
                        "after=100,key,13", "after=5000,where", "after=100,key,27", "after=500,click,300,385", "after=800,key,88",
                        "after=1500,click,400,535", "after=800,shot,", "after=100,click,700,575",
                        "after=300,shot,", "after=100,click,700,575", "after=1200,click,400,497",
                        "after=800,shot,", "after=100,click,600,110", "after=100,click,631,195",
                        "after=100,click,250,350", "after=100,key,53", "after=100,key,77", "after=100,key,75",
                        "after=300,shot,", "after=100,key,27", "after=1200,shot,", "after=100,key,27"})
    Args.push_back(A);
  const char* const Shots[] = {"load", "load_down", "credits1", "credits2", "options", "options_changed", "menu"};
  size_t NextShot = 0;
  for (std::string& A : Args)
    if (A.back() == ',') A += Shot(Shots[NextShot++]);
  ASSERT_EQ(RunGame(Args), 0);

  ExpectStampedInOrder({"Input: display written to " + Shot("load_down"), "Map File=house.lvl",
                        "Input: display written to " + Shot("credits2"), "Music volume set to 68",
                        "Input: display written to " + Shot("options_changed"), "Input: display written to " + Shot("menu"),
                        "Freeing PAK managers"});
  ExpectShutDownLines();
  const std::string Log = LogText();
  EXPECT_THAT(Log, HasSubstr(", map house.lvl"));  // where the loaded game stands
  EXPECT_THAT(Log, Not(HasSubstr("Error")));
  EXPECT_THAT(Log, Not(HasSubstr("not available yet")));

  // The options' lines in the settings file: the music knob at 600 (33 x 2.05), the gamma knob at
  // 631 (64 x 4), PauseGame moved from P to K (the digit and the bound M refused on the way).
  const TMemIniFile Ini(Game + "zarn.ini");
  EXPECT_EQ(Ini.ReadString("Settings", "MusicVolume", ""), "68");
  EXPECT_EQ(Ini.ReadString("Settings", "Gamma", ""), "256");
  EXPECT_NE(Ini.ReadString("Settings", "SoundVolume", ""), "");
  EXPECT_EQ(Ini.ReadString("HotKeys", "75", ""), "kaPauseGame");
  EXPECT_EQ(Ini.ReadString("HotKeys", "80", ""), "");
  EXPECT_EQ(Ini.ReadString("HotKeys", "53", ""), "");
  EXPECT_EQ(Ini.ReadString("HotKeys", "77", ""), "kaShowMap");
  EXPECT_EQ(Ini.ReadString("Settings", "Interface", ""), "interface\\") << "the file's other lines stay";

  ExpectShows("load", "interface\\LoadGameUp.bmp", {90, 300});
  ExpectShows("options", "interface\\MainMenuOptions.bmp", {300, 60});
  ExpectShows("credits1", "interface\\CreditsPage1.bmp", {400, 60});
  ExpectShows("credits2", "interface\\CreditsPage2.bmp", {400, 60});
  ExpectShows("credits2", "interface\\CreditsPage2.bmp", {100, 575});
}

}  // namespace
