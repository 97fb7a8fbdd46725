// The walking figures of the demo's characters until the game's characters are built: they take
// their size, foot point, radius and speed from their art, stand, walk and stroll.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mapengine/AniFigure.h"
#include "mapengine/EngineSeams.h"
#include "platform/Types.h"

class TAniMap;
class TAniView;
class TResource;

// The eight facings, in the order of their numbers: 0 NW, 1 NN, 2 NE, 3 EE, 4 SE, 5 SS, 6 SW, 7 WW.
extern const char* const FacingTexts[8];
constexpr int32_t FacingSS = 5;
// The facing from point 1 towards point 2 ("up" is towards smaller Y; the raw pixel slope decides).
int32_t FacingTowards(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);

// A figure that walks and stands as a character does: it takes its size, foot point, radius and
// speed from its resource, plays the action's script of its facing ("Walk" + "SE", ...) and turns
// to every new direction of its path. It tells the drawing its state: never dead, down or
// casting, and wearing the default equipment its resource names.
class TDemoCharacter : public TAniFigure, public ICharacterState {
 public:
  // Enabled, standing at (X, Y) facing south.
  TDemoCharacter(int32_t X, int32_t Y, TResource* AResource);

  int32_t Facing = FacingSS;
  // Takes the figure's size, foot point, radius, speed and look from AResource and stands.
  void UseResource(TResource* AResource);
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
  void SetSights(std::vector<TPoint> ASights) { Sights = std::move(ASights); }

 private:
  std::vector<TPoint> Sights;
  size_t Next;
  int32_t Rest = 0;
};

// The names of the art the scene reads, below the art folder without ".pox".
extern const char* const DemoPlayerArt;
