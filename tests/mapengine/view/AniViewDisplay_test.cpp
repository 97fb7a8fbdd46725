// The display set-up and the map binding: one set-up per run, the pixel format, the map buffer's
// creation and its log lines, freeing the figures, and the frame pacing.
#include <gtest/gtest.h>

#include "base/MMTimer.h"
#include "platform/Messages.h"
#include "tests/mapengine/view/AniViewFixtures.h"
#include "tests/mapengine/MapFixtures.h"

using namespace viewfixtures;

namespace {

// A display on a backend that needs no window. The caller passes it on to InitDX, which takes
// ownership.
std::unique_ptr<TDirectDraw> HeadlessDisplay(TPixelFormat Format) {
  return std::make_unique<TDirectDraw>(Format, std::make_unique<THeadlessBackend>());
}

// The display lives in globals, so the loop's second round works only if CloseDX has reset them;
// otherwise InitDX would ignore the pf555 display and PixelFormat565 would keep its old value.
TEST(AniViewDisplay, SetsUpTheDisplayOnceAndTellsItsPixelFormat) {
  for (TPixelFormat Format : {TPixelFormat::pf565, TPixelFormat::pf555}) {
    TAniView View;
    View.CloseDX();  // without a set-up: nothing
    EXPECT_FALSE(DXReady);
    View.InitDX(0, 800, 600, 16, HeadlessDisplay(Format));
    ASSERT_TRUE(DXReady);
    ASSERT_NE(lpDD, nullptr);
    EXPECT_EQ(lpDDSBack, lpDD->BackBuffer());
    EXPECT_EQ(lpDDSFront, lpDD->Primary());
    EXPECT_EQ(PixelFormat565, Format == TPixelFormat::pf565);
    EXPECT_EQ(lpDDSBack->Row(10)[10], 0) << "cleared black";
    TDirectDraw* First = lpDD;
    // The second display is not taken over: the pointer and the 800 pixel width both stay from the
    // first call.
    View.InitDX(0, 640, 480, 16, HeadlessDisplay(Format));
    EXPECT_EQ(lpDD, First) << "a second set-up changes nothing";
    EXPECT_EQ(ScreenWidth, 800);
    View.CloseDX();
    EXPECT_FALSE(DXReady);
    EXPECT_EQ(lpDD, nullptr);
    EXPECT_EQ(lpDDSBack, nullptr);
  }
}

// The fixture's view starts with a map buffer made in advance, which these tests keep or throw
// away before binding a map.
class AniViewBinding : public TViewTest {};

TEST_F(AniViewBinding, APreMadeBufferServesEveryMapAndLogsNoNewBuffer) {
  mapfixtures::TLogCapture Captured;
  PlainMap(20, 30);
  View->SetMap(Map.get());
  const std::string Text = Captured.Text();
  EXPECT_EQ(Text.find("Creating map buffer"), std::string::npos);
  EXPECT_NE(Text.find("MapColumns"), std::string::npos);
  EXPECT_NE(Text.find("Assignment Complete"), std::string::npos);
  // 14 columns of 64 pixels make the buffer 896 wide, and 20 rows of 32 make it 640 high.
  // ColumnCount counts strips of 16 pixels: 896 / 16 = 56.
  EXPECT_EQ(View->BufferCols, 14);
  EXPECT_EQ(View->BufferRows, 20);
  EXPECT_EQ(View->ColumnCount, 56);
  // The 30 map rows are extended by 32 more, in pixel lines: 62 * 32 = 1984. The row table has
  // another 32 entries beyond that.
  EXPECT_EQ(View->RowCount, (30 + 32) * 32);
  EXPECT_EQ(View->RowTable.size(), size_t(View->RowCount + 32));
  EXPECT_EQ(View->MapBuffer->Width(), 896);
  TDDColorKey Key;
  ASSERT_EQ(lpDDSBack->GetColorKey(DDCKEY_SRCBLT, Key), DD_OK);
  // The back buffer's source key has to equal the map's transparent pixel, or blits from it would
  // treat the wrong colour as see-through.
  EXPECT_EQ(Key.Low, Map->TransparentPixel);
}

TEST_F(AniViewBinding, WithoutAPreMadeBufferTheMapMakesAndFreesItsOwn) {
  // Drops the buffer made in advance, so SetMap has to create one. A buffer made this way belongs
  // to the map binding and goes with FreeResource, unlike the one in the next test.
  View->uncreateMap();
  EXPECT_EQ(View->MapBuffer, nullptr);
  mapfixtures::TLogCapture Captured;
  PlainMap(20, 30);
  View->SetMap(Map.get());
  EXPECT_NE(Captured.Text().find("Creating map buffer\r\n"), std::string::npos);
  EXPECT_NE(Captured.Text().find("896 x 640"), std::string::npos);
  EXPECT_NE(Captured.Text().find("Map buffer created in VRAM"), std::string::npos);
  EXPECT_NE(View->WorkBuffer, nullptr);
  View->FreeResource();
  EXPECT_EQ(View->MapBuffer, nullptr);
  EXPECT_EQ(View->WorkBuffer, nullptr);
}

TEST_F(AniViewBinding, FreeResourceFreesTheFiguresAndResetsTheView) {
  PlainMap(20, 30);
  Bind();
  TBoxResource Box(clWhite);
  int Destroyed = 0;
  // The radii run from 10 to 13 and the height is 64, which gives the maxima 13 and 63 after one
  // frame.
  for (int i = 0; i < 4; ++i) Add(BoxFigure(&Box, 300 + 40 * i, 400, 32, 64, 10 + i, &Destroyed));
  View->KeyFigure = View->FigureList[1].get();
  // Moves the view away from the origin first; otherwise ViewX being 0 after the reset would prove
  // nothing.
  LookAt(600, 500);
  Frames(1);
  EXPECT_EQ(View->MaxRadius, 13);
  EXPECT_EQ(View->MaxAboveFoot, 63);
  View->FreeResource();
  EXPECT_EQ(Destroyed, 4);
  EXPECT_TRUE(View->FigureList.empty());
  EXPECT_EQ(View->KeyFigure, nullptr);
  EXPECT_EQ(View->Map, nullptr);
  EXPECT_EQ(View->MaxRadius, 0);
  EXPECT_EQ(View->MaxAboveFoot, 0);
  EXPECT_EQ(View->ViewX, 0);
  EXPECT_EQ(View->ViewRight, 800);
  EXPECT_TRUE(View->RowTable.empty());
  EXPECT_NE(View->MapBuffer, nullptr) << "the pre-made buffer survives";
  // The map outlives the figures, so a link left in a cell would point to a freed figure.
  for (const TMapCell& C : Map->Cells) ASSERT_EQ(C.FirstFigure, nullptr);
}

TEST(AniViewPacing, NoTimerUntilFramesAreWantedAndTheWaitEndsWhenTheFrameIsDue) {
  TAniView View;
  View.SetActive(false);
  EXPECT_EQ(View.Timer, nullptr);
  // The interval is stored even while no timer exists, and the timer created later starts with it.
  View.SetInterval(40);
  EXPECT_EQ(View.Interval, 40);
  View.SetActive(true);
  ASSERT_NE(View.Timer, nullptr);
  EXPECT_EQ(View.Timer->Interval(), 40u);
  EXPECT_TRUE(View.Timer->Enabled());
  View.SetActive(false);
  EXPECT_FALSE(View.Timer->Enabled());
  EXPECT_FALSE(View.Timer->OnTimer);

  // GetTickCount now reads this clock, which moves only when the wait handler advances it, so the
  // number of waits is exact.
  TTestClock Clock(5000);
  SetMessageClock(&Clock);
  View.FrameStart = GetTickCount() - 100;  // the last frame took longer than the interval
  int Waits = 0;
  View.OnWaitForTimer = [&](TObject*) {
    ++Waits;
    Clock.Advance(10);
  };
  View.WaitForTimer();
  EXPECT_EQ(Waits, 0);
  // No time has passed since the frame began. With 10 ms per wait and an interval of 40, the
  // fourth wait makes the frame due.
  View.FrameStart = GetTickCount();
  View.WaitForTimer();
  EXPECT_EQ(Waits, 4);
  // Clock is a local object, so the global pointer to it must be cleared before the test returns.
  SetMessageClock(nullptr);
}

// Without the source key flag a strip is copied whole, transparent pixels included.
TEST(AniViewPacing, ShowRepaintDrawsRepaintedStripsWithoutTheirKey) {
  TAniView View;
  EXPECT_EQ(View.BltFlags, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
  View.SetShowRepaint(true);
  EXPECT_EQ(View.BltFlags, DDBLTFAST_WAIT);
}

}  // namespace
