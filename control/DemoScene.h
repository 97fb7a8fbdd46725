// The walking figures laid out by hand for the view's benchmarks: they take their size, foot point,
// radius and speed from their art, stand, walk, stroll and wear the default equipment their art
// names. The game's own characters are the game objects'.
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


