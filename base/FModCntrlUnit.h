// The sound control: the program's one gateway to the sound library. It starts the library, keeps
// four caches of named effects, plays them on free channels, sets the effects and music volumes,
// plays background music (streams on channel 31, or tracker modules) and runs the song list with
// its fades from the main window's 100 ms tick. Positional playing turns a map point into the
// volume and pan heard from the character the view follows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Sound.h"

// The text of a sound-library error code.
std::string FModErrorString(int32_t ErrorCode);

class TSoundControl : public TObject {
 public:
  TSoundControl();
  ~TSoundControl() override;
  TSoundControl(const TSoundControl&) = delete;
  TSoundControl& operator=(const TSoundControl&) = delete;

  void Setup();

  // Effects.
  int32_t PlayWave(const std::string& Name, int32_t Pan, int32_t Volume, bool Loop);
  void StopWave(int32_t Channel);
  void LoadInterfaceSFX(const std::string& Name);
  void LoadCharacterSFX(const std::string& Name);
  void LoadPowerSFX(const std::string& Name);
  void LoadMapSFX(const std::string& Name);
  void ClearMapsSounds();

  // Volumes and channels.
  void SetMasterSFXVolume(int32_t Volume);
  void SetMusicVolume(int32_t Volume);
  void SetChannelVolume(int32_t Channel, int32_t Volume);
  void SetChannelPan(int32_t Channel, int32_t Pan);
  void SetChannelPaused(int32_t Channel, bool Paused);
  int32_t GetMaxChannels();

  // Music pieces.
  void PlayBackGroundMusic(const std::string& Name);
  void PlayBackGroundMP3(const std::string& FileName, bool Loop);
  void PlayMusic(const std::string& FileName);
  void StopMusic();
  void StopMP3();
  void StopAllMusic();
  void PlayMP3(const std::string& Name, bool StopMusicFirst, bool Loop);
  void SetMusicChannelVolume(int32_t Volume);

  // The song list.
  void SetCurrentSongList(const std::string& List);
  void PlayCurrentSongList();
  void SoundTimer();
  void FadeInMusic();
  void FadeOutMusic();
  void FadeToNextSong();

  bool IsStream = false;
  bool HasSongList = false;
  int32_t MusicVolume = 0;
  int32_t SFXVolume = 0;
  int32_t SongIndex = 0;
  std::string SongList;
  int32_t LoopDeadline = 0;
  int32_t SongLengthMs = 0;
  int32_t SongElapsedMs = 0;
  int32_t MaxSongTicks = 0;
  bool TimeLimited = false;
  int32_t TickCount = 0;
  int32_t FadeInVolume = 0;
  int32_t FadeOutVolume = 0;
  int32_t TargetVolume = 0;
  bool Active = false;
  bool Fading = false;
  TSoundStream* Stream = nullptr;
  TSoundModule* Module = nullptr;
  std::unique_ptr<TStringList> PowerSFX;
  std::unique_ptr<TStringList> MapSFX;
  std::unique_ptr<TStringList> CharacterSFX;
  std::unique_ptr<TStringList> InterfaceSFX;
  bool MusicEnabled = false;
  std::string SoundPath;

  // The most entries an on-demand load lets MapSFX hold.
  static constexpr int32_t MaxMapSFX = 300;

 private:
  // The song list started the current piece and nothing stopped it since: when it is not heard
  // (ended, missing, unplayable) the list goes on by itself.
  bool SongListPieceLive = false;
  // Songs started in a row that nothing was heard of; a whole list of them waits for a fade-in.
  int32_t SilentStarts = 0;
  // The list was asked for its next song while a stream played: the change waits for the
  // fade-out to reach 0.
  bool SongChangePending = false;

  void LoadIntoCache(TStringList& Cache, const std::string& Name);
  int32_t StartSample(TObject* Sample, int32_t Pan, int32_t Volume, bool Loop);
  int32_t LoadOnDemand(const std::string& Name, int32_t Pan, int32_t Volume, bool Loop);
  void EvictOldestMapSFX();
  void FreeSamples(TStringList& Cache);
  void StartNextSongFadingIn();
  void EndOfPiece();
  void FadeStep();
};

extern TSoundControl* SoundControl;  // made and freed by the main window; nil outside that span

// The sample of a sound file: from disk when Path exists, else the sound archive's entry "sfx\" +
// the file-name part of Path; nil when neither.
TSoundSample* LoadSoundFromPAK(const std::string& Path);
// Loads every name of a comma-separated list as a character sound.
void LoadMeleeSounds(const std::string& NameList);


// Pan and volume of a sound at map point (X, Y), heard up to 400 map pixels from the followed
// figure; both are left as they are out of hearing or when nothing is followed.
void GetSoundVolumeAndPan(int32_t& Pan, int32_t& Volume, int32_t X, int32_t Y);
void PlaySoundAt(const std::string& Name, int32_t X, int32_t Y);
void PlayRandomSoundAt(const std::string& NameList, int32_t X, int32_t Y);
void PlayGlobalSound(const std::string& Name);
