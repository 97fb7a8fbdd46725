// What a character's frame step and its figure events ask of the layers above (the power registry,
// the power bar, game control's pop lists and the AI factory), and the two kinds of map object the
// character treats specially when it bumps into them or steps on them (doors and triggers, which
// implement the small interfaces below).
#pragma once

#include <string>
#include <vector>

class TAI;
class TCharacter;
class TDoor;
class TPowers;
class TResource;

class ICharacterWorld {
 public:
  virtual ~ICharacterWorld() = default;
  // The power of the registry under its script name; null when it has none.
  virtual TPowers* FindPower(const std::string& ScriptName) = 0;
  // The power bar switches every power off (the player ran out of power points).
  virtual void DeActivateAllPowers() = 0;
  // Game control's lists of map items a broken wall hides and shows (ids as decimal text).
  virtual void AddPopOffList(const std::string& Id) = 0;
  virtual void AddPopOnList(const std::string& Id) = 0;
  // True once after the lists changed; then the map is redrawn with RefreshMap.
  virtual bool PopListsChanged() = 0;
  virtual void RefreshMap() = 0;
  // A new AI of the class name for Character (owned by the caller); null when there is no such class.
  virtual TAI* AssignHumanoidAI(const std::string& ClassName, TCharacter* Character) = 0;
  // The animation shown on a stunned character (by the comic hit words' switch); null: none.
  virtual TResource* KnockoutEffect() { return nullptr; }
  // A party member other than the player died and leaves the party.
  virtual void RemoveFromParty(TCharacter*) {}
  // The power registry in its order; empty when there is none.
  virtual std::vector<TPowers*> SuperPowers() { return {}; }
};
extern ICharacterWorld* CharacterWorld;  // null: no powers, no pop lists, no AI classes

// A door a character may bump into.
class IDoorObject {
 public:
  virtual ~IDoorObject() = default;
  virtual TDoor* AsDoor() = 0;
  virtual bool IsClosed() const = 0;
  virtual const std::string& DoorKeyName() const = 0;
};

// A trigger zone's object, fired when a character steps onto its zone.
class ITriggerObject {
 public:
  virtual ~ITriggerObject() = default;
  virtual void Trigger(TCharacter* Character) = 0;
};
