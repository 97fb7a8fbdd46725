// The path test keeps its answers about the map (margins and blocked sub-cells) from one search to
// the next: every way of changing a mask or the map's cells must show in the next search's answers,
// for both masks, for every clearance, and for figures that share what is kept.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "mapengine/paths/PathPassability.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/mapengine/paths/PathReference.h"

using namespace viewfixtures;
using pathreference::ReferencePassable;

namespace {

constexpr int32_t Reach = 40;  // nodes asked about on each side of the origin

class PathKeptAnswers : public TViewTest {
 protected:
  void SetUp() override {
    TViewTest::SetUp();
    PlainMap(16, 24);
    Block = Writer->DefineBlock(2 * Map->SubCellWidth, 16, 24, RGB(150, 100, 52), RGB(186, 134, 80), false);
    Writer->Finish();
    Bind();
    F = Add(BoxFigure(&Box, 480, 400, 32, 48, 12));
    Map->SetCollisionMask(9, 12, 0xFFFF);  // blocked from the start, both masks
    Map->Cell(9, 12)->LineOfSightMask = 0xFFFF;
  }
  // The node grid's origin as a search from (X, Y) snaps it to the half sub-cells.
  void SnapOrigin(int32_t X, int32_t Y) {
    const int32_t SW = Map->SubCellWidth, SH = Map->SubCellHeight;
    OriginX = X * 2 / SW * (SW / 2) + SW / 4;
    OriginY = Y * 2 / SH * (SH / 2) + SH / 4;
  }
  // Prepares the test as a search does and asks about every node near the origin, each answer
  // checked against the reference; returns the refused nodes, row by row.
  std::string Search() {
    Test.Prepare(*Map, *F, nullptr, OriginX, OriginY);
    std::string Refused;
    for (int16_t Y = -Reach; Y <= Reach; ++Y)
      for (int16_t X = -Reach; X <= Reach; ++X) {
        const bool Passable = Test.Passable(X, Y);
        EXPECT_EQ(Passable, ReferencePassable(Map.get(), F, nullptr, OriginX, OriginY, X, Y))
            << "node " << X << "," << Y << " radius " << F->CollisionRadius << (F->Flying ? " flying" : "");
        Refused += Passable ? '.' : '#';
      }
    return Refused;
  }
  TBoxResource Box{RGB(0, 0, 255)};
  TAniFigure* F = nullptr;
  TPathPassability Test;
  uint16_t Block = 0;
  int32_t OriginX = 0, OriginY = 0;
};

TEST_F(PathKeptAnswers, EveryWayOfWritingTheMapShowsInTheNextSearch) {
  struct TCase {
    const char* Writer;
    bool Flying;
    std::function<void(TAniMap&)> Write;
  };
  const uint16_t B = Block;  // the same definition on every fresh map
  const TCase Cases[] = {
      {"the collision mask set", false, [](TAniMap& M) { M.SetCollisionMask(7, 13, 0x0F0F); }},
      {"the collision mask assigned", false, [](TAniMap& M) { M.Cell(6, 14)->CollisionMask = 0x0001; }},
      {"the collision mask combined", false, [](TAniMap& M) { M.Cell(8, 11)->CollisionMask |= 0x8000; }},
      {"the collision mask cleared", false, [](TAniMap& M) { M.Cell(9, 12)->CollisionMask &= 0; }},
      {"the sight mask assigned", true, [](TAniMap& M) { M.Cell(7, 13)->LineOfSightMask = 0x00F0; }},
      {"the sight mask cleared", true, [](TAniMap& M) { M.Cell(9, 12)->LineOfSightMask = 0; }},
      {"a cell assigned", false, [](TAniMap& M) { M.Cells[size_t(12 * M.Width + 8)] = *M.Cell(9, 12); }},
      {"a cell assigned, flying", true, [](TAniMap& M) { M.Cells[size_t(12 * M.Width + 9)] = *M.Cell(0, 0); }},
      {"an item placed", false, [B](TAniMap& M) { M.AddItem(0, B, 448, 384, 0, 0, true, true); }},
      {"an item placed, flying", true, [B](TAniMap& M) { M.AddItem(0, B, 512, 424, 0, 0, true, true); }},
      {"the cells made anew", false, [](TAniMap& M) { M.SetWidth(M.Width); }},
      {"the cells made anew, flying", true, [](TAniMap& M) { M.SetHeight(M.Height); }},
  };
  bool Fresh = true;
  for (const int32_t Radius : {0, 12, 30}) {
    for (const TCase& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.Writer << ", radius " << Radius);
      if (!Fresh) {  // each case on the map as it was made (the test, and what it keeps, stays)
        TearDown();
        SetUp();
      }
      Fresh = false;
      F->CollisionRadius = Radius;
      F->Flying = C.Flying;
      SnapOrigin(F->X, F->Y);
      const std::string Before = Search();
      EXPECT_EQ(Search(), Before);  // the second search reads what the first one kept
      C.Write(*Map);
      EXPECT_NE(Search(), Before) << "the write changed no answer: the case shows nothing";
    }
  }
}

// One test serves figures of other clearances, masks and origins off the lattice in turn: none
// may read answers kept for another, and each finds its own again after the others.
TEST_F(PathKeptAnswers, FiguresOfOtherClearancesMasksAndOriginsKeepTheirOwnAnswers) {
  struct TAsker {
    int32_t Radius;
    bool Flying;
    int32_t X, Y;  // the origin, on the lattice or off it
  };
  Map->SetCollisionMask(7, 13, 0x0F0F);
  Map->Cell(8, 11)->LineOfSightMask = 0x1234;
  const TAsker Askers[] = {{12, false, 484, 402}, {12, true, 484, 402}, {30, false, 484, 402}, {0, false, 484, 402},
                           {12, false, 487, 403}, {12, false, 484, 402}};
  std::string First[std::size(Askers)];
  for (int Round = 0; Round < 2; ++Round)
    for (size_t I = 0; I < std::size(Askers); ++I) {
      const TAsker& A = Askers[I];
      SCOPED_TRACE(testing::Message() << "asker " << I << " round " << Round);
      F->CollisionRadius = A.Radius;
      F->Flying = A.Flying;
      OriginX = A.X;
      OriginY = A.Y;
      const std::string Refused = Search();
      if (Round == 0) First[I] = Refused;
      EXPECT_EQ(Refused, First[I]);
    }
}

}  // namespace
