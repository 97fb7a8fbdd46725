// The power families in the whole game, headless, on the demo's town: scripts switch the hero's and
// the thug's powers on as a story would, and the hero wields them at the thug. A psychic blast
// hurts him and empties his power points, a shape shift changes him, the quake knocks him down in
// its sixteenth frame and is over by its thirtieth, and Multiply adds three copies to the party.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

}  // namespace
