// Background music and the song list: streams on channel 31 or tracker modules, each started by
// name from the sound folder, and the 100 ms state machine that ends a piece, fades it out, starts
// the next song of the list and fades it in.
#include <string>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/strFunctions.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"

namespace {

constexpr int32_t FadeStepLevel = 2;
constexpr int32_t TickMs = 100;
constexpr uint32_t StreamLoopMode = snd::ModeLoopNormal;                                     // 2
constexpr uint32_t StreamOnceMode = snd::ModeLoopOff | snd::Mode8Bits | snd::ModeMono;        // 41

// The first of the candidate files that exists, as a real path; "" when none does. Candidates
// that would leave their folder are skipped.
std::string FirstExisting(const std::string& Name, std::initializer_list<std::string> Folders) {
  if (!IsSafeRelativeName(Name)) return "";
  for (const std::string& Folder : Folders) {
    if (std::string Real = ResolveFile(Folder + Name); !Real.empty()) return Real;
  }
  return "";
}

}  // namespace

// ---- single pieces ----------------------------------------------------------------------------

void TSoundControl::PlayBackGroundMP3(const std::string& FileName, bool Loop) {
  Guard("Error TSoundControl.PlayBackGroundMP3: ", [&] {
    if (!Active) return;
    StopMP3();  // a stream left open would keep its decoder to the end of the run
    Stream = snd::StreamOpenFile(FileName, Loop ? StreamLoopMode : StreamOnceMode);
    if (!Stream) return;
    snd::StreamPlay(snd::MusicChannel, Stream);
    snd::SetPriority(snd::MusicChannel, 255);
    snd::SetVolumeAbsolute(snd::MusicChannel, Fading ? 0 : MusicVolume);
    if (!TimeLimited) {
      SongLengthMs = snd::StreamGetLengthMs(Stream);
      SongElapsedMs = 0;
    }
  });
}

void TSoundControl::PlayMusic(const std::string& FileName) {
  Guard("Error TSoundControl.PlayMusic: ", [&] {
    if (!Active) return;
    StopMusic();  // a module left loaded would play on with nobody able to stop it
    Module = snd::MusicLoadSong(FileName);
    if (Module) snd::MusicPlaySong(Module);
  });
}

void TSoundControl::StopMusic() {
  Guard("Error TSoundControl.StopMusic: ", [&] {
    if (!Active || !Module) return;
    snd::MusicStopSong(Module);
    snd::MusicFreeSong(Module);
    Module = nullptr;
  });
}

void TSoundControl::StopMP3() {
  Guard("Error TSoundControl.StopMP3: ", [&] {
    if (!Active || !Stream) return;
    snd::StreamStop(Stream);
    snd::StreamClose(Stream);
    Stream = nullptr;
  });
}

void TSoundControl::StopAllMusic() {
  StopMusic();
  StopMP3();
  SongListPieceLive = false;
}

void TSoundControl::PlayMP3(const std::string&, bool, bool) {}

void TSoundControl::PlayBackGroundMusic(const std::string& Name) {
  Guard("Error TSoundControl.PlayBackGroundMusic: ", [&] {
    if (!Active) return;
    StopMusic();
    StopMP3();
    IsStream = false;
    const std::string Ext = ExtractFileExt(Name);
    if (Ext.empty()) return;
    if (Ext == ".mp3" || Ext == ".ogg") {  // exactly these: ".OGG" is module music
      const std::string File = FirstExisting(Name, {"", SoundPath, SoundPath + "theme\\"});
      if (File.empty()) return;
      PlayBackGroundMP3(File, true);
      IsStream = Stream != nullptr;  // a stream that would not open is not heard either
    } else {
      // "theme" here is a prefix of the file name in the sound folder, not a sub-folder.
      const std::string File = FirstExisting(Name, {"", SoundPath, SoundPath + "theme"});
      if (!File.empty()) PlayMusic(File);
    }
  });
}

// ---- the song list ----------------------------------------------------------------------------

void TSoundControl::SetCurrentSongList(const std::string& List) {
  Guard("Error TSoundControl.SetCurrentSongList: ", [&] {
    HasSongList = !List.empty();
    SongList = List;
    SongIndex = 0;
  });
}

void TSoundControl::FadeInMusic() {
  // Called right after the list was asked for its next song (a map's theme): the fade-out that
  // request started is cut short and the new song starts now, or the fade-in below would cancel
  // the change and the old piece would play on.
  if (SongChangePending) {
    FadeOutVolume = 0;
    PlayCurrentSongList();
  }
  TargetVolume = MusicVolume;
  FadeInVolume = 0;
  Fading = true;
}

void TSoundControl::FadeOutMusic() {
  TargetVolume = MusicVolume;
  FadeOutVolume = MusicVolume;
  FadeInVolume = -1;
  Fading = true;
}

void TSoundControl::FadeToNextSong() {
  TargetVolume = MusicVolume;
  FadeOutVolume = MusicVolume;
  FadeInVolume = MusicVolume + 1;
  Fading = true;
}

void TSoundControl::PlayCurrentSongList() {
  if (SongList.empty()) return;
  if (IsStream && MusicEnabled && !Fading) {
    LoopDeadline = 0;
    FadeToNextSong();  // the song changes when the fade-out has reached 0
    SongChangePending = true;
    return;
  }
  SongChangePending = false;
  Guard("Error TSoundControl.PlayCurrentSongList: ", [&] {
    PlayBackGroundMusic(strTokenAt(SongList, ',', SongIndex));
    SongListPieceLive = true;
    SilentStarts = (IsStream || snd::MusicIsPlaying(Module)) ? 0 : SilentStarts + 1;
    SongIndex = SongIndex + 1;
    if (SongIndex >= strTokenCount(SongList, ',')) SongIndex = 0;
  });
}

// Step 2 of the tick: has the current piece come to its end?
void TSoundControl::EndOfPiece() {
  if (IsStream && TimeLimited) {
    if (LoopDeadline == 0) LoopDeadline = TickCount + MaxSongTicks;
    if (TickCount > LoopDeadline) {
      LoopDeadline = 0;
      FadeToNextSong();
    }
  } else if (IsStream) {
    SongElapsedMs = SongElapsedMs + TickMs;
    // Not while a fade runs: starting it again every tick would hold the level up for ever.
    if (SongElapsedMs >= SongLengthMs && !Fading) {
      FadeToNextSong();
      SongElapsedMs = 0;
    }
  } else if (!snd::MusicIsPlaying(Module) && SongListPieceLive && !(Fading && FadeInVolume == -1)) {
    // A module that has ended, or a song that is missing or would not play: nothing is heard, so
    // there is nothing to fade out and the next song starts now. After a whole list of songs
    // that gave nothing, the next try waits for the running fade-in to end.
    if (Fading && SilentStarts >= strTokenCount(SongList, ',')) return;
    StartNextSongFadingIn();
  }
}

void TSoundControl::StartNextSongFadingIn() {
  TargetVolume = MusicVolume;
  FadeInVolume = 0;
  FadeOutVolume = 0;
  Fading = true;  // before the start, so a new stream begins at level 0
  PlayCurrentSongList();
}

// Step 3 of the tick: one step of the running fade, the first matching case only.
void TSoundControl::FadeStep() {
  if (FadeInVolume < TargetVolume && FadeInVolume != -1) {
    FadeInVolume = std::min(FadeInVolume + FadeStepLevel, TargetVolume);
    SetMusicChannelVolume(FadeInVolume);
    return;
  }
  if (FadeInVolume == TargetVolume) {
    FadeInVolume = TargetVolume + 1;
    Fading = false;
    LoopDeadline = 0;
    return;
  }
  if (FadeOutVolume > 0) {
    FadeOutVolume = FadeOutVolume - FadeStepLevel;
    SetMusicChannelVolume(FadeOutVolume);
    if (FadeOutVolume < 0) FadeOutVolume = 0;
    if (FadeOutVolume > 0) return;
  }
  if (FadeOutVolume != 0) return;
  if (FadeInVolume != -1) {
    FadeInVolume = 0;
    SongChangePending = false;  // a one-song list just fades its piece in again
    if (strTokenCount(SongList, ',') > 1) PlayCurrentSongList();  // Fading: starts it at once
  } else {
    StopAllMusic();
    Fading = false;
    SetMusicChannelVolume(TargetVolume);
  }
}

void TSoundControl::SoundTimer() {
  Guard("Error TSoundControl.SoundTimer: ", [&] {
    if (!MusicEnabled || !HasSongList) return;
    if (!Fading) TickCount = TickCount + 1;
    EndOfPiece();
    if (Fading) FadeStep();
  });
}
