// A frame of a hundred scripted computer characters on the demo's town map, as the game loads it:
// half of them in idle duties (meandering, walking the watch's round of path corners, following,
// keeping away), half in combat duties (melee pairs, combos, pistol and machine-gun shooters).
// Timed is what their minds cost in a frame: each character's frame step (its AI, its orders) and
// the paths those orders ask for; the view draws and moves everyone between measurements. The same
// crowd without minds is the frame without AI.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/globalDeclare.h"
#include "control/MapLoading.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"
#include "platform/display/HeadlessBackend.h"
#include "powers/ai/ScriptableAI.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoSession.h"
#include "tools/writers/MapWriter.h"

namespace {

// The view's own call of the frame step is left out, so the benchmark times each step once.
class TTimedCharacter : public TCharacter {
 public:
  using TCharacter::TCharacter;
  bool Timed = false;
  void DoFrame() override {
    if (Timed) TCharacter::DoFrame();
  }
};

// The demo's game folder in a temporary folder, the town loaded as the game loads it.
struct TTown {
  std::unique_ptr<TViewStage> Stage;
  std::unique_ptr<TDemoSession> Session;
  std::string Folder;
  bool Ready = false;
  std::vector<TTimedCharacter*> Crowd;

  TTown() {
    Stage = std::make_unique<TViewStage>(
        ExeFolder() + "../game/", std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    if (!Stage->DriverReady) return;
    Folder = CreateUniqueFolder("/tmp", "zarn_ai_bench_") + "/";
    WriteDemoBase(Folder);
    WriteDemoArt(Folder);
    WriteDemoMaps(Folder);
    Session = std::make_unique<TDemoSession>(Folder);
    TMapFileRequest Request;
    Request.FileName = DemoTownMap;
    Ready = LoadMapFile(*Game, *GameMap, Request);
  }
  ~TTown() {
    Session.reset();
    Stage.reset();
    if (!Folder.empty()) DeleteTree(Folder, "/tmp/");
  }

  // A townsperson of the thug's look at (X, Y) with the scripts given, registered by its GUID.
  TTimedCharacter* Person(const std::string& Guid, int32_t X, int32_t Y, const std::vector<std::string>& Lines) {
    auto* Look = dynamic_cast<TCharacter*>(GetGUID("thug"));
    auto C = std::make_unique<TTimedCharacter>(X, Y, 0, 1, true);
    C->SetResource(Look->Resource);
    C->ImageWidth = Look->ImageWidth;
    C->ImageHeight = Look->ImageHeight;
    C->OffsetX = Look->OffsetX;
    C->OffsetY = Look->OffsetY;
    C->CollisionRadius = Look->CollisionRadius;
    C->CollisionRect = Look->CollisionRect;
    TStringList L;
    for (const std::string& Line : Lines) L.Add(Line);
    L.Add("guid=" + Guid);
    L.Add("flags=workoffscreen");  // every mind works wherever the camera is
    L.Add("hitpoints=100000");     // the fights go on for the whole run
    C->LoadProperties(L);
    C->CalcStats();
    C->SetMovement(4);
    auto* Raw = static_cast<TTimedCharacter*>(Game->AddFigure(std::move(C)));
    Raw->GUID = Guid;
    FigureInstances->AddObject(Guid, Raw);
    return Raw;
  }

  // Fifty in idle duties, twenty-five pairs fighting; every mind set up by the factory.
  void MakeCrowd(bool Minds) {
    auto* Thug = dynamic_cast<TCharacter*>(GetGUID("thug"));
    const int32_t X0 = Thug->X - 300, Y0 = Thug->Y - 200;
    const char* Idle[] = {"meander(80)", "followpath(watchround)", "walkfollow(idle0)", "avoidfigure",
                          "a:meander(40);waitrandomtime(60);randomsay(hi,ho);goto(a)"};
    for (int I = 0; I < 50; ++I)
      Crowd.push_back(Person("idle" + IntToStr(I), X0 + (I % 10) * 60, Y0 + (I / 10) * 40,
                             {"alliance=townsfolk", std::string("idlescript=") + Idle[I % 5],
                              I % 2 ? "aipriorty=" + IntToStr(I % 5) : std::string("note=every frame")}));
    const char* Duties[] = {"melee", "combo", "pistol", "machinegun", "combo2"};
    for (int I = 0; I < 25; ++I) {
      const int32_t X = X0 + (I % 5) * 120, Y = Y0 + 240 + (I / 5) * 50;
      const std::string Duty = Duties[I % 5];
      const std::string Gun = Duty == "pistol" || Duty == "machinegun" ? "loadagun;" : "";
      Crowd.push_back(Person("red" + IntToStr(I), X, Y,
                             {"alliance=red", "myenemies=blue",
                              "idlescript=" + Gun + "setcombatduty(" + Duty + ");attackcharacter(blue" + IntToStr(I) + ")"}));
      Crowd.push_back(Person("blue" + IntToStr(I), X + 40, Y,
                             {"alliance=blue", "myenemies=red", "idlescript=setcombatduty(melee);attackcharacter(red" +
                                                                     IntToStr(I) + ")"}));
    }
    for (TTimedCharacter* C : Crowd) C->SetAI(Minds ? AssignHumanoidAI("scriptai") : nullptr);
  }

  // One frame of the crowd's steps and the paths their orders ask for.
  void Step() {
    for (TTimedCharacter* C : Crowd) {
      C->Timed = true;
      C->DoFrame();
      C->Timed = false;
      if (C->PathWanted) Game->StartPath(C);
    }
  }
};

void CrowdFrame(benchmark::State& State, bool Minds) {
  TTown Town;
  if (!Town.Ready) {
    State.SkipWithError("the demo's town could not be loaded (no effects driver?)");
    return;
  }
  SetRandomSeed(17);
  Town.MakeCrowd(Minds);
  for (int I = 0; I < 60; ++I) {  // everyone about its duty
    Game->DrawFrame();
    Town.Step();
  }
  for (auto _ : State) {
    State.PauseTiming();
    Game->DrawFrame();
    State.ResumeTiming();
    Town.Step();
  }
  int Moving = 0, Fighting = 0;
  for (TTimedCharacter* C : Town.Crowd) {
    Moving += C->IsMoving();
    Fighting += C->State == TCharacterState::Attacking;
  }
  State.counters["moving"] = Moving;
  State.counters["attacking"] = Fighting;
}

void HundredScriptedCharactersInCombatAndIdleDuties(benchmark::State& State) { CrowdFrame(State, true); }
void TheSameHundredWithoutAI(benchmark::State& State) { CrowdFrame(State, false); }
BENCHMARK(HundredScriptedCharactersInCombatAndIdleDuties)->Unit(benchmark::kMicrosecond);
BENCHMARK(TheSameHundredWithoutAI)->Unit(benchmark::kMicrosecond);

}  // namespace
