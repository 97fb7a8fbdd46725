// The mixer behind the sound library: 32 channels of samples or streams plus the playing modules,
// summed into 44100 Hz stereo 16-bit frames. The library holds its lock around every call here;
// the device callback (or MixSilent) holds it while mixing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Sound.h"
#include "platform/sound/Pcm.h"

struct openmpt_module;

struct TSoundSample::TData {
  std::vector<int16_t> Pcm;  // at the mixing rate, 1 or 2 interleaved channels
  int32_t Channels = 1;
  int64_t Frames = 0;
  uint32_t LoopMode = snd::ModeLoopOff;
  int32_t DefaultVolume = 255;
  int32_t DefaultPan = 128;
  int32_t DefaultPriority = 128;
};

struct TSoundStream {
  std::unique_ptr<snd_detail::TPcmSource> Source;
  std::unique_ptr<snd_detail::TResampler> Converter;
  bool Loop = false;
  bool Ended = false;
  int32_t Channel = -1;                 // the channel it plays on, -1 when stopped
  int64_t LengthMs = 0;
  std::vector<int16_t> Ready;           // converted frames not mixed yet (source channels)
  size_t ReadyPos = 0;                  // in values
  std::vector<int16_t> Chunk;           // decoding buffer
  // Gives up to Frames converted frames (Source->Channels() values each); fewer at the end.
  int32_t Pull(int16_t* Out, int32_t Frames);
  void Restart();                       // back to the start, nothing pending
};

struct TSoundModule {
  openmpt_module* Module = nullptr;
  bool Playing = false;
  ~TSoundModule();
};

namespace snd_detail {

// Volumes, pans and priorities are bytes: 0..255.
inline int32_t Clamp255(int32_t V) { return std::clamp(V, 0, 255); }

struct TChannel {
  TSoundSample* Sample = nullptr;
  TSoundStream* Stream = nullptr;
  int64_t Pos = 0;  // frames into the sample or stream
  int32_t Volume = 255;
  bool Absolute = false;
  int32_t Pan = 128;
  int32_t Priority = 128;
  bool Paused = false;
  uint64_t Started = 0;  // start order, for taking over the oldest channel
  bool Busy() const { return Sample || Stream; }
  void Clear();
};

class TMixer {
 public:
  explicit TMixer(int32_t ChannelCount);
  int32_t ChannelCount() const { return Count; }
  TChannel& Channel(int32_t I) { return Channels[size_t(I)]; }
  int32_t SFXMasterVolume = 255;
  std::vector<TSoundModule*> Modules;  // the playing modules (owned by the library)

  // A channel for a new effect: the lowest free one below the music channel; when all are busy,
  // the oldest one-shot, then the oldest loop, whose priority does not exceed Priority. -1: none.
  int32_t PickChannel(int32_t Priority) const;
  void Start(int32_t Channel, TSoundSample* Sample);
  void Start(int32_t Channel, TSoundStream* Stream);
  void Stop(int32_t Channel);
  void StopSample(const TSoundSample* Sample);
  void Mix(int16_t* Out, int32_t Frames);

 private:
  int32_t Count;
  std::array<TChannel, snd::MaxChannelCount> Channels{};
  uint64_t StartCounter = 0;
  std::vector<int32_t> Accum;
  std::vector<int16_t> Scratch;
  void MixBlock(int32_t* Acc, int32_t Frames);
  void MixSample(TChannel& C, int32_t* Acc, int32_t Frames, int32_t GainL, int32_t GainR);
  void MixStream(TChannel& C, int32_t* Acc, int32_t Frames, int32_t GainL, int32_t GainR);
  void MixModules(int32_t* Acc, int32_t Frames);
  void Gains(const TChannel& C, int32_t& GainL, int32_t& GainR) const;
};

}  // namespace snd_detail
