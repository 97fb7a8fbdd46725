/*
 * Moves and fights for a character that accompanies the player, one decision per frame. Execute
 * runs the base step, drops a stale track, lets GuardPlayer find or give up an enemy, and then
 * follows, strikes or charges, or does none of these. The character's track and Engaged steer that
 * choice together: with neither set it follows, with both set it fights. The event methods change
 * the same two between frames, so code that clears one has to keep the other in step. Movement is
 * only requested here, and later frames ask IsMoving before deciding again.
 */
#include "powers/ai/Companion.h"

#include <cmath>
#include <memory>

#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "objects/ObjectSeams.h"
#include "platform/SysUtils.h"
#include "powers/ai/BasicHumanoidAI.h"
#include "powers/ai/ScriptableAI.h"

namespace {

constexpr int32_t GuardPeriod = 40, FollowPeriod = 16, MeleePeriod = 10;
// Up to 160 from the player it stays put, from there to 300 it takes its usual place, and beyond
// 300 it runs for the far point.
constexpr int32_t GuardRange = 300, KeepUpDistance = 160, FarDistance = 300;

// The facing's column of the formation tables: NN; NE, EE, SE; SS; NW, SW, WW.
int32_t FacingColumn(TFacing Facing) {
  switch (Facing) {
    case TFacing::NN: return 0;
    case TFacing::NE:
    case TFacing::EE:
    case TFacing::SE: return 1;
    case TFacing::SS: return 2;
    default: return 3;
  }
}

// Distance on the isometric ground: the vertical difference counts twice.
double GroundDistance(const TAniFigure& A, const TAniFigure& B) {
  // 30 across and 20 down measure 50: the root of 30 squared plus 40 squared.
  const double DX = double(A.X) - B.X, DY = 2.0 * (double(A.Y) - B.Y);
  return std::sqrt(DX * DX + DY * DY);
}

// Without a view the answer is false, so callers take their blocked branch.
bool PathIsClear(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { return Game && Game->ClearPath(X1, Y1, X2, Y2); }

double Radians(int32_t Degrees) { return double(float(Degrees) * 2.0f * float(M_PI) / 360.0f); }
int32_t RoundToInt(double Value) { return int32_t(std::nearbyint(Value)); }

}  // namespace

// The party index picks the row and the facing the column: index 1 with the player facing EE reads
// column 1, (-50, 50). Offset is left untouched when the result is false.
bool FormationOffset(int32_t Index, TFacing Facing, TPoint& Offset) {
  static const TPoint Table[5][4] = {
      {{0, -50}, {-50, 0}, {0, 50}, {50, 0}},       {{-50, 50}, {-50, 50}, {-50, -50}, {50, 50}},
      {{50, 50}, {-50, -50}, {50, -50}, {50, -50}}, {{0, 50}, {-50, 0}, {0, -50}, {50, 0}},
      {{0, 85}, {-85, 0}, {0, -85}, {85, 0}},
  };
  if (Index < 0 || Index > 4) return false;
  Offset = Table[Index][FacingColumn(Facing)];
  return true;
}

TPoint FarPointOffset(TFacing Facing) {
  static const TPoint Far[4] = {{0, -50}, {-50, 0}, {0, 50}, {50, 0}};
  return Far[FacingColumn(Facing)];
}

// ---- helpers ----

TCharacter* TCompanion::TrackCharacter() const {
  // Null also for a track that is no character, which is why Execute asks for the bare track
  // separately.
  return Character ? dynamic_cast<TCharacter*>(Character->Track.get()) : nullptr;
}

void TCompanion::DropTrack() {
  Character->SetTrack(nullptr);
  Engaged = false;
  Character->StandAction = "stand";
}

void TCompanion::RunToPlayer(int32_t SearchLimit) {
  if (Player) Character->RunTo(Player->X, Player->Y, SearchLimit);
}

TCharacter* TCompanion::CurrentLeader() const {
  TCharacter* Own = Character ? Character->Leader.get() : nullptr;
  return Own ? Own : Player;
}

// ---- set-up and the frame step ----

void TCompanion::Init() {
  GuardTag("MiscAI.TCompanion.Init", [&] {
    MeleeTimer = GuardTimer = Shots = Blocked = 0;
    ShotLimit = 15 + Random(15);
    Engaged = false;
    AttackDelay = 0;
    if (!Character) return;
    Ranged = false;
    Aggressive = true;
    if (Character->HasFlag("MeleeRanged")) Ranged = true, Aggressive = false;
    // Tested last, so this flag wins when a character carries both; exactly one manner is on
    // afterwards.
    if (Character->HasFlag("MeleeAggressive")) Ranged = false, Aggressive = true;
    Character->SetProperty("idleduty", "stand");
    Distance = StrToIntDef(Character->Property("distance"), 175);
  });
}

void TCompanion::Execute() {
  TPartyAI::Execute();
  if (InCutScene || !Character) return;
  GuardTag("MiscAI.TCompanion.Execute", [&] {
    // Refreshed each frame because FollowPlayer reads the stored pointer.
    Leader = CurrentLeader();
    TCharacter* Track = TrackCharacter();
    const TGameObject* Followed = Character->Track.get();
    if (Followed && (Followed == Leader || Followed == Character || (Track && Track->Dead))) DropTrack();
    // The fourth blocked attempt gives the target up. The count runs on across targets until then.
    if (Blocked > 3) {
      DropTrack();
      Blocked = 0;
    }
    Track = TrackCharacter();
    // Once engaged with a living target, GuardPlayer no longer runs, so its range and path checks
    // do not end a fight.
    if (!Engaged || (Track && Track->Dead)) GuardPlayer();
    // From 0, twelve steps of 45 reach 540, and the angle restarts somewhere from 180 to 539.
    if (TacticAngle > 535) TacticAngle = 180 + Random(360);
    if (MoveAwayPending && !Character->IsMoving()) {
      MoveAway();
      return;
    }
    const bool HasTrack = Character->Track.get() != nullptr;
    // A track without Engaged falls through both branches: a ranged companion that was just hit
    // waits for GuardPlayer to engage it.
    if (!Engaged && !HasTrack) FollowPlayer();
    else if (HasTrack && Engaged) {
      if (Aggressive) AttackMelee();
      else if (Ranged) AttackRanged();
    }
  });
}

// ---- guarding and following ----

void TCompanion::GuardPlayer() {
  GuardTag("MiscAI.TCompanion.GuardPlayer", [&] {
    TCharacter& C = *Character;
    if (FrameTimerFires(GuardTimer, FrameCounter, GuardPeriod)) {
      const std::unique_ptr<TStringList> Enemies = GetPerceptibleEnemies(&C, 0);
      const int Count = Enemies ? Enemies->Count() : 0;
      if (Count > 0) {
        const int Pick = Count == 1 ? 0 : Random(Count);
        C.SetTrack(dynamic_cast<TGameObject*>(Enemies->Objects(Pick)));
        Engaged = true;
        C.StandAction = "AttackStance";
      } else {
        // An empty search leaves the track alone; the check below decides whether it stays.
        Engaged = false;
        C.StandAction = "stand";
      }
    }
    TGameObject* Track = C.Track.get();
    if (!Track) return;
    // Checked on every call, not just when the timer fires, so an enemy picked beyond the range or
    // behind an obstacle is dropped at once.
    if (RangeTest(Track, &C, GuardRange) && PathIsClear(C.X, C.Y, Track->X, Track->Y)) return;
    DropTrack();
    RunToPlayer(4);
  });
}

void TCompanion::FollowPlayer() {
  Guard("Error Companion FollowPlayer: ", [&] {
    TCharacter& C = *Character;
    const bool Fires = FrameTimerFires(FollowTimer, FrameCounter, FollowPeriod);
    C.SetTrack(nullptr);
    Engaged = false;
    if (!Fires || !Player) return;
    // Measured to the player even when the character keeps to another leader.
    const double D = GroundDistance(C, *Player);
    if (D <= KeepUpDistance) return;
    TCharacter* Lead = Leader ? Leader : Player;
    if (D > FarDistance) {
      const TPoint Off = FarPointOffset(Lead->Facing);
      const int32_t X = Lead->X + Off.X, Y = Lead->Y + Off.Y;
      // The path is tested from the chosen place to the leader, so a place cut off from the leader
      // is replaced by the leader's own position.
      if (PathIsClear(X, Y, Lead->X, Lead->Y)) C.RunTo(X, Y, 48);
      else C.RunTo(Lead->X, Lead->Y, 48);
      return;
    }
    if (C.PartyMember) {
      TPoint Off;
      // A member missing from the list gets index -1 and stays where it is.
      if (!FormationOffset(PartyList ? PartyList->IndexOf(&C) : -1, Player->Facing, Off)) return;
      const int32_t X = Player->X + Off.X, Y = Player->Y + Off.Y;
      if (PathIsClear(X, Y, Player->X, Player->Y)) C.RunTo(X, Y, 48);
      else C.RunTo(Player->X, Player->Y, 48);
      return;
    }
    const int32_t DX = Random(220) - 110;
    const int32_t DY = Random(220) - 110;
    C.RunTo(Lead->X + DX, Lead->Y + DY, 48);
  });
}

// ---- the two manners of fighting ----

void TCompanion::AttackMelee() {
  GuardTag("MiscAI.TCompanion.AttackMelee", [&] {
    TCharacter& C = *Character;
    TCharacter* Track = TrackCharacter();
    if (!Track) return;
    // StrikeReady carries the "in reach" finding from one frame to the next; being thrown down
    // voids it, and reach must be found again.
    if (C.IsKnockedBack() || C.IsDown()) StrikeReady = false;
    if (C.IsMoving()) {
      Guard("Error Companion AttackMelee1: ", [&] {
        if (FrameTimerFires(MeleeTimer, FrameCounter, MeleePeriod) && !C.InRange(Track))
          C.RunTo(Track->X, Track->Y, 16);
      });
    }
    // The timer stands last so that it is armed only when a strike is possible. With a delay of 0
    // it arms in one frame and fires in the next.
    if (C.IsReady() && StrikeReady && !Track->IsDown() && FrameTimerFires(AttackFrame, FrameCounter, AttackDelay)) {
      // One time in three the stored frame is 1, normally long past, so the next strike skips the
      // arming frame.
      AttackFrame = Random(3) == 0 ? 1 : 0;
      C.Face(Track->X, Track->Y);
      const int32_t Strength = ComboStrength(ComboCounter);
      // A strength of 0 is a pause in the combo: the counter has moved on, but no blow falls.
      if (Strength > 0) C.Attack(Track, Strength);
      StrikeReady = false;
    }
    if (C.IsMoving() || StrikeReady) return;
    Guard("Error Companion AttackMelee3: ", [&] {
      // Reached in the same frame as a strike, so a target that strike killed is left at once.
      if (Track->Dead || !Track->Enabled) {
        DropTrack();
        RunToPlayer(16);
      } else if (C.InRange(Track)) {
        StrikeReady = true;
      } else {
        C.RunTo(Track->X, Track->Y, 48);
      }
    });
  });
}

void TCompanion::AttackRanged() {
  Guard("Error HumanoidArcher Attack: ", [&] {
    TCharacter& C = *Character;
    TCharacter* Track = TrackCharacter();
    if (!Track || C.IsMoving()) return;
    if (Track->Dead || !Track->Enabled) {
      DropTrack();
      RunToPlayer(4);
      Shots = 0;
      return;
    }
    if (Shots >= ShotLimit) {
      BattleTactic();
      return;
    }
    // With someone in the way it changes place two times in three and charges regardless on the
    // third.
    if (IsAnyBodyInthWay(&C, Track, 1) && Random(3) != 0) {
      ++Blocked;
      BattleTactic();
      return;
    }
    ++Shots;
    C.Face(Track->X, Track->Y);
    C.RunTo(Track->X, Track->Y, 64);
  });
}

// The next point, 45 degrees on, of an ellipse about the target, flattened for the isometric view.
void TCompanion::BattleTactic() {
  Guard("Error Companion BattleTactic: ", [&] {
    Shots = 0;
    TCharacter& C = *Character;
    TGameObject* Track = C.Track.get();
    if (!Track || C.IsMoving()) return;
    TacticAngle += 45;
    // With a radius of 175 and an angle of 45 the point lies 124 across and 62 down from the
    // target.
    const float A = float(Radians(TacticAngle)), R = float(Distance);
    C.WalkTo(Track->X + RoundToInt(std::cos(A) * R), Track->Y + RoundToInt(R * std::sin(A) / 2), 48);
  });
}

void TCompanion::MoveAway() {
  Guard("Error Companion MoveAway: ", [&] {
    TCharacter& C = *Character;
    // Facing the target first makes the facing tell which side to flee from; the point then lies
    // 200 to the opposite side.
    if (TGameObject* Track = C.Track.get()) C.Face(Track->X, Track->Y);
    const std::string Facing = C.FacingString();
    int32_t X, Y;
    if (Facing.find('E') != std::string::npos) {
      X = C.X - 200;
      Y = C.Y + Random(400) - 200;
    } else if (Facing.find('W') != std::string::npos) {
      X = C.X + 200;
      Y = C.Y + Random(400) - 200;
    } else if (Facing.find("SS") != std::string::npos) {
      X = C.X + Random(400) - 200;
      Y = C.Y - 200;
    } else {
      X = C.X + Random(400) - 200;
      Y = C.Y + 200;
    }
    C.RunTo(X, Y, 48);
    MoveAwayPending = false;
  });
}

// ---- events ----

void TCompanion::WasAttacked(TCharacter* Source, float Damage) {
  GuardTag("MiscAI.TCompanion.WasAttacked", [&] {
    TPartyAI::WasAttacked(Source, Damage);
    if (!Character || !Source || !Character->IsEnemy(Source)) return;
    Character->SetTrack(Source);
    if (Aggressive) Engaged = true;
    // With 100 hit points and a drain of 40, damage above 6 calls for a retreat, which Execute
    // starts once the character stands still.
    if (Ranged && Damage > float(Character->HitPoints - Character->HitDrain) / 10) MoveAwayPending = true;
  });
}

bool TCompanion::CollideFigure(TAniFigure* Figure) {
  return GuardValue("Error TCompanion CollideFigure: ", false, [&] {
    TCharacter* Lead = CurrentLeader();
    if (!Lead || !Figure || !Character) return false;
    TCharacter& C = *Character;
    // Only without a target does it make room, walking to a random point at most about 150 from
    // its leader.
    if (Figure == Current && !C.Track.get()) {
      const float R = float(Random(150));
      const float A = float(Radians(Random(360)));
      C.WalkTo(Lead->X + RoundToInt(std::cos(A) * R) + 10, Lead->Y + RoundToInt(std::sin(A) * R / 2) + 10, 4);
    }
    auto* Other = dynamic_cast<TCharacter*>(Figure);
    return Other && !Other->Dead && (Other == C.Track.get() || C.IsEnemy(Other));
  });
}

void TCompanion::OnStop() {
  GuardTag("MiscAI.TCompanion.OnStop", [&] {
    if (!Character || Character->Track.get() || !Player) return;
    Character->Face(Player->X, Player->Y);
    Character->Stand();
  });
}

void TCompanion::OnNoPath() {
  GuardTag("MiscAI.TCompanion.OnNoPath", [&] {
    if (!Character || !Character->Track.get()) return;
    // The stand action stays as it is until GuardPlayer's timer next sets it.
    Character->SetTrack(nullptr);
    Engaged = false;
  });
}
