// The effects that are mostly looks, a few with a rule attached. Each is attached with one
// `Owner->AddEffect(...)`:
//   TSwirl       80 balls spiral out while the owner fades out in 200 frames; the owner is disabled
//                after 800 frames (DoEffect "swirl")
//   TSpirit      a tinted ghost of the owner rises and fades over 64 frames (DoEffect "spirit")
//   TFadeAway    the owner fades out and is disabled after 50 frames (DoEffect "fadeaway")
//   TDeathPulse  the owner pulses red and blue; the pulse dies at a low point of the blue unless the
//                owner carries "EarthStone" (DoEffect "deathpulse")
//   THaloEffect  six balls circling above the owner while its halo count is above 0
//   THandEffect  the power's receive look on the victim, the blow five frames after it starts
//                (NewHandEffect)
//   TRepeatEffect a looping aura with the power's look; removed by its power
//   TBoom        a jittering echo of the owner for 25 frames
//   TWhirl       spins the frozen owner one facing a frame (NewWhirlEffect)
#pragma once

#include <cstdint>
#include <vector>

#include "objects/character/ObjectLink.h"
#include "objects/character/SpriteObject.h"
#include "powers/effects/MotionEffects.h"

// One ball of a swirl or a halo (single precision, as they are stepped).
struct TEffectBall {
  float X = 0, Y = 0;  // from the owner's anchor
  float Radius = 0;
  float Angle = 0;     // radians
  float Speed = 0;
  float Offset = 0;    // the halo's ball size
};

class TSwirl : public TEffect {
 public:
  TSwirl();  // 80 balls, four draws of the generator each: radius, angle, speed, offset
  int32_t BallCount = 80;
  std::vector<TEffectBall> Balls;
  TCharacter* Owner = nullptr;
  int32_t FadeCounter = 0;

  void Adjust(TCharacter* Character) override;
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;
};

class TSpirit : public TEffect {
 public:
  TSpirit();
  int32_t Rise = 0;
  int32_t Alpha = 64;

  void Adjust(TCharacter*) override {}
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;
};

class TFadeAway : public TEffect {
 public:
  TFadeAway();
  TCharacter* Owner = nullptr;

  void Adjust(TCharacter* Character) override;
  bool DoFrame() override;
};

class TDeathPulse : public TEffect {
 public:
  TDeathPulse();
  TCharacter* Owner = nullptr;
  int32_t Red = 0, RedStep = 15, Blue = 0, BlueStep = 10;

  void Adjust(TCharacter* Character) override;  // restarts the pulse from the owner's tint
  bool DoFrame() override;
};

class THaloEffect : public TEffect {
 public:
  THaloEffect();
  int32_t BallCount = 6;
  std::vector<TEffectBall> Balls;
  TCharacter* Owner = nullptr;

  void Adjust(TCharacter* Character) override;
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;  // done once the owner's halo count is below 1
};

class THandEffect : public TEffect {
 public:
  THandEffect();
  TCharacter* Owner = nullptr;
  int32_t Counter = 0;
  int32_t Strength = 2;
  int32_t Distance = 50;
  int32_t StrikeFrame = 5;            // every maker strikes at the fifth frame
  TObjectLink<TSpriteObject> Source;  // the one who struck; empties itself when it is freed

  void Adjust(TCharacter* Character) override;  // the owner faces the source
  bool DoFrame() override;
};

class TRepeatEffect : public TOwnAnimationEffect {
 public:
  TRepeatEffect();
  bool FirstFrame = true;

  void Adjust(TCharacter* Character) override;
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;  // never done; the script is chosen at the first frame
};

class TBoom : public TEffect {
 public:
  TBoom();
  int32_t Shake = 0;
  int32_t Amount = 50;
  TCharacter* Owner = nullptr;

  void Adjust(TCharacter* Character) override;
  void RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) override;
  bool DoFrame() override;  // one draw of the generator a frame: the shake
};

class TWhirl : public TEffect {
 public:
  TWhirl();
  ~TWhirl() override;
  TCharacter* Owner = nullptr;
  int32_t Step = 0;
  bool FirstFrame = true;

  void Adjust(TCharacter* Character) override;
  bool DoFrame() override;  // the first frame draws the start facing and freezes the owner

 private:
  bool HoldsFreeze = false;  // the one freeze level this whirl took and gives back
};

// The hand strike of Force Hand and Wind Blast (Distance 75) and Knockout Gas (Distance 0,
// Strength 6, kind 1065) by Source: the receive look played in the striker's facing, for the
// target it is added to.
THandEffect* NewHandEffect(TResource* Receive, TCharacter* Source, int32_t Distance, int32_t Strength = 2,
                           int32_t Kind = 0);
// Whirl Wind's spin: the receive look on Target, for its frames + 90, kind 1061.
TWhirl* NewWhirlEffect(TResource* Receive, TCharacter* Target);
// A looping aura in the power's look.
TRepeatEffect* NewRepeatEffect(TResource* Aura);
