// The seam through which the map file reader makes the game objects of a map, and through which
// the map's loading then initialises and loads them. The game objects implement it; the pointer
// may be null, and then the reader registers each object's GUID without an object.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"

class TAniFigure;
class TResource;

// The object classes the map names in "BaseClassAncestor".
enum class TMapObjectClass {
  Character,   // drawn: made with (X, Y, Z, Frame, Enabled)
  Container,
  Door,
  Sprite,      // any other drawn class
  PathCorner,  // without art: made with (X, Y, Z)
  SoundPlayer,
  EventTimer,
  Trigger,     // a grid space with an "OnTrigger" script
  Abstract,    // any other class without art
};
constexpr bool IsDrawnClass(TMapObjectClass C) { return C <= TMapObjectClass::Sprite; }

class IMapObjectFactory {
 public:
  virtual ~IMapObjectFactory() = default;
  // A new object of the class (the caller owns it and registers it at once). Frame and Enabled
  // are for the drawn classes; nullptr when the class cannot be made.
  virtual TObject* CreateObject(TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame,
                                bool Enabled) = 0;
  // The drawn object's figure (the object itself); nullptr for an object without art.
  virtual TAniFigure* FigureOf(TObject* Object) = 0;
  virtual void SetResource(TObject* Object, TResource* Resource) = 0;
  // The object's own properties, "Name=Value" lines as the map holds them.
  virtual void LoadProperties(TObject* Object, TStringList& Properties) = 0;
  // A character's start: requested AI mode Idle, idle AI "Meander", combat AI "BasicFight", party
  // AI "Companion".
  virtual void SetDefaultAI(TObject* Character) = 0;
  virtual void SetLoadedFromMap(TObject* Object) = 0;
  // The map's loading, after the reader: doors are initialised by the reader already.
  virtual bool IsDoor(TObject* Object) = 0;
  virtual void Init(TObject* Object) = 0;
  virtual void DoLoad(TObject* Object) = 0;
  // Frees an object of the map that is not (or no longer) a figure of the view.
  virtual void FreeObject(TObject* Object) = 0;
};
extern IMapObjectFactory* MapObjectFactory;
