// Scriptable-AI characters on a small plain map with a headless view: characters made with a walk,
// run and attack look, given properties as a map file would, their AI installed by the factory.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/machinery/Machinery.h"
#include "powers/ai/ScriptableAI.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/support/CharacterFigure.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// A character that remembers where it was sent and whom it struck, and does not move.
class TMoveRecorder : public TCharacter {
 public:
  using TCharacter::TCharacter;
  struct TMove {
    bool Run;
    int32_t X, Y, Limit;
    bool operator==(const TMove&) const = default;
  };
  std::vector<TMove> Moves;
  std::vector<int32_t> Strikes;
  void WalkTo(int32_t X, int32_t Y, int32_t Limit) override { Moves.push_back({false, X, Y, Limit}); }
  void RunTo(int32_t X, int32_t Y, int32_t Limit) override { Moves.push_back({true, X, Y, Limit}); }
  void Attack(TSpriteObject*, int32_t Strength) override { Strikes.push_back(Strength); }
};

class AITest : public viewfixtures::TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    Game = View.get();
    FigureInstances = &Registry;
    PartyList = &Party;
    ScriptRunner = &Scripts;
    Look = MakeResource({{"Stand", {1}}, {"Walk", {1, 2, 3, 4}}, {"Run", {1, 2}}, {"Attack1", {1, 2}},
                         {"Attack2", {1, 2}}, {"Pain", {1}}, {"Death", {1, 2}}, {"Cast", {1, 2}}});
    for (int32_t F = 0; F < FacingCount; ++F)
      for (int Strength = 1; Strength <= 4; ++Strength) {
        auto* S = new TScript;
        for (uint16_t Frame = 1; Frame <= 3; ++Frame) S->AddFrame(Frame);
        Look->AddScript("Attack" + std::to_string(Strength) + FacingNames[F], S);
      }
    Look->Speed = 4;
    Look->RunSpeed = 8;
    PlainMap(40, 60);
    Writer->Finish();
    Bind();
    LookAt(640, 480);
    Frames(1);
    SetRandomSeed(5);
  }
  void TearDown() override {
    FigureInstances = nullptr;
    PartyList = nullptr;
    ScriptRunner = nullptr;
    Player = nullptr;
    Current = nullptr;
    Game = nullptr;
    TViewTest::TearDown();
  }

  // A character at (X, Y) registered under Guid, its properties loaded as from a map.
  TCharacter* Person(const std::string& Guid, int32_t X, int32_t Y, const std::vector<std::string>& Lines = {}) {
    return PersonOf<TCharacter>(Guid, X, Y, Lines);
  }
  // The same of a class of the test's own.
  template <class T>
  T* PersonOf(const std::string& Guid, int32_t X, int32_t Y, const std::vector<std::string>& Lines = {}) {
    auto C = NewFigure<T>(X, Y, WalkerFigureWithRect, Look.get());
    TStringList L;
    L.Add("guid=" + Guid);
    L.Add("hitpoints=100");
    for (const std::string& Line : Lines) L.Add(Line);
    C->LoadProperties(L);
    C->CalcStats();
    auto* Raw = static_cast<T*>(Add(std::move(C)));
    Raw->GUID = Guid;
    Registry.AddObject(Guid, Raw);
    return Raw;
  }
  // A character whose scriptable AI runs the idle script (and combat script).
  TScriptableAI* Scripted(TCharacter* C) {
    C->SetAI(AssignHumanoidAI("ScriptAI"));
    return dynamic_cast<TScriptableAI*>(C->AI.get());
  }
  TScriptableAI* Scripted(const std::string& Guid, int32_t X, int32_t Y, const std::string& Idle,
                          const std::string& Combat = "", std::vector<std::string> Lines = {}) {
    Lines.push_back("idlescript=" + Idle);
    if (!Combat.empty()) Lines.push_back("combatscript=" + Combat);
    return Scripted(Person(Guid, X, Y, Lines));
  }
  TPathCorner* Corner(const std::string& Guid, int32_t X, int32_t Y, const std::string& Group,
                      const std::vector<std::string>& Lines = {}) {
    auto P = std::make_unique<TPathCorner>(X, Y, 0);
    TStringList L;
    L.Add("guid=" + Guid);
    L.Add("groupname=" + Group);
    for (const std::string& Line : Lines) L.Add(Line);
    P->LoadProperties(L);
    auto* Raw = static_cast<TPathCorner*>(Add(std::move(P)));
    Raw->GUID = Guid;
    Registry.AddObject(Guid, Raw);
    return Raw;
  }
  // The game scripts the characters ran, joined with "|".
  std::string Ran() {
    std::string S;
    for (const auto& [Sender, Text] : Scripts.Runs) S += (S.empty() ? "" : "|") + Text;
    return S;
  }
  int Count(const std::string& Script) {
    int N = 0;
    for (const auto& R : Scripts.Runs) N += R.second == Script;
    return N;
  }
  std::string Logged() { return Capture.Text(); }

  TTempFolder Folder{"zarn_ai_"};
  TLogCapture Capture{Folder};
  std::unique_ptr<TResource> Look;
  TStringList Registry;
  TList Party;
  TRecordingScripts Scripts;
};
