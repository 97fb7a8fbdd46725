// The perception powers: ESP, XRay Vision, Super Awareness, Infravision and Danger Sense. What they
// show lies mostly outside them: the characters' drawing reads "supersense" and "superinfravision"
// from the player's active powers, the AI's hover reads "superesp", and the main window's mouse
// moves the x-ray eye. The powers switch their names on and off, hold the user still where the
// power needs it, keep the effects that show it and charge its drain.
#pragma once

#include <memory>

#include "objects/character/ObjectLink.h"
#include "powers/RegistryPower.h"

class TRepeatEffect;

// ESP and XRay Vision share the user's halo count: the halo shows while either is on.
void RaiseHalo(TCharacter* User);
void LowerHalo(TCharacter* User);

class TSuperESP : public TRegistryPower {
 public:
  TSuperESP();
  // The user stands frozen with its halo while the characters under the pointer show their thoughts.
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
};

class TSuperXRayVision : public TRegistryPower {
 public:
  TSuperXRayVision();
  ~TSuperXRayVision() override;
  // The view's camera leaves the frozen user for the eye, which sees through walls around itself;
  // the view stops scrolling and the pointer shows its waiting cell.
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  // The remote eye: one character for the whole program, never drawn or stepped. The power owns
  // it, so clearing a map (which frees the map's registered objects) never frees it.
  TCharacter* Eye() const { return FEye.get(); }

 private:
  std::unique_ptr<TCharacter> FEye;
};

// The main window's mouse move: while the player has XRay Vision on and the camera stands still,
// the eye goes to the map point under the pointer, 50 pixels higher, at the player's height.
void PlaceXRayEye(int32_t MapX, int32_t MapY);

// Super Awareness and Danger Sense: an aura on the user (the last one made is remembered and taken
// off again) and a hold that is given back on every switch-off, on or not.
class TAuraPower : public TRegistryPower {
 public:
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
  TRepeatEffect* Aura() const { return FAura; }

 protected:
  TAuraPower(const TPowerEntry& AEntry, const char* EffectFile, const char* SoundFile, bool Colorized);
  TRepeatEffect* FAura = nullptr;  // compared by identity only, never followed unless carried

 private:
  bool Colorized;
};

class TSuperSense : public TAuraPower {
 public:
  TSuperSense();
};

class TSuperInfravision : public TRegistryPower {
 public:
  TSuperInfravision();
  void Activate(TCharacter* User, bool ShowEffect) override;
  void DeActivate(TCharacter* User) override;
};

class TSuperDangerSense : public TAuraPower {
 public:
  TSuperDangerSense();
  void DefineRequirments() override;
  // 25 points from the player on every 495th of its frames; then, for any user, the aura takes the
  // colour of the nearest enemies' distance band.
  bool DoFrame(TCharacter* User) override;
};

// The danger colour (red, green, blue) by the nearest enemies: none within 2400, within 2400,
// within 1600, within 800.
struct TDangerColor {
  int32_t R, G, B;
};
TDangerColor DangerColor(TCharacter* User);

extern TSuperESP* SuperESP;
extern TSuperXRayVision* SuperXRayVision;
extern TSuperSense* SuperSense;
extern TSuperInfravision* SuperInfravision;
extern TSuperDangerSense* SuperDangerSense;
