// The map's objects until the game objects are built.
#include "control/DemoObjects.h"

#include "control/DemoScene.h"
#include "mapengine/AniMap.h"
#include "mapengine/EngineLists.h"
#include "mapengine/StaticResources.h"
#include "mapengine/Resource.h"
#include "platform/SysUtils.h"

namespace {

// A drawn object that is not a character: it shows its art's frame.
class TDemoSprite : public TAniFigure {
 public:
  using TAniFigure::TAniFigure;
  bool Door = false;
  // Copies size, foot point and radius after the base call has stored the art. Art that is null or
  // no TResource leaves the earlier values standing.
  void SetResource(TAniResource* AResource) override {
    TAniFigure::SetResource(AResource);
    auto* R = dynamic_cast<TResource*>(AResource);
    if (!R) return;
    ImageWidth = R->ImageWidth;
    ImageHeight = R->ImageHeight;
    OffsetX = R->CollisionOffset;
    OffsetY = R->CollisionHeight;
    CollisionRadius = R->CollisionRadius;
    UseLighting = R->UseLighting;
    Highlightable = R->Highlightable;
  }
};

// The places a wandering character strolls between: a small loop around where it stands.
std::vector<TPoint> LoopAround(int32_t X, int32_t Y) {
  // The last point is the starting place, so each round ends where it began: from (500, 300) the
  // stops are (596, 324), (524, 372), (404, 316), (484, 236) and (500, 300).
  return {{X + 96, Y + 24}, {X + 24, Y + 72}, {X - 96, Y + 16}, {X - 16, Y - 64}, {X, Y}};
}

}  // namespace

TObject* TDemoObjectFactory::CreateObject(TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame,
                                          bool Enabled) {
  switch (Class) {
    case TMapObjectClass::Character: {
      // Starts without art or sights, and a stroller with no sights never sets off. SetResource
      // and LoadProperties supply both later.
      auto* C = new TStroller(X, Y, nullptr, {}, 0);
      C->SetEnabled(Enabled);
      return C;
    }
    case TMapObjectClass::Container:
    case TMapObjectClass::Door:
    case TMapObjectClass::Sprite: {
      auto* S = new TDemoSprite(X, Y, Z, Frame, Enabled);
      S->Door = Class == TMapObjectClass::Door;
      return S;
    }
    // These objects are no TAniFigure, so FigureOf returns nullptr for them and SetResource passes
    // them by.
    default: {
      auto* O = new TDemoMapObject;
      O->Class = Class;
      O->X = X, O->Y = Y, O->Z = Z;
      return O;
    }
  }
}

TAniFigure* TDemoObjectFactory::FigureOf(TObject* Object) { return dynamic_cast<TAniFigure*>(Object); }

void TDemoObjectFactory::SetResource(TObject* Object, TResource* Resource) {
  // The character test has to come first: a TDemoCharacter is a TAniFigure too and would otherwise
  // take the plain branch.
  if (auto* C = dynamic_cast<TDemoCharacter*>(Object)) C->UseResource(Resource);
  else if (auto* F = dynamic_cast<TAniFigure*>(Object)) F->SetResource(Resource);
}

void TDemoObjectFactory::LoadProperties(TObject* Object, TStringList& Properties) {
  if (auto* O = dynamic_cast<TDemoMapObject*>(Object)) O->Properties = Properties.Text();
  auto* Stroller = dynamic_cast<TStroller*>(Object);
  // Any non-empty value counts, even "0". The loop is laid around the position held at this
  // moment.
  if (Stroller && !Properties.Values("Wander").empty()) Stroller->SetSights(LoopAround(Stroller->X, Stroller->Y));
}

bool TDemoObjectFactory::IsDoor(TObject* Object) {
  auto* S = dynamic_cast<TDemoSprite*>(Object);
  return S && S->Door;
}

// Needs the art already set, since the door's item zone and first item are read from it; a first
// item index of 0 or less adds nothing.
void TDemoObjectFactory::Init(TObject* Object) {
  auto* S = dynamic_cast<TDemoSprite*>(Object);
  auto* Door = S && S->Door ? dynamic_cast<TDoorResource*>(S->Resource) : nullptr;
  if (!Door || !GameMap || Door->FirstItemIndex <= 0) return;
  // The picture's bottom-left corner, from the figure's foot point.
  GameMap->AddItem(uint16_t(Door->ItemZone), uint16_t(Door->FirstItemIndex), S->X - Door->CollisionOffset,
                   S->Y + Door->ImageHeight - Door->CollisionHeight, int16_t(S->Z), 0, true, true);
}

// The GUID is lowered before the lookup, so callers may pass either case. An entry that is no
// figure also gives nullptr.
TAniFigure* RegisteredFigure(const std::string& Guid) {
  if (!FigureInstances) return nullptr;
  const int I = FigureInstances->IndexOf(LowerCase(Guid));
  return I < 0 ? nullptr : dynamic_cast<TAniFigure*>(FigureInstances->Objects(I));
}
