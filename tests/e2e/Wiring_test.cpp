// The game's own answers to what its characters and its play ask of it, in the whole game,
// headless: the gate guard's quest swears the hero in (a title that raises his hit points), a
// companion knocked out leaves the party, ESP shows the thought of the guard under the pointer,
// the watch's relief comes in from the road one guard after the other, a right click ends
// Invisibility, and a press forgets the walk the hero had queued while he reeled from a blow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

std::string At(int Frame, const std::string& What) { return "at=" + std::to_string(Frame) + "," + What; }
// A click on response row Row of the open conversation window (rows 24 pixels high from y = 410).
std::string ClickRow(int Frame, int Row) { return At(Frame, "click,400," + std::to_string(410 + 24 * Row + 12)); }

class WiringTest : public gameprogram::GameProgramTest {
 protected:
  // The "where" line of that frame that names the object, from the object's name on ("" when
  // there is none).
  std::string WhereAt(int Frame, const std::string& Guid) {
    const std::string Text = LogText(), Mark = "Input: frame " + std::to_string(Frame) + ",";
    for (size_t Line = Text.find(Mark); Line != std::string::npos; Line = Text.find(Mark, Line + 1)) {
      const size_t End = Text.find('\r', Line), From = Text.find(", " + Guid + " ", Line);
      if (From != std::string::npos && From < End) return Text.substr(From + 2, End - From - 2);
    }
    return "";
  }
  // The character line that follows that frame's "where" line ("Input: GUID named ...").
  std::string CharacterAt(int Frame, const std::string& Guid) {
    const std::string Text = LogText(), Mark = "Input: frame " + std::to_string(Frame) + ",";
    const size_t Line = Text.find(Mark);
    if (Line == std::string::npos) return "";
    const size_t From = Text.find("Input: " + Guid + " named", Line);
    return From == std::string::npos ? "" : Text.substr(From, Text.find('\r', From) - From);
  }
  static int HitPoints(const std::string& Line) {
    int N = -1;
    const size_t At = Line.find("hit points ");
    if (At != std::string::npos) std::sscanf(Line.c_str() + At, "hit points %d", &N);
    return N;
  }
  static bool Place(const std::string& Where, int& X, int& Y) {
    return std::sscanf(Where.c_str(), "%*s at %d,%d", &X, &Y) == 2;
  }
};

// The quest's section script gives the title: the table read at start-up turns it into hit points.
TEST_F(WiringTest, TheGuardSwearsTheHeroInAndTheTitleRaisesHisHitPoints) {
  ASSERT_EQ(RunGame({"frames=140", At(5, "where,player"), At(10, std::string("clickon,") + DemoGuardGuid),
                     ClickRow(100, 1),  // "Is there anything I can do?": the quest
                     At(120, "where,player")}),
            0);
  const std::string Before = CharacterAt(5, "player"), After = CharacterAt(120, "player");
  ASSERT_GT(HitPoints(Before), 0) << LogText();
  EXPECT_THAT(Before, Not(HasSubstr(DemoDeputyTitle)));
  EXPECT_THAT(After, HasSubstr(DemoDeputyTitle));
  EXPECT_EQ(HitPoints(After), HitPoints(Before) + DemoDeputyHitPoints) << After;
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

// Tam, struck down in the town, is out of the party: the end of the run and a quick save after the
// blow list no companion.
TEST_F(WiringTest, TamKnockedOutLeavesTheParty) {
  ASSERT_EQ(RunGame({"frames=20", At(10, "where,player")}), 0);
  EXPECT_THAT(LogText(), HasSubstr("Party: tam at "));
  ASSERT_EQ(RunGame({"frames=120", "script=20:tam.takedamage(1000,0)", At(60, "where,tam"), At(70, "key,113")}), 0);
  const std::string Text = LogText();
  EXPECT_THAT(WhereAt(60, "tam"), HasSubstr(", dead,")) << Text;
  EXPECT_EQ(Text.find("Party: tam"), std::string::npos) << "the run ended with her still in the party";
  const TMemIniFile Quick(Game + "savegames/quicksave/game.idx");
  EXPECT_EQ(Quick.ReadString("Party", "0", ""), "");
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

// With ESP on, the pointer over the door guard on his round shows one of his idle thoughts in a
// balloon above him; over the ground below him, none.
TEST_F(WiringTest, ESPShowsTheThoughtOfTheGuardUnderThePointer) {
  const auto Run = [&](const std::string& Pointer, const std::string& Name) {
    // ESP is the second power of the bar (the registry's order): the key 2 switches it on.
    return RunGame({"frames=40", "powers=superesp", At(5, "key,50"), At(10, "where,player"), At(12, Pointer),
                    At(30, "where,doorguard"), At(30, "shot," + Shot(Name))});
  };
  ASSERT_EQ(Run("moveon,doorguard,0,160", "ground"), 0);
  ASSERT_EQ(Run("moveon,doorguard", "thought"), 0);
  const std::string Text = LogText();
  EXPECT_THAT(WhereAt(10, "player"), HasSubstr("powers on superesp")) << Text;
  int PlayerX = 0, PlayerY = 0, X = 0, Y = 0;
  ASSERT_TRUE(Place(WhereAt(10, "player"), PlayerX, PlayerY));
  ASSERT_TRUE(Place(WhereAt(30, "doorguard"), X, Y)) << Text;
  // The view stays centred on the frozen hero's feet; the balloon sits over the guard's head.
  const int32_t SX = 400 + X - PlayerX, SY = 300 + Y - PlayerY;
  const TRect Above = Rect(SX - 140, std::max(0, SY - 300), SX + 140, SY - 70);
  const auto Ground = Picture("ground"), Thought = Picture("thought");
  ASSERT_EQ(Thought->Width(), 800);
  EXPECT_GT(CountNear(*Thought, Above, clWhite, 4), CountNear(*Ground, Above, clWhite, 4) + 600);
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

// Opening the gate calls the relief in: the first guard comes at once, the second after the delay.
TEST_F(WiringTest, TheWatchsReliefComesInOneGuardAfterTheOther) {
  std::vector<std::string> Args = {"frames=330", At(10, std::string("clickon,") + DemoGuardGuid),
                                   // help: the key; return; "I have the gate key": the gate opens; farewell
                                   ClickRow(100, 1), ClickRow(130, 1), ClickRow(160, 1), ClickRow(190, 0)};
  for (int F = 150; F <= 320; F += 5) {
    Args.push_back(At(F, "where,relief1"));
    Args.push_back(At(F, "where,relief2"));
  }
  ASSERT_EQ(RunGame(Args), 0);
  const auto Arrives = [&](const std::string& Guid) {
    for (int F = 150; F <= 320; F += 5) {
      const std::string W = WhereAt(F, Guid);
      if (!W.empty() && W.find("not here") == std::string::npos && W.find(", hidden") == std::string::npos) return F;
    }
    return -1;
  };
  const int First = Arrives("relief1"), Second = Arrives("relief2");
  ASSERT_GT(First, 0) << LogText();
  EXPECT_THAT(WhereAt(First - 5, "relief2"), AnyOf(HasSubstr("not here"), HasSubstr(", hidden")));
  ASSERT_GT(Second, 0) << "the second guard never came";
  EXPECT_GE(Second - First, DemoWatchReliefDelay - 10);
  EXPECT_LE(Second - First, DemoWatchReliefDelay + 10);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

// The fire ball made the current spell and Invisibility switched on, a right click casts and ends
// Invisibility.
TEST_F(WiringTest, ARightClickWhileInvisibleEndsInvisibility) {
  // The bar in the registry's order: speed, strength, Invisibility (key 3), the fire ball (key 4).
  ASSERT_EQ(RunGame({"frames=60", "powers=superinvis", At(5, "key,52"), At(8, "key,51"), At(12, "where,player"),
                     At(15, "rclick,560,300"), At(40, "where,player")}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(WhereAt(12, "player"), HasSubstr("superinvis")) << Text;
  EXPECT_THAT(WhereAt(12, "player"), HasSubstr("superfireball"));
  EXPECT_THAT(WhereAt(40, "player"), Not(HasSubstr("superinvis"))) << Text;
  EXPECT_THAT(WhereAt(40, "player"), HasSubstr("superfireball"));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

// On the arena, a blow makes the hero reel; a click on the ground meanwhile queues a walk, which he
// makes once he has recovered, unless a further press, a click on the brawler that gives no order
// while he is still busy, made him forget it.
TEST_F(WiringTest, APressForgetsTheWalkQueuedWhileTheHeroReels) {
  Temp.Write("maps/town.lvl", DemoArenaMapBytes());  // a loose map comes before the archive's
  // The hero reels for 30 frames after a blow; the blow, then the pointer to the ground and a
  // press there once the view has seen it; the brawler's click lands two frames after its pointer.
  const auto Run = [&](bool PressAgain) {
    std::vector<std::string> Args = {"frames=90", At(5, "where,player"), "script=6:setproperty(hitrecovery=30)",
                                     "script=8:player.takedamage(20,0)",
                                     At(10, "move,150,450"), At(12, "press,150,450")};
    if (PressAgain) Args.push_back(At(13, "clickon,brawler"));
    Args.push_back(At(80, "where,player"));
    return RunGame(Args);
  };
  int X0 = 0, Y0 = 0, X = 0, Y = 0;
  ASSERT_EQ(Run(false), 0);
  ASSERT_TRUE(Place(WhereAt(5, "player"), X0, Y0)) << LogText();
  ASSERT_TRUE(Place(WhereAt(80, "player"), X, Y));
  ASSERT_GT(std::abs(X - X0) + std::abs(Y - Y0), 60) << "the queued walk was carried out after the blow";
  ASSERT_EQ(Run(true), 0);
  ASSERT_TRUE(Place(WhereAt(80, "player"), X, Y));
  EXPECT_EQ(std::abs(X - X0) + std::abs(Y - Y0), 0) << "the hero stayed where he was struck";
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

}  // namespace
