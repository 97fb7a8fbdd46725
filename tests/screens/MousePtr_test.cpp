#include "screens/MousePtr.h"

#include "tests/screens/ScreenFixture.h"

namespace {

using screenfixture::ScreenTest;

constexpr TColor Cell0 = RGB(250, 250, 250), Cell7 = RGB(0, 200, 0), Ground = RGB(40, 40, 120), Other = RGB(120, 30, 30);

class MousePtrTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A sheet of 6 x 3 cells, each its own colour, with a fuchsia corner pixel to show the key.
    TBitmap Sheet(192, 96);
    for (int32_t Y = 0; Y < 96; ++Y)
      for (int32_t X = 0; X < 192; ++X) {
        const int32_t Cell = (Y / 32) * 6 + X / 32;
        const TColor C = Cell == 0 ? Cell0 : Cell == 7 ? Cell7 : RGB(10 * Cell, 100, 200);
        Sheet.SetPixel(X, Y, (X % 32 == 31 && Y % 32 == 31) ? clFuchsia : C);
      }
    WritePicture("interface/cursorsheet.bmp", Sheet);
    Fill(lpDDSFront, Ground);
    SetCursorPos(100, 100);
    Pointer = std::make_unique<TMousePtr>();
  }
  void TearDown() override {
    Pointer.reset();
    ScreenTest::TearDown();
  }
  std::unique_ptr<TMousePtr> Pointer;
};

TEST_F(MousePtrTest, CellsAndEdgeClipsFollowTheSheetAndTheDisplay) {
  struct TCase { int32_t Cell; TRect Rect; } Cells[] = {
      {0, {0, 0, 32, 32}}, {7, {32, 32, 64, 64}}, {12, {0, 64, 32, 96}}, {5, {160, 0, 192, 32}}};
  for (const TCase& C : Cells) EXPECT_EQ(TMousePtr::CellRect(C.Cell), C.Rect) << C.Cell;
  struct TClip { int32_t Pos, Side, Clip; } Clips[] = {{790, 800, 22}, {768, 800, 0}, {769, 800, 1}, {599, 600, 31}, {0, 600, 0}};
  for (const TClip& C : Clips) EXPECT_EQ(TMousePtr::ClipOf(C.Pos, C.Side), C.Clip) << C.Pos;
}

TEST_F(MousePtrTest, TheCellIsDrawnKeyedAndMovingPutsBackWhatItCovered) {
  Pointer->SetFrame(7);
  Pointer->SetEnabled(true);
  EXPECT_EQ(Front(100, 100), Px(Cell7));
  EXPECT_EQ(Front(131, 131), Px(Ground));  // the key pixel lets the display through
  EXPECT_EQ(Shown(110, 110), Px(Cell7));   // presented at once
  SetCursorPos(200, 200);
  Pointer->MouseTimerEvent(Pointer->Timer.get());
  for (int32_t P : {100, 115, 131}) EXPECT_EQ(Front(P, P), Px(Ground)) << P;
  EXPECT_EQ(Front(200, 200), Px(Cell7));
  Pointer->SetEnabled(false);
  EXPECT_EQ(Front(200, 200), Px(Ground));
  EXPECT_FALSE(Pointer->Plotted);
}

TEST_F(MousePtrTest, AfterAFlipNothingSavedFromTheOldPictureComesBack) {
  Pointer->SetEnabled(true);
  Fill(lpDDSBack, Other);
  ASSERT_EQ(lpDD->Flip(), DD_OK);  // the new picture has no pointer on it
  Pointer->SetPlotDirty(false);
  EXPECT_EQ(Front(100, 100), Px(Cell0));
  SetCursorPos(300, 300);
  Pointer->MouseTimerEvent(Pointer->Timer.get());
  EXPECT_EQ(Front(100, 100), Px(Other));  // not the old picture's ground
  EXPECT_EQ(Front(300, 300), Px(Cell0));
}

// The screen shows the pointer where it is, after a flip and as it moves, while only the pointer's
// squares are put on it: the flip is the frame's one whole presentation.
TEST_F(MousePtrTest, TheScreenShowsThePointerWhereItIsAndOnlyItsSquaresArePresented) {
  Pointer->SetEnabled(true);
  Fill(lpDDSBack, Other);
  ASSERT_EQ(lpDD->Flip(), DD_OK);
  const uint64_t Whole = Headless->PresentCount(), Parts = Headless->PartCount();
  Pointer->SetPlotDirty(false);  // as the frame's end redraws it
  EXPECT_EQ(Shown(100, 100), Px(Cell0));
  EXPECT_EQ(Shown(131, 131), Px(Other));  // the key
  EXPECT_EQ(Shown(300, 300), Px(Other));
  EXPECT_EQ(Headless->PresentCount(), Whole) << "no second whole presentation";
  EXPECT_EQ(Headless->PartCount(), Parts + 1);
  for (int I = 0; I < 3; ++I) Pointer->MouseTimerEvent(Pointer->Timer.get());  // at rest
  EXPECT_EQ(Headless->PartCount(), Parts + 1) << "nothing presented while the pointer rests";
  struct TMove {
    TPoint To;
    uint64_t Parts;  // presented for the move: one square where the two touch, else two
  } Moves[] = {{{110, 105}, 1}, {{400, 300}, 2}, {{790, 599}, 2}, {{0, 0}, 2}};
  TPoint At{100, 100};
  for (const TMove& M : Moves) {
    const uint64_t Before = Headless->PartCount();
    SetCursorPos(M.To.X, M.To.Y);
    Pointer->MouseTimerEvent(Pointer->Timer.get());
    EXPECT_EQ(Headless->PartCount() - Before, M.Parts) << M.To.X;
    EXPECT_EQ(Shown(M.To.X, M.To.Y), Px(Cell0)) << M.To.X;
    if (M.Parts == 2) {
      EXPECT_EQ(Shown(At.X, At.Y), Px(Other)) << "put back on the screen, " << At.X;
    }
    At = M.To;
  }
  EXPECT_EQ(Headless->PresentCount(), Whole);
  // The next frame: the whole picture once, the pointer's square on it.
  Fill(lpDDSBack, Ground);
  ASSERT_EQ(lpDD->Flip(), DD_OK);
  Pointer->SetPlotDirty(false);
  EXPECT_EQ(Shown(5, 5), Px(Cell0));
  EXPECT_EQ(Shown(100, 100), Px(Ground));
  EXPECT_EQ(Headless->PresentCount(), Whole + 1);
  Pointer->Cleanup();
  EXPECT_EQ(Shown(5, 5), Px(Ground));
}

TEST_F(MousePtrTest, AtTheRightAndBottomEdgesOnlyTheVisiblePartIsSavedAndDrawn) {
  Pointer->SetEnabled(true);
  SetCursorPos(790, 599);
  Pointer->MouseTimerEvent(Pointer->Timer.get());
  EXPECT_EQ(Pointer->ClipX, 22);
  EXPECT_EQ(Pointer->ClipY, 31);
  EXPECT_EQ(Front(799, 599), Px(Cell0));
  Pointer->Cleanup();
  EXPECT_EQ(Front(799, 599), Px(Ground));
  EXPECT_EQ(Front(100, 100), Px(Ground));
}

TEST_F(MousePtrTest, TheFirstSaveNearAnEdgeStaysInsideTheDisplay) {
  Pointer.reset();
  SetCursorPos(795, 590);
  Pointer = std::make_unique<TMousePtr>();
  Pointer->SetEnabled(true);
  Pointer->Cleanup();
  EXPECT_EQ(Front(797, 595), Px(Ground));
}

TEST_F(MousePtrTest, EnablingTwiceStartsOneTimerAndAMissingSheetDrawsNothing) {
  Pointer->SetEnabled(true);
  Pointer->SetEnabled(true);
  EXPECT_TRUE(Pointer->Timer->Enabled());
  Pointer->SetEnabled(false);
  EXPECT_FALSE(Pointer->Timer->Enabled());
  DeleteFile(Art.File("interface/cursorsheet.bmp"));
  Pointer->ReloadCursorSheet();
  EXPECT_EQ(Pointer->SheetSurface, nullptr);
  Pointer->SetEnabled(true);
  EXPECT_EQ(Front(100, 100), Px(Ground));
}

}  // namespace
