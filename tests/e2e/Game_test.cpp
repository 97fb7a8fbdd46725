// The whole game on the demo folder, headless and silent: it starts, loads the first map,
// runs the game loop for a number of frames, writes the last frame and shuts down cleanly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <set>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class GameTest : public gameprogram::GameProgramTest {
 protected:
  // The distinct colours of a square of the picture around (X, Y).
  static size_t ColoursAround(const TBitmap& Shot, int32_t X, int32_t Y, int32_t Half) {
    std::set<TColor> Colours;
    for (int32_t y = Y - Half; y < Y + Half; ++y)
      for (int32_t x = X - Half; x < X + Half; ++x) Colours.insert(Shot.Pixel(x, y));
    return Colours.size();
  }
  // Where the last run's player stood when it ended, from the log's last line about it.
  TPoint PlayerAtTheEnd() {
    const std::string Text = LogText(), Mark = ", player at ";
    const size_t At = Text.rfind(Mark);
    EXPECT_NE(At, std::string::npos) << Text;
    if (At == std::string::npos) return {};
    const size_t Comma = Text.find(',', At + Mark.size()), End = Text.find('\r', At);
    return {StrToInt(Text.substr(At + Mark.size(), Comma - At - Mark.size())),
            StrToInt(Text.substr(Comma + 1, End - Comma - 1))};
  }
  // The run ended on the map file Map, which could not be read: after the line First the log has
  // the reader's lines and Why, and no exception's line; the terminal hears which file is damaged
  // and how (the log's line, Damage a pattern), then Why; the ordinary shut-down.
  void ExpectEndedOnAnUnreadableMap(const std::string& First, const std::string& Map, const std::string& Damage,
                                    const std::string& Why) {
    ExpectStampedInOrder({First, "Map File=" + Map, "Error in load", "Map could not be loaded", Why,
                          "Freeing PAK managers"});
    EXPECT_FALSE(HasStampedLine("Could not start game because of error"));
    ExpectShutDownLines();
    std::string Terminal;
    ASSERT_TRUE(ReadFileBytes(StderrFile, Terminal));
    const size_t Break = Terminal.find('\n');
    ASSERT_NE(Break, std::string::npos);
    EXPECT_THAT(Terminal.substr(0, Break),
                ::testing::MatchesRegex("\\*\\*\\* Error: the map file .*maps." + Map + " is damaged: " + Damage));
    EXPECT_TRUE(HasStampedLine(Terminal.substr(0, Break)));
    EXPECT_EQ(Terminal.substr(Break + 1), Why + "\n");
  }
  const std::string ShotFile = Game + "shot.bmp";
};

TEST_F(GameTest, TheDemoRunsItsFramesAndShowsTheScene) {
  ASSERT_EQ(RunGame({"frames=200", "shot=" + ShotFile}), 0);
  ExpectStampedInOrder({"Start Zarn", "Read Settings", "ArtPath=" + Game, "Create Globals", "Initializing sound",
                        "Initializing DX...", "DX initialization complete", "Initializing VRX...",
                        "Loading resources...", "Load complete", "Loading map...", "Map File=town.lvl",
                        "Map load complete", "Assigning map to game environment", "KeyFigure=player", "Start level",
                        "Frame written to " + ShotFile, "Freeing PAK managers", "Terminating VRX"});
  ExpectShutDownLines();
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  EXPECT_THAT(LogText(), Not(HasSubstr("Exception")));

  TBitmap Shot;
  Shot.LoadFromFile(ShotFile);
  ASSERT_EQ(Shot.Width(), 800);
  ASSERT_EQ(Shot.Height(), 600);
  // A drawn map: many colours everywhere, not one fill; the player stands in the middle.
  EXPECT_GT(ColoursAround(Shot, 400, 300, 60), 40u);
  for (TPoint P : {TPoint{100, 100}, TPoint{700, 100}, TPoint{100, 500}, TPoint{700, 500}})
    EXPECT_GT(ColoursAround(Shot, P.X, P.Y, 40), 4u) << P.X << "," << P.Y;
}

TEST_F(GameTest, TheLeftButtonSendsThePlayerWhereItClicks) {
  ASSERT_EQ(RunGame({"frames=60"}), 0);
  const TPoint Start = PlayerAtTheEnd();
  ASSERT_EQ(RunGame({"frames=60", "click=560,260"}), 0);
  const TPoint End = PlayerAtTheEnd();
  // The view opened centred on the player, so the click's map point is the screen point moved by
  // the view's corner.
  const TPoint Target{560 + Start.X - 400, 260 + Start.Y - 300};
  EXPECT_LT(std::abs(End.X - Target.X) + std::abs(End.Y - Target.Y), 24) << End.X << "," << End.Y;
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

// The button held down keeps the player going towards the pointer. The view follows the player,
// so the map point under the pointer moves on ahead of it: the player passes the point first
// under the pointer (where a click would stop it) and keeps going. The screenshot key writes the
// first numbered picture of the map.
TEST_F(GameTest, HoldingTheButtonWalksAndTheScreenshotKeyWritesAPicture) {
  ASSERT_EQ(RunGame({"frames=60"}), 0);
  const TPoint Start = PlayerAtTheEnd();
  ASSERT_EQ(RunGame({"frames=80", "hold=560,260", "key=109"}), 0);
  const TPoint End = PlayerAtTheEnd();
  EXPECT_GT(End.X - Start.X, 160 + 48) << End.X << "," << End.Y;
  EXPECT_LT(End.Y, Start.Y) << "up the screen, as the pointer is";
  EXPECT_TRUE(gameprogram::fs::exists(Game + "screenshots/Zarn0001.bmp"));
  EXPECT_THAT(LogText(), HasSubstr("Screenshot"));
}

// A played run by window messages alone: the player walks by a click and with the button held,
// fights the town's thug, opens the house's door with its key, walks through the open door into
// the house, arrives there after the fade and comes back the same way; a picture of each map.
// (Esc in the play asks the exit question: the front door's runs answer it.)
TEST_F(GameTest, ThePlayerWalksFightsAndTakesTheDoorToTheHouseAndBack) {
  // A fixed seed: the blows' rolls and the townsfolk's wanderings are the same at every run.
  std::vector<std::string> Args = {"frames=731", "seed=1", "at=5,where", "at=6,click,500,300", "at=40,where",
                                   "at=45,hold,300,250", "at=70,release,300,250", "at=75,where"};
  for (int Frame : {80, 130, 160, 190}) Args.push_back("at=" + std::to_string(Frame) + ",clickon,thug");
  // The town's door opens to the house key, and only the open door leads through: the second
  // click on each door, once it has opened, walks through it.
  for (const char* A : {"at=220,where,thug", "at=225,key,109", "script=230:strongbox.giveitem(house key,player)",
                        "at=240,clickon,towndoor", "at=335,clickon,towndoor", "at=420,where", "at=425,key,109",
                        "at=430,clickon,housedoor", "at=500,clickon,housedoor", "at=720,where", "at=725,key,109"})
    Args.push_back(A);
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  ExpectStampedInOrder({"Map File=town.lvl", "KeyFigure=player", "Start level", "Loading map...",
                        "Map File=house.lvl", "Map load complete", "Load complete", "Start level",
                        "Loading map...", "Map File=town.lvl", "Map load complete", "Start level"});
  ExpectShutDownLines();
  const auto PlayerAt = [&](const std::string& Frame) {
    const size_t At = Text.find("Input: frame " + Frame + ", map town.lvl, player at ");
    EXPECT_NE(At, std::string::npos) << Frame << "\n" << Text;
    return At == std::string::npos ? std::string() : Text.substr(At, Text.find('\r', At) - At);
  };
  const std::string Before = PlayerAt("5"), Clicked = PlayerAt("40"), Held = PlayerAt("75");
  EXPECT_NE(Before.substr(Before.find("player")), Clicked.substr(Clicked.find("player")));
  EXPECT_NE(Clicked.substr(Clicked.find("player")), Held.substr(Held.find("player")));
  EXPECT_THAT(Text, ::testing::ContainsRegex("thug at [0-9]+,[0-9]+, damage [1-9]"));
  EXPECT_THAT(Text, HasSubstr("Input: frame 420, map house.lvl, player at "));
  EXPECT_THAT(Text, HasSubstr("Input: frame 720, map town.lvl, player at "));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  // A picture of each map, and they differ.
  std::string Town, House, Back;
  ASSERT_TRUE(ReadFileBytes(Game + "screenshots/Zarn0001.bmp", Town));
  ASSERT_TRUE(ReadFileBytes(Game + "screenshots/Zarn0002.bmp", House));
  ASSERT_TRUE(ReadFileBytes(Game + "screenshots/Zarn0003.bmp", Back));
  EXPECT_NE(Town, House);
  EXPECT_NE(House, Back);
}

// Running with the button held towards the locked door in the town's north-west wall (the pointer's
// map point moves on with the camera, out onto the field behind the wall): neither the player nor
// the companion gets past the closed door or beside it through the wall onto the grass.
TEST_F(GameTest, TheLockedDoorStopsARunWithTheButtonHeld) {
  ASSERT_EQ(RunGame({"frames=260", "at=5,hold,200,40"}), 0);
  const std::string Text = LogText();
  // How far in front of the "/" wall a map point lies, in the town's lattice (u = x / 32 and
  // v = y / 16 about its centre (41, 81)): the wall runs along s = -16.
  auto InFront = [](int32_t X, int32_t Y) { return (X / 32.0 - 41) + (Y / 16.0 - 81) + 16; };
  const TPoint End = PlayerAtTheEnd();
  EXPECT_GT(InFront(End.X, End.Y), -0.5) << "the player went past the wall to " << End.X << "," << End.Y;
  const size_t Tam = Text.find("Party: tam at ");
  ASSERT_NE(Tam, std::string::npos);
  const std::string TamAt = Text.substr(Tam + 14, Text.find('\r', Tam) - Tam - 14);
  const int32_t TamX = StrToInt(TamAt.substr(0, TamAt.find(','))), TamY = StrToInt(TamAt.substr(TamAt.find(',') + 1));
  EXPECT_GT(InFront(TamX, TamY), -0.5) << "Tam went past the wall to " << TamAt;
}

// An open door steps aside: a second click where its picture stands is a walk into the doorway,
// not an order to close it. The new game's player is seen through the walls (x-ray on).
TEST_F(GameTest, AClickOnTheOpenDoorLeavesItOpenAndThePlayerIsSeenThroughWalls) {
  ASSERT_EQ(RunGame({"frames=330", "script=5:forceloadmap(house,default,housestart)", "at=80,clickon,housedoor",
                     "at=190,clickon,housedoor", "at=300,key,113"}),
            0);
  const TMemIniFile House(Game + "savegames/quicksave/house.dat");
  EXPECT_EQ(House.ReadString("housedoor", "closed", ""), "False") << "the second click closed the door";
  const TMemIniFile Quick(Game + "savegames/quicksave/game.idx");
  EXPECT_EQ(Quick.ReadString("Player", "autotransparent", ""), "true");
}

// A file on disk comes before the archive's copy: a damaged one stands in for the art.
TEST_F(GameTest, ADamagedCharacterIsLoggedAndTheMapStillShows) {
  Temp.Write("sprites/characters/hero.pox", "POXACC\r\n\xFF\xFF\xFF\x7F[Header]");
  ASSERT_EQ(RunGame({"frames=20", "shot=" + ShotFile}), 0);
  EXPECT_THAT(LogText(), HasSubstr("Resource could not be loaded sprites\\characters\\hero"));
  EXPECT_FALSE(HasStampedLine("KeyFigure=player"));
  ExpectStampedInOrder({"Map load complete", "Assigning map to game environment", "Start level"});
  ExpectShutDownLines();
  TBitmap Shot;
  Shot.LoadFromFile(ShotFile);
  EXPECT_GT(ColoursAround(Shot, 400, 300, 100), 20u);
}

// Damaged floor art is logged and left out: the map loads without its floor and is played.
TEST_F(GameTest, WithoutFloorArtTheMapLoadsWithoutItsFloor) {
  for (const char* Tile : {"tiles/grass.pox", "tiles/stone.pox", "tiles/dirt.pox"}) Temp.Write(Tile, "POXATT\r\n");
  ASSERT_EQ(RunGame({"frames=20"}), 0);
  EXPECT_THAT(LogText(), HasSubstr("*** Error: Could not load stone.pox"));
  ExpectStampedInOrder({"Loading map...", "Map load complete", "KeyFigure=player", "Start level", "Freeing PAK managers"});
  ExpectShutDownLines();
}

// The first map failing ends the program with an error, and the terminal says why in the log's words.
TEST_F(GameTest, WithoutItsMapTheGameDoesNotStart) {
  const std::string Why = "Could not start the game: the map town.lvl could not be loaded";
  StderrFile = Game + "terminal.txt";
  const std::pair<std::string, std::string> Cases[] = {
      {"not a map", "it does not begin with the mark of a map file"},
      {DemoTownMapBytes().substr(0, 5000), "block [0-9]+ \\(at byte [0-9]+\\) reaches past the end of the file"}};
  for (const auto& [Map, Damage] : Cases) {
    Temp.Write("maps/town.lvl", Map);
    ASSERT_EQ(RunGame({"frames=20"}), 1);
    ExpectEndedOnAnUnreadableMap("Loading map...", "town.lvl", Damage, Why);
    EXPECT_FALSE(HasStampedLine("Start level"));
  }
}

// A later map that cannot be read ends the program as the first one does: the house behind the
// town's open door, and the house of a quick save made there, loaded again.
TEST_F(GameTest, ALaterMapThatCannotBeReadEndsTheGameAndSaysWhy) {
  ASSERT_EQ(RunGame({"frames=60", "script=5:forceloadmap(house,default,housestart)", "at=50,key,113"}), 0);
  ASSERT_TRUE(FileExists(Game + "savegames/quicksave/game.idx"));
  Temp.Write("maps/house.lvl", "not a map");
  const std::string Why = "Could not go on with the game: the map house.lvl could not be loaded";
  StderrFile = Game + "terminal.txt";
  const std::vector<std::vector<std::string>> Runs = {
      {"frames=200", "script=5:towndoor.doaction(open)", "at=30,clickon,towndoor"}, {"frames=60", "at=5,key,114"}};
  for (const std::vector<std::string>& Run : Runs) {
    SCOPED_TRACE(Run.back());
    ASSERT_EQ(RunGame(Run), 1);
    ExpectEndedOnAnUnreadableMap("Start level", "house.lvl", "it does not begin with the mark of a map file", Why);
  }
}

// A map that loads without its player says so in one line.
TEST_F(GameTest, AMapWithoutAPlayerSaysSo) {
  Temp.Write("sprites/characters/hero.pox", "POXACC\r\n");
  ASSERT_EQ(RunGame({"frames=20"}), 0);
  EXPECT_TRUE(HasStampedLine("*** Error: the map town.lvl has no player")) << LogText();
  ExpectShutDownLines();
}

TEST_F(GameTest, ATerminationRequestShutsTheGameDownCleanly) {
  const std::string Program = Game + "zarn";
  const pid_t Child = Start(Program, {"start=map"});
  bool Sent = false;
  const int Code = Wait(Child, Program, [&] {
    if (!Sent && HasStampedLine("Start level")) Sent = ::kill(Child, SIGTERM) == 0;
  });
  EXPECT_TRUE(Sent);
  EXPECT_EQ(Code, 0);
  ExpectStampedInOrder({"Start level", "Stop requested", "Freeing PAK managers", "Terminating VRX"});
  ExpectShutDownLines();
}

TEST_F(GameTest, BothPacingModesDrawTheFrames) {
  for (const char* UseTimer : {"true", "false"}) {
    SCOPED_TRACE(std::string("UseTimer=") + UseTimer);
    ASSERT_TRUE(WriteProfileString(Game + "zarn.ini", "Settings", "UseTimer", UseTimer));
    ASSERT_EQ(RunGame({"frames=10", "shot=" + ShotFile}), 0);
    EXPECT_EQ(HasStampedLine("UseTimer enabled"), std::string(UseTimer) == "true");
    EXPECT_TRUE(HasStampedLine("Frame written to " + ShotFile));
    ExpectShutDownLines();
  }
}

}  // namespace
