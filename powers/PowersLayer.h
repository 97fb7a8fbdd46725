// The powers layer as game control sees it: the one implementation of control's IPowersLayer (the
// power registry, the spells and the effects, made and freed with the main window's resources) and
// of the saved games' view of the power bar. InstallPowersLayer sets both seams at start-up.
#pragma once

#include "control/ControlSeams.h"
#include "control/saves/SavedGames.h"

class TPowersLayer : public IPowersLayer, public ISavedPowerBar {
 public:
  // ---- IPowersLayer ----
  void InitSuperPowers() override;
  bool LoadSpells() override;
  void LoadEffects() override;
  void FreePowers() override;
  TPowers* FindPower(const std::string& ScriptName) override;
  std::vector<TPowers*> SuperPowers() override;
  void DeActivateAllPowers() override;
  std::vector<TPowers*> BuildPowerList(int32_t Level) override;
  void RebuildPowerBar(TCharacter& Player) override;
  void ReportSeams(TSeamStates& States) const override;  // PowerBar

  // ---- ISavedPowerBar ----
  std::vector<TBarPowerState> BarPowers() const override;
  void RebuildBar(TCharacter& Player) override;
  void SetPowerState(TCharacter& Player, const std::string& Name, bool On, bool Enabled) override;
};

// Sets PowersLayer and SavedPowerBar to the layer; Remove clears them again.
void InstallPowersLayer();
void RemovePowersLayer();
