// Channel bookkeeping and the mixing loop.
#include "platform/sound/Mixer.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Accum and Scratch are sized from this, so MixBlock must never be asked for more frames at once;
// Mix cuts longer requests into blocks.
constexpr int32_t BlockFrames = 1024;
constexpr int32_t StreamChunkFrames = 2048;
// Gains are fixed point with 14 fraction bits: 16384 is 1.0. A 16-bit value times at most 16384
// stays within 2^29, so the products in AddMono and AddStereo fit in int32_t.
constexpr int32_t UnityGain = 1 << 14;

// Volume 0..255 times a factor 0..1 as a Q14 gain.
int32_t ToGain(double Factor) { return int32_t(std::lrint(std::clamp(Factor, 0.0, 1.0) * UnityGain)); }

void AddMono(int32_t* Acc, const int16_t* In, int32_t Frames, int32_t GainL, int32_t GainR) {
  for (int32_t I = 0; I < Frames; ++I) {
    const int32_t V = In[I];
    Acc[2 * I] += (V * GainL) >> 14;
    Acc[2 * I + 1] += (V * GainR) >> 14;
  }
}
void AddStereo(int32_t* Acc, const int16_t* In, int32_t Frames, int32_t GainL, int32_t GainR) {
  for (int32_t I = 0; I < Frames; ++I) {
    Acc[2 * I] += (int32_t(In[2 * I]) * GainL) >> 14;
    Acc[2 * I + 1] += (int32_t(In[2 * I + 1]) * GainR) >> 14;
  }
}
void Add(int32_t Channels, int32_t* Acc, const int16_t* In, int32_t Frames, int32_t GainL, int32_t GainR) {
  if (Channels == 1)
    AddMono(Acc, In, Frames, GainL, GainR);
  else
    AddStereo(Acc, In, Frames, GainL, GainR);
}
}  // namespace

// ---- streams and modules ----------------------------------------------------------------------

int32_t TSoundStream::Pull(int16_t* Out, int32_t Frames) {
  const int32_t Ch = Source->Channels();
  // Allocated on the first pull and then kept, because its size depends on the source's channel
  // count.
  if (Chunk.empty()) Chunk.resize(size_t(StreamChunkFrames) * size_t(Ch));
  int32_t Done = 0;
  // Guards against a looping source that yields no frames: without it, the loop would rewind
  // forever and Pull would never return.
  bool RewoundSinceData = false;
  while (Done < Frames && !Ended) {
    // Ready and ReadyPos count single values, so the difference is divided by the channel count to
    // get whole frames.
    const int32_t Avail = int32_t((Ready.size() - ReadyPos) / size_t(Ch));
    if (Avail > 0) {
      const int32_t N = std::min(Avail, Frames - Done);
      std::memcpy(Out + size_t(Done) * size_t(Ch), Ready.data() + ReadyPos, size_t(N * Ch) * sizeof(int16_t));
      ReadyPos += size_t(N * Ch);
      Done += N;
      continue;
    }
    // Ready is fully used up here, so clearing it loses nothing, and ReadyPos must go back to 0
    // with it before new frames are appended.
    Ready.clear();
    ReadyPos = 0;
    const int32_t Got = Source->Read(Chunk.data(), StreamChunkFrames);
    if (Got > 0) {
      Converter->Process(Chunk.data(), Got, Ready);
      RewoundSinceData = false;
      // Got input frames need not give output: the converter may only have stored a single frame
      // as held. Going round again finds out.
      continue;
    }
    Converter->Flush(Ready);
    // The converter's tail has to be played before any rewind. On the next pass the source gives 0
    // again, but Flush has reset the converter, so Ready stays empty and the end is handled below.
    if (!Ready.empty()) continue;
    // The end: start over when looping, unless the source gave nothing since the last rewind.
    if (Loop && !RewoundSinceData && Source->Rewind()) {
      RewoundSinceData = true;
      continue;
    }
    Ended = true;
  }
  return Done;
}

// The converter is reset along with the source, or its held frame from the old position would be
// blended into the start. Clearing Ended matters too: Pull gives 0 frames as long as it is set.
void TSoundStream::Restart() {
  Source->Rewind();
  Converter->Reset();
  Ready.clear();
  ReadyPos = 0;
  Ended = false;
}

// A module still listed in TMixer::Modules must be taken out before this runs, since MixModules
// reads through the listed pointers.
TSoundModule::~TSoundModule() {
  if (Module) openmpt_module_destroy(Module);
}

namespace snd_detail {

// ---- channels ---------------------------------------------------------------------------------

void TChannel::Clear() {
  // The link between channel and stream runs both ways, so the stream's side is undone before the
  // pointer is dropped. Volume, pan, priority and start order stay as they were; both Start
  // overloads set them anew.
  if (Stream) Stream->Channel = -1;
  Sample = nullptr;
  Stream = nullptr;
  Pos = 0;
  Paused = false;
}

TMixer::TMixer(int32_t ChannelCount) : Count(std::clamp(ChannelCount, 1, snd::MaxChannelCount)) {
  // Both buffers hold one stereo block and are reused by each Mix call.
  Accum.resize(size_t(BlockFrames) * 2);
  Scratch.resize(size_t(BlockFrames) * 2);
}

int32_t TMixer::PickChannel(int32_t Priority) const {
  const int32_t Last = std::min(Count, snd::MusicChannel);  // effects never get the music channel
  for (int32_t I = 0; I < Last; ++I)
    if (!Channels[size_t(I)].Busy()) return I;
  // No channel is free, so one is chosen for takeover; nothing is stopped here, that happens in
  // Start.
  int32_t Best = -1;
  bool BestLoops = true;
  for (int32_t I = 0; I < Last; ++I) {
    const TChannel& C = Channels[size_t(I)];
    if (C.Priority > Priority) continue;
    // Streams count as loops whether or not they repeat, so one-shot samples are given up before
    // them.
    const bool Loops = C.Stream || (C.Sample && (C.Sample->Data().LoopMode & snd::ModeLoopNormal));
    const TChannel* B = Best >= 0 ? &Channels[size_t(Best)] : nullptr;
    // A one-shot beats a loop whatever their ages, and age decides only within the same kind. With
    // a loop started 3rd and one-shots started 7th and 5th, the choice moves from the loop to the
    // 7th and ends at the 5th.
    if (!B || (BestLoops && !Loops) || (BestLoops == Loops && C.Started < B->Started)) {
      Best = I;
      BestLoops = Loops;
    }
  }
  return Best;
}

// Stop comes first so that a stream playing on this channel learns it has lost it; it also resets
// Pos and Paused.
void TMixer::Start(int32_t Ch, TSoundSample* Sample) {
  Stop(Ch);
  TChannel& C = Channels[size_t(Ch)];
  const TSoundSample::TData& D = Sample->Data();
  C.Sample = Sample;
  C.Volume = D.DefaultVolume;
  C.Absolute = false;
  C.Pan = D.DefaultPan;
  C.Priority = D.DefaultPriority;
  C.Started = ++StartCounter;
}

void TMixer::Start(int32_t Ch, TSoundStream* Stream) {
  // A stream has one read position, so it can sit on one channel at most and is taken off its old
  // one first. It is not rewound: it goes on from where it was unless Restart is called.
  if (Stream->Channel >= 0) Stop(Stream->Channel);
  Stop(Ch);
  TChannel& C = Channels[size_t(Ch)];
  C.Stream = Stream;
  C.Volume = 255;
  C.Absolute = false;
  C.Pan = 128;
  C.Priority = 128;
  C.Started = ++StartCounter;
  Stream->Channel = Ch;
}

void TMixer::Stop(int32_t Ch) { Channels[size_t(Ch)].Clear(); }

// Clears every channel playing Sample, as channels hold plain pointers to it. Sample must not be
// null: a null would match all channels without a sample, streams included.
void TMixer::StopSample(const TSoundSample* Sample) {
  for (TChannel& C : Channels)
    if (C.Sample == Sample) C.Clear();
}

// ---- mixing -----------------------------------------------------------------------------------

void TMixer::Gains(const TChannel& C, int32_t& GainL, int32_t& GainR) const {
  const double Pan = Clamp255(C.Pan);
  double Level = Clamp255(C.Volume) / 255.0;
  // Channels marked Absolute skip the effects master volume.
  if (!C.Absolute) Level *= Clamp255(SFXMasterVolume) / 255.0;
  // Each side stays at full level until the pan passes the middle, then falls linearly. At full
  // volume, pan 64 gives left 16384 and right 8224 (128/255); pan 0 gives right 0.
  GainL = ToGain(Level * std::min(1.0, 2.0 * (255.0 - Pan) / 255.0));
  GainR = ToGain(Level * std::min(1.0, 2.0 * Pan / 255.0));
}

void TMixer::MixSample(TChannel& C, int32_t* Acc, int32_t Frames, int32_t GainL, int32_t GainR) {
  const TSoundSample::TData& S = C.Sample->Data();
  // One block may span several passes of a short loop: with 1000 sample frames and 1024 wanted, it
  // mixes 1000, goes back to 0 and mixes 24 more.
  while (Frames > 0) {
    if (C.Pos >= S.Frames) {
      // The loop mode is read here, at each end, so a change while playing takes effect.
      if ((S.LoopMode & snd::ModeLoopNormal) && S.Frames > 0) {
        C.Pos = 0;
      } else {
        C.Clear();
        return;
      }
    }
    const int32_t N = int32_t(std::min<int64_t>(Frames, S.Frames - C.Pos));
    Add(S.Channels, Acc, S.Pcm.data() + C.Pos * S.Channels, N, GainL, GainR);
    Acc += 2 * N;
    Frames -= N;
    C.Pos += N;
  }
  // A one-shot that ends exactly with the block is released now, so the channel counts as free
  // before the next block.
  if (C.Pos >= S.Frames && !(S.LoopMode & snd::ModeLoopNormal)) C.Clear();
}

void TMixer::MixStream(TChannel& C, int32_t* Acc, int32_t Frames, int32_t GainL, int32_t GainR) {
  TSoundStream* S = C.Stream;
  // Scratch is shared with MixModules, so its contents must be added to Acc before anything else
  // is pulled.
  const int32_t Got = S->Pull(Scratch.data(), Frames);
  Add(S->Source->Channels(), Acc, Scratch.data(), Got, GainL, GainR);
  C.Pos += Got;
  if (Got < Frames) C.Clear();  // a stream that does not loop has ended
}

void TMixer::MixModules(int32_t* Acc, int32_t Frames) {
  for (size_t I = 0; I < Modules.size();) {
    TSoundModule* M = Modules[I];
    const size_t Got = openmpt_module_read_interleaved_stereo(M->Module, snd::MixRate, size_t(Frames), Scratch.data());
    AddStereo(Acc, Scratch.data(), int32_t(Got), UnityGain, UnityGain);
    if (Got < size_t(Frames)) {
      M->Playing = false;  // played to its end
      Modules.erase(Modules.begin() + long(I));
    } else {
      ++I;
    }
  }
}

void TMixer::MixBlock(int32_t* Acc, int32_t Frames) {
  for (int32_t I = 0; I < Count; ++I) {
    TChannel& C = Channels[size_t(I)];
    // A paused channel keeps its position and still counts as busy.
    if (!C.Busy() || C.Paused) continue;
    int32_t GainL, GainR;
    Gains(C, GainL, GainR);
    if (C.Sample)
      MixSample(C, Acc, Frames, GainL, GainR);
    else
      MixStream(C, Acc, Frames, GainL, GainR);
  }
  MixModules(Acc, Frames);
}

void TMixer::Mix(int16_t* Out, int32_t Frames) {
  while (Frames > 0) {
    const int32_t N = std::min(Frames, BlockFrames);
    std::fill(Accum.begin(), Accum.begin() + 2 * N, 0);
    MixBlock(Accum.data(), N);
    // Clamping waits until everything is summed: 30000 + 10000 becomes 32767 instead of wrapping
    // round to a negative value, and a loud sum can still be brought down by a later negative one.
    for (int32_t I = 0; I < 2 * N; ++I) Out[I] = int16_t(std::clamp(Accum[size_t(I)], -32768, 32767));
    Out += 2 * N;
    Frames -= N;
  }
}

}  // namespace snd_detail
