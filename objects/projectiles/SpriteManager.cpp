#include "objects/projectiles/SpriteManager.h"

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "objects/projectiles/Projectile.h"

TSpriteManager* SpriteManager = nullptr;

namespace {

// Switches a sprite off where it stands, so that its slot is free.
void SwitchOff(TAniView* View, TSpriteObject* S) {
  if (!S || !S->Enabled) return;
  S->SetEnabled(false);
  if (View) View->DisableFigure(S);
}


}  // namespace

TSpriteManager::TSpriteManager(int32_t Count, TAniView* AView) : Size(Count), View(AView) {
  GuardTag("TSpriteManager.Create", [&] {
    Sprites.reserve(size_t(std::max(Count, 0)));
    AddPlaceholders();
  });
}

TSpriteManager::~TSpriteManager() {
  GuardTag("TSpriteManager.Destroy", [&] { Sprites.clear(); });
}

void TSpriteManager::AddPlaceholders() {
  if (!View) return;
  FirstFigure = View->FigureList.size();
  for (int32_t I = 0; I < Size; ++I) {
    auto* S = static_cast<TSpriteObject*>(View->AddFigure(std::make_unique<TSpriteObject>(0, 0, 0, 0, false)));
    Sprites.push_back(S);
  }
}

void TSpriteManager::ReAlloc() {
  GuardTag("TSpriteManager.ReAlloc", [&] {
    Sprites.clear();  // the view freed them
    AddPlaceholders();
  });
}

// Old is about to be freed: a recycled projectile's trail and glows go out (they would stay lit
// and hold their slots for good).
void TSpriteManager::Release(TSpriteObject* Old) {
  if (auto* P = dynamic_cast<TProjectile*>(Old)) {
    SwitchOff(View, P->Glow);
    TProjectile* E = P->NextTrail;
    for (int32_t Steps = 0; E && Steps < Size; ++Steps) {
      SwitchOff(View, E);
      SwitchOff(View, E->Glow);
      TProjectile* Next = E->NextTrail;
      E->NextTrail = nullptr;
      E = Next;
    }
    P->NextTrail = nullptr;
  }
}

TSpriteObject* TSpriteManager::NewSprite(TSpriteClass SpriteClass, TAniResource* Resource, int32_t X, int32_t Y,
                                         int32_t Z, uint16_t Frame) {
  TSpriteObject* Made = nullptr;
  GuardTag("TSpriteManager.NewSprite", [&] {
    if (!View || Size <= 0 || Sprites.size() != size_t(Size) || !SpriteClass) return;
    if (Cursor >= Size) Cursor = 0;
    // The view must still hold the pool's sprites where they were added.
    const size_t Last = FirstFigure + size_t(Size) - 1;
    if (Last >= View->FigureList.size() || View->FigureList[Last].get() != Sprites[size_t(Size) - 1])
      throw EPlatformError("The sprite pool's figures are gone");
    // A live sprite is never taken over: whoever holds it (a caster's trail, a glow's owner) would
    // go on using a sprite that is gone. Every slot busy: nothing is made.
    const uint16_t Start = Cursor;
    while (Sprites[Cursor] && Sprites[Cursor]->Enabled) {
      Cursor = uint16_t((Cursor + 1) % Size);
      if (Cursor == Start) return;
    }
    std::unique_ptr<TSpriteObject> S = SpriteClass(X, Y, Z, Frame, true);
    S->SetResource(Resource);
    Made = S.get();
    Release(Sprites[Cursor]);
    View->ReplaceFigure(int32_t(FirstFigure + Cursor), std::move(S));
    Sprites[Cursor] = Made;
    Cursor = uint16_t((Cursor + 1) % Size);
  });
  return Made;
}

bool TSpriteManager::Holds(const TAniFigure* Figure) const {
  for (const TSpriteObject* S : Sprites)
    if (S == Figure) return true;
  return false;
}
