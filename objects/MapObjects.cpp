// The game objects the map reader makes.
#include "objects/MapObjects.h"

#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "objects/character/GameObject.h"
#include "objects/character/SpriteObject.h"
#include "objects/machinery/Machinery.h"

namespace {

// The factory holds no state. Its methods take whatever CreateObject made and find the real class
// with dynamic_cast, so an object of another class, or null, is passed over silently.
class TGameObjectFactory : public IMapObjectFactory {
 public:
  // The result is never null: a class without a case becomes a plain TAbstractObject. The caller
  // owns the object and gives it back through FreeObject. Frame and Enabled reach only the first
  // four classes; the others take a position alone.
  TObject* CreateObject(TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) override {
    switch (Class) {
      case TMapObjectClass::Character: return new TCharacter(X, Y, Z, Frame, Enabled);
      case TMapObjectClass::Door: return new TDoor(X, Y, Z, Frame, Enabled);
      case TMapObjectClass::Container: return new TContainer(X, Y, Z, Frame, Enabled);
      case TMapObjectClass::Sprite: return new TSpriteObject(X, Y, Z, Frame, Enabled);
      case TMapObjectClass::PathCorner: return new TPathCorner(X, Y, Z);
      case TMapObjectClass::SoundPlayer: return new TSoundPlayer(X, Y, Z);
      case TMapObjectClass::EventTimer: return new TEventTimer(X, Y, Z);
      case TMapObjectClass::Trigger: return new TTrigger(X, Y, Z);
      default: return new TAbstractObject(X, Y, Z);
    }
  }
  // Only sprite objects are drawn; the others never enter the view.
  TAniFigure* FigureOf(TObject* Object) override { return dynamic_cast<TSpriteObject*>(Object); }
  void SetResource(TObject* Object, TResource* Resource) override {
    if (auto* F = dynamic_cast<TAniFigure*>(Object)) F->SetResource(Resource);
  }
  void LoadProperties(TObject* Object, TStringList& Properties) override {
    if (auto* O = dynamic_cast<TGameObject*>(Object)) O->LoadProperties(Properties);
  }
  void SetDefaultAI(TObject* Object) override {
    // The four values below replace whatever the character held, so a call made after its own AI
    // settings were applied would lose them.
    auto* C = dynamic_cast<TCharacter*>(Object);
    if (!C) return;
    C->SetAIMode(TAIMode::Idle);
    C->IdleAI = "Meander";
    C->CombatAI = "BasicFight";
    C->PartyAI = "Companion";
  }
  void SetLoadedFromMap(TObject* Object) override {
    if (auto* O = dynamic_cast<TGameObject*>(Object)) O->LoadedFromMap = true;
  }
  bool IsDoor(TObject* Object) override { return dynamic_cast<TDoor*>(Object) != nullptr; }
  void Init(TObject* Object) override {
    if (auto* O = dynamic_cast<TGameObject*>(Object)) O->Init();
  }
  void DoLoad(TObject* Object) override {
    if (auto* O = dynamic_cast<TGameObject*>(Object)) O->DoLoad();
  }
  // Deleting through the base pointer needs a virtual destructor in TObject, or the clean-up in
  // classes such as TCharacter would not run.
  void FreeObject(TObject* Object) override { delete Object; }
};

}  // namespace

IMapObjectFactory* GameObjectFactory() {
  // Made at the first call and kept until the program ends; callers share it and must not delete
  // it.
  static TGameObjectFactory Factory;
  return &Factory;
}
