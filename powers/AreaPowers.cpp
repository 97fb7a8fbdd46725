/*
 * Runs four powers that act on an area or the whole map: a quake, a sonic boom, and stopping and
 * slowing time. Activate puts the power's name in the user's ActivePowers, and DeActivate undoes
 * the effect only if the name was still there, so a repeated switch-off changes nothing. The quake
 * and the boom count frames in DoFrame, strike partway through and switch themselves off. The two
 * time powers change everything at once in Activate and must reverse it in DeActivate. ForOthers
 * and ForPooledProjectiles are the shared walks over objects and shots.
 */
#include "powers/AreaPowers.h"

#include <functional>

#include "base/ErrorGuard.h"
#include "base/globalDeclare.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/projectiles/Projectile.h"
#include "objects/projectiles/SpriteManager.h"
#include "powers/PowerClasses.h"
#include "powers/SuperPowers.h"
#include "powers/effects/VisualEffects.h"

TSuperEarthQuake* SuperEarthQuake = nullptr;
TSuperTimeStop* SuperTimeStop = nullptr;
TSuperTimeSlow* SuperTimeSlow = nullptr;
TSuperSonicBoom* SuperSonicBoom = nullptr;

namespace {

// Each enabled sprite object of the registry but User, by index: what a visit does may change the
// registry (a script run by a knock-down), so the walk re-reads its bounds at every step.
void ForOthers(TCharacter* User, const std::function<void(TSpriteObject&)>& Visit) {
  for (int I = 0; FigureInstances && I < FigureInstances->Count(); ++I) {
    auto* Object = dynamic_cast<TSpriteObject*>(FigureInstances->Objects(I));
    if (Object && Object != User && Object->Enabled) Visit(*Object);
  }
}

// Each projectile of the sprite pool, lit or not.
void ForPooledProjectiles(const std::function<void(TProjectile&)>& Visit) {
  if (!SpriteManager) return;
  for (TSpriteObject* Sprite : SpriteManager->Sprites)
    if (auto* Shot = dynamic_cast<TProjectile*>(Sprite)) Visit(*Shot);
}

}  // namespace

// ---- Earth Quake ----

TSuperEarthQuake::TSuperEarthQuake()
    : TRegistryPower({"TSuperEarthQuake", "superearthquake", "Earth Quake", 10, 4, false, false, false, 0, false}) {
  LoadEffect("quake.pox");
  SetSound("superearthquake.wav");
}

// Copies the pointer as it is at the time of the call, so SuperStrength2 has to be set before this
// runs.
void TSuperEarthQuake::DefineRequirments() { Prerequisite = SuperStrength2; }

// A quake whose user was freed, died or left the map (its name dropped without a switch-off) has
// stopped for good: its counter must not lock the power for the rest of the run.
bool TSuperEarthQuake::QuakeRunning() {
  // The counter is 1 to 28 while a quake is under way. From 29 on DeActivate accepts the
  // switch-off, so the quake no longer counts as running.
  if (QuakeCounter <= 0 || QuakeCounter > 28) return false;
  TCharacter* User = QuakeUser;
  return User && !User->IsDead() && User->ActivePowers.IndexOf(GetName()) >= 0;
}

void TSuperEarthQuake::Activate(TCharacter* User, bool) {
  Guard(ErrorText("Activate"), [&] {
    // The counter and user are single fields of the power, so only one quake can run at a time,
    // whoever starts it. A return inside the lambda leaves just the lambda, not the method.
    if (!User || !CanUse(*User, false) || EarthQuakeActive || QuakeRunning()) return;
    if (User != Player && Player) Player->TAniFigure::Stop();
    User->TAniFigure::Stop();
    // Figures without a quake action just stand.
    if (!User->DoAction("Quake")) User->Stand();
    DeActivateIfActive(User, SuperInvis);
    bool Paid = true;
    Guard(ErrorText("Activate"), [&] { Paid = PayOneOffCost(User, 20); });
    // An unpaid quake stops here, before the name is added, so there is nothing to switch off
    // later. Paid starts as true, so only a false from PayOneOffCost gets here.
    if (!Paid) return;
    User->ActivePowers.Add(GetName());
    QuakeCounter = 0;
    QuakeUser = User;
  });
}

// The quake's timeline: the effect and EarthQuakeActive at frame 14, the knock-downs at 16, the
// end at 30. The equality tests make each step happen once.
bool TSuperEarthQuake::DoFrame(TCharacter* User) {
  Guard(ErrorText("DoFrame"), [&] {
    if (!User) return;
    ++QuakeCounter;
    if (QuakeCounter == 14) {
      EarthQuakeActive = true;
      ApplyEffect(User, "Default");
    }
    if (QuakeCounter == 16) {
      // The whole map shakes: no distance limit.
      ForOthers(User, [&](TSpriteObject& Object) {
        auto* C = dynamic_cast<TCharacter*>(&Object);
        // Characters without a fall are left alone here, unlike in the sonic boom. The null test
        // must stay first, since objects that are not characters come through too.
        if (!C || !C->HasAction("fall") || !C->IsEnemy(User) || C->IsDead()) return;
        C->TAniFigure::Stop();
        C->KnockDown(3);
      });
    }
    if (QuakeCounter > 29) {
      DeActivate(User);
      User->Stand();
    }
  });
  return true;
}

void TSuperEarthQuake::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // Up to frame 28 a switch-off is refused before TakeOff is called, so the name stays and the
    // quake runs its course. DoFrame calls this at 30, when the test passes.
    if (QuakeCounter <= 28 || !TakeOff(User, GetName())) return;
    EarthQuakeActive = false;
    QuakeCounter = 0;
    QuakeUser = nullptr;
    if (User == Player) Active = false;
    else if (Player) Player->SetFrozen(false);
    User->SetFrozen(false);
  });
}

// ---- Sonic Boom ----

TSuperSonicBoom::TSuperSonicBoom()
    : TRegistryPower({"TSuperSonicBoom", "supersonicboom", "Sonic Boom", 38, 4, false, false, false, 0, false}) {
  LoadEffect("sonicboom.pox");
  SetSound("supersonicboom.wav");
}

void TSuperSonicBoom::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User || !CanUse(*User, false)) return;
    if (ShowEffect) ApplyEffect(User, "cast");
    User->ActivePowers.Add(GetName());
    // The count must restart here: the last boom left it at 28, and DoFrame would switch a new one
    // off at once without reaching 16.
    BoomCounter = 0;
  });
}

bool TSuperSonicBoom::DoFrame(TCharacter* User) {
  Guard(ErrorText("DoFrame"), [&] {
    if (!User) return;
    ++BoomCounter;
    // The blow lands once, 16 frames after the cast, on the enemies within 450 at that moment, not
    // on those near when it began.
    if (BoomCounter == 16) {
      std::unique_ptr<TStringList> Near = GetNearbyEnemies(User, 450);
      for (int I = 0; Near && I < Near->Count(); ++I) {
        auto* C = dynamic_cast<TCharacter*>(Near->Objects(I));
        if (!C || C->IsDead()) continue;
        // Each victim gets a TBoom of its own.
        auto* Boom = new TBoom;
        C->TAniFigure::Stop();
        C->AddEffect(Boom);
        C->KnockDown(5);  // one without a fall dies of it
      }
    }
    // Reached at frame 28, twelve frames after the blow.
    if (BoomCounter > 27) SwitchOff(this, User);
  });
  return true;
}

void TSuperSonicBoom::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] { TakeOff(User, GetName()); });
}

// ---- Stop Time ----

TSuperTimeStop::TSuperTimeStop()
    : TRegistryPower({"TSuperTimeStop", "supertimestop", "Stop Time", 18, 5, false, false, false, 0, false}) {
  LoadEffect("timestop.pox");
  SetSound("supertimestop.wav");
}

// SuperTimeSlow starts as null, so it must be created before this copies it.
void TSuperTimeStop::DefineRequirments() { Prerequisite = SuperTimeSlow; }

void TSuperTimeStop::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(GetName());
    User->SetContDrain(true);
    // Only the user is spared: allies and the player, when someone else stops time, are frozen
    // too.
    ForOthers(User, [](TSpriteObject& Object) {
      if (auto* C = dynamic_cast<TCharacter*>(&Object)) C->SetFrozen(true);
      Object.SetFrame(Object.Frame);  // stops its animation where it stands
    });
    // The user's own shots in the pool are held as well.
    ForPooledProjectiles([](TProjectile& Shot) { Shot.SetFrozen(true); });
  });
}

bool TSuperTimeStop::DoFrame(TCharacter* User) {
  Guard(ErrorText("DoFrame"), [&] {
    // Only the player pays for holding time still; PowerDrain grows by one with each frame.
    if (User && User == Player) ++User->PowerDrain;
  });
  return true;
}

void TSuperTimeStop::DeActivate(TCharacter* User) {
  Guard(ErrorText("DeActivate"), [&] {
    // Must come before the walks: a switch-off without an active stop would otherwise unfreeze
    // characters held by something else and restart everyone's action.
    if (!TakeOff(User, GetName())) return;
    User->SetContDrain(false);
    ForOthers(User, [](TSpriteObject& Object) {
      if (auto* C = dynamic_cast<TCharacter*>(&Object)) {
        C->SetFrozen(false);
        C->Stand();
      } else {
        // SetFrame halted these objects' animation in Activate, so it has to be started again.
        Object.DoAction("default");
      }
    });
    // Shots made while time stood still were never held and keep their speed.
    ForPooledProjectiles([](TProjectile& Shot) {
      if (Shot.Frozen) Shot.SetFrozen(false);
    });
  });
}

// ---- Slow Time ----

TSuperTimeSlow::TSuperTimeSlow()
    : TRegistryPower({"TSuperTimeSlow", "supertimeslow", "Slow Time", 16, 3, false, false, false, 0, false}) {
  LoadEffect("timeslow.pox");
  SetSound("supertimestop.wav");
}

namespace {

// Serves both as the frames added to an object's animation delay and, times 3, as the speed taken
// from shots.
constexpr int32_t SlowLevel = 3;

// A character walks Change faster (negative: slower); any other object's animation delay changes
// by Delay frames (never below none) and it restarts its default animation.
void ChangePace(TSpriteObject& Object, float Change, int32_t Delay) {
  if (auto* C = dynamic_cast<TCharacter*>(&Object)) {
    C->Stand();
    C->SetMovement(C->Movement + Change);
    C->CalcStats();
    return;
  }
  // Worked out in 32 bits because Delay is unsigned 16-bit: 2 - 3 has to become 0, not wrap round
  // to 65535. Slowing by 3 takes a delay of 4 to 7, and the reverse brings it back to 4.
  const int32_t Slowed = int32_t(Object.Delay) + Delay;
  Object.Delay = uint16_t(Slowed < 0 ? 0 : Slowed);
  Object.DoAction("default");
}

}  // namespace

void TSuperTimeSlow::Activate(TCharacter* User, bool ShowEffect) {
  Guard(ErrorText("Activate"), [&] {
    if (!User) return;
    if (ShowEffect) ApplyEffect(User, "Default");
    User->ActivePowers.Add(GetName());
    // Both levels must be set before the walks, since the lambdas capture nothing and read these
    // globals.
    TimeSlowLevel = SlowLevel;
    FigureDelay = SlowLevel;
    User->SetContDrain(true);
    ForOthers(User, [](TSpriteObject& Object) {
      // Shots are left out here because they are slowed through Speed in the next walk, not
      // through their animation.
      if (!dynamic_cast<TProjectile*>(&Object)) ChangePace(Object, -3.0f, FigureDelay);
    });
    ForPooledProjectiles([](TProjectile& Shot) {
      // At level 3 this takes off 9: a shot at speed 12 drops to 3. The floor of 1 keeps slow
      // shots from stopping or flying backwards.
      Shot.Speed -= 3.0f * float(TimeSlowLevel);
      if (Shot.Speed < 1.0f) Shot.Speed = 1.0f;
    });
  });
}

void TSuperTimeSlow::DeActivate(TCharacter* User) {
  // Without this test a switch-off of an inactive power would make every other character 3 faster
  // than before.
  if (!User || User->ActivePowers.IndexOf(GetName()) < 0) return;
  Guard(ErrorText("DeActivate"), [&] {
    TakeOff(User, GetName());
    User->SetContDrain(false);
    ForOthers(User, [](TSpriteObject& Object) { ChangePace(Object, 3.0f, -FigureDelay); });
    ForPooledProjectiles([](TProjectile& Shot) { Shot.Speed += 3.0f * float(TimeSlowLevel); });
  });
  // Cleared only after the walks, which need the values Activate set to know how much to give
  // back.
  TimeSlowLevel = 0;
  FigureDelay = 0;
}
