// The fixture of the power families' tests: the spells' map in the view (with a wall that hides
// one spot from another), the sprite pool, the power registry made afresh, a bar that records what
// the powers ask of it, and a hero with an enemy in front of it and one behind the wall.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "mapengine/figures/AniFigure.h"
#include "powers/PowerClasses.h"
#include "powers/PowerSeams.h"
#include "powers/SuperPowers.h"
#include "tests/powers/SpellFixtures.h"

namespace powerplay {

// Counts what the powers ask of the bar; switching the spells off does what the bar does to the
// powers on it (they are switched off for the player and lose their flag).
class TPlayBar : public IPowerBar {
 public:
  std::vector<TPowers*> Powers;
  int SpellsOff = 0, Updates = 0;
  void DeActivateSpells() override {
    ++SpellsOff;
    for (TPowers* P : Powers)
      if (P->Active && P->IsSpell) {
        P->DeActivate(Player);
        P->Active = false;
      }
  }
  void DeActivateAllPowers() override {}
  void Clear() override { Powers.clear(); }
  void AddPower(TPowers* Power) override { Powers.push_back(Power); }
  void UpdatePowers() override { ++Updates; }
  std::vector<TPowers*> BarPowers() const override { return Powers; }
  // The bar's toggle: Activate with the look, then the flag.
  void SwitchOn(TPowers* P) {
    P->Activate(Player, true);
    P->Active = true;
  }
};

class PowerPlayTest : public spellfixtures::SpellTest {
 protected:
  static constexpr int32_t HeroX = 640, HeroY = 1280;

  void Furnish() override {
    // A wall across x 448..831 whose line-of-sight rows are 1384..1399.
    Writer->PlaceItem(SolidItem(384, 48, RGB(255, 0, 0), 16), 448, 1400);
  }
  void SetUp() override {
    SpellTest::SetUp();
    Game = View.get();  // the view the powers ask for sight
    for (const char* Name : {"Fall", "Quake", "Death"}) {
      auto* Script = new TScript;
      for (uint16_t F : {1, 2, 3, 4}) Script->AddFrame(F);
      CastLook->AddScript(Name, Script);
    }
    InitSuperPowers();
    PowerBar = &Bar;
    Hero = Place(HeroX, HeroY, "heroes", "thugs");
    Player = Hero;
    Current = Hero;
    Thug = Place(HeroX + 60, HeroY + 20, "thugs", "heroes");
    Hidden = Place(HeroX, 1500, "thugs", "heroes");
  }
  void TearDown() override {
    ClearSupperPowers();
    PowerBar = nullptr;
    Current = nullptr;
    DefaultCursorFrame = 0;
    EarthQuakeActive = false;
    FigureDelay = 0;
    Game = nullptr;
    SpellTest::TearDown();
  }
  // The effects of class T on C.
  template <class T>
  static std::vector<T*> EffectsOf(TCharacter& C) {
    std::vector<T*> Found;
    for (auto& E : C.Effects)
      if (auto* As = dynamic_cast<T*>(E.get())) Found.push_back(As);
    return Found;
  }
  // The player's power points used and left: PowerDrain = Used of 100.
  void PlayerSpent(int32_t Used) { Hero->PowerDrain = Used; }

  powerplay::TPlayBar Bar;
  TCharacter* Hero = nullptr;
  TCharacter* Thug = nullptr;
  TCharacter* Hidden = nullptr;
};

}  // namespace powerplay
