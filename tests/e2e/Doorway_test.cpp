// The demo's town and house as a player walks them, headless: a click on the town's open door takes
// the player into the house, the field behind the town's walls is out of reach (through the open
// door as through the gate), and in the house's near corner the hero is seen whole over the
// knee-high front walls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Graphics.h"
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
  // Beyond the "\" wall beside the road, reached through the gate; then, with the door open,
  // beyond the "/" wall behind the door (a click off the door's own cells).
  ASSERT_EQ(RunGame({"frames=1100", std::string("at=20,clickon,") + DemoGuardGuid + ",60,40",
                     std::string("at=260,clickon,") + DemoGuardGuid + ",200,-10", "at=690,where",
                     "script=700:towndoor.doaction(open)", "at=720,clickon,towndoor,20,60",
                     "at=850,clickon,towndoor,-60,-150", "at=1090,where"}),
            0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Map File=house.lvl")));
  for (int Frame : {690, 1090}) {
    double S = 0, T = 0;
    ASSERT_TRUE(TownPlaceAt(Frame, S, T)) << Frame << "\n" << LogText();
    EXPECT_GT(S, -17.5) << "behind the \"/\" wall at frame " << Frame;
    EXPECT_LT(T, 17.5) << "behind the \"\\\" wall at frame " << Frame;
  }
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
