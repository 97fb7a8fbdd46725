// The frame: camera glide and snap, the view clamp on small maps, depth order of figures and item
// strips, the x-ray cut, what lies under the mouse, and figure lighting.
#include <gtest/gtest.h>

#include <ostream>

#include "base/globalDeclare.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/view/XRayMask.h"
#include "platform/Graphics.h"
#include "tests/mapengine/view/AniViewFixtures.h"

using namespace viewfixtures;

namespace {

// Draws whole frames on the headless display and checks camera state, picked figures, light values
// and pixels of the last flipped frame. A test lays out its map with the writer, calls Bind, sets
// up the camera and figures it needs, and only then runs frames. Figures are boxes of known size,
// so a screen point is a map point minus the view origin. While the view is not clamped, that
// origin is the camera position less (400, 300).
constexpr TColor Blue = RGB(0, 0, 255), Red = RGB(255, 0, 0), Green = RGB(0, 255, 0);

class AniViewFrame : public TViewTest {
 protected:
  // Figures are given plain pointers to these resources. TearDown destroys the view with its
  // figures before the fixture's own members go, so the pointers stay valid.
  TBoxResource BlueBox{Blue}, GreenBox{Green};
};

// ---- camera -----------------------------------------------------------------------------------

struct TGlideCase {
  const char* Name;
  bool WithResource;
  int32_t Walk, Run;
  float FigureSpeed;
  int32_t Divisor;
};

void PrintTo(const TGlideCase& C, std::ostream* Os) { *Os << C.Name; }

class CameraGlide : public AniViewFrame, public ::testing::WithParamInterface<TGlideCase> {};

TEST_P(CameraGlide, ClosesInByTheDivisorAndRestsWithinIt) {
  const TGlideCase& C = GetParam();
  PlainMap(60, 80);
  Bind();
  TResource Res;
  Res.Speed = C.Walk;
  Res.RunSpeed = C.Run;
  TAniFigure* K = Add(BoxFigure(C.WithResource ? static_cast<TAniResource*>(&Res) : &BlueBox, 2000, 1200));
  K->Speed = C.FigureSpeed;
  View->KeyFigure = K;
  LookAt(2000, 1200);
  Frames(1);
  K->SetPos(2100, 1240, 0);  // within half a view: a glide
  Frames(1);
  // Integer division: with divisor 18 the camera goes 100 / 18 = 5 pixels across and 40 / 36 = 1
  // down; with divisor 2 it goes 50 and 10.
  EXPECT_EQ(View->CameraX, 2000 + 100 / C.Divisor) << C.Name;
  EXPECT_EQ(View->CameraY, 1200 + 40 / (2 * C.Divisor)) << C.Name;
  // A step of distance / divisor becomes 0 once the distance is below the divisor, so the camera
  // stops short of the figure. With divisor 2 the horizontal distance runs 100, 50, 25, 13, 7, 4,
  // 2, 1 and stays at 1.
  Frames(300);
  EXPECT_LT(2100 - View->CameraX, C.Divisor) << C.Name;
  EXPECT_GE(2100 - View->CameraX, 0) << C.Name;
  EXPECT_LT(1240 - View->CameraY, 2 * C.Divisor) << C.Name;
  EXPECT_EQ(View->ViewX, View->CameraX - 400);
  EXPECT_EQ(View->ViewY, View->CameraY - 300);
}

// Test names may hold only letters, digits and underscores, so the index names the case and the
// descriptive text goes into the failure messages.
INSTANTIATE_TEST_SUITE_P(Divisors, CameraGlide,
                         ::testing::Values(TGlideCase{"walk and run speeds", true, 4, 8, 4, 18},
                                           TGlideCase{"no resource", false, 0, 0, 4, 2},
                                           TGlideCase{"faster than it can go", true, 1, 1, 9, 2}),
                         [](const auto& Info) { return std::to_string(Info.index); });

TEST_F(AniViewFrame, CameraJumpsWhenFarOrForcedAndShakesInAQuake) {
  PlainMap(60, 80);
  Bind();
  TAniFigure* K = Add(BoxFigure(&BlueBox, 2000, 1200));
  View->KeyFigure = K;
  LookAt(2000, 1200);
  K->SetPos(2000 + 401, 1200, 0);  // more than half a view away
  Frames(1);
  EXPECT_EQ(View->CameraX, 2401);
  K->SetPos(2420, 1210, 0);
  ScreenSnapForced = true;
  Frames(1);
  ScreenSnapForced = false;
  EXPECT_EQ(View->CameraX, 2420);
  EXPECT_EQ(View->CameraY, 1210);
  EarthQuakeActive = true;
  // The shake is random, from -5 to 4, and is measured from the figure on each frame. One that
  // added up from frame to frame would soon drift out of this range.
  for (int i = 0; i < 50; ++i) {
    Frames(1);
    EXPECT_GE(View->CameraX - K->X, -5);
    EXPECT_LE(View->CameraX - K->X, 4);
    EXPECT_GE(View->CameraY - K->Y, -5);
    EXPECT_LE(View->CameraY - K->Y, 4);
  }
  EarthQuakeActive = false;
  Camera.Follows = false;  // the camera stays where it is
  // The last quake frame may have left the camera up to 5 pixels off the figure, so its position
  // is read here rather than taken to be 2420.
  const int32_t Kept = View->CameraX;
  K->SetPos(1000, 1000, 0);
  Frames(1);
  EXPECT_EQ(View->CameraX, Kept);
}

// A map smaller than the view: the view starts left of and above the map, the buffer origin is
// rounded down, and what lies outside the map shows black.
TEST_F(AniViewFrame, SmallMapClampsTheViewBelowZeroAndShowsBlackOutside) {
  PlainMap(10, 10);
  Bind();
  LookAt(320, 160);
  Frames(2);
  // The map is 640 x 320 pixels. Centring would give a view origin of (-80, -140), but the clamp
  // stops the view's right and bottom edges one cell inside the map, at 576 and 288, which gives
  // (-224, -312).
  EXPECT_EQ(View->ViewX, 640 - 800 - 64);
  EXPECT_EQ(View->ViewY, 320 - 600 - 32);
  // -224 / 64 is -3.5 and rounds down to -4, leaving -224 + 256 = 32 as the offset. Rounding
  // toward zero would give column -3 and a negative offset.
  EXPECT_EQ(View->BufferCol, -4);
  EXPECT_EQ(View->BufferRow, -10);
  EXPECT_EQ(View->BufferOffsetX, 32);
  EXPECT_EQ(View->BufferOffsetY, 8);
  EXPECT_EQ(Shown(100 - View->ViewX, 100 - View->ViewY), As16(FloorColor));
  EXPECT_EQ(Shown(5, 5), clBlack);
  EXPECT_EQ(Shown(799, 5), clBlack);
  EXPECT_EQ(Shown(5, 599), clBlack);
}

// ---- depth order ------------------------------------------------------------------------------

class DepthOrder : public AniViewFrame {
 protected:
  void SetUp() override {
    AniViewFrame::SetUp();
    PlainMap(30, 30);
    Writer->PlaceItem(SolidItem(64, 64, Red), 960, 480, 0, false);  // strips at depth row 480
    Writer->Finish();
    Bind();
    LookAt(960, 480);  // the item shows at screen x 400..463, y 236..299
  }
};

TEST_F(DepthOrder, AnItemCoversTheFigureBehindItAndTheFigureInFrontCoversTheItem) {
  // The foot row decides the order: 470 lies behind the item's depth row 480. The box covers
  // screen x 416..447, y 243..290, so the point checked lies in both pictures.
  TAniFigure* Behind = Add(BoxFigure(&BlueBox, 992, 470));
  Frames(2);
  EXPECT_EQ(Shown(432, 270), As16(Red)) << "the figure behind is hidden";
  Behind->SetEnabled(false);
  TAniFigure* Front = Add(BoxFigure(&GreenBox, 992, 500));
  Frames(2);
  EXPECT_EQ(Shown(432, 290), As16(Green)) << "the figure in front hides the item";
  EXPECT_EQ(Shown(432, 250), As16(Red)) << "the item above the figure stays";
  EXPECT_EQ(Shown(390, 260), As16(FloorColor));
  Front->SetPos(992, 480, 0);  // on the depth row itself: in front
  Frames(1);
  EXPECT_EQ(Shown(432, 290), As16(Green));
}

TEST_F(DepthOrder, FiguresOnOneRowAreDrawnInReverseListOrder) {
  // The boxes overlap from x 694 to 715. The point checked is map (702, 590), inside both, so its
  // colour tells which was drawn last.
  Add(BoxFigure(&BlueBox, 700, 600));
  Add(BoxFigure(&GreenBox, 710, 600));
  Frames(1);
  EXPECT_EQ(Shown(700 - 560 + 2, 600 - 180 - 10), As16(Blue)) << "the first figure is drawn last";
}

TEST_F(DepthOrder, AFigureFarBelowTheViewIsNotDrawnEvenWhenLiftedIntoIt) {
  // The foot row 837 is 57 rows below the view's bottom edge at 780. Lifting by 200 would bring
  // the box to rows 590..637, but the foot row decides.
  TAniFigure* F = Add(BoxFigure(&BlueBox, 700, 180 + 600 + 47 + 10));  // foot below the view's reach
  F->Z = 200;
  Frames(1);
  EXPECT_EQ(BlueBox.Draws, 0);
  EXPECT_FALSE(F->Drawn);
}

// ---- the x-ray cut ----------------------------------------------------------------------------

struct TXRayCase {
  const char* Name;
  bool XRayableWall, AutoTransparent, Mask;
  bool SeeThrough;
};

void PrintTo(const TXRayCase& C, std::ostream* Os) { *Os << C.Name; }

class XRayCut : public AniViewFrame, public ::testing::WithParamInterface<TXRayCase> {};

TEST_P(XRayCut, OpensTheWallInFrontOfTheKeyFigureOnlyWhenAllowed) {
  const TXRayCase& C = GetParam();
  PlainMap(30, 30);
  Writer->PlaceItem(SolidItem(128, 64, Red, 16, C.XRayableWall), 896, 480, 0, false);
  Writer->Finish();
  Bind();
  std::unique_ptr<TBitmap> Mask = MakeXRayMask(SoftXRayRim);
  if (C.Mask) View->SetXRayMask(Mask.get());
  TAniFigure* K = Add(BoxFigure(&BlueBox, 960, 460));  // behind the wall's depth row
  K->AutoTransparent = C.AutoTransparent;
  View->KeyFigure = K;
  LookAt(960, 480);
  Frames(2);
  const int32_t Sx = 960 - View->ViewX, Sy = 440 - View->ViewY;
  EXPECT_EQ(Shown(Sx, Sy), As16(C.SeeThrough ? Blue : Red)) << C.Name;
  // Still on the wall but 62 pixels left of the figure, so the opening must stay limited to the
  // figure's surroundings.
  EXPECT_EQ(Shown(898 - View->ViewX, 420 - View->ViewY), As16(Red)) << C.Name << ": where the mask is closed";
  // Once the figure stands in front of the wall's depth row nothing is cut.
  K->SetPos(960, 500, 0);
  Frames(1);
  EXPECT_EQ(Shown(930 - View->ViewX, 475 - View->ViewY), As16(Red)) << C.Name;
}

INSTANTIATE_TEST_SUITE_P(Cases, XRayCut,
                         ::testing::Values(TXRayCase{"see-through", true, true, true, true},
                                           TXRayCase{"wall not x-rayable", false, true, true, false},
                                           TXRayCase{"figure not auto-transparent", true, false, true, false},
                                           TXRayCase{"no mask", true, true, false, false}),
                         [](const auto& Info) { return std::to_string(Info.index); });

// ---- the frame's order and guards -------------------------------------------------------------

TEST_F(AniViewFrame, AFrameDrawnInsideAFrameReturnsAtOnce) {
  PlainMap(30, 30);
  Bind();
  int Inner = 0;
  // A nested frame that got through would call this handler again without end. Inner grows by 1
  // for a call that left the counter alone and by 100 otherwise, so 1 means one refused call.
  View->OnBeforeDisplay = [&](TObject*) {
    const uint32_t Before = View->FrameCounter;
    View->DrawFrame();
    Inner += View->FrameCounter == Before ? 1 : 100;
  };
  Frames(1);
  EXPECT_EQ(Inner, 1);
  EXPECT_EQ(View->FrameCounter, 1u);
}

TEST_F(AniViewFrame, AFailedFrameDoesNotStopTheNextOne) {
  PlainMap(30, 30);
  Bind();
  bool Fail = true;
  View->OnAfterDisplay = [&](TObject*) {
    if (Fail) throw std::runtime_error("handler failed");
  };
  // The exception passes through DrawFrame, which must still clear InFrame; left set, it would
  // make later frames return at once as nested ones.
  EXPECT_THROW(View->DrawFrame(), std::runtime_error);
  EXPECT_FALSE(View->InFrame);
  Fail = false;
  Frames(1);
  EXPECT_EQ(View->FrameCounter, 1u);
}

TEST_F(AniViewFrame, TheFrontMostFigureUnderTheMouseWinsAndEqualRowsKeepTheFirst) {
  PlainMap(30, 30);
  Bind();
  LookAt(960, 480);
  // All three boxes contain the map point (960, 480) under the cursor. A and B share the nearest
  // row, 500, and A was added first. A is not made highlightable, so that search settles on B,
  // which also beats C on row 490.
  TAniFigure* A = Add(BoxFigure(&BlueBox, 960, 500));
  TAniFigure* B = Add(BoxFigure(&GreenBox, 964, 500));
  TAniFigure* C = Add(BoxFigure(&GreenBox, 962, 490));
  B->Highlightable = C->Highlightable = true;
  SetCursorPos(960 - 560, 480 - 180);
  Frames(1);
  EXPECT_EQ(View->FigureUnderMouse, A);
  EXPECT_EQ(View->HighlightUnderMouse, B);
  ASSERT_NE(View->CellUnderMouse, nullptr);
  EXPECT_EQ(View->CellUnderMouse, Map->Cell(960 / 64, 480 / 32));
  (void)C;
}

TEST_F(AniViewFrame, ADisabledFigureIsUnlinkedAndGetsNoFrame) {
  PlainMap(30, 30);
  Bind();
  auto* F = static_cast<TCountingFigure*>(Add(BoxFigure(&BlueBox, 500, 500)));
  Frames(1);
  EXPECT_EQ(F->Frames, 1);
  EXPECT_EQ(Map->Cell(500 / 64, 500 / 32)->FirstFigure, F);
  F->Enabled = false;
  Frames(1);
  EXPECT_EQ(F->Frames, 1);
  EXPECT_FALSE(F->InCellLists);
  EXPECT_EQ(Map->Cell(500 / 64, 500 / 32)->FirstFigure, nullptr);
}

// ---- lighting ---------------------------------------------------------------------------------

TEST_F(AniViewFrame, FiguresAreLitByTheAmbientAndTheLightsThatReachThem) {
  PlainMap(30, 30);
  Writer->SetAmbient(RGB(100, 100, 100), 50, true);
  Writer->AddLight(RGB(255, 0, 0), 100, 200, 0, 960, 480, 24);
  Writer->Finish();
  Bind();
  LookAt(960, 480);
  TAniFigure* Near = Add(BoxFigure(&BlueBox, 960, 480));
  // Far is about 626 pixels from the light. Its box ends at x 415 while the view starts at 560, so
  // ComputeLighting is called for it directly.
  TAniFigure* Far = Add(BoxFigure(&BlueBox, 400, 200));
  Near->UseLighting = Far->UseLighting = true;
  Frames(1);
  View->ComputeLighting(Far);
  EXPECT_EQ(Far->LightR, 50);
  EXPECT_EQ(Far->LightG, 50);
  EXPECT_FLOAT_EQ(Far->Brightness, 50.0f / 255);
  // A figure's light may pass 255: ambient 50 plus the light's 255 makes 305. The box resource
  // caps it when drawing.
  EXPECT_EQ(Near->LightR, 50 + 255);  // the full light right at it (not clamped)
  EXPECT_EQ(Near->LightG, 50);
  EXPECT_EQ(Near->LitFrame, 0);
  // Lighting off for the map: full light.
  Map->UseLighting = false;
  Frames(1);
  EXPECT_EQ(Near->LightR, 255);
  EXPECT_EQ(Near->LightB, 255);
}

}  // namespace
