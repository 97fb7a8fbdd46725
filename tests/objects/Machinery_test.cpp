// Triggers, event timers, sound players and path corners, driven by simulated frames and ticks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/FModCntrlUnit.h"
#include "base/Random.h"
#include "objects/machinery/Machinery.h"
#include "platform/Sound.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/support/ProgramSeamStub.h"
#include "tools/writers/WavWriter.h"

namespace {

// Scripts that can act while they run (as a script pumping window messages lets timers tick).
class TActingScripts : public TRecordingScripts {
 public:
  // Called inside each script run, while the object that started the script is still waiting for
  // it to return. When it is left empty, runs are only recorded.
  std::function<void()> WhileRunning;
  void RunScript(TGameObject* Sender, const std::string& Script) override {
    // Recorded before the callback, so runs started from WhileRunning come after the outer one in
    // the list.
    TRecordingScripts::RunScript(Sender, Script);
    if (WhileRunning) WhileRunning();
  }
};

// Takes the place of the game's frame loop and its 100 ms timer. A delayed trigger enters Pending
// by itself when it is set off and is stepped by Frames. Timers and sound players are stepped by
// Ticks, and a test has to add them to SoundList first.
class MachineryTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    // Set after the base set-up, so that scripts go to Acting, whose runs these tests read,
    // whichever runner that set-up chose.
    ScriptRunner = &Acting;
    ActiveTriggers = &Pending;
    Sounds = &SoundList;
  }
  void TearDown() override {
    // The globals point at lists inside this fixture, so they are cleared before the lists are
    // destroyed.
    ActiveTriggers = nullptr;
    Sounds = nullptr;
    ObjectTest::TearDown();
  }
  // A trigger registered as zone 1 (registry entry 0).
  TTrigger& ZoneTrigger(const std::vector<std::string>& Lines) {
    auto T = std::make_unique<TTrigger>(0, 0, 0);
    Load(*T, Lines);
    // A second call adds a later registry entry, so tests with several triggers set them off
    // directly and not through a zone number.
    Registry.AddObject("exit", T.get());
    Owned.push_back(std::move(T));
    // The reference stays good when Owned grows, since only the pointers move, but it ends when
    // Owned is cleared.
    return *static_cast<TTrigger*>(Owned.back().get());
  }
  // The frames after the display: the pending triggers' step.
  void Frames(int N) {
    for (int I = 0; I < N; ++I) RunActiveTriggers();
  }
  void Ticks(int N) {
    for (int I = 0; I < N; ++I) RunSoundTick();
  }
  int RunsOf(const std::string& Script) const {
    int N = 0;
    // The comparison gives 0 or 1, so the sum is the number of matching runs.
    for (const auto& Run : Acting.Runs) N += Run.second == Script;
    return N;
  }

  TActingScripts Acting;
  // Both lists hold plain pointers and are declared before Owned, so they are still there while
  // the triggers are destroyed.
  TList Pending, SoundList;
  std::vector<std::unique_ptr<TGameObject>> Owned;
  TCharacter Walker{10, 10, 0, 0, true};
};

// ---- triggers ----

TEST_F(MachineryTest, ADelayedTriggerFiresAtTheEndOfItsLastFrameWithTheCharacterAsSender) {
  TTrigger& T = ZoneTrigger({"TriggerEnabled=True", "OnTrigger=open();", "TriggerDelay=30"});
  // The second argument is the zone stepped onto and the third is the zone left, with 0 for no
  // zone. So 1, 0 enters zone 1, 1, 1 stays inside it and 0, 1 leaves it.
  Walker.Trigger(&Walker, 1, 0);  // stepped on during frame 1
  EXPECT_EQ(Pending.Count(), 1);
  Frames(29);                     // the end of frames 1 .. 29
  EXPECT_TRUE(Acting.Runs.empty());
  T.Trigger(&Walker);             // steps meanwhile are ignored
  EXPECT_EQ(Pending.Count(), 1);
  Frames(1);                      // the end of frame 30
  ASSERT_EQ(Acting.Runs.size(), 1u);
  EXPECT_EQ(Acting.Runs[0].first, &Walker);
  EXPECT_EQ(Acting.Runs[0].second, "open();");
  EXPECT_EQ(Pending.Count(), 0);
  EXPECT_EQ(T.Countdown, 0);
  T.Trigger(&Walker);             // idle again: it can be set off once more
  EXPECT_EQ(Pending.Count(), 1);
}

TEST_F(MachineryTest, ATriggerFiresOnceForEachEntryOntoItsCells) {
  // With no delay given the script runs inside the call itself, and the trigger does not enter the
  // pending list.
  ZoneTrigger({"triggerenabled=true", "ontrigger=bell();"});
  Walker.Trigger(&Walker, 1, 0);  // delay 0: at once
  Walker.Trigger(&Walker, 1, 1);  // from its cells onto its cells: nothing
  EXPECT_EQ(RunsOf("bell();"), 1);
  Walker.Trigger(&Walker, 0, 1);  // off, and back on
  Walker.Trigger(&Walker, 1, 0);
  EXPECT_EQ(RunsOf("bell();"), 2);
  EXPECT_EQ(Acting.Runs[0].first, &Walker);
  EXPECT_EQ(Pending.Count(), 0);
}

TEST_F(MachineryTest, ATriggerNeverEnabledDoesNothing) {
  // The trigger is off unless a line enables it; having a script and a delay is not enough to set
  // it off.
  TTrigger& T = ZoneTrigger({"ontrigger=bell();", "triggerdelay=5"});
  T.Trigger(&Walker);
  Frames(10);
  EXPECT_TRUE(Acting.Runs.empty());
  EXPECT_EQ(Pending.Count(), 0);
}

TEST_F(MachineryTest, PendingTriggersRunLastFirstAndLeaveTheListWhenDone) {
  TTrigger& Slow = ZoneTrigger({"triggerenabled=true", "ontrigger=slow;", "triggerdelay=3"});
  TTrigger& Quick = ZoneTrigger({"triggerenabled=true", "ontrigger=quick;", "triggerdelay=1"});
  TTrigger& Also = ZoneTrigger({"triggerenabled=true", "ontrigger=also;", "triggerdelay=1"});
  Slow.Trigger(&Walker);
  Quick.Trigger(&Walker);
  Also.Trigger(&Walker);
  // The list is walked from its end, so Also, added last, runs before Quick. A trigger that is
  // done can then leave the list without shifting the entries still to be visited. Slow has two of
  // its three frames left and stays.
  Frames(1);
  ASSERT_EQ(Acting.Runs.size(), 2u);
  EXPECT_EQ(Acting.Runs[0].second, "also;");
  EXPECT_EQ(Acting.Runs[1].second, "quick;");
  ASSERT_EQ(Pending.Count(), 1);
  EXPECT_EQ(Pending.Get(0), static_cast<TObject*>(&Slow));
  Owned.clear();  // freed while it waits: it leaves the list
  EXPECT_EQ(Pending.Count(), 0);
}

TEST_F(MachineryTest, TriggerPropertiesAndTheirSaveForm) {
  TTrigger& T = ZoneTrigger({"TriggerEnabled=True", "OnTrigger=go;", "TriggerDelay=  $1F xyz",
                             "TriggerSound=bang.wav", "LocalX=1", "Other=2"});
  EXPECT_TRUE(T.TriggerEnabled);
  EXPECT_EQ(T.TriggerDelay, 31);  // lenient: blanks, "$" hexadecimal, stops at the blank
  // The sound name was loaded but does not read back, unlike localx and other below, which have no
  // field and are kept as list lines.
  EXPECT_EQ(T.Property("TRIGGERSOUND"), "");
  EXPECT_EQ(T.Property("triggerenabled"), "True");
  EXPECT_EQ(T.Property("TriggerDelay"), "31");
  EXPECT_EQ(T.Property("localx"), "1");
  EXPECT_EQ(T.Property("other"), "2");
  T.SetProperty("triggerdelay", "abc");
  EXPECT_EQ(T.TriggerDelay, 0);
  // Only the enabled flag is saved: neither the position nor the localx line is written.
  EXPECT_EQ(Saved(T), "triggerenabled=True");
}

// ---- event timers ----

TEST_F(MachineryTest, AnEventTimerFiresAfterItsIntervalOnceOrOverAndOver) {
  for (bool Reset : {true, false}) {
    SCOPED_TRACE(Reset ? "autoreset" : "once");
    TEventTimer Timer(0, 0, 0);
    // Each round starts with an empty list, so only the timer made in that round is stepped.
    SoundList.Clear();
    SoundList.Add(static_cast<TObject*>(&Timer));
    Load(Timer, {"Interval=50", "Enabled=true", std::string("AutoReset=") + (Reset ? "true" : "false"),
                 "OnTimer=tick;"});
    Acting.Runs.clear();
    Ticks(49);
    EXPECT_TRUE(Acting.Runs.empty());
    Ticks(1);  // 5 seconds
    ASSERT_EQ(Acting.Runs.size(), 1u);
    EXPECT_EQ(Acting.Runs[0].first, &Timer);  // the timer itself is the sender
    Ticks(100);
    // The first run came at tick 50. The 100 further ticks bring runs at 100 and 150, three in all
    // with AutoReset; without it the timer switches itself off after the first.
    EXPECT_EQ(RunsOf("tick;"), Reset ? 3 : 1);
    EXPECT_EQ(Timer.TimerEnabled, Reset);
  }
}

TEST_F(MachineryTest, TimerCountdownsAndIntervalZero) {
  TEventTimer Every(0, 0, 0), Counted(0, 0, 0);
  SoundList.Add(static_cast<TObject*>(&Every));
  SoundList.Add(static_cast<TObject*>(&Counted));
  Load(Every, {"interval=0", "enabled=true", "autoreset=true", "ontimer=every;"});
  Load(Counted, {"interval=50", "enabled=true", "autoreset=true", "ontimer=counted;"});
  Ticks(5);
  EXPECT_EQ(RunsOf("every;"), 5);  // interval 0 fires on every tick
  // Setting the count-down changes only the current wait. The next run comes after 10 ticks, and
  // the one after that needs the full interval of 50 again.
  Counted.SetProperty("countdown", "10");
  Ticks(10);
  EXPECT_EQ(RunsOf("counted;"), 1);  // after 10 ticks, then on with its interval
  Ticks(49);
  EXPECT_EQ(RunsOf("counted;"), 1);
  Ticks(1);
  EXPECT_EQ(RunsOf("counted;"), 2);
  Counted.SetProperty("enabled", "false");  // stopped: ticks do nothing, the count-down stays
  Ticks(60);
  EXPECT_EQ(RunsOf("counted;"), 2);
  // The last run set the count back to 50, and the 60 ticks while it was switched off took nothing
  // from it.
  EXPECT_EQ(Counted.Countdown, 50);
}

TEST_F(MachineryTest, ATickDuringTheTimersOwnScriptDoesNotRunItAgain) {
  TEventTimer Timer(0, 0, 0);
  SoundList.Add(static_cast<TObject*>(&Timer));
  Load(Timer, {"interval=1", "enabled=true", "autoreset=true", "ontimer=slow;"});
  int Nested = 0;
  Acting.WhileRunning = [&] {
    // The limit of five keeps the test finite: with an interval of 1, a timer that did run its
    // script again from the nested tick would otherwise call itself without end.
    if (Nested++ < 5) Ticks(1);  // the interpreter lets the 100 ms timer run between statements
  };
  Ticks(1);
  EXPECT_EQ(RunsOf("slow;"), 1);
  // The full interval of 1 is in place after the script, so the nested tick has not left the timer
  // stuck or switched off.
  EXPECT_EQ(Timer.Countdown, 1);
  EXPECT_TRUE(Timer.TimerEnabled);
}

TEST_F(MachineryTest, EventTimerPropertiesAndSaveForm) {
  TEventTimer Timer(5, 6, 7);
  Load(Timer, {"Interval=12", "Enabled=True", "AutoReset=false", "OnTimer=x;", "LocalN=3"});
  // Loading the interval also starts the count-down at that value, so the first run waits a whole
  // interval.
  EXPECT_EQ(Timer.Countdown, 12);
  EXPECT_EQ(Timer.Property("INTERVAL"), "12");
  EXPECT_EQ(Timer.Property("enabled"), "True");
  EXPECT_EQ(Timer.Property("autoreset"), "False");
  EXPECT_EQ(Timer.Property("ontimer"), "x;");
  EXPECT_EQ(Timer.PropertyList.Values("interval"), "12");  // every key is also kept as a line
  // The timer's own settings come first, then the position and the local lines. The script is not
  // saved, although it reads back through Property.
  EXPECT_EQ(Saved(Timer), "interval=12|enabled=True|autoreset=False|position=5,6,7|localn=3");
}

// ---- path corners ----

TEST_F(MachineryTest, PathCornerProperties) {
  TPathCorner Corner(1, 2, 3);
  Load(Corner, {"NextDestination=corner2", "OnArrival=wave;", "OnArrivalAI=wait", "Delay=7x", "Facing=NE"});
  EXPECT_EQ(Corner.NextDestination, "corner2");
  EXPECT_EQ(Corner.OnArrival, "wave;");
  EXPECT_EQ(Corner.OnArrivalAI, "wait");
  // Leading digits are enough, so "7x" gives 7.
  EXPECT_EQ(Corner.Delay, 7);
  EXPECT_EQ(Corner.Property("DELAY"), "7");
  EXPECT_EQ(Corner.Property("facing"), "ne");  // kept for the AI that asks for it
  // Only the position is saved; the destination, the scripts, the delay and the facing are not
  // written.
  EXPECT_EQ(Saved(Corner), "position=1,2,3");
}

// ---- sound players ----

class SoundPlayerTest : public MachineryTest {
 protected:
  void SetUp() override {
    MachineryTest::SetUp();
    // Chosen before Setup, so that the control starts on the silent backend. GetChannelInfo still
    // reports the volume, pan and play state there, and the tests rely on that.
    snd::SetBackend(snd::TSoundBackend::Silent);
    Control = std::make_unique<TSoundControl>();
    SoundControl = Control.get();
    Control->SoundPath = Folder.Path + "/";
    Control->Setup();
    // The volumes expected below are measured against this 200.
    Control->SetMasterSFXVolume(200);
    // The files go into the sfx folder below SoundPath, so the players name only the file.
    for (const char* Name : {"fountain.wav", "dog.wav", "bark.wav"})
      ASSERT_TRUE(WriteWav(Folder.Path + "/sfx/" + Name, ToneConstant(8000, 8000, 2000, 44100, 1)));
    Program.ListenerX = 1000;
    Program.ListenerY = 1000;
    Program.Following = true;
  }
  void TearDown() override {
    // The players are freed while the sound control still exists, because freeing one stops its
    // loop.
    Players.clear();
    SoundControl = nullptr;
    Control.reset();
    snd::SetBackend(snd::TSoundBackend::Auto);
    MachineryTest::TearDown();
  }
  TSoundPlayer& Player(int32_t PX, int32_t PY, const std::vector<std::string>& Lines) {
    Players.push_back(std::make_unique<TSoundPlayer>(PX, PY, 0));
    Load(*Players.back(), Lines);
    SoundList.Add(static_cast<TObject*>(Players.back().get()));
    return *Players.back();
  }
  int PlayingChannels() const {
    int N = 0;
    // Counts channels 0 to 30, each playing one adding 1.
    for (int32_t C = 0; C < 31; ++C) N += snd::GetChannelInfo(C).Playing;
    return N;
  }

  std::unique_ptr<TSoundControl> Control;
  TProgramSeamStub Program;
  std::vector<std::unique_ptr<TSoundPlayer>> Players;
};

TEST_F(SoundPlayerTest, APositionalLoopFollowsTheListener) {
  TSoundPlayer& P = Player(1200, 1000, {"AudioFile=fountain.wav", "Continuous=true"});
  EXPECT_EQ(P.Channel, -1);
  // The loop starts on the first tick and not while loading, so Channel is still -1 before it.
  Ticks(1);
  ASSERT_GE(P.Channel, 0);
  snd::TChannelInfo Info = snd::GetChannelInfo(P.Channel);
  EXPECT_TRUE(Info.Playing);
  EXPECT_EQ(Info.Volume, 100);  // 200 pixels away: half the effects volume
  // The centre is 127. A sound 200 pixels to the right gives 127 + 63 = 190; once the listener
  // stands at 1400 the same distance to the left gives 127 - 63 = 64.
  EXPECT_EQ(Info.Pan, 190);
  Program.ListenerX = 1400;  // the listener walks past it
  Ticks(1);
  Info = snd::GetChannelInfo(P.Channel);
  EXPECT_EQ(Info.Volume, 100);
  EXPECT_EQ(Info.Pan, 64);
  // Copied out because P refers to a player that the next line frees.
  const int32_t Channel = P.Channel;
  Players.clear();  // freeing the player stops its loop
  EXPECT_FALSE(snd::GetChannelInfo(Channel).Playing);
}

TEST_F(SoundPlayerTest, AnAmbientFillPlaysCentredAtItsVolumeAnywhere) {
  // Placed thousands of pixels from the listener, where a positional sound would depend on
  // distance; the fill still gets the full 200 and the centre pan.
  TSoundPlayer& P = Player(5000, 5000, {"audiofile=fountain.wav", "continuous=true", "useasambientfill=true"});
  Ticks(3);
  const snd::TChannelInfo Info = snd::GetChannelInfo(P.Channel);
  EXPECT_EQ(Info.Volume, 200);
  EXPECT_EQ(Info.Pan, 127);
  P.SetProperty("on", "false");  // off pauses the loop, on resumes it
  EXPECT_TRUE(snd::GetChannelInfo(P.Channel).Paused);
  P.SetProperty("on", "true");
  EXPECT_FALSE(snd::GetChannelInfo(P.Channel).Paused);
}

TEST_F(SoundPlayerTest, IntervalSoundsWaitTheirTicks) {
  struct TCase {
    const char* SelfPlay;
    int32_t Min, Max;
  };
  const TCase Cases[] = {{"FixedInterval", 0, 10}, {"RndInterval", 20, 50}, {"RndInterval", 50, 20}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.SelfPlay << " " << C.Min << ".." << C.Max);
    // Players from earlier cases stay alive in Players, but they no longer receive ticks.
    SoundList.Clear();
    TSoundPlayer& P = Player(1000, 1000, {"audiofile=dog.wav,bark.wav", std::string("selfplay=") + C.SelfPlay,
                                          "mininterval=" + std::to_string(C.Min),
                                          "maxinterval=" + std::to_string(C.Max)});
    SetRandomSeed(12345);
    for (int Round = 0; Round < 20; ++Round) {
      Ticks(1);  // the setting tick: nothing plays
      const int32_t Wait = P.Countdown;
      if (C.Min <= C.Max) {
        EXPECT_GE(Wait, C.Min);
        // A random wait stops one short of the maximum, so 20 and 50 give 20 to 49, while a fixed
        // interval may use the maximum itself. The first letter of the mode tells the two apart.
        EXPECT_LE(Wait, C.SelfPlay[0] == 'F' ? C.Max : C.Max - 1);
      } else {
        EXPECT_EQ(Wait, C.Min);  // the wrong way round: never a wait that silences it for good
      }
      const int Before = PlayingChannels();
      // One tick short of the wait the number of playing channels must not have changed; the next
      // tick plays one of the files in the comma-separated list.
      Ticks(Wait - 1);
      EXPECT_EQ(PlayingChannels(), Before);
      Ticks(1);
      EXPECT_TRUE(P.CurrentFile == "dog.wav" || P.CurrentFile == "bark.wav");
      // Silences every channel that PlayingChannels counts, so that sounds do not pile up over the
      // twenty rounds.
      for (int32_t Ch = 0; Ch < 31; ++Ch) Control->StopWave(Ch);
    }
  }
}

TEST_F(SoundPlayerTest, ConversionsAndTheSaveForm) {
  TSoundPlayer& P = Player(0, 0, {"volume=90", "radius=250"});
  EXPECT_EQ(P.Volume, 90);
  P.SetProperty("volume", "abc");  // strict: logged, unchanged
  EXPECT_EQ(P.Volume, 90);
  EXPECT_NE(Logged().find("TSoundPlayer.SetProperty"), std::string::npos);
  P.SetProperty("radius", "abc");  // lenient: 0
  EXPECT_EQ(P.Radius, 0);
  // No line sets selfplay here, so this is the mode a player starts with.
  EXPECT_EQ(P.Property("selfplay"), "RndInterval");
  // Volume still has the 90 from before the bad number. The radius is not part of the save form.
  EXPECT_EQ(Saved(P), "on=True|volume=90");
}

TEST_F(SoundPlayerTest, ANewLoopReplacesTheOldOneAndAnUnstartedPlayerTouchesNoChannel) {
  TSoundPlayer& P = Player(1000, 1000, {"audiofile=fountain.wav", "continuous=true"});
  P.SetProperty("on", "false");  // no loop yet: channel -1 is left alone
  P.SetProperty("on", "true");
  Ticks(1);
  EXPECT_EQ(PlayingChannels(), 1);
  // Setting continuous again makes the player begin a new loop on the next tick. The old loop has
  // to stop, or two channels would play while Channel tracks only one.
  P.SetProperty("continuous", "true");
  Ticks(1);
  EXPECT_EQ(PlayingChannels(), 1);  // one loop, tracked
  EXPECT_TRUE(snd::GetChannelInfo(P.Channel).Playing);
}

}  // namespace
