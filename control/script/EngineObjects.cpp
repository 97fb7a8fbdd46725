/*
 * Turns the names in a statement into map objects and narrows them to the type a command needs.
 * FindScriptObject answers null when nothing fits, while the helpers that return references go
 * through ScriptFail first, so commands use their results unchecked. Lookups share the
 * FigureInstances registry and the Player and Current globals.
 */
#include "control/script/EngineObjects.h"

#include <typeinfo>

#include "control/script/EngineCommands.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "objects/machinery/Machinery.h"
#include "platform/SysUtils.h"

namespace {
// Most objects a script names are characters: their exact type is a compare away, where a search
// of the class graph (both casts cross a class with two bases) costs several times as much.
TGameObject* AsGameObject(TObject* Object) {
  // The null test must come first: typeid on a dereferenced null pointer throws. Classes derived
  // from TCharacter fail this exact compare and take the cast below.
  if (Object && typeid(*Object) == typeid(TCharacter)) return static_cast<TCharacter*>(Object);
  return dynamic_cast<TGameObject*>(Object);
}

TCharacter* AsCharacter(TGameObject* Object) {
  if (Object && typeid(*Object) == typeid(TCharacter)) return static_cast<TCharacter*>(Object);
  return dynamic_cast<TCharacter*>(Object);
}
}  // namespace

TGameObject* FindScriptObject(const std::string& Name) {
  // While a map loads its player is registered before it is made the player.
  if (Name == "player" && Player) return Player;
  // Returned even when null, so a registered object named "current" is never reached, whereas
  // "player" without a Player falls through to the registry.
  if (Name == "current") return Current;
  if (!FigureInstances) return nullptr;
  const int I = FigureInstances->IndexOf(Name);
  return I < 0 ? nullptr : AsGameObject(FigureInstances->Objects(I));
}

TGameObject* ScriptPlayer() { return Player; }

TGameObject& ScriptTarget(TRSVars& V) {
  if (!V.Target) ScriptFail(sInvalidObject);
  return *V.Target;
}

TCharacter& ScriptCharacter(TRSVars& V) {
  TCharacter* Character = AsCharacter(V.Target);
  if (!Character) ScriptFail(sInvalidObject);
  return *Character;
}

TSpriteObject& ScriptSprite(TRSVars& V) {
  auto* Sprite = dynamic_cast<TSpriteObject*>(V.Target);
  if (!Sprite) ScriptFail(sInvalidObject);
  return *Sprite;
}

TGameObject& ScriptRegistered(const std::string& Guid) {
  TGameObject* Object = FindScriptObject(Guid);
  if (!Object) ScriptFail(sInvalidObject + Guid);
  return *Object;
}

std::vector<TGameObject*> ScriptRegisteredObjects() {
  std::vector<TGameObject*> Objects;
  if (!FigureInstances) return Objects;
  Objects.reserve(size_t(FigureInstances->Count()));
  for (int I = 0; I < FigureInstances->Count(); ++I)
    if (auto* Object = dynamic_cast<TGameObject*>(FigureInstances->Objects(I))) Objects.push_back(Object);
  return Objects;
}

// Searches by address, not by name, because reading a name from an object already freed would
// touch dead memory.
bool ScriptStillRegistered(const TGameObject* Object) {
  return FigureInstances && FigureInstances->IndexOfObject(Object) >= 0;
}

std::vector<TGameObject*> ScriptGroup(const std::string& Name) {
  std::vector<TGameObject*> Members;
  // The list is released on return, so its object pointers are copied out. A null list gives an
  // empty result, which CmdSetGroupProperty turns into a failure.
  const std::unique_ptr<TStringList> Group = GetGroup(nullptr, Name);
  for (int I = 0; Group && I < Group->Count(); ++I)
    if (auto* Object = dynamic_cast<TGameObject*>(Group->Objects(I))) Members.push_back(Object);
  return Members;
}

bool ScriptAllDead(const std::string& Name) { return AllDead(Name); }

bool IsPathCorner(const TGameObject* Object) { return dynamic_cast<const TPathCorner*>(Object) != nullptr; }
