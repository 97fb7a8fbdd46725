// Characters: the frame step (AI, effects, powers, regeneration, recovery and the state's own
// step), the state changes at the end of each animation, the action filter and the health bar.
#include <algorithm>
#include <cmath>

#include "base/Arithmetic.h"
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"
#include "platform/SysUtils.h"

// Advances a character by one frame and moves it between states. DoFrame runs effects, then active
// powers, then regeneration; while Recovery is above zero the frame goes to counting it down,
// otherwise StepState acts on the current state. ScriptEnd picks the next state when an animation
// finishes, and DoAction refuses or admits an action by the current state before it reaches the
// sprite. State and Recovery are shared by these paths, so a change to one of them affects the
// others. Render adds the health bar after the sprite.
ICharacterWorld* CharacterWorld = nullptr;

// ---- the frame step ----

void TCharacter::DoFrame() {
  TSpriteObject::DoFrame();
  ++FrameCounter;
  // SwitchAI destroys the old AI object, so it runs here, outside AI->Execute. It also comes
  // before the pending track, so the new AI is the one told of it.
  if (AIMode != RequestedAIMode) SwitchAI();
  if (PendingTrack) {
    if (PendingTrack->Enabled) SetTrack(PendingTrack);
    PendingTrack = nullptr;
  }
  bool EffectEnded = false;
  if (StepEffects(EffectEnded)) return;
  StepActivePowers();
  // PowerDrain counts points used, not points left. With 40 power points and a drain of 43, the
  // player's powers go off and the drain is set back to 40.
  if (this == Player && PowerDrain >= PowerPoints) {
    if (CharacterWorld) CharacterWorld->DeActivateAllPowers();
    SetPowerDrain(PowerPoints);
  }
  // Several effects may end in one frame; the statistics are worked out once for them together,
  // after the powers have run.
  if (EffectEnded) CalcStats();
  if (Dead) {
    StepDeadBody();
    return;
  }
  // Dead is set when the death animation ends. Until then this test keeps a dying character from
  // regenerating, recovering or acting.
  if (State == TCharacterState::Dying || State == TCharacterState::Dead) return;
  Regenerate();
  // The frame in which Recovery reaches zero still ends here, so the state's own step starts with
  // the next one.
  if (Recovery > 0) {
    DoRecoveryStuff();
    return;
  }
  // Reached when Recovering was entered with nothing to count, as StartHitRecovery does for a
  // HitRecovery below 1.
  if (State == TCharacterState::Recovering) State = TCharacterState::Ready;
  StepState();
}

// The effects held when the pass begins run from the last to the first, each once; effects they
// add wait for the next frame, and those they replace or remove are not run. A finished one leaves
// the list (freed when the pass ends). One that disables its owner ends the frame step.
bool TCharacter::StepEffects(bool& Ended) {
  if (Effects.empty()) return false;
  const std::vector<TEffect*> Due = EffectSnapshot();
  bool Disabled = false;
  const TEffectWalk Walk(*this);
  for (size_t I = Due.size(); I-- > 0 && !Disabled;) {
    TEffect* Effect = Due[I];
    // Asked twice: an effect run earlier in the pass may have removed this one, and its own
    // DoFrame may do so too.
    if (!HoldsEffect(Effect) || !Effect->DoFrame() || !HoldsEffect(Effect)) continue;
    Ended = true;
    const bool Disables = Effect->DisableOwner;
    RemoveEffect(Effect);
    if (Disables) {
      SetEnabled(false);
      Disabled = true;
    }
  }
  return Disabled;
}

// Runs from the last power to the first, so one that takes itself off the list shifts just the
// entries that have already run. An entry the world cannot find is passed over.
void TCharacter::StepActivePowers() {
  if (!CharacterWorld) return;
  for (int32_t I = ActivePowers.Count() - 1; I >= 0; --I) {
    if (I >= ActivePowers.Count()) continue;  // a power switched others off
    if (TPowers* Power = CharacterWorld->FindPower(ActivePowers[I])) Power->DoFrame(this);
  }
}

// A dead body slides to rest.
void TCharacter::StepDeadBody() {
  ++DeadCount;
  // Each frame keeps 8/9 of the speed. From 1.0 it takes 24 frames to fall below 0.0625, and the
  // 25th sets it to zero and stops the figure.
  if (Speed > 0.0625f) {
    Speed /= 1.125f;
  } else if (Speed > 0) {
    Speed = 0;
    TAniFigure::Stop();
  }
}

void TCharacter::StepState() {
  switch (State) {
    case TCharacterState::None:
    case TCharacterState::Ready:
      if (AI) AI->Execute();
      break;
    case TCharacterState::Moving:
      if (AI) AI->Execute();
      // The AI may have changed the state just now, and dealing with the target may change it
      // again, so both later steps ask for Moving anew.
      if (Target && State == TCharacterState::Moving) DealWithMyTarget();
      if (RePath && State == TCharacterState::Moving) DoRePathStep();
      break;
    case TCharacterState::Stand:
      DoStandStep();
      break;
    case TCharacterState::Attacking:
      DoAttack();
      break;
    case TCharacterState::Casting:
      DoCast();
      break;
    case TCharacterState::ActOnTarget:
      DoActOnTarget();
      break;
    case TCharacterState::Lifting:
      DoLiftingStep();
      break;
    case TCharacterState::Throwing:
      DoAimingStep();
      break;
    case TCharacterState::ThrowRelease:
      DoReleaseStep();
      break;
    // Pain, falling and getting up, among others, have no step of their own; ScriptEnd or the end
    // of the recovery moves them on.
    default:
      break;
  }
}

// Regeneration lowers the drains and leaves the point totals alone. PowerDrain is held between 0
// and PowerPoints, while HitDrain has just the lower bound and may exceed HitPoints.
void TCharacter::Regenerate() {
  if (PowerDrain < 0) PowerDrain = 0;
  if (HitDrain < 0) HitDrain = 0;
  if (PowerDrain > PowerPoints) PowerDrain = PowerPoints;
  // A period of zero would divide by zero and a negative one would turn into a huge unsigned
  // number; both count as 1, a point per frame. A period of 20 gives a point back whenever
  // FrameCounter is a multiple of 20.
  const uint32_t PowerPeriod = uint32_t(std::max(PowerRegenPeriod, 1));
  const uint32_t HitPeriod = uint32_t(std::max(HitRegenPeriod, 1));
  if (PowerDrain > 0 && !ContDrain && FrameCounter % PowerPeriod == 0) --PowerDrain;
  if (HitDrain > 0 && FrameCounter % HitPeriod == 0) --HitDrain;
}

void TCharacter::DoRecoveryStuff() {
  if (State == TCharacterState::Dying || State == TCharacterState::Dead) return;
  if (Recovery > 0) --Recovery;
  if (State == TCharacterState::Down) {
    // A number other than zero keeps the body down by holding Recovery at 24 or more. A positive
    // one counts down: 3 holds it for three frames, and the fourth lowers Recovery from 24 to 23
    // and starts "getup". A negative one holds until the property is changed.
    const std::string Block = PropertyList.Values("LocalI_BlockRecovery");
    if (!Block.empty() && Block != "0") {
      int32_t Left = 0;
      if (TryStrToInt(Block, Left)) {
        if (Left > 0) PropertyList.SetValue("LocalI_BlockRecovery", IntToStr(Left - 1));
        Recovery = std::max(Recovery, 24);
        return;
      }
      if (Log) Log->LogErrorFmt("DoRecoveryStuff", "Number expected: %s", {Block});
      // Resetting the bad text lets the body get up and keeps the error from being logged again
      // next frame.
      PropertyList.SetValue("LocalI_BlockRecovery", "0");
    }
    if (Recovery < 24) DoAction("getup");
  }
  if (Recovery >= 1) return;
  Alerted = false;
  if (State == TCharacterState::Down) {
    if (this != Player) Highlightable = true;
    if (AI) AI->Execute();
  }
  State = TCharacterState::Ready;  // the queued order replays from Ready, whatever the state was
  // With the state Ready the order is carried out instead of being queued again. With none queued,
  // this calls Stand.
  ReplayQueuedOrder();
}

void TCharacter::DoStandStep() {
  // Stand lasts a single step; from the next frame on StepState runs the AI again.
  State = TCharacterState::Ready;
  TAniFigure::Stop();
  if (Frozen) return;
  PlayStandAction();
  // A delay of 100 becomes 100 + Random(50) - 25, which spreads it around its old value, so that
  // characters standing together do not move in step.
  Delay = uint16_t(Delay + Random(Delay / 2) - Delay / 4);
}

void TCharacter::PlayStandAction() { DoAction(StandAction.empty() ? "Stand" : StandAction); }

// Orders given during the wait are queued and replayed when it ends. With Frames at zero or below,
// the next DoFrame makes the character Ready without a replay.
void TCharacter::WaitFrames(int32_t Frames) {
  State = TCharacterState::Recovering;
  Recovery = Frames;
}

void TCharacter::SetTrack(TGameObject* Object) {
  GuardTag("TCharacter.SetTrack", [&] {
    Track = Object;
    if (AI) AI->TrackChanged();
  });
}

void TCharacter::SwitchAI() {
  // Set before the lookup, so a mode without a usable AI class is tried once and not again in each
  // frame.
  AIMode = RequestedAIMode;
  std::string ClassName;
  std::string Key;
  switch (AIMode) {
    case TAIMode::Idle: Key = "idleai"; break;
    case TAIMode::Combat: Key = "combatai"; break;
    case TAIMode::Party: Key = "partyai"; break;
    case TAIMode::None: break;
  }
  if (!Key.empty()) GetProperty(Key, ClassName);
  // No class name, or no world, hands over null, which leaves the character without an AI.
  SetAI(!ClassName.empty() && CharacterWorld ? CharacterWorld->AssignHumanoidAI(ClassName, this) : nullptr);
}

void TCharacter::SetAI(TAI* AAI) {
  // Takes ownership before anything can fail, so the new AI is freed even if the guarded part
  // stops early.
  std::unique_ptr<TAI> Owned(AAI);
  GuardTag("TCharacter.SetAI" + GUID, [&] {
    AI = std::move(Owned);
    if (!AI) return;
    AI->Character = this;
    // While loading, Init is left out; Character is already set by then, so Init can rely on it.
    if (!Loading) AI->Init();
  });
}

// ---- the end of an animation ----

void TCharacter::ScriptEnd(TAniFigure*) {
  // A frozen character keeps its state, so the animation's end has no effect on it.
  if (Frozen) return;
  using S = TCharacterState;
  switch (State) {
    case S::None:
    case S::Frozen:
    case S::Ready:
    case S::ActOnTarget:
      break;
    case S::Attacking:
      // Set ahead of Stand; DoFrame then counts it down before the AI may act again.
      Recovery = AttackRecovery;
      Stand();
      break;
    case S::Casting:
      Recovery = CastRecovery;
      Stand();
      break;
    case S::KnockedBack:
    case S::Pain:
      StartHitRecovery();
      break;
    case S::Dying:
    case S::Dead:
      Highlightable = false;
      State = S::Dead;
      QueuedOrder = qoNone;
      // From the next frame on, DoFrame takes the dead-body path because of this flag.
      Dead = true;
      Target = nullptr;
      FreeUp();
      break;
    case S::Falling:
    case S::KnockedBackFalling:
      State = S::Down;
      Highlightable = false;
      QueuedOrder = qoNone;
      Target = nullptr;
      break;
    case S::Down:
      QueuedOrder = qoNone;
      QueuedTarget = nullptr;
      State = S::Ready;
      Speed = Movement;
      Highlightable = false;
      Target = nullptr;
      break;
    case S::GettingUp:
      State = S::Ready;
      Highlightable = true;
      QueuedOrder = qoNone;
      Target = nullptr;
      Stand();
      break;
    // A dodge leads here. Other characters than the player strike back at the tracked one if it is
    // an enemy; a track that is no character gives null and is passed over.
    case S::AttackAgain: {
      State = S::Ready;
      auto* Enemy = dynamic_cast<TCharacter*>(Track.get());
      if (this != Player && Enemy && IsEnemy(Enemy)) Attack(Enemy, 1);
      break;
    }
    case S::Moving:
      State = S::Ready;
      break;
    case S::Lifting:
      State = S::Throwing;
      LastActedPos = -1;
      break;
    case S::ThrowRelease:
      if (Track) Face(Track->X, Track->Y);
      Recovery = 10;
      State = S::Recovering;
      break;
    // Stand is a way through: the next StepState plays the stand action and makes the character
    // Ready.
    default:
      State = S::Stand;
      break;
  }
}

// The hit recovery after pain or a knock-back; the body moves at walking speed again.
void TCharacter::StartHitRecovery() {
  Recovery = HitRecovery;
  // With something to count, the Pain or KnockedBack state stays until DoRecoveryStuff ends it.
  // With nothing to count, Recovering lets the next DoFrame go straight to Ready.
  if (Recovery < 1) State = TCharacterState::Recovering;
  Speed = Movement;
}

// ---- the action filter ----

bool TCharacter::DoAction(const std::string& ActionName) {
  return GuardErrorValue<bool>("TCharacter.DoAction: ", false, [&] {
    using S = TCharacterState;
    // The name is read once, before anything the action does.
    auto Is = [&](std::string_view Name) { return SameText(ActionName, Name); };
    const bool Dodge = Is("dodge") || Is("dodge1") || Is("dodge2");
    const bool Pain = Is("pain"), Fall = Is("fall"), GetUp = Is("getup"), Death = Is("death");
    // These tests come before any change, so a refused action leaves the state and the held object
    // as they were. A body that is down accepts "getup" alone, and a falling or dead one accepts
    // nothing.
    if (State == S::Down && !GetUp) return false;
    if (State == S::Dying && !Death) return false;
    if (State == S::Falling || State == S::Dead) return false;
    if (Dodge && State != S::Attacking && State != S::Ready) return false;
    auto DropHeld = [&] {
      if (!HeldObject) return;
      TSpriteObject* Held = HeldObject;
      // Cleared before the object explodes, so anything that leads back here finds no held object
      // and cannot set it off twice.
      HeldObject = nullptr;
      Held->DoAction("explode");
    };
    if (Pain) DropHeld();
    if (Dodge) {
      DropHeld();
      // Leaving Attacking here lets a dodge break off an attack; the test below refuses the other
      // actions during one.
      State = S::AttackAgain;
    }
    if (State == S::Attacking) return false;
    if (Fall) {
      State = S::Falling;
    } else if (GetUp) {
      if (State == S::GettingUp) return false;
      State = S::GettingUp;
      Highlightable = this != Player;
    } else if (Death) {
      // Die takes over from here, so the action is not passed to the sprite and the caller gets
      // false.
      Die();
      return false;
    }
    return TSpriteObject::DoAction(ActionName);
  });
}

// ---- drawing ----

void TCharacter::Render() {
  GuardTag("TCharacter.Render", [&] {
    TSpriteObject::Render();
    if (HealthBarWanted()) RenderHealthBar();
  });
}

// The parts of the character its draw reads that lie away from the figure's own fields, which the
// frame's figure pass has just read: its seams, its look, its state, its equipment and effects.
void TCharacter::PrefetchDraw() const {
  // Takes addresses and reads no values; a prefetch is a hint to the processor and changes no
  // result.
  const void* Parts[] = {static_cast<const ICharacterState*>(this), static_cast<const ISpriteLook*>(this),
                         &BlendMode, &BlendAmount, &TintR, &TintB, &State, &Recovery, &CurrentSpell, &Effects};
  for (const void* P : Parts) __builtin_prefetch(P);
  PrefetchLines(Equipment.data(), sizeof(Equipment));
  TSpriteObject::PrefetchDraw();
}

bool TCharacter::HealthBarWanted() {
  // The Frozen state passes without asking CanAct. Enmity is asked of Current towards this
  // character, not the other way round.
  return (State == TCharacterState::Frozen || CanAct()) && Highlighted && !Dead && AI && Current && Current->IsEnemy(this);
}

void TCharacter::RenderHealthBar() {
  TDDSurface* Back = lpDDSBack;
  if (!Back || !View) return;
  // Centres a bar 32 pixels wide: an image 64 wide puts it 16 pixels in from the left.
  const int32_t BarX = View->Left + ScreenX + (ImageWidth - 32) / 2;
  const int32_t BarY = View->Top + ScreenY - 6;
  // Share of hit points left. With 80 points and a drain of 20 it is 0.75: Width is 23, Red is 6
  // and green is 23 in the 565 format or 11 in the other.
  float Whole = HitPoints > 0 ? float(HitPoints - HitDrain) / float(HitPoints) : 1.0f;
  Whole = std::min(Whole, 1.0f);
  if (BaseHitPoints < 1 || HitPoints < 1) Whole = 1;
  Whole = std::max(Whole, 0.0f);  // a character past its hit points draws an empty bar
  const int32_t Width = arith::RoundInt(double(Whole) * 31);
  const uint32_t Red = uint32_t(arith::TruncInt((1 - double(Whole)) * 24));
  // Green has six bits in 565 and five in 555, so 31 and 15 are both about half brightness. Red
  // starts one bit higher in 565 for the same reason.
  const uint32_t Colour = PixelFormat565 ? (Red << 11) + (uint32_t(arith::TruncInt(double(Whole) * 31)) << 5)
                                         : (Red << 10) + (uint32_t(arith::TruncInt(double(Whole) * 15)) << 5);
  auto Fill = [&](TRect R, uint32_t C) {
    // Cut to the surface; a bar wholly outside it becomes empty and is not drawn.
    R = Rect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, Back->Width()), std::min(R.Bottom, Back->Height()));
    if (R.IsEmpty()) return;
    TDDBltFx Fx;
    Fx.FillColor = C;
    Back->Blt(&R, nullptr, nullptr, DDBLT_COLORFILL, &Fx);
  };
  Fill(Rect(BarX, BarY, BarX + 32, BarY + 6), 0);
  // The right edge is exclusive: a full bar has Width 31 and fills 30 pixels, leaving a black
  // border of one on either side.
  if (Width > 0) Fill(Rect(BarX + 1, BarY + 1, BarX + Width, BarY + 5), Colour);
}
