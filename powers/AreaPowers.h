// The area and time powers: Earth Quake, Stop Time, Slow Time and Sonic Boom.
//
// They act on everything round the user, not on a clicked target: the quake and the boom are
// timed (once on they run their course of frames and switch themselves off), stopping and slowing
// time are toggles. They reach the map's named objects through the registry (FigureInstances),
// the projectiles through the sprite pool, and the engine through EarthQuakeActive (the shaking
// view), TimeSlowLevel (the speeds of movement and of new projectiles) and FigureDelay (the
// animation delay of every figure but the player's).
#pragma once

#include "objects/character/ObjectLink.h"
#include "powers/RegistryPower.h"

class TSuperEarthQuake : public TRegistryPower {
 public:
  TSuperEarthQuake();
  void DefineRequirments() override;
  // Refused while a quake runs; the player pays 20 (after the user has stopped and stamped).
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Refused until the quake's 30th frame.
  void DeActivate(TCharacter* User) override;
  // The shake from the 14th frame, the knock-downs in the 16th, the end after the 30th.
  bool DoFrame(TCharacter* User) override;

  int32_t QuakeCounter = 0;  // frames of the running quake; shared by every user

 private:
  TObjectLink<TCharacter> QuakeUser;  // who started the running quake
  // A quake runs: its counter is under way and its user still has it on.
  bool QuakeRunning();
};

class TSuperTimeStop : public TRegistryPower {
 public:
  TSuperTimeStop();
  void DefineRequirments() override;
  // Every other named object stands still, every pooled projectile hangs in the air.
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  bool DoFrame(TCharacter* User) override;  // the player pays a point every frame
};

class TSuperTimeSlow : public TRegistryPower {
 public:
  TSuperTimeSlow();
  // Every other named character walks 3 slower, other objects animate 3 frames slower, the
  // pooled projectiles fly 9 slower (at least 1).
  void Activate(TCharacter* User, bool ShowEffect) override;
  // The same undone, and the engine's slow-down values back to 0.
  void DeActivate(TCharacter* User) override;
  bool DoFrame(TCharacter*) override { return true; }
};

class TSuperSonicBoom : public TRegistryPower {
 public:
  TSuperSonicBoom();
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  // Enemies within 450 pixels shaken and knocked down in the 16th frame, the end after the 28th.
  bool DoFrame(TCharacter* User) override;

  int32_t BoomCounter = 0;  // shared by every user
};

extern TSuperEarthQuake* SuperEarthQuake;
extern TSuperTimeStop* SuperTimeStop;
extern TSuperTimeSlow* SuperTimeSlow;
extern TSuperSonicBoom* SuperSonicBoom;
