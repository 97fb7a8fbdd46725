// The combat control list: the character at its head holds combat control, the others wait for it.
// The AI joins and leaves; the list tells each AI when it starts waiting and when it gets control.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "control/state/GlobalGameControl.h"
#include "objects/Character.h"

namespace {
// The head of the list takes control when it is waiting for it.
void HandToHead(const std::vector<TCharacter*>& List) {
  if (List.empty() || !List.front()->WaitingForCombatControl) return;
  TCharacter* Head = List.front();
  Head->WaitingForCombatControl = false;
  if (Head->AI) Head->AI->GotCombatControl();
}

void MoveInList(std::vector<TCharacter*>& List, TCharacter* Character, bool ToFront) {
  auto It = std::find(List.begin(), List.end(), Character);
  if (It == List.end()) throw std::out_of_range("List index out of bounds (-1)");
  List.erase(It);
  if (ToFront) List.insert(List.begin(), Character);
  else List.push_back(Character);
}
}  // namespace

void TGameControlObject::JoinCombatControlList(TCharacter* Character) {
  Guard("Error TGameControlObject.JoinCombatControlList: ", [&] {
    if (!Character) return;
    CombatList.push_back(Character);
    Character->WaitingForCombatControl = true;
    if (Character->AI) Character->AI->JoinedCombatControl();
    if (CombatControlActive) return;
    CombatControlActive = true;
    HandToHead(CombatList);
  });
}

// A character that is not in the list still hands control to a waiting head.
void TGameControlObject::LeaveCombatControlList(TCharacter* Character) {
  Guard("Error TGameControlObject.LeaveCombatControlList: ", [&] {
    if (CombatList.empty()) return;
    auto It = std::find(CombatList.begin(), CombatList.end(), Character);
    if (It != CombatList.end()) {
      Character->WaitingForCombatControl = false;
      CombatList.erase(It);
    }
    if (CombatList.empty()) CombatControlActive = false;
    else HandToHead(CombatList);
  });
}

void TGameControlObject::MoveToBackOfList(TCharacter* Character) {
  Guard("Error TGameControlObject.MoveToBackOfList: ", [&] { MoveInList(CombatList, Character, false); });
}

void TGameControlObject::MoveToFrontOfList(TCharacter* Character) {
  Guard("Error TGameControlObject.MoveToFrontOfList: ", [&] { MoveInList(CombatList, Character, true); });
}

void TGameControlObject::ClearCombatControl() {
  CombatList.clear();
  CombatControlActive = false;
}
