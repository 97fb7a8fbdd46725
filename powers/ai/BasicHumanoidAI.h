// The minds of the computer's humanoid characters: the factory that makes an AI by its class name,
// the geometry every AI measures with (the isometric range, the line of sight, the vision factor)
// and TBaseAI, the base of the humanoid AIs: the settings every such character may carry, facing
// and marking an attacker, opening doors it bumps into, thoughts shown under ESP and a stand action
// of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "objects/Character.h"

class TAniFigure;

// A new AI for the class name (any case): "scriptai" the scriptable AI, "companion" the companion's;
// anything else null. (The confusion AI is made only by the confusion effect.)
TAI* AssignHumanoidAI(const std::string& Name);

// B lies within Range of A on the isometric ground: the vertical distance counts double.
bool RangeTest(const TAniFigure* A, const TAniFigure* B, int32_t Range);
// No sight-blocking sub-cell between the two figures' map positions (false without a view).
bool HasLineOfSight(const TAniFigure* A, const TAniFigure* B);
// 1.0, 1.5 or 2.0 by the slope of the line from point 1 to point 2: a watcher sees further along
// steep lines, which the range test shortens.
double SightRangeFactor(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
// Random(N) for a range that may be empty or negative: 0 then (the generator still steps).
int32_t RandomBelow(int32_t N);
// The AI's frame-timer idiom: a Timer holding 0 is armed for Period frames past Counter; it fires
// once Counter passes the stored frame, and firing disarms it (0 again).
bool FrameTimerFires(int32_t& Timer, uint32_t Counter, int32_t Period);

// A comic hit word over a character: its kind (2..6) and its screen point.
struct THitWord {
  int32_t Kind = 0, X = 0, Y = 0;
};
// The word half the hits show over Owner, by its last drawn place on the screen; draws Random(2), then
// Random(20) for Y, Random(60) for X and Random(5) for the kind. None on the other half.
std::optional<THitWord> DrawHitWord(const TCharacter& Owner);

class TBaseAI : public TAI {
 public:
  ~TBaseAI() override;  // gives the character back the stand action it had before NewStand

  bool WorkOffScreen = false;  // also runs while the character is not drawn
  bool DoorBumped = false;     // bumped into a door during the current movement
  std::string SavedStand;      // the stand action NewStand replaced; empty without NewStand
  std::string ThinkIdle;       // the "Thinkidle" thoughts, lower case
  int32_t Wait = 0;            // wait countdown in executed AI frames

  void Init() override;
  void WasAttacked(TCharacter* Source, float Damage) override;
  void WasFirstAttacked(TCharacter* Source, float Damage) override;
  void CollideObject(TDoor* Door) override;
  void Highlighted() override;

 protected:
  // Faces the attacker and, half the time, marks the hit with a comic word.
  void ReactToHit(TCharacter* Source);
};
