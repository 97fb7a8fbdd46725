// The mixer's cost with every channel playing. "RealTimeFraction" is CPU seconds spent per second
// of sound mixed: 0.01 means the mixer takes 1 % of one core.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Sound.h"
#include "tools/writers/OggWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

constexpr int32_t BlockFrames = 1024;  // what the device asks for at a time

TSoundSample* LoopingSample(const TPcmData& Pcm) {
  const std::string Wav = WavBytes(Pcm, 16);
  TSoundSample* S = snd::SampleLoadMemory(-1, Wav.data(), int64_t(Wav.size()), snd::ModeLoadMemory | snd::ModeLoopNormal);
  return S;
}

void StartSilentLibrary() {
  snd::SetBackend(snd::TSoundBackend::Silent);
  snd::SetOutput(snd::OutputPreferred);
  snd::Init(44100, 32, 0);
}

// Every channel given a looping sample (mono and stereo alternating, different volumes and pans).
void FillEffectChannels(int32_t Count) {
  TSoundSample* Mono = LoopingSample(ToneSine(440, 1.0, 22050, 1));
  TSoundSample* Stereo = LoopingSample(ToneSine(550, 1.0, 44100, 2));
  for (int32_t I = 0; I < Count; ++I) {
    snd::PlaySound(I, I % 2 ? Stereo : Mono);
    snd::SetVolume(I, 40 + I * 6);
    snd::SetPan(I, (I * 37) % 256);
  }
}

void RunMixer(benchmark::State& State) {
  std::vector<int16_t> Out(size_t(BlockFrames) * 2);
  for (auto _ : State) {
    snd::MixSilent(Out.data(), BlockFrames);
    benchmark::DoNotOptimize(Out.data());
  }
  const double AudioSeconds = double(State.iterations()) * BlockFrames / snd::MixRate;
  State.counters["RealTimeFraction"] =
      benchmark::Counter(AudioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Mix32EffectChannels(benchmark::State& State) {
  StartSilentLibrary();
  FillEffectChannels(32);
  RunMixer(State);
  snd::Close();
}
BENCHMARK(BM_Mix32EffectChannels);

// 31 effects and an OGG stream on the music channel, decoded and converted from 22050 Hz as it plays.
void BM_Mix31EffectsAndAStream(benchmark::State& State) {
  const char* Tmp = std::getenv("TMPDIR");
  const std::string Root = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/";
  const std::string Dir = Root + "zarn_sound_bench/";
  ForceDirectories(Dir);
  WriteOgg(Dir + "song.ogg", ToneMelody({60, 64, 67, 72, 67, 64}, 0.5, 22050, 2));
  StartSilentLibrary();
  FillEffectChannels(31);
  snd::StreamPlay(snd::MusicChannel, snd::StreamOpenFile(Dir + "song.ogg", snd::ModeLoopNormal));
  RunMixer(State);
  snd::Close();
  DeleteTree(Dir, Root);
}
BENCHMARK(BM_Mix31EffectsAndAStream);

}  // namespace
