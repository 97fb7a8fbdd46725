/*
 * Drives the game state object through its calls and compares what it holds, saves and logs with
 * literal text. Tests on the fixture reach the state through G, while the subtraction test makes
 * clocks of its own. Saving fills a list of name=value lines and loading reads them back, game
 * lines and map lines through separate calls. The clock tests tick by hand or move a test clock
 * and pump messages, so no test waits for real time.
 */
#include <gtest/gtest.h>

#include "control/state/GlobalGameControl.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "tests/control/ScriptFixture.h"

namespace {
// Joins with a bare line feed, so expected text can be written with \n although the list's own
// Text() ends its lines with CR LF.
std::string Lines(const TStringList& L) {
  std::string Out;
  for (int I = 0; I < L.Count(); ++I) Out += L[I] + "\n";
  return Out;
}
}  // namespace

class TGameStateTest : public TScriptTest {
 protected:
  // Bound when the fixture object is constructed, before SetUp runs, so MasterControlObject must
  // already point to a live object by then.
  TGameControlObject& G = *MasterControlObject;
};

TEST_F(TGameStateTest, FlagsFollowTheFirstEntryOfAName) {
  G.Addflag("met", true);
  // Adds a second entry instead of changing the first. Lookups ignore case and take the first
  // match, "met=1". Removing that one uncovers "MET=0", so the flag still exists but reads false,
  // and the later change turns this entry into "MET=1".
  G.Addflag("MET", false);
  EXPECT_TRUE(G.CheckflagState("Met"));
  G.Removeflag("met");
  EXPECT_FALSE(G.CheckflagState("met"));
  EXPECT_TRUE(G.DoesflagExist("met"));
  G.ChangeFlagState("met", true);
  EXPECT_TRUE(G.CheckflagState("met"));
  // Changing an unknown flag must not create it.
  G.ChangeFlagState("ghost", true);
  EXPECT_FALSE(G.DoesflagExist("ghost"));
  EXPECT_EQ(G.GameFlags.CommaText(), "MET=1");
}

TEST_F(TGameStateTest, PopListsAddEachIdOnceAndTestTheAbsoluteValue) {
  G.AddPopOffList("3,4,3");
  EXPECT_EQ(G.PopOffList.CommaText(), "3,4");
  EXPECT_TRUE(G.PopListsChanged);
  // The sign is dropped before the lookup, so -3 finds the entry 3.
  EXPECT_TRUE(G.TestPopOff(-3));
  EXPECT_TRUE(G.TestPopOff(3));
  EXPECT_FALSE(G.TestPopOn(3));
  G.AddPopOnList("12,10,3");
  EXPECT_EQ(G.PopOnList.CommaText(), "10,12,3");  // sorted as text
  G.RemovePopOnList("12");
  // Refreshing the map is what clears the changed mark; the lists themselves stay.
  G.RefreshMap();
  EXPECT_FALSE(G.PopListsChanged);
  TStringList Map;
  G.SaveMapProperties(Map);
  EXPECT_EQ(Lines(Map), "PopOfflist=3,4\nPopOnlist=10,3\n");
}

TEST_F(TGameStateTest, SaveLinesOfAFreshGame) {
  TStringList Out;
  G.SaveProperties(Out);
  EXPECT_EQ(Lines(Out),
            "flags=\ncountdownenabled=false\ncountdowntime=0\ncountdowntimeout=0\ncountdownscript=\n"
            "nvclockenable=false\nnvclockminleft=0\nnvclocksecleft=0\nnvclockscript=\n"
            "labels=\nmessages=\nvillanbio=\nnewspappers=\narchives=\nmissions=\ncheesemode=false\n");
}

TEST_F(TGameStateTest, SaveLinesOfAGameUnderWay) {
  G.Addflag("met", true);
  // The space in the name makes the comma text quote the whole entry, "two words=0", and the load
  // below has to undo that.
  G.Addflag("two words", false);
  G.AddLabel("docks", 120, -8);
  G.AddMessage("m1");
  // Differs from "m1" only in case, so it counts as a duplicate and the save holds one message.
  G.AddMessage("M1");
  G.AddVillainBio("boss");
  G.AddNewsPaper("news");
  G.Archives.Add("old");
  G.AddMission("find");
  // 1 minute 30 is saved as a timeout of 90 seconds.
  G.StartCountDown(1, 30, "player.addflag(late)", 10);
  G.StartNVClock("gameaddflag(nv,true)", 2, 5);
  TStringList Out;
  G.SaveProperties(Out);
  EXPECT_EQ(Lines(Out),
            "flags=met=1,\"two words=0\"\ncountdowntime=0\ncountdowntimeout=90\ncountdownenabled=true\n"
            "countdownscript=player.addflag(late)\nnvclockminleft=2\nnvclocksecleft=5\nnvclockenable=true\n"
            "nvclockscript=gameaddflag(nv,true)\nlabels=docks=120|-8\nmessages=m1\nvillanbio=boss\n"
            "newspappers=news\narchives=old\nmissions=find\ncheesemode=false\n");

  // read back into a cleared state
  G.Clear();
  // The timer has to be off here, or finding it enabled after the load would prove nothing.
  EXPECT_FALSE(G.CountDown.Timer->Enabled());
  G.LoadProperties(Out);
  EXPECT_TRUE(G.CheckflagState("met"));
  EXPECT_TRUE(G.DoesflagExist("two words"));
  EXPECT_EQ(G.Labels.CommaText(), "docks=120|-8");
  EXPECT_EQ(G.CountDown.TotalSeconds, 90);
  EXPECT_TRUE(G.CountDown.Timer->Enabled());
  EXPECT_EQ(G.CountDown.Script, "player.addflag(late)");
  EXPECT_EQ(G.NVClock->MinutesLeft, 2u);
  EXPECT_TRUE(G.NVClock->Enabled());
  TStringList Again;
  G.SaveProperties(Again);
  EXPECT_EQ(Lines(Again), Lines(Out));
}

TEST_F(TGameStateTest, RestoredClocksShowTheirTimeAndCanBePaused) {
  TStringList In;
  // 30 of 90 seconds have passed, so 60 remain and the clock must show 1:00 before any tick has
  // come.
  In.SetText("countdowntime=30\r\ncountdowntimeout=90\r\ncountdownenabled=true\r\nnvclockenable=true\r\n");
  G.LoadProperties(In);
  EXPECT_EQ(G.CountDown.MinutesLeft, 1);
  EXPECT_EQ(G.CountDown.SecondsLeft, 0);
  G.PauseCountDown();
  G.PauseNVClock();
  EXPECT_FALSE(G.CountDown.Timer->Enabled());
  EXPECT_FALSE(G.NVClock->Enabled());
  // A save made while they are held (a conversation, the wrist link) keeps them running.
  TStringList Held;
  G.SaveProperties(Held);
  EXPECT_NE(Held.Text().find("countdowntime=30\r\ncountdowntimeout=90\r\ncountdownenabled=true"), std::string::npos);
  EXPECT_NE(Held.Text().find("nvclockenable=true"), std::string::npos);
  G.ResumeCountDown();
  EXPECT_TRUE(G.CountDown.Timer->Enabled());
}

TEST_F(TGameStateTest, MapLinesAreLowerCasedGameLinesAreNot) {
  TStringList In;
  In.SetText("PopOfflist=7,8\r\nPopOnlist=9\r\n");
  // The game loader passes over the map's lines, so the list stays empty until LoadMapProperties
  // reads the same text.
  G.LoadProperties(In);
  EXPECT_EQ(G.PopOffList.Count(), 0);
  G.LoadMapProperties(In);
  EXPECT_EQ(G.PopOffList.CommaText(), "7,8");
  EXPECT_EQ(G.PopOnList.CommaText(), "9");
}

TEST_F(TGameStateTest, ABadNumberSpoilsOnlyItsOwnLine) {
  TStringList In;
  // The bad number comes first, so the flag is set only if loading goes on after the logged error.
  In.SetText("countdowntimeout=soon\r\nflags=a=1\r\n");
  G.LoadProperties(In);
  EXPECT_TRUE(Logged("Error TGameControlObject.SetProperty: "));
  EXPECT_TRUE(G.CheckflagState("a"));
}

TEST_F(TGameStateTest, ClearKeepsPowersKeysAndGamma) {
  G.KeyMap[65] = 3;
  G.Gamma = 200;
  G.NewMessage = true;
  G.Addflag("x", true);
  G.AddPopOffList("1");
  G.Clear();
  EXPECT_EQ(G.GameFlags.Count(), 0);
  EXPECT_EQ(G.PopOffList.Count(), 0);
  EXPECT_EQ(G.KeyMap[65], 3);
  EXPECT_EQ(G.Gamma, 200);
  EXPECT_TRUE(G.NewMessage);
}

// ---- the clocks ----

TEST_F(TGameStateTest, VisibleCountDownTicksBlinksAndRunsItsScriptAtZero) {
  G.StartCountDown(0, 12, "rec(zero)", 3);
  std::vector<TColor> Colours;
  for (int I = 0; I < 12; ++I) {
    // Checked before each tick: the script may run in the twelfth tick and no earlier.
    EXPECT_TRUE(Recorded().empty());
    G.CountDownTick();
    Colours.push_back(G.ClockColour);
  }
  const TColor W = clWhite, R = clRed;
  // After the ticks 11 down to 0 seconds remain. Blinking starts at the 3 given to StartCountDown:
  // red at 3, white at 2, red at 1, white at 0.
  EXPECT_EQ(Colours, (std::vector<TColor>{W, W, W, W, W, W, W, W, R, W, R, W}));
  EXPECT_FALSE(G.CountDown.Running);
  EXPECT_FALSE(G.CountDown.Timer->Enabled());
  EXPECT_EQ(Trail(), "zero");
}

TEST_F(TGameStateTest, VisibleCountDownShowsPaddedMinutesAndSeconds) {
  G.StartCountDown(1, 30, "", 0);
  G.CountDownTick();
  EXPECT_EQ(TGameControlObject::ClockText(G.CountDown.MinutesLeft, G.CountDown.SecondsLeft), "01:29");
  G.StopCountDown();
  // Pausing and resuming a stopped countdown must not bring it back to life.
  G.PauseCountDown();
  G.ResumeCountDown();
  EXPECT_FALSE(G.CountDown.Timer->Enabled());
  EXPECT_EQ(G.CountDown.TotalSeconds, 90);
}

TEST(NVClockTest, SubtractTimeBorrowsAMinute) {
  // With a minute to borrow, 2:01 and 2:00 both become 1:59. With none left the clock stays at
  // 0:00, since the unsigned fields would otherwise wrap round.
  struct TCase {
    uint32_t M, S, WantM, WantS;
  } Cases[] = {{2, 5, 2, 4}, {2, 1, 1, 59}, {2, 0, 1, 59}, {0, 1, 0, 0}, {0, 0, 0, 0}};
  for (const TCase& C : Cases) {
    TNVCountDownClock Clock;
    Clock.MinutesLeft = C.M;
    Clock.SecondsLeft = C.S;
    Clock.SubtractTime(0, 1);
    EXPECT_EQ(Clock.MinutesLeft, C.WantM) << C.M << ":" << C.S;
    EXPECT_EQ(Clock.SecondsLeft, C.WantS) << C.M << ":" << C.S;
  }
}

// The real timers, on a test clock: the invisible clock set to 1:00 fires after 60 ticks of 500 ms.
TEST_F(TGameStateTest, InvisibleClockFiresOnTheWindowTimer) {
  TTestClock Clock;
  SetMessageClock(&Clock);
  G.StartNVClock("rec(fired)", 1, 0);
  int Ticks = 0;
  // The limit of 200 turns a clock that never fires into a failed check instead of an endless
  // loop. The first tick takes 1:00 to 0:59 and 59 more reach zero, 60 in all.
  while (Recorded().empty() && Ticks < 200) {
    Clock.Advance(500);
    ProcessMessages();
    ++Ticks;
  }
  // The test clock is a local, so it is detached before it goes out of scope.
  SetMessageClock(nullptr);
  EXPECT_EQ(Ticks, 60);
  EXPECT_EQ(Trail(), "fired");
  EXPECT_FALSE(G.NVClock->Running);
}
