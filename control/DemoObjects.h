// The map's objects until the game objects are built: characters stand (or stroll about their
// place when their property "Wander" is set), other drawn objects show their art (a door its
// first frame, laid into the map's items), and objects
// without art keep their properties. The map reader makes them through this factory.
#pragma once

#include <memory>
#include <string>

#include "mapengine/MapObjectSeam.h"

// A map object without art: its class and its property lines.
class TDemoMapObject : public TObject {
 public:
  TMapObjectClass Class{};
  int32_t X = 0, Y = 0, Z = 0;
  std::string Properties;
};

class TDemoObjectFactory : public IMapObjectFactory {
 public:
  TObject* CreateObject(TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) override;
  TAniFigure* FigureOf(TObject* Object) override;
  void SetResource(TObject* Object, TResource* Resource) override;
  void LoadProperties(TObject* Object, TStringList& Properties) override;
  void SetDefaultAI(TObject*) override {}
  void SetLoadedFromMap(TObject*) override {}
  bool IsDoor(TObject* Object) override;
  // A door shows its first frame as map items (the doors' own opening comes with the game objects).
  void Init(TObject* Object) override;
  void DoLoad(TObject*) override {}
  void FreeObject(TObject* Object) override { delete Object; }
};

// The figure registered under GUID (lower case) in FigureInstances; nullptr when none.
TAniFigure* RegisteredFigure(const std::string& Guid);
