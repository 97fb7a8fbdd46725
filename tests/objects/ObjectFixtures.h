// Shared set-up of the game object tests: a game folder of its own with a captured log, recording
// seams (scripts run, balloons made and drawn), and small resources built in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/globalDeclare.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/Titles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Every script run, with its sender, in order.
class TRecordingScripts : public IScriptRunner {
 public:
  std::vector<std::pair<TGameObject*, std::string>> Runs;
  void RunScript(TGameObject* Sender, const std::string& Script) override { Runs.emplace_back(Sender, Script); }
};

// Balloons that remember where they were drawn.
class TRecordingBalloon : public TBalloon {
 public:
  explicit TRecordingBalloon(std::vector<TPoint>* ADraws) : Draws(ADraws) { Height = 40; }
  void Draw(int32_t X, int32_t Y, TDDSurface*) override { Draws->push_back(TPoint{X, Y}); }
  std::vector<TPoint>* Draws;
};

class TRecordingBalloons : public IBalloonMaker {
 public:
  std::vector<std::string> Made;  // "word:" or "thought:" + text
  std::vector<TPoint> Draws;
  std::unique_ptr<TBalloon> WordBalloon(const std::string& Text, TColor) override {
    Made.push_back("word:" + Text);
    return std::make_unique<TRecordingBalloon>(&Draws);
  }
  std::unique_ptr<TBalloon> ThoughtBalloon(const std::string& Text, TColor) override {
    Made.push_back("thought:" + Text);
    return std::make_unique<TRecordingBalloon>(&Draws);
  }
};

// A resource with the given scripts (name, frames, mode) and its header values set directly.
inline std::unique_ptr<TResource> MakeResource(const std::vector<std::pair<std::string, std::vector<uint16_t>>>& Scripts,
                                               int32_t Mode = smEnd) {
  auto R = std::make_unique<TResource>();
  for (const auto& [Name, Frames] : Scripts) {
    auto* S = new TScript;
    for (uint16_t F : Frames) S->AddFrame(F);
    S->Mode = Mode;
    R->AddScript(Name, S);
  }
  return R;
}

class ObjectTest : public testing::Test {
 protected:
  void SetUp() override {
    GamePath = Folder.Path + "/";
    ScriptRunner = &Scripts;
    FigureInstances = &Registry;
    SayList = &Speech;
    PartyList = &Party;
  }
  void TearDown() override {
    ScriptRunner = nullptr;
    BalloonMaker = nullptr;
    FigureInstances = nullptr;
    SayList = nullptr;
    PartyList = nullptr;
    Player = nullptr;
    Current = nullptr;
    TitlesDatabase = nullptr;
    GamePath.clear();
  }

  void WriteSymbols(const std::string& Text) { Folder.Write("maps/symbols.ini", Text); }
  std::string Logged() { return Capture.Text(); }
  // The lines Object saves, joined with "|".
  static std::string Saved(TGameObject& Object) {
    TStringList Lines;
    Object.SaveProperties(Lines);
    std::string Text;
    for (int I = 0; I < Lines.Count(); ++I) Text += (I ? "|" : "") + Lines[I];
    return Text;
  }
  static void Load(TGameObject& Object, const std::vector<std::string>& Lines) {
    TStringList L;
    for (const auto& Line : Lines) L.Add(Line);
    Object.LoadProperties(L);
  }

  TTempFolder Folder{"zarn_objects_"};
  TLogCapture Capture{Folder};
  TRecordingScripts Scripts;
  TStringList Registry;
  TList Speech;
  TList Party;
};
