// Puts the demo's effects on the characters of the map shown.
#include "tools/writers/DemoEffectShow.h"

#include <algorithm>

#include "mapengine/view/AniView.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/character/Item.h"
#include "powers/effects/Effects.h"
#include "powers/effects/MotionEffects.h"
#include "powers/effects/VisualEffects.h"

// Picks the enabled characters other than the player, nearest first, and gives up to five of them
// one effect each by rank. Without a player there is no point to measure from, so they keep the
// order of FigureList and no halo is added.
TDemoEffectShow::TDemoEffectShow(TAniView& View, TCharacter* Player)
    : Flame(OpenResource("engine\\fx\\MaleFlameBody.pox")),
      Aura(OpenResource("engine\\fx\\knockout.pox")),
      Stone(std::make_unique<TItem>(0, 0, 0, 1, false)) {
  LoadEffects();
  Stone->ItemName = "EarthStone";
  if (Flame) Flame->BlendAmount = 50;
  std::vector<TCharacter*> Near;
  for (const auto& Figure : View.FigureList)
    if (auto* C = dynamic_cast<TCharacter*>(Figure.get()); C && C != Player && C->Enabled) Near.push_back(C);
  if (Player) {
    std::sort(Near.begin(), Near.end(), [&](TCharacter* A, TCharacter* B) {
      return A->RangeTo(Player->X, Player->Y) < B->RangeTo(Player->X, Player->Y);
    });
    Player->HaloCount = 1;
    Player->AddEffect(new THaloEffect);
  }
  // With only three characters near, ranks 0 to 2 are dressed and the swirl and the spirit do not
  // appear.
  for (size_t I = 0; I < Near.size() && I < 5; ++I) {
    TCharacter& C = *Near[I];
    switch (I) {
      case 0: C.AddEffect(NewFlameBodyEffect(Flame.get())); break;
      case 1:
        // Stone still belongs to this object, so the destructor must take it out of the inventory
        // before it is freed.
        C.Inventory.Add(Stone.get());
        C.AddEffect(new TDeathPulse);
        break;
      case 2: C.AddEffect(NewRepeatEffect(Aura.get())); break;
      case 3: C.AddEffect(new TSwirl); break;
      default: C.AddEffect(new TSpirit); break;
    }
    Wearers.push_back(&C);
  }
}

// The wearers outlive the show only in the map's life: their looks and the stone leave them first.
TDemoEffectShow::~TDemoEffectShow() {
  for (TCharacter* C : Wearers) {
    C->Inventory.Remove(Stone.get());
    C->Effects.clear();
  }
  // Flame, Aura and Stone are destroyed after this body ends, when the wearers have already let go
  // of them.
  FreeEffects();
}
