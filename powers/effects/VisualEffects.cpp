// The visual effects: swirl, spirit, fade-away, death pulse, halo, hand strike, aura, boom, whirl.
#include "powers/effects/VisualEffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Arithmetic.h"
#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "powers/effects/Effects.h"

using arith::RoundInt;

namespace {

// Each ball of the swirl and the halo is this one image, told apart by the colours and amount
// DrawBall is given.
constexpr int32_t BallImage = 5;  // of the halo ball resource
constexpr int32_t NoBlend = 0, AdditiveBlend = 9;

// A character drawn without blending becomes additive at 100 per cent, so it can fade.
void MakeFadable(TCharacter& Owner) {
  // An owner that is blended already keeps its mode and amount, so its fade starts from there: at
  // amount 60 a swirl needs 120 frames instead of 200.
  if (Owner.BlendMode != NoBlend) return;
  Owner.BlendMode = AdditiveBlend;
  Owner.BlendAmount = 100;
}

// The resource is asked for at each draw instead of being kept by the effects; with no resource or
// no image the ball is left out.
void DrawBall(int32_t X, int32_t Y, const TBitPlaneDesc& Dest, int32_t C1, int32_t C2, int32_t C3, int32_t Amount) {
  TResource* Ball = HaloBall();
  if (Ball && Ball->Image) Ball->Image->DrawColorized(BallImage, X, Y, Dest, C1, C2, C3, Amount, 100);
}

}  // namespace

// ---- TSwirl ----

TSwirl::TSwirl() {
  // Long enough for the slowest ball: from radius 0 at 0.25 a frame it needs all 800 frames to
  // reach 200, where it vanishes. The owner's own fade is over long before.
  Duration = 800;
  DisableOwner = true;
  Guard("Error TSwirl.create ", [&] {
    HaloBall();  // opened now, asked for again at every draw
    Balls.resize(size_t(BallCount));
    // Each value is drawn in a statement of its own, which fixes the order of the draws; swapping
    // two lines changes the swirl for the same generator state.
    for (TEffectBall& Ball : Balls) {
      Ball.Radius = float(Random() * 10);
      Ball.Angle = float(Random() * 2 * std::numbers::pi);
      Ball.Speed = float(Random() / 2 + 0.25);
      Ball.Offset = float(Random() * 30 - 15);
    }
  });
}

void TSwirl::Adjust(TCharacter* Character) {
  if (!Character) return;
  // Must come before FadeCounter is set, since it may raise the blend amount that the counter is
  // taken from.
  MakeFadable(*Character);
  Owner = Character;
  // Counted in half per cents, so a step of one a frame takes off one per cent every second frame:
  // 200, 199, 198 give 100, 99, 99.
  FadeCounter = 2 * Owner->BlendAmount;
}

bool TSwirl::DoFrame() {
  return GuardValue("Error TSwirl.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    if (Done) return true;
    for (TEffectBall& Ball : Balls) {
      // A sixth of a radian a frame, a full turn in about 38 frames.
      Ball.Angle = float(Ball.Angle + 1.0 / 6);
      Ball.Radius = Ball.Radius + Ball.Speed;
      Ball.X = float(std::cos(Ball.Angle) * (Ball.Radius + Ball.Offset) / 4);
      Ball.Y = float(std::sin(Ball.Angle) * (Ball.Radius + Ball.Offset) / 4);
    }
    if (FadeCounter > 0) --FadeCounter;
    // Written each frame until the effect ends, so the owner stays at 0 once the counter has run
    // out.
    if (Owner) Owner->BlendAmount = FadeCounter / 2;
    return false;
  });
}

// The balls climb as they spread and fade out as they grow; one is gone at radius 200.
void TSwirl::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error TSwirl.RenderLocked ", [&] {
    if (!Owner) return;
    for (const TEffectBall& Ball : Balls) {
      const int32_t A = 100 - RoundInt(Ball.Radius / 2);
      if (A <= 0) continue;
      // Halving the height flattens the circle and lifts its centre by half the radius. At radius
      // 100, offset 0 and angle 0, X is 25 and Y is 0: the ball lies 25 right and 50 up, with
      // first colour 200 and amount 50.
      DrawBall(RoundInt(Ball.X) + Owner->OffsetX, RoundInt((Ball.Y - Ball.Radius) / 2) + Owner->OffsetY, Dest,
               RoundInt(2 * Ball.Radius), 50, 100, A);
    }
  });
}

// ---- TSpirit ----

TSpirit::TSpirit() {
  // Equal to the starting Alpha, which loses one a frame, so the ghost has faded when its time is
  // up.
  Duration = 64;
  Alpha = 64;
}

bool TSpirit::DoFrame() {
  return GuardValue("Error TSpirit.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    if (!Done) {
      --Alpha;
      ++Rise;
    }
    return Done;
  });
}

// The ghost shows the first image of the owner's facing.
void TSpirit::RenderLocked(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  Guard("Error TSpirit.RenderLocked ", [&] {
    // Adjust keeps no owner here, so it is taken from the figure being drawn; a figure that is not
    // a character gets no ghost.
    auto* Owner = dynamic_cast<TCharacter*>(Figure);
    TRLESprite* Image = Owner ? OwnerBodyImage(*Owner) : nullptr;
    // Four images belong to each facing, so facing 3 shows image 12. After ten steps it stands 10
    // pixels higher at amount 54.
    if (Image) Image->DrawColorized(4 * int32_t(Owner->Facing), 0, -Rise, Dest, 50, 200, 100, Alpha, 100);
  });
}

// ---- TFadeAway ----

TFadeAway::TFadeAway() {
  Duration = 50;
  DisableOwner = true;
}

void TFadeAway::Adjust(TCharacter* Character) {
  if (!Character) return;
  MakeFadable(*Character);
  Owner = Character;
}

bool TFadeAway::DoFrame() {
  return GuardValue("Error TFadeAway.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    // Two per cent a frame takes 100 down to 0 in the 50 frames of the effect. The test keeps the
    // amount from going below 0; an odd one stops at 1.
    if (!Done && Owner && Owner->BlendAmount > 1) Owner->BlendAmount -= 2;
    return Done;
  });
}

// ---- TDeathPulse ----

TDeathPulse::TDeathPulse() = default;

void TDeathPulse::Adjust(TCharacter* Character) {
  if (!Character) return;
  Owner = Character;
  // Only the colours are taken over; the steps keep their direction when the effect is adjusted
  // again.
  Red = Owner->TintR;
  Blue = Owner->TintB;
}

// Red swings 100..399 by 15, blue 100..400 by 10; each low point of the blue asks for the stone.
bool TDeathPulse::DoFrame() {
  return GuardValue("Error TDeathPulse.DoFrame ", false, [&] {
    Red += RedStep;
    if (Red > 399) RedStep = -15;
    else if (Red <= 100) RedStep = 15;
    // From 100 the blue is at 400 after 30 frames and back at 100 after 60, while the red needs 40
    // for the same way, so the two drift against each other. No duration is counted: the test for
    // the stone alone ends the pulse.
    Blue += BlueStep;
    bool Done = false;
    if (Blue >= 400) {
      BlueStep = -10;
    } else if (Blue <= 100) {
      BlueStep = 10;
      Done = Owner && !Owner->InInventory("EarthStone");
    }
    if (Owner) {
      Owner->TintR = Red;
      Owner->TintB = Blue;
    }
    return Done;
  });
}

// ---- THaloEffect ----

THaloEffect::THaloEffect() {
  Guard("Error THaloEffect.Create ", [&] {
    HaloBall();  // opened now, asked for again at every draw
    Balls.resize(size_t(BallCount));
    for (size_t I = 0; I < Balls.size(); ++I) {
      Balls[I].Radius = 160;
      // Angles of 1 to 6 radians spread the six balls almost evenly, as a full circle is about
      // 6.28.
      Balls[I].Angle = float(I + 1);
      Balls[I].Speed = 2.5f;
      Balls[I].Offset = 15;  // the ball's size
    }
  });
}

void THaloEffect::Adjust(TCharacter* Character) {
  TEffect::Adjust(Character);
  Owner = Character;
}

bool THaloEffect::DoFrame() {
  return GuardValue("Error THaloEffect.DoFrame ", false, [&] {
    // The halo count takes the place of a duration. Without an owner the effect ends at once, so
    // Adjust has to come before the first frame.
    if (!Owner || Owner->HaloCount < 1) return true;
    for (TEffectBall& Ball : Balls) {
      Ball.Angle = float(Ball.Angle - 1.0 / 6);
      Ball.Radius = 160;
      // (15 + 10) / 4 gives a circle of 6.25 pixels radius, flattened to half its height when
      // drawn. The Radius of 160 serves only as the height.
      Ball.X = float(std::cos(Ball.Angle) * (Ball.Offset + 10) / 4);
      Ball.Y = float(std::sin(Ball.Angle) * (Ball.Offset + 10) / 4);
    }
    return false;
  });
}

// Six balls of graded colour circle 80 pixels above the foot point.
void THaloEffect::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error THaloEffect.RenderLocked ", [&] {
    if (!Owner) return;
    const int32_t Shift = Owner->Facing == TFacing::NE ? 0 : -1;
    for (size_t I = 0; I < Balls.size(); ++I) {
      const TEffectBall& Ball = Balls[I];
      // The first ball gets 25 and colours 175, 25, 50; the sixth gets 150 and colours 50, 150,
      // 50.
      const int32_t A = std::min(25 * int32_t(I + 1), 200);
      DrawBall(RoundInt(Ball.X) + Owner->OffsetX + Shift, RoundInt((Ball.Y - Ball.Radius) / 2) + Owner->OffsetY, Dest,
               200 - A, A, 50, 100);
    }
  });
}

// ---- THandEffect ----

THandEffect::THandEffect() = default;

void THandEffect::Adjust(TCharacter* Character) {
  Guard("Error THandEffect.Adjust ", [&] {
    TEffect::Adjust(Character);
    Owner = Character;
    // Source has to be set before the effect is adjusted, as NewHandEffect does; a source freed
    // since then leaves the owner's facing alone.
    if (Owner && Source) Owner->Face(Source->X, Source->Y);
  });
}

bool THandEffect::DoFrame() {
  return GuardValue("Error THandEffect.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    // Down first: a character already sliding back could not be knocked down any more; one that
    // falls slides on as it falls.
    if (++Counter == StrikeFrame && Owner) {
      // The counter equals StrikeFrame just once, so the blow cannot land twice; an effect removed
      // earlier strikes no blow.
      Owner->KnockDown(Strength);
      if (Distance > 0) Owner->KnockBack(5, Distance, Source);
    }
    return Done;
  });
}

// ---- TRepeatEffect ----

TRepeatEffect::TRepeatEffect() = default;

void TRepeatEffect::Adjust(TCharacter* Character) { Owner = Character; }

bool TRepeatEffect::DoFrame() {
  Guard("Error TRepeatEffect.DoFrame ", [&] {
    // The choice waits until there is an owner. His facing is read this once, so the aura does not
    // follow later turns.
    if (FirstFrame && Owner) {
      OwnDoAction("Default", Owner->FacingString(), TScriptMode::Loop, "Error TRepeatEffect.DoAction ");
      FirstFrame = false;
    }
    OwnUpdateScript("Error TRepeatEffect.UpdateScript ");
  });
  return false;
}

// Colourised with the effect's colours at its blend mode and the look's amount, else blended as
// the look says.
void TRepeatEffect::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error Effects.TRepeatEffect RenderLocked2: ", [&] {
    if (!Owner || !Resource || !Resource->Image) return;
    const int32_t Index = int32_t(Frame) - 1;
    // Centres the look on the owner's height: an owner of 120 and a look of 80 give 20.
    const int32_t Y = (Owner->ImageHeight - Resource->ImageHeight) / 2;
    int32_t A, B;
    if (Colorize) {
      BlendParameters(BlendMode, Resource->BlendAmount, A, B);
      Resource->Image->DrawColorized(Index, 0, Y, Dest, Color1, Color2, Color3, A, B);
    } else {
      BlendParameters(Resource->BlendMode, Resource->BlendAmount, A, B);
      Resource->Image->DrawBlend(Index, 0, Y, Dest, A, B);
    }
  });
}

// ---- TBoom ----

TBoom::TBoom() { Duration = 25; }

void TBoom::Adjust(TCharacter* Character) { Owner = Character; }

bool TBoom::DoFrame() {
  return GuardValue("Error TBoom.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    // Sideways only, from 4 pixels left to 5 right.
    if (!Done) Shake = Random(10) - 4;
    return Done;
  });
}

void TBoom::RenderLocked(TAniFigure*, const TBitPlaneDesc& Dest) {
  Guard("Error Effects.TBoom RenderLocked1: ", [&] {
    if (!Owner) return;
    TRLESprite* Image = OwnerImage(*Owner);
    if (!Image) return;
    const TOwnerColor C = OwnerColor(*Owner);
    Image->DrawColorized(int32_t(Owner->Frame) - 1, Shake, 0, Dest, C.C1, C.C2, C.C3, Amount, 100);
  });
}

// ---- TWhirl ----

TWhirl::TWhirl() = default;

TWhirl::~TWhirl() {
  // Gives the freeze back when the whirl is removed before its time; after a normal end
  // HoldsFreeze is clear, so it is not given back twice.
  if (HoldsFreeze && Owner) Owner->SetFrozen(false);
}

void TWhirl::Adjust(TCharacter* Character) {
  TEffect::Adjust(Character);
  Owner = Character;
}

// One eighth clockwise a frame: NN, NE, EE, SE, SS, SW, WW, NW in turn from a random start.
bool TWhirl::DoFrame() {
  return GuardValue("Error TWhirl.DoFrame ", false, [&] {
    const bool Done = TEffect::DoFrame();
    if (!Owner) return Done;
    if (FirstFrame) {
      // A start of 1 to 7 turns the owner at once; 8 leaves his facing for this frame, and the
      // round goes on from 0.
      Step = 1 + Random(8);
      Owner->Stop();
      Owner->SetFrozen(true);
      HoldsFreeze = true;
      FirstFrame = false;
    }
    const int32_t S = Step++;
    // Step 3 sets facing 4, and step 7 wraps to facing 0.
    if (S >= 0 && S <= 7) Owner->SetFacing(TFacing((S + 1) % 8));
    Owner->Stop();
    Owner->DoAction("stand");
    if (Step > 7) Step = 0;
    if (Done && HoldsFreeze) {
      Owner->SetFrozen(false);
      HoldsFreeze = false;
    }
    return Done;
  });
}

// ---- makers ----

THandEffect* NewHandEffect(TResource* Receive, TCharacter* Source, int32_t Distance, int32_t Strength, int32_t Kind) {
  auto* Hand = new THandEffect;
  Hand->SetResource(Receive);
  // A look of 12 frames per facing with multiplier 2 lasts 24 frames. Without a look the default
  // duration stays.
  if (Receive) Hand->Duration = Receive->FramesPerFacing * Receive->FrameMultiplier;
  Hand->Source = Source;
  Hand->Distance = Distance;
  Hand->Strength = Strength;
  Hand->Kind = Kind;
  Hand->DoAction("Default", Source ? Source->FacingString() : std::string());  // the way the blow goes
  return Hand;
}

TWhirl* NewWhirlEffect(TResource* Receive, TCharacter* Target) {
  auto* Whirl = new TWhirl;
  Whirl->SetResource(Receive);
  // The spin outlasts the look by 90 frames, a little over eleven turns, and runs for those 90
  // even without a look.
  Whirl->Duration = (Receive ? Receive->FramesPerFacing * Receive->FrameMultiplier : 0) + 90;
  Whirl->Kind = ekWhirl;
  Whirl->DoAction("Default", Target ? Target->FacingString() : std::string());
  return Whirl;
}

TRepeatEffect* NewRepeatEffect(TResource* Aura) {
  auto* Repeat = new TRepeatEffect;
  // No script is chosen here, as the owner's facing is not known until the aura is attached.
  Repeat->SetResource(Aura);
  return Repeat;
}
