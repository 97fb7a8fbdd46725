// One power of each of the stat, perception, movement and stealth families in the whole game,
// headless: the demo's hero is given Teleport, Invisibility and XRay Vision beside its own powers,
// and switches them on and off with the digit keys of its power bar (in the registry's order:
// 1 Super Speed, 2 Super Strength, 3 XRay Vision, 4 Teleport, 5 Invisibility). Invisibility draws
// the hero see-through; Teleport carries it to the point the pointer rests on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class PowerFamiliesGameTest : public gameprogram::GameProgramTest {
 protected:
  // The "where" line of a frame, from "player at" on.
  std::string PlayerAt(int Frame) {
    const std::string Text = LogText(), Mark = "Input: frame " + std::to_string(Frame) + ",";
    const size_t At = Text.find(Mark);
    if (At == std::string::npos) return "";
    const size_t From = Text.find("player at", At);
    return Text.substr(From, Text.find('\r', From) - From);
  }
  // The hero's dark blue shirt in the middle of the screen, where the camera holds the hero.
  static int Shirt(const TBitmap& Shot) { return gameprogram::CountNear(Shot, Rect(385, 245, 415, 285), RGB(15, 35, 106), 24); }
};

TEST_F(PowerFamiliesGameTest, SpeedXRayTeleportAndInvisibilityFromTheBarKeys) {
  ASSERT_EQ(RunGame({"frames=100", "seed=7", "powers=superteleport,superinvis,superxrayvision",
                     "at=3,shot," + Game + "before.bmp", "at=4,key,53", "at=12,where,player",
                     "at=16,shot," + Game + "invisible.bmp", "at=18,key,53", "at=22,where,player",
                     "at=22,shot," + Game + "after.bmp", "at=30,key,49", "at=40,where,player", "at=42,key,49",
                     "at=50,key,51", "at=52,move,600,200", "at=58,where,player", "at=60,key,51",
                     "at=64,where,player", "at=70,key,52", "at=72,move,480,340", "at=76,where,player",
                     "at=78,press,480,340", "at=82,where,player"}),
            0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  const std::string Start = "player at 1312,1344, player at 1312,1344, damage 0, ";  // the map's and the GUID's
  EXPECT_EQ(PlayerAt(12), Start + "power used 0, powers on superinvis");
  EXPECT_EQ(PlayerAt(22), Start + "power used 0, powers on none");
  EXPECT_EQ(PlayerAt(40), Start + "power used 0, powers on superspeed");
  EXPECT_EQ(PlayerAt(58), Start + "power used 0, powers on superxrayvision");
  EXPECT_EQ(PlayerAt(64), Start + "power used 0, powers on none");
  EXPECT_EQ(PlayerAt(76), Start + "power used 0, powers on superteleport") << "armed, waiting for the click";
  // The camera centres the hero at (400, 300): the click 80 right and 40 down lands there.
  EXPECT_THAT(PlayerAt(82), HasSubstr("player at 1392,1384"));
  EXPECT_THAT(PlayerAt(82), HasSubstr("powers on none")) << "one jump per arming";
  EXPECT_THAT(PlayerAt(82), Not(HasSubstr("power used 0,"))) << "the jump costs points";

  // The hero is see-through while invisible (its shirt mixed with the floor), whole again after.
  const auto Before = Picture("before"), Invisible = Picture("invisible"), After = Picture("after");
  ASSERT_EQ(Before->Width(), 800);
  EXPECT_GT(Shirt(*Before), 100);
  EXPECT_LT(Shirt(*Invisible), Shirt(*Before) / 4) << "mostly the floor shows through";
  EXPECT_GT(Shirt(*After), 60) << "someone may pass in front, but the shirt shows again";
}

}  // namespace
