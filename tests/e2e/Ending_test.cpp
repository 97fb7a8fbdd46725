// The ending with nothing to show, in the whole game, headless: with [Settings] Ending empty a
// script's "showending" ends the game as the ending's last page does (the loop stops, the map's
// objects go) and the main menu comes over no running town; Esc there ends the program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoFrontEnd.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class EndingTest : public gameprogram::GameProgramTest {};

TEST_F(EndingTest, AnEndingWithoutPagesEndsTheGameAndTheMenuComes) {
  ASSERT_TRUE(WriteProfileString(Game + "zarn.ini", "Settings", "Ending", ""));
  RunTimeLimit = 40;  // a loop left running under the menu never stops for the inputs below
  const std::string Guard = DemoGuardGuid;
  ASSERT_EQ(RunGame({"start=map", "seed=1", "at=5,where," + Guard, "script=10:showending", "after=100,frame,10",
                     "after=10,stopped", "after=1000,where," + Guard, "after=100,shot," + Shot("menu"),
                     "after=300,key,27"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  ExpectShutDownLines();
  EXPECT_THAT(Text, HasSubstr("map town.lvl, player at "));
  // The map's objects are gone and the menu's cover fills the display, no town drawn over it.
  EXPECT_THAT(Text, HasSubstr(Guard + " not here"));
  const auto Menu = Picture("menu");
  const auto Cover = MakeFrontEndPicture("interface\\QuelvaneCover2.bmp");
  for (TPoint P : {TPoint{100, 100}, TPoint{400, 150}, TPoint{700, 300}, TPoint{340, 488}}) {
    const TColor Want = ColorFrom16(ColorTo16(Cover->Pixel(P.X, P.Y), TPixelFormat::pf565), TPixelFormat::pf565);
    EXPECT_EQ(gameprogram::CountNear(*Menu, Rect(P.X, P.Y, P.X + 1, P.Y + 1), Want, 4), 1)
        << "the menu at " << P.X << "," << P.Y;
  }
}

}  // namespace
