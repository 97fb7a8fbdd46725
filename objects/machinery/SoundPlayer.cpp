// Sound players and path corners: a map's ambient sounds, and its way points.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/Random.h"
#include "base/strFunctions.h"
#include "objects/character/Helpers.h"
#include "objects/machinery/Machinery.h"
#include "platform/SysUtils.h"

namespace {
constexpr int32_t CentrePan = 127;
constexpr int32_t NoChannel = -1;
}  // namespace

// Continuous is still false and there is no channel yet, so this only sets the flag; no sound
// starts before the first tick.
TSoundPlayer::TSoundPlayer(int32_t X, int32_t Y, int32_t Z) : TAbstractObject(X, Y, Z) {
  SetSoundOn(true);
}

TSoundPlayer::~TSoundPlayer() {
  // A looping sound would play on after its player is gone. Interval sounds are not stopped here,
  // because their channels are not kept.
  if (Channel != NoChannel && SoundControl) SoundControl->StopWave(Channel);
}

// A channel of -1 (never started, or a failed start) is left alone.
void TSoundPlayer::SetSoundOn(bool Value) {
  GuardTag("TSoundPlayer.SetSoundOn", [&] {
    SoundOn = Value;
    // The loop is paused rather than stopped, so it keeps its channel and Execute need not start
    // it again. An interval sound already playing is left to finish.
    if (SoundControl && Continuous && Channel != NoChannel) SoundControl->SetChannelPaused(Channel, !Value);
  });
}

// The value is stored even when nothing plays, and an ambient fill starts with it. On a positioned
// loop the change lasts only until the next tick, when Execute sets the volume from the position
// again.
void TSoundPlayer::SetVolume(int32_t Value) {
  GuardTag("TSoundPlayer.SetVolume", [&] {
    Volume = Value;
    if (SoundControl && SoundOn && Channel != NoChannel) SoundControl->SetChannelVolume(Channel, Value);
  });
}

// A second loop started over a running one would keep playing untracked: the first one is
// stopped before the next tick starts the new one.
void TSoundPlayer::SetContinuous(bool Value) {
  Continuous = Value;
  if (!Value) return;
  if (Started && Channel != NoChannel && SoundControl) SoundControl->StopWave(Channel);
  if (Started) Channel = NoChannel;
  Started = false;
}

void TSoundPlayer::SetFilename(const std::string& List) {
  GuardTag("TSoundPlayer.SetFilename", [&] {
    // Every sample is loaded because PickFile may choose any of them. The list is stored even
    // without sound control, so the property still reads back. A loop already running keeps its
    // sample; the new list counts from the next pick.
    if (SoundControl) {
      const int32_t N = strTokenCount(List, ',');
      for (int32_t I = 0; I < N; ++I) SoundControl->LoadMapSFX(strTokenAt(List, ',', I));
    }
    AudioFile = List;
  });
}

void TSoundPlayer::GetProperty(const std::string& Name, std::string& Value) {
  GuardTag("TSoundPlayer.GetProperty", [&] {
    const std::string N = LowerCase(Name);
    if (N == "on") Value = FmtBool(SoundOn);
    else if (N == "selfplay") Value = RandomInterval ? "RndInterval" : "FixedInterval";
    else if (N == "volume") Value = IntToStr(Volume);
    else if (N == "mininterval") Value = IntToStr(MinInterval);
    else if (N == "maxinterval") Value = IntToStr(MaxInterval);
    else if (N == "useasambientfill") Value = FmtBool(AmbientFill);
    else if (N == "audiofile") Value = AudioFile;
    else if (N == "continuous") Value = FmtBool(Continuous);
    else if (N == "rndlocation") Value = FmtBool(RndLocation);
    else if (N == "radius") Value = IntToStr(Radius);
    else TGameObject::GetProperty(Name, Value);
  });
}

// "volume" and the intervals take only integers: anything else is logged and changes nothing.
void TSoundPlayer::SetProperty(const std::string& Name, const std::string& Value) {
  GuardTag("TSoundPlayer.SetProperty", [&] {
    if (Name == "on") SetSoundOn(Value == "true");
    else if (Name == "selfplay") RandomInterval = Value == "rndinterval";
    else if (Name == "volume") SetVolume(StrToInt(Value));
    else if (Name == "mininterval") SetMinInterval(StrToInt(Value));
    else if (Name == "maxinterval") SetMaxInterval(StrToInt(Value));
    else if (Name == "useasambientfill") AmbientFill = Value == "true";
    else if (Name == "audiofile") SetFilename(Value);
    else if (Name == "continuous") SetContinuous(Value == "true");
    else if (Name == "rndlocation") RndLocation = Value == "true";
    else if (Name == "radius") Radius = LeadingInt(Value);
    else TGameObject::SetProperty(Name, Value);
  });
}

void TSoundPlayer::SaveProperties(TStringList& Lines) {
  Lines.Add("on=" + FmtBool(SoundOn));
  Lines.Add("volume=" + IntToStr(Volume));
}

std::string TSoundPlayer::PickFile() const {
  // Tokens are numbered from 0, as in SetFilename, so the count is the bound for the draw: "a,b,c"
  // has 3 tokens, at 0, 1 and 2.
  return strTokenAt(AudioFile, ',', Random(strTokenCount(AudioFile, ',')));
}

void TSoundPlayer::Execute() {
  GuardTag("TSoundPlayer.Execute", [&] {
    // A tick while the sound is off returns before the count-down, so the wait is frozen and goes
    // on from the same value when the sound is switched on.
    if (!SoundControl || !SoundOn) return;
    int32_t Pan = 0, PosVolume = 0;
    GetSoundVolumeAndPan(Pan, PosVolume, X, Y);
    if (Continuous) {
      if (Started) {
        // A fill does not depend on position, so it needs no updates. After a failed start there
        // is no channel to update either, and because Started is set, the start is not tried again
        // on each tick.
        if (AmbientFill || Channel == NoChannel) return;
        SoundControl->SetChannelVolume(Channel, PosVolume);
        SoundControl->SetChannelPan(Channel, Pan);
        return;
      }
      // The sample is picked once per start, so a loop repeats the same one until SetContinuous
      // makes it start anew.
      CurrentFile = PickFile();
      Channel = AmbientFill ? SoundControl->PlayWave(CurrentFile, CentrePan, Volume, true)
                            : SoundControl->PlayWave(CurrentFile, Pan, PosVolume, true);
      Started = true;
      return;
    }
    // Drawing a wait takes a tick of its own. With a fixed interval of 10, the wait is set on tick
    // 0, the sound plays on tick 10, the next wait is set on tick 11 and the next sound plays on
    // tick 21. A wait of 0 plays nothing and is simply drawn again on the next tick.
    if (Countdown > 0) {
      if (--Countdown == 0) {
        CurrentFile = PickFile();
        SoundControl->PlayWave(CurrentFile, Pan, PosVolume, false);
      }
      return;
    }
    // Intervals from map data may come the wrong way round: no random part then, the wait is the
    // minimum (a negative range would draw a wait that silences the player for good).
    Countdown = RandomInterval ? Random(std::max(MaxInterval - MinInterval, 0)) + MinInterval : MaxInterval;
  });
}

// ---- path corners ----

void TPathCorner::GetProperty(const std::string& Name, std::string& Value) {
  // Names are lowered here, so scripts may write them in any case; those that are not the way
  // point's own go on to TGameObject.
  GuardTag("TPathCorner.GetProperty", [&] {
    const std::string N = LowerCase(Name);
    if (N == "delay") Value = IntToStr(Delay);
    else if (N == "nextdestination") Value = NextDestination;
    else if (N == "onarrival") Value = OnArrival;
    else if (N == "onarrivalai") Value = OnArrivalAI;
    else TGameObject::GetProperty(Name, Value);
  });
}

// Unlike GetProperty, this compares the name as given, so the way point's own names must arrive in
// lower case.
void TPathCorner::SetProperty(const std::string& Name, const std::string& Value) {
  GuardTag("TPathCorner.SetProperty", [&] {
    if (Name == "delay") Delay = LeadingInt(Value);
    else if (Name == "nextdestination") NextDestination = Value;
    else if (Name == "onarrival") OnArrival = Value;
    else if (Name == "onarrivalai") OnArrivalAI = Value;
    else TGameObject::SetProperty(Name, Value);
  });
}

void TPathCorner::SaveProperties(TStringList& Lines) {
  // The route, delay and scripts are not added here; the save gets what SaveGameObjectLines
  // writes.
  GuardTag("TPathCorner.SaveProperties", [&] { SaveGameObjectLines(Lines); });
}
