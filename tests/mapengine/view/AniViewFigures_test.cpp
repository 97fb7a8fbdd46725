// Figures in the view: contacts with other figures and blocked sub-cells and their events, the
// margins, arrivals, cell links and trigger events, replacing and freeing figures safely, figures
// off the map, and the radius query.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "tests/mapengine/view/AniViewFixtures.h"

using namespace viewfixtures;

namespace {

// The map has 30 by 30 cells of 64 by 32 pixels. Tests mostly call MoveFigure directly, one step
// at a time, and use Frames where a whole frame is needed. Contacts are found through the cell
// lists, so the helpers link a figure with UpdateFigureCell before it is used.
class AniViewFigures : public TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    PlainMap(30, 30);
  }
  // A figure moving east at Speed 10 from (X, 504).
  TAniFigure* Mover(int32_t X, int32_t Y = 504) {
    TAniFigure* F = Add(BoxFigure(&Box, X, Y));
    F->Speed = 10;
    // The target lies far beyond one step, so the figure heads due east and does not arrive during
    // a test that makes a single step.
    F->Move(X + 1000, Y, 0);
    View->UpdateFigureCell(F);
    return F;
  }
  TAniFigure* Standing(int32_t X, int32_t Y = 504, int32_t Radius = 8) {
    TAniFigure* F = Add(BoxFigure(&Box, X, Y, 32, 48, Radius));
    F->ExactX = X;  // exact positions may be fractional
    View->UpdateFigureCell(F);
    return F;
  }
  TBoxResource Box{RGB(0, 0, 255)};
};

// ---- contacts ---------------------------------------------------------------------------------

TEST_F(AniViewFigures, EveryFigureInTheWayIsReportedAndTheNearestStoppingOneEndsTheStep) {
  Bind();
  // The radii sum to 16 and a step is 10 pixels. Far is 20 away, so contact comes after 4 pixels,
  // at 514; Near is exactly 16 away.
  TAniFigure* M = Mover(510);
  TAniFigure* Far = Standing(530);   // touches at 0.4 of the step
  TAniFigure* Near = Standing(526);  // touches at once
  std::vector<TAniFigure*> Reported;
  int Stops = 0;
  M->OnCollideFigure = [&](TAniFigure*, TAniFigure* Other, bool& Stop) {
    Reported.push_back(Other);
    // Near is touched first but lets the figure pass, so the step must go on to Far and not end at
    // the first contact.
    Stop = Other == Far;
  };
  M->OnStop = [&](TAniFigure*) { ++Stops; };
  View->MoveFigure(M);
  ASSERT_EQ(Reported.size(), 2u);
  EXPECT_EQ(Reported[0], Near) << "each cell's list from its head (the last linked)";
  EXPECT_EQ(Reported[1], Far);
  EXPECT_DOUBLE_EQ(M->ExactX, 514);
  EXPECT_FALSE(M->Moving);
  EXPECT_EQ(Stops, 1);
}

struct TTouchCase {
  const char* Name;
  double Gap;  // between the centres; the radii sum to 16
  bool Reported;
};
// GoogleTest finds this overload and prints the case's name instead of its raw bytes.
void PrintTo(const TTouchCase& C, std::ostream* Os) { *Os << C.Name; }

class Touch : public AniViewFigures, public ::testing::WithParamInterface<TTouchCase> {};

TEST_P(Touch, ASlightOverlapIsStillAContactAndADeeperOneIsNot) {
  const TTouchCase& C = GetParam();
  Bind();
  TAniFigure* M = Mover(500);
  TAniFigure* O = Standing(516);
  // The exact position is set after linking, so the fractional gap does not go through the integer
  // coordinates of the helper. The figure's cell stays right, as these positions lie in the same
  // column.
  O->ExactX = 500 + C.Gap;
  int Count = 0;
  M->OnCollideFigure = [&](TAniFigure*, TAniFigure*, bool&) { ++Count; };
  View->MoveFigure(M);
  EXPECT_EQ(Count > 0, C.Reported) << C.Name;
}

// The suffix is the index because test names may not contain the blanks that the case names have.
INSTANTIATE_TEST_SUITE_P(Gaps, Touch,
                         ::testing::Values(TTouchCase{"touching ahead", 25, true},
                                           TTouchCase{"out of reach this step", 26.5, false},
                                           TTouchCase{"overlapping by a hair", 15.99, true},
                                           TTouchCase{"overlapping deeply", 15, false}),
                         [](const auto& Info) { return std::to_string(Info.index); });

TEST_F(AniViewFigures, ABlockedSubCellStopsTheFigureBeforeItOnlyWhenTheHandlerSaysSo) {
  Writer->PlaceItem(SolidItem(64, 32, RGB(255, 0, 0), 16), 640, 512);  // blocks rows 496..511 from x 640
  Bind();
  TAniFigure* M = Mover(600);
  // With steps of 4 the figure needs several to reach the item, so the loop also covers steps
  // without an event.
  M->Speed = 4;
  int Events = 0;
  M->OnCollideItem = [&](TAniFigure*, bool& Stop) {
    ++Events;
    Stop = true;
  };
  for (int i = 0; i < 20 && M->Moving; ++i) {
    const int Before = Events;
    View->MoveFigure(M);
    EXPECT_LE(Events - Before, 1) << "one event for the nearest blocked sub-cell";
  }
  EXPECT_FALSE(M->Moving);
  // The circle (radius 8) touches the sub-cell's (radius 8) centre at (648, 508) with the rows
  // counting double: 13.86 pixels before it.
  EXPECT_NEAR(M->ExactX, 648 - std::sqrt(16.0 * 16 - 8.0 * 8), 0.01);
  M->OnCollideItem = nullptr;
  // 40 steps of 4 pixels take the figure from about 634 to about 794, past the item's right edge
  // at 704.
  M->Move(1000, 504, 0);
  for (int i = 0; i < 40; ++i) View->MoveFigure(M);
  EXPECT_GT(M->X, 704) << "without a handler the figure walks through";
}

TEST_F(AniViewFigures, TheMarginsStopAFigureWithOrWithoutAHandler) {
  Bind();
  TAniFigure* M = Add(BoxFigure(&Box, 100, 504));
  View->UpdateFigureCell(M);
  M->Speed = 10;
  M->Move(0, 504, 0);
  int Boundary = 0;
  M->OnCollideBoundary = [&](TAniFigure*) { ++Boundary; };
  for (int i = 0; i < 10 && M->Moving; ++i) View->MoveFigure(M);
  // The margin line is one cell width plus the radius from the map's edge, 72. From 100 the steps
  // reach 90 and 80, and the third is cut short at 72. The boundary handler has no Stop argument,
  // so it cannot let the figure through.
  EXPECT_DOUBLE_EQ(M->ExactX, 64 + 8);
  EXPECT_FALSE(M->Moving);
  EXPECT_EQ(Boundary, 1);
  // A figure already beyond the margin: moving further out puts it back onto the margin line;
  // moving inward it walks on as usual.
  M->SetPos(40, 504, 0);
  View->UpdateFigureCell(M);
  M->Move(0, 504, 0);
  View->MoveFigure(M);
  EXPECT_DOUBLE_EQ(M->ExactX, 64 + 8);
  EXPECT_FALSE(M->Moving);
  EXPECT_EQ(Boundary, 2);
  M->SetPos(40, 504, 0);
  View->UpdateFigureCell(M);
  // One step inward goes from 40 to 50. That is still outside the line at 72, yet it gives no
  // event and no correction.
  M->Move(100, 504, 0);
  View->MoveFigure(M);
  EXPECT_DOUBLE_EQ(M->ExactX, 50);
  EXPECT_TRUE(M->Moving);
  EXPECT_EQ(Boundary, 2);
}

TEST_F(AniViewFigures, TheSweptCellsStopAboveTheLastRow) {
  Bind();
  // 30 rows of 32 pixels: the bottom margin line is 960 - 8 - 32 = 920. A broad figure (radius
  // 24) reaches up to the margin from the last row (928 .. 959) and from the row above it.
  struct Case { int32_t MoverY, StandingY; bool Reported; };
  // Both cases have the same geometry: 30 across and 10 down, which counts as 20, against a radius
  // sum of 32, so contact would come after about 5 of the 10 pixels. The standing figure is one
  // row below the mover in both, but 930 / 32 is 29, the last row, and that row is not searched.
  for (const Case C : {Case{600, 610, true}, Case{920, 930, false}}) {
    SCOPED_TRACE(C.StandingY);
    TAniFigure* Broad = Standing(530, C.StandingY, 24);
    TAniFigure* M = Mover(500, C.MoverY);
    int Reported = 0;
    M->OnCollideFigure = [&](TAniFigure*, TAniFigure* Other, bool&) { Reported += Other == Broad; };
    View->MoveFigure(M);
    EXPECT_EQ(Reported > 0, C.Reported);
    // Takes the pair out of play so that it cannot affect the next case.
    View->DisableFigure(M);
    View->DisableFigure(Broad);
  }
}

TEST_F(AniViewFigures, ReachingAMoveToPointGivesNoStopEventButEndingAPathDoes) {
  Bind();
  TAniFigure* M = Add(BoxFigure(&Box, 500, 504));
  View->UpdateFigureCell(M);
  int Stops = 0;
  M->OnStop = [&](TAniFigure*) { ++Stops; };
  M->MoveTo(530, 504, 0);
  for (int i = 0; i < 20 && M->Moving; ++i) View->MoveFigure(M);
  EXPECT_EQ(M->X, 530);
  EXPECT_FALSE(M->Moving);
  EXPECT_EQ(Stops, 0);
  M->WalkTo(600, 540, nullptr, 32);
  // The path is not ready at once, so Moving may still be false while PathWanted is set; testing
  // Moving alone could end the loop before the walk starts. Whole frames are run here because
  // MoveFigure alone does not serve the path request.
  for (int i = 0; i < 60 && (M->Moving || M->PathWanted); ++i) Frames(1);
  EXPECT_FALSE(M->Moving);
  EXPECT_EQ(Stops, 1);
  // The path may end slightly off the goal; the tolerance is half as large in y, where distances
  // count double.
  EXPECT_NEAR(M->X, 600, 8);
  EXPECT_NEAR(M->Y, 540, 4);
}

TEST_F(AniViewFigures, ATeleportInAHandlerStandsAndFiresNoTrigger) {
  Bind();
  TAniFigure* M = Mover(510);
  Standing(530);
  int Triggers = 0;
  M->OnTrigger = [&](TAniFigure*, uint16_t, uint16_t) { ++Triggers; };
  // The handler moves the figure in the middle of its own step. The step must then not write its
  // computed position over the new one, and it skips the trigger report that normally follows.
  M->OnCollideFigure = [&](TAniFigure* Self, TAniFigure*, bool&) { Self->SetPos(300, 300, 0); };
  View->MoveFigure(M);
  EXPECT_EQ(M->X, 300);
  EXPECT_EQ(M->Y, 300);
  EXPECT_EQ(Triggers, 0);
  // SetPos leaves the cell link out of date and marks it; the next UpdateFigureCell moves the
  // figure to row 9, column 4, which is index 9 * 30 + 4 = 274.
  EXPECT_TRUE(M->NeedCellUpdate);
  View->UpdateFigureCell(M);
  EXPECT_EQ(M->CellIndex, (300 / 32) * 30 + 300 / 64);
}

TEST_F(AniViewFigures, TriggersFireOnChangeWhenRelinkedAndAfterEveryStep) {
  // Gives the cell in column 9, row 15 the id 3. Its left edge is at x 576, and the figure starts
  // two columns before it with id 0.
  Map->SetTrigger(9, 15, 3, 0xFFFF);
  Bind();
  TAniFigure* M = Add(BoxFigure(&Box, 500, 504));  // cell (7, 15)
  std::vector<std::pair<uint16_t, uint16_t>> Seen;
  M->OnTrigger = [&](TAniFigure*, uint16_t New, uint16_t Old) { Seen.push_back({New, Old}); };
  View->UpdateFigureCell(M);
  View->UpdateFigureCell(M);
  EXPECT_TRUE(Seen.empty()) << "relinking in an unchanged cell fires nothing";
  M->Speed = 10;
  M->Move(1000, 504, 0);
  View->MoveFigure(M);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0], std::make_pair(uint16_t(0), uint16_t(0))) << "every step reports, equal ids included";
  while (M->X < 9 * 64) View->MoveFigure(M);
  // The handler gets the new id first. The step that crosses x 576 reports 3 after 0, and the loop
  // ends right there, so this is the last entry.
  EXPECT_EQ(Seen.back(), std::make_pair(uint16_t(3), uint16_t(0)));
}

// ---- replacing and freeing --------------------------------------------------------------------

TEST_F(AniViewFigures, AReplacedFigureIsUnlinkedEvenWhenDisabledAndFreedAfterTheFrame) {
  Bind();
  int Destroyed = 0;
  TAniFigure* Old = Add(BoxFigure(&Box, 500, 504, 32, 48, 8, &Destroyed));
  Frames(1);
  TMapCell* Cell = Map->Cell(500 / 64, 504 / 32);
  ASSERT_EQ(Cell->FirstFigure, Old);
  // Starts at -1 so that a handler that did not run cannot pass for a count of 0.
  int DestroyedInFrame = -1;
  // Runs inside the frame. The replaced figure has to leave its cell at once, or the cell would
  // hold a pointer to an object about to be freed, while the object itself must last until the
  // frame is over.
  View->OnAfterDisplay = [&](TObject*) {
    Old->Enabled = false;  // disabled, still linked
    View->ReplaceFigure(0, BoxFigure(&Box, 700, 504));
    DestroyedInFrame = Destroyed;
    EXPECT_EQ(Cell->FirstFigure, nullptr);
  };
  Frames(1);
  EXPECT_EQ(DestroyedInFrame, 0) << "nothing is freed while the frame may hold it";
  EXPECT_EQ(Destroyed, 1);
  EXPECT_EQ(View->FigureList.size(), 1u);
  EXPECT_EQ(View->FigureList[0]->X, 700);
  // The handler has to go before another frame could run it, because Old now points to a freed
  // figure.
  View->OnAfterDisplay = nullptr;
  View->ReplaceFigure(0, BoxFigure(&Box, 800, 504));
  EXPECT_EQ(View->FigureList[0]->X, 800);
}

TEST_F(AniViewFigures, FreeingTheFiguresDuringAFrameWaitsForItsEnd) {
  Bind();
  int Destroyed = 0;
  for (int i = 0; i < 3; ++i) Add(BoxFigure(&Box, 400 + 50 * i, 504, 32, 48, 8, &Destroyed));
  View->KeyFigure = View->FigureList[0].get();
  // Frees the figures and the map binding before the frame has drawn anything. The rest of the
  // frame must cope with that, and the objects are destroyed only once it ends.
  View->OnBeforeDisplay = [&](TObject*) {
    View->FreeResource();
    EXPECT_EQ(Destroyed, 0);
  };
  Frames(1);
  EXPECT_EQ(Destroyed, 3);
  EXPECT_TRUE(View->FigureList.empty());
  EXPECT_EQ(View->KeyFigure, nullptr);
  EXPECT_EQ(View->Map, nullptr);
  View->OnBeforeDisplay = nullptr;
  Frames(1);  // no map: nothing happens
}

// A figure placed off the map is linked to the nearest edge cell, never outside the cells.
TEST_F(AniViewFigures, AFigureOffTheMapIsLinkedToTheNearestEdgeCell) {
  Bind();
  TAniFigure* F = Add(BoxFigure(&Box, -500, -300));
  View->UpdateFigureCell(F);
  EXPECT_EQ(F->CellIndex, 0);
  F->SetPos(5000, 200, 0);
  View->UpdateFigureCell(F);
  // x 5000 is clamped to the last column, 29, while y 200 still gives its own row, 6, so the index
  // is 209.
  EXPECT_EQ(F->CellIndex, (200 / 32) * 30 + 29);
  // Clears the mark so that the link checked below comes from the step itself and not from a
  // pending update.
  F->NeedCellUpdate = false;
  F->Speed = 10;
  F->Move(6000, 5000, 0);
  View->MoveFigure(F);
  EXPECT_GE(F->CellIndex, 0);
  EXPECT_LT(F->CellIndex, 30 * 30);
  // The index and the pointer describe the same link and have to agree after a move.
  EXPECT_EQ(&Map->Cells[size_t(F->CellIndex)], F->Cell);
}

TEST_F(AniViewFigures, TheRadiusQueryCountsTheFiguresOwnRadiusAndDoublesRows) {
  Bind();
  TAniFigure* F = Standing(100, 100, 8);
  struct TCase {
    int32_t X, Y;
    float Radius;
    bool Found;
  };
  // The figure stands at (100, 100) with radius 8. With a query radius of 0, 6 across is inside
  // and 9 is not; 4 down counts as 8 and is just inside, 5 counts as 10 and is not. In the last
  // case 30 is within 25 + 8.
  const TCase Cases[] = {{106, 100, 0, true}, {109, 100, 0, false}, {100, 104, 0, true},
                         {100, 105, 0, false}, {130, 100, 25, true}};
  for (const TCase& C : Cases) {
    // The caller owns the list, and finding nothing gives null instead of an empty list, so test
    // it before use.
    std::unique_ptr<TList> Found = View->FindFiguresInRadius(C.X, C.Y, C.Radius);
    EXPECT_EQ(Found != nullptr, C.Found) << C.X << "," << C.Y;
    if (Found) {
      EXPECT_EQ(Found->Get(0), F);
    }
  }
  // A disabled figure is skipped even though the query is centred on it.
  F->Enabled = false;
  EXPECT_EQ(View->FindFiguresInRadius(100, 100, 50), nullptr);
}

}  // namespace
