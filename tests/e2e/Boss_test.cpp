// The story's last fight in the whole game, headless: the party travels from the town to the ember
// works, where the Ember King takes up his fire ball and, from across the yard, casts at the player
// through the spell registry: the balls fly, hit and hurt, and his power points pay for each. A
// hero made on the creation screen, on "I'm Ready" or "Bring It On", who stands still there loses
// to him, even behind the fire shield; one who fights him with the power bar (strength, the fire
// shield against his balls, Slow Time) and blow after blow beats him; without Slow Time he still
// wins, but the shield lets some of the king's blows through and the fight costs him.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoMapsPlay.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The difficulty buttons of the creation screen.
constexpr int ImReady = 438, BringItOn = 472;

class BossTest : public gameprogram::GameProgramTest {
 protected:
  void SetUp() override {
    GameProgramTest::SetUp();
    LogCombat();
  }
  // The number after Label in the "where" line of Frame ("damage", "power used").
  int Figure(int Frame, const std::string& Label) {
    const std::regex Line("Input: frame " + std::to_string(Frame) + ",[^\\n]*" + DemoBossGuid + " at [^\\n]*" + Label +
                          " (\\d+)");
    const std::regex PlayerLine("Input: frame " + std::to_string(Frame) + ",[^\\n]*player at [^\\n]*" + Label +
                                " (\\d+)");
    std::smatch M;
    const std::string Text = LogText();
    if (!std::regex_search(Text, M, Label == "damage" ? PlayerLine : Line)) return -1;
    return std::stoi(M[1]);
  }
  // The front end to a new hero (speed, strength and the fire ball from the pick-three panel; Slow
  // Time, the keeper's gift, and the fire shield given besides) on the difficulty button at
  // DifficultyY, sworn in as a deputy by the guard, and straight from the town to the ember works.
  // The map's frames then run up to Frames.
  std::vector<std::string> HeroAtTheLair(int DifficultyY, int Frames) {
    std::vector<std::string> Args = {"start=front", "seed=1", "frames=" + std::to_string(Frames),
                                     "powers=supertimeslow,superfireshield"};
    const auto After = [&](int Ms, const std::string& What) {
      Args.push_back("after=" + std::to_string(Ms) + "," + What);
    };
    After(500, "key,32");
    After(300, "key,32");
    After(800, "click,400,420");  // New Game
    After(300, "click,400,270");  // Create a New Hero
    for (int Code : {'N', 'O', 'V', 'A'}) After(100, "key," + std::to_string(Code));
    After(100, "click,100," + std::to_string(DifficultyY));
    After(300, "click,300,470");  // Choose Super Powers
    for (const char* P : {"click,202,313", "click,256,313", "click,418,400", "click,575,443"}) After(150, P);
    After(200, "click,680,575");  // Done: the intro journal, two pages
    After(6000, "click,760,585");
    After(500, "click,760,585");
    Args.push_back(std::string("script=3:addtitle(") + DemoDeputyTitle + ")");
    Args.push_back(std::string("script=5:forceloadmap(") + DemoLairMap + ",default," + DemoLairStart + ")");
    return Args;
  }
  // The frame of the first "where" line about Guid (the boss unless named) that finds him dead; -1
  // when none does.
  int FrameHeFell(const std::string& Guid = DemoBossGuid) {
    const std::regex Line("Input: frame (\\d+), map [^,]*, player at [0-9,]+, " + Guid +
                          " at [0-9,]+, damage [0-9]+, dead,");
    std::smatch M;
    const std::string Text = LogText();
    return std::regex_search(Text, M, Line) ? std::stoi(M[1]) : -1;
  }
  // The player's lowest health over the run, in per cent of his hit points: from the most damage
  // any "where" line about him shows (his hit points from the line about him that follows).
  int PlayersLowestHealth() {
    const std::string Text = LogText();
    std::smatch M;
    if (!std::regex_search(Text, M, std::regex("Input: player named [^,]*, difficulty [0-9]+, hit points ([0-9]+)")))
      return -1;
    const int HitPoints = std::stoi(M[1]);
    const std::regex Line("player at [0-9]+,[0-9]+, damage ([0-9]+)");
    int Most = 0;
    for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Line); It != std::sregex_iterator(); ++It)
      Most = std::max(Most, std::stoi((*It)[1]));
    return std::max(0, HitPoints - Most) * 100 / HitPoints;
  }
  // The hero's fight: Super Strength (key 2), Slow Time (key 4) when SlowTime, the Fire Shield (key
  // 5), then a click on the Ember King three times a second; where both are, every 20 frames.
  std::vector<std::string> HeroFights(int Difficulty, bool SlowTime) {
    std::vector<std::string> Args = HeroAtTheLair(Difficulty, 3600);
    for (const char* Key : {"at=8,key,50", "at=12,key,53", "at=20,where,player"}) Args.push_back(Key);
    if (SlowTime) Args.push_back("at=10,key,52");
    for (int F = 30; F < 3600; F += 10) Args.push_back("at=" + std::to_string(F) + ",clickon," + DemoBossGuid);
    for (int F = 20; F <= 3600; F += 20) {
      Args.push_back("at=" + std::to_string(F + 1) + ",where," + DemoBossGuid);
      Args.push_back("at=" + std::to_string(F + 2) + ",where,player");
    }
    return Args;
  }
  // The damage the boss has taken in the last "where" line about him.
  int BossDamageAtTheEnd() {
    const std::regex Line(std::string(DemoBossGuid) + " at [0-9]+,[0-9]+, damage ([0-9]+)");
    int Damage = -1;
    const std::string Text = LogText();
    for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Line); It != std::sregex_iterator(); ++It)
      Damage = std::stoi((*It)[1]);
    return Damage;
  }
  // The hero on the difficulty button at Difficulty arrives and does nothing but, with Shield, turn
  // on the Fire Shield (key 5); "where" lines about him every 20 frames, about the king every 300,
  // until Frames.
  std::vector<std::string> HeroStandsStill(int Difficulty, bool Shield, int Frames) {
    std::vector<std::string> Args = HeroAtTheLair(Difficulty, Frames);
    if (Shield) Args.push_back("at=12,key,53");
    for (int F = 20; F <= Frames; F += 20) Args.push_back("at=" + std::to_string(F) + ",where,player");
    for (int F = 300; F <= Frames; F += 300) Args.push_back("at=" + std::to_string(F) + ",where," + DemoBossGuid);
    return Args;
  }
  // What every fight of a hero who stands still shows: he is alive ten seconds after he came (he has
  // had time to act), then the king beats him down, and does not fall himself. The frame he fell.
  int ExpectTheStillHeroLoses(int Difficulty, int Frames) {
    const std::string Text = LogText();
    EXPECT_THAT(Text, HasSubstr("player named nova, difficulty " + std::to_string(Difficulty == ImReady ? 2 : 3)));
    EXPECT_THAT(Text, ::testing::ContainsRegex("Input: frame 300, map lair.lvl, player at [0-9,]+, player at [0-9,]+, "
                                               "damage [0-9]+, power used"))
        << "alive ten seconds after he came";
    const int Fell = FrameHeFell("player");
    EXPECT_GT(Fell, 300) << "the hero falls";
    EXPECT_LT(Fell, Frames);
    EXPECT_NE(Text.find("Player is knocked out"), std::string::npos) << "the hero is knocked out";
    EXPECT_THAT(Text, Not(HasSubstr("emberking is knocked out")));
    EXPECT_EQ(FrameHeFell(), -1);
    EXPECT_GE(BossDamageAtTheEnd(), 0);
    EXPECT_LT(BossDamageAtTheEnd(), DemoBossHitPoints);
    EXPECT_THAT(Text, Not(HasSubstr("Error")));
    return Fell;
  }
};

TEST_F(BossTest, TheEmberKingCastsFireBallsAtThePlayerAndPaysForEach) {
  const std::string Boss = DemoBossGuid;
  ASSERT_EQ(RunGame({"frames=150", "seed=1",
                     std::string("script=2:forceloadmap(") + DemoLairMap + ",default," + DemoLairStart + ")",
                     "at=40,where," + Boss, "at=41,where,player", "at=140,where," + Boss, "at=141,where,player"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, HasSubstr("Map File=lair.lvl"));
  EXPECT_THAT(Text, HasSubstr("powers on superfireball")) << "the fire ball is his current spell";
  const int Used = Figure(140, "power used");
  EXPECT_GE(Used, 16) << Text;
  EXPECT_EQ(Used % 16, 0) << "each cast pays the fire ball's 16 points";
  EXPECT_GT(Figure(141, "damage"), 0) << "a ball hit the player";
  EXPECT_THAT(Text, HasSubstr("Player Takes"));
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
}

// The hero arrives and does nothing: the Ember King greets him, burns him and beats him down, and
// does not fall. Even on "Bring It On" the hero still stands ten seconds after he came.
TEST_F(BossTest, AHeroWhoStandsStillLosesToTheEmberKing) {
  RunTimeLimit = 240;
  for (int Difficulty : {ImReady, BringItOn}) {
    SCOPED_TRACE(Difficulty == ImReady ? "I'm Ready" : "Bring It On");
    ASSERT_EQ(RunGame(HeroStandsStill(Difficulty, false, 3600)), 0);
    const int Fell = ExpectTheStillHeroLoses(Difficulty, 3600);
    RecordProperty(Difficulty == ImReady ? "ImReadyFramesToLose" : "BringItOnFramesToLose", Fell);
    RecordProperty(Difficulty == ImReady ? "ImReadyBossHitPointsLeft" : "BringItOnBossHitPointsLeft",
                   DemoBossHitPoints - BossDamageAtTheEnd());
  }
}

// The Fire Shield on, the hero otherwise stands still: it keeps the king's fire balls off and takes
// some of his blows, but after each it needs a while to recover, the blows in between land, and
// the hero still loses, on either difficulty (within five minutes).
TEST_F(BossTest, AHeroWhoStandsStillBehindTheFireShieldLosesToo) {
  RunTimeLimit = 360;
  for (int Difficulty : {ImReady, BringItOn}) {
    SCOPED_TRACE(Difficulty == ImReady ? "I'm Ready" : "Bring It On");
    ASSERT_EQ(RunGame(HeroStandsStill(Difficulty, true, 9000)), 0);
    EXPECT_THAT(LogText(), HasSubstr("powers on superfireshield"));
    EXPECT_THAT(LogText(), HasSubstr("Player Takes 0 points of Damage")) << "a blow on the shield";
    const int Fell = ExpectTheStillHeroLoses(Difficulty, 9000);
    RecordProperty(Difficulty == ImReady ? "ImReadyFramesToLoseWithTheShield" : "BringItOnFramesToLoseWithTheShield",
                   Fell);
  }
}

// The hero fights: Super Strength (key 2), Slow Time (key 4) and the Fire Shield (key 5) on as he
// comes, then a click on the Ember King three times a second. The fire balls do him no harm, the
// slowed king strikes seldom (the shield takes each of those blows), and he falls within two
// minutes of the hero's arrival.
TEST_F(BossTest, AHeroWhoFightsWithHisPowersBeatsTheEmberKing) {
  RunTimeLimit = 240;
  for (int Difficulty : {ImReady, BringItOn}) {
    SCOPED_TRACE(Difficulty == ImReady ? "I'm Ready" : "Bring It On");
    ASSERT_EQ(RunGame(HeroFights(Difficulty, true)), 0);
    const std::string Text = LogText();
    EXPECT_THAT(Text, HasSubstr("powers on superstrength1,supertimeslow,superfireshield"));
    EXPECT_THAT(Text, HasSubstr("Player Takes 0 points of Damage")) << "a fire ball or a blow on the shield";
    EXPECT_THAT(Text, HasSubstr("emberking is knocked out"));
    const int Fell = FrameHeFell();
    EXPECT_GT(Fell, 0);
    EXPECT_LT(Fell, 3600);
    const std::string Level = Difficulty == ImReady ? "ImReady" : "BringItOn";
    RecordProperty(Level + "FramesToWin", Fell);
    RecordProperty(Level + "LowestHealthPercent", PlayersLowestHealth());
    EXPECT_THAT(Text, Not(HasSubstr("Error")));
  }
}

// Without Slow Time the king strikes more than twice as often, and the Fire Shield, which takes a
// whole blow but then needs a while to recover, lets some of them through: the hero still wins with strength, the
// shield and his blows, but the fight costs him (below 90 per cent of his health at its worst).
TEST_F(BossTest, TheFireShieldTakesABlowOnlyNowAndThen) {
  RunTimeLimit = 240;
  for (int Difficulty : {ImReady, BringItOn}) {
    SCOPED_TRACE(Difficulty == ImReady ? "I'm Ready" : "Bring It On");
    ASSERT_EQ(RunGame(HeroFights(Difficulty, false)), 0);
    const std::string Text = LogText();
    EXPECT_THAT(Text, HasSubstr("powers on superstrength1,superfireshield"));
    EXPECT_THAT(Text, HasSubstr("Player Takes 0 points of Damage")) << "a blow on the shield";
    const int Fell = FrameHeFell(), Lowest = PlayersLowestHealth();
    EXPECT_GT(Fell, 0) << "the Ember King falls";
    EXPECT_LT(Fell, 3600);
    EXPECT_GT(Lowest, 0) << "the hero stands";
    EXPECT_LT(Lowest, 90) << "blows came through the shield";
    const std::string Level = Difficulty == ImReady ? "ImReady" : "BringItOn";
    RecordProperty(Level + "FramesToWinWithoutSlowTime", Fell);
    RecordProperty(Level + "LowestHealthPercentWithoutSlowTime", Lowest);
    EXPECT_THAT(Text, Not(HasSubstr("Error")));
  }
}

}  // namespace
