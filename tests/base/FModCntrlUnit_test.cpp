// The sound control on the silent sound backend: effect caches and channels, positional sounds, and
// music with the song list driven by simulated 100 ms ticks.
#include "base/FModCntrlUnit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/globalDeclare.h"
#include "base/LogFile.h"
#include "base/PAKControl.h"
#include "base/Random.h"
#include "platform/Files.h"
#include "tests/support/ProgramSeamStub.h"
#include "tools/writers/DemoSound.h"
#include "tools/writers/OggWriter.h"
#include "tools/writers/PakWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

// Gives a test its own folder, log and silent sound backend, with a control that is set up and
// running. Control owns the object, while SoundControl is the program's global pointer to it and
// is cleared before the object goes.
class SoundControlTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name keep runs side by side apart. The tree is deleted
    // first because an earlier run that broke off may have left files that would then be found.
    Dir = testing::TempDir() + "zarn_soundcontrol_" + std::to_string(::getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    DeleteTree(Dir, testing::TempDir());
    ASSERT_TRUE(ForceDirectories(Dir + "sfx"));
    TheLog = std::make_unique<TLog>(Dir + "Zarn.log", std::vector<std::string>{}, Dir + "zarn.ini");
    Log = TheLog.get();
    snd::SetBackend(snd::TSoundBackend::Silent);
    Start();
  }
  void TearDown() override {
    // The order matters: freeing the control writes to the log, so the log goes after it. The
    // version and the backend are process-wide and are put back for the tests that follow.
    SoundControl = nullptr;
    Control.reset();
    snd::OverrideVersionForTest(0);
    snd::SetBackend(snd::TSoundBackend::Auto);
    Log = nullptr;
    TheLog.reset();
    DeleteTree(Dir, testing::TempDir());
  }
  // Made and set up as the main window does it.
  void Start(int32_t SFXVolume = 255, int32_t MusicVolume = 255) {
    // Freeing a control shuts the sound library down, so the old one is gone before its successor
    // is made and set up. A test may call this again after changing the backend or the version.
    SoundControl = nullptr;
    Control.reset();
    Control = std::make_unique<TSoundControl>();
    SoundControl = Control.get();
    Control->SoundPath = Dir;
    Control->Setup();
    Control->SetMasterSFXVolume(SFXVolume);
    Control->SetMusicVolume(MusicVolume);
  }
  void Effect(const std::string& Name, int64_t Frames = 2000) {
    ASSERT_TRUE(WriteWav(Dir + "sfx/" + Name, ToneConstant(8000, 8000, Frames, 44100, 1)));
  }
  // The silent backend moves on by the frames mixed, not by the clock, so a test decides exactly
  // how far a channel gets. The buffer holds two values a frame, left and right.
  void Mix(int32_t Frames) {
    std::vector<int16_t> Out(size_t(Frames) * 2);
    ASSERT_TRUE(snd::MixSilent(Out.data(), Frames));
  }
  std::string LogText() {
    // Lines may still be buffered, so they are flushed before the file is read.
    TheLog->Flush();
    std::string Text;
    ReadFileBytes(Dir + "Zarn.log", Text);
    return Text;
  }
  // Null means either no entry of that name or an entry kept without a sample; tests that care
  // check IndexOf too. The cache keeps ownership.
  TSoundSample* CachedSample(TStringList& Cache, const std::string& Name) {
    const int32_t I = Cache.IndexOf(Name);
    return I < 0 ? nullptr : dynamic_cast<TSoundSample*>(Cache.Objects(I));
  }

  std::string Dir;
  std::unique_ptr<TLog> TheLog;
  std::unique_ptr<TSoundControl> Control;
};

// ---- set-up -----------------------------------------------------------------------------------

TEST_F(SoundControlTest, SetsUpActiveWith32ChannelsAndTheVolumes) {
  EXPECT_TRUE(Control->Active);
  EXPECT_FALSE(NoSoundDevice);
  EXPECT_EQ(Control->GetMaxChannels(), 32);
  // 5940 ticks of 100 ms are 594 seconds, just under ten minutes for a song.
  EXPECT_EQ(Control->MaxSongTicks, 5940);
  EXPECT_EQ(Control->SFXVolume, 255);
  EXPECT_EQ(snd::GetSFXMasterVolume(), 255);
  Control->SetMusicVolume(200);
  EXPECT_EQ(snd::GetChannelInfo(snd::MusicChannel).Volume, 200);
  // Absolute keeps the music out of the effects' master volume, so the two settings do not disturb
  // each other.
  EXPECT_TRUE(snd::GetChannelInfo(snd::MusicChannel).Absolute);
}

TEST_F(SoundControlTest, WithoutADeviceTheGameGoesOnSilently) {
  // SetUp already made a working control, so the backend is changed and the control made anew.
  snd::SetBackend(snd::TSoundBackend::None);
  Start();
  EXPECT_FALSE(Control->Active);
  EXPECT_TRUE(NoSoundDevice);
  EXPECT_NE(LogText().find(": Error: Error initializing output device.\r\n"), std::string::npos);
  EXPECT_EQ(Control->PlayWave("door", 127, 200, false), -1);
  Control->SetMasterSFXVolume(90);
  // The 255 that Start asked for was ignored in the same way, which is why 0 is still there.
  EXPECT_EQ(Control->SFXVolume, 0);  // unchanged while inactive
  Control->LoadInterfaceSFX("Click1");  // acts even now, and keeps an entry without a sample
  EXPECT_EQ(Control->InterfaceSFX->IndexOf("Click1.wav"), 0);
  // The map cache differs from the interface cache here: while inactive it takes no entry at all.
  Control->LoadMapSFX("door");
  EXPECT_EQ(Control->MapSFX->Count(), 0);
  Control->SoundTimer();
  // Taken just before the control goes: an active one would add its line about freeing the
  // library.
  const std::string Before = LogText();
  SoundControl = nullptr;
  Control.reset();  // and shuts down without a word
  EXPECT_EQ(LogText(), Before);
}

TEST_F(SoundControlTest, AnOldLibraryLeavesTheControlInactiveAndTheDeviceFlagAlone) {
  // Set by hand, so that a set-up which cleared it would be noticed. The version check fails
  // without touching it.
  NoSoundDevice = true;
  snd::OverrideVersionForTest(3.4f);
  Start();
  EXPECT_FALSE(Control->Active);
  EXPECT_TRUE(NoSoundDevice);
  EXPECT_NE(LogText().find("Error : You are using the wrong DLL version!"), std::string::npos);
  // The flag is global, so it is put back for later tests.
  NoSoundDevice = false;
}

TEST_F(SoundControlTest, ShutDownStopsEverythingAndSaysSo) {
  Effect("hum.wav");
  // A looping sound is left playing, so the shutdown has something to stop.
  const int32_t Ch = Control->PlayWave("hum", 127, 255, true);
  ASSERT_GE(Ch, 0);
  SoundControl = nullptr;
  Control.reset();
  EXPECT_FALSE(snd::IsInitialised());
  EXPECT_NE(LogText().find(": Freeing FMod\r\n"), std::string::npos);
}

// ---- effects ----------------------------------------------------------------------------------

TEST_F(SoundControlTest, PlayWaveFindsTheCachedEntryWhateverTheCaseOfItsName) {
  Effect("door.wav");
  // The extension is added where it is missing, so the entry is called door.wav and both spellings
  // below lead to it.
  Control->LoadMapSFX("door");
  TSoundSample* Door = CachedSample(*Control->MapSFX, "door.wav");
  ASSERT_NE(Door, nullptr);
  const int32_t First = Control->PlayWave("door", 127, 200, false);
  EXPECT_EQ(First, 0);
  const snd::TChannelInfo Info = snd::GetChannelInfo(First);
  EXPECT_EQ(Info.Sample, Door);
  EXPECT_EQ(Info.Pan, 127);
  EXPECT_EQ(Info.Volume, 200);
  EXPECT_FALSE(Info.Absolute);  // scaled by the effects volume
  // Nothing has been mixed, so the first sound still holds its channel. This one gets another
  // channel but shares the sample, and the cache does not grow.
  EXPECT_EQ(snd::GetChannelInfo(Control->PlayWave("DOOR.WAV", 127, 200, false)).Sample, Door);
  EXPECT_EQ(Control->MapSFX->Count(), 1);
}

TEST_F(SoundControlTest, TheCachesAreSearchedInterfaceFirst) {
  Effect("Click1.wav");
  // Loaded in the reverse of the search order, so a search that took the first one loaded would
  // find the map's copy and fail.
  Control->LoadMapSFX("Click1");
  Control->LoadCharacterSFX("Click1");
  Control->LoadInterfaceSFX("Click1");
  TSoundSample* Interface = CachedSample(*Control->InterfaceSFX, "Click1.wav");
  ASSERT_NE(Interface, nullptr);
  EXPECT_NE(Interface, CachedSample(*Control->MapSFX, "Click1.wav"));
  EXPECT_EQ(snd::GetChannelInfo(Control->PlayWave("click1", 127, 255, false)).Sample, Interface);
}

TEST_F(SoundControlTest, AMissingSoundKeepsAnEmptyEntryAndIsNotLoadedAgain) {
  EXPECT_EQ(Control->PlayWave("ghost", 127, 255, false), -1);
  // The entry without a sample remembers the miss, which spares a search of the disk at the next
  // call.
  ASSERT_EQ(Control->MapSFX->IndexOf("ghost.wav"), 0);
  EXPECT_EQ(Control->MapSFX->Objects(0), nullptr);
  Effect("ghost.wav");  // appears later: the entry stays empty
  EXPECT_EQ(Control->PlayWave("ghost", 127, 255, false), -1);
  EXPECT_EQ(Control->MapSFX->Count(), 1);
  Control->LoadPowerSFX("");  // nothing for an empty name
  EXPECT_EQ(Control->PowerSFX->Count(), 0);
}

TEST_F(SoundControlTest, OnDemandLoadsKeepTheMapCacheAt300AndSpareAPlayingLoop) {
  Effect("fountain.wav");
  Effect("bell.wav");
  Effect("gong.wav");
  const int32_t Loop = Control->PlayWave("fountain", 127, 255, true);  // loaded on demand: entry 0
  // None of these files exist, so 299 entries without samples join the fountain and fill the cache
  // to its limit of 300.
  for (int32_t I = 1; I < TSoundControl::MaxMapSFX; ++I) Control->LoadMapSFX("quiet" + std::to_string(I));
  ASSERT_EQ(Control->MapSFX->Count(), 300);

  // Room for the bell is made from the oldest end. Entry 0 is the playing fountain and is passed
  // over, so quiet1 goes and quiet2 moves up to place 1.
  Control->PlayWave("bell", 127, 255, false);
  EXPECT_EQ(Control->MapSFX->Count(), 300);
  EXPECT_EQ(Control->MapSFX->Get(0), "fountain.wav");  // still playing: passed over
  EXPECT_EQ(Control->MapSFX->Get(1), "quiet2.wav");    // the oldest quiet entry went
  EXPECT_EQ(Control->MapSFX->Get(299), "bell.wav");
  EXPECT_TRUE(snd::IsPlaying(Loop));

  // Once its loop is stopped the fountain has no protection left, and the gong pushes it out from
  // place 0.
  Control->StopWave(Loop);
  Control->PlayWave("gong", 127, 255, false);
  EXPECT_EQ(Control->MapSFX->Count(), 300);
  EXPECT_EQ(Control->MapSFX->Get(0), "quiet2.wav");  // now the fountain was the oldest
  Control->LoadMapSFX("extra");                       // preloading adds without bound
  EXPECT_EQ(Control->MapSFX->Count(), 301);
}

TEST_F(SoundControlTest, TheLoopModeOfASampleIsSetByEveryCall) {
  // 500 frames long, so the 1200 mixed below take the loop through two full passes and 200 frames
  // into a third.
  Effect("hum.wav", 500);
  const int32_t Looping = Control->PlayWave("hum", 127, 255, true);
  Mix(1200);
  EXPECT_TRUE(snd::IsPlaying(Looping));
  const int32_t Once = Control->PlayWave("hum", 127, 255, false);  // the same sample, loop off
  EXPECT_NE(Once, Looping);
  // The first channel has 300 frames of its pass left and the second all 500, so 600 are enough to
  // end both. The loop mode belongs to the sample and not to the channel.
  Mix(600);
  EXPECT_FALSE(snd::IsPlaying(Looping));  // it followed the change at the end of its pass
  EXPECT_FALSE(snd::IsPlaying(Once));
}

TEST_F(SoundControlTest, ScreensPauseEveryChannelButTheMusic) {
  Effect("hum.wav");
  ASSERT_TRUE(WriteOgg(Dir + "song.ogg", ToneSine(300, 0.5, 22050, 1)));
  const int32_t Hum = Control->PlayWave("hum", 0, 255, true);
  Control->PlayBackGroundMusic("song.ogg");
  ASSERT_TRUE(snd::IsPlaying(snd::MusicChannel));
  // The music channel is left out by its number, since a pause set on it would silence the song
  // under an open screen.
  for (int32_t I = 0; I < Control->GetMaxChannels(); ++I)
    if (I != snd::MusicChannel) Control->SetChannelPaused(I, true);
  // The effect was paused before anything was mixed, so it stays at 0, while the music moves on by
  // the full 1000 frames.
  Mix(1000);
  EXPECT_EQ(snd::GetChannelInfo(Hum).Position, 0);
  EXPECT_EQ(snd::GetChannelInfo(snd::MusicChannel).Position, 1000);
  EXPECT_FALSE(snd::GetChannelInfo(snd::MusicChannel).Paused);
  for (int32_t I = 0; I < Control->GetMaxChannels(); ++I)
    if (I != snd::MusicChannel) Control->SetChannelPaused(I, false);
  Mix(10);
  EXPECT_EQ(snd::GetChannelInfo(Hum).Position, 10);
}

TEST_F(SoundControlTest, VolumesOutOfRangeNeverReachAChannel) {
  Effect("hum.wav");
  // The pan of 300 is held at 255 and the volume of -1 at 0. The later calls show that values
  // inside the range go through unchanged.
  const int32_t Ch = Control->PlayWave("hum", 300, -1, true);
  EXPECT_EQ(snd::GetChannelInfo(Ch).Volume, 0);
  EXPECT_EQ(snd::GetChannelInfo(Ch).Pan, 255);
  Control->SetChannelVolume(Ch, -1);
  EXPECT_EQ(snd::GetChannelInfo(Ch).Volume, 0);
  Control->SetChannelVolume(Ch, 180);
  Control->SetChannelPan(Ch, 30);
  EXPECT_EQ(snd::GetChannelInfo(Ch).Volume, 180);
  EXPECT_EQ(snd::GetChannelInfo(Ch).Pan, 30);
  Control->SetMusicChannelVolume(-1);
  EXPECT_EQ(snd::GetChannelInfo(snd::MusicChannel).Volume, 0);
}

TEST_F(SoundControlTest, ClearingTheMapsSoundsFreesThemAndStopsTheirChannels) {
  Effect("door.wav");
  Effect("Click1.wav");
  Control->LoadInterfaceSFX("Click1");
  // A loop does not end by itself, so a silent channel afterwards proves that clearing stopped it.
  // The interface sounds belong to another cache and stay.
  const int32_t Door = Control->PlayWave("door", 127, 255, true);
  Control->ClearMapsSounds();
  EXPECT_EQ(Control->MapSFX->Count(), 0);
  EXPECT_FALSE(snd::IsPlaying(Door));
  EXPECT_EQ(Control->InterfaceSFX->Count(), 1);
}

TEST_F(SoundControlTest, MeleeSoundListsFillTheCharacterCache) {
  Effect("hit1.wav");
  Effect("hit2.wav");
  // The list is split at its commas, and the extension is added to a field without one.
  LoadMeleeSounds("hit1,hit2.wav");
  ASSERT_EQ(Control->CharacterSFX->Count(), 2);
  EXPECT_EQ(Control->CharacterSFX->Get(0), "hit1.wav");
  EXPECT_NE(CachedSample(*Control->CharacterSFX, "hit2.wav"), nullptr);
  // The control itself still exists; only the global pointer is taken away, and the call has to
  // bear that.
  SoundControl = nullptr;
  LoadMeleeSounds("hit1");  // no sound control: nothing
}

TEST_F(SoundControlTest, NamesThatLeaveTheSoundFolderAreRefused) {
  // The file really exists one folder above sfx, so the refusal cannot be mistaken for a missing
  // sound. Unlike a missing sound, a refused name leaves no entry in the cache. Both kinds of
  // slash are tried.
  ASSERT_TRUE(WriteWav(Dir + "secret.wav", ToneConstant(8000, 8000, 100, 44100, 1)));
  Control->LoadMapSFX("..\\secret");
  EXPECT_EQ(Control->MapSFX->Count(), 0);
  EXPECT_EQ(Control->PlayWave("../secret", 127, 255, false), -1);
  EXPECT_EQ(Control->MapSFX->Count(), 0);
  const std::string Text = LogText();
  EXPECT_NE(Text.find(": Error TSoundControl.LoadMapSFX: Sound name leaves its folder: ..\\secret.wav"),
            std::string::npos);
  EXPECT_NE(Text.find(": Error TSoundControl.PlayWave: Sound name leaves its folder: ../secret.wav"),
            std::string::npos);
}

TEST_F(SoundControlTest, ALoadedSampleComesFromDiskWithTheCaseOfItsNameIgnored) {
  Effect("Watch.wav");
  // Folder, name and extension all differ in case from what is on disk, and the slash is a
  // backslash. The caller owns the sample and frees it, as no cache holds it.
  TSoundSample* S = LoadSoundFromPAK(Dir + "SFX\\watch.WAV");
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(snd::SampleGetLengthFrames(S), 2000);
  EXPECT_EQ(LoadSoundFromPAK(Dir + "sfx\\nothing.wav"), nullptr);  // no archive either
  snd::SampleFree(S);
}

TEST_F(SoundControlTest, ASampleMissingOnDiskComesFromTheSoundArchive) {
  // 700 frames, not the 2000 that Effect writes, so the length shows which source the sample came
  // from.
  WritePak(Dir + "sound.ag", {{"sfx\\Chime.wav", WavBytes(ToneConstant(8000, 8000, 700, 44100, 1))},
                              {"sfx\\bad.wav", "RIFF, but not really"}});
  TPakManager Pak;
  Pak.SetFileName(Dir + "sound.ag");
  SoundFxPak = &Pak;
  // Only the file-name part counts in the archive; the folder of the path is dropped.
  TSoundSample* S = LoadSoundFromPAK(Dir + "sfx\\deeper\\CHIME.WAV");
  EXPECT_EQ(snd::SampleGetLengthFrames(S), 700);
  Control->PlayWave("chime", 127, 255, false);
  EXPECT_NE(CachedSample(*Control->MapSFX, "chime.wav"), nullptr);
  // A damaged entry is treated as a miss: no channel, and a cache entry without a sample.
  EXPECT_EQ(Control->PlayWave("bad", 127, 255, false), -1);  // a damaged entry: no sample
  EXPECT_EQ(Control->MapSFX->Objects(Control->MapSFX->IndexOf("bad.wav")), nullptr);
  EXPECT_EQ(LoadSoundFromPAK(Dir + "sfx\\absent.wav"), nullptr);
  EXPECT_EQ(LogText().find("Warning File Not found"), std::string::npos);  // missing sounds are not reported
  // Pak is local to this test, so the global pointer is cleared before it goes out of scope.
  SoundFxPak = nullptr;
  snd::SampleFree(S);
}

TEST_F(SoundControlTest, TheDemoSoundsAreFoundWhereTheGameLooksForThem) {
  WriteDemoSounds(Dir);
  for (const char* Name : {"Click1.wav", "Click2.wav", "Watch.wav", "WatchAttention.wav", "Watchbuttonmash.wav"}) {
    Control->LoadInterfaceSFX(Name);
    EXPECT_NE(CachedSample(*Control->InterfaceSFX, Name), nullptr) << Name;
  }
  for (const auto& [Key, List] : DemoCharacterSoundKeys()) LoadMeleeSounds(List);
  EXPECT_GE(Control->CharacterSFX->Count(), 10);
  for (int32_t I = 0; I < Control->CharacterSFX->Count(); ++I)
    EXPECT_NE(Control->CharacterSFX->Objects(I), nullptr) << Control->CharacterSFX->Get(I);
  // The song list is not switched on here, so the calls below go straight from song to song
  // without a fade.
  Control->SetCurrentSongList("fill_S1.ogg,fill_S2.ogg,fill_S3.ogg,fill_S4.ogg");
  for (int I = 0; I < 4; ++I) {
    Control->PlayCurrentSongList();
    EXPECT_GT(snd::StreamGetLengthMs(Control->Stream), 2000) << "song " << I + 1;
  }
}

// ---- positional sounds ------------------------------------------------------------------------

class PositionalSoundTest : public SoundControlTest {
 protected:
  void SetUp() override {
    SoundControlTest::SetUp();
    // With the effects volume at 200 instead of 255, a level that ignored it would show: full is
    // 200 in the table below, and half-way out is 100.
    Start(200);
    Program.ListenerX = ListenerX;
    Program.ListenerY = ListenerY;
    Program.Following = true;
    Effect("step.wav");
  }
  const int32_t ListenerX = 1000, ListenerY = 1000;
  TProgramSeamStub Program;
};

TEST_F(PositionalSoundTest, VolumeAndPanFollowTheDistanceFromTheFollowedFigure) {
  struct TCase { int32_t Dx, Dy, Pan, Volume; };
  // The rows fit a distance of sqrt(dx * dx + 2 * dy * dy), so a step down counts for more than a
  // step across, and a range of 400. At dx 200 the volume is 200 * (1 - 200 / 400) = 100 and the
  // pan 127 + 127 * 200 / 400 = 190.5. The square of 100000 does not fit in 32 bits, hence the
  // last row.
  const TCase Cases[] = {
      {0, 0, 127, 200},      // at the listener: full and centred
      {1, 0, 127, 200},      // d <= 1 still counts as here
      {0, 1, 127, 199},      // sqrt(2) away
      {200, 0, 190, 100},    // 190.5 rounds to even
      {-200, 0, 64, 100},    // 63.5 rounds to even
      {400, 0, 254, 0},      // the edge of hearing
      {-400, 0, 0, 0},
      {0, 282, 127, 1},      // sqrt(2 * 282^2) = 398.8: just heard
      {0, 283, -5, -5},      // 400.2: out of hearing, both left as they were
      {100000, 100000, -5, -5},  // far off: no wrap-round into hearing
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "dx " << C.Dx << " dy " << C.Dy);
    // -5 is no possible result, so it shows that the call left both values alone.
    int32_t Pan = -5, Volume = -5;
    GetSoundVolumeAndPan(Pan, Volume, ListenerX + C.Dx, ListenerY + C.Dy);
    EXPECT_EQ(Pan, C.Pan);
    EXPECT_EQ(Volume, C.Volume);
  }
  Program.Following = false;  // no followed figure: nothing changes
  int32_t Pan = -5, Volume = -5;
  GetSoundVolumeAndPan(Pan, Volume, ListenerX, ListenerY);
  EXPECT_EQ(Pan, -5);
  EXPECT_EQ(Volume, -5);
}

TEST_F(PositionalSoundTest, OutOfHearingASoundStillStartsSilentAndCentred) {
  for (bool Follow : {true, false}) {
    Program.Following = Follow;  // far off, or nobody followed
    // 500 is beyond the hearing range of 400. The sound is started all the same, so a channel is
    // taken and holds it at volume 0.
    PlaySoundAt("step", ListenerX + 500, ListenerY);
    const snd::TChannelInfo Info = snd::GetChannelInfo(0);
    EXPECT_TRUE(Info.Playing);
    EXPECT_EQ(Info.Volume, 0);
    EXPECT_EQ(Info.Pan, 127);
    // Frees channel 0, so the next round's sound lands there again.
    Control->StopWave(0);
  }
  Program.Following = true;
  PlaySoundAt("step", ListenerX + 200, ListenerY);
  EXPECT_EQ(snd::GetChannelInfo(0).Volume, 100);
  EXPECT_EQ(snd::GetChannelInfo(0).Pan, 190);
  // An empty name starts nothing: channel 0 is still busy, so a new sound would have gone to
  // channel 1.
  PlaySoundAt("", ListenerX, ListenerY);
  EXPECT_FALSE(snd::IsPlaying(1));
}

TEST_F(PositionalSoundTest, ARandomSoundIsOneFieldOfTheListDrawnFromTheSharedGenerator) {
  Effect("a.wav");
  Effect("b.wav");
  const char* const Fields[3] = {"a.wav", "step.wav", "b.wav"};
  // The draw is made once by hand and the seed put back, which foretells the field the call must
  // choose. The seed afterwards has to equal that of one single draw, since an extra one would
  // shift whatever else uses the shared generator.
  SetRandomSeed(7);
  const int32_t Drawn = Random(3);
  const uint32_t SeedAfterOneDraw = GetRandomSeed();
  SetRandomSeed(7);
  PlayRandomSoundAt("a.wav,step,b.wav", ListenerX, ListenerY);
  EXPECT_EQ(snd::GetChannelInfo(0).Sample, CachedSample(*Control->MapSFX, Fields[Drawn]));
  EXPECT_EQ(GetRandomSeed(), SeedAfterOneDraw);
  // A list of one field works too; the sound goes to channel 1, as the first is still playing.
  PlayRandomSoundAt("step", ListenerX, ListenerY);
  EXPECT_EQ(snd::GetChannelInfo(1).Sample, CachedSample(*Control->MapSFX, "step.wav"));
  const uint32_t Before = GetRandomSeed();
  PlayRandomSoundAt("", ListenerX, ListenerY);  // an empty list draws nothing
  EXPECT_EQ(GetRandomSeed(), Before);
  EXPECT_FALSE(snd::IsPlaying(2));
}

TEST_F(PositionalSoundTest, AGlobalSoundPlaysCentredAtFullVolume) {
  PlayGlobalSound("step");
  // 255 although the effects volume is 200: this is the channel's own level, which the master
  // volume scales on top.
  EXPECT_EQ(snd::GetChannelInfo(0).Volume, 255);
  EXPECT_EQ(snd::GetChannelInfo(0).Pan, 127);
  SoundControl = nullptr;  // nothing without a sound control
  PlayGlobalSound("step");
  PlaySoundAt("step", 0, 0);
  EXPECT_FALSE(snd::IsPlaying(1));
}

// ---- music and the song list ------------------------------------------------------------------

class SongListTest : public SoundControlTest {
 protected:
  void SetUp() override {
    SoundControlTest::SetUp();
    ASSERT_TRUE(ForceDirectories(Dir + "theme"));
    // The songs differ in length, so the one playing is told by its stream's length.
    for (int I = 1; I <= 4; ++I)
      ASSERT_TRUE(WriteOgg(Dir + "theme/fill_S" + std::to_string(I) + ".ogg", ToneSine(200.0 * I, 0.2 + 0.1 * I, 22050, 1)));
  }
  // The length in milliseconds of the song on channel 31; 0 when none plays.
  int32_t Playing() {
    // A module is not a stream, so 0 comes back while one plays as well.
    TSoundStream* S = snd::GetChannelInfo(snd::MusicChannel).Stream;
    return S ? snd::StreamGetLengthMs(S) : 0;
  }
  int32_t Level() { return snd::GetChannelInfo(snd::MusicChannel).Volume; }
  // Start-up as the main window does it, with a short deadline.
  void StartList(const std::string& List, int32_t Ticks = 10) {
    // Replaces the default of 5940, so the deadline is reached within a handful of ticks.
    Control->MaxSongTicks = Ticks;
    Control->SetCurrentSongList(List);
    Control->MusicEnabled = true;
    Control->PlayCurrentSongList();
    // Switched on after the first song has started, because a song's length is taken only while
    // the list is not time-limited.
    Control->TimeLimited = true;
  }
  void Tick(int32_t Count = 1) {
    for (int32_t I = 0; I < Count; ++I) Control->SoundTimer();
  }
  static constexpr const char* Default = "fill_S1.ogg,fill_S2.ogg,fill_S3.ogg,fill_S4.ogg";
};

TEST_F(SongListTest, SongsPlayInListOrderAndStartOver) {
  Control->SetCurrentSongList(Default);
  std::vector<int32_t> Order;
  for (int I = 0; I < 6; ++I) {
    Control->PlayCurrentSongList();  // MusicEnabled is off: every call starts the next song at once
    Order.push_back(Playing());
  }
  EXPECT_EQ(Order, (std::vector<int32_t>{300, 400, 500, 600, 300, 400}));
  EXPECT_TRUE(Control->IsStream);
  EXPECT_EQ(Control->SongLengthMs, 400);  // taken while the list is not time-limited
  Control->SetCurrentSongList("fill_S3.ogg");
  Control->PlayCurrentSongList();
  Control->PlayCurrentSongList();
  EXPECT_EQ(Playing(), 500);
  // SongIndex names the song to play next, so a list of one comes back to 0 after a start.
  EXPECT_EQ(Control->SongIndex, 0);
}

TEST_F(SongListTest, AtTheDeadlineTheSongFadesOutAndTheNextFadesIn) {
  StartList(Default);
  EXPECT_EQ(Playing(), 300);
  EXPECT_EQ(Level(), 255);
  // The first tick sets the deadline ten ticks ahead, so eleven pass at full level. The twelfth
  // starts the fade and already takes the first step of 2, from 255 to 253.
  Tick(11);  // the deadline is set at the first tick: ten more ticks of play
  EXPECT_FALSE(Control->Fading);
  Tick();
  EXPECT_TRUE(Control->Fading);
  EXPECT_EQ(Level(), 253);
  EXPECT_FALSE(snd::GetChannelInfo(snd::MusicChannel).Absolute);  // fades use the channel volume
  const int32_t Counted = Control->TickCount;
  // 126 steps of 2 take 253 down to 1. With the first and the last step a fade-out is 128 ticks
  // long.
  Tick(126);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Playing(), 300);
  Tick();  // 255 is odd: the last step would be -1; 0 is sent, and the next song starts
  EXPECT_EQ(Playing(), 400);
  EXPECT_EQ(Level(), 0);
  EXPECT_TRUE(snd::GetChannelInfo(snd::MusicChannel).Absolute);  // started at absolute 0
  Tick();
  EXPECT_EQ(Level(), 2);
  // 2 + 127 * 2 would be 256, so the last step is held at 255. The fade is marked as over one tick
  // later.
  Tick(127);
  EXPECT_EQ(Level(), 255);
  EXPECT_TRUE(Control->Fading);
  Tick();
  EXPECT_FALSE(Control->Fading);
  EXPECT_EQ(Control->TickCount, Counted);  // no ticks counted while fading
}

TEST_F(SongListTest, AOneSongListFadesTheSameStreamOutAndInAgain) {
  StartList("fill_S2.ogg", 3);
  TSoundStream* First = Control->Stream;
  // One tick sets the deadline and three more play, then 128 steps bring the level to 0. The song
  // is followed by itself, and the stream already open is used again.
  Tick(4 + 128);  // the fade-out runs from the fifth tick
  EXPECT_EQ(Level(), 0);
  EXPECT_EQ(Control->Stream, First);
  Tick(128);
  EXPECT_EQ(Level(), 255);
  EXPECT_EQ(Control->Stream, First);
}

TEST_F(SongListTest, AMissingOrUnplayableSongIsSkippedAtOnce) {
  ASSERT_TRUE(WriteFileAtomic(Dir + "theme/broken.ogg", "OggS but nothing a decoder wants"));
  // Three kinds of failure in a row: no file, a file that does not decode, and a name whose
  // missing extension chooses no player.
  StartList("fill_S1.ogg,missing.ogg,broken.ogg,noextension,fill_S2.ogg", 2);
  // With a limit of 2 the fade-out starts at the fourth tick, so three ticks come before its 128.
  Tick(3 + 128);  // S1's fade-out ends: the missing song starts, giving nothing
  EXPECT_EQ(Playing(), 0);
  EXPECT_FALSE(Control->IsStream);
  Tick(3);        // the broken and the nameless songs are passed by, a tick each
  EXPECT_EQ(Playing(), 400);
  EXPECT_TRUE(Control->Fading);
  Tick(128);
  EXPECT_EQ(Level(), 255);
}

TEST_F(SongListTest, AListWithNothingPlayableTriesOncePerFadeInsteadOfStalling) {
  StartList("missing.ogg,gone.mod");
  EXPECT_EQ(Playing(), 0);
  // Both names have been tried and the index is back at 0. The fade-in that is now running holds
  // off another pass.
  Tick(2);  // the second song at the first tick: one pass over the list
  EXPECT_EQ(Control->SongIndex, 0);
  const int32_t Index = Control->SongIndex;
  Tick(50);  // waits for the running fade-in
  EXPECT_EQ(Control->SongIndex, Index);
  // Put in the sound folder itself and not under theme, as songs are looked for there too.
  ASSERT_TRUE(WriteOgg(Dir + "missing.ogg", ToneSine(300, 0.9, 22050, 1)));
  // With the 52 ticks before, these 82 outlast a fade of 128, so the list is tried again from its
  // first name.
  Tick(80 + 2);
  EXPECT_EQ(Playing(), 900);  // the song that turned up is played
}

TEST_F(SongListTest, AnEndedModuleHandsOverToTheNextSong) {
  ASSERT_TRUE(WriteToneModule(Dir + "themetune.mod", {60, 62, 64}));  // "theme" + name, no folder
  StartList("tune.mod,fill_S3.ogg");
  EXPECT_FALSE(Control->IsStream);
  ASSERT_NE(Control->Module, nullptr);
  Tick(5);
  EXPECT_EQ(Playing(), 0);  // the module plays on
  // Up to ten mixes of 44100 frames. The limit turns a module that does not end into a failed
  // check instead of an endless loop.
  for (int I = 0; I < 10 && snd::MusicIsPlaying(Control->Module); ++I) Mix(44100);
  ASSERT_FALSE(snd::MusicIsPlaying(Control->Module));
  // The sixth tick in all, while the deadline lies past the eleventh: the end of the module itself
  // brings on the next song, and without a fade-out.
  Tick();
  EXPECT_EQ(Playing(), 500);
  EXPECT_EQ(Control->Module, nullptr);
}

TEST_F(SongListTest, AMapsThemeStartsAtOnceAndFadesIn) {
  ASSERT_TRUE(WriteOgg(Dir + "theme/castle.ogg", ToneSine(150, 0.8, 22050, 1)));
  StartList(Default);
  Tick(3);
  // The map loader: the theme list, the next song, the fade-in.
  Control->SetCurrentSongList("castle.ogg");
  // Starting the song first and fading in second matters: FadeInMusic acts on the song that is
  // playing, which by then is the map's.
  Control->PlayCurrentSongList();
  Control->FadeInMusic();
  EXPECT_EQ(Playing(), 800);
  EXPECT_EQ(Level(), 0);
  Tick();
  EXPECT_EQ(Level(), 2);
  Tick(127);
  EXPECT_EQ(Level(), 255);
  EXPECT_EQ(Playing(), 800);
}

TEST_F(SongListTest, AMapLoadedWhileASongFadesOutStartsItsFirstSong) {
  ASSERT_TRUE(WriteOgg(Dir + "theme/castle.ogg", ToneSine(150, 0.8, 22050, 1)));
  StartList(Default, 2);
  // Seven steps into the fade-out the level is at 241. The map's start must neither wait for that
  // fade nor let it go on.
  Tick(10);  // fading out since the fourth tick
  ASSERT_TRUE(Control->Fading);
  Control->SetCurrentSongList("castle.ogg,fill_S4.ogg");
  Control->PlayCurrentSongList();
  Control->FadeInMusic();
  EXPECT_EQ(Playing(), 800);
  // 1 means that just one song was taken from the new list; a fade-out still at work would have
  // moved on to the second.
  EXPECT_EQ(Control->SongIndex, 1);
  Tick();
  EXPECT_EQ(Level(), 2);
}

TEST_F(SongListTest, FadeInRightAfterAStartDropsToLevelTwoAndClimbs) {
  Control->MusicEnabled = true;
  Control->SetCurrentSongList("fill_S1.ogg");
  Control->PlayCurrentSongList();
  EXPECT_EQ(Level(), 255);
  Control->FadeInMusic();
  // The fade-in counts up from 0 whatever the level was, so the first tick goes from 255 to 2 and
  // not to a value near it.
  Tick();
  EXPECT_EQ(Level(), 2);
  Tick();
  EXPECT_EQ(Level(), 4);
}

TEST_F(SongListTest, FadingOutToSilenceStopsTheMusicAndRestoresTheLevel) {
  // A limit of 1000 keeps the deadline out of the 128 ticks that the fade needs.
  StartList(Default, 1000);
  Control->FadeOutMusic();
  Tick(127);
  EXPECT_EQ(Level(), 1);
  Tick();
  EXPECT_FALSE(snd::IsPlaying(snd::MusicChannel));
  EXPECT_EQ(Control->Stream, nullptr);
  EXPECT_FALSE(Control->Fading);
  // The level is restored once the music has stopped, so a later song does not start out silent.
  EXPECT_EQ(Level(), 255);
  EXPECT_TRUE(Control->IsStream);  // so the time limit later fades (silently) to the next song
}

TEST_F(SongListTest, NothingHappensWhileTheSongListIsOff) {
  StartList(Default);
  Control->MusicEnabled = false;
  Control->FadeOutMusic();
  // 300 ticks would be enough for the deadline of 10 and two whole fades, yet neither the count
  // nor the level moves.
  Tick(300);
  EXPECT_EQ(Control->TickCount, 0);
  EXPECT_EQ(Level(), 255);
  EXPECT_EQ(Playing(), 300);
  Control->PlayMP3("fill_S2.ogg", true, true);  // accepted, and changes nothing
  EXPECT_EQ(Playing(), 300);
}

TEST_F(SongListTest, TheExtensionDecidesBetweenStreamAndModule) {
  // A sound file under a name that is looked for, so the silence below comes from the choice of
  // player and not from a missing file.
  ASSERT_TRUE(WriteOgg(Dir + "themeloud.OGG", ToneSine(150, 0.3, 22050, 1)));
  Control->PlayBackGroundMusic("loud.OGG");  // not ".ogg": sent to the module player
  EXPECT_FALSE(Control->IsStream);
  EXPECT_EQ(Playing(), 0);
  Control->PlayBackGroundMusic("fill_S1.ogg");
  EXPECT_TRUE(Control->IsStream);
  Control->PlayBackGroundMusic("fill_S1");  // no extension: silence
  EXPECT_FALSE(Control->IsStream);
  EXPECT_EQ(Playing(), 0);
  // The path leads back into the theme folder, to a song that exists, and is refused all the same.
  Control->PlayBackGroundMusic("..\\theme\\fill_S1.ogg");  // outside input stays in its folder
  EXPECT_EQ(Playing(), 0);
}

}  // namespace
