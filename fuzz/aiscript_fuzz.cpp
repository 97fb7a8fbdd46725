// The AI script language over arbitrary text: the text is a scripted character's idle script, its
// combat script (after the first "|") and its set-up text, on a small plain map with the player, a
// friend, path corners and the game state. Forty AI frames run with the character's events in
// between; no text may hang, crash, read out of bounds or grow a frame without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "control/state/GlobalGameControl.h"
#include "fuzz/FuzzSupport.h"
#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/machinery/Machinery.h"
#include "platform/display/HeadlessBackend.h"
#include "powers/ai/ScriptableAI.h"
#include "tests/support/CharacterFigure.h"
#include "tools/writers/MapWriter.h"

namespace {
TStringList Registry;
TList Party;
std::unique_ptr<TAniMap> Map;
std::unique_ptr<TAniView> View;
std::unique_ptr<TResource> Look;
TCharacter* Hero;

TCharacter* Place(const std::string& Guid, int32_t X, int32_t Y, const std::string& Alliance) {
  auto C = NewFigure(X, Y, WalkerFigure, Look.get());
  C->GUID = Guid;
  C->Alliance = Alliance;
  C->SetHitPoints(100);
  auto* Raw = static_cast<TCharacter*>(View->AddFigure(std::move(C)));
  Registry.AddObject(Guid, Raw);
  return Raw;
}

void MakeWorld() {
  GamePath = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-game/";
  MasterControlObject = new TGameControlObject;  // lives as long as the fuzzer
  FigureInstances = &Registry;
  PartyList = &Party;
  Map = std::make_unique<TAniMap>();
  GameMap = Map.get();
  View = std::make_unique<TAniView>();
  View->InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
  View->PrecreateMap(896, 640);
  TMapWriter Writer(*Map);
  Writer.Begin(20, 30, 4);
  auto Floor = Writer.NewPicture(Map->TileWidth, Map->TileHeight);
  Writer.FillFloor(Writer.DefineTile(*Floor));
  Writer.Finish();
  View->SetMap(Map.get());
  Game = View.get();
  Look = std::make_unique<TResource>();
  for (const char* Name : {"Stand", "Walk", "Run", "Attack1", "Death"}) {
    auto* S = new TScript;
    S->AddFrame(1);
    S->AddFrame(2);
    Look->AddScript(Name, S);
  }
  Look->Speed = 4;
  Hero = Place("player", 300, 300, "player");
  Player = Current = Hero;
  Party.Add(Hero);
  Place("friend", 340, 300, "town");
  for (int I = 1; I <= 3; ++I) {
    auto P = std::make_unique<TPathCorner>(200 + 60 * I, 260, 0);
    P->GUID = "p" + std::to_string(I);
    P->GroupName = "round";
    P->NextDestination = "p" + std::to_string(I % 3 + 1);
    P->OnArrivalAI = "setattackdelay(3);localscript(again)";
    Registry.AddObject(P->GUID, View->AddFigure(std::move(P)));
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Made = (MakeWorld(), true);
  (void)Made;
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const size_t Bar = Text.find('|');
  // Not one of the view's figures, so that every input's character is freed with it.
  auto Owned = std::make_unique<TCharacter>(320, 320, 0, 1, true);
  TCharacter* C = Owned.get();
  C->SetResource(Look.get());
  C->CollisionRadius = 8;
  C->GUID = "fuzzed";
  C->Alliance = "thugs";
  C->SetHitPoints(100);
  Registry.AddObject("fuzzed", C);
  C->SetEnemies("player");
  C->GroupName = "round";
  C->SetProperty("idlescript", Text.substr(0, Bar));
  C->SetProperty("combatscript", Bar == std::string::npos ? std::string() : Text.substr(Bar + 1));
  C->SetProperty("again", Text.substr(0, 64));
  C->SetProperty("onload_ai", Text.substr(0, 32));
  C->SetProperty("pathstart", "p1");
  C->SetAI(AssignHumanoidAI("scriptai"));
  if (auto* AI = dynamic_cast<TScriptableAI*>(C->AI.get()))
    for (int F = 0; F < 40 && C->AI.get() == AI; ++F) {
      C->Drawn = true;
      AI->Execute();
      switch (F % 8) {
        case 1: AI->OnStop(); break;
        case 3: AI->WasAttacked(Hero, 2); break;
        case 4: AI->CollideFigure(Hero); break;
        case 5: AI->GiveOrders(Text.substr(0, 8)); break;
        case 6: AI->OnNoPath(); break;
        case 7: View->DrawFrame(); break;
        default: break;
      }
    }
  // The character goes as a map clear frees it: every link to it empties.
  Registry.Delete(Registry.IndexOf("fuzzed"));
  Owned.reset();
  Hero->SetTrack(nullptr);
  Hero->SetPos(300, 300, 0);
  Hero->SetDead(false);
  Hero->HitDrain = 0;
  Hero->State = TCharacterState::Ready;
  return 0;
}
