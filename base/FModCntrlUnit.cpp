// The sound control's life cycle, its effect caches and the channel calls. Music is in
// FModCntrlUnitMusic.cpp, positional playing in FModCntrlUnitPositional.cpp.
#include "base/FModCntrlUnit.h"

#include <algorithm>
#include <cstdio>

#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "base/strFunctions.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

// Opens and closes the sound library and serves effects from four lists that map a file name to a
// loaded sample. Setup has to succeed first: it turns Active on, and playing, stopping and the
// volume setters do nothing without it. PlayWave completes the name, searches the lists and, on a
// miss, loads the sound into MapSFX; either way StartSample puts it on a free channel and hands
// that channel's number back. Samples belong to the library, so an entry's sample is freed there
// before the entry is dropped.
TSoundControl* SoundControl = nullptr;

namespace {

constexpr float LowestLibraryVersion = 3.5f;
constexpr int32_t MixingRate = 44100;
constexpr uint32_t FileSampleMode = snd::ModeLoopOff | snd::Mode8Bits | snd::ModeMono;  // 41
constexpr uint32_t MemorySampleMode = FileSampleMode | snd::ModeLoadMemory;               // 32809

// Lists are keyed by the completed name, so loading and playing must both pass through here to
// meet: "step" becomes "step.wav", while "step.ogg" stays as it is.
std::string WithWavExtension(const std::string& Name) {
  return ExtractFileExt(Name).empty() ? Name + ".wav" : Name;
}

// A sound that could not be loaded sits in its list as a null entry, and the cast passes that null
// on.
TSoundSample* SampleOf(TObject* Entry) { return dynamic_cast<TSoundSample*>(Entry); }

// A volume or pan as a channel takes it: 0..255 (a fade can step to -1).
int32_t ChannelLevel(int32_t Value) { return std::clamp(Value, 0, 255); }

}  // namespace

std::string FModErrorString(int32_t ErrorCode) { return snd::ErrorString(ErrorCode); }

// ---- life cycle -------------------------------------------------------------------------------

TSoundControl::TSoundControl() {
  Guard("Error TSoundControl.Create: ", [&] {
    PowerSFX = std::make_unique<TStringList>();
    MapSFX = std::make_unique<TStringList>();
    CharacterSFX = std::make_unique<TStringList>();
    InterfaceSFX = std::make_unique<TStringList>();
  });
}

TSoundControl::~TSoundControl() {
  GuardTag("Error: TSoundControl Destory:", [&] {
    if (!Active) return;
    snd::StopSound(snd::ChannelAll);
    // Must run while Active is still true: StopMusic and StopMP3 return at once otherwise, and the
    // module or stream would stay open.
    StopAllMusic();
    for (TStringList* Cache : {InterfaceSFX.get(), MapSFX.get(), CharacterSFX.get(), PowerSFX.get()})
      if (Cache) FreeSamples(*Cache);
    if (Log) Log->Log("Freeing FMod");
    snd::Close();
    Active = false;
  });
}

void TSoundControl::Setup() {
  Guard("Error TSoundControl.Setup: ", [&] {
    // Stays false until the last step has passed, so each early return below leaves the control
    // switched off.
    Active = false;
    LoopDeadline = 0;
    // 5940 ticks of 100 ms are 594 seconds. EndOfPiece adds this to TickCount to date the end of a
    // stream when TimeLimited is set.
    MaxSongTicks = 5940;
    TickCount = 0;
    Fading = false;
    snd::Close();
    if (snd::GetVersion() < LowestLibraryVersion) {
      if (Log) Log->Log("Error : You are using the wrong DLL version!");
      return;
    }
    // The fallback output is tried only when the preferred one is refused; the branch runs when
    // both are.
    if (!snd::SetOutput(snd::OutputPreferred) && !snd::SetOutput(snd::OutputFallback)) {
      if (Log) Log->Log("Error: " + FModErrorString(snd::GetError()));
      std::fprintf(stderr, "No sound device: the game runs without sound.\n");
      NoSoundDevice = true;
      return;
    }
    NoSoundDevice = false;
    snd::SetWindowHandle(nullptr);
    if (!snd::Init(MixingRate, snd::MaxChannelCount, 0)) {
      // The error is read before Close, so that it still tells why Init failed.
      if (Log) Log->Log("Error: " + FModErrorString(snd::GetError()));
      snd::Close();
      return;
    }
    Active = true;
  });
}

// ---- loading ----------------------------------------------------------------------------------

TSoundSample* LoadSoundFromPAK(const std::string& Path) {
  return GuardValue<TSoundSample*>("Error LoadSoundFromPAK : ", nullptr, [&]() -> TSoundSample* {
    // A file on disk wins over the archive entry of the same name.
    if (const std::string Real = ResolveFile(Path); !Real.empty()) return snd::SampleLoad(-1, Real, FileSampleMode);
    // Folders in Path are dropped here: "sfx\orc\hit.wav" is looked up as "sfx\hit.wav", so names
    // that differ only in their folder share one archive entry.
    const std::string Entry = "sfx\\" + ExtractFileName(Path);
    if (!SoundFxPak || !SoundFxPak->IsInPAK(Entry)) return nullptr;
    const TPakStream Data = SoundFxPak->ExtractFromPAK(Entry);  // stays cached in the archive
    if (!Data || Data->Size() == 0) return nullptr;
    return snd::SampleLoadMemory(-1, Data->Memory(), Data->Size(), MemorySampleMode);
  });
}

// Names come from maps and scripts: they stay inside the sound folder.
void TSoundControl::LoadIntoCache(TStringList& Cache, const std::string& Name) {
  if (Cache.IndexOf(Name) >= 0) return;
  if (!IsSafeRelativeName(Name)) throw EPlatformError("Sound name leaves its folder: " + Name);
  // A failed load is stored too, as null. The IndexOf test then finds the name, and the file is
  // not tried again until the list is cleared.
  Cache.AddObject(Name, LoadSoundFromPAK(SoundPath + "sfx\\" + Name));
}

void TSoundControl::LoadInterfaceSFX(const std::string& Name) {
  Guard("Error TSoundControl.LoadMapSFX: ", [&] { LoadIntoCache(*InterfaceSFX, WithWavExtension(Name)); });
}

void TSoundControl::LoadCharacterSFX(const std::string& Name) {
  Guard("Error TSoundControl.LoadCharacterSFX: ", [&] {
    if (Active) LoadIntoCache(*CharacterSFX, WithWavExtension(Name));
  });
}

void TSoundControl::LoadPowerSFX(const std::string& Name) {
  Guard("Error TSoundControl.LoadPowerSFX: ", [&] {
    // Without the test, an empty name would be completed to ".wav" and cached under that.
    if (Active && !Name.empty()) LoadIntoCache(*PowerSFX, WithWavExtension(Name));
  });
}

void TSoundControl::LoadMapSFX(const std::string& Name) {
  Guard("Error TSoundControl.LoadMapSFX: ", [&] {
    if (Active) LoadIntoCache(*MapSFX, WithWavExtension(Name));
  });
}

void LoadMeleeSounds(const std::string& NameList) {
  GuardTag("Error: LoadMeleeSounds", [&] {
    const int32_t Count = strTokenCount(NameList, ',');
    for (int32_t I = 0; I < Count; ++I)
      if (SoundControl) SoundControl->LoadCharacterSFX(strTokenAt(NameList, ',', I));
  });
}

void TSoundControl::FreeSamples(TStringList& Cache) {
  // Freed before Clear, which drops the pointers this loop needs.
  for (int32_t I = 0; I < Cache.Count(); ++I) snd::SampleFree(SampleOf(Cache.Objects(I)));
  Cache.Clear();
}

void TSoundControl::ClearMapsSounds() {
  GuardTag("Error: TSoundControl ClearMapsSounds:", [&] {
    // This also removes the sounds PlayWave loaded on demand, since they live in MapSFX; they load
    // again when next played.
    if (Active) FreeSamples(*MapSFX);
  });
}

// ---- playing ----------------------------------------------------------------------------------

int32_t TSoundControl::StartSample(TObject* Entry, int32_t Pan, int32_t Volume, bool Loop) {
  TSoundSample* Sample = SampleOf(Entry);
  // The loop mode belongs to the sample: a channel already playing it follows the change.
  snd::SampleSetLoopMode(Sample, Loop ? snd::ModeLoopNormal : snd::ModeLoopOff);
  const int32_t Channel = snd::PlaySound(snd::ChannelFree, Sample);
  snd::SetPan(Channel, ChannelLevel(Pan));
  snd::SetVolume(Channel, ChannelLevel(Volume));
  return Channel;
}

// The oldest entry goes; one whose sample still plays (an ambient loop) is passed over while
// another can go instead.
void TSoundControl::EvictOldestMapSFX() {
  // Entry 0 is the choice when every sample is playing, so room is made even then. The list must
  // not be empty; LoadOnDemand calls this only at MaxMapSFX entries or more.
  int32_t Victim = 0;
  for (int32_t I = 0; I < MapSFX->Count(); ++I) {
    if (!snd::SampleIsPlaying(SampleOf(MapSFX->Objects(I)))) {
      Victim = I;
      break;
    }
  }
  snd::SampleFree(SampleOf(MapSFX->Objects(Victim)));
  MapSFX->Delete(Victim);
}

int32_t TSoundControl::LoadOnDemand(const std::string& Name, int32_t Pan, int32_t Volume, bool Loop) {
  if (!IsSafeRelativeName(Name)) throw EPlatformError("Sound name leaves its folder: " + Name);
  // Room is made before adding: 300 entries drop to 299 and return to 300. LoadMapSFX does not
  // check the limit, and a list it has filled beyond 300 loses just one entry here per load.
  if (MapSFX->Count() >= MaxMapSFX) EvictOldestMapSFX();
  const int32_t Index = MapSFX->AddObject(Name, LoadSoundFromPAK(SoundPath + "sfx\\" + Name));
  return StartSample(MapSFX->Objects(Index), Pan, Volume, Loop);
}

int32_t TSoundControl::PlayWave(const std::string& Name, int32_t Pan, int32_t Volume, bool Loop) {
  if (!Active) return -1;
  const std::string File = WithWavExtension(Name);
  int32_t Channel = -1;
  // Kept apart from Channel, because a start that yields -1 must not look like a miss and load a
  // second copy.
  bool Played = false;
  Guard("Error TSoundControl.PlayWave: ", [&] {
    // The first list holding the name wins, so an interface sound hides a map sound of the same
    // name.
    for (TStringList* Cache : {InterfaceSFX.get(), MapSFX.get(), CharacterSFX.get(), PowerSFX.get()}) {
      const int32_t Index = Cache->IndexOf(File);
      if (Index < 0) continue;
      Channel = StartSample(Cache->Objects(Index), Pan, Volume, Loop);
      Played = true;
      return;
    }
  });
  if (Played) return Channel;
  return GuardValue<int32_t>("Error TSoundControl.PlayWave: ", -1,
                             [&] { return LoadOnDemand(File, Pan, Volume, Loop); });
}

void TSoundControl::StopWave(int32_t Channel) {
  if (Active) snd::StopSound(Channel);
}

// ---- volumes and channels ---------------------------------------------------------------------

void TSoundControl::SetMasterSFXVolume(int32_t Volume) {
  Guard("Error TSoundControl.SetMasterSFXVolume: ", [&] {
    if (!Active) return;
    // Kept unclamped, as GetSoundVolumeAndPan scales by it: with 128, a sound 200 pixels away gets
    // (400 - 200) * 128 / 400 = 64.
    SFXVolume = Volume;
    snd::SetSFXMasterVolume(ChannelLevel(Volume));
  });
}

void TSoundControl::SetMusicVolume(int32_t Volume) {
  Guard("Error TSoundControl.PlayWave: ", [&] {
    if (!Active) return;
    // Fades copy this as their target when they start, so one already running keeps the old target
    // and its next step overwrites the level set below.
    MusicVolume = Volume;
    snd::SetVolumeAbsolute(snd::MusicChannel, ChannelLevel(Volume));
  });
}

void TSoundControl::SetChannelVolume(int32_t Channel, int32_t Volume) { snd::SetVolume(Channel, ChannelLevel(Volume)); }
void TSoundControl::SetChannelPan(int32_t Channel, int32_t Pan) { snd::SetPan(Channel, ChannelLevel(Pan)); }
void TSoundControl::SetChannelPaused(int32_t Channel, bool Paused) { snd::SetPaused(Channel, Paused); }
int32_t TSoundControl::GetMaxChannels() { return snd::GetMaxChannels(); }

void TSoundControl::SetMusicChannelVolume(int32_t Volume) {
  // Leaves MusicVolume alone, so FadeStep can move the level up and down without losing the volume
  // to return to.
  snd::SetVolume(snd::MusicChannel, ChannelLevel(Volume));
}
