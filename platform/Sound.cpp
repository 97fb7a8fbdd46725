// The sound library: choosing an output, set-up and shut-down, error codes and the
// channel calls. Samples, streams and modules are in platform/sound/Media.cpp.
#include "platform/Sound.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/Environment.h"
#include "platform/SysUtils.h"
#include "platform/sound/Library.h"
#include "platform/sound/OutputBackend.h"

using namespace snd_detail;

TSoundSample::TSoundSample(std::unique_ptr<TData> Data) : D(std::move(Data)) {}
// Defined out of line because destroying the unique_ptr needs TData to be a complete type.
TSoundSample::~TSoundSample() = default;

namespace snd_detail {

TLibrary& Library() {
  // Created on first use and never deleted, so no destructor runs at program exit and a late
  // caller or a running device callback still finds the lock and the state.
  static TLibrary* Instance = new TLibrary;
  return *Instance;
}

// Call this only from inside a catch handler: the bare throw rethrows the exception being handled,
// and with none in flight it ends the program. An ESoundError keeps its own code, while an
// exception of unknown type counts as a bad file.
int32_t CurrentErrorCode() {
  try {
    throw;
  } catch (const ESoundError& E) {
    return E.Code;
  } catch (const std::bad_alloc&) {
    return snd::seMemory;
  } catch (...) {
    return snd::seFileBad;
  }
}

}  // namespace snd_detail

namespace {

constexpr float LibraryVersion = 3.75f;
// The caller holds L.Lock. False for every channel while there is no mixer, that is before Init
// and after Close; with 32 channels, 31 passes and 32 does not.
bool ValidChannel(TLibrary& L, int32_t Channel) {
  return L.Mixer && Channel >= 0 && Channel < L.Mixer->ChannelCount();
}

// Closes the output. The lock is let go meanwhile: closing waits for a running device callback.
void CloseOutput(TLibrary& L, std::unique_lock<std::mutex>& Hold) {
  // Moved out while the lock is still held, so that a thread getting in during the gap sees no
  // output and cannot close the same one again.
  std::unique_ptr<TOutputBackend> Old = std::move(L.Output);
  Hold.unlock();
  if (Old) Old->Close();
  Old.reset();
  Hold.lock();
}

// Hold must own L.Lock on entry and owns it again on return, but it is released in between, so the
// caller cannot rely on state it read before the call.
bool SetOutputLocked(TLibrary& L, int32_t Output, std::unique_lock<std::mutex>& Hold) {
  if (L.Initialised) return Fail(L, snd::seBusy, false);
  if (Output != snd::OutputNone && Output != snd::OutputFallback && Output != snd::OutputPreferred)
    return Fail(L, snd::seInvalidParam, false);
  CloseOutput(L, Hold);
  // Forgotten before the new attempt: if that fails, no output is left and the next Init chooses
  // for itself.
  L.OutputChosen = false;
  const snd::TSoundBackend Backend = L.Backend == snd::TSoundBackend::Auto ? snd::ChooseSoundBackend(SystemEnv) : L.Backend;
  if (Backend == snd::TSoundBackend::None) return Fail(L, snd::seInit, false);
  // OutputNone gives the silent output even under the Device backend, whereas the None backend has
  // already failed above, whatever output was asked for.
  const bool Silent = Backend == snd::TSoundBackend::Silent || Output == snd::OutputNone;
  std::unique_ptr<TOutputBackend> Chosen = Silent ? CreateSilentOutput() : CreateDeviceOutput();
  Hold.unlock();  // SDL may take its time finding a device; the callback cannot run yet
  const bool Opened = Chosen->Open(Output == snd::OutputPreferred);
  Hold.lock();
  if (!Opened) return Fail(L, snd::seInit, false);
  // Installed only once it has opened, so L.Output does not hold an output that failed to open.
  L.Output = std::move(Chosen);
  L.OutputChosen = true;
  return true;
}

}  // namespace

namespace snd {

std::string ErrorString(int32_t Code) {
  switch (Code) {
    case seNone: return "No errors";
    case seBusy: return "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.";
    case seUninitialized: return "This command failed because FSOUND_Init was not called";
    case seInit: return "Error initializing output device.";
    case seAllocated: return "The output device is already in use and cannot be reused.";
    case sePlay: return "Playing the sound failed.";
    case seOutputFormat:
      return "Soundcard does not support the features needed for this soundsystem (16bit stereo output)";
    case seCooperativeLevel: return "Error setting cooperative level for hardware.";
    case seCreateBuffer: return "Error creating hardware sound buffer.";
    case seFileNotFound: return "File not found";
    case seFileFormat: return "Unknown file format";
    case seFileBad: return "Error loading file";
    case seMemory: return "Not enough memory ";
    case seVersion: return "The version number of this file format is not supported";
    case seInvalidParam: return "An invalid parameter was passed to this function";
    case seNoEax: return "Tried to use an EAX command on a non EAX enabled channel or output.";
    case seChannelAlloc: return "Failed to allocate a new channel";
    default: return "Unknown error";
  }
}

// Takes effect the next time an output is chosen. One already chosen stays, and Init keeps it,
// until SetOutput or Close.
void SetBackend(TSoundBackend Backend) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  L.Backend = Backend;
}

// ZARN_SOUND wins over the CI check; unset or with any other word, it leaves the decision to that
// check. The result is never Auto, so callers need not resolve it again.
TSoundBackend ChooseSoundBackend(const TEnvLookup& Env) {
  const char* Asked = Env("ZARN_SOUND");
  const std::string Choice = Asked ? Asked : "";
  if (SameText(Choice, "silent")) return TSoundBackend::Silent;
  if (SameText(Choice, "none")) return TSoundBackend::None;
  if (SameText(Choice, "device")) return TSoundBackend::Device;
  return RunsUnderCI(Env) ? TSoundBackend::Silent : TSoundBackend::Device;
}

TSoundBackend CurrentBackend() {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  return L.Backend == TSoundBackend::Auto ? ChooseSoundBackend(SystemEnv) : L.Backend;
}

float GetVersion() {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // Only a positive override counts; setting 0 brings back 3.75.
  return L.VersionOverride > 0 ? L.VersionOverride : LibraryVersion;
}

void OverrideVersionForTest(float Version) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  L.VersionOverride = Version;
}

bool SetOutput(int32_t Output) {
  TLibrary& L = Library();
  std::unique_lock<std::mutex> Hold(L.Lock);
  return SetOutputLocked(L, Output, Hold);
}

void SetWindowHandle(void*) {}

bool Init(int32_t Rate, int32_t MaxChannels, uint32_t) {
  TLibrary& L = Library();
  std::unique_lock<std::mutex> Hold(L.Lock);
  if (L.Initialised) return Fail(L, seBusy, false);
  if (Rate <= 0 || MaxChannels < 1 || MaxChannels > MaxChannelCount) return Fail(L, seInvalidParam, false);
  // An output chosen earlier through SetOutput is kept. Otherwise the preferred one is tried first
  // and the fallback only if that fails.
  if (!L.OutputChosen && !SetOutputLocked(L, OutputPreferred, Hold) && !SetOutputLocked(L, OutputFallback, Hold))
    return false;
  L.Mixer = std::make_unique<TMixer>(MaxChannels);
  L.Initialised = true;
  // Also clears the error left when the preferred output failed but the fallback opened.
  L.LastError = seNone;
  // Comes last, so that the mixer is in place before the output begins to run.
  L.Output->Start();
  return true;
}

void Close() {
  TLibrary& L = Library();
  {
    std::unique_lock<std::mutex> Hold(L.Lock);
    // The output goes first: once it is closed, no device callback can be mixing from the objects
    // released below.
    CloseOutput(L, Hold);
  }
  // Declared outside the locked block, so the swapped-out objects are destroyed after the lock is
  // released. Pointers to samples, streams and modules that callers still keep are invalid after
  // Close.
  std::map<TSoundSample*, std::unique_ptr<TSoundSample>> Samples;
  std::map<TSoundStream*, std::unique_ptr<TSoundStream>> Streams;
  std::map<TSoundModule*, std::unique_ptr<TSoundModule>> Modules;
  {
    std::lock_guard<std::mutex> Hold(L.Lock);
    // The channels point at samples and streams, so the mixer goes before them.
    L.Mixer.reset();
    Samples.swap(L.Samples);
    Streams.swap(L.Streams);
    Modules.swap(L.Modules);
    L.Initialised = false;
    L.OutputChosen = false;
  }
}

bool IsInitialised() {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  return L.Initialised;
}

int32_t GetError() {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // Reading the code does not clear it.
  return L.LastError;
}

int32_t GetMaxChannels() {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  return L.Mixer ? L.Mixer->ChannelCount() : 0;
}

int32_t PlaySound(int32_t Channel, TSoundSample* Sample) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, -1);
  // The pointer is looked up among the live samples before it is used, so one that is not
  // registered is refused without being dereferenced.
  if (!Sample || !L.Samples.count(Sample)) return Fail(L, seInvalidParam, -1);
  if (Channel == ChannelFree) {
    Channel = L.Mixer->PickChannel(Sample->Data().DefaultPriority);
    if (Channel < 0) return Fail(L, seChannelAlloc, -1);
  } else if (!ValidChannel(L, Channel)) {
    return Fail(L, seInvalidParam, -1);
  }
  L.Mixer->Start(Channel, Sample);
  // With ChannelFree this is the channel that was picked, which the caller needs for later volume,
  // pan or stop calls.
  return Channel;
}

namespace {
// Runs Change on one channel, or on every channel for ChannelAll.
template <class F> bool ForChannels(int32_t Channel, bool AllowAll, F&& Change) {
  // Change runs with the lock held and must not call other snd functions: the mutex is not
  // recursive, so that would deadlock.
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, false);
  if (AllowAll && Channel == ChannelAll) {
    for (int32_t I = 0; I < L.Mixer->ChannelCount(); ++I) Change(*L.Mixer, I, L.Mixer->Channel(I));
    return true;
  }
  if (!ValidChannel(L, Channel)) return Fail(L, seInvalidParam, false);
  Change(*L.Mixer, Channel, L.Mixer->Channel(Channel));
  return true;
}
}  // namespace

bool StopSound(int32_t Channel) {
  return ForChannels(Channel, true, [](TMixer& M, int32_t I, TChannel&) { M.Stop(I); });
}

bool SetVolume(int32_t Channel, int32_t Volume) {
  return ForChannels(Channel, true, [&](TMixer&, int32_t, TChannel& C) {
    C.Volume = Clamp255(Volume);
    // SetVolume and SetVolumeAbsolute share one volume field and differ only in this flag, so the
    // later call replaces the earlier one.
    C.Absolute = false;
  });
}

bool SetVolumeAbsolute(int32_t Channel, int32_t Volume) {
  return ForChannels(Channel, true, [&](TMixer&, int32_t, TChannel& C) {
    C.Volume = Clamp255(Volume);
    C.Absolute = true;
  });
}

bool SetPan(int32_t Channel, int32_t Pan) {
  return ForChannels(Channel, true, [&](TMixer&, int32_t, TChannel& C) { C.Pan = Clamp255(Pan); });
}

bool SetPaused(int32_t Channel, bool Paused) {
  return ForChannels(Channel, true, [&](TMixer&, int32_t, TChannel& C) { C.Paused = Paused; });
}

bool SetPriority(int32_t Channel, int32_t Priority) {
  // ChannelAll is not accepted here: priorities are set one channel at a time.
  return ForChannels(Channel, false, [&](TMixer&, int32_t, TChannel& C) { C.Priority = Clamp255(Priority); });
}

bool SetSFXMasterVolume(int32_t Volume) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  if (!L.Initialised) return Fail(L, seUninitialized, false);
  // Stored in the mixer, so the setting is lost at Close and must be made again after the next
  // Init.
  L.Mixer->SFXMasterVolume = Clamp255(Volume);
  return true;
}

int32_t GetSFXMasterVolume() {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // 0 can mean a muted master volume or no mixer; IsInitialised tells them apart.
  return L.Mixer ? L.Mixer->SFXMasterVolume : 0;
}

bool IsPlaying(int32_t Channel) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  return L.Initialised && ValidChannel(L, Channel) && L.Mixer->Channel(Channel).Busy();
}

TChannelInfo GetChannelInfo(int32_t Channel) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  TChannelInfo Info;
  // An invalid channel gives a default-constructed Info and leaves the last error as it was.
  if (!L.Initialised || !ValidChannel(L, Channel)) return Info;
  const TChannel& C = L.Mixer->Channel(Channel);
  Info.Playing = C.Busy();
  Info.Paused = C.Paused;
  Info.Absolute = C.Absolute;
  Info.Volume = C.Volume;
  Info.Pan = C.Pan;
  Info.Priority = C.Priority;
  Info.Position = C.Pos;
  Info.Sample = C.Sample;
  Info.Stream = C.Stream;
  return Info;
}

bool MixSilent(int16_t* Buffer, int32_t Frames) {
  TLibrary& L = Library();
  std::lock_guard<std::mutex> Hold(L.Lock);
  // Close drops the output before it clears Initialised, so L.Output is tested separately. A
  // device output pulls its own sound and is refused here; zero frames are accepted.
  if (!L.Initialised || !L.Output || !L.Output->PulledByCaller() || !Buffer || Frames < 0) return false;
  L.Mixer->Mix(Buffer, Frames);
  return true;
}

}  // namespace snd
