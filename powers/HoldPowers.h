// The hold powers: Immobilize, Entanglement I and II, Psychic Hold and Stasis Field. Switched on,
// a hold power is armed (for the player the bar's other spells go off first, and most of them
// become the user's attack power, which stays after they go off); while armed, each right click
// on a living enemy in sight holds it in place with a frozen effect of the power's kind (a new hold
// of the same kind restarts the old one). The player pays 10 points a use; nobody pays a drain.
#pragma once

#include <cstdint>
#include <memory>

#include "powers/RegistryPower.h"

class TCharacter;
class TResource;

// How a hold power casts and what its hold is like.
struct THoldStyle {
  const char* SwitchClass;     // the class the switching and making log lines name
  const char* ActivationFile;  // below "engine\fx\"; null: none
  const char* CastFile;        // the cast look ("engine\fx\..."), additive; null: none
  const char* HoldFile;        // the hold's look
  bool HoldAdditive;           // the hold's look drawn additively at 100 (else as loaded)
  const char* Sound;
  const char* CastSound;
  enum TCast : uint8_t {
    CastLookOnUser,   // plays "Cast" and shows the cast look on the user
    ActivationCast,   // the activation look's "Cast" on the user (with its sound), then "Cast"
    PlainCast,        // plays "cast" only
  } Cast;
  enum TTarget : uint8_t { None, OnTarget } CastLookOn;  // the cast look shown on the target too
  int32_t Kind;
  int32_t HeldFrames;         // the hold's secondary duration
  enum TDuration : uint8_t { EightSteps, OneRound, Fixed300 } Duration;
  bool Tinted;                // blue: red -100, green -100, blue +250
  bool KeepDrawing;
  bool RefusesRisingTargets;  // refuses a target that is falling or getting up
  bool ShowsActivation;       // Activate shows the activation look when asked
  bool ClearsSpell;           // Activate: the user's current spell goes
  bool SetsAttackPower;       // Activate: the power becomes the user's attack power
};

class THoldPower : public TRegistryPower {
 public:
  THoldPower(const TPowerEntry& AEntry, const THoldStyle& AStyle);
  ~THoldPower() override;
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  void RightClick(TCharacter* User, TAniFigure* Target, int32_t X, int32_t Y) override;

  const THoldStyle& Style() const { return FStyle; }
  std::unique_ptr<TResource> CastEffect;  // null when the class has none or it was not found
  std::unique_ptr<TResource> HoldEffect;

 private:
  THoldStyle FStyle;
  std::string SwitchText(const char* Operation) const;
  bool MayHold(TCharacter* User, TCharacter* Target) const;
  void CastAt(TCharacter* User, TCharacter* Target);
  void HoldTarget(TCharacter* Target);
};

class TSuperImmobilize : public THoldPower {
 public:
  TSuperImmobilize();
};

class TSuperEntanglement : public THoldPower {
 public:
  TSuperEntanglement();
};

class TSuperEntanglement2 : public THoldPower {
 public:
  TSuperEntanglement2();
};

class TSuperPhychicHold : public THoldPower {
 public:
  TSuperPhychicHold();
  void DefineRequirments() override;
};

class TSuperStasisField : public THoldPower {
 public:
  TSuperStasisField();
};

extern TSuperImmobilize* SuperImmobilize;
extern TSuperEntanglement* SuperEntanglement;
extern TSuperEntanglement2* SuperEntanglement2;
extern TSuperPhychicHold* SuperPhychicHold;
extern TSuperStasisField* SuperStasisField;
