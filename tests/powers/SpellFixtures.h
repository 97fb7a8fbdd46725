// Fixtures for the spell tests: the spells' art written once with the demo's writer, a plain map
// in the view with the sprite pool of 400, characters with a casting animation, and a stand-in for
// the effects layer's frozen effect.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/VRX.h"
#include "base/glimrax.h"
#include "base/globalDeclare.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "objects/projectiles/SpriteManager.h"
#include "platform/Files.h"
#include "powers/spells/Spells.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/support/CharacterFigure.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/DemoSpells.h"

namespace spellfixtures {

// Holds its owner from its first frame for ExtraDuration frames, as the frozen effect does.
class THoldEffect : public TEffect {
 public:
  TCharacter* Owner = nullptr;
  bool Held = false;
  ~THoldEffect() override {
    if (Held && Owner) Owner->SetFrozen(false);
  }
  void Adjust(TCharacter* Character) override {
    TEffect::Adjust(Character);
    Owner = Character;
  }
  bool DoFrame() override {
    if (!Held && Owner) {
      Owner->SetFrozen(true);
      Held = true;
    }
    return TEffect::DoFrame();
  }
};

class TSpellWorld : public ICharacterWorld {
 public:
  int Booms = 0;
  TPowers* FindPower(const std::string&) override { return nullptr; }
  void DeActivateAllPowers() override {}
  void AddPopOffList(const std::string&) override {}
  void AddPopOnList(const std::string&) override {}
  bool PopListsChanged() override { return false; }
  void RefreshMap() override {}
  TAI* AssignHumanoidAI(const std::string&, TCharacter*) override { return nullptr; }
  TEffect* NewFrozenEffect() override { return new THoldEffect; }
  TEffect* NewBoomEffect() override {
    ++Booms;
    auto* Boom = new TEffect;
    Boom->Duration = 25;
    return Boom;
  }
};

class SpellTest : public viewfixtures::TViewTest {
 protected:
  // The art is drawn once: it takes the effects driver a while.
  static void SetUpTestSuite() {
    Art = new TTempFolder("spellart");
    ASSERT_EQ(GlimraxInit(ZARN_GAME_DIR), -1);
    ASSERT_FALSE(GlimraxDrivers.empty());
    DriverPixelMode = VRXMode565;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, VRXMode565);
    ASSERT_NE(DriverHandle, 0u);
    WriteSpellFiles(Art->Path);
  }
  static void TearDownTestSuite() {
    VRXShutDown();
    DriverPixelMode = 0;
    delete Art;
    Art = nullptr;
  }

  void SetUp() override {
    TViewTest::SetUp();
    Logged = std::make_unique<TLogCapture>(Folder);
    // The game folder is looked in first: an empty file there hides the art of that name.
    GamePath = Folder.Path + "/";
    ArtPath = Art->Path + "/";
    FigureInstances = &Registry;
    CharacterWorld = &World;
    PlainMap(40, 120);
    Furnish();
    Writer->Finish();
    Bind();
    LookAt(640, 1280);
    Pool = std::make_unique<TSpriteManager>(SpritePoolSize, View.get());
    SpriteManager = Pool.get();
    CastLook = std::make_unique<TCharacterResource>();
    CastLook->ImageWidth = 96;
    CastLook->ImageHeight = 100;
    for (const char* Name : {"Cast", "Stand"}) {
      auto* Script = new TScript;
      for (uint16_t F : {1, 2, 3, 4}) Script->AddFrame(F);
      CastLook->AddScript(Name, Script);
    }
    CastLook->CastTriggerFrame = 2;
  }
  void TearDown() override {
    FreeSpells();
    TimeSlowLevel = 0;
    SpriteManager = nullptr;
    CharacterWorld = nullptr;
    FigureInstances = nullptr;
    Player = nullptr;
    TViewTest::TearDown();
    Pool.reset();
    ArtPath.clear();
    GamePath.clear();
    Logged.reset();
  }

  // What a test adds to the plain map before it is finished.
  virtual void Furnish() {}
  void Hide(const std::string& Name) { Folder.Write(Name, ""); }

  // A character of the look above (image 96 x 100: spells start at height 34), fit and rested.
  TCharacter* Place(int32_t X, int32_t Y, const std::string& Alliance, const std::string& Enemies = "") {
    auto C = NewFigure(X, Y, CasterFigure, CastLook.get());
    C->BaseHitPoints = 1000;
    C->BasePowerPoints = 100;
    C->Alliance = Alliance;
    C->SetEnemies(Enemies);
    C->CalcStats();
    C->SetHitPointRecovery(1);  // wounds do not heal while a test runs
    C->GUID = "c" + std::to_string(Registry.Count());
    auto* Made = static_cast<TCharacter*>(Add(std::move(C)));
    Registry.AddObject(Made->GUID, Made);
    return Made;
  }
  // The sprites of the pool that are on, of class T.
  template <class T = TSpriteObject>
  std::vector<T*> Live() const {
    std::vector<T*> On;
    for (TSpriteObject* S : Pool->Sprites)
      if (S && S->Enabled)
        if (auto* P = dynamic_cast<T*>(S)) On.push_back(P);
    return On;
  }
  // Casts Spell straight away (as the cast frame does) at Target, or at (X, Y) without one.
  bool CastAt(TSpell* Spell, TCharacter* Caster, TSpriteObject* Target, int32_t X = 0, int32_t Y = 0) {
    Caster->TargetPointX = Target ? Target->X : X;
    Caster->TargetPointY = Target ? Target->Y : Y;
    return Spell->Cast(Caster, Target);
  }
  // The caster's path to (X, Y) as the bolt and the flames search it.
  int32_t PathLength(TCharacter* Caster, int32_t X, int32_t Y, int32_t Limit) {
    std::vector<TPoint> Path;
    Caster->Flying = true;
    const int32_t N = View->FindPath(Caster, X, Y, Limit, Path);
    Caster->Flying = false;
    return N;
  }

  static inline TTempFolder* Art = nullptr;
  TTempFolder Folder{"spells"};
  std::unique_ptr<TLogCapture> Logged;
  TSpellWorld World;
  TStringList Registry;
  std::unique_ptr<TSpriteManager> Pool;
  std::unique_ptr<TCharacterResource> CastLook;
};

}  // namespace spellfixtures
