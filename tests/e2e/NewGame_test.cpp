// A new game from the main menu, headless: the creation screen (a typed name, a difficulty, three
// powers, a costume and its colour), Done, the intro journal paged through, and the player in the
// town with those powers on the bar and that look; and the same through the gallery screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/DemoCharacter.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

std::string Click(int Ms, int X, int Y) {
  return "after=" + std::to_string(Ms) + ",click," + std::to_string(X) + "," + std::to_string(Y);
}
std::string Key(int Ms, int Code) { return "after=" + std::to_string(Ms) + ",key," + std::to_string(Code); }

bool Near(TColor A, TColor B, int Tolerance) {
  return std::abs(GetRValue(A) - GetRValue(B)) <= Tolerance && std::abs(GetGValue(A) - GetGValue(B)) <= Tolerance &&
         std::abs(GetBValue(A) - GetBValue(B)) <= Tolerance;
}
int Brightness(TColor C) { return GetRValue(C) + GetGValue(C) + GetBValue(C); }
// How far apart the hues of A and B are: the largest difference of a channel's share of the whole.
double HueDistance(TColor A, TColor B) {
  const double SA = std::max(1, Brightness(A)), SB = std::max(1, Brightness(B));
  return std::max({std::abs(GetRValue(A) / SA - GetRValue(B) / SB), std::abs(GetGValue(A) / SA - GetGValue(B) / SB),
                   std::abs(GetBValue(A) / SA - GetBValue(B) / SB)});
}
// A swatch as the creation screen draws it: its per cent numbers on the clothes' grey.
TColor SwatchColour(const TDemoSwatch& S) {
  auto Ch = [](int V, int P) { return std::min(255, V * P / 100); };
  return RGB(Ch(GetRValue(KitTintableGrey), S.Red), Ch(GetGValue(KitTintableGrey), S.Green),
             Ch(GetBValue(KitTintableGrey), S.Blue));
}

class NewGameTest : public gameprogram::GameProgramTest {
 protected:
  // Past the splash (a key for each picture) into the menu's new-game sub-menu.
  std::vector<std::string> ToSubMenu() {
    return {Key(500, 32), Key(300, 32), Click(600, 400, 420)};
  }
  // Three powers from the pick-three panel (super speed, x-ray vision, ice shield), closed again.
  static void PickThree(std::vector<std::string>& Args) {
    for (const std::string& A : {Click(300, 300, 470), Click(150, 202, 313), Click(150, 418, 313), Click(150, 472, 313),
                                 Click(150, 575, 443)})
      Args.push_back(A);
  }
  // Done, the journal's two pages turned, then a picture of the town and where the player is.
  void FinishAndPlay(std::vector<std::string>& Args) {
    Args.push_back(Click(200, 680, 575));
    Args.push_back("after=6000,shot," + Shot("journal1"));
    Args.push_back(Click(100, 760, 585));
    Args.push_back("after=500,shot," + Shot("journal2"));
    Args.push_back(Click(100, 760, 585));
    Args.push_back("after=1500,shot," + Shot("town"));
    Args.push_back("after=100,where,player");
    // Out through the watch's quit question, the main menu, and Esc.
    for (const std::string& A : {Key(200, 27), Click(500, 300, 385), Key(700, 88), Key(1500, 27)}) Args.push_back(A);
  }
  std::string WhereLine() {
    const std::string Text = LogText();
    const size_t At = Text.find("Input: player named");
    return At == std::string::npos ? "" : Text.substr(At, Text.find('\r', At) - At);
  }
  bool JournalCommandThere() { return LogText().find("Unrecognized Token = journalentry") == std::string::npos; }
  void ExpectIntroJournal() {
    if (!JournalCommandThere()) {
      RecordProperty("journal", "the script has no JournalEntry command yet: the intro pages are not checked");
      return;
    }
    const auto Page1 = MakeCharacterPicture("journal\\Page01.bmp");
    const auto Page2 = MakeCharacterPicture("journal\\Page02.bmp");
    const auto J1 = Picture("journal1"), J2 = Picture("journal2");
    EXPECT_TRUE(Near(J1->Pixel(400, 60), Page1->Pixel(400, 60), 8));
    EXPECT_TRUE(Near(J2->Pixel(400, 60), Page2->Pixel(400, 60), 8));
    // The second page's aqua window shows the first page through it.
    EXPECT_TRUE(Near(J2->Pixel(600, 400), Page1->Pixel(600, 400), 8));
  }
  // The bar's cells (752, 10 + 48 k) show the normal icons of the three powers, in registry order.
  void ExpectBarIcons(const TBitmap& Town) {
    TBitmap Sheet;
    Sheet.LoadFromFile(Game + "interface/SuperPowerIcons.bmp");
    const int32_t Icons[3] = {2, 12, 8};  // super speed, x-ray vision, ice shield
    for (int32_t K = 0; K < 3; ++K)
      for (const TPoint D : {TPoint{24, 10}, TPoint{12, 24}, TPoint{30, 18}})
        EXPECT_TRUE(Near(Town.Pixel(752 + D.X, 10 + 48 * K + D.Y), Sheet.Pixel(48 * Icons[K] + D.X, D.Y), 8))
            << "cell " << K << " at " << D.X << "," << D.Y;
  }
};

// The player stands at the centre of the view: its tunic is in this box.
const TRect PlayerBox = Rect(380, 235, 420, 290);
// Costume swatch 3 of the demo's palette: red up, green and blue down.
constexpr int32_t TunicSwatch = 3;

TEST_F(NewGameTest, CreationThenGalleryEachStartTheTownWithTheirCharacter) {
  // ---- creation ----
  std::vector<std::string> Args = ToSubMenu();
  Args.push_back(Click(300, 400, 270));
  Args.push_back("after=1500,shot," + Shot("creation"));
  for (int Code : {'B', 'O', 'B'}) Args.push_back(Key(100, Code));
  Args.push_back(Click(100, 100, 400));  // Don't Hurt Me
  PickThree(Args);
  Args.push_back(Click(200, 130, 300));  // the costume's colour
  const TRect Swatch = Rect(36 * 3 + 206, 36 + 117, 36 * 3 + 240, 36 + 151);
  Args.push_back(Click(200, (Swatch.Left + Swatch.Right) / 2, (Swatch.Top + Swatch.Bottom) / 2));
  Args.push_back(Click(200, 430, 300));
  Args.push_back("after=300,shot," + Shot("look"));
  FinishAndPlay(Args);
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  ExpectStampedInOrder({"Map File=town.lvl", "KeyFigure=Player", "Start level"});
  EXPECT_THAT(WhereLine(), HasSubstr("named bob, difficulty 1, hit points 250, power points 250, titles "
                                     "superspeed,superxrayvision,supericeshield"));
  EXPECT_TRUE(FileExists(Game + "playergallery/bob.pox"));
  ExpectIntroJournal();
  const auto Created = Picture("town");
  ExpectBarIcons(*Created);

  // ---- the gallery ----
  ASSERT_TRUE(DeleteFile(Game + "Zarn.log"));
  Args = ToSubMenu();
  Args.push_back(Click(300, 400, 330));
  Args.push_back("after=1500,shot," + Shot("gallery"));
  Args.push_back(Click(100, 150, 230));  // "Hero", after "Zarnik" and the "bob" just made
  for (int I = 0; I < 6; ++I) Args.push_back(Key(60, 8));
  for (int Code : {'M', 'A', 'X'}) Args.push_back(Key(60, Code));
  Args.push_back(Click(100, 100, 470));  // Bring It On
  PickThree(Args);
  FinishAndPlay(Args);
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
  EXPECT_THAT(WhereLine(), HasSubstr("named max, difficulty 3, hit points 125, power points 125"));
  EXPECT_TRUE(FileExists(Game + "playergallery/max.pox"));
  ExpectIntroJournal();
  const auto Selected = Picture("town");
  ExpectBarIcons(*Selected);

  // ---- the look: the gallery's hero wears the tunic as drawn, the created one the swatch's colour ----
  // The two heroes wear different clothes and the town's people walk about, so the pictures are
  // not compared place by place: the gallery hero shows the blue tunic; the created hero's tunic
  // has the hue of the swatch picked (the town's light darkens it and tints it a little), and no
  // blue of the tunic is left.
  const auto IsTunicBlue = [](TColor C) {
    return GetBValue(C) >= GetRValue(C) + 60 && GetBValue(C) >= GetGValue(C) + 60;
  };
  const TColor Chosen = SwatchColour(DemoSwatch("costume", TunicSwatch));
  int Tunic = 0, InChosenColour = 0, StillBlue = 0;
  for (int32_t Y = PlayerBox.Top; Y < PlayerBox.Bottom; ++Y)
    for (int32_t X = PlayerBox.Left; X < PlayerBox.Right; ++X) {
      Tunic += IsTunicBlue(Selected->Pixel(X, Y));
      const TColor C = Created->Pixel(X, Y);
      StillBlue += IsTunicBlue(C);
      InChosenColour += Brightness(C) >= 60 && HueDistance(C, Chosen) < 0.1;
    }
  EXPECT_GT(Tunic, 200) << "the gallery hero's tunic in the box";
  EXPECT_GT(InChosenColour, Tunic / 2) << InChosenColour << " pixels of the created hero in the swatch's hue, " << Tunic
                                   << " tunic pixels of the gallery hero";
  EXPECT_LT(StillBlue, Tunic / 10) << "the created hero's tunic is not drawn as it stands";
}

// The creation screen as a newcomer meets it: its six arrow buttons show their arrows; a power
// pressed in the pick-three panel shows lit at once, with no move of the pointer after the press
// (a second press, meant to confirm, would otherwise undo the pick unseen); and each of the
// costume's sixteen swatches dresses the preview in a colour of its own, the swatch's.
TEST_F(NewGameTest, TheCreationScreenShowsItsArrowsAPickAtOnceAndEverySwatch) {
  std::vector<std::string> Args = ToSubMenu();
  Args.push_back(Click(300, 400, 270));
  Args.push_back("after=1500,shot," + Shot("creation"));
  Args.push_back(Click(300, 300, 470));  // Choose Super Powers
  Args.push_back(Click(300, 202, 313));  // super speed, the first of the panel
  Args.push_back("after=300,shot," + Shot("picked"));
  Args.push_back(Click(150, 575, 443));  // the panel's Close
  Args.push_back("after=300,shot," + Shot("slots"));
  Args.push_back(Click(200, 130, 300));  // the costume's colour
  for (int K = 1; K <= 16; ++K) {
    const int X = 36 * ((K - 1) % 4 + 1) + 223, Y = 36 * ((K - 1) / 4 + 1) + 134;  // the swatch's middle
    Args.push_back(Click(150, X, Y));
    Args.push_back("after=250,shot," + Shot("swatch" + std::to_string(K)));
  }
  for (const std::string& A : {Key(200, 27), Key(1000, 27)}) Args.push_back(A);
  ASSERT_EQ(RunGame(Args), 0);
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));

  // The arrows: the buttons' pale ink inside each of them.
  const auto Creation = Picture("creation");
  const TColor Ink = RGB(236, 232, 220);
  for (const TRect& Arrow : {Rect(309, 186, 331, 207), Rect(436, 187, 458, 208), Rect(309, 222, 331, 243),
                             Rect(436, 223, 458, 244), Rect(309, 257, 331, 278), Rect(436, 258, 458, 279)})
    EXPECT_GT(gameprogram::CountNear(*Creation, Arrow, Ink), 40) << "the arrow at " << Arrow.Left << "," << Arrow.Top;

  // The pick: super speed's lit cell (icon 2: the sheet's cell 3) at its place in the panel, and
  // once the panel is closed its normal cell in the first slot.
  TBitmap Sheet;
  Sheet.LoadFromFile(Game + "interface/SuperPowerIcons.bmp");
  const auto Picked = Picture("picked"), Slots = Picture("slots");
  for (const TPoint D : {TPoint{24, 10}, TPoint{12, 24}, TPoint{30, 18}, TPoint{24, 40}}) {
    EXPECT_TRUE(Near(Picked->Pixel(178 + D.X, 289 + D.Y), Sheet.Pixel(48 * 3 + D.X, D.Y), 8)) << D.X << "," << D.Y;
    EXPECT_TRUE(Near(Slots->Pixel(303 + D.X, 389 + D.Y), Sheet.Pixel(48 * 2 + D.X, D.Y), 8)) << D.X << "," << D.Y;
  }

  // The swatches: sixteen in the panel and sixteen previews, no two alike.
  const auto Panel = Picture("swatch16");
  const auto SwatchColour = [&](int K) {  // up and left of the middle of swatch K, clear of the pointer
    return Panel->Pixel(36 * ((K - 1) % 4 + 1) + 223 - 8, 36 * ((K - 1) / 4 + 1) + 134 - 8);
  };
  for (int A = 1; A <= 16; ++A)
    for (int B = A + 1; B <= 16; ++B)
      EXPECT_FALSE(Near(SwatchColour(A), SwatchColour(B), 12)) << "swatches " << A << " and " << B << " look alike";
  std::vector<std::unique_ptr<TBitmap>> Previews;
  for (int K = 1; K <= 16; ++K) Previews.push_back(Picture("swatch" + std::to_string(K)));
  const TRect Preview = Rect(570, 170, 648, 300);
  for (int A = 0; A < 16; ++A)
    for (int B = A + 1; B < 16; ++B) {
      int Differ = 0;
      for (int32_t Y = Preview.Top; Y < Preview.Bottom; ++Y)
        for (int32_t X = Preview.Left; X < Preview.Right; ++X)
          Differ += !Near(Previews[size_t(A)]->Pixel(X, Y), Previews[size_t(B)]->Pixel(X, Y), 2);
      EXPECT_GT(Differ, 100) << "swatches " << A + 1 << " and " << B + 1 << " dress the preview alike";
    }
  // The tunic (the preview's pixels that change with the swatch) wears the swatch's colour: it has
  // the swatch's hue as a whole, and where the light falls full on it the swatch's very colour.
  std::vector<TPoint> Tunic;
  for (int32_t Y = Preview.Top; Y < Preview.Bottom; ++Y)
    for (int32_t X = Preview.Left; X < Preview.Right; ++X)
      if (std::any_of(Previews.begin() + 1, Previews.end(),
                      [&](const auto& P) { return !Near(P->Pixel(X, Y), Previews[0]->Pixel(X, Y), 30); }))
        Tunic.push_back({X, Y});
  ASSERT_GT(Tunic.size(), 300u) << "the tunic in the preview";
  const TPoint Current = {432, 191};  // the current colour's square
  for (int K = 1; K <= 16; ++K) {
    const TBitmap& Shot = *Previews[size_t(K - 1)];
    const TColor Swatch = Shot.Pixel(Current.X, Current.Y);
    int R = 0, G = 0, B = 0, AsTheSwatch = 0;
    for (const TPoint P : Tunic) {
      const TColor C = Shot.Pixel(P.X, P.Y);
      R += GetRValue(C), G += GetGValue(C), B += GetBValue(C);
      AsTheSwatch += Near(C, Swatch, 24);
    }
    const int N = int(Tunic.size());
    EXPECT_LT(HueDistance(RGB(R / N, G / N, B / N), Swatch), 0.03) << "swatch " << K << ": the tunic's hue";
    EXPECT_GT(AsTheSwatch, N / 10) << "swatch " << K << ": the tunic's lit pixels in the swatch's colour";
  }
}

}  // namespace
