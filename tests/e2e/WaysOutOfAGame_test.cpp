// Every way out of a game into every button of the main menu, in the whole game, headless: the
// hero gives up at the gate guard, quits from the wrist-link, falls, wins (the Ember King's fall
// shows the ending's pages) or a script fades the game to black; then the main menu's New Game
// (the gallery's hero), Load Game (the quick save made at the start), Options, Credits or Exit.
// Each button must reach its screen, or end the program, and a game it starts must play: its
// frames go on and the player walks where the ground is clicked. One run for each pair, all of a
// way out in one game folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoHud.h"
#include "tools/writers/DemoMapsPlay.h"
#include "tools/writers/DemoScreens.h"
#include "tools/writers/DemoTalk.h"

namespace {

using gameprogram::CountNear;
using ::testing::HasSubstr;
using ::testing::Not;

using TInputs = std::vector<std::string>;

std::string After(int Ms, const std::string& What) { return "after=" + std::to_string(Ms) + "," + What; }
std::string Click(int Ms, int X, int Y) { return After(Ms, "click," + std::to_string(X) + "," + std::to_string(Y)); }
std::string Key(int Ms, int Code) { return After(Ms, "key," + std::to_string(Code)); }
// A response row of the conversation window (rows are 24 pixels high from y = 410), at a frame.
std::string Row(int Frame, int R) { return "at=" + std::to_string(Frame) + ",click,400," + std::to_string(422 + 24 * R); }

TInputs Then(TInputs First, const TInputs& More) {
  First.insert(First.end(), More.begin(), More.end());
  return First;
}

// Esc opens the wrist-link; its quit row asks the question, X answers Yes: the main menu.
TInputs QuitFromTheWatch(int Ms) { return {Key(Ms, 27), Click(800, 300, 385), Key(500, 88)}; }

// ---- the ways out: each ends with the main menu up ----

struct TWayOut {
  const char* Name;
  TInputs Inputs;  // after the quick save of frame 3
};

const TWayOut WaysOut[] = {
    // "Why is the gate closed?", "I've had enough of this city. Let me out.", "[Leave the city for
    // good]": the farewell, and two seconds on the fade.
    {"GiveUp",
     {"at=10,clickon," + std::string(DemoGuardGuid), Row(100, 0), Row(130, 1), Row(160, 0), "after=100,frame,166",
      "after=10,stopped", After(1500, "")}},
    {"QuitGame", Then(Then({"after=100,frame,10"}, QuitFromTheWatch(100)), {After(1500, "")})},
    // A hundred frames after the fall the defeat picture; a click takes it away.
    {"Defeat",
     {"script=5:player.takedamage(1000,0)", "after=100,frame,5", "after=10,stopped", Click(1000, 400, 300),
      After(1500, "")}},
    // What the Ember King's fall runs: two seconds on the ending's two pages, each turned.
    {"Win",
     {std::string("script=5:") + DemoBossDeath, "after=100,frame,5", "after=10,stopped", Click(1000, 760, 585),
      Click(500, 760, 585), After(1500, "")}},
    {"EndFade", {"script=5:endthegame", "after=100,frame,5", "after=10,stopped", After(1500, "")}},
};

// ---- the buttons of the main menu ----

enum class TReaches { Game, Screen, End };

struct TButton {
  const char* Name;
  TInputs Inputs;
  TReaches Reaches;
  const char* Picture = "";  // the screen's picture, as the demo drew it (Screen only)
  TPoint At{};               // a point of it that the screen shows as drawn
};

// A game that plays: where the player stands, a click on the ground beside it, where it stands
// once it has walked; then out through the watch and Esc at the main menu.
TInputs PlayThenQuit() {
  return Then(Then({After(1500, "where"), Click(100, 300, 330), After(1500, "where")}, QuitFromTheWatch(200)),
              {Key(1500, 27)});
}

const TButton Buttons[] = {
    // The gallery's first hero with three powers (the selection screen asks for three), Done, and
    // the intro journal's two pages turned.
    {"NewGame",
     Then({Click(100, 400, 420), Click(600, 400, 330), Click(1500, 300, 470), Click(150, 202, 313),
           Click(150, 418, 313), Click(150, 472, 313), Click(150, 575, 443), Click(200, 680, 575),
           Click(4000, 760, 585), Click(500, 760, 585)},
          PlayThenQuit()),
     TReaches::Game},
    {"LoadGame", Then({Click(100, 400, 459), Key(1500, 13)}, PlayThenQuit()), TReaches::Game},
    {"Options", {Click(100, 400, 497), After(1000, "shot"), Key(100, 27), After(1200, "shot"), Key(300, 27)},
     TReaches::Screen, "interface\\MainMenuOptions.bmp", {300, 60}},
    {"Credits", {Click(100, 400, 535), After(1000, "shot"), Key(100, 27), After(1200, "shot"), Key(300, 27)},
     TReaches::Screen, "interface\\CreditsPage1.bmp", {400, 60}},
    {"Exit", {Click(100, 400, 571)}, TReaches::End},
};

// The run's "where" lines: the frame and the player's place.
struct TWhere {
  long Frame = -1;
  std::string Place;
};

class WaysOutTest : public gameprogram::GameProgramTest {
 protected:
  std::vector<TWhere> Wheres() {
    std::vector<TWhere> Out;
    for (const std::string& L : BodyLines()) {
      const size_t At = L.find("Input: frame ");
      if (At == std::string::npos || L.find(", map ") == std::string::npos) continue;
      TWhere W;
      W.Frame = std::stol(L.substr(At + 13));
      const size_t P = L.find("player at ");
      W.Place = P == std::string::npos ? "" : L.substr(P);
      Out.push_back(W);
    }
    return Out;
  }
  // The last two "where" lines: the frames went on and the player walked towards the click.
  void ExpectTheGamePlays() {
    const std::vector<TWhere> W = Wheres();
    ASSERT_GE(W.size(), 2u) << LogText();
    const TWhere &Before = W[W.size() - 2], &After = W.back();
    EXPECT_GT(After.Frame, Before.Frame + 10) << "the game loop runs";
    EXPECT_THAT(Before.Place, HasSubstr("player at "));
    EXPECT_NE(Before.Place, After.Place) << "the player walks where the ground was clicked";
  }
  void ExpectACleanEnd() {
    const std::string Text = LogText();
    EXPECT_THAT(Text, Not(HasSubstr("Error")));
    EXPECT_THAT(Text, Not(HasSubstr("Exception")));
    ExpectShutDownLines();
  }
};

class WaysOutOfAGameTest : public WaysOutTest, public ::testing::WithParamInterface<TWayOut> {
 protected:
  // The run's inputs: a quick save to load, the way out, a picture of the menu it leads to, the
  // button's inputs (each empty "shot" named in turn: the screen, then the menu again).
  TInputs RunOf(const TButton& Button) {
    TInputs Args = {"start=map", "at=3,key,113"};
    Args.insert(Args.end(), GetParam().Inputs.begin(), GetParam().Inputs.end());
    Args.back() += "shot," + Shot("menu");
    int Shots = 0;
    for (std::string A : Button.Inputs) {
      if (A.size() > 5 && A.compare(A.size() - 5, 5, ",shot") == 0) A += "," + Shot(Shots++ ? "menu2" : "screen");
      Args.push_back(A);
    }
    return Args;
  }
};

TEST_P(WaysOutOfAGameTest, EveryButtonOfTheMainMenuWorksAfterIt) {
  RunTimeLimit = 90;
  for (const TButton& Button : Buttons) {
    SCOPED_TRACE(std::string(GetParam().Name) + " then " + Button.Name);
    ASSERT_TRUE(DeleteFile(Game + "Zarn.log") || !FileExists(Game + "Zarn.log"));
    for (const char* Name : {"menu", "screen", "menu2"}) DeleteFile(Shot(Name));
    EXPECT_EQ(RunGame(RunOf(Button)), 0);
    ExpectACleanEnd();
    ASSERT_TRUE(FileExists(Shot("menu")));
    gameprogram::ExpectTheMainMenu(*Picture("menu"));
    switch (Button.Reaches) {
      case TReaches::Game:
        EXPECT_EQ(Wheres().size(), 2u);
        ExpectTheGamePlays();
        break;
      case TReaches::Screen:
        gameprogram::ExpectShowsPicture(*Picture("screen"), *MakeScreenPicture(Button.Picture), {Button.At}, Button.Name);
        gameprogram::ExpectTheMainMenu(*Picture("menu2"));
        break;
      case TReaches::End:
        // The button ended the program: nothing after the menu but the shut-down.
        ExpectStampedInOrder({"Input: display written to " + Shot("menu"), "Freeing resources"});
        break;
    }
  }
}

void PrintTo(const TWayOut& W, std::ostream* Os) { *Os << W.Name; }

INSTANTIATE_TEST_SUITE_P(WaysOut, WaysOutOfAGameTest, ::testing::ValuesIn(WaysOut),
                         [](const ::testing::TestParamInfo<TWayOut>& Info) { return Info.param.Name; });

// What a game was showing when it ended goes with it: a game loaded from the main menu afterwards
// has its heads-up display and takes the player's clicks, with no window, strip or scene of the
// old game over it. Each case sets up what is showing, ends the game one way, and loads the quick
// save of frame 3.
TEST_F(WaysOutTest, NothingTheGameShowedWhenItEndedOutlivesIt) {
  struct TCase {
    const char* What;
    TInputs Inputs;  // up to the main menu
  };
  const TCase Cases[] = {
      // Esc still opens the watch under a strip that waits for a click.
      {"a comic strip, then Quit Game",
       Then({"script=5:loadcomicstrip(page1.bmp,0,0);showcomicstrip;", "after=100,frame,20"}, QuitFromTheWatch(100))},
      {"the guard's conversation, then the defeat",
       {"script=5:" + std::string(DemoGuardGuid) + ".converse(guard.cnv)", "script=20:player.takedamage(1000,0)",
        "after=100,frame,20", "after=10,stopped", Click(1000, 400, 300)}},
      {"a console a script locked, then the ending",
       {"script=5:disableconsole;showending", "after=100,frame,5", "after=10,stopped", Click(1000, 760, 585),
        Click(500, 760, 585)}},
      // The scene's start script ends the game while the scene runs.
      {"a cut scene, then the end fade",
       {"script=5:cutscene(player,the end,\"endthegame\",12,200,\"player.say(the old scene is over)\")",
        "after=100,frame,5", "after=10,stopped"}},
  };
  RunTimeLimit = 60;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    ASSERT_TRUE(DeleteFile(Game + "Zarn.log") || !FileExists(Game + "Zarn.log"));
    TInputs Args = Then({"start=map", "at=3,key,113"}, C.Inputs);
    for (const std::string& A : {After(1500, "shot," + Shot("menu")), Click(100, 400, 459), Key(1500, 13),
                                 After(2500, "shot," + Shot("loaded"))})
      Args.push_back(A);
    EXPECT_EQ(RunGame(Then(Args, PlayThenQuit())), 0);
    ExpectACleanEnd();
    gameprogram::ExpectTheMainMenu(*Picture("menu"));
    ExpectTheGamePlays();
    const auto Loaded = Picture("loaded");
    // The heads-up display (shown and hidden as one): the watch and the map icon.
    EXPECT_GT(CountNear(*Loaded, Rect(10, 552, 58, 600), demohud::WatchFace) +
                  CountNear(*Loaded, Rect(10, 552, 58, 600), demohud::WatchFlash),
              300)
        << "the watch";
    EXPECT_GT(CountNear(*Loaded, Rect(60, 552, 108, 600), demohud::MapPaper), 300) << "the map icon";
    // No conversation window: the guard's portrait is not there.
    EXPECT_LT(CountNear(*Loaded, Rect(100, 50, 200, 150), RGB(160, 30, 30), 10), 50) << "the old conversation";
  }
}

}  // namespace
