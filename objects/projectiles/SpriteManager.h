// The sprite pool: a fixed ring of sprite slots for projectiles and the short-lived sprites of
// spells and effects, each slot one figure of the view, so the view's figure list never grows
// during play. A new sprite takes the first free (disabled) slot from the cursor on and replaces
// the sprite there; when every slot is busy it makes nothing (a live sprite is never taken over).
//
// A replaced sprite is freed by the view (the links naming it are emptied then). Before that the
// pool switches off any trail and glows the old projectile still had lit, so they free their slots
// too.
#pragma once

#include <cstdint>
#include <vector>

#include "objects/character/SpriteObject.h"
#include "platform/Classes.h"

class TAniView;

class TSpriteManager : public TObject {
 public:
  // Count placeholders (disabled sprites) are added to View's figures.
  TSpriteManager(int32_t Count, TAniView* AView);
  ~TSpriteManager() override;
  TSpriteManager(const TSpriteManager&) = delete;
  TSpriteManager& operator=(const TSpriteManager&) = delete;

  uint16_t Cursor = 0;                 // the slot tried first by the next NewSprite
  int32_t Size = 0;                    // number of slots
  std::vector<TSpriteObject*> Sprites; // the sprite of each slot; the view owns them

  // A new sprite of SpriteClass at (X, Y, Z) with Frame and Resource in a free slot; null when
  // every slot is busy or it could not be made.
  TSpriteObject* NewSprite(TSpriteClass SpriteClass, TAniResource* Resource, int32_t X, int32_t Y, int32_t Z,
                           uint16_t Frame);
  template <class T>
  T* New(TAniResource* Resource, int32_t X, int32_t Y, int32_t Z, uint16_t Frame) {
    return static_cast<T*>(NewSprite(SpriteClassOf<T>, Resource, X, Y, Z, Frame));
  }
  // Fresh placeholders after the view freed its figures (a map was cleared); the cursor stays.
  void ReAlloc();
  // Figure is one of the pool's sprites.
  bool Holds(const TAniFigure* Figure) const;

 private:
  TAniView* View;
  size_t FirstFigure = 0;  // the view's figure index of slot 0

  void AddPlaceholders();
  void Release(TSpriteObject* Old);
};

// The engine's one pool of 400 slots; made before any figure is added to the view.
extern TSpriteManager* SpriteManager;
constexpr int32_t SpritePoolSize = 400;
