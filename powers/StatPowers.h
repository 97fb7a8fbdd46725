// The stat powers: Super Speed, Super Strength I and II, Knock Back and Frenzy. Each adds its stat
// modifier while it is on, holds its user's power points (no regeneration) and charges the player
// the standard drain; switching one on for the player switches off those of its kind it cannot go
// with. Super Speed and Frenzy trail after-images behind the user, and Super Speed raises the run
// speed of the user's look. What the names do in combat (longer knockbacks, heavier lifts, every
// hit knocking back) the characters' own rules read from the active-power list.
#pragma once

#include <vector>

#include "powers/RegistryPower.h"

class TStatPower : public TRegistryPower {
 public:
  // The activation look when asked for; the motion effect; the name; the stats; the hold; the
  // exclusions (the player only); the run speed. A failing step skips the rest.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Only while the name is on: it goes, the run speed where the power set one, the stats, the hold.
  void DeActivate(TCharacter* User) override;
  // The powers switched off for the player, in this order.
  virtual std::vector<TPowers*> Excluded() const = 0;

 protected:
  struct TStatLook {
    const char* Effect;  // activation look under "engine\fx\"
    const char* Sound;
    const char* CreateText;  // null: no handler of its own
  };
  TStatPower(const TPowerEntry& AEntry, const TStatLook& Look);
  virtual void AddMotionEffect(TCharacter*) {}
  virtual void SetSpeedOn(TCharacter*) {}
  virtual void SetSpeedOff(TCharacter*) {}
};

class TSuperSpeed : public TStatPower {
 public:
  TSuperSpeed();

  std::vector<TPowers*> Excluded() const override;

 protected:
  void AddMotionEffect(TCharacter* User) override;  // a TSpeed while it has fewer than 5
  void SetSpeedOn(TCharacter* User) override;   // 20
  void SetSpeedOff(TCharacter* User) override;  // 10 for the player, 15 for anyone else
};

class TSuperStrength : public TStatPower {
 public:
  TSuperStrength();
  std::vector<TPowers*> Excluded() const override;
};

class TSuperStrength2 : public TStatPower {
 public:
  TSuperStrength2();
  void DefineRequirments() override;
  std::vector<TPowers*> Excluded() const override;
};

class TSuperKnockBack : public TStatPower {
 public:
  TSuperKnockBack();
  void DefineRequirments() override;
  std::vector<TPowers*> Excluded() const override;
};

class TSuperFrenzy : public TStatPower {
 public:
  TSuperFrenzy();

  std::vector<TPowers*> Excluded() const override;

 protected:
  void AddMotionEffect(TCharacter* User) override;  // a TFrenzy while it has fewer than 5
};

extern TSuperSpeed* SuperSpeed;
extern TSuperStrength* SuperStrength;
extern TSuperStrength2* SuperStrength2;
extern TSuperKnockBack* SuperKnockBack;
extern TSuperFrenzy* SuperFrenzy;
