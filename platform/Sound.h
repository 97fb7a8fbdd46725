// The sound library the engine plays its effects and music through: our own 32-channel mixer
// (44100 Hz, stereo, 16-bit) on the system's audio device, or on a silent backend that a test pulls.
//
// The calls keep the numbers and meanings the engine passes: channel -1 picks a free channel,
// -3 means every channel; channel 31 is never picked for effects (music keeps it); volumes and pans
// run 0..255 (pan 0 left, 128 centre, 255 right); loop mode 1 is off and 2 is on, and belongs to
// the sample, so a playing channel follows a later change of it. Every call is harmless before
// Init and after Close (it fails with an error code and changes nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Environment.h"

// A loaded sound effect. Made by SampleLoad / SampleLoadMemory, freed by SampleFree or Close;
// the engine keeps it as the object of a string list entry.
class TSoundSample : public TObject {
 public:
  struct TData;
  explicit TSoundSample(std::unique_ptr<TData> Data);
  ~TSoundSample() override;
  TData& Data() { return *D; }
  const TData& Data() const { return *D; }

 private:
  std::unique_ptr<TData> D;
};

// An open music stream (decoded a piece at a time while it plays) and a loaded tracker module.
struct TSoundStream;
struct TSoundModule;

namespace snd {

constexpr int32_t ChannelFree = -1;   // PlaySound: any free channel
constexpr int32_t ChannelAll = -3;    // StopSound: every channel
constexpr int32_t MusicChannel = 31;  // never handed out for effects
constexpr int32_t MaxChannelCount = 32;
constexpr int32_t MixRate = 44100;

// Sample and stream modes (bit flags). The file's own format always decides the sample format;
// the 8-bit and mono flags are accepted and have no further effect.
constexpr uint32_t ModeLoopOff = 1;
constexpr uint32_t ModeLoopNormal = 2;
constexpr uint32_t Mode8Bits = 8;
constexpr uint32_t ModeMono = 32;
constexpr uint32_t ModeLoadMemory = 0x8000;

// Output choices as the engine numbers them: 2 the preferred system output, 1 the fall-back
// (every other audio driver the system has), 0 none.
constexpr int32_t OutputNone = 0;
constexpr int32_t OutputFallback = 1;
constexpr int32_t OutputPreferred = 2;

// Error codes of GetError, with their texts in ErrorString.
enum TSoundError : int32_t {
  seNone = 0,
  seBusy = 1,
  seUninitialized = 2,
  seInit = 3,
  seAllocated = 4,
  sePlay = 5,
  seOutputFormat = 6,
  seCooperativeLevel = 7,
  seCreateBuffer = 8,
  seFileNotFound = 9,
  seFileFormat = 10,
  seFileBad = 11,
  seMemory = 12,
  seVersion = 13,
  seInvalidParam = 14,
  seNoEax = 15,
  seChannelAlloc = 16,
};
std::string ErrorString(int32_t Code);

// Which backend SetOutput opens. Auto reads the environment (ChooseSoundBackend). Silent mixes only
// when MixSilent pulls; None behaves as a machine without any sound device.
enum class TSoundBackend { Auto, Device, Silent, None };
// ZARN_SOUND = "silent", "none" or "device" (any case); otherwise silent under CI, else the device.
TSoundBackend ChooseSoundBackend(const TEnvLookup& Env);
void SetBackend(TSoundBackend Backend);
TSoundBackend CurrentBackend();  // what Auto resolves to now

float GetVersion();
void OverrideVersionForTest(float Version);  // 0 restores the real version

// Set-up and shut-down.
bool SetOutput(int32_t Output);      // false: no output of that kind (GetError says why)
void SetWindowHandle(void* Handle);  // accepted; the device needs no window
bool Init(int32_t MixRate, int32_t MaxChannels, uint32_t Flags);
void Close();                        // frees every sample, stream and module still loaded
bool IsInitialised();
int32_t GetError();                  // the code of the last failed call
int32_t GetMaxChannels();            // 0 before Init

// Samples. Index is accepted for the engine's "any slot" (-1); Offset and Length are unused.
TSoundSample* SampleLoad(int32_t Index, const std::string& FileName, uint32_t Mode);
TSoundSample* SampleLoadMemory(int32_t Index, const void* Data, int64_t Size, uint32_t Mode);
void SampleFree(TSoundSample* Sample);  // stops the channels playing it; unknown pointers ignored
bool SampleSetLoopMode(TSoundSample* Sample, uint32_t LoopMode);
uint32_t SampleGetLoopMode(TSoundSample* Sample);  // 0 for an unknown sample
int64_t SampleGetLengthFrames(TSoundSample* Sample);  // at MixRate
int32_t SampleGetChannels(TSoundSample* Sample);      // 1 or 2
bool SampleIsPlaying(TSoundSample* Sample);           // some channel plays it (paused included)

// Channels.
int32_t PlaySound(int32_t Channel, TSoundSample* Sample);  // the channel, or -1
bool StopSound(int32_t Channel);
bool SetVolume(int32_t Channel, int32_t Volume);           // scaled by the effects master volume
bool SetVolumeAbsolute(int32_t Channel, int32_t Volume);   // not scaled
bool SetPan(int32_t Channel, int32_t Pan);
bool SetPaused(int32_t Channel, bool Paused);
bool SetPriority(int32_t Channel, int32_t Priority);
bool SetSFXMasterVolume(int32_t Volume);
bool IsPlaying(int32_t Channel);

// What a channel holds, for tests and tools.
struct TChannelInfo {
  bool Playing = false;
  bool Paused = false;
  bool Absolute = false;  // the volume was set absolute
  int32_t Volume = 0;
  int32_t Pan = 0;
  int32_t Priority = 0;
  int64_t Position = 0;   // frames played of the sample or stream
  TSoundSample* Sample = nullptr;
  TSoundStream* Stream = nullptr;
};
TChannelInfo GetChannelInfo(int32_t Channel);
int32_t GetSFXMasterVolume();

// Streams (MP3, OGG, WAV), decoded as they play.
TSoundStream* StreamOpenFile(const std::string& FileName, uint32_t Mode);
int32_t StreamPlay(int32_t Channel, TSoundStream* Stream);  // the channel, or -1
bool StreamStop(TSoundStream* Stream);                      // and back to its start
bool StreamClose(TSoundStream* Stream);
int32_t StreamGetLengthMs(TSoundStream* Stream);            // 0 when unknown

// Tracker modules, played once to their end.
TSoundModule* MusicLoadSong(const std::string& FileName);
bool MusicPlaySong(TSoundModule* Module);
bool MusicIsPlaying(TSoundModule* Module);
bool MusicStopSong(TSoundModule* Module);
bool MusicFreeSong(TSoundModule* Module);

// The silent backend: mixes Frames stereo frames (2 x Frames values) into Buffer, as the device
// would have played them next. False (and Buffer untouched) unless initialised on the silent
// backend.
bool MixSilent(int16_t* Buffer, int32_t Frames);

}  // namespace snd
