// The power registry: every power object, one of each class, made once at start-up and kept in
// SuperPowerList under its script name in the fixed registry order (the order of the power bar and
// of every offer of powers); the shared activation effect; the description texts; the rules by
// which powers are selected and offered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TCharacter;
class TPowers;
class TResource;
class TStringList;

// Script name -> power object (the item's object), unsorted, looked up without regard to case;
// owns the powers.
extern TStringList* SuperPowerList;
constexpr int32_t SuperPowerCount = 56;

// Start-up: the description texts, the shared activation effect, the 56 powers made and registered
// in order, then every power's requirements.
void InitSuperPowers();
// Shut-down: the powers and the registry, the shared activation effect, the description texts.
void ClearSupperPowers();
void MakeSuperPower(TPowers* Power);
void LoadGenericActivate();

// The registry's power under Name (any case); null when there is none.
TPowers* FindSuperPower(const std::string& Name);
// Every power in registry order; empty before start-up.
std::vector<TPowers*> RegisteredPowers();

// When Power is among Character's active powers: Active cleared, then switched off for it.
void DeActivateIfActive(TCharacter* Character, TPowers* Power);
// The powers Power excludes become unselectable, or selectable again.
void SelectAPower(TPowers* Power);
void UnSelectAPower(TPowers* Power);
// Selectable, not owned by the player, and its prerequisite (if any) owned by the player.
bool CanSelectPower(TPowers* Power);
// The powers the player may be offered at Level: the owned powers' exclusions applied first, then
// in registry order every power of that level or below that can be selected.
std::vector<TPowers*> BuildPowerList(int32_t Level = 1);
