// The demo's characters wearing effects, for a look at them all at once (viewmap --effects): the
// effect art is loaded as the game loads it, and the characters nearest the player get, in turn, a
// flaming body, a death pulse, the knock-out stars as an aura, a swirl and a rising spirit; the player
// a halo. What the effects draw with lives as long as the show.
#pragma once

#include <memory>
#include <vector>

class TAniView;
class TCharacter;
class TItem;
class TResource;

class TDemoEffectShow {
 public:
  TDemoEffectShow(TAniView& View, TCharacter* Player);
  ~TDemoEffectShow();
  TDemoEffectShow(const TDemoEffectShow&) = delete;
  TDemoEffectShow& operator=(const TDemoEffectShow&) = delete;

 private:
  std::unique_ptr<TResource> Flame, Aura;
  std::unique_ptr<TItem> Stone;
  std::vector<TCharacter*> Wearers;
};
