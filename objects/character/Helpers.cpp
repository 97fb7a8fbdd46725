// Small free routines of the character unit.
#include "objects/character/Helpers.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"
#include "mapengine/Facings.h"
#include "base/Arithmetic.h"
#include "base/Random.h"
#include "objects/projectiles/Projectile.h"
#include "objects/character/Symbols.h"
#include "platform/SysUtils.h"

// Works out facings, scattered aim points, blocked lines of fire, balloon times and repaired names
// for the character classes. Distances are taken with the vertical part doubled, except in
// GetFacing, which passes raw coordinates on. The longer routines run inside GuardError and set
// their default result beforehand or write their output late, so a failure leaves the caller a
// usable value.
TFacing GetFacing(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { return TFacing(FacingTowards(X1, Y1, X2, Y2)); }

TFacing StrToTFacing(const std::string& Text) {
  const std::string U = UpperCase(Text);
  for (int32_t F = 0; F < FacingCount; ++F)
    if (U == FacingNames[F]) return TFacing(F);
  // An unknown or misspelt name is not reported; it ends here as SS.
  return TFacing::SS;
}

void ComputeTrajectory(TAniFigure* Shooter, int32_t& X, int32_t& Y, float Spread) {
  GuardError("ComputeTrajectory: ", [&] {
    if (!Shooter) throw std::invalid_argument("no shooter");
    constexpr double Pi = 3.1415926535;
    const double Dx = double(X) - Shooter->X, Dy2 = 2.0 * (double(Y) - Shooter->Y);
    const double D = std::sqrt(Dx * Dx + Dy2 * Dy2);
    double A;
    // A vertical aim is handled apart because Dy2 / Dx would divide by zero.
    if (Dx == 0) A = Dy2 >= 0 ? Pi / 2 : 3 * Pi / 2;
    else {
      A = std::atan(Dy2 / Dx);
      // atan covers only the right half of the circle, so aims to the left need half a turn more:
      // Dx = -10 and Dy2 = 10 give -Pi/4, which becomes 3*Pi/4.
      if (Dx < 0) A += Pi;
      else if (A < 0) A += 2 * Pi;
    }
    // Pi / 90 is two degrees in radians, so a factor of 0.5 with Spread 10 turns the aim by 10
    // degrees.
    const float Turned = float(A + (Random() - 0.5) * Spread * Pi / 90);
    X = Shooter->X + arith::RoundInt(std::cos(Turned) * D);
    // Halving the sine part undoes the doubling of Dy2 and returns to map coordinates.
    Y = Shooter->Y + arith::RoundInt(std::sin(Turned) * D / 2);
  });
}

// The ray from Source towards Target (Y doubled) against each figure's circle. Computed in double:
// the squares of real map distances overflow 32 bits.
bool IsAnyBodyInthWay(TAniFigure* Source, TAniFigure* Target, int32_t Width) {
  bool Found = false;
  GuardError("IsAnyBodyInthWay: ", [&] {
    if (!Source || !Target || !Game) return;
    const double Dx = double(Target->X) - Source->X, Dy2 = 2.0 * (double(Target->Y) - Source->Y);
    const double A = Dx * Dx + Dy2 * Dy2;
    const std::unique_ptr<TList> Near = Game->FindFiguresInRadius(Source->X, Source->Y, float(std::sqrt(A)));
    if (!Near) return;
    for (int I = 0; I < Near->Count() && !Found; ++I) {
      auto* F = static_cast<TAniFigure*>(Near->Get(I));
      if (F == Source || F == Target || F->CollisionRadius <= 0 || dynamic_cast<TProjectile*>(F)) continue;
      const double Fx = double(Source->X) - F->X, Fy = double(Source->Y) - F->Y;
      const double R = double(F->CollisionRadius) + Width;
      const double B = 2 * (Fx * Dx + 2 * Fy * Dy2);
      const double C = Fx * Fx + 4 * Fy * Fy - R * R;
      const double Disc = B * B - 4 * A * C;
      // The smaller root is where the ray enters the circle, as a fraction of the way to Target.
      // With Dx = 100, a figure 50 ahead and R = 10 it is 0.4. A negative root means the circle
      // lies behind Source or already encloses it, which does not block. With Source and Target on
      // one spot the division gives NaN and the test fails.
      if (Disc >= 0 && (-B - std::sqrt(Disc)) / (2 * A) >= 0) Found = true;
    }
  });
  return Found;
}

namespace {
// The frame interval the balloon time is measured in when no view exists: the settings' default.
constexpr int32_t DefaultFrameInterval = 30;

int32_t WordCount(const std::string& Text) {
  int32_t Words = 0;
  bool InWord = false;
  // Only spaces separate words, and a run of them counts once; a tab or line break belongs to the
  // word around it.
  for (char C : Text) {
    const bool Blank = C == ' ';
    if (!Blank && !InWord) ++Words;
    InWord = !Blank;
  }
  return Words;
}

int32_t Saturate(int64_t V) { return int32_t(std::clamp<int64_t>(V, INT32_MIN, INT32_MAX)); }
}  // namespace

// Three intervals, plus a length term growing towards twelve intervals, stretched for long words.
// A text without words, or an interval of 0, stops with the value found so far.
int32_t ComputeBaloonDisplayTime(const std::string& Text) {
  const int64_t I = Game ? Game->Interval : DefaultFrameInterval;
  const int64_t Len = int64_t(Text.size());
  int64_t T = 3 * I;
  GuardError("ComputeBaloonDisplayTime: ", [&] {
    const int64_t C = Len * (I / 25), B = 12 * I;
    if (C + B == 0) throw std::domain_error("Division by zero");
    // With an interval of 30 and 40 characters, C is 40 and B is 360, so T is 90 + 14400 / 400 =
    // 126. I / 25 is a whole-number division: an interval below 25 makes C zero and the length
    // stops counting.
    T = 3 * I + (C * B) / (C + B);
    const int32_t Words = WordCount(Text);
    if (Words == 0) throw std::domain_error("Division by zero");
    // Len includes the spaces, so the average is slightly above the real word length.
    const int64_t Average = Len / Words;
    if (Average > 5) T = arith::RoundInt64(double(T) * (double(Average) / 5));
  });
  return Saturate(T);
}

void FixCharacterName(const std::string& Name, std::string& Result) {
  GuardError("FixCharacterName: ", [&] {
    std::string Section, Key;
    SplitSymbolName(Name, Section, Key);
    const TSymbolsFile Symbols;
    if (Symbols.Has(Section, Key)) {
      // Result is written only after the lookup, so a failure before this point leaves the
      // caller's text as it was.
      Result = Symbols.Value(Section, Key, "");
      return;
    }
    Result = "#" + Name;
    if (Log) Log->Log("StillBadName: " + Name);
  });
}

void FmtBool(bool Value, std::string& Text) { Text = Value ? "True" : "False"; }

std::string FmtBool(bool Value) { return Value ? "True" : "False"; }
