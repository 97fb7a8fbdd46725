// What the characters ask of game control: the pop lists of broken walls go to the game state.
// The power registry and the power bar are the powers layer's (through PowersLayer); the AI classes
// come with the powers layer too; until then companions follow with game control's own party AI.
#include "control/state/CharacterWorld.h"

#include "control/ControlSeams.h"
#include "control/PartyFollower.h"
#include "control/state/GlobalGameControl.h"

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
  // Until the AI layer is there, companions get game control's follower and no one else an AI.
  TAI* AssignHumanoidAI(const std::string& ClassName, TCharacter*) override {
    return MakePartyFollower(ClassName.c_str());
  }
};
TGameCharacterWorld GameCharacterWorld;
}  // namespace

ICharacterWorld* GameCharacters() { return &GameCharacterWorld; }
