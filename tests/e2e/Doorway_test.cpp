// The demo's town and house as a player walks them, headless: a click on the town's open door takes
// the player into the house, the field behind the town's walls is out of reach (through the open
// door as through the open gate), no click on the town's screen leaves the square before the gate
// opens, and in the house's near corner the hero is seen whole over the knee-high front walls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class DoorwayTest : public gameprogram::GameProgramTest {
 protected:
  // Where the "where" input of frame Frame saw the player, in the town's lattice: s runs from the
  // "/" wall (s = -16) towards the viewer, t from the "\" wall (t = 16) away from it.
  bool TownPlaceAt(int Frame, double& S, double& T) {
    const std::string Text = LogText(), Head = "Input: frame " + std::to_string(Frame) + ", map town.lvl, player at ";
    const size_t At = Text.find(Head);
    int X = 0, Y = 0;
    if (At == std::string::npos || std::sscanf(Text.c_str() + At + Head.size(), "%d,%d", &X, &Y) != 2) return false;
    // The town's lattice: u = x / 32 and v = y / 16 about its centre (41, 81).
    const double U = X / 32.0 - 41, V = Y / 16.0 - 81;
    S = U + V;
    T = U - V;
    return true;
  }
  // The hero's pixels (the demo draws him in a bright blue) in a box round the view's centre, where
  // the camera keeps him.
  static int HeroPixels(const TBitmap& Shot) {
    int N = 0;
    for (int32_t Y = 200; Y < 320; ++Y)
      for (int32_t X = 340; X < 470; ++X) {
        const TColor P = Shot.Pixel(X, Y);
        N += GetBValue(P) > GetRValue(P) + 30 && GetGValue(P) >= GetRValue(P);
      }
    return N;
  }
};

TEST_F(DoorwayTest, AClickOnTheOpenDoorTakesThePlayerIntoTheHouse) {
  ASSERT_EQ(RunGame({"frames=200", "script=5:towndoor.doaction(open)", "at=40,clickon,towndoor", "at=190,where"}), 0);
  const std::string Text = LogText();
  EXPECT_NE(Text.find("Map File=house.lvl"), std::string::npos) << "no map change";
  const size_t Where = Text.find("Input: frame 190, map ");
  ASSERT_NE(Where, std::string::npos);
  EXPECT_EQ(Text.substr(Where, Text.find(',', Where + 22) - Where), "Input: frame 190, map house.lvl");
}

TEST_F(DoorwayTest, NobodyWalksOutOntoTheFieldBehindTheTownsWalls) {
  RunTimeLimit = 200;
  // With the gate open, onto the road and from there beyond the "\" wall on either side of it;
  // then, with the door open, beyond the "/" wall behind the door (a click off the door's own
  // cells).
  ASSERT_EQ(RunGame({"frames=1000", std::string("script=5:") + DemoGateGuid + ".doaction(open)",
                     "at=20,clickon,northroad2", "at=195,where", "at=200,clickon,northroad2,-200,-100", "at=390,where", "at=400,clickon,northroad2",
                     "at=500,clickon,northroad2,200,100", "at=690,where", "script=700:player.setpos(towngate1)",
                     "script=700:towndoor.doaction(open)", "at=720,clickon,towndoor,20,60",
                     "at=850,clickon,towndoor,-60,-150", "at=990,where"}),
            0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Map File=house.lvl")));
  double S = 0, T = 0;
  ASSERT_TRUE(TownPlaceAt(195, S, T)) << LogText();
  EXPECT_GT(T, 17) << "not on the road beyond the open gate: s " << S << ", t " << T;
  for (int Frame : {390, 690, 990}) {
    ASSERT_TRUE(TownPlaceAt(Frame, S, T)) << Frame << "\n" << LogText();
    EXPECT_GT(S, -17.5) << "behind the \"/\" wall at frame " << Frame;
    EXPECT_FALSE(T > 17.5 && (S < -5.5 || S > 1.5)) << "behind the \"\\\" wall at frame " << Frame << ": s " << S << ", t " << T;
  }
}

// Clicks in a grid over the whole screen, from four places in the square (the camera on the
// player, who is put back there before each click and runs at super speed): no click takes the
// party out of the square, onto the road through the closed gate or into the house through the
// closed door. The other townsfolk stand aside and the strongbox is empty, so that a click lands
// on the ground, a wall, the gate or the door and no conversation or key comes of it. Then the
// guard opens the gate, and a click on the road beyond it takes the player there.
TEST_F(DoorwayTest, NoClickOnTheTownsScreenLeavesTheSquareUntilTheGateOpens) {
  RunTimeLimit = 300;
  // A frame a millisecond: the walks take as many frames, in a fraction of the time.
  ASSERT_TRUE(WriteProfileString(Game + "zarn.ini", "Settings", "Interval", "1"));
  std::vector<std::string> Args = {"script=1:forcescreensnap", "script=1:strongbox.removeitem(house key)", "at=5,key,49"};
  for (const char* Aside : {"gateguard", "doorguard", "townsman", "townswoman", "thug", "gunguard"})
    Args.push_back(std::string("script=1:") + Aside + ".setproperty(enabled=false)");
  struct TClick {
    std::string Place;
    int X, Y, Frame;
  };
  std::vector<TClick> Clicks;
  int Frame = 10;
  for (const char* Place : {"tamspot2", "towngate1", "watchround1", "watchround2"})
    for (int Y = 30; Y <= 530; Y += 70)
      for (int X = 30; X <= 730; X += 70) {
        if (X < 60 && Y < 60) continue;  // the power icon
        Args.push_back("script=" + std::to_string(Frame) + ":player.setpos(" + Place + ")");
        Args.push_back("at=" + std::to_string(Frame + 3) + ",click," + std::to_string(X) + "," + std::to_string(Y));
        Clicks.push_back({Place, X, Y, Frame + 60});
        Args.push_back("at=" + std::to_string(Frame + 60) + ",where");
        Frame += 62;
      }
  // A click on the road beyond the closed gate; back in the square, the guard's opening (help: the
  // key, back, "I have the gate key", farewell); the same click again.
  const int Closed = Frame + 10, Open = Closed + 80;
  const auto Row = [](int F, int R) { return "at=" + std::to_string(F) + ",click,400," + std::to_string(410 + 24 * R + 12); };
  for (const std::string& A : {"at=" + std::to_string(Closed) + ",clickon,northroad2", "at=" + std::to_string(Closed + 70) + ",where",
                               std::string("script=") + std::to_string(Open) + ":player.setpos(tamspot2)",
                               std::string("script=") + std::to_string(Open) + ":gateguard.setproperty(enabled=true)",
                               "at=" + std::to_string(Open + 5) + ",clickon,gateguard", Row(Open + 95, 1),
                               Row(Open + 125, 1), Row(Open + 155, 1), Row(Open + 185, 0),
                               "at=" + std::to_string(Open + 220) + ",clickon,northroad2",
                               "at=" + std::to_string(Open + 400) + ",where"})
    Args.push_back(A);
  Args.push_back("frames=" + std::to_string(Open + 410));
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Map File=house.lvl")));
  std::string Outside;
  for (const TClick& C : Clicks) {
    double S = 0, T = 0;
    if (!TownPlaceAt(C.Frame, S, T)) {
      Outside += "\n  no place in town after the click at " + std::to_string(C.X) + "," + std::to_string(C.Y) + " from " + C.Place;
      continue;
    }
    if (S < -17 || S > 17 || T < -17 || T > 17)
      Outside += "\n  the click at " + std::to_string(C.X) + "," + std::to_string(C.Y) + " from " + C.Place +
                 " took the player to s " + std::to_string(S) + ", t " + std::to_string(T);
  }
  EXPECT_EQ(Outside, "") << "out of the square";
  double S = 0, T = 0;
  ASSERT_TRUE(TownPlaceAt(Closed + 70, S, T)) << Text;
  EXPECT_LT(T, 17) << "through the closed gate";
  ASSERT_TRUE(TownPlaceAt(Open + 400, S, T)) << Text;
  EXPECT_GT(T, 17) << "the road beyond the open gate out of reach: s " << S << ", t " << T;
}

TEST_F(DoorwayTest, TheHeroInTheHousesNearCornerIsNotHiddenByItsWalls) {
  // In the open by the door, then in the corner nearest the viewer (south of the keeper).
  ASSERT_EQ(RunGame({"frames=260", "script=5:forceloadmap(house,default,housestart)", "at=40,shot," + Shot("open"),
                     "at=60,clickon,keeper,-64,176", "at=250,where", "at=252,shot," + Shot("corner")}),
            0);
  EXPECT_THAT(LogText(), HasSubstr("Input: frame 250, map house.lvl, player at 804,946"));
  const int Open = HeroPixels(*Picture("open")), Corner = HeroPixels(*Picture("corner"));
  EXPECT_GT(Open, 600);
  EXPECT_GT(Corner, Open / 2) << "the hero behind the near walls: " << Corner << " of his " << Open << " pixels";
}

}  // namespace
