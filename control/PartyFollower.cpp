// A companion that follows: every 16th frame, when it is more than 160 pixels from its leader
// (the vertical distance counted twice), it runs to a point 50 pixels behind the leader's back.
#include "control/PartyFollower.h"

#include <cmath>
#include <cstdint>

#include "base/ErrorGuard.h"
#include "objects/Character.h"
#include "platform/SysUtils.h"

namespace {
constexpr uint32_t FollowPeriod = 16;
constexpr double KeepUpDistance = 160;
constexpr int32_t BehindDistance = 50, FollowSearchLimit = 48;

// The step behind a figure facing F: away from the way it looks.
TPoint Behind(TFacing F) {
  switch (F) {
    case TFacing::NN: return {0, BehindDistance};
    case TFacing::SS: return {0, -BehindDistance};
    case TFacing::NE:
    case TFacing::EE:
    case TFacing::SE: return {-BehindDistance, 0};
    default: return {BehindDistance, 0};
  }
}

class TPartyFollower : public TPartyAI {
 public:
  void Execute() override {
    TPartyAI::Execute();
    GuardTag("Party.Follow", [&] {
      TCharacter* C = Character;
      TCharacter* Lead = Leader ? Leader : (C ? C->Leader.get() : nullptr);
      if (!Lead) Lead = Player;
      if (!C || !Lead || Lead == C || C == Current || FrameCounter % FollowPeriod != 0) return;
      const double Dx = Lead->X - C->X, Dy = 2.0 * (Lead->Y - C->Y);
      if (std::sqrt(Dx * Dx + Dy * Dy) <= KeepUpDistance || C->IsMoving()) return;
      const TPoint Step = Behind(Lead->Facing);
      C->RunTo(Lead->X + Step.X, Lead->Y + Step.Y, FollowSearchLimit);
    });
  }
};
}  // namespace

TAI* MakePartyFollower(const char* ClassName) {
  return SameText(ClassName, "companion") ? new TPartyFollower : nullptr;
}
