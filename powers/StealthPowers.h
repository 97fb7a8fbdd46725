// The stealth powers hide their user: drawn translucent and no longer a target. Invisibility also
// hides it from the scripted characters' watching (unless they carry "SeeInvis") until the user
// deals with a friendly character; Smoke Screen and Illusion Decoy last 300 of the user's frames,
// the decoy leaving a copy of the user behind that the enemies turn to; Shape Shift III is the
// nearly invisible form. While the player has Smoke Screen, Illusion Decoy or Shape Shift III on,
// the power bar passes no map clicks and the main window refuses the player's attacks.
#pragma once

#include "objects/character/ObjectLink.h"
#include "powers/RegistryPower.h"

// How long Smoke Screen and Illusion Decoy last, in the user's frames.
constexpr int32_t CloakFrames = 300;

class TSuperInvis : public TRegistryPower {
 public:
  TSuperInvis();
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  // Dealing with a character the user does not count as an enemy ends the invisibility.
  void LeftClick(TCharacter* User, TAniFigure* Target, int32_t A, int32_t B) override;
};

// A cloak that lasts CloakFrames of its user's frames, or until the user deals with a character.
class TTimedCloak : public TRegistryPower {
 public:
  using TRegistryPower::TRegistryPower;
  void LeftClick(TCharacter* User, TAniFigure* Target, int32_t A, int32_t B) override;

 protected:
  // Switched off once the user's frame count has passed EndTick.
  void EndWhenDue(TCharacter* User);
};

class TSuperSmokeScreen : public TTimedCloak {
 public:
  TSuperSmokeScreen();
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  bool DoFrame(TCharacter* User) override;
};

class TSuperIllusionDecoy : public TTimedCloak {
 public:
  TSuperIllusionDecoy();
  // Refused while the decoy of an earlier use still stands.
  void Activate(TCharacter* User, bool ShowEffect) override;
  // The enemies turn back to the user and the decoy fades away.
  void DeActivate(TCharacter* User) override;
  bool DoFrame(TCharacter* User) override;
  // The decoy of the current use; null when there is none (a freed or disabled one counts as none).
  TCharacter* Decoy() const;

 private:
  TObjectLink<TCharacter> FDecoy;
  TCharacter* MakeDecoy(TCharacter* User);
};

class TSuperShapeShift3 : public TRegistryPower {
 public:
  TSuperShapeShift3();
  void Activate(TCharacter* User, bool ShowEffect) override;
  // Plays the shape-shift look again, whatever the activation showed.
  void DeActivate(TCharacter* User) override;
};

extern TSuperInvis* SuperInvis;
extern TSuperSmokeScreen* SuperSmokeScreen;
extern TSuperIllusionDecoy* SuperIllusionDecoy;
extern TSuperShapeShift3* SuperShapeShift3;
