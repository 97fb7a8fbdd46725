// The game state's save lines: the game-wide lines of a saved game's index and the per-map lines
// of a map's saved state.
#include "base/ErrorGuard.h"
#include "control/state/GlobalGameControl.h"
#include "platform/SysUtils.h"

namespace {
std::string TrueFalse(bool Value) { return Value ? "true" : "false"; }

// A restored count-down shows the time it has left at once, not only from its next tick.
void ShowRestoredTime(TCountDownClock& Clock) {
  const int32_t Left = Clock.TotalSeconds - Clock.ElapsedSeconds;
  Clock.MinutesLeft = Left / 60;
  Clock.SecondsLeft = Left % 60;
}
}  // namespace

void TGameControlObject::SaveProperties(TStringList& Lines) {
  Guard("Error TGameControlObject.SaveProperties: ", [&] {
    Lines.Add("flags=" + GameFlags.CommaText());
    // A clock held by a pause (a conversation, the wrist link) is still running: it is saved so.
    if (CountDown.Timer->Enabled() || CountDown.Running) {
      Lines.Add("countdowntime=" + IntToStr(CountDown.ElapsedSeconds));
      Lines.Add("countdowntimeout=" + IntToStr(CountDown.TotalSeconds));
      Lines.Add("countdownenabled=true");
      Lines.Add("countdownscript=" + CountDown.Script);
    } else {
      Lines.Add("countdownenabled=false");
      Lines.Add("countdowntime=0");
      Lines.Add("countdowntimeout=0");
      Lines.Add("countdownscript=");
    }
    if (NVClock->Enabled() || NVClock->Running) {
      Lines.Add("nvclockminleft=" + IntToStr(NVClock->MinutesLeft));
      Lines.Add("nvclocksecleft=" + IntToStr(NVClock->SecondsLeft));
      Lines.Add("nvclockenable=true");
      Lines.Add("nvclockscript=" + NVClock->Script);
    } else {
      Lines.Add("nvclockenable=false");
      Lines.Add("nvclockminleft=0");
      Lines.Add("nvclocksecleft=0");
      Lines.Add("nvclockscript=");
    }
    Lines.Add("labels=" + Labels.CommaText());
    Lines.Add("messages=" + Messages.CommaText());
    Lines.Add("villanbio=" + VillainBios.CommaText());
    Lines.Add("newspappers=" + NewsPapers.CommaText());
    Lines.Add("archives=" + Archives.CommaText());
    Lines.Add("missions=" + Missions.CommaText());
    Lines.Add("cheesemode=" + TrueFalse(GameStateScreens && GameStateScreens->HitWordsEnabled()));
  });
}

void TGameControlObject::SaveMapProperties(TStringList& Lines) {
  Guard("Error TGameControlObject.SaveMapProperties: ", [&] {
    Lines.Add("PopOfflist=" + PopOffList.CommaText());
    Lines.Add("PopOnlist=" + PopOnList.CommaText());
  });
}

void TGameControlObject::LoadProperties(const TStringList& Lines) {
  Guard("Error TGameControlObject.LoadProperties: ", [&] {
    for (int I = 0; I < Lines.Count(); ++I) SetProperty(Lines.Names(I), Lines.ValueFromIndex(I));
  });
}

void TGameControlObject::LoadMapProperties(const TStringList& Lines) {
  Guard("Error TGameControlObject.LoadMapProperties: ", [&] {
    for (int I = 0; I < Lines.Count(); ++I)
      SetProperty(LowerCase(Lines.Names(I)), LowerCase(Lines.ValueFromIndex(I)));
  });
}

// Names are compared exactly; other names are ignored. A clock restored with its timer on is
// running again, so the pauses of conversations and screens hold it as they hold a started one.
void TGameControlObject::SetProperty(const std::string& Name, const std::string& Value) {
  Guard("Error TGameControlObject.SetProperty: ", [&] {
    TStringList* List = nullptr;
    if (Name == "popofflist") List = &PopOffList;
    else if (Name == "poponlist") List = &PopOnList;
    else if (Name == "labels") List = &Labels;
    else if (Name == "flags") List = &GameFlags;
    else if (Name == "messages") List = &Messages;
    else if (Name == "villanbio") List = &VillainBios;
    else if (Name == "newspappers") List = &NewsPapers;
    else if (Name == "archives") List = &Archives;
    else if (Name == "missions") List = &Missions;
    if (List) {
      List->Clear();
      List->SetCommaText(Value);
    } else if (Name == "countdowntime") {
      CountDown.ElapsedSeconds = StrToInt(Value);
      ShowRestoredTime(CountDown);
    } else if (Name == "countdowntimeout") {
      CountDown.TotalSeconds = StrToInt(Value);
      ShowRestoredTime(CountDown);
    } else if (Name == "countdownenabled") {
      CountDown.Timer->SetEnabled(Value == "true");
      CountDown.Running = Value == "true";
    } else if (Name == "countdownscript") {
      CountDown.Script = Value;
    } else if (Name == "nvclockminleft") {
      NVClock->MinutesLeft = static_cast<uint32_t>(StrToInt(Value));
    } else if (Name == "nvclocksecleft") {
      NVClock->SecondsLeft = static_cast<uint32_t>(StrToInt(Value));
    } else if (Name == "nvclockenable") {
      NVClock->SetEnabled(Value == "true");
      NVClock->Running = Value == "true";
    } else if (Name == "nvclockscript") {
      NVClock->Script = Value;
    } else if (Name == "cheesemode") {
      if (GameStateScreens) GameStateScreens->SetHitWordsEnabled(Value == "true");
    }
  });
}
