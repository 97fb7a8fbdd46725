// The speech, conversation, sound and music commands.
#include <string>

#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/globalDeclare.h"
#include "base/strFunctions.h"
#include "control/mainwindow/AniDemo.h"
#include "control/conversation/Conversation.h"
#include "control/script/EngineCommands.h"
#include "control/script/EngineObjects.h"
#include "objects/Character.h"
#include "platform/ColorNames.h"
#include "platform/Profile.h"
#include "platform/SysUtils.h"

namespace {
const char* const SayRandCounter = "Locali_SayRandCntr";

enum class TBalloonKind { Word, Thought };

void ShowLine(TSpriteObject& Sprite, TBalloonKind Kind, const std::string& Text, TColor Color) {
  if (Kind == TBalloonKind::Word) Sprite.Say(Text, Color);
  else Sprite.Think(Text, Color);
}

// The colour of the second parameter, 0 without one; a bad colour fails before anything shows.
TColor ParamColor(const TRSVars& V) { return V.Params.size() >= 2 ? StringToColor(V.Params[1]) : 0; }

// The balloon is already shown when the count is found wrong.
void FailOnExtraParams(const TRSVars& V) {
  if (V.Params.size() > 2) ScriptFail(sInvalidParamCount);
}

void SayOrThink(TRSVars& V, TBalloonKind Kind) {
  TSpriteObject& Sprite = ScriptSprite(V);
  if (V.Params.empty()) {
    ShowLine(Sprite, Kind, "", 0);
    return;
  }
  TColor Color = ParamColor(V);
  std::string Text;
  ParseSayText(&Sprite, V.Params[0], Color, Text);
  ShowLine(Sprite, Kind, Text, Color);
  FailOnExtraParams(V);
}

// key.say the first time an object draws a line for it, key.say2 the second, key.say3 after.
std::string NextSaySection(TSpriteObject& Sprite, const std::string& Key) {
  std::string Section = LowerCase(Key + ".say");
  if (!Sprite.PropertyExists(SayRandCounter)) {
    Sprite.SetProperty(SayRandCounter, "1");
  } else if (Sprite.Property(SayRandCounter) == "1") {
    Sprite.SetProperty(SayRandCounter, "2");
    Section += "2";
  } else {
    Section += "3";
  }
  return Section;
}

void RandomLine(TRSVars& V, TBalloonKind Kind) {
  TSpriteObject& Sprite = ScriptSprite(V);
  if (V.Params.empty()) ScriptFail(sInvalidParamCount);
  if (!V.Params[0].empty() && V.Params[0][0] == '[') ScriptFail("Illegal \"[\" character");
  const std::string Key = Trim(V.Params[0]);
  if (!Key.empty()) {
    TColor Color = ParamColor(V);
    const std::string Section =
        Kind == TBalloonKind::Word ? NextSaySection(Sprite, Key) : LowerCase(Key + ".think");
    std::string Line, Text;
    GetRandText(Section, Line);
    ParseSayText(&Sprite, Line, Color, Text);
    ShowLine(Sprite, Kind, Text, Color);
  }
  FailOnExtraParams(V);
}

// Runs Body on the sound control; without one nothing happens.
template <class F>
void WithSound(F&& Body) {
  if (SoundControl) Body(*SoundControl);
}
}  // namespace

void Converse(TGameObject* Character, const std::string& FileName) {
  try {
    BeginConverse(dynamic_cast<TSpriteObject*>(Character), FileName);
  } catch (const std::exception& E) {
    if (Log) Log->LogFmt("Engine.Converse.", "%s", {std::string(E.what())});
  }
}

void CmdSay(TScriptObject&, TRSVars& V) { SayOrThink(V, TBalloonKind::Word); }
void CmdThink(TScriptObject&, TRSVars& V) { SayOrThink(V, TBalloonKind::Thought); }
void CmdSayRand(TScriptObject&, TRSVars& V) { RandomLine(V, TBalloonKind::Word); }
void CmdThinkRand(TScriptObject&, TRSVars& V) { RandomLine(V, TBalloonKind::Thought); }
void CmdClearSay(TScriptObject&, TRSVars& V) { ScriptSprite(V).Say("", 0); }

// The conversation partner must be something that stands on the map.
void CmdConverse(TScriptObject&, TRSVars& V) { Converse(&ScriptSprite(V), V.ParamText); }

// The test hook: the flags of "conversations\testing.dat" go to the player, then its conversation.
void CmdCNVTesting(TScriptObject&, TRSVars& V) {
  TMemIniFile Testing(GamePath + "conversations\\testing.dat");
  const std::string Flags = Testing.ReadString("testing", "flags", "");
  const int32_t Count = strTokenCount(Flags, ',');
  for (int32_t I = 0; Player && I < Count; ++I) Player->AddFlag(strTokenAt(Flags, ',', I));
  Converse(V.Target, Testing.ReadString("testing", "cnvfile", "test.cnv"));
}

void CmdLoadSFX(TScriptObject&, TRSVars& V) {
  WithSound([&](TSoundControl& Sound) { Sound.LoadMapSFX(V.ParamText); });
}

// "guid,sound": the sound where the object stands, or where the player stands.
void CmdPlaySFX(TScriptObject&, TRSVars& V) {
  TGameObject* Source = FindScriptObject(ScriptField(V.ParamText, ',', 0));
  if (!Source) Source = ScriptPlayer();
  if (!Source || !SoundControl) return;
  PlaySoundAt(ScriptField(V.ParamText, ',', 1), Source->X, Source->Y);
}

void CmdPlayGlobalSFX(TScriptObject&, TRSVars& V) {
  if (SoundControl) PlayGlobalSound(ScriptField(V.ParamText, ',', 0));
}

void CmdPlayMP3(TScriptObject&, TRSVars& V) {
  if (!SoundControl) ScriptFail("SFXPlayer not assigned");
  SoundControl->PlayMP3(SoundPath + "theme\\" + V.ParamText, true, true);
}

void CmdEndMP3(TScriptObject&, TRSVars&) {
  if (!SoundControl) ScriptFail("SFXPlayer not assigned");
  SoundControl->StopAllMusic();
}

// The piece plays in place of the song list until playsonglist hands the music back.
void CmdPlayMusic(TScriptObject&, TRSVars& V) {
  WithSound([&](TSoundControl& Sound) {
    Sound.PlayBackGroundMusic(V.ParamText);
    Sound.MusicEnabled = false;
  });
}

void CmdPlaySongList(TScriptObject&, TRSVars&) {
  WithSound([](TSoundControl& Sound) {
    Sound.TimeLimited = true;
    Sound.MusicEnabled = true;
    Sound.PlayCurrentSongList();
  });
}

void CmdStopMusic(TScriptObject&, TRSVars&) {
  WithSound([](TSoundControl& Sound) { Sound.StopAllMusic(); });
}

void CmdStopMusicFade(TScriptObject&, TRSVars&) {
  WithSound([](TSoundControl& Sound) { Sound.FadeOutMusic(); });
}

// The theme name is kept even when the count is then found wrong.
void CmdChangeTheme(TScriptObject&, TRSVars& V) {
  if (frmMain) frmMain->SetCurrentTheme(V.ParamText);
  if (V.Params.size() != 1) ScriptFail(sInvalidParamCount);
}
