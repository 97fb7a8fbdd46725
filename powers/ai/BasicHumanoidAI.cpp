// The AI factory, the AI geometry and the base humanoid AI.
#include "powers/ai/BasicHumanoidAI.h"

#include <algorithm>
#include <cstdlib>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "base/strFunctions.h"
#include "mapengine/view/AniView.h"
#include "objects/Door.h"
#include "platform/SysUtils.h"
#include "powers/ai/Companion.h"
#include "powers/ai/ScriptableAI.h"

// The name is matched without regard to case. An unknown name, or a constructor that throws, gives
// null, so callers must test the result; they also take over the bare pointer.
TAI* AssignHumanoidAI(const std::string& Name) {
  TAI* Result = nullptr;
  try {
    const std::string Class = LowerCase(Name);
    if (Class == "scriptai") Result = new TScriptableAI;
    else if (Class == "companion") Result = new TCompanion;
  } catch (const std::exception& E) {
    if (Log) Log->LogFmt("BasicHumanoidAI.AssignHumanoidAI", E.what());
  }
  return Result;
}

bool RangeTest(const TAniFigure* A, const TAniFigure* B, int32_t Range) {
  if (!A || !B) return false;
  // Height counts double, so the range is an ellipse half as high as it is wide. With Range 100,
  // offsets of 60 and 30 are inside (3600 + 3600 against 10000), 60 and 45 outside (3600 + 8100).
  // The 64-bit sums keep far coordinates from overflowing.
  const int64_t DX = std::llabs(int64_t(A->X) - B->X), DY = std::llabs((int64_t(A->Y) - B->Y) * 2);
  if (DX > Range || DY > Range) return false;
  if (DX <= Range / 2 && DY <= Range / 2) return true;
  return DX * DX + DY * DY <= int64_t(Range) * Range;
}

bool HasLineOfSight(const TAniFigure* A, const TAniFigure* B) {
  return A && B && Game && Game->LineOfSight(A->X, A->Y, B->X, B->Y);
}

double SightRangeFactor(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // Handled first because the slope would divide by zero; two equal points also get 2.0.
  if (X1 == X2) return 2.0;
  const float Slope = float(Y2 - Y1) / float(X2 - X1);
  if (Slope >= -0.25f && Slope <= 0.25f) return 1.0;
  if (Slope >= -2.0f && Slope <= 2.0f) return 1.5;
  return 2.0;
}

int32_t RandomBelow(int32_t N) { return Random(std::max(N, 0)); }

// A Timer of 0 means unarmed. With Counter 1000 and Period 20 the first call stores 1020 and
// returns false, the first call at 1021 or later fires and clears it, and the one after arms it
// again. Callers store 1 to make the next call fire.
bool FrameTimerFires(int32_t& Timer, uint32_t Counter, int32_t Period) {
  if (Timer == 0) {
    Timer = int32_t(Counter) + Period;
    return false;
  }
  if (int64_t(Counter) <= Timer) return false;
  Timer = 0;
  return true;
}

std::optional<THitWord> DrawHitWord(const TCharacter& Owner) {
  if (Random(2) != 0) return std::nullopt;
  THitWord Word;
  const int32_t Left = Owner.View ? Owner.View->Left : 0, Top = Owner.View ? Owner.View->Top : 0;
  Word.Y = Top + Owner.ScreenY + 10 + Random(20);
  Word.X = Left + Owner.ScreenX + Owner.OffsetX + Random(60) - 30;
  Word.Kind = 2 + Random(5);
  return Word;
}

// ---- TBaseAI ----

TBaseAI::~TBaseAI() {
  if (Character && !SavedStand.empty()) Character->StandAction = SavedStand;
}

void TBaseAI::Init() {
  TCharacter& C = *Character;
  DoorBumped = false;
  ThinkIdle = LowerCase(C.Property("Thinkidle"));
  WorkOffScreen = C.HasFlag("WorkOffScreen");
  if (C.HasFlag("NoHighLight")) C.Highlightable = false;
  const std::string Transparent = LowerCase(C.Property("Transparent"));
  int32_t Amount = 0;
  // An empty or non-numeric value leaves the blending alone, as does "100"; "40" blends at 40 and
  // "150" is cut to 100.
  if (Transparent != "100" && TryStrToInt(Transparent, Amount)) {
    C.BlendAmount = std::clamp(Amount, 0, 100);  // the driver blends 0..100 per cent
    C.BlendMode = 1;
  }
  const std::string NewStand = LowerCase(C.Property("NewStand"));
  if (!NewStand.empty()) {
    // An empty SavedStand tells the destructor there is nothing to restore, so an empty stand
    // action is saved under a name.
    SavedStand = C.StandAction.empty() ? "Stand" : C.StandAction;
    C.StandAction = strTokenAt(NewStand, ',', 0);
  }
}

void TBaseAI::ReactToHit(TCharacter* Source) {
  if (!Source || !Character) return;
  Character->Face(Source->X, Source->Y);
  const std::optional<THitWord> Word = DrawHitWord(*Character);
  if (Word && HitWords) HitWords->AddPow(Word->Kind, Word->X, Word->Y);
}

void TBaseAI::WasAttacked(TCharacter* Source, float) { ReactToHit(Source); }
void TBaseAI::WasFirstAttacked(TCharacter* Source, float) { ReactToHit(Source); }

void TBaseAI::CollideObject(TDoor* Door) {
  Guard("Error TBaseAI.CollideObject: ", [&] {
    TAI::CollideObject(Door);
    if (!Door) return;
    DoorBumped = true;
    // A door with a key name stays shut, though the bump is still recorded.
    if (Door->Closed && Door->KeyName.empty()) Door->Open();
  });
}

void TBaseAI::Highlighted() {
  if (Player && Character && Player->HasActivePower("superesp"))
    RunScript(Character, "thinkrand(" + ThinkIdle + ")");
}
