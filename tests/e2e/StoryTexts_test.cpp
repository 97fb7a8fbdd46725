// The demo's story as its texts tell it, headless: the gate guard's quest ticks the first objective
// and sets the next, which the wrist-link's objectives page shows open and the one before ticked;
// the keeper tells where the Ember King hides in his cut scene, in a balloon of several lines, and
// his story ticks the guard's objective and sets the last.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoTalk.h"
#include "tools/writers/DemoWristLink.h"

namespace {

using gameprogram::CountNear;

class StoryTextsTest : public gameprogram::GameProgramTest {
 protected:
  std::string Missions(const std::string& Save) {
    return TMemIniFile(Game + "savegames/" + Save + "/game.idx").ReadString("mastgameobject", "missions", "");
  }
  // The tick of an objective met, in the box beside its text (the page's picture at (170, 25)).
  static int Ticks(const TBitmap& Shot) { return CountNear(Shot, Rect(186, 80, 236, 130), TColor(demowristlink::ObjectiveTick), 24); }
};

TEST_F(StoryTextsTest, ObjectivesAreTickedAsTheyAreMetAndTheKeeperTellsHisStory) {
  RunTimeLimit = 200;
  std::vector<std::string> Args = {"frames=360", std::string("at=10,clickon,") + DemoGuardGuid,
                                   "at=100,click,400,446",  // "Is there anything I can do?"
                                   "at=130,click,400,422",  // "Thank you!"
                                   "script=150:savegame(guard)", "at=160,key,87",
                                   // The watch stops the frames: its inputs come by the clock.
                                   "after=100,frame,160", "after=100,stopped", "after=600,click,300,185",  // objectives
                                   "after=600,shot," + Shot("objective"), "after=200,click,300,510",        // the one before
                                   "after=600,shot," + Shot("objectivebefore"), "after=300,key,27",
                                   "after=300,key,27",
                                   // The house: the keeper's story, saved before his offer stops the frames.
                                   "script=200:forceloadmap(house,default,housestart)",
                                   "script=230:keeper.causeevent(onactivate)", "at=275,shot," + Shot("keeper"),
                                   "script=345:savegame(keeper)"};
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_EQ(Missions("guard"), "watchcalldone,mission1");
  EXPECT_EQ(Missions("keeper"), "watchcalldone,mission1done,mission2");
  // The page opens on the newest, the guard's quest, still open; the one before it is ticked.
  EXPECT_LT(Ticks(*Picture("objective")), 20);
  EXPECT_GT(Ticks(*Picture("objectivebefore")), 150);
  // The keeper's balloon holds his story, several lines of it, between the cut scene's bars.
  EXPECT_GT(CountNear(*Picture("keeper"), Rect(0, 50, 800, 550), clWhite, 14), 12000);
}

}  // namespace
