// What the characters ask of game control: the pop lists of broken walls go to the game state.
// The effects of the powers layer answer through CharacterEffects, its AI classes through
// AIClasses, the power registry and the power bar through PowersLayer; companions follow with game
// control's own party AI, and one knocked out leaves the party through the main window.
#include "control/state/CharacterWorld.h"

#include "control/ControlSeams.h"
#include "control/mainwindow/AniDemo.h"
#include "control/state/GlobalGameControl.h"

IAIClasses* AIClasses = nullptr;
ICharacterEffects* CharacterEffects = nullptr;

namespace {
class TGameCharacterWorld : public ICharacterWorld {
 public:
  TPowers* FindPower(const std::string& ScriptName) override {
    return PowersLayer ? PowersLayer->FindPower(ScriptName) : nullptr;
  }
  void DeActivateAllPowers() override {
    if (PowersLayer) PowersLayer->DeActivateAllPowers();
  }
  std::vector<TPowers*> SuperPowers() override { return PowersLayer ? PowersLayer->SuperPowers() : std::vector<TPowers*>(); }
  void AddPopOffList(const std::string& Id) override {
    if (MasterControlObject) MasterControlObject->AddPopOffList(Id);
  }
  void AddPopOnList(const std::string& Id) override {
    if (MasterControlObject) MasterControlObject->AddPopOnList(Id);
  }
  bool PopListsChanged() override { return MasterControlObject && MasterControlObject->PopListsChanged; }
  void RefreshMap() override {
    if (MasterControlObject) MasterControlObject->RefreshMap();
  }
  TAI* AssignHumanoidAI(const std::string& ClassName, TCharacter*) override {
    return AIClasses ? AIClasses->AssignHumanoidAI(ClassName) : nullptr;
  }
  // A companion knocked out leaves the player's company.
  void RemoveFromParty(TCharacter* Character) override {
    if (frmMain) frmMain->RemoveFromParty(Character);
  }
  TResource* KnockoutEffect() override { return CharacterEffects ? CharacterEffects->KnockoutEffect() : nullptr; }
  TEffect* NewBoomEffect() override { return CharacterEffects ? CharacterEffects->NewBoomEffect() : nullptr; }
  TEffect* NewFrozenEffect() override { return CharacterEffects ? CharacterEffects->NewFrozenEffect() : nullptr; }
};
TGameCharacterWorld GameCharacterWorld;
}  // namespace

ICharacterWorld* GameCharacters() { return &GameCharacterWorld; }
