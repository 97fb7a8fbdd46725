// Samples, streams and modules of the sound library. Files are opened and decoded outside the lock,
// so the device keeps playing while a sound loads; only the hand-over to the mixer is locked.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>

#include "platform/Sound.h"
#include "platform/sound/Library.h"

using namespace snd_detail;

namespace {

// Reduces the mode bits to one of two values; the normal loop bit wins over whatever else is set.
uint32_t LoopModeOf(uint32_t Mode) { return (Mode & snd::ModeLoopNormal) ? snd::ModeLoopNormal : snd::ModeLoopOff; }

// Takes the lock itself, so it must not be called with Lock held. The answer can be out of date
// once it returns, which is why the loaders check again before they register anything.
bool Initialised(TLibrary& L) {
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) L.LastError = snd::seUninitialized;
  return L.Initialised;
}

TSoundSample* RegisterSample(TLibrary& L, TPcmBuffer&& Pcm, uint32_t Mode) {
  auto Data = std::make_unique<TSoundSample::TData>();
  Data->Channels = Pcm.Channels;
  Data->Frames = Pcm.Frames;
  Data->Pcm = std::move(Pcm.Samples);
  Data->LoopMode = LoopModeOf(Mode);
  auto Sample = std::make_unique<TSoundSample>(std::move(Data));
  // The handle given out is the object's own address, which is also its key in the map. The map
  // owns the object.
  TSoundSample* Handle = Sample.get();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // The library may have been shut down while the file was decoding. The new sample is then
  // dropped instead of registered.
  if (!L.Initialised) return Fail(L, snd::seUninitialized, static_cast<TSoundSample*>(nullptr));
  L.Samples.emplace(Handle, std::move(Sample));
  return Handle;
}

// Decodes a whole source into a new sample; nil with the error code on failure.
template <class Open> TSoundSample* LoadSample(Open&& OpenSource, uint32_t Mode) {
  TLibrary& L = Library();
  if (!Initialised(L)) return nullptr;
  try {
    std::unique_ptr<TPcmSource> Source = OpenSource();
    // The whole sound is decoded for snd::MixRate before RegisterSample takes the lock.
    return RegisterSample(L, DecodeAll(*Source, snd::MixRate), Mode);
  } catch (...) {
    // Fetched inside the handler, while the exception is still the current one, and before the
    // lock is taken.
    const int32_t Code = CurrentErrorCode();
    std::lock_guard<std::mutex> Hold(L.Lock);
    return Fail(L, Code, static_cast<TSoundSample*>(nullptr));
  }
}

// Compares the pointer as a key and never follows it, so null or an unregistered handle just gives
// false. The caller holds Lock, as the maps may change otherwise.
template <class Map, class Handle> bool Known(const Map& M, Handle* H) { return H && M.count(H); }

// Read of a loaded sample's data; Fallback for an unknown sample.
template <class T, class F> T ReadSample(TSoundSample* Sample, T Fallback, F&& Read) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // Read runs under the lock and its result is returned by value, so no reference to the sample's
  // data leaves here.
  return Known(L.Samples, Sample) ? T(Read(Sample->Data())) : Fallback;
}

}  // namespace

namespace snd {

TSoundSample* SampleLoad(int32_t, const std::string& FileName, uint32_t Mode) {
  // Opening is passed as a callable so that it happens inside LoadSample's try, where a missing
  // file becomes an error code.
  return LoadSample([&] { return OpenFileSource(FileName); }, Mode);
}

TSoundSample* SampleLoadMemory(int32_t, const void* Data, int64_t Size, uint32_t Mode) {
  if (!Data || Size <= 0) {
    TLibrary& L = Library();
    std::lock_guard<std::mutex> Hold(L.Lock);
    return Fail(L, seInvalidParam, static_cast<TSoundSample*>(nullptr));
  }
  return LoadSample(
      [&] {
        const uint8_t* Bytes = static_cast<const uint8_t*>(Data);
        return OpenMemorySource(std::make_shared<const TBytes>(Bytes, Bytes + Size));
      },
      Mode);
}

void SampleFree(TSoundSample* Sample) {
  TLibrary& L = Library();
  // Declared before Hold, so it is destroyed after it: the sample's memory is released once the
  // lock is free.
  std::unique_ptr<TSoundSample> Freed;
  std::lock_guard<std::mutex> Hold(L.Lock);
  auto It = L.Samples.find(Sample);
  if (It == L.Samples.end()) return;
  // The mixer must let go of the sample before the map does, or its channels would keep a dangling
  // pointer.
  if (L.Mixer) L.Mixer->StopSample(Sample);
  Freed = std::move(It->second);
  L.Samples.erase(It);
}

bool SampleSetLoopMode(TSoundSample* Sample, uint32_t LoopMode) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // At least one of the two loop bits must be given. With both, LoopModeOf picks the normal loop.
  if (!Known(L.Samples, Sample) || !(LoopMode & (ModeLoopOff | ModeLoopNormal))) return Fail(L, seInvalidParam, false);
  Sample->Data().LoopMode = LoopModeOf(LoopMode);
  return true;
}

uint32_t SampleGetLoopMode(TSoundSample* Sample) {
  // An unknown sample gives 0 and leaves LastError untouched, as in the two length and channel
  // queries below.
  return ReadSample(Sample, 0u, [](const TSoundSample::TData& D) { return D.LoopMode; });
}

int64_t SampleGetLengthFrames(TSoundSample* Sample) {
  return ReadSample(Sample, int64_t(0), [](const TSoundSample::TData& D) { return D.Frames; });
}

int32_t SampleGetChannels(TSoundSample* Sample) {
  return ReadSample(Sample, 0, [](const TSoundSample::TData& D) { return D.Channels; });
}

bool SampleIsPlaying(TSoundSample* Sample) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Mixer || !Known(L.Samples, Sample)) return false;
  // One sample may sound on several channels, so the channels are searched until one holds it.
  for (int32_t I = 0; I < L.Mixer->ChannelCount(); ++I)
    if (L.Mixer->Channel(I).Sample == Sample) return true;
  return false;
}

// ---- streams ----------------------------------------------------------------------------------

TSoundStream* StreamOpenFile(const std::string& FileName, uint32_t Mode) {
  TLibrary& L = Library();
  if (!Initialised(L)) return nullptr;
  auto Stream = std::make_unique<TSoundStream>();
  try {
    Stream->Source = OpenFileSource(FileName);
    Stream->Converter = std::make_unique<TResampler>(Stream->Source->Rate(), MixRate, Stream->Source->Channels());
    const int64_t Frames = Stream->Source->LengthFrames();
    // Multiplying first keeps the precision: 441000 frames at 44100 Hz give 10000 ms. An unknown
    // length (-1) is stored as 0.
    Stream->LengthMs = Frames > 0 ? Frames * 1000 / Stream->Source->Rate() : 0;
  } catch (...) {
    const int32_t Code = CurrentErrorCode();
    std::lock_guard<std::mutex> Hold(L.Lock);
    return Fail(L, Code, static_cast<TSoundStream*>(nullptr));
  }
  Stream->Loop = (Mode & ModeLoopNormal) != 0;
  TSoundStream* Handle = Stream.get();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, static_cast<TSoundStream*>(nullptr));
  L.Streams.emplace(Handle, std::move(Stream));
  return Handle;
}

int32_t StreamPlay(int32_t Channel, TSoundStream* Stream) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, -1);
  if (!Known(L.Streams, Stream)) return Fail(L, seInvalidParam, -1);
  // The picked channel passes through the same range check as one named by the caller, so a pick
  // outside the range fails with seInvalidParam.
  if (Channel == ChannelFree) Channel = L.Mixer->PickChannel(128);
  if (Channel < 0 || Channel >= L.Mixer->ChannelCount()) return Fail(L, seInvalidParam, -1);
  // Only a stream that ran to its end is restarted here; any other goes on from its present
  // position.
  if (Stream->Ended) Stream->Restart();
  L.Mixer->Start(Channel, Stream);
  return Channel;
}

bool StreamStop(TSoundStream* Stream) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!Known(L.Streams, Stream)) return Fail(L, seInvalidParam, false);
  if (Stream->Channel >= 0 && L.Mixer) L.Mixer->Stop(Stream->Channel);
  // Done after the mixer has dropped the stream and whether or not it was playing, so a later
  // StreamPlay does not resume in the middle.
  Stream->Restart();
  return true;
}

bool StreamClose(TSoundStream* Stream) {
  TLibrary& L = Library();
  std::unique_ptr<TSoundStream> Freed;  // the decoder is freed after the lock is released
  std::lock_guard<std::mutex> Hold(L.Lock);
  auto It = L.Streams.find(Stream);
  if (It == L.Streams.end()) return Fail(L, seInvalidParam, false);
  if (Stream->Channel >= 0 && L.Mixer) L.Mixer->Stop(Stream->Channel);
  Freed = std::move(It->second);
  L.Streams.erase(It);
  return true;
}

int32_t StreamGetLengthMs(TSoundStream* Stream) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!Known(L.Streams, Stream)) return Fail(L, seInvalidParam, 0);
  // The length is kept in 64 bits and capped, not wrapped, at INT32_MAX ms, about 24.8 days.
  return int32_t(std::min<int64_t>(Stream->LengthMs, INT32_MAX));
}

// ---- modules ----------------------------------------------------------------------------------

TSoundModule* MusicLoadSong(const std::string& FileName) {
  TLibrary& L = Library();
  if (!Initialised(L)) return nullptr;
  auto Module = std::make_unique<TSoundModule>();
  try {
    const TBytes File = ReadWholeFile(FileName);
    int Error = 0;
    Module->Module = openmpt_module_create_from_memory2(File.data(), File.size(), openmpt_log_func_silent, nullptr,
                                                        openmpt_error_func_ignore, nullptr, &Error, nullptr, nullptr);
    // libopenmpt reports failure by a null module, which is turned into an exception so that it
    // shares the handler below with a file that cannot be read.
    if (!Module->Module) throw ESoundError(seFileFormat, "Not a module: " + FileName);
    openmpt_module_set_repeat_count(Module->Module, 0);  // once, to its end
  } catch (...) {
    const int32_t Code = CurrentErrorCode();
    std::lock_guard<std::mutex> Hold(L.Lock);
    return Fail(L, Code, static_cast<TSoundModule*>(nullptr));
  }
  TSoundModule* Handle = Module.get();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, static_cast<TSoundModule*>(nullptr));
  L.Modules.emplace(Handle, std::move(Module));
  return Handle;
}

namespace {
// The caller holds Lock. The flag is cleared even when there is no mixer, so MusicIsPlaying then
// answers false.
void Unschedule(TLibrary& L, TSoundModule* Module) {
  Module->Playing = false;
  if (!L.Mixer) return;
  auto& Playing = L.Mixer->Modules;
  Playing.erase(std::remove(Playing.begin(), Playing.end(), Module), Playing.end());
}
}  // namespace

bool MusicPlaySong(TSoundModule* Module) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, false);
  if (!Known(L.Modules, Module)) return Fail(L, seInvalidParam, false);
  // Removing the module first keeps it in the mixer's list at most once, so playing a song that
  // already plays starts it over instead of mixing it twice.
  Unschedule(L, Module);
  openmpt_module_set_position_seconds(Module->Module, 0);
  Module->Playing = true;
  L.Mixer->Modules.push_back(Module);
  return true;
}

bool MusicIsPlaying(TSoundModule* Module) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  return Known(L.Modules, Module) && Module->Playing;
}

bool MusicStopSong(TSoundModule* Module) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!Known(L.Modules, Module)) return Fail(L, seInvalidParam, false);
  Unschedule(L, Module);
  return true;
}

bool MusicFreeSong(TSoundModule* Module) {
  TLibrary& L = Library();
  std::unique_ptr<TSoundModule> Freed;
  std::lock_guard<std::mutex> Hold(L.Lock);
  auto It = L.Modules.find(Module);
  if (It == L.Modules.end()) return Fail(L, seInvalidParam, false);
  // The mixer's list holds plain pointers, so the module must leave it before its owner in the map
  // is erased.
  Unschedule(L, Module);
  Freed = std::move(It->second);
  L.Modules.erase(It);
  return true;
}

}  // namespace snd
