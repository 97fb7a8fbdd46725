#include "screens/YesNoOKScreen.h"

#include "tests/screens/ScreenFixture.h"

namespace {

using screenfixture::ScreenTest;

constexpr TColor Ground = RGB(200, 120, 40);

class YesNoOKScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteFrontEndPictures();
    Fill(lpDDSFront, Ground);
    Fill(lpDDSBack, Ground);
  }
  // A box of Kind opened at (235, 150); its close callback notes the code.
  std::unique_ptr<TYesNoOKScreen> Open(uint8_t Kind) {
    auto Box = std::make_unique<TYesNoOKScreen>();
    Box->Kind = Kind;
    Box->Message = "\r\nAre you sure?";
    Box->OnClose = [this](TObject* Sender) { Answers.push_back(static_cast<TYesNoOKScreen*>(Sender)->ExitCode); };
    Box->Init();
    return Box;
  }
  std::vector<int> Answers;
};

TEST_F(YesNoOKScreenTest, PressesAnswerOnlyOnTheButtonsOfTheBoxKind) {
  struct TCase { uint8_t Kind; int32_t X, Y; int Answer; } Cases[] = {
      {0, 360, 310, ExitCodeOK}, {0, 270, 310, 0}, {0, 460, 310, 0}, {0, 353, 310, ExitCodeOK}, {0, 432, 310, 0},
      {1, 270, 310, ExitCodeYes}, {1, 460, 310, ExitCodeNo}, {1, 360, 310, 0}, {1, 337, 310, 0},
      {1, 258, 300, ExitCodeYes}, {1, 258, 299, 0}, {1, 258, 322, 0}, {1, 526, 310, 0}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Kind) + " at " + std::to_string(C.X) + "," + std::to_string(C.Y));
    Answers.clear();
    auto Box = Open(C.Kind);
    Box->MouseDown(nullptr, TMouseButton::mbLeft, 0, C.X, C.Y, 0, 0);
    EXPECT_EQ(Answers, C.Answer ? std::vector<int>{C.Answer} : std::vector<int>{});
  }
}

TEST_F(YesNoOKScreenTest, KeysAnswerAsTypedAndAltSilencesThem) {
  struct TCase { uint8_t Kind; uint16_t Key; TShiftState Shift; int Answer; } Cases[] = {
      {1, VK_ESCAPE, 0, ExitCodeNo}, {1, 'N', 0, ExitCodeNo}, {1, 'X', 0, ExitCodeYes}, {1, 'Y', 0, 0},
      {1, VK_RETURN, 0, 0}, {1, 'n', 0, 0}, {0, VK_ESCAPE, 0, ExitCodeOK}, {0, 'O', 0, ExitCodeOK},
      {0, 'X', 0, 0}, {0, VK_ESCAPE, ssAlt, 0}, {1, 'N', ssShift, ExitCodeNo}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Kind) + " key " + std::to_string(C.Key));
    Answers.clear();
    auto Box = Open(C.Kind);
    uint16_t Key = C.Key;
    Box->KeyDown(nullptr, Key, C.Shift);
    EXPECT_EQ(Answers, C.Answer ? std::vector<int>{C.Answer} : std::vector<int>{});
  }
}

TEST_F(YesNoOKScreenTest, TheBoxShowsOverTheDimmedPictureWithOnlyItsButtons) {
  const std::unique_ptr<TBitmap> Picture = MakeFrontEndPicture("interface\\YesNoOK.bmp");
  const uint16_t Dark = Px(RGB(8, 8, 16));
  // Every other pixel of the pattern is its key: the old picture shows through there.
  const auto Dimmed = [&](int32_t X, int32_t Y) { return (X + Y) % 2 == 0 ? Px(Ground) : Dark; };
  auto Box = Open(0);
  for (int32_t X : {10, 11, 600, 601}) EXPECT_EQ(Shown(X, 40), Dimmed(X, 40)) << X;
  EXPECT_EQ(Shown(235 + 118 + 3, 300 + 3), Px(Picture->Pixel(118 + 3, 150 + 3)));  // OK shows
  for (int32_t X : {235 + 23 + 3, 235 + 23 + 4, 235 + 212 + 3})  // Yes and No are painted out
    EXPECT_EQ(Shown(X, 303), Dimmed(X, 303)) << X;
  EXPECT_EQ(Shown(235 + 8, 150 + 136), 0u);  // the text well is black where no glyph is
  auto Question = Open(1);
  EXPECT_EQ(Shown(235 + 23 + 3, 303), Px(Picture->Pixel(23 + 3, 153)));  // Yes shows
  EXPECT_EQ(Shown(235 + 118 + 3, 303), Dimmed(235 + 118 + 3, 303));    // OK does not
}

TEST_F(YesNoOKScreenTest, ABoxFreedByItsOwnCallbackIsNotTouchedAgain) {
  auto Box = std::make_unique<TYesNoOKScreen>();
  Box->Kind = 1;
  Box->Message = "\r\nQuit?";
  int Calls = 0;
  Box->OnClose = [&](TObject* Sender) {
    ++Calls;
    EXPECT_EQ(static_cast<TYesNoOKScreen*>(Sender)->ExitCode, ExitCodeYes);
    Box.reset();  // the opener frees its child inside the child's handler
  };
  Box->Init();
  // Through the view, as a click arrives: the event is called through a copy of its handler.
  TMessage Press{0, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(270, 310)};
  View->HandleMessage(Press);
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Box, nullptr);
  EXPECT_EQ(OpenScreenCount(), 0);
}

}  // namespace
