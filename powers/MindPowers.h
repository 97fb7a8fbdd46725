// The mind powers, right-click powers driven as the targeted attack powers are: Confusion sets an
// enemy wandering for a while, Mind Control makes it the player's companion for a while, Mimic
// gives the user the look of any living character, and Copy Power takes over an enemy's first
// active power and lets the user wield it. While Copy Power holds a power it answers for it (its
// name, icon, display name and description are the held power's), so the bar sends the user's
// clicks to Copy Power, which hands them on.
#pragma once

#include "powers/AttackPowers.h"

// The table rows of Confusion and Mind Control.
extern const TStrikeKind ConfusionKind, MindControlKind;

class TSuperMimic : public TTargetedPower {
 public:
  TSuperMimic();
  // Also clears the user's spell and takes a hold.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // The user's own look comes back.
  void DeActivate(TCharacter* User) override;
};

class TSuperCopyPower : public TRegistryPower {
 public:
  TSuperCopyPower();
  void Activate(TCharacter* User, bool ShowEffect) override;
  // The held power is switched off and let go.
  void DeActivate(TCharacter* User) override;
  // With a power held, that power's right click; else the enemy's first active power is copied.
  void RightClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;
  // The held power's right click.
  void LeftClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;
  bool DoFrame(TCharacter*) override { return true; }
  int32_t GetIconIndex() override;
  std::string GetName() override;
  std::string GetDisplayName() override;
  std::string GetDescription() override;

  TPowers* Copied = nullptr;  // the held power (the registry's); one for every user

 private:
  std::unique_ptr<TResource> ReceiveLook;
  // The first of Target's active powers that can be copied: Copy Power never copies itself, which
  // would answer and click for itself without end.
  static std::string FirstCopyable(const TCharacter& Target);
};

extern TSuperMimic* SuperMimic;
extern TSuperCopyPower* SuperCopyPower;
extern TTargetedPower* SuperConfusion;
extern TTargetedPower* SuperMindControl;
