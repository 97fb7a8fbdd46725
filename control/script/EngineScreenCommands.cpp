// The screen, journal and wrist-link commands: cut scenes, comic strips, the journal, the watch's
// lists and switches, the death screen, the end of the game, the locking of the player's input and
// saving the game. The overlays and screens they drive sit above game control and are reached
// through ScriptStory, ScriptScreens and PlayOverlays; a missing one is logged.
#include <string>

#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "base/FModCntrlUnit.h"
#include "base/strFunctions.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "control/script/ScriptSeams.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

IScriptStory* ScriptStory = nullptr;

namespace {
TfrmMain& ScriptMainWindow(const TRSVars& V) {
  if (!frmMain) ScriptFail(V.Token + ": no main window");
  return *frmMain;
}

const std::string& ParamOrEmpty(const TRSVars& V, size_t Index) {
  static const std::string Empty;
  return Index < V.Params.size() ? V.Params[Index] : Empty;
}

// Something new on the wrist-link: the watch flashes and its sound plays, also for an id the list
// held already.
void AnnounceOnWatch(const TRSVars& V) {
  if (ScriptScreens)
    ScriptScreens->FlashWatch();
  else
    ScriptLayerMissing(V.Token, "watch icon");
  PlayGlobalSound("Watchbuttonmash");
}
}  // namespace

// cutscene(guid, caption, startscript, startframe, duration[, endscript]). The camera needs a
// character to follow: any other object, or none, fails before anything changes.
void CmdCutScene(TScriptObject&, TRSVars& V) {
  if (V.Params.size() != 5 && V.Params.size() != 6) ScriptFail(sInvalidParamCount);
  auto* Character = dynamic_cast<TCharacter*>(FindScriptObject(Trim(V.Params[0])));
  const int32_t StartFrame = StrToInt(V.Params[3]);
  const int32_t Duration = StrToInt(V.Params[4]);
  if (!Character) ScriptFail(sInvalidObject + V.Params[0]);
  if (!ScriptStory) {
    ScriptLayerMissing(V.Token, "cut-scene border");
    return;
  }
  ScriptStory->StartCutScene(Character, strCapitalised(V.Params[1]), V.Params[2], StartFrame, Duration,
                             ParamOrEmpty(V, 5));
}

// loadcomicstrip(picture, x, y): the picture's name is checked by the strip as it loads.
void CmdLoadComicStrip(TScriptObject&, TRSVars& V) {
  if (V.Params.size() < 3) ScriptFail("List index out of bounds (" + IntToStr(int32_t(V.Params.size())) + ")");
  const int32_t X = StrToInt(V.Params[1]), Y = StrToInt(V.Params[2]);
  if (!ScriptStory) {
    ScriptLayerMissing(V.Token, "comic strip");
    return;
  }
  ScriptStory->LoadComicStrip(Trim(V.Params[0]), X, Y);
}

void CmdShowComicStrip(TScriptObject&, TRSVars& V) {
  if (!ScriptStory) {
    ScriptLayerMissing(V.Token, "comic strip");
    return;
  }
  ScriptStory->ShowComicStrip(-1);
}

// showtimecomicstrip(frames): a negative count shows the strip for one frame, as 0 does.
void CmdShowTimeComicStrip(TScriptObject&, TRSVars& V) {
  const int32_t Frames = StrToInt(V.ParamText);
  if (!ScriptStory) {
    ScriptLayerMissing(V.Token, "comic strip");
    return;
  }
  ScriptStory->ShowComicStrip(Frames < 0 ? 0 : Frames);
}

void CmdShowEnding(TScriptObject&, TRSVars& V) { ScriptMainWindow(V).ShowEnding(); }

// showmessage(text, value): the quick message has nothing to show; only its value is checked.
void CmdShowMessage(TScriptObject&, TRSVars& V) { StrToInt(V.Params[1]); }

void CmdShowJournal(TScriptObject&, TRSVars& V) {
  ScriptMainWindow(V);
  if (!PlayOverlays) {
    ScriptLayerMissing(V.Token, "journal");
    return;
  }
  PlayOverlays->BeginJournal();
}

void CmdJournalEntry(TScriptObject&, TRSVars& V) { ScriptMainWindow(V).AddLogEntry(V.ParamText); }

// The journal opens once the map change in progress has ended.
void CmdQueJournal(TScriptObject&, TRSVars& V) {
  TfrmMain& Main = ScriptMainWindow(V);
  Main.AddLogEntry(V.ParamText);
  Main.JournalQueued = true;
}

void CmdSetDeathScreen(TScriptObject&, TRSVars& V) { ScriptMainWindow(V).DeathScreen = V.ParamText; }

void CmdEndTheGame(TScriptObject&, TRSVars& V) { ScriptMainWindow(V).EndGame(); }

// The player's keys and clicks go nowhere and the pointer goes away.
void CmdDisableConsole(TScriptObject&, TRSVars& V) {
  TfrmMain& Main = ScriptMainWindow(V);
  InputLocked = true;
  Main.DetachInput();
  Main.SetPointerEnabled(false);
}

// The lock is lifted, and unless a screen has the input the play's handlers and the pointer come
// back: without them the player would have no way back into the game.
void CmdEnableConsole(TScriptObject&, TRSVars& V) {
  TfrmMain& Main = ScriptMainWindow(V);
  InputLocked = false;
  if (Main.InScreen || InCutScene) return;
  Main.ReattachInput();
  Main.SetPointerEnabled(true);
}

void CmdFadeToBlack(TScriptObject&, TRSVars&) {
  if (Log) Log->Log("Runscript FadeToBlack is no longer supported");
}

// ---- the wrist-link lists ----

void CmdAddMessage(TScriptObject&, TRSVars& V) {
  TGameControlObject& State = ScriptGameState();
  State.AddMessage(V.ParamText);
  State.NewMessage = true;
  AnnounceOnWatch(V);
}

void CmdAddNewsPaper(TScriptObject&, TRSVars& V) {
  ScriptGameState().AddNewsPaper(V.ParamText);
  AnnounceOnWatch(V);
}

void CmdAddVillainBio(TScriptObject&, TRSVars& V) {
  TGameControlObject& State = ScriptGameState();
  State.AddVillainBio(V.ParamText);
  State.NewVillainBio = true;
  AnnounceOnWatch(V);
}

void CmdAddObjective(TScriptObject&, TRSVars& V) { ScriptGameState().AddMission(V.ParamText); }
void CmdRemoveObjective(TScriptObject&, TRSVars& V) { ScriptGameState().RemoveMission(V.ParamText); }
void CmdRemoveMessage(TScriptObject&, TRSVars& V) { ScriptGameState().RemoveMessage(V.ParamText); }

// "name=value" as SetMapProp reads it.
void CmdSetWatchProp(TScriptObject&, TRSVars& V) {
  using TProp = IScriptScreens::TWatchProp;
  const std::string Name = LowerCase(ScriptField(V.ParamText, '=', 0));
  const bool On = LowerCase(ScriptField(V.ParamText, '=', 1)) == "true";
  TProp Prop;
  if (Name == "enabled") Prop = TProp::Enabled;
  else if (Name == "visible") Prop = TProp::Visible;
  else if (Name == "available") Prop = TProp::Available;
  else if (Name == "broken") Prop = TProp::Broken;
  else ScriptFail(sInvalidToken);
  if (!ScriptScreens) {
    ScriptLayerMissing(V.Token, "watch icon");
    return;
  }
  ScriptScreens->SetWatchProp(Prop, On);
}

// savegame(name): the thumbnail from the frame on screen, then the game under that name. The
// saved-game writer refuses names that are no plain folder name, and logs it.
void CmdSaveGame(TScriptObject&, TRSVars& V) {
  if (!SavedGames) return;
  SavedGames->CaptureSaveImage();
  SavedGames->SaveMapDataToDisk(V.ParamText);
}
