// The conversation window drawn onto a headless display: shaded panels, the frames, the portrait,
// the speaker's line and the response rows with the selected one highlighted.
#include <gtest/gtest.h>

#include <cstdlib>

#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/display/HeadlessBackend.h"
#include "tests/control/TalkFixture.h"
#include "tools/writers/BmpWriter.h"

class TConversationDrawTest : public TTalkTest {
 protected:
  TConversationDrawTest() {
    auto Backend = std::make_unique<THeadlessBackend>(2);
    Headless = Backend.get();
    Display = std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Backend));
    EXPECT_EQ(Display->SetDisplayMode(800, 600, 16), DD_OK);
    EXPECT_EQ(Display->CreatePrimary(Front, Back), DD_OK);
    lpDD = Display.get();
    lpDDSBack = Back;
    TBitmap Frame(615, 115);
    Frame.Canvas()->Brush.Color = clBlue;
    Frame.Canvas()->FillRect(Rect(0, 0, 615, 115));
    Frame.Canvas()->Brush.Color = clFuchsia;
    Frame.Canvas()->FillRect(Rect(6, 6, 609, 109));
    WriteBmpFile(Folder.File("interface/TextBord.bmp"), Frame);
    TBitmap Face(64, 64);
    Face.Canvas()->Brush.Color = clGreen;
    Face.Canvas()->FillRect(Rect(0, 0, 64, 64));
    WriteBmpFile(Folder.File("portraits/guard.bmp"), Face);
    TConversationFile File;
    File.Else = "s";
    File.Image = "guard.bmp";
    File.Sections = {{"s", "Halt! Who goes there?", "", "",
                      {{"A friend.", "", "s", ""}, {"Nobody.", "", "s", ""}, {"3", "", "s", ""}, {"4", "", "s", ""},
                       {"5", "", "s", ""}}}};
    WriteConversation("draw.cnv", File);
  }
  ~TConversationDrawTest() override {
    lpDD = nullptr;
    lpDDSBack = nullptr;
  }
  void FillBack(TColor Color) {
    TDDBltFx Fx;
    Fx.FillColor = ColorTo16(Color, TPixelFormat::pf565);
    Back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
  }
  TColor At(int32_t X, int32_t Y) { return ColorFrom16(Back->Row(Y)[X], TPixelFormat::pf565); }
  int32_t CountIn(const TRect& R, TColor Color) {
    int32_t N = 0;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) N += At(X, Y) == Color;
    return N;
  }

  THeadlessBackend* Headless = nullptr;
  std::unique_ptr<TDirectDraw> Display;
  TDDSurface *Front = nullptr, *Back = nullptr;
};

TEST_F(TConversationDrawTest, DrawsBothPanelsWithTheSelectedRowHighlighted) {
  BeginConverse(Guard, "draw.cnv");
  ASSERT_TRUE(Window->Active);
  Window->MouseMoved(300, 440);  // row 1
  FillBack(RGB(200, 200, 200));
  Window->Draw();
  EXPECT_EQ(At(50, 300), RGB(206, 203, 206));  // outside the window: untouched (the 16-bit grey)
  EXPECT_EQ(At(650, 140), RGB(99, 101, 99));                      // the shade halves the picture
  EXPECT_EQ(At(95, 45), clBlue);                                  // the frame
  EXPECT_EQ(At(130, 80), RGB(0, 130, 0));                         // the portrait
  EXPECT_GT(CountIn(Rect(175, 60, 690, 140), clWhite), 50);       // the line, light on the shade
  EXPECT_GT(CountIn(Rect(210, 410, 590, 434), clWhite), 10);      // row 0 in white
  EXPECT_GT(CountIn(Rect(210, 434, 590, 458), RGB(255, 255, 0)), 10);  // row 1 selected, yellow
  EXPECT_EQ(CountIn(Rect(210, 434, 590, 458), clWhite), 0);
  EXPECT_EQ(CountIn(Rect(200, 500, 600, 530), clWhite), 0);       // the fifth row is not drawn
  Display->Flip();
  EXPECT_TRUE(Headless->SaveLastFrame(Folder.File("conversation.bmp")));
  // A developer who wants to look at it names a file.
  if (const char* Shot = std::getenv("ZARN_CONVERSATION_SHOT")) Headless->SaveLastFrame(Shot);
}

TEST_F(TConversationDrawTest, OpaqueLookDrawsDarkTextWithoutShade) {
  Window->Blended = false;
  BeginConverse(Guard, "draw.cnv");
  FillBack(RGB(200, 200, 200));
  Window->Draw();
  EXPECT_EQ(At(650, 140), RGB(206, 203, 206));  // no shade (the 16-bit grey)
  EXPECT_GT(CountIn(Rect(175, 60, 690, 140), clBlack), 50);
  Window->EndConversation();
  FillBack(RGB(200, 200, 200));
  Window->Draw();  // closed: nothing
  EXPECT_EQ(CountIn(Rect(100, 50, 700, 150), clBlack), 0);
}

// The speaker's line comes from a surface kept while the line stays the same. Every frame shows
// what a surface made anew from the line's bitmap in that frame shows: while the line stays, when
// it changes (to one of the same length too) and comes back, and after the surfaces are restored.
TEST_F(TConversationDrawTest, TheKeptLineShowsWhatASurfaceMadeThatFrameShows) {
  BeginConverse(Guard, "draw.cnv");
  ASSERT_TRUE(Window->Active);
  const auto Frame = [&](bool MadeAnew) {
    FillBack(RGB(200, 200, 200));
    if (MadeAnew) Window->SaySurface.reset();
    Window->Draw();
    std::vector<uint16_t> Panel;
    const TRect& R = ConversationLayout::SayPanel;
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y) Panel.insert(Panel.end(), Back->Row(Y) + R.Left, Back->Row(Y) + R.Right);
    return Panel;
  };
  const struct {
    const char* Line;  // nullptr: the line stays
    bool Restore;
  } Steps[] = {{nullptr, false},      {nullptr, false},     {"Halt! Who goes where?", false},
               {"Move along.", false}, {"Halt! Who goes there?", false}, {nullptr, true}, {"", false}};
  std::vector<std::vector<uint16_t>> Shown;
  for (const auto& S : Steps) {
    if (S.Line) Window->SayText = S.Line;
    if (S.Restore) Window->RestoreSurfaces();
    const std::vector<uint16_t> Kept = Frame(false);
    EXPECT_EQ(Kept, Frame(true)) << "the line \"" << Window->SayText << "\"";
    Shown.push_back(Kept);
  }
  EXPECT_EQ(Shown[0], Shown[4]) << "the first line again";
  EXPECT_NE(Shown[0], Shown[2]) << "one word changed";
  EXPECT_NE(Shown[2], Shown[3]);
  EXPECT_NE(Shown[5], Shown[6]) << "no line";
}
