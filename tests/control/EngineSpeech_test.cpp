// The speech, conversation, sound and music commands.
#include <gtest/gtest.h>

#include "base/FModCntrlUnit.h"
#include "platform/Graphics.h"
#include "platform/Sound.h"
#include "tests/control/TalkFixture.h"

// Runs the speech, conversation and sound commands and checks what the player would see or what
// was logged. Speech goes to a recording list of balloons, which Said turns into one string and
// empties, so each check covers only the commands since the last one. The texts come from small
// files that the constructor writes before any script runs. A derived fixture adds a silent sound
// control, while one test works without any.
class TSpeechTest : public TTalkTest {
 protected:
  TSpeechTest() {
    // Each section holds a single line, so the random choice has only one outcome and the tests
    // can expect exact text. The section called lone has no numbered variants, for the fallback
    // case.
    Folder.Write("conversations/RandText.ini",
                 "[guard.say]\r\n1=first\r\n[guard.say2]\r\n1=second\r\n[guard.say3]\r\n1=later\r\n"
                 "[guard.think]\r\n1=hmm %playername%\r\n[lone.say]\r\n1=only\r\n");
    WriteSayText("SayText.ini", {{"hello", "Hello there.", {}}});
  }
  // Joins the balloons as kind:text, such as "say:a think:b", then clears them. Anything else
  // needed from a balloon, such as its colour, has to be read before this call.
  std::string Said() {
    std::string Out;
    for (const TSaid& S : Balloons.Said) Out += (Out.empty() ? "" : " ") + S.Kind + ":" + S.Text;
    Balloons.Said.clear();
    return Out;
  }
};

TEST_F(TSpeechTest, SayAndThink) {
  // A bare word is spoken as written. In brackets, as in say([hello]) below, it is a key into
  // SayText.ini and gives "Hello there.".
  Run("say(hello,clred);", Guard);
  ASSERT_EQ(Balloons.Said.size(), 1u);
  EXPECT_EQ(Balloons.Said[0].Color, clRed);
  EXPECT_EQ(Said(), "say:hello");
  EXPECT_EQ(SayList->Count(), 1);
  Run("say;", Guard);  // no parameter: the balloon goes
  EXPECT_EQ(SayList->Count(), 0);
  // The colour may also be a hexadecimal number with a dollar sign, and %playername% is replaced
  // by the player's name.
  Run("say([hello]);think(%playername%,$ff);", Guard);
  EXPECT_EQ(Said(), "say:Hello there. think:Jack Of All Trades");
  Run("clearsay;", Guard);
  EXPECT_EQ(Guard->Balloon, nullptr);
}

TEST_F(TSpeechTest, SayFailures) {
  Run("say(hello,nocolour);", Guard);
  EXPECT_EQ(Said(), "");  // the colour fails before anything shows
  EXPECT_TRUE(Logged("not a valid integer value"));
  Run("say(a,clred,extra);", Guard);
  EXPECT_EQ(Said(), "say:a");  // shown, then the count is wrong
  EXPECT_TRUE(Logged("Invalid number of command parameters  in say(a,clred,extra)"));
  // A bare TAbstractObject can be a sender but cannot speak, so the command has to refuse it.
  TAbstractObject Marker(0, 0, 0);
  Run("say(x);", &Marker);
  EXPECT_TRUE(Logged("Invalid Object  in say(x)"));
}

TEST_F(TSpeechTest, SayRandCountsPerObject) {
  // The first two calls read .say and .say2; the third and all later ones stay at .say3.
  Run("sayrand(guard);sayrand(guard);sayrand(guard);sayrand(guard);", Guard);
  EXPECT_EQ(Said(), "say:first say:second say:later say:later");
  // The crate starts again at the first line although Guard has already used up its own, so the
  // count belongs to the speaker and not to the section.
  Run("sayrand(guard);", Crate);
  EXPECT_EQ(Said(), "say:first");
  Run("sayrand(lone);sayrand(lone);", Hero);  // .say2 and .say3 fall back to .say
  EXPECT_EQ(Said(), "say:only say:only");
  Run("thinkrand(guard);", Guard);
  EXPECT_EQ(Said(), "think:hmm Jack Of All Trades");
  Run("sayrand([x]);sayrand;", Guard);
  EXPECT_EQ(Said(), "");
  EXPECT_TRUE(Logged("Illegal \"[\" character"));
  EXPECT_TRUE(Logged("Invalid number of command parameters  in sayrand"));
}

TEST_F(TSpeechTest, ConverseOpensTheWindowWithTheTarget) {
  WriteConversation("talk.cnv", TConversationFile{"s", false, {}, "", "", {{"s", "Hi from the file."}}});
  // The window's speaker is the object before the dot, not the sender.
  Run("guard.converse(talk.cnv);", Hero);
  ASSERT_TRUE(Window->Active);
  EXPECT_EQ(Window->Speaker, Guard);
  EXPECT_EQ(Window->SayText, "Hi from the file.");
  // Closes the window, so that an inactive one after the next command shows that the command
  // opened nothing.
  Window->EndConversation();
  TAbstractObject Marker(0, 0, 0);
  Run("converse(talk.cnv);", &Marker);
  EXPECT_FALSE(Window->Active);
  EXPECT_TRUE(Logged("Invalid Object  in converse(talk.cnv)"));
}

TEST_F(TSpeechTest, CNVTestingGivesTheFlagsAndOpensItsFile) {
  WriteConversation("test.cnv", TConversationFile{"s", false, {}, "", "", {{"s", "Testing."}}});
  Folder.Write("conversations/testing.dat", "[testing]\r\nflags=alpha,beta\r\n");
  // Guard is the sender, yet the flags listed in testing.dat go to the player.
  Run("cnvtesting;", Guard);
  EXPECT_TRUE(Hero->HasFlag("alpha"));
  EXPECT_TRUE(Hero->HasFlag("beta"));
  EXPECT_EQ(Window->SayText, "Testing.");
}

// Adds a sound control that plays nothing. The silent backend is chosen before Setup runs, and the
// global pointer is cleared before the control is freed, so nothing can reach it afterwards; the
// backend then returns to its automatic choice.
class TSoundCommandTest : public TSpeechTest {
 protected:
  TSoundCommandTest() {
    snd::SetBackend(snd::TSoundBackend::Silent);
    Sound = std::make_unique<TSoundControl>();
    SoundControl = Sound.get();
    Sound->SoundPath = GamePath;
    Sound->Setup();
  }
  ~TSoundCommandTest() override {
    SoundControl = nullptr;
    Sound.reset();
    snd::SetBackend(snd::TSoundBackend::Auto);
  }
  std::unique_ptr<TSoundControl> Sound;
};

TEST_F(TSoundCommandTest, MusicCommandsHandTheMusicBetweenScriptAndSongList) {
  // Starts with the song list on, so that playmusic can be seen to switch it off.
  Sound->MusicEnabled = true;
  Run("playmusic(boss.ogg);", Hero);
  EXPECT_FALSE(Sound->MusicEnabled);
  Run("playsonglist;", Hero);
  EXPECT_TRUE(Sound->MusicEnabled);
  EXPECT_TRUE(Sound->TimeLimited);
  // Includes a missing object and a surplus parameter. The statements only have to run through
  // without reporting an absent player.
  Run("stopmusic;stopmusicfade;endmp3;playmp3(theme.mp3);loadsfx(door.wav);playsfx(nosuch,door.wav);"
      "playglobalsfx(alarm.wav,extra);", Hero);
  EXPECT_FALSE(Logged("SFXPlayer not assigned"));
}

TEST_F(TSpeechTest, SoundCommandsWithoutASoundControl) {
  // Without a control most sound commands do nothing and stay silent; playmp3 and endmp3 are the
  // two that report it.
  SoundControl = nullptr;
  Run("playmusic(a);playsonglist;stopmusic;stopmusicfade;loadsfx(a);playsfx(guard,a);playglobalsfx(a);", Hero);
  EXPECT_FALSE(Logged("WARNING"));
  Run("playmp3(a);endmp3;", Hero);
  EXPECT_TRUE(Logged("SFXPlayer not assigned in playmp3(a)"));
  EXPECT_TRUE(Logged("SFXPlayer not assigned in endmp3"));
}
