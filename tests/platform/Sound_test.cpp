// The sound library on its silent backend: what the mixer makes of samples, channels, streams and
// modules, read back from the mixed frames.
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <vector>

#include <unistd.h>

#include "platform/Files.h"
#include "tools/writers/OggWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

// The process id keeps two runs at the same time apart, and the first call clears what an earlier
// run may have left. The path ends in "/", so tests append a file name directly.
std::string FreshDir(const std::string& Name) {
  const std::string Dir = testing::TempDir() + "zarn_sound_" + Name + "_" + std::to_string(::getpid()) + "/";
  DeleteTree(Dir, testing::TempDir());
  ForceDirectories(Dir);
  return Dir;
}

class SoundLibrary : public testing::Test {
 protected:
  // The order counts: the backend is chosen before the output, and the output before Init, since
  // SetOutput is refused with seBusy once the library is set up.
  void SetUp() override {
    snd::SetBackend(snd::TSoundBackend::Silent);
    ASSERT_TRUE(snd::SetOutput(snd::OutputPreferred));
    ASSERT_TRUE(snd::Init(44100, 32, 0));
    Dir = FreshDir(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    snd::Close();
    // The backend choice is global and would otherwise carry over into tests outside this fixture.
    snd::SetBackend(snd::TSoundBackend::Auto);
    DeleteTree(Dir, testing::TempDir());
  }

  TSoundSample* Load(const TPcmData& Pcm, uint32_t Mode = snd::ModeLoopOff, int32_t Bits = 16) {
    // These bytes are gone when Load returns, so the tests count on the sample not needing them
    // afterwards.
    const std::string Wav = WavBytes(Pcm, Bits);
    return snd::SampleLoadMemory(-1, Wav.data(), int64_t(Wav.size()), Mode | snd::ModeLoadMemory);
  }
  // The next Frames frames the device would play.
  std::vector<int16_t> Mix(int32_t Frames) {
    // Two values per frame, left then right: frame N is at 2 * N and 2 * N + 1. Mixing is also
    // what moves the playing positions on, so tests use it as their clock.
    std::vector<int16_t> Out(size_t(Frames) * 2, 0);
    EXPECT_TRUE(snd::MixSilent(Out.data(), Frames));
    return Out;
  }
  std::string Dir;
};

// A mono constant of 16000 at full level, 44100 Hz so no rate conversion blurs the numbers.
TPcmData Flat(int64_t Frames, int16_t Level = 16000) { return ToneConstant(Level, Level, Frames, 44100, 1); }

TEST_F(SoundLibrary, EffectsNeverGetTheMusicChannelAndTheOldestOneShotMakesRoom) {
  TSoundSample* Shot = Load(Flat(1000));
  TSoundSample* Loop = Load(Flat(1000), snd::ModeLoopNormal);
  ASSERT_TRUE(Shot && Loop);
  EXPECT_EQ(snd::PlaySound(snd::ChannelFree, Loop), 0);
  // Nothing is mixed between these calls, so no shot can run out and each one has to take the next
  // channel.
  for (int32_t I = 1; I < 31; ++I) EXPECT_EQ(snd::PlaySound(snd::ChannelFree, Shot), I);
  // All of 0..30 busy: the oldest one-shot (channel 1) is taken over, the loop on 0 is kept.
  EXPECT_EQ(snd::PlaySound(snd::ChannelFree, Shot), 1);
  // Even with all the others busy, the automatic choice did not fall on the music channel.
  EXPECT_FALSE(snd::IsPlaying(31));
  EXPECT_EQ(snd::GetChannelInfo(0).Sample, Loop);
  // Channel 31 is still reachable when asked for by number.
  EXPECT_EQ(snd::PlaySound(31, Shot), 31);
}

TEST_F(SoundLibrary, APlayingChannelFollowsTheLoopModeOfItsSample) {
  TSoundSample* S = Load(Flat(100), snd::ModeLoopNormal);
  const int32_t Ch = snd::PlaySound(snd::ChannelFree, S);
  Mix(250);  // two and a half passes
  EXPECT_TRUE(snd::IsPlaying(Ch));
  // 250 frames over a sample of 100 leave 50: the position starts again with each pass.
  EXPECT_EQ(snd::GetChannelInfo(Ch).Position, 50);

  ASSERT_TRUE(snd::SampleSetLoopMode(S, snd::ModeLoopOff));
  // At position 50 of 100 there are 50 frames left, so frame 49 still sounds and frame 50 is
  // silent.
  std::vector<int16_t> Out = Mix(100);
  EXPECT_FALSE(snd::IsPlaying(Ch));  // ended at the end of the pass it was in
  EXPECT_NE(Out[2 * 49], 0);
  EXPECT_EQ(Out[2 * 50], 0);

  // And the other way round: a one-shot made to loop while it plays goes on past its end.
  const int32_t Again = snd::PlaySound(snd::ChannelFree, S);
  // 60 frames and then 100 more make 160, well past the end at 100, so the channel lives on only
  // if the new mode takes effect.
  Mix(60);
  snd::SampleSetLoopMode(S, snd::ModeLoopNormal);
  Mix(100);
  EXPECT_TRUE(snd::IsPlaying(Again));
  EXPECT_EQ(snd::SampleGetLoopMode(S), snd::ModeLoopNormal);
}

TEST_F(SoundLibrary, VolumeIsScaledByTheEffectsMasterAndAbsoluteVolumeIsNot) {
  TSoundSample* S = Load(Flat(4000), snd::ModeLoopNormal);
  const int32_t Ch = snd::PlaySound(snd::ChannelFree, S);
  struct TCase { int32_t Master, Volume; bool Absolute; int32_t Pan; int Left, Right; };
  // The level is 16000 * volume / 255 * master / 255: volume 128 under master 127 gives 4000.
  // Rounding 127 * 128 / 255 down to 63 first would give 3953 and fail. Each side is full up to
  // the centre and then fades: pan 64 gives the right side 2 * 64 / 255 of 16000, which is 8031,
  // and pan 128 gives the left 2 * 127 / 255, which is 15937.
  const TCase Cases[] = {
      {255, 255, false, 0, 16000, 0},       // hard left
      {255, 255, false, 255, 0, 16000},     // hard right
      {255, 255, false, 128, 15937, 16000}, // centre: both sides near full
      {255, 255, false, 64, 16000, 8031},   // a quarter: the right side fades
      {127, 255, false, 0, 7968, 0},        // master halves the channel volume
      {127, 128, false, 0, 4000, 0},
      {127, 255, true, 0, 16000, 0},        // absolute volume ignores the master
      {255, 300, false, 0, 16000, 0},       // out of range: held at 255
      {255, -1, false, 0, 0, 0},            // and at 0
  };
  // All cases run on one looping channel, so each sets master, volume and pan anew and nothing is
  // left over from the case before.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "master " << C.Master << " volume " << C.Volume << " pan " << C.Pan);
    snd::SetSFXMasterVolume(C.Master);
    if (C.Absolute)
      snd::SetVolumeAbsolute(Ch, C.Volume);
    else
      snd::SetVolume(Ch, C.Volume);
    snd::SetPan(Ch, C.Pan);
    const std::vector<int16_t> Out = Mix(16);
    // Frame 10 of the 16, left and then right.
    EXPECT_NEAR(Out[20], C.Left, 3);
    EXPECT_NEAR(Out[21], C.Right, 3);
  }
}

TEST_F(SoundLibrary, PausingEveryChannelButMusicSilencesEffectsAndKeepsTheirPlace) {
  TSoundSample* S = Load(Flat(1000), snd::ModeLoopNormal);
  const int32_t Effect = snd::PlaySound(snd::ChannelFree, S);
  snd::PlaySound(snd::MusicChannel, S);
  // Music hard right and the effect hard left, so each side of the output shows one of them alone.
  snd::SetPan(snd::MusicChannel, 255);
  snd::SetPan(Effect, 0);
  Mix(10);
  // Pauses the idle channels as well, which is what makes the click below a real test.
  for (int32_t I = 0; I < snd::GetMaxChannels(); ++I)
    if (I != snd::MusicChannel) snd::SetPaused(I, true);
  std::vector<int16_t> Out = Mix(100);
  EXPECT_EQ(Out[0], 0);       // the effect on the left is silent
  EXPECT_EQ(Out[1], 16000);   // the music on the right goes on
  EXPECT_TRUE(snd::IsPlaying(Effect));
  // Still 10 after 100 more frames: a paused channel does not move.
  EXPECT_EQ(snd::GetChannelInfo(Effect).Position, 10);
  // A click played while paused gets a free, unpaused channel.
  const int32_t Click = snd::PlaySound(snd::ChannelFree, S);
  // The channel it got was paused by the loop above while idle, so starting a sound has to clear
  // that.
  EXPECT_FALSE(snd::GetChannelInfo(Click).Paused);
  for (int32_t I = 0; I < snd::GetMaxChannels(); ++I)
    if (I != snd::MusicChannel) snd::SetPaused(I, false);
  Mix(5);
  // 10 before the pause and 5 after it; the 100 frames between do not count.
  EXPECT_EQ(snd::GetChannelInfo(Effect).Position, 15);
}

TEST_F(SoundLibrary, WavOfEveryKindIsDecodedAndBroughtToTheMixingRate) {
  struct TCase { int32_t Bits, Channels; };
  for (const TCase C : {TCase{8, 1}, TCase{16, 1}, TCase{8, 2}, TCase{16, 2}}) {
    SCOPED_TRACE(testing::Message() << C.Bits << "-bit, " << C.Channels << " channels");
    // Left and right differ in level and sign, so swapped or merged sides would show. In mono the
    // first level is used.
    TSoundSample* S = Load(ToneConstant(12800, -6400, 2205, 22050, C.Channels), snd::ModeLoopOff, C.Bits);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(snd::SampleGetChannels(S), C.Channels);
    // 2205 frames at 22050 Hz last 0.1 s, which is twice as many frames at the mixing rate.
    EXPECT_EQ(snd::SampleGetLengthFrames(S), 4410);  // 0.1 s at 44100
    const int32_t Ch = snd::PlaySound(0, S);
    snd::SetPan(Ch, 0);
    snd::SetVolumeAbsolute(Ch, 255);
    const std::vector<int16_t> Out = Mix(4410);
    EXPECT_NEAR(Out[2 * 4000], 12800, 260);  // 8 bits keep 1/256 of full scale
    snd::SetPan(Ch, 255);
    // The first mix used up all 4410 frames, so the sample is started again to listen to the right
    // side.
    snd::StopSound(Ch);
    snd::PlaySound(Ch, S);
    snd::SetPan(Ch, 255);
    const std::vector<int16_t> Right = Mix(100);
    // Hard right lets a stereo sample's own right side through, while a mono sample sends its
    // single side there.
    EXPECT_NEAR(Right[2 * 50 + 1], C.Channels == 2 ? -6400 : 12800, 260);
    snd::SampleFree(S);
  }
}

TEST_F(SoundLibrary, BadSoundDataFailsWithACodeAndNeverCrashes) {
  const std::string Garbage = "this is not a sound file at all";
  EXPECT_EQ(snd::SampleLoadMemory(-1, Garbage.data(), int64_t(Garbage.size()), snd::ModeLoadMemory), nullptr);
  EXPECT_EQ(snd::GetError(), snd::seFileFormat);
  EXPECT_EQ(snd::SampleLoad(-1, Dir + "missing.wav", snd::ModeLoopOff), nullptr);
  EXPECT_EQ(snd::GetError(), snd::seFileNotFound);
  // Every cut of a WAV and an OGG either loads what is there or fails cleanly.
  const std::string Wav = WavBytes(ToneSine(440, 0.05, 22050, 2), 16);
  const std::string Ogg = OggBytes(ToneSine(440, 0.3, 22050, 1));
  for (const std::string* File : {&Wav, &Ogg}) {
    // Four bytes leave just the file's opening tag; the longer cuts end further in, the last one 7
    // bytes before the end.
    for (size_t Cut : {size_t(4), size_t(13), size_t(44), File->size() / 3, File->size() - 7}) {
      // Either result is accepted; what counts is that the call comes back and that a sample it
      // gives can be freed.
      TSoundSample* S = snd::SampleLoadMemory(-1, File->data(), int64_t(Cut), snd::ModeLoadMemory);
      if (S) snd::SampleFree(S);
    }
  }
  // With the library set up, a null sample is a bad parameter; before Init the same call reports
  // seUninitialized instead.
  EXPECT_EQ(snd::PlaySound(snd::ChannelFree, nullptr), -1);
  EXPECT_EQ(snd::GetError(), snd::seInvalidParam);
}

TEST_F(SoundLibrary, AWavChunkLongerThanItsFileIsRefusedBeforeAnythingIsAllocated) {
  std::string Wav = WavBytes(ToneSine(440, 0.2, 22050, 2), 16);  // about 17 KB
  const size_t Data = Wav.find("data");
  ASSERT_NE(Data, std::string::npos);
  // The second claim is the size of the whole file, headers included, so it is more than what is
  // left after the chunk's header.
  for (uint32_t Claim : {0xFFFFFFF0u, uint32_t(Wav.size())}) {  // 4 GB, and just past the end
    // The four bytes after the tag "data" hold the chunk's length.
    std::memcpy(&Wav[Data + 4], &Claim, 4);
    EXPECT_EQ(snd::SampleLoadMemory(-1, Wav.data(), int64_t(Wav.size()), snd::ModeLoadMemory), nullptr) << Claim;
    EXPECT_EQ(snd::GetError(), snd::seFileBad) << Claim;
  }
}

TEST_F(SoundLibrary, AStreamPlaysOnTheMusicChannelFromItsFileAndLoopsOrEnds) {
  const std::string Song = Dir + "song.ogg";
  ASSERT_TRUE(WriteOgg(Song, ToneSine(330, 0.5, 22050, 2, 0.5)));
  TSoundStream* Once = snd::StreamOpenFile(Song, snd::ModeLoopOff | snd::Mode8Bits | snd::ModeMono);
  ASSERT_NE(Once, nullptr);
  EXPECT_EQ(snd::StreamGetLengthMs(Once), 500);
  EXPECT_EQ(snd::StreamPlay(snd::MusicChannel, Once), snd::MusicChannel);
  snd::SetVolumeAbsolute(snd::MusicChannel, 255);
  // 11025 frames are 0.25 s, half of the song.
  std::vector<int16_t> Out = Mix(11025);
  // Compared by magnitude, since the loudest value may be negative.
  const int Peak = std::abs(*std::max_element(Out.begin(), Out.end(), [](int A, int B) { return std::abs(A) < std::abs(B); }));
  EXPECT_GT(Peak, 12000);  // the tone at about half of full scale
  // Together 31025 frames, past the 22050 that 0.5 s take at 44100 Hz.
  Mix(20000);
  EXPECT_FALSE(snd::IsPlaying(snd::MusicChannel));  // played out after 0.5 s
  snd::StreamClose(Once);

  TSoundStream* Looping = snd::StreamOpenFile(Song, snd::ModeLoopNormal);
  snd::StreamPlay(snd::MusicChannel, Looping);
  Mix(44100 * 2);
  EXPECT_TRUE(snd::IsPlaying(snd::MusicChannel));
  // Two seconds are four passes of the song, yet the position counts on to 88200. A sample's
  // position starts again with each pass; a stream's does not.
  EXPECT_EQ(snd::GetChannelInfo(snd::MusicChannel).Position, 44100 * 2);
  // Stopping does not close the stream, so it can be played again below.
  snd::StreamStop(Looping);
  EXPECT_FALSE(snd::IsPlaying(snd::MusicChannel));
  EXPECT_EQ(snd::StreamPlay(snd::MusicChannel, Looping), snd::MusicChannel);  // again, from its start
}

TEST_F(SoundLibrary, AModulePlaysOnceToItsEnd) {
  const std::string File = Dir + "tune.mod";
  ASSERT_TRUE(WriteToneModule(File, {60, 64, 67}));
  TSoundModule* M = snd::MusicLoadSong(File);
  ASSERT_NE(M, nullptr);
  EXPECT_FALSE(snd::MusicIsPlaying(M));
  ASSERT_TRUE(snd::MusicPlaySong(M));
  std::vector<int16_t> Out = Mix(4410);
  EXPECT_TRUE(snd::MusicIsPlaying(M));
  EXPECT_TRUE(std::any_of(Out.begin(), Out.end(), [](int16_t V) { return std::abs(V) > 1000; }));
  // At most 20 seconds are mixed, so a module that never ended would fail the check below instead
  // of hanging the test.
  for (int I = 0; I < 20 && snd::MusicIsPlaying(M); ++I) Mix(44100);
  EXPECT_FALSE(snd::MusicIsPlaying(M));
  EXPECT_TRUE(snd::MusicFreeSong(M));
  EXPECT_FALSE(snd::MusicFreeSong(M));  // gone
  // No file of this name was written, so loading gives null.
  EXPECT_EQ(snd::MusicLoadSong(Dir + "tune.wav"), nullptr);
}

TEST(SoundLibrarySetUp, EveryCallIsHarmlessBeforeInitAndAfterClose) {
  snd::SetBackend(snd::TSoundBackend::Silent);
  // Closing without an Init before it has to be harmless, and it gives the checks below a known
  // state.
  snd::Close();
  int16_t Buf[8] = {};
  // The missing set-up is reported ahead of the null sample.
  EXPECT_EQ(snd::PlaySound(snd::ChannelFree, nullptr), -1);
  EXPECT_EQ(snd::GetError(), snd::seUninitialized);
  EXPECT_FALSE(snd::SetVolume(0, 10));
  EXPECT_FALSE(snd::SetPaused(3, true));
  EXPECT_FALSE(snd::MixSilent(Buf, 4));
  // Zero, so a loop over all channels simply does nothing.
  EXPECT_EQ(snd::GetMaxChannels(), 0);
  EXPECT_EQ(snd::SampleLoad(-1, "nothing.wav", snd::ModeLoopOff), nullptr);
  EXPECT_FALSE(snd::MusicIsPlaying(nullptr));

  ASSERT_TRUE(snd::SetOutput(snd::OutputPreferred));
  ASSERT_TRUE(snd::Init(44100, 32, 0));
  EXPECT_FALSE(snd::SetOutput(snd::OutputPreferred));  // not after set-up
  EXPECT_EQ(snd::GetError(), snd::seBusy);
  const std::string Wav = WavBytes(ToneSine(440, 0.01, 44100, 1));
  TSoundSample* S = snd::SampleLoadMemory(-1, Wav.data(), int64_t(Wav.size()), snd::ModeLoadMemory);
  snd::PlaySound(snd::ChannelFree, S);
  // Closes with a channel still playing.
  snd::Close();
  snd::SampleFree(S);  // already freed by Close: ignored
  EXPECT_FALSE(snd::IsPlaying(0));
  snd::Close();        // twice is fine

  snd::SetBackend(snd::TSoundBackend::None);  // a machine without any sound device
  // Without a device both the preferred and the fallback output are refused, and so is Init.
  EXPECT_FALSE(snd::SetOutput(snd::OutputPreferred));
  EXPECT_FALSE(snd::SetOutput(snd::OutputFallback));
  EXPECT_EQ(snd::ErrorString(snd::GetError()), "Error initializing output device.");
  EXPECT_FALSE(snd::Init(44100, 32, 0));
  snd::SetBackend(snd::TSoundBackend::Auto);
}

TEST(SoundLibrarySetUp, ErrorTextsKeepTheirExactWording) {
  // The double blank here and the trailing blank in the text for 12 are part of the wording. Codes
  // outside the table, below or above it, share "Unknown error".
  EXPECT_EQ(snd::ErrorString(1), "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.");
  EXPECT_EQ(snd::ErrorString(12), "Not enough memory ");
  EXPECT_EQ(snd::ErrorString(16), "Failed to allocate a new channel");
  EXPECT_EQ(snd::ErrorString(17), "Unknown error");
  EXPECT_EQ(snd::ErrorString(-1), "Unknown error");
}

}  // namespace

TEST(SoundBackendChoice, TheSettingWinsThenTheRunUnderCIIsSilent) {
  struct Case { const char* Sound; const char* CI; snd::TSoundBackend Expected; };
  // A known setting beats CI in either direction: "device" plays under CI and "none" stays none.
  // CI counts in any case, but "false" is the same as unset. An unknown word such as "loud" falls
  // back to the device when CI is unset.
  const Case Cases[] = {{nullptr, nullptr, snd::TSoundBackend::Device},  {nullptr, "true", snd::TSoundBackend::Silent},
                        {nullptr, "TRUE", snd::TSoundBackend::Silent},   {nullptr, "false", snd::TSoundBackend::Device},
                        {"Silent", nullptr, snd::TSoundBackend::Silent}, {"none", "true", snd::TSoundBackend::None},
                        {"device", "true", snd::TSoundBackend::Device},  {"loud", nullptr, snd::TSoundBackend::Device}};
  for (const Case& C : Cases) {
    // The variables are looked up through this function, so the cases neither depend on the real
    // environment nor change it.
    auto Env = [&](const char* Name) -> const char* {
      const std::string N = Name;
      return N == "ZARN_SOUND" ? C.Sound : N == "CI" ? C.CI : nullptr;
    };
    EXPECT_EQ(snd::ChooseSoundBackend(Env), C.Expected) << (C.Sound ? C.Sound : "-") << " " << (C.CI ? C.CI : "-");
  }
}
