// Figures in the view: the figure list, the cell each enabled figure is linked into, one movement
// step with its swept contacts (other figures, blocked sub-cells, the map's margins) and events,
// and the radius and line queries the rest of the game asks.
#include <algorithm>
#include <cmath>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/view/AniView.h"
#include "mapengine/view/AniViewInternal.h"
#include "mapengine/view/AniViewSweep.h"

using namespace aniview;

namespace {

// A contact is still reported when its entry point lies this far behind the step's start (the
// circles touch slightly already); further behind, a figure may walk out of an overlap.
constexpr double ContactSlack = 1.0 / 256;

// Whether a circle at offset (Ax, Ay) from the mover, the radii summing to R, lies too far across
// or along to be touched anywhere within the step (Dx, Dy2) or just before it: a pixel more than
// the step's extent and R apart in either axis. Every touch FirstTouch could find for such a circle
// lies more than a pixel's worth of the step outside it.
// (Both axes are compared at once: most circles are out of reach, and one branch on the answer is
// foreseen better than two on its parts.)
inline bool OutOfReach(double Ax, double Ay, double Dx, double Dy2, double R) {
  return (std::fabs(Ax) > R + std::fabs(Dx) + 1) | (std::fabs(Ay) > R + std::fabs(Dy2) + 1);
}

// The fraction of the step (Dx, Dy2) at which a circle at offset (Ax, Ay) from the mover first
// touches it, the radii summing to R; false when they never touch.
inline bool FirstTouch(double Ax, double Ay, double Dx, double Dy2, double R, double& Tc) {
  const double A = Dx * Dx + Dy2 * Dy2, B = 2 * (Ax * Dx + Ay * Dy2), C = Ax * Ax + Ay * Ay - R * R;
  const double Disc = B * B - 4 * A * C;
  if ((A <= 0) | (Disc < 0)) return false;
  Tc = (-B - std::sqrt(Disc)) / (2 * A);
  return true;
}

// Counts a movement step in progress, so that figures replaced meanwhile are freed only later.
class TStepScope {
 public:
  explicit TStepScope(int32_t& ADepth) : Depth(ADepth) { ++Depth; }
  ~TStepScope() { --Depth; }
  TStepScope(const TStepScope&) = delete;
  TStepScope& operator=(const TStepScope&) = delete;

 private:
  int32_t& Depth;
};


// ---- the stages of one movement step ----

struct TPoint3 {
  double X = 0, Y = 0, Z = 0;
};

// The path point was reached within the step (Dist away): the rest of the step carries on along
// the path, through as many points as it reaches.
TPoint3 ContinueAlongPath(TAniFigure* F, double Dist) {
  const uint16_t Count = uint16_t(std::min<size_t>(F->PathCount, F->Path.size()));
  // The end point is taken before Stop: its handler may set a new target.
  auto StopAtTarget = [F] {
    const TPoint3 N{double(F->TargetX), double(F->TargetY), F->ExactZ};
    F->Stop();
    return N;
  };
  if (F->PathIndex >= Count) return StopAtTarget();
  double Rest = F->Speed, PrevX = 0, PrevY = 0, Sx = 0, Sy2 = 0;
  do {
    PrevX = F->TargetX;
    PrevY = F->TargetY;
    Rest -= Dist;
    const TPoint P = F->Path[F->PathIndex];
    F->TargetX = P.X;
    F->TargetY = P.Y;
    Sx = P.X - PrevX;
    Sy2 = 2.0 * (P.Y - PrevY);
    Dist = std::sqrt(Sx * Sx + Sy2 * Sy2);
    ++F->PathIndex;
  } while (!(Rest <= Dist || F->PathIndex >= Count));
  if (Rest > Dist) return StopAtTarget();  // the path ended inside the step
  TPoint3 N{PrevX, PrevY, double(F->TargetZ)};
  if (Dist > 0) {
    F->DirX = Sx / Dist;
    F->DirY = Sy2 / (2 * Dist);
    N.X += Rest * F->DirX;
    N.Y += Rest * F->DirY;
  }
  F->FireNewDirection(F->TargetX, F->TargetY);
  return N;
}

// The point the step aims at: a plain step along the direction, the rest of a path, or the
// MoveTo point reached (which ends the move without a stop event).
TPoint3 StepEndPoint(TAniFigure* F) {
  const double Dx = F->TargetX - F->ExactX, Dy2 = 2.0 * (F->TargetY - F->ExactY), Dz = F->TargetZ - F->ExactZ;
  const double Dist = std::sqrt(Dx * Dx + Dy2 * Dy2 + Dz * Dz);
  if ((Dist > 0 && Dist > F->Speed) || !F->StopAtTarget)
    return {F->ExactX + F->Speed * F->DirX, F->ExactY + F->Speed * F->DirY, F->ExactZ + F->Speed * F->DirZ};
  if (F->OnPath) return ContinueAlongPath(F, Dist);
  const TPoint3 N{double(F->TargetX), double(F->TargetY), double(F->TargetZ)};
  F->Moving = false;
  F->Stop();
  return N;
}

// The step from the figure's exact position to N, rows counting double, and the fraction T of it
// that the tests allow so far.
struct TStep {
  TStep(const TAniFigure& F, TPoint3 End)
      : N(End), Dx(End.X - F.ExactX), Dy2(2.0 * (End.Y - F.ExactY)), Dz(End.Z - F.ExactZ),
        Len(std::sqrt(Dx * Dx + Dy2 * Dy2)) {}
  bool OnlyHeight() const { return Dx == 0 && Dy2 == 0; }

  TPoint3 N;
  double Dx, Dy2, Dz, Len;
  double T = 1;
};

// The margins: a step ending beyond one ends on it. A figure already beyond a margin and moving
// further out gets a negative fraction, which puts it back onto the margin line.
void ClipToMargins(const TAniMap& Map, TAniFigure* F, TStep& S) {
  auto Margin = [&](double Exact, double To, double Low, double High) {
    if (To >= Low && To <= High) return;
    const double L = To < Low ? Low : High;
    S.T = std::min(S.T, (L - Exact) / (To - Exact));
  };
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight, R = F->CollisionRadius;
  if (S.Dx != 0) Margin(F->ExactX, S.N.X, TW + R, double(Map.PixelWidth) - R - TW);
  if (S.Dy2 != 0) Margin(F->ExactY, S.N.Y, TH + R, double(Map.PixelHeight) - R - TH);
  if (S.T < 1) F->FireNotify(F->OnCollideBoundary);
}

// Whether the step S of F touches O (a figure with a collision radius) so that the contact is
// reported, and at which fraction Tc of the step.
inline bool Touches(const TAniFigure* F, const TAniFigure* O, const TStep& S, double& Tc) {
  const double Ax = F->ExactX - O->ExactX, Ay = 2 * (F->ExactY - O->ExactY);
  const double R = double(F->CollisionRadius) + O->CollisionRadius;
  if ((O->CollisionRadius <= 0) | OutOfReach(Ax, Ay, S.Dx, S.Dy2, R)) return false;
  if (!FirstTouch(Ax, Ay, S.Dx, S.Dy2, R, Tc)) return false;
  return !((Tc < -ContactSlack) | (Tc >= 1));
}

// Other figures: every one touched is reported; the nearest stopping contact ends the step.
// Near is the caller's list, reused.
void TestFigureContacts(const TAniMap& Map, uint16_t MaxRadius, TAniFigure* F, TStep& S, std::vector<TAniFigure*>& Near) {
  const double Reach = double(MaxRadius) + F->CollisionRadius;
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
  // The figures lie far apart in memory: the first of each cell's list is asked for while the
  // cells are gathered, and the lists are followed once they all are on their way. The cells are
  // first those of the box about the swept area, a few more than the area's own; most steps touch
  // no figure in them, and then none in the area either, and the area is not worked out. (The
  // heads are gathered and followed before any handler runs, so one list serves nested steps.)
  struct THead {
    TAniFigure* First;
    int32_t Col, Row;
  };
  static std::vector<THead> Heads;
  Heads.clear();
  const TPixelBox Box = TSweep::BoxOf(F->ExactX, F->ExactY, S.N.X, S.N.Y, S.Dx, S.Dy2, S.Len, Reach);
  VisitCellsInBox(Box, TW, TH, Map.Width, Map.Height, Map.PixelHeight, [&](int32_t Col, int32_t Row) {
    if (TAniFigure* Head = Map.Cells[size_t(Row) * Map.Width + Col].FirstFigure) {
      __builtin_prefetch(&Head->NextInCell);
      Heads.push_back({Head, Col, Row});
    }
    return false;
  });
  auto AnyTouched = [&] {
    for (const THead& H : Heads)
      for (const TAniFigure* O = H.First; O; O = O->NextInCell) {
        double Tc = 0;
        if (O != F && Touches(F, O, S, Tc)) return true;
      }
    return false;
  };
  if (!AnyTouched()) return;
  // The figures of the area's cells, in the order the area visits them: the box's cells come in
  // the same order, so one pass over both finds each visited cell's list.
  const TSweep Sweep(F->ExactX, F->ExactY, S.N.X, S.N.Y, S.Dx, S.Dy2, S.Len, Reach);
  Near.clear();
  size_t Next = 0;
  Sweep.VisitCells(TW, TH, Map.Width, Map.Height, Map.PixelHeight, [&](int32_t Col, int32_t Row) {
    while (Next < Heads.size() && (Heads[Next].Row < Row || (Heads[Next].Row == Row && Heads[Next].Col < Col))) ++Next;
    if (Next == Heads.size() || Heads[Next].Row != Row || Heads[Next].Col != Col) return;
    for (TAniFigure* O = Heads[Next].First; O; O = O->NextInCell)
      if (O != F) Near.push_back(O);
  });
  for (TAniFigure* O : Near) {
    double Tc = 0;
    if (!Touches(F, O, S, Tc)) continue;
    bool StopHere = false;
    F->FireCollideFigure(O, StopHere);
    if (StopHere && Tc < S.T) S.T = Tc;
  }
}

// Blocked sub-cells (sight-blocking ones for a flying figure): one event for the nearest.
void TestItemContacts(const TAniMap& Map, TAniFigure* F, TStep& S) {
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight, SW = Map.SubCellWidth, SH = Map.SubCellHeight;
  double Ti = S.T;
  auto MaskOf = [&](int32_t Col, int32_t Row) -> uint32_t {
    const TMapCell& C = Map.Cells[size_t(Row) * Map.Width + Col];
    return F->Flying ? C.LineOfSightMask : C.CollisionMask;
  };
  // Most steps pass nothing blocked: then no visited cell has a sub-cell to test.
  const TPixelBox Box = TSweep::BoxOf(F->ExactX, F->ExactY, S.N.X, S.N.Y, S.Dx, S.Dy2, S.Len, F->CollisionRadius);
  if (!AnyCellInBox(Box, TW, TH, Map.Width, Map.Height, Map.PixelHeight, MaskOf)) return;
  const TSweep Sweep(F->ExactX, F->ExactY, S.N.X, S.N.Y, S.Dx, S.Dy2, S.Len, F->CollisionRadius);
  const double R = SW / 2 + F->CollisionRadius;
  Sweep.VisitCells(TW, TH, Map.Width, Map.Height, Map.PixelHeight, [&](int32_t Col, int32_t Row) {
    // The set bits, lowest first.
    for (uint32_t Mask = MaskOf(Col, Row); Mask; Mask &= Mask - 1) {
      const int32_t Bit = __builtin_ctz(Mask);
      const int32_t J = Bit % 4, K = Bit / 4;
      const int32_t Cx = Col * TW + J * SW + SW / 2, Cy = (Row + 1) * TH - K * SH - SH / 2;
      const double Ax = F->ExactX - Cx, Ay = 2 * (F->ExactY - Cy);
      double Tc = 0;
      if (!OutOfReach(Ax, Ay, S.Dx, S.Dy2, R) && FirstTouch(Ax, Ay, S.Dx, S.Dy2, R, Tc) && Tc > -ContactSlack && Tc < Ti)
        Ti = Tc;
    }
  });
  if (Ti >= S.T) return;
  bool StopHere = false;
  F->FireCollideItem(StopHere);
  if (StopHere) S.T = Ti;
}

// A shortened step stops the figure where it ends (unless a handler teleported it).
void ShortenStep(TAniFigure* F, TStep& S) {
  if (F->NeedCellUpdate || S.T >= 1) return;
  F->Stop();
  S.N = {F->ExactX + S.T * S.Dx, F->ExactY + S.T * S.Dy2 / 2, F->ExactZ + S.T * S.Dz};
}

}  // namespace

// ---- the figure list --------------------------------------------------------------------------

void TAniView::RaiseMaxima(const TAniFigure* F) {
  MaxRadius = uint16_t(std::clamp<int32_t>(std::max<int32_t>(MaxRadius, F->CollisionRadius), 0, UINT16_MAX));
  MaxBelowFoot = std::max(MaxBelowFoot, F->ImageHeight - F->OffsetY);
  MaxAboveFoot = std::max(MaxAboveFoot, F->OffsetY);
}

TAniFigure* TAniView::AddFigure(std::unique_ptr<TAniFigure> Figure) {
  if (!Figure) return nullptr;
  TAniFigure* F = Figure.get();
  FigureList.push_back(std::move(Figure));
  F->View = this;
  RaiseMaxima(F);
  return F;
}

// The old figure is unlinked from its cell whatever its state (a figure that disabled itself
// earlier in the frame is still linked), and freed once nothing of the frame can hold it.
void TAniView::ReplaceFigure(int32_t Index, std::unique_ptr<TAniFigure> Figure) {
  if (!Figure) return;
  GuardError("TAniView.ReplaceFigure: ", [&] {
    if (Index < 0 || size_t(Index) >= FigureList.size()) {
      Bury(std::move(Figure));
      throw EPlatformError("List index out of bounds (" + IntToStr(Index) + ")");
    }
    std::unique_ptr<TAniFigure>& Slot = FigureList[size_t(Index)];
    if (Slot) DisableFigure(Slot.get());
    std::unique_ptr<TAniFigure> Old = std::move(Slot);
    TAniFigure* F = Figure.get();
    Slot = std::move(Figure);
    F->View = this;
    RaiseMaxima(F);
    Bury(std::move(Old));
  });
}

void TAniView::DisableFigure(TAniFigure* Figure) {
  GuardError("TAniView.DiableFigure: ", [&] {
    if (!Figure) return;
    if (Map && Figure->CellIndex >= 0) UnlinkFromCell(Figure);
    Figure->InCellLists = false;
  });
}

// ---- cells ------------------------------------------------------------------------------------

// The cell under a point, clamped into the map: a figure placed outside it is linked to the
// nearest edge cell, never to memory outside the cells.
int32_t TAniView::CellIndexAt(int32_t X, int32_t Y) const {
  const int32_t Cx = std::clamp(FloorDiv(X, Map->TileWidth), 0, Map->Width - 1);
  const int32_t Cy = std::clamp(FloorDiv(Y, Map->TileHeight), 0, Map->Height - 1);
  return Cy * Map->Width + Cx;
}

uint16_t TAniView::SubCellBit(int32_t X, int32_t Y) const {
  const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
  const int32_t Column = FloorMod(X, TW) / Map->SubCellWidth;
  const int32_t RowFromBottom = (TH - FloorMod(Y, TH) - 1) / Map->SubCellHeight;
  return uint16_t(1u << (4 * RowFromBottom + Column));
}

void TAniView::CellIdsUnder(const TAniFigure* F, int16_t& Trigger, int16_t& Filter) const {
  Trigger = Filter = 0;
  if (F->CellIndex < 0 || size_t(F->CellIndex) >= Map->Cells.size()) return;
  const TMapCell& C = Map->Cells[size_t(F->CellIndex)];
  const uint16_t Bit = SubCellBit(F->PrevX, F->PrevY);
  if (C.TriggerMask & Bit) Trigger = C.TriggerId;
  if (C.FilterMask & Bit) Filter = C.CellFilterId;
}

// A figure that is not in its cell's list (never linked, or unlinked by a teleport) is left be.
void TAniView::UnlinkFromCell(TAniFigure* F) {
  if (F->CellIndex >= 0 && size_t(F->CellIndex) < Map->Cells.size()) {
    TAniFigure** Link = &Map->Cells[size_t(F->CellIndex)].FirstFigure;
    while (*Link) {
      if (*Link == F) {
        *Link = F->NextInCell;
        break;
      }
      Link = &(*Link)->NextInCell;
    }
  }
  F->NextInCell = nullptr;
}

void TAniView::LinkIntoCell(TAniFigure* F, int32_t Index) {
  TMapCell& C = Map->Cells[size_t(Index)];
  F->CellIndex = Index;
  F->NextInCell = C.FirstFigure;
  C.FirstFigure = F;
  F->LightZoneIndex = C.TileZones[0];
  F->Cell = &C;
}

// The trigger and filter events of the figure's cell. The cell's ids are read before any handler
// runs: a handler may move the figure or change the map.
void TAniView::FireCellIds(TAniFigure* F, int16_t OldTrigger, int16_t OldFilter, bool OnlyOnChange) {
  const TMapCell C = *F->Cell;
  const uint16_t Bit = SubCellBit(F->X, F->Y);
  auto Fire = [&](const TTriggerEvent& Event, int16_t Id, uint16_t Mask, int16_t Old) {
    if (!Event || (OnlyOnChange && Id == Old)) return;
    if (Id == 0 || Mask == 0xFFFF || (Mask & Bit)) F->FireTrigger(Event, uint16_t(Id), uint16_t(Old));
  };
  Fire(F->OnTrigger, C.TriggerId, C.TriggerMask, OldTrigger);
  Fire(F->OnFilter, C.CellFilterId, C.FilterMask, OldFilter);
}

void TAniView::UpdateFigureCell(TAniFigure* Figure) {
  Figure->NeedCellUpdate = false;
  if (!Map || !Map->HasCells()) return;
  int16_t OldTrigger = 0, OldFilter = 0;
  if (Figure->CellIndex >= 0) {
    CellIdsUnder(Figure, OldTrigger, OldFilter);
    UnlinkFromCell(Figure);
  }
  LinkIntoCell(Figure, CellIndexAt(Figure->X, Figure->Y));
  FireCellIds(Figure, OldTrigger, OldFilter, true);
}

// ---- one movement step ------------------------------------------------------------------------

void TAniView::MoveFigure(TAniFigure* F) {
  TStepScope Scope(MoveDepth);
  const TPoint3 End = StepEndPoint(F);
  if (!Map || !Map->HasCells()) return;
  // Out of the cell's list while the step is tested.
  int16_t OldTrigger = 0, OldFilter = 0;
  if (F->CellIndex >= 0) {
    CellIdsUnder(F, OldTrigger, OldFilter);
    UnlinkFromCell(F);
  }
  TStep S(*F, End);
  if (!S.OnlyHeight()) {
    ClipToMargins(*Map, F, S);
    if (F->OnCollideFigure) {
      // A handler may move another figure: each nested move has a list of its own.
      if (NearFigures.size() < size_t(MoveDepth)) NearFigures.resize(size_t(MoveDepth));
      TestFigureContacts(*Map, MaxRadius, F, S, NearFigures[size_t(MoveDepth) - 1]);
    }
    if (F->OnCollideItem) TestItemContacts(*Map, F, S);
    ShortenStep(F, S);
  }
  // A handler that teleported the figure wins: the next frame relinks it.
  if (!F->NeedCellUpdate) CommitStep(F, S.N.X, S.N.Y, S.N.Z, OldTrigger, OldFilter);
}

void TAniView::CommitStep(TAniFigure* F, double X, double Y, double Z, int16_t OldTrigger, int16_t OldFilter) {
  F->ExactX = X;
  F->ExactY = Y;
  F->ExactZ = Z;
  F->PrevX = F->X;
  F->PrevY = F->Y;
  F->PrevZ = F->Z;
  F->X = RoundPixel(X);
  F->Y = RoundPixel(Y);
  F->Z = RoundPixel(Z);
  LinkIntoCell(F, CellIndexAt(F->X, F->Y));
  FireCellIds(F, OldTrigger, OldFilter, false);
}

// ---- queries ----------------------------------------------------------------------------------

std::unique_ptr<TList> TAniView::FindFiguresInRadius(int32_t X, int32_t Y, float Radius) {
  std::unique_ptr<TList> Found;
  for (auto& Owned : FigureList) {
    TAniFigure* F = Owned.get();
    if (!F || !F->Enabled) continue;
    const float E = Radius + float(F->CollisionRadius);
    if (std::abs(double(F->X) - X) > E || std::abs(double(F->Y) - Y) > E / 2) continue;
    const double Dx = double(F->X) - X, Dy = 2.0 * (double(F->Y) - Y);
    F->Distance = std::sqrt(Dx * Dx + Dy * Dy);
    if (F->Distance > E) continue;
    if (!Found) Found = std::make_unique<TList>();
    Found->Add(F);
  }
  return Found;
}

bool TAniView::LineOfSight(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
  return !Map || Map->LineOfSight(X1, Y1, X2, Y2);
}

bool TAniView::ClearPath(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
  return !Map || Map->CheckCollisionPath(X1, Y1, X2, Y2);
}
