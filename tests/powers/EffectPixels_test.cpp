// Where and how the effects draw: characters drawn through their look onto a small back buffer
// with the real effects driver, and the pixels read back.
#include <gmock/gmock.h>

#include "objects/character/Item.h"
#include "powers/effects/MotionEffects.h"
#include "powers/effects/VisualEffects.h"
#include "tests/powers/EffectFixtures.h"

namespace {

using effectfixtures::EffectPixelTest;
using effectfixtures::FootX;
using effectfixtures::FootY;
using effectfixtures::LookHeight;
using effectfixtures::LookWidth;
using resfixtures::TTestCanvas;

// Draws characters with effects onto a small canvas and judges the effects by the pixels left
// there; the echo test instead reads the state left in the effect. A test gives a character
// solid-coloured images, adds an effect, steps it with DoFrame where it has to develop, and calls
// Draw with the image's corner at a chosen place. The canvas keeps what was drawn, so it is filled
// again before a second picture. Colours are stored in 16 bits and come back rounded, hence the
// margins in many comparisons.
constexpr TColor Shown = RGB(200, 0, 0), Next = RGB(0, 0, 200), Third = RGB(0, 200, 0);

class EffectPixels : public EffectPixelTest {
 protected:
  // Each image is a block of one colour, so a pixel tells which image it came from: by default 1
  // is red, 2 blue and 3 green.
  TCharacter& Plain(int32_t Images = 3, std::vector<TColor> Colors = {Shown, Next, Third}) {
    return Add(400, 400, MakeLook(PoxBlockFrames(Images, LookWidth, LookHeight, Colors)));
  }
  TColor At(int32_t X, int32_t Y) const { return Canvas.ColorAt(X, Y); }
  static TColor Background() { return ColorFrom16(TTestCanvas::Background, TPixelFormat::pf565); }
};

TEST_F(EffectPixels, AnAfterImageOfTheNextImageTrailsBehindAndFades) {
  TCharacter& C = Plain();
  C.SetFacing(TFacing::EE);
  C.ActivePowers.Add("superspeed");
  C.AddEffect(new TSpeed);
  for (int I = 0; I < 6; ++I) C.DoFrame();  // six frames behind, fade 44
  C.SetFrame(1);
  Draw(C, 60, 40);
  // The character covers columns 60 to 91 and the copy, six to the left, 54 to 85. So 55 shows the
  // copy alone, 53 lies past it and 92 is just past the character.
  const TColor Left = At(55, 60), Beyond = At(53, 60), Right = At(92, 60);
  EXPECT_EQ(Beyond, Background());
  EXPECT_EQ(Right, Background()) << "the copy lies towards the back: west of a character facing east";
  EXPECT_EQ(GetRValue(Left), GetRValue(Background()));
  // The blue of 200 at 44 per cent adds about 88, well over the margin of 60.
  EXPECT_GT(GetBValue(Left), GetBValue(Background()) + 60) << "image 2 (blue) added at 44 per cent";
  EXPECT_LT(GetBValue(Left), 255);
  EXPECT_GT(GetBValue(At(70, 60)), 60) << "over the character too";
  EXPECT_GT(GetRValue(At(70, 60)), 150) << "which shows image 1 (red)";

  Canvas.Fill(TTestCanvas::Background);
  C.SetFrozen(true);
  Draw(C, 60, 40);
  EXPECT_EQ(At(55, 60), Background()) << "no after-image on a frozen character";
}

TEST_F(EffectPixels, AnEchoShowsTheImageBeforeLastAndEndsTheCopy) {
  TCharacter& C = Plain(80, {Shown, Next, Third});
  C.AddEffect(new TSpeed);
  C.SetFrame(67);  // 67 mod 8 = 3: an echo of image 65
  Draw(C, 60, 40);
  auto* Copy = First<TSpeed>(C);
  ASSERT_NE(Copy, nullptr);
  // One frame is left, so the DoFrame below ends the copy and frees it. Copy must not be used
  // after that, which is why the list is counted instead.
  EXPECT_EQ(Copy->Duration, 1);
  EXPECT_EQ(Copy->Fade, 0);
  C.DoFrame();
  EXPECT_EQ(Count<TSpeed>(C), 0) << "the power is off: no new copy";
}

TEST_F(EffectPixels, SixHaloBallsCircleEightyPixelsAboveTheFootInGradedColours) {
  WriteDemoEffectArt();
  TCharacter& C = Plain();
  C.HaloCount = 1;
  C.AddEffect(new THaloEffect);
  C.DoFrame();
  Canvas.Fill(0);  // on black, where the additive balls show their own colours
  Draw(C, 60, 90);
  const int32_t Foot = 90 + FootY, Centre = 60 + FootX;
  // The limits start inside out, so the first lit pixel sets all four; Bottom stays -1 if there is
  // none.
  int32_t Top = 160, Bottom = -1, LeftMost = 160, RightMost = -1;
  bool Reddish = false, Greenish = false;
  // Rows from 90 on hold the character's own red image, which would be taken for a ball.
  for (int32_t Y = 0; Y < 90; ++Y)
    for (int32_t X = 0; X < 160; ++X) {
      const TColor P = At(X, Y);
      if (P == 0) continue;
      Top = std::min(Top, Y), Bottom = std::max(Bottom, Y);
      LeftMost = std::min(LeftMost, X), RightMost = std::max(RightMost, X);
      Reddish |= GetRValue(P) > GetGValue(P) + 40;
      Greenish |= GetGValue(P) > GetRValue(P) + 40;
    }
  ASSERT_GE(Bottom, 0) << "the balls are drawn above the character's image";
  // Ball tops lie 80 (+-4) above the foot; the 16-pixel images hang from there.
  EXPECT_GE(Top, Foot - 80 - 4);
  EXPECT_LE(Bottom, Foot - 80 + 4 + 16);
  EXPECT_GE(LeftMost, Centre - 1 - 7);
  EXPECT_LE(RightMost, Centre - 1 + 7 + 16);
  EXPECT_TRUE(Reddish) << "the first ball leans to red";
  EXPECT_TRUE(Greenish) << "the last ball leans to green";

  Canvas.Fill(0);
  C.HaloCount = 0;
  C.DoFrame();
  Draw(C, 60, 90);
  // Ball tops lie in rows 50 to 58 and the balls are 16 high, so row 58 would cross every one of
  // them.
  for (int32_t X = 0; X < 160; ++X) EXPECT_EQ(At(X, Foot - 76), TColor(0)) << "the halo is gone";
}

TEST_F(EffectPixels, ADeathPulseTintsTheLitCharacterRedAndBlue) {
  TCharacter& C = Plain(1, {RGB(100, 100, 100)});
  C.UseLighting = true;
  Draw(C, 60, 40);
  const TColor Before = At(70, 60);
  TItem Stone(0, 0, 0, 1, false);
  Stone.ItemName = "EarthStone";
  C.Inventory.Add(&Stone);
  C.AddEffect(new TDeathPulse);
  // That is 15 of red and 10 of blue a frame, so red must come out ahead.
  for (int I = 0; I < 27; ++I) C.DoFrame();  // red 405, blue 270
  Canvas.Fill(TTestCanvas::Background);
  Draw(C, 60, 40);
  const TColor During = At(70, 60);
  EXPECT_GT(GetRValue(During), GetRValue(Before) + 100);
  EXPECT_GT(GetBValue(During), GetBValue(Before) + 60);
  EXPECT_EQ(GetGValue(During), GetGValue(Before));
  EXPECT_GT(GetRValue(During), GetBValue(During));
  EXPECT_EQ(At(50, 60), Background()) << "nothing is drawn beside the character";
  // Stone lives on the stack while the character lasts until TearDown, so the inventory has to let
  // go of it here.
  C.Inventory.Clear();
}

}  // namespace
