// The hero's watch in the whole program, headless and by the clock: the watch icon opens it, a
// message that has arrived is read, the game is saved under a typed name and left by the quit
// question; a second run visits the house, loads the save from the watch's load page and finds the
// town and the message as they were, deletes the save after its question, changes the gamma and
// finds it written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoWristLink.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Display points of the watch's pages.
const char* const WatchIcon = "click,30,575";
const char* const MessagesRow = "click,300,105";
const char* const LoadRow = "click,300,225";
const char* const SaveRow = "click,300,265";
const char* const OptionsRow = "click,300,305";
const char* const QuitRow = "click,300,385";
const char* const CentreButton = "click,400,515";
const char* const SecondListRow = "click,250,174";
const char* const DeleteButton = "click,530,428";

class WristLinkRunTest : public gameprogram::GameProgramTest {
 public:
  std::vector<std::string> Args;
  void After(int32_t Ms, const std::string& What) { Args.push_back("after=" + std::to_string(Ms) + "," + What); }
  void Keys(const std::string& Text) {
    for (char C : Text) After(150, "key," + std::to_string(int(C >= 'a' && C <= 'z' ? C - 32 : C)));
  }
  // Esc opens the watch again; its last row asks the quit question, Yes goes to the main menu and
  // Esc there ends the program.
  void QuitByTheWatch() {
    After(800, "key,27");
    After(500, QuitRow);
    After(400, "key,88");
    After(1500, "key,27");
  }
  uint16_t ShotPixel(const std::string& Name, int32_t X, int32_t Y) const {
    TBitmap B;
    B.LoadFromFile(Shot(Name));
    return ColorTo16(B.Pixel(X, Y), TPixelFormat::pf565);
  }
  static uint16_t Px(TColor C) { return ColorTo16(C, TPixelFormat::pf565); }
  void RunAndQuit() {
    QuitByTheWatch();
    ASSERT_EQ(RunGame(Args), 0);
    Args.clear();
    ExpectShutDownLines();
    EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
    EXPECT_THAT(LogText(), Not(HasSubstr("Exception")));
  }
};

TEST_F(WristLinkRunTest, AMessageReadAGameSavedThenLoadedFromTheWatchDeletedAndAnOptionWritten) {
  // ---- the first run: a message, then the save ----
  Args = {"start=map", "script=5:addmessage(welcome.bmp)"};
  After(5000, WatchIcon);
  After(600, "shot," + Shot("menu"));
  After(200, MessagesRow);
  After(600, "shot," + Shot("message"));
  After(200, CentreButton);
  After(300, SaveRow);
  Keys("hero");
  After(200, "key,13");
  After(600, "shot," + Shot("saved"));
  After(200, "key,79");  // OK
  After(300, "key,27");  // back to the menu
  After(300, "key,27");  // and to the game
  RunAndQuit();
  ExpectStampedInOrder({"Map File=town.lvl", "Start level", "Input: display written to " + Shot("menu"),
                        "Input: display written to " + Shot("saved")});
  EXPECT_EQ(ShotPixel("menu", 708, 240), Px(TColor(demowristlink::MessageLamp))) << "the message lamp is lit";
  // The message's dark green ground on the face where the menu is black (the display's gamma
  // shades both pictures alike).
  EXPECT_EQ(ShotPixel("menu", 190, 200), 0u);
  const uint16_t MessageGround = ShotPixel("message", 190, 200);
  EXPECT_NE(MessageGround, 0u) << "the message on the watch face";
  const TMemIniFile Saved(Game + "savegames/hero/game.idx");
  EXPECT_EQ(Saved.ReadString("MapInfo", "Name", ""), "town.lvl");
  EXPECT_THAT(Saved.ReadString("mastgameobject", "messages", ""), HasSubstr("welcome.bmp"));
  const std::string SavedAt = Saved.ReadString("Player", "position", "");
  ASSERT_FALSE(SavedAt.empty());

  // ---- the second run: the house, the load from the watch, the delete, the gamma ----
  Args = {"start=map", "script=5:forceloadmap(house,default,housestart)"};
  After(6000, WatchIcon);
  After(500, LoadRow);
  After(400, SecondListRow);  // "AutoSave" (the trip to the house) is first, then "hero"
  After(300, "key,13");
  After(4000, "where");
  After(300, WatchIcon);
  After(500, MessagesRow);
  After(600, "shot," + Shot("loaded_message"));
  After(200, CentreButton);
  After(300, SaveRow);
  After(400, SecondListRow);  // "hero" ("AutoSave" is not offered here)
  After(300, DeleteButton);
  After(600, "shot," + Shot("question"));
  After(200, "key,88");  // Yes
  After(300, "key,27");
  After(300, OptionsRow);
  After(400, "click,460,198");  // the gamma knob
  After(300, "key,27");         // leaving writes the settings
  After(300, "key,27");
  RunAndQuit();
  ExpectStampedInOrder({"Map File=town.lvl", "Map File=house.lvl", "Start level", "Map File=town.lvl",
                        "Load complete", "Input: display written to " + Shot("loaded_message")});
  EXPECT_THAT(LogText(), HasSubstr("map town.lvl, player at " + SavedAt.substr(0, SavedAt.rfind(','))));
  EXPECT_EQ(ShotPixel("loaded_message", 190, 200), MessageGround) << "the loaded game's message";
  EXPECT_FALSE(DirectoryExists(Game + "savegames/hero"));
  EXPECT_TRUE(DirectoryExists(Game + "savegames/AutoSave"));
  EXPECT_EQ(ReadProfileString(Game + "zarn.ini", "Settings", "Gamma", ""), "72");
}

// While the settings file cannot be written (a folder has taken its place since the game read
// it), leaving the watch's options page logs the failure and still closes the page: the watch's
// menu comes back, and the game goes on to its end.
TEST_F(WristLinkRunTest, TheOptionsPageClosesWhenTheSettingsCannotBeWritten) {
  RunTimeLimit = 60;
  Args = {"start=map"};
  After(5000, WatchIcon);
  After(600, "shot," + Shot("menu"));
  After(200, OptionsRow);
  After(600, "shot," + Shot("options"));
  After(1500, CentreButton);  // the settings file is a folder by now
  After(600, "shot," + Shot("left"));
  After(300, "key,27");
  QuitByTheWatch();
  const std::string Settings = Game + "zarn.ini";
  bool Swapped = false;
  const int Code = Wait(Start(Game + "zarn", Args), "zarn", [&] {
    if (Swapped || !HasStampedLine("Input: display written to " + Shot("options"))) return;
    fs::rename(Settings, Settings + ".kept");
    fs::create_directory(Settings);
    Swapped = true;
  });
  ASSERT_TRUE(Swapped) << LogText();
  EXPECT_EQ(Code, 0);
  ExpectShutDownLines();
  ExpectStampedInOrder({"Input: display written to " + Shot("options"),
                        "*** Warning: " + Settings + " could not be written, the settings on disk are as they were",
                        "Input: display written to " + Shot("left")});
  const auto Icons = [&](const std::string& Name) {
    return gameprogram::CountNear(*Picture(Name), Rect(170, 40, 638, 460), TColor(demowristlink::MenuIconColour));
  };
  EXPECT_GT(Icons("menu"), 100) << "the watch's menu shows its icons";
  EXPECT_LT(Icons("options"), Icons("menu") / 10) << "the options page shows none";
  EXPECT_GT(Icons("left"), Icons("menu") * 9 / 10) << "the menu is back";
  EXPECT_TRUE(fs::is_directory(Settings) && fs::is_empty(Settings)) << "nothing written into the folder";
  for (const auto& Entry : fs::directory_iterator(Game))
    EXPECT_EQ(Entry.path().filename().string().find(".zarn.ini.tmp"), std::string::npos) << "no half-written file left";
}

}  // namespace
