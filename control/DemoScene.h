// The first scene of the game, laid out in code until maps are read from their files: a walled
// yard with a floor of several tiles, walls, pillars and crates, a few lamps, the player and two
// townsfolk who stroll about.
//
// Everything it shows is art of the game folder read through the resource reader: tile resources
// under "tiles\", static items under "staticobject\", characters under "engine\" (their layers
// through the parts cache). It defines them into the map the way the map file reader does: rect
// tiles into zone 1, items into zone 0, the characters into `Figures`. What cannot be read is
// logged and left out, so a scene with a floor and without figures still shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/AniFigure.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/Facings.h"
#include "platform/Types.h"

class TAniMap;
class TAniView;
class TResource;

// A figure that walks and stands as a character does: it takes its size, foot point, radius and
// speed from its resource, plays the action's script of its facing ("Walk" + "SE", ...) and turns
// to every new direction of its path. It tells the drawing its state: never dead, down or
// casting, and wearing the default equipment its resource names.
class TDemoCharacter : public TAniFigure, public ICharacterState {
 public:
  // Enabled, standing at (X, Y) facing south.
  TDemoCharacter(int32_t X, int32_t Y, TResource* AResource);

  int32_t Facing = FacingSS;
  // Plays the action's script for the facing (or the action alone); false when it has neither.
  bool DoAction(const std::string& Name);

  bool IsDead() const override { return false; }
  bool IsDown() const override { return false; }
  bool IsCasting() const override { return false; }
  int32_t RecoveryCount() const override { return 0; }
  TResource* CastResource() const override { return nullptr; }
  TResource* EquipmentLayer(int32_t Slot) const override;
  bool HasActivePower(const std::string&) const override { return false; }
  void RenderEffects(const TBitPlaneDesc&) override {}

 private:
  std::array<TResource*, EquipmentSlotCount> Equipment{};
  void TakeResource(TResource* AResource);
  void LoadDefaultEquipment();
  void TurnTo(int32_t TX, int32_t TY);
};

// A character that walks from sight to sight by itself, resting a while at each.
class TStroller : public TDemoCharacter {
 public:
  TStroller(int32_t X, int32_t Y, TResource* AResource, std::vector<TPoint> ASights, size_t First);
  void DoFrame() override;

 private:
  std::vector<TPoint> Sights;
  size_t Next;
  int32_t Rest = 0;
};

class TDemoScene {
 public:
  // Lays the scene out into Map (size, zones, tiles, items, lights) and loads its characters into
  // `Figures`. False (logged) when not one floor tile could be read: there is no scene then.
  bool Build(TAniMap& Map);
  // The scene's figures into View: the player first, whom it returns (nullptr when the player's
  // art could not be read), then the strollers.
  TAniFigure* AddFigures(TAniView& View);

  TPoint Start;               // where the player stands
  std::vector<TPoint> Sights;  // places the strollers walk to

 private:
  TResource* PlayerArt = nullptr;  // owned by `Figures`
  std::vector<TResource*> FolkArt;
};

// The names of the art the scene reads, below the art folder without ".pox".
extern const char* const DemoPlayerArt;
