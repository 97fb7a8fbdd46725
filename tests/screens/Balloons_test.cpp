// Speech and thought balloons: sizes in whole tiles for texts of 1 to 40 words and for a word wider
// than the box, the frame and the words on the surface, drawing cut at the screen's edges, and the
// speakers' walk through the balloon list.
#include <gtest/gtest.h>

#include <string>

#include "control/conversation/Conversation.h"
#include "mapengine/EngineLists.h"
#include "objects/character/SpriteObject.h"
#include "screens/hud/Hud.h"
#include "tests/screens/HudFixture.h"

namespace {

class BalloonTest : public HudTest {
 protected:
  void SetUp() override { CreateBalloonSets(); }
  void TearDown() override { FreeHud(); }
  // The size BuildBalloon gives a text: the words' box plus 32 x 48, then whole tiles with one more.
  static TSize Expected(const std::string& Text) {
    const TSize Words = BalloonTextSize(Text);
    return TSize{((Words.cx + 32 - 32) / 8 + 1) * 8 + 32, ((Words.cy + 48 - 32) / 8 + 1) * 8 + 32};
  }
  static std::string Words(int32_t N) {
    static const char* const Pool[] = {"the", "gate", "opens", "at", "dawn", "so", "be", "ready", "friend"};
    std::string Text;
    for (int32_t I = 0; I < N; ++I) Text += (I ? " " : "") + std::string(Pool[I % 9]);
    return Text;
  }
};

TEST_F(BalloonTest, TheSetTakesItsPieceSizesAndRoundsUpToWholeTiles) {
  const TBalloonConstructionSet& Set = *WordBalloonSet;
  EXPECT_EQ(Set.CornerWidth, 16);
  EXPECT_EQ(Set.CornerHeight, 16);
  EXPECT_EQ(Set.EdgeTileWidth, 8);
  EXPECT_EQ(Set.RowHeight, 8);
  EXPECT_EQ(Set.SideTileWidth, 16);
  struct { int32_t W, H, ToW, ToH; } Cases[] = {
      {132, 68, 136, 72},  // 13 columns, 5 rows
      {40, 40, 48, 48},    // an exact fit still gets one more tile
      {32, 20, 32, 32},    // within the corners: no tiles
      {0, 0, 32, 32},
  };
  for (const auto& C : Cases) {
    int32_t W = C.W, H = C.H;
    std::unique_ptr<TDDSurface> Surface;
    Set.BuildBalloon(W, H, Surface);
    EXPECT_EQ(W, C.ToW) << C.W;
    EXPECT_EQ(H, C.ToH) << C.H;
    ASSERT_TRUE(Surface);
    EXPECT_EQ(Surface->Width(), W);
    EXPECT_EQ(Surface->Height(), H);
  }
}

TEST_F(BalloonTest, TextsOfOneToFortyWordsGiveBalloonsSizedToTheirWrappedWords) {
  int32_t LastHeight = 0;
  const int32_t Line = BalloonTextSize("gate").cy;
  for (int32_t N = 1; N <= 40; ++N) {
    const std::string Text = Words(N);
    TWordBalloon B(Text, clBlack);
    const TSize Box = BalloonTextSize(Text);
    EXPECT_LE(Box.cx, 128) << N;
    EXPECT_EQ(Box.cy % Line, 0) << N;
    EXPECT_EQ(B.Width, Expected(Text).cx) << N;
    EXPECT_EQ(B.Height, Expected(Text).cy) << N;
    EXPECT_GE(B.Height, LastHeight) << N << ": more words never make a lower balloon";
    ASSERT_TRUE(B.Surface);
    EXPECT_EQ(B.Surface->Width(), B.Width);
    LastHeight = B.Height;
  }
  EXPECT_EQ(BalloonTextSize(Words(1)).cy, Line);
  EXPECT_GE(BalloonTextSize(Words(40)).cy, 8 * Line) << "forty words wrap to many lines";
}

TEST_F(BalloonTest, AWordWiderThanTheBoxWidensTheBalloonInsteadOfBreaking) {
  const std::string Long = "Supercalifragilisticexpialidocious";
  const TSize Box = BalloonTextSize("a " + Long + " b");
  EXPECT_GT(Box.cx, 128);
  EXPECT_EQ(Box.cx, BalloonTextSize(Long).cx);
  EXPECT_EQ(Box.cy, 3 * BalloonTextSize("a").cy);
  TThoughtBalloon B("a " + Long + " b", clBlack);
  EXPECT_EQ(B.Width, Expected("a " + Long + " b").cx);
  EXPECT_GT(B.Width, 160);
}

TEST_F(BalloonTest, TheBalloonShowsItsFrameAndColouredWordsOverTheMap) {
  TWordBalloon B("Halt! Who goes there?", RGB(200, 0, 0));
  B.Draw(100, 100, Back);
  EXPECT_EQ(At(100 + B.Width / 2, 100), As16(demohud::BalloonLine)) << "the top edge";
  EXPECT_EQ(At(100 + B.Width / 2, 100 + B.Height - 1), As16(demohud::BalloonLine)) << "the bottom edge";
  EXPECT_EQ(At(100, 100), As16(Ground)) << "the corner's outside is keyed";
  EXPECT_EQ(At(100 + B.Width / 2, 100 + 10), As16(clWhite));
  EXPECT_GT(CountIn(Rect(100, 100, 100 + B.Width, 100 + B.Height), RGB(200, 0, 0)), 20) << "the words";
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(100, 100, 100 + B.Width, 100 + B.Height)));
}

TEST_F(BalloonTest, ABalloonAtTheEdgeShowsTheRightPartOnTheScreenAndOffItNothing) {
  TWordBalloon B("Over here!", clBlack);
  B.Draw(-40, 200, Back);
  EXPECT_EQ(At(0, 200 + B.Height / 2), ColorFrom16(B.Surface->Row(B.Height / 2)[40], TPixelFormat::pf565));
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(0, 200, B.Width - 40, 200 + B.Height)));
  Clear();
  B.Draw(300, 580, Back);
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Rect(300, 580, 300 + B.Width, 600)));
  EXPECT_GT(DrawnIn(Rect(300, 580, 300 + B.Width, 600)), 0) << "its top 20 rows";
  Clear();
  B.Draw(900, 100, Back);
  B.Draw(100, -500, Back);
  EXPECT_EQ(DrawnAnywhere(), 0);
}

// The conversation window is drawn after the balloons and shades them: a balloon reaching into its
// lower frame while it is open is drawn whole, as at any other time.
TEST_F(BalloonTest, WhileAConversationIsOpenABalloonIsDrawnWholeUnderTheWindow) {
  using ConversationLayout::ResponseFrame;
  TConversation Window("interface\\");
  Window.Active = true;
  ConversationWindow = &Window;
  TWordBalloon B("Over here! The gate is this way.", clBlack);
  const int32_t X = ResponseFrame.Left - 30, Y = ResponseFrame.Top - B.Height / 2;
  const TRect Whole = Rect(X, Y, X + B.Width, Y + B.Height);
  B.Draw(X, Y, Back);
  EXPECT_EQ(DrawnAnywhere(), DrawnIn(Whole));
  EXPECT_GT(DrawnIn(ResponseFrame), 1000) << "under the response rows";
  ConversationWindow = nullptr;
}

// The view's back buffer as the speakers find it.
class TBackCanvas : public IFigureCanvas {
 public:
  explicit TBackCanvas(TDDSurface* ABack) : Back(ABack) {}
  TDDSurface* BackBuffer() const override { return Back; }
  int32_t ScreenWidth() const override { return 800; }
  int32_t ScreenHeight() const override { return 600; }
  TPoint ViewOrigin() const override { return TPoint{0, 0}; }
  TDDSurface* Back;
};

TEST_F(BalloonTest, SpeakersShowTheSetsBalloonsUntilTheirTimeEnds) {
  TList Speech;
  SayList = &Speech;
  TBackCanvas View(Back);
  FigureCanvas = &View;
  TSpriteObject Guard(0, 0, 0, 1, true), Clerk(0, 0, 0, 1, true);
  Guard.ScreenX = 300;
  Guard.ScreenY = 300;
  Guard.Drawn = Clerk.Drawn = true;
  Guard.Say("Keep moving.", clBlack);
  Clerk.Think("Is it lunch yet?", clBlack);
  ASSERT_EQ(Speech.Count(), 2);
  ASSERT_TRUE(dynamic_cast<TWordBalloon*>(Guard.Balloon.get()));
  ASSERT_TRUE(dynamic_cast<TThoughtBalloon*>(Clerk.Balloon.get()));
  Clerk.BalloonTime = 1;  // its last frame
  UpdateBalloons();
  EXPECT_EQ(Speech.Count(), 1);
  EXPECT_GT(DrawnIn(Rect(285, 0, 600, 340)), 100) << "the guard's balloon above its head";
  Guard.Drawn = false;  // off the screen: its balloon ends
  UpdateBalloons();
  EXPECT_EQ(Speech.Count(), 0);
  SayList = nullptr;
  FigureCanvas = nullptr;
}

TEST_F(BalloonTest, WithoutTheSetsNoBalloonIsMade) {
  FreeHud();
  TBalloonMaker Maker;
  EXPECT_FALSE(Maker.WordBalloon("hello", clBlack));
  EXPECT_FALSE(Maker.ThoughtBalloon("hello", clBlack));
  // A set whose pieces are missing makes plain white boxes of the asked size, never a division by 0.
  ASSERT_TRUE(DeleteFile(Folder.File("interface/thoughttopexpansion.bmp")));
  ASSERT_TRUE(DeleteFile(Folder.File("interface/thoughtrightexpansion.bmp")));
  TBalloonConstructionSet Broken("thought");
  int32_t W = 70, H = 50;
  std::unique_ptr<TDDSurface> Surface;
  Broken.BuildBalloon(W, H, Surface);
  EXPECT_EQ(W, 70);
  EXPECT_EQ(H, 50);
  EXPECT_TRUE(Surface);
}

}  // namespace
