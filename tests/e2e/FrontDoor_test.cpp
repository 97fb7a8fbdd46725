// The front door, played by the clock: the splash advanced by a key and then by its timer, the main
// menu with each caption lit under the pointer, the new-game sub-menu through the creation screen
// into the demo's town, Esc's wrist-link and its quit question answered Yes, back to the menu and
// out by Esc; a picture of each screen, checked
// against the pictures the demo builder drew.
#include <gmock/gmock.h>

#include "platform/Display.h"
#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoFrontEnd.h"

namespace {

using gameprogram::GameProgramTest;
using ::testing::HasSubstr;

class FrontDoorTest : public GameProgramTest {
 protected:
  // The colour a picture's pixel has on the 16-bit display.
  static TColor OnDisplay(const std::string& Picture, int32_t X, int32_t Y) {
    return ColorFrom16(ColorTo16(MakeFrontEndPicture(Picture)->Pixel(X, Y), TPixelFormat::pf565), TPixelFormat::pf565);
  }
  // The screenshot is what the display shows, through its gamma ramp: a few levels off at most.
  static bool Near(TColor A, TColor B) {
    auto Close = [](int32_t X, int32_t Y) { return std::abs(X - Y) <= 4; };
    return Close(GetRValue(A), GetRValue(B)) && Close(GetGValue(A), GetGValue(B)) && Close(GetBValue(A), GetBValue(B));
  }
  void ExpectShows(const std::string& ShotName, const std::string& Picture,
                   std::initializer_list<std::pair<TPoint, TPoint>> Points) {
    TBitmap S;
    ASSERT_NO_THROW(S.LoadFromFile(Shot(ShotName))) << ShotName;
    for (const auto& [At, From] : Points)
      EXPECT_TRUE(Near(S.Pixel(At.X, At.Y), OnDisplay(Picture, From.X, From.Y)))
          << ShotName << " at " << At.X << "," << At.Y << " against " << Picture << ": " << std::hex
          << S.Pixel(At.X, At.Y) << " for " << OnDisplay(Picture, From.X, From.Y);
  }
};

const char* const Cover = "interface\\QuelvaneCover2.bmp";
const char* const RollOvers[5] = {"interface\\NewGameRollOver.bmp", "interface\\LoadGameRollOver.bmp",
                                  "interface\\OptionsRollOver.bmp", "interface\\CreditsRollover.bmp",
                                  "interface\\ExitRollover.bmp"};
constexpr int32_t CaptionY[5] = {409, 447, 485, 523, 560};

TEST_F(FrontDoorTest, FromTheSplashThroughTheMenuIntoTheTownAndOutByTheExitQuestion) {
  std::vector<std::string> Args = {"after=600,shot," + Shot("splash1"), "after=100,key,32",
                                   "after=400,shot," + Shot("splash2")};
  // The splash's timer closes it ten seconds after it opened.
  Args.push_back("after=10500,shot," + Shot("menu"));
  for (int I = 0; I < 5; ++I) {
    Args.push_back("after=150,move,450," + std::to_string(CaptionY[I] + 12));
    Args.push_back("after=250,shot," + Shot("caption" + std::to_string(I)));
  }
  for (const char* A : {"after=100,click,400,420", "after=300,move,400,330"}) Args.push_back(A);
  Args.push_back("after=300,shot," + Shot("submenu"));
  // Create: a name, three powers, Done; the intro journal's pages turned; then Esc in the town
  // opens the watch, whose last row asks the quit question.
  for (const char* A : {"after=100,click,400,270", "after=1500,key,75", "after=100,key,73", "after=100,key,84",
                        "after=300,click,300,470", "after=150,click,202,313", "after=150,click,418,313",
                        "after=150,click,472,313", "after=150,click,575,443", "after=200,click,680,575",
                        "after=6000,click,760,585", "after=400,click,760,585", "after=1500,key,27",
                        "after=500,click,300,385"})
    Args.push_back(A);
  Args.push_back("after=700,shot," + Shot("question"));
  Args.push_back("after=100,key,88");
  Args.push_back("after=1500,shot," + Shot("menu_again"));
  Args.push_back("after=100,key,27");
  ASSERT_EQ(RunGame(Args), 0);
  ExpectStampedInOrder({"Load complete", "Input: display written to " + Shot("splash1"),
                        "Input: display written to " + Shot("menu"), "Map File=town.lvl", "Start level",
                        "Input: display written to " + Shot("question"), "Input: display written to " + Shot("menu_again"),
                        "Freeing PAK managers"});
  ExpectShutDownLines();
  EXPECT_THAT(LogText(), ::testing::Not(HasSubstr("Error")));

  ExpectShows("splash1", "interface\\Splash1.bmp", {{{100, 100}, {100, 100}}, {{400, 200}, {400, 200}}, {{700, 500}, {700, 500}}});
  ExpectShows("splash2", "interface\\Splash.bmp", {{{100, 100}, {100, 100}}, {{400, 200}, {400, 200}}, {{600, 450}, {600, 450}}});
  ExpectShows("menu", Cover, {{{100, 100}, {100, 100}}, {{340, 488}, {340, 488}}, {{700, 300}, {700, 300}}});
  for (int I = 0; I < 5; ++I) {
    const std::string Name = "caption" + std::to_string(I);
    ExpectShows(Name, RollOvers[I], {{{340, CaptionY[I] + 3}, {3, 3}}, {{400, CaptionY[I] + 1}, {63, 1}}});
    const int Other = (I + 2) % 5;
    ExpectShows(Name, Cover, {{{340, CaptionY[Other] + 3}, {340, CaptionY[Other] + 3}}});
  }
  ExpectShows("submenu", "interface\\select.bmp", {{{240, 260}, {10, 10}}, {{540, 355}, {310, 105}}});
  ExpectShows("submenu", "interface\\select_d.bmp", {{{262, 327}, {3, 2}}});
  // The box over the dimmed town: its Yes and No buttons, the OK button's place dimmed.
  ExpectShows("question", "interface\\YesNoOK.bmp",
              {{{235 + 23 + 3, 303}, {26, 153}}, {{235 + 212 + 60, 303}, {272, 153}}, {{235 + 2, 151}, {2, 1}}});
  ExpectShows("menu_again", Cover, {{{100, 100}, {100, 100}}, {{700, 300}, {700, 300}}});
}

}  // namespace
