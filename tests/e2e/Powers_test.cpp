// The power families in the whole game, headless, on the demo's town: scripts switch the hero's and
// the thug's powers on as a story would, and the hero wields them at the thug. A psychic blast
// hurts him and empties his power points, a shape shift changes him, the quake knocks him down in
// its sixteenth frame and is over by its thirtieth, and Multiply adds three copies to the party.
// From the power bar, the hero's Copy Power takes the thug's Super Speed and his Mind Control brings
// the thug over to the hero's side. A flame thrower cast that no path takes is paid all the same.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tests/e2e/GameProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

class PowersGameTest : public gameprogram::GameProgramTest {
 protected:
  // What that frame's "where" line tells of the object it names ("thug at X,Y, damage ...").
  std::string WhereAt(int Frame) {
    const std::string Text = LogText(), Mark = "Input: frame " + std::to_string(Frame) + ",";
    const size_t At = Text.find(Mark);
    if (At == std::string::npos) return "";
    const size_t From = Text.find(", ", Text.find(" player at ", At) + 11) + 2;
    return Text.substr(From, Text.find('\r', From) - From);
  }
  // How far the thug stands from the hero (who stays at 1312,1344) in that frame's "where" line.
  double ThugFromHero(int Frame) {
    int X = 0, Y = 0;
    if (std::sscanf(WhereAt(Frame).c_str(), "thug at %d,%d", &X, &Y) != 2) return -1;
    return std::hypot(X - 1312, Y - 1344);
  }
};

TEST_F(PowersGameTest, TheHeroWieldsAPowerOfEachFamilyAtTheThug) {
  ASSERT_EQ(RunGame({"frames=160", "DEBUG=2", "script=5:activatesuperpower(superpsychicblast)",
                     "script=8:castattackpower(thug)", "at=12,where,thug", "at=13,where,player",
                     "script=15:thug.activatesuperpower(supershapeshift1)", "at=17,where,thug",
                     "script=20:activatesuperpower(superearthquake)", "at=25,where,player", "at=60,where,player",
                     "script=80:activatesuperpower(supermultiply)", "at=85,where,player"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, Not(HasSubstr("WARNING")));
  ExpectShutDownLines();

  // The blast: 10 to 29 points, and all his power points gone (the demo's people have 100).
  EXPECT_THAT(WhereAt(12), MatchesRegex("thug at [0-9]+,[0-9]+, damage ([1][0-9]|2[0-9]), power used 100, powers on none"));
  EXPECT_THAT(WhereAt(13), HasSubstr("damage 0, power used 10, powers on superpsychicblast")) << "the blast cost 10";
  EXPECT_THAT(WhereAt(17), HasSubstr("powers on supershapeshift1"));
  // The quake: paid 20, on while it runs, knocked the thug down (a stun of 192 frames), then over.
  EXPECT_THAT(WhereAt(25), HasSubstr("powers on superpsychicblast,superearthquake"));
  EXPECT_THAT(Text, HasSubstr("Stunfactor : 192"));
  EXPECT_THAT(WhereAt(60), HasSubstr("powers on superpsychicblast"));
  EXPECT_THAT(WhereAt(60), Not(HasSubstr("superearthquake")));
  // Multiply: three copies follow the hero beside Tam.
  EXPECT_THAT(WhereAt(85), HasSubstr("powers on superpsychicblast,supermultiply"));
  EXPECT_THAT(Text, MatchesRegex("(.|\r|\n)*Party: tam at [0-9,]+ PMI[0-9]+0 at [0-9,]+ PMI[0-9]+1 at [0-9,]+ "
                                 "PMI[0-9]+2 at [0-9,]+(.|\r|\n)*"));
}

// A flame thrower cast that no path can take (at the hero's own feet) sounds and costs its 50
// points all the same, and lays no flame.
TEST_F(PowersGameTest, AFlameThrowerCastNoPathTakesIsPaidForNothing) {
  ASSERT_EQ(RunGame({"frames=45", "script=6:activatesuperpower(superflamethrower)", "at=8,where,player",
                     "script=10:cast(player)", "at=40,where,player"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(WhereAt(8), HasSubstr("power used 0, powers on superflamethrower"));
  // 50 paid at the cast frame, less the few points that came back since.
  EXPECT_THAT(WhereAt(40), MatchesRegex(".*power used (4[0-9]|50), powers on superflamethrower"));
}

TEST_F(PowersGameTest, CopyPowerTakesTheThugsPowerAndMindControlBringsHimOver) {
  // The bar holds the hero's four powers, then Copy Power (key 5) and Mind Control (key 6). The
  // thug is put on a corner of the door guard's round, apart from the hero.
  ASSERT_EQ(RunGame({"frames=160", "seed=2", "powers=supercopypowers,supermindcontrol",
                     "script=2:thug.setpos(watchround2)", "script=3:thug.activatesuperpower(superspeed)", "at=8,key,53", "at=10,where,player",
                     "at=12,rclickon,thug", "at=20,where,player", "at=20,where,thug", "at=30,key,53",
                     "at=34,where,player", "at=40,key,54", "at=44,rclickon,thug", "at=47,where,player",
                     "at=60,where,thug", "at=150,where,thug"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(WhereAt(10), HasSubstr("power used 0, powers on supercopypowers"));
  // The copy costs 2 and holds the points; the thug keeps his own speed.
  EXPECT_THAT(WhereAt(20), HasSubstr("damage 0, power used 2, powers on supercopypowers,superspeed"));
  EXPECT_THAT(Text, MatchesRegex("(.|\r|\n)*Input: frame 20, [^\r]*thug at [0-9,]+, damage 0, power used 0, "
                                 "powers on superspeed(.|\r|\n)*"));
  EXPECT_THAT(WhereAt(34), HasSubstr("powers on none")) << "switching the copy off lets the copied power go";
  EXPECT_THAT(WhereAt(47), HasSubstr("power used 10, powers on supermindcontrol"));
  // Controlled, the thug comes over to the hero where he stood apart before.
  const double Before = ThugFromHero(60), After = ThugFromHero(150);
  ASSERT_GT(Before, 0) << Text;
  EXPECT_GT(Before, 140);
  EXPECT_LT(After, 110);
}

}  // namespace
