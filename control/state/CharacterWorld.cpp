// What the characters ask of game control: the pop lists of broken walls go to the game state.
// The power registry, the power bar and the AI classes come with the powers and the screens.
#include "control/state/CharacterWorld.h"

#include "control/state/GlobalGameControl.h"

namespace {
class TGameCharacterWorld : public ICharacterWorld {
 public:
  TPowers* FindPower(const std::string&) override { return nullptr; }
  void DeActivateAllPowers() override {}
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
  TAI* AssignHumanoidAI(const std::string&, TCharacter*) override { return nullptr; }
};
TGameCharacterWorld GameCharacterWorld;
}  // namespace

ICharacterWorld* GameCharacters() { return &GameCharacterWorld; }
