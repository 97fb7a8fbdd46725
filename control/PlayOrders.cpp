// The play's view of the figures when no characters answer for them: the player is the main
// window's figure, every other figure is plain, and the only order is walking.
#include "control/PlayOrders.h"

#include "control/AniDemo.h"
#include "mapengine/AniFigure.h"
#include "platform/SysUtils.h"

namespace {

class TFigureOrders : public IPlayOrders {
 public:
  TAniFigure* PlayerFigure() const override { return frmMain ? frmMain->Player : nullptr; }
  TAniFigure* FocusFigure() const override { return PlayerFigure(); }
  TFigureKind KindOf(TAniFigure* F) const override { return F ? TFigureKind::fkOther : TFigureKind::fkNone; }
  bool IsDead(TAniFigure*) const override { return false; }
  bool IsDoorClosed(TAniFigure*) const override { return false; }
  int32_t ItemMagic(TAniFigure*) const override { return 0; }
  bool IsEnemy(TAniFigure*, TAniFigure*) const override { return false; }
  bool IsAlly(TAniFigure*, TAniFigure*) const override { return false; }
  void TellHighlighted(TAniFigure*) override {}
  void TellApproached(TAniFigure*) override {}
  bool IsFrozen(TAniFigure*) const override { return false; }
  bool IsReady(TAniFigure*) const override { return true; }
  bool HasTarget(TAniFigure*) const override { return false; }
  bool InRange(TAniFigure*, TAniFigure*) const override { return false; }
  bool IsThrowing(TAniFigure*) const override { return false; }
  bool TrackIsFalling(TAniFigure*) const override { return false; }
  bool HasSpell(TAniFigure*) const override { return false; }
  bool HasActivePower(TAniFigure*, const std::string&) const override { return false; }
  uint32_t DeadFrames(TAniFigure*) const override { return 0; }
  void ClearPendingOrders(TAniFigure*) override {}
  void SetTrack(TAniFigure*, TAniFigure*) override {}
  void SetStandAction(TAniFigure*, const std::string&) override {}
  void Attack(TAniFigure*, TAniFigure*, int32_t) override {}
  void Approach(TAniFigure* C, TAniFigure* F, bool) override {
    if (C && F) C->WalkTo(F->X, F->Y, nullptr, 16);
  }
  void ActOn(TAniFigure*, TAniFigure*) override {}
  void MoveTo(TAniFigure* C, int32_t X, int32_t Y, int32_t SearchLimit, bool) override {
    if (C) C->WalkTo(X, Y, nullptr, SearchLimit);
  }
  void FaceTo(TAniFigure*, int32_t, int32_t) override {}
  void ThrowAt(TAniFigure*, int32_t, int32_t) override {}
  void Cast(TAniFigure*, TAniFigure*) override {}
  void CastPoint(TAniFigure*, int32_t, int32_t) override {}
  void DeactivatePower(TAniFigure*, const std::string&) override {}
  void Think(TAniFigure*, const std::string&, uint32_t) override {}
  void SetFacing(TAniFigure*, int32_t) override {}
  bool TriggerScriptOfZone(int32_t, std::string&) const override { return false; }
  void FireZoneTrigger(int32_t) override {}
  void RunPendingTriggers() override {}
  bool SpawnDue(TObject*) override { return true; }
  TAniFigure* FigureOfObject(TObject* O) const override { return dynamic_cast<TAniFigure*>(O); }
  void TickSoundPlayers() override {}
};

}  // namespace

IPlayOrders& DefaultPlayOrders() {
  static TFigureOrders Orders;
  return Orders;
}

IPlayOrders* PlayOrders = nullptr;

// A script "loadmap(house.lvl, default, door)" leads to "house.lvl". The name also ends at the
// closing parenthesis, so that a one-argument call names its map and not "house.lvl)".
bool ExitMapOfScript(const std::string& Script, std::string& MapName) {
  static const std::string Call = "loadmap(";
  const size_t At = LowerCase(Script).find(Call);
  if (At == std::string::npos) return false;
  const std::string Rest = Script.substr(At + Call.size());
  MapName = Trim(Rest.substr(0, Rest.find_first_of(",)")));
  return true;
}
