#include "powers/AttackPowers.h"

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "mapengine/Resource.h"
#include "objects/Character.h"
#include "objects/Container.h"
#include "objects/Door.h"
#include "powers/PowerClasses.h"
#include "powers/PowerSeams.h"
#include "powers/effects/Effects.h"
#include "powers/effects/VisualEffects.h"

TSuperTelekinesis* SuperTelekinesis = nullptr;
TSuperForceHand* SuperForceHand = nullptr;
TSuperWhirlWind* SuperWhirlWind = nullptr;
TSuperElectricShock* SuperElectricShock = nullptr;
TSuperWindBlast* SuperWindBlast = nullptr;
TSuperKnockOutGas* SuperKnockOutGas = nullptr;
TSuperPsychicBlast* SuperPsychicBlast = nullptr;
TSuperEnergyDrain* SuperEnergyDrain = nullptr;
TSuperRepulse* SuperRepulse = nullptr;

namespace {

// The cost step's own log text: " Drain" after "RightClick".
std::string DrainText(const std::string& RightClickText) {
  std::string Text = RightClickText;
  const size_t At = Text.find("RightClick");
  if (At != std::string::npos) Text.insert(At + 10, " Drain");
  return Text;
}

// Stops its figure and has it stand.
void StopStand(TCharacter* C) {
  C->TAniFigure::Stop();
  C->Stand();
}

}  // namespace

// ---- the shared right click ----

TTargetedPower::TTargetedPower(const TPowerEntry& AEntry, const TStrikeRules& ARules)
    : TRegistryPower(AEntry), Rules(ARules) {}

TTargetedPower::~TTargetedPower() {
  Guard(ErrorText("Destory"), [&] {
    CastLook.reset();
    ReceiveLook.reset();
  });
}

void TTargetedPower::Activate(TCharacter* User, bool ShowEffect) {
  Guard(Rules.ActivateText ? std::string(Rules.ActivateText) : ErrorText("Activate"), [&] {
    if (!User) return;
    if (User == Player && PowerBar) PowerBar->DeActivateSpells();
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(Entry().Name);
    if (Rules.Arming == TStrikeRules::KeepsAttackPower) return;
    if (Rules.Arming == TStrikeRules::SetsAttackPowerClearsSpell) User->CurrentSpell = nullptr;
    User->AttackPower = this;
  });
}

void TTargetedPower::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!TakeOff(User, GetName())) return;
    User->CurrentSpell = nullptr;  // the current attack power stays usable
  });
}

bool TTargetedPower::PayFor(TCharacter* User) {
  bool Paid = true;
  const std::string Text = Rules.RightClickText ? std::string(Rules.RightClickText) : ErrorText("RightClick");
  Guard(DrainText(Text), [&] {
    if (!Rules.EveryUserPays) {
      Paid = PayOneOffCost(User, Rules.Cost);
      return;
    }
    Paid = User->PowerDrain + Rules.Cost < User->PowerPoints;
    if (Paid) User->PowerDrain += Rules.Cost;
  });
  return Paid;
}

void TTargetedPower::RightClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  Guard(Rules.RightClickText ? std::string(Rules.RightClickText) : ErrorText("RightClick"), [&] {
    TCharacter* Victim = Rules.FriendOrFoe ? UprightTarget(User, Target) : EnemyTarget(User, Target, Rules.SteadyTarget);
    if (!Victim || !MayStrike(Victim)) return;
    if (!CanUse(*User, Rules.UserNotThrowing)) return;
    if (Rules.StopFirst) StopStand(User);
    if (Rules.CostBeforeSight && !PayFor(User)) return;
    if (!InSight(*User, *Victim)) return;
    if (!Rules.CostBeforeSight && !PayFor(User)) return;
    ShowCast(User, Victim);
    Strike(User, Victim);
  });
}

void TTargetedPower::ShowCast(TCharacter* User, TCharacter* Target) {
  PlayCast(User, Target, "Cast");
  ApplyEffect(User, "Cast");
  PlayCastSound(*User);
}

void TTargetedPower::ShowCastLook(TCharacter* User) { AddLookEffect(User, CastLook.get(), User->FacingString()); }

void TTargetedPower::PlayCastSound(const TCharacter& User) const {
  if (!CastSound.empty()) PlaySoundAt(CastSound, User.X, User.Y);
}

void TTargetedPower::Hurt(TCharacter* User, TCharacter* Target) { Target->TakeDamage(User, Random(20) + 10, 2); }

// ---- Force Hand ----

TSuperForceHand::TSuperForceHand()
    : TTargetedPower({"TSuperForceHand", "superforcehand", "Force Hand", 68, 3, true, true, false, 0, true},
                     {.Arming = TStrikeRules::SetsAttackPower}) {
  CastLook = OpenPowerLook("engine\\fx\\forcehandcast.pox");
  ReceiveLook = OpenPowerLook("engine\\fx\\forcehandreceive.pox");
  LoadEffect("forcehandactivate.pox");
  SetSound("superforcehand.wav");
  SetCastSound("superforcehandcast.wav");
}

void TSuperForceHand::DefineRequirments() { Prerequisite = SuperTelekinesis; }

void TSuperForceHand::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!TakeOff(User, GetName())) return;
    User->AttackPower = nullptr;
  });
}

void TSuperForceHand::ShowCast(TCharacter* User, TCharacter* Target) {
  PlayCast(User, Target, "Cast");
  ShowCastLook(User);
  PlayCastSound(*User);
}

void TSuperForceHand::Strike(TCharacter* User, TCharacter* Target) {
  Target->AddEffect(NewHandEffect(ReceiveLook.get(), Target, User, 75, 2));
}

// ---- Whirl Wind: every user pays ----

TSuperWhirlWind::TSuperWhirlWind()
    : TTargetedPower({"TSuperWhirlWind", "superwhirlwind", "Whirl Wind", 30, 1, true, true, false, 0, true},
                     {.Cost = 30,
                      .EveryUserPays = true,
                      .Arming = TStrikeRules::SetsAttackPower,
                      .ActivateText = "Error TSuperWhirlwind.Activate: ",
                      .RightClickText = "Error SuperWhirlWind.RightClick : "}) {
  ReceiveLook = OpenPowerLook("engine\\fx\\wirlwindrecv.pox");
  CastLook = OpenPowerLook("engine\\fx\\wirlwindcast.pox");
  ActivationEffect = GenericActivate;
  SetSound("genericactivate.wav");
  SetCastSound("superwhirlwindcast.wav");
}

void TSuperWhirlWind::ShowCast(TCharacter* User, TCharacter* Target) {
  PlayCastSound(*User);
  PlayCast(User, Target, "Cast");
  AddLookEffect(User, CastLook.get(), Target->FacingString());
}

void TSuperWhirlWind::Strike(TCharacter*, TCharacter* Target) {
  Target->TAniFigure::Stop();
  Target->AddEffect(NewWhirlEffect(ReceiveLook.get(), Target));
}

// ---- Electric Shock: paid before the sight test ----

TSuperElectricShock::TSuperElectricShock()
    : TTargetedPower({"TSuperElectricShock", "superelectricshock", "Electric Shock", 64, 1, true, true, false, 0, true},
                     {.SteadyTarget = false, .CostBeforeSight = true}) {
  CastLook = OpenPowerLook("engine\\fx\\electricshockcast.pox");
  ReceiveLook = OpenPowerLook("engine\\fx\\electricshockreceive.pox");
  LoadEffect("electricshockactivate.pox");
  SetSound("superelectricshock.wav");
}

void TSuperElectricShock::ShowCast(TCharacter* User, TCharacter* Target) {
  PlayCast(User, Target, "Cast");
  ShowCastLook(User);
  PlaySoundAt(Sound, User->X, User->Y);
}

void TSuperElectricShock::Strike(TCharacter* User, TCharacter* Target) {
  AddLookEffect(Target, ReceiveLook.get(), User->FacingString());
  Hurt(User, Target);
}

// ---- Wind Blast ----

TSuperWindBlast::TSuperWindBlast()
    : TTargetedPower({"TSuperWindBlast", "superwindblast", "Wind Blast", 32, 4, true, true, false, 0, true}, {}) {
  ReceiveLook = OpenPowerLook("engine\\fx\\windblastreceive.pox");
  LoadEffect("windblastcast.pox");
  SetSound("superwindblast.wav");
  SetCastSound("superwindblastcast.wav");
}

void TSuperWindBlast::Strike(TCharacter* User, TCharacter* Target) {
  Target->AddEffect(NewHandEffect(ReceiveLook.get(), Target, User, 75, 2));
  Hurt(User, Target);
}

// ---- Knockout Gas: one gas at a time (kind 1065) ----

TSuperKnockOutGas::TSuperKnockOutGas()
    : TTargetedPower({"TSuperKnockOutGas", "superknockoutgas", "Knockout Gas", 66, 3, true, true, false, 0, true}, {}) {
  ReceiveLook = OpenPowerLook("engine\\fx\\knockoutgas.pox");
  LoadEffect("knockoutgascast.pox");
  SetSound("superknockoutgas.wav");
}

void TSuperKnockOutGas::Strike(TCharacter* User, TCharacter* Target) {
  Target->AddEffect(NewHandEffect(ReceiveLook.get(), Target, User, 0, 6, ekKnockoutGas));
  Target->Say("zzzz...", 0);
}

// ---- Psychic Blast: hurts and empties the target's power points ----

TSuperPsychicBlast::TSuperPsychicBlast()
    : TTargetedPower({"TSuperPsychicBlast", "superpsychicblast", "Psychic Blast", 56, 3, true, true, false, 0, true},
                     {.SteadyTarget = false, .UserNotThrowing = false, .Arming = TStrikeRules::SetsAttackPower}) {
  ReceiveLook = OpenPowerLook("engine\\fx\\psychicblastreceive.pox");
  LoadEffect("psychicblastcast.pox");
  SetSound("superpsychicblast.wav");
}

void TSuperPsychicBlast::Strike(TCharacter* User, TCharacter* Target) {
  AddLookEffect(Target, ReceiveLook.get(), User->FacingString());
  Hurt(User, Target);
  Target->PowerDrain = Target->PowerPoints;
}

// ---- Energy Drain ----

TSuperEnergyDrain::TSuperEnergyDrain()
    : TTargetedPower({"TSuperEnergyDrain", "superenergydrain", "Energy Drain", 74, 4, true, false, false, 0, true},
                     {.SteadyTarget = false,
                      .UserNotThrowing = false,
                      .StopFirst = true,
                      .Cost = 2,
                      .Arming = TStrikeRules::SetsAttackPowerClearsSpell}) {
  LoadEffect("energydrainactivate.pox");
  SetSound("superenergydrain.wav");
}

void TSuperEnergyDrain::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!TakeOff(User, GetName())) return;
    DefaultCursorFrame = 0;
    User->CurrentSpell = nullptr;
  });
}

void TSuperEnergyDrain::ShowCast(TCharacter* User, TCharacter*) { ApplyEffect(User, "Cast"); }

void TSuperEnergyDrain::Strike(TCharacter*, TCharacter* Target) {
  AddLookEffect(Target, ActivationEffect, Target->FacingString());
  if (Target->PowerDrain < Target->PowerPoints) Target->PowerDrain += 20;
}

// ---- Repulse ----

TSuperRepulse::TSuperRepulse()
    : TTargetedPower({"TSuperRepulse", "superrepulse", "Repulse", 46, 2, true, true, false, 0, true},
                     {.Cost = 8,
                      .Arming = TStrikeRules::SetsAttackPowerClearsSpell,
                      .RightClickText = "Error SuperRepulse.RightClick: "}) {
  LoadEffect("repulsecast.pox");
  SetSound("superrepulse.wav");
}

void TSuperRepulse::DefineRequirments() { Prerequisite = SuperTelekinesis; }

bool TSuperRepulse::MayStrike(TCharacter* Target) { return !Target->Unmoveable && !Target->IsKnockedBack(); }

void TSuperRepulse::Strike(TCharacter* User, TCharacter* Target) { Target->KnockBack(10, 150, User); }

// ---- Telekinesis ----

TSuperTelekinesis::TSuperTelekinesis()
    : TRegistryPower({"TSuperTelekinesis", "supertelekinesis", "Telekinesis", 80, 1, false, true, false, 0, false}) {
  LoadEffect("telekinesis.pox");
  SetSound("superesp.wav");
}

void TSuperTelekinesis::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    DefaultCursorFrame = 2;
    User->ActivePowers.Add(GetName());
    User->DoAction("Stand");
    User->SetFrozen(true);  // the user cannot walk while it moves things
    if (User->HaloCount++ == 0) User->AddEffect(new THaloEffect);
  });
}

void TSuperTelekinesis::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    if (!TakeOff(User, GetName())) return;
    User->SetFrozen(false);
    User->SetContDrain(false);  // never below 0: without a hold nothing changes
    if (--User->HaloCount <= 0) User->HaloCount = 0;
    DefaultCursorFrame = 0;
  });
}

bool TSuperTelekinesis::CanMove(TCharacter* User, TAniFigure* Target) {
  if (!User || !Target || !Upright(*User)) return false;
  auto* Character = dynamic_cast<TCharacter*>(Target);
  return !Character || Upright(*Character);
}

namespace {

// 150 pixels away from where the character looks.
TPoint ShoveOffset(TFacing Facing) {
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
    if (!CanMove(User, Target) || !PayOneOffCost(User, 5)) return;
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
        Character->MoveTo(Character->X + By.X, Character->Y + By.Y, Character->Z);
      });
    } else if (auto* Sprite = dynamic_cast<TSpriteObject*>(Target)) {
      Guard("Error TSuperTelekinesis.LeftClick Sprite: ", [&] { Sprite->Activate(); });
    }
  });
}

void TSuperTelekinesis::RightClick(TCharacter* User, TAniFigure* Target, int32_t, int32_t) {
  Guard("Error SuperTelekinesis.RightClick: ", [&] {
    if (!CanMove(User, Target) || !PayOneOffCost(User, 2)) return;
    auto* Character = dynamic_cast<TCharacter*>(Target);
    if (!Character) return;
    Character->SetFacing(TFacing((uint8_t(Character->Facing) + 1) % 8));  // NW, NN, NE, ... WW, NW
    Character->Stand();
  });
}
