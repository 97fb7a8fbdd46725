// The mind of a character who walks with the player: a party member, or a character under mind
// control. It keeps to a place in a formation that turns with the player's facing and depends on
// its place in the party, picks fights with the enemies it perceives, fights in one of two manners
// (melee by the combo table, or ranged: charging, circling and retreating after a heavy hit), steps
// aside when the player bumps into it and rests while a cut scene runs.
#pragma once

#include <cstdint>

#include "objects/Character.h"

struct TPoint;

class TCompanion : public TPartyAI {
 public:
  int32_t Shots = 0;          // charges at the current target in the ranged manner
  int32_t ShotLimit = 0;      // charges before it changes its place; 15 + Random(15) at set-up
  int32_t Blocked = 0;        // times the line to the target was blocked; above 3 it gives up
  int32_t MeleeTimer = 0;     // frame timers (see FrameTimerFires): periods 10, 40
  int32_t GuardTimer = 0;
  bool Engaged = false;       // fights its track
  bool Ranged = false;        // flag "MeleeRanged"
  bool Aggressive = false;    // flag "MeleeAggressive", and the default
  bool StrikeReady = false;   // in reach: strikes at the next chance
  int32_t FollowTimer = 0;    // period 16
  int32_t TacticAngle = 0;    // degrees: the next place on the circle about the target
  bool MoveAwayPending = false;
  int32_t Distance = 175;     // radius of that circle ("distance")
  int32_t AttackDelay = 0;    // frames between strikes
  int32_t AttackFrame = 0;    // frame timer of the next strike
  int32_t ComboCounter = 0;   // place in the combo table

  bool CollideFigure(TAniFigure* Figure) override;
  void WasAttacked(TCharacter* Source, float Damage) override;
  void OnStop() override;
  void OnNoPath() override;
  void Init() override;
  void Execute() override;

  void GuardPlayer();
  void FollowPlayer();
  void AttackMelee();
  void AttackRanged();
  void BattleTactic();
  void MoveAway();

 private:
  TCharacter* TrackCharacter() const;  // the track when it is a character
  void DropTrack();                    // track cleared, not engaged, standing plainly
  void RunToPlayer(int32_t SearchLimit);
  // The character it keeps to: its own leader while that lives on the map, else the player.
  TCharacter* CurrentLeader() const;
};

// The formation place of party member Index (0..4) as an offset from the player facing Facing;
// false for any other index.
bool FormationOffset(int32_t Index, TFacing Facing, TPoint& Offset);
// The place behind or beside a leader facing Facing: the offset of the far point.
TPoint FarPointOffset(TFacing Facing);
