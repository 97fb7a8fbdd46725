/*
 * Runs the targeted attacks from a table and gives Telekinesis its own code. A TStrikeKind row
 * supplies the rules, looks, sounds and a Strike function, and TTargetedPower is the one class
 * that carries any row out. Activate puts the power on its user and may make it the current attack
 * power; RightClick then tests target, user, sight and cost, shows the cast and calls the row's
 * Strike, which does the harm; DeActivate undoes the switch-on. Telekinesis instead freezes its
 * user while on and works by the type of the clicked object. Prerequisites are filled in by
 * DefineRequirments, which must run after the powers have been created.
 */
#include "powers/AttackPowers.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "powers/PowerClasses.h"
#include "powers/PowerSeams.h"
#include "powers/effects/Effects.h"
#include "powers/effects/VisualEffects.h"

TSuperTelekinesis* SuperTelekinesis = nullptr;
// This pointer and the ones below share one class, so a power's behaviour differs by the row it
// was constructed with, not by an override.
TTargetedPower* SuperForceHand = nullptr;
TTargetedPower* SuperWhirlWind = nullptr;
TTargetedPower* SuperElectricShock = nullptr;
TTargetedPower* SuperWindBlast = nullptr;
TTargetedPower* SuperKnockOutGas = nullptr;
TTargetedPower* SuperPsychicBlast = nullptr;
TTargetedPower* SuperEnergyDrain = nullptr;
TTargetedPower* SuperRepulse = nullptr;

namespace {

// The cost step's own log text: " Drain" after "RightClick".
std::string DrainText(const std::string& RightClickText) {
  // Keeps the rest of the text as it is: "Error SuperRepulse.RightClick: " becomes "Error
  // SuperRepulse.RightClick Drain: ". The 10 is the length of "RightClick", and a text without
  // that word comes back unchanged.
  std::string Text = RightClickText;
  const size_t At = Text.find("RightClick");
  if (At != std::string::npos) Text.insert(At + 10, " Drain");
  return Text;
}

// A function and not the pointer itself, because the rows are constants and SuperTelekinesis
// starts out null; the pointer is read when DefineRequirments calls this.
TPowers* TelekinesisFirst() { return SuperTelekinesis; }

// Stops its figure and has it stand.
void StopStand(TCharacter* C) {
  // The qualified name runs TAniFigure's own Stop, whatever TCharacter may override.
  C->TAniFigure::Stop();
  C->Stand();
}

}  // namespace

// ---- the shared right click ----

TTargetedPower::TTargetedPower(const TStrikeKind& AKind) : TRegistryPower(AKind.Entry), Kind(AKind) {
  // A row may leave out any look. The opened looks belong to this power, and CastLook() and
  // ReceiveLook() hand out bare pointers that are null when the row has no file.
  if (Kind.CastLook) FCastLook = OpenPowerLook(Kind.CastLook);
  if (Kind.ReceiveLook) FReceiveLook = OpenPowerLook(Kind.ReceiveLook);
  if (Kind.ActivationLook) LoadEffect(Kind.ActivationLook);
  else ActivationEffect = GenericActivate;
  SetSound(Kind.Sound);
  if (Kind.CastSound) SetCastSound(Kind.CastSound);
}

// The looks are released inside the guard so that an error is reported under this power's name;
// left to the member destructors, the release would run outside it.
TTargetedPower::~TTargetedPower() {
  Guard(ErrorText("Destory"), [&] {
    FCastLook.reset();
    FReceiveLook.reset();
  });
}

void TTargetedPower::DefineRequirments() {
  // Without a function in the row, Prerequisite keeps the value it already had.
  if (Kind.Prerequisite) Prerequisite = Kind.Prerequisite();
}

void TTargetedPower::Activate(TCharacter* User, bool ShowEffect) {
  const TStrikeRules& Rules = Kind.Rules;
  Guard(Rules.ActivateText ? std::string(Rules.ActivateText) : ErrorText("Activate"), [&] {
    if (!User) return;
    // The bar's spells go off before this power's name is added and AttackPower is set, so that
    // switching them off cannot undo what follows.
    if (User == Player && PowerBar) PowerBar->DeActivateSpells();
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(Entry().Name);
    // Arming has three outcomes: leave here with AttackPower and CurrentSpell untouched, set
    // AttackPower alone, or clear the spell and then set AttackPower. Electric Shock, Wind Blast
    // and Knockout Gas take the first.
    if (Rules.Arming == TStrikeRules::KeepsAttackPower) return;
    if (Rules.Arming == TStrikeRules::SetsAttackPowerClearsSpell) User->CurrentSpell = nullptr;
    User->AttackPower = this;
  });
}

// The current attack power stays usable, but for Force Hand's.
void TTargetedPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // When the power was not on, nothing is cleared, so a stray switch-off cannot take away a
    // spell or attack power that something else has set.
    if (!TakeOff(User, GetName())) return;
    // ClearsAttackPower returns at once and leaves CurrentSpell alone; the other two cases break
    // out to the line that clears it. The pointer frame is a global, not a value of the user.
    switch (Kind.Rules.Disarming) {
      case TStrikeRules::ClearsAttackPower: User->AttackPower = nullptr; return;
      case TStrikeRules::ResetsPointerClearsSpell: DefaultCursorFrame = 0; break;
      case TStrikeRules::ClearsSpell: break;
    }
    User->CurrentSpell = nullptr;
  });
}

// Charges the cost and tells whether the click may go on. The flag is carried out by reference
// because a return inside the guarded lambda leaves only the lambda.
bool TTargetedPower::PayFor(TCharacter* User) {
  const TStrikeRules& Rules = Kind.Rules;
  bool Paid = true;
  const std::string Text = Rules.RightClickText ? std::string(Rules.RightClickText) : ErrorText("RightClick");
  Guard(DrainText(Text), [&] {
    if (!Rules.EveryUserPays) {
      Paid = PayOneOffCost(User, Rules.Cost);
      return;
    }
    // PowerDrain counts points spent, and the test is strict, so the cost may not use up the last
    // point. With cost 30 and 100 points, a drain of 69 passes (99 < 100) and a drain of 70 is
    // refused.
    Paid = User->PowerDrain + Rules.Cost < User->PowerPoints;
    if (Paid) User->PowerDrain += Rules.Cost;
  });
  return Paid;
}

void TTargetedPower::RightClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  const TStrikeRules& Rules = Kind.Rules;
  Guard(Rules.RightClickText ? std::string(Rules.RightClickText) : ErrorText("RightClick"), [&] {
    // A null Victim means the clicked figure failed the target test, so the lines below can use it
    // without another check.
    TCharacter* Victim = Rules.FriendOrFoe ? UprightTarget(User, Target) : EnemyTarget(User, Target, Rules.SteadyTarget);
    if (!Victim || (Rules.MovableTarget && (Victim->Unmoveable || Victim->IsKnockedBack()))) return;
    if (!CanUse(*User, Rules.UserNotThrowing)) return;
    // Comes before cost and sight, so the user halts even when a later test ends the click.
    if (Rules.StopFirst) StopStand(User);
    // The two cost lines exclude each other, so a click pays at most once. Electric Shock pays
    // here and loses its points when the target turns out to be hidden; the others pay after the
    // sight test, and a blocked view costs nothing.
    if (Rules.CostBeforeSight && !PayFor(User)) return;
    if (!InSight(*User, *Victim)) return;
    if (!Rules.CostBeforeSight && !PayFor(User)) return;
    ShowCast(User, Victim);
    // A row without a Strike would still charge and show the cast.
    if (Kind.Strike) Kind.Strike(*this, User, Victim);
  });
}

// Reached only after the tests and the payment, so it shows and plays without deciding anything. A
// new TShow value needs its own case here, or the cast will be silent and invisible.
void TTargetedPower::ShowCast(TCharacter* User, TCharacter* Target) {
  switch (Kind.Show) {
    case TStrikeKind::CastAndActivationLook:
      PlayCast(User, Target, "Cast");
      ApplyEffect(User, "Cast");
      PlayCastSound(*User);
      break;
    case TStrikeKind::CastAndCastLook:
      PlayCast(User, Target, "Cast");
      AddLookEffect(User, CastLook(), User->FacingString());
      PlayCastSound(*User);
      break;
    case TStrikeKind::CastLookTowardsTarget:
      PlayCastSound(*User);
      PlayCast(User, Target, "Cast");
      // Uses the target's facing where the other cast looks use the user's.
      AddLookEffect(User, CastLook(), Target->FacingString());
      break;
    case TStrikeKind::CastLookAndSound:
      PlayCast(User, Target, "Cast");
      AddLookEffect(User, CastLook(), User->FacingString());
      PlaySoundAt(Sound, User->X, User->Y);
      break;
    case TStrikeKind::ActivationLookOnly: ApplyEffect(User, "Cast"); break;
  }
}

void TTargetedPower::PlayCastSound(const TCharacter& User) const {
  // Rows that give no CastSound, such as Repulse and Psychic Blast, simply skip this sound.
  if (!CastSound.empty()) PlaySoundAt(CastSound, User.X, User.Y);
}

// Static, so that the rows' captureless Strike functions can share one damage formula; the user is
// passed on as the source of the damage.
void TTargetedPower::Hurt(TCharacter* User, TCharacter* Target) { Target->TakeDamage(User, Random(20) + 10, 2); }

// ---- the attack powers' rows ----

const TStrikeKind ForceHandKind = {
    .Entry = {"TSuperForceHand", "superforcehand", "Force Hand", 68, 3, true, true, false, 0, true},
    .Rules = {.Arming = TStrikeRules::SetsAttackPower, .Disarming = TStrikeRules::ClearsAttackPower},
    .ActivationLook = "forcehandactivate.pox",
    .Sound = "superforcehand.wav",
    .CastSound = "superforcehandcast.wav",
    .CastLook = "engine\\fx\\forcehandcast.pox",
    .ReceiveLook = "engine\\fx\\forcehandreceive.pox",
    .Show = TStrikeKind::CastAndCastLook,
    .Strike = [](TTargetedPower& P, TCharacter* User,
                 TCharacter* Target) { Target->AddEffect(NewHandEffect(P.ReceiveLook(), User, 75, 2)); },
    .Prerequisite = TelekinesisFirst,
};

// Every user pays.
const TStrikeKind WhirlWindKind = {
    .Entry = {"TSuperWhirlWind", "superwhirlwind", "Whirl Wind", 30, 1, true, true, false, 0, true},
    .Rules = {.Cost = 30,
              .EveryUserPays = true,
              .Arming = TStrikeRules::SetsAttackPower,
              .ActivateText = "Error TSuperWhirlwind.Activate: ",
              .RightClickText = "Error SuperWhirlWind.RightClick : "},
    .ActivationLook = nullptr,
    .Sound = "genericactivate.wav",
    .CastSound = "superwhirlwindcast.wav",
    .CastLook = "engine\\fx\\wirlwindcast.pox",
    .ReceiveLook = "engine\\fx\\wirlwindrecv.pox",
    .Show = TStrikeKind::CastLookTowardsTarget,
    .Strike =
        [](TTargetedPower& P, TCharacter*, TCharacter* Target) {
          // Halts the target before the whirl effect is put on it.
          Target->TAniFigure::Stop();
          Target->AddEffect(NewWhirlEffect(P.ReceiveLook(), Target));
        },
};

// Paid before the sight test.
const TStrikeKind ElectricShockKind = {
    .Entry = {"TSuperElectricShock", "superelectricshock", "Electric Shock", 64, 1, true, true, false, 0, true},
    .Rules = {.SteadyTarget = false, .CostBeforeSight = true},
    .ActivationLook = "electricshockactivate.pox",
    .Sound = "superelectricshock.wav",
    .CastLook = "engine\\fx\\electricshockcast.pox",
    .ReceiveLook = "engine\\fx\\electricshockreceive.pox",
    .Show = TStrikeKind::CastLookAndSound,
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          // Takes the user's facing, so the look on the target follows the direction of the
          // attack.
          P.AddLookEffect(Target, P.ReceiveLook(), User->FacingString());
          TTargetedPower::Hurt(User, Target);
        },
};

// The empty Rules stand for the defaults: a steady enemy, a user who is not throwing, 10 points
// paid after the sight test, AttackPower left alone at switch-on and CurrentSpell cleared at
// switch-off. Without a CastLook, the cast is shown by the activation look.
const TStrikeKind WindBlastKind = {
    .Entry = {"TSuperWindBlast", "superwindblast", "Wind Blast", 32, 4, true, true, false, 0, true},
    .Rules = {},
    .ActivationLook = "windblastcast.pox",
    .Sound = "superwindblast.wav",
    .CastSound = "superwindblastcast.wav",
    .ReceiveLook = "engine\\fx\\windblastreceive.pox",
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          // The same hand effect as Force Hand's, with damage added by the next line.
          Target->AddEffect(NewHandEffect(P.ReceiveLook(), User, 75, 2));
          TTargetedPower::Hurt(User, Target);
        },
};

// One gas at a time (kind 1065).
const TStrikeKind KnockOutGasKind = {
    .Entry = {"TSuperKnockOutGas", "superknockoutgas", "Knockout Gas", 66, 3, true, true, false, 0, true},
    .Rules = {},
    .ActivationLook = "knockoutgascast.pox",
    .Sound = "superknockoutgas.wav",
    .ReceiveLook = "engine\\fx\\knockoutgas.pox",
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          Target->AddEffect(NewHandEffect(P.ReceiveLook(), User, 0, 6, ekKnockoutGas));
          Target->Say("zzzz...", 0);
        },
};

// Hurts and empties the target's power points.
const TStrikeKind PsychicBlastKind = {
    .Entry = {"TSuperPsychicBlast", "superpsychicblast", "Psychic Blast", 56, 3, true, true, false, 0, true},
    .Rules = {.SteadyTarget = false, .UserNotThrowing = false, .Arming = TStrikeRules::SetsAttackPower},
    .ActivationLook = "psychicblastcast.pox",
    .Sound = "superpsychicblast.wav",
    .ReceiveLook = "engine\\fx\\psychicblastreceive.pox",
    .Strike =
        [](TTargetedPower& P, TCharacter* User, TCharacter* Target) {
          P.AddLookEffect(Target, P.ReceiveLook(), User->FacingString());
          TTargetedPower::Hurt(User, Target);
          // PowerPoints itself is not lowered; the drain is raised to meet it. A target with 80
          // points ends at a drain of 80, leaving 0 to spend.
          Target->PowerDrain = Target->PowerPoints;
        },
};

// Looser than the default rules: the target may be falling or getting up and the user may be
// holding a lifted object. In return the user is stopped first.
const TStrikeKind EnergyDrainKind = {
    .Entry = {"TSuperEnergyDrain", "superenergydrain", "Energy Drain", 74, 4, true, false, false, 0, true},
    .Rules = {.SteadyTarget = false,
              .UserNotThrowing = false,
              .StopFirst = true,
              .Cost = 2,
              .Arming = TStrikeRules::SetsAttackPowerClearsSpell,
              .Disarming = TStrikeRules::ResetsPointerClearsSpell},
    .ActivationLook = "energydrainactivate.pox",
    .Sound = "superenergydrain.wav",
    .Show = TStrikeKind::ActivationLookOnly,
    .Strike =
        [](TTargetedPower& P, TCharacter*, TCharacter* Target) {
          // The row has no ReceiveLook, so the target gets the activation look.
          P.AddLookEffect(Target, P.ActivationEffect, Target->FacingString());
          // The test comes before the addition, so the drain can pass the points: with 50 points,
          // clicks raise it to 20, 40 and 60, and the next one adds nothing.
          if (Target->PowerDrain < Target->PowerPoints) Target->PowerDrain += 20;
        },
};

// Refuses targets that are unmoveable or already being knocked back, since the blow is itself a
// knock-back. Hurt is not called.
const TStrikeKind RepulseKind = {
    .Entry = {"TSuperRepulse", "superrepulse", "Repulse", 46, 2, true, true, false, 0, true},
    .Rules = {.MovableTarget = true,
              .Cost = 8,
              .Arming = TStrikeRules::SetsAttackPowerClearsSpell,
              .RightClickText = "Error SuperRepulse.RightClick: "},
    .ActivationLook = "repulsecast.pox",
    .Sound = "superrepulse.wav",
    .Strike = [](TTargetedPower&, TCharacter* User, TCharacter* Target) { Target->KnockBack(10, 150, User); },
    .Prerequisite = TelekinesisFirst,
};

// ---- Telekinesis ----

TSuperTelekinesis::TSuperTelekinesis()
    : TRegistryPower({"TSuperTelekinesis", "supertelekinesis", "Telekinesis", 80, 1, false, true, false, 0, false}) {
  LoadEffect("telekinesis.pox");
  SetSound("superesp.wav");
}

// Unlike the targeted powers, leaves AttackPower, CurrentSpell and the bar's spells as they are.
void TSuperTelekinesis::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    DefaultCursorFrame = 2;
    User->ActivePowers.Add(GetName());
    User->DoAction("Stand");
    User->SetFrozen(true);  // the user cannot walk while it moves things
    // HaloCount counts holders, so a halo is added only on the step from 0 to 1; a second holder
    // raises the count to 2 without a second effect.
    if (User->HaloCount++ == 0) User->AddEffect(new THaloEffect);
  });
}

void TSuperTelekinesis::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // Stops here if the power was not on, so a user frozen for another reason is not released.
    if (!TakeOff(User, GetName())) return;
    User->SetFrozen(false);
    User->SetContDrain(false);  // never below 0: without a hold nothing changes
    // Gives up this power's share of the halo and keeps the count from going below 0, which would
    // spoil the test for 0 in Activate.
    if (--User->HaloCount <= 0) User->HaloCount = 0;
    DefaultCursorFrame = 0;
  });
}

bool TSuperTelekinesis::CanMove(TCharacter* User, TAniFigure* Target) {
  if (!User || !Target || !Upright(*User)) return false;
  auto* Character = dynamic_cast<TCharacter*>(Target);
  // A target that is no character, such as a door, passes without an upright test.
  return !Character || Upright(*Character);
}

namespace {

// 150 pixels away from where the character looks.
TPoint ShoveOffset(TFacing Facing) {
  // Y grows downwards, so a character looking north (NN) is pushed to a larger Y. One at (400,
  // 300) facing NW is sent to (550, 450); diagonals move 150 on both axes.
  switch (Facing) {
    case TFacing::NW: return {150, 150};
    case TFacing::NN: return {0, 150};
    case TFacing::NE: return {-150, 150};
    case TFacing::EE: return {-150, 0};
    case TFacing::SE: return {-150, -150};
    case TFacing::SS: return {0, -150};
    case TFacing::SW: return {150, -150};
    case TFacing::WW: return {150, 0};
  }
  return {0, 0};
}

}  // namespace

void TSuperTelekinesis::LeftClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  Guard("Error SuperTelekinesis.LeftClick: ", [&] {
    // Payment comes before the target's type is looked at, so the price is the same for each kind
    // of object.
    if (!CanMove(User, Target) || !PayOneOffCost(User, 5)) return;
    // The specific types are tried first and TSpriteObject last, as the catch-all that is merely
    // activated.
    if (auto* Door = dynamic_cast<TDoor*>(Target)) {
      Guard("Error TSuperTelekinesis.LeftClick Door: ", [&] {
        if (!Door->Closed) Door->Close();
        else if (Door->KeyName.empty()) Door->Open();  // a locked door stays shut, paid for
      });
    } else if (auto* Box = dynamic_cast<TContainer*>(Target)) {
      Guard("Error TSuperTelekinesis.LeftClick Container: ", [&] {
        if (Box->Closed) Box->Open();
        else Box->Close();
      });
    } else if (auto* Character = dynamic_cast<TCharacter*>(Target)) {
      Guard("Error TSuperTelekinesis.LeftClick Character: ", [&] {
        const TPoint By = ShoveOffset(Character->Facing);
        Character->Speed = 8.0f;
        // The goal is reckoned from the character's present position and facing; Z is kept.
        Character->MoveTo(Character->X + By.X, Character->Y + By.Y, Character->Z);
      });
    } else if (auto* Sprite = dynamic_cast<TSpriteObject*>(Target)) {
      Guard("Error TSuperTelekinesis.LeftClick Sprite: ", [&] { Sprite->Activate(); });
    }
  });
}

void TSuperTelekinesis::RightClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  Guard("Error SuperTelekinesis.RightClick: ", [&] {
    // CanMove comes first, so a refused target costs nothing. The points are taken before the
    // character test below.
    if (!CanMove(User, Target) || !PayOneOffCost(User, 2)) return;
    auto* Character = dynamic_cast<TCharacter*>(Target);
    if (!Character) return;
    // The remainder wraps the last facing round to the first: (7 + 1) % 8 = 0.
    Character->SetFacing(TFacing((uint8_t(Character->Facing) + 1) % 8));  // NW, NN, NE, ... WW, NW
    Character->Stand();
  });
}
