// Giving up the story in the whole game, headless: the gate guard, asked why the gate is closed,
// hears that the hero has had enough of the city, and the hero leaves for good. The hero's farewell
// shows, two seconds later the town fades to black (the display's gamma ramp steps down), and the
// main menu comes at full brightness. The program loses the foreground during the fade, which must
// store no autosave of the ended game; Esc at the menu then ends the program in the normal way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoFrontEnd.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class GiveUpTest : public gameprogram::GameProgramTest {
 protected:
  // Dark over Lit, channel by channel, inside Box, wherever Lit's channel is bright enough to tell.
  static std::vector<double> Ratios(const TBitmap& Dark, const TBitmap& Lit, TRect Box) {
    std::vector<double> Out;
    for (int32_t y = Box.Top; y < Box.Bottom; ++y)
      for (int32_t x = Box.Left; x < Box.Right; ++x) {
        const TColor D = Dark.Pixel(x, y), L = Lit.Pixel(x, y);
        for (auto Channel : {GetRValue, GetGValue, GetBValue})
          if (Channel(L) >= 64) Out.push_back(double(Channel(D)) / Channel(L));
      }
    std::sort(Out.begin(), Out.end());
    return Out;
  }
  // The first and the last line of the log that start with Start ("" when there is none).
  std::string FirstLine(const std::string& Start) {
    const std::string Text = LogText();
    return LineAt(Text, Text.find(Start));
  }
  std::string LastLine(const std::string& Start) {
    const std::string Text = LogText();
    return LineAt(Text, Text.rfind(Start));
  }
  static std::string LineAt(const std::string& Text, size_t At) {
    return At == std::string::npos ? "" : Text.substr(At, Text.find('\r', At) - At);
  }
  // A click on response row Row of the conversation window (rows are 24 pixels high from y = 410).
  static std::string ClickRow(int Frame, int Row) {
    return "at=" + std::to_string(Frame) + ",click,400," + std::to_string(410 + 24 * Row + 12);
  }
};

// The fade takes 85 ticks of at least a millisecond each: a picture 40 ms after the game loop
// stopped falls inside it, however the machine is loaded (a late tick is one step, never several).
TEST_F(GiveUpTest, LeavingTheCityFadesTheGameToBlackAndReturnsToTheMenu) {
  const std::string Guard = DemoGuardGuid;
  ASSERT_EQ(RunGame({"start=map", "seed=1", "at=10,clickon," + Guard,
                     ClickRow(100, 0),  // "Why is the gate closed?"
                     ClickRow(130, 1),  // "I've had enough of this city. Let me out."
                     ClickRow(160, 0),  // "[Leave the city for good]"
                     "at=163,where," + Guard, "at=166,shot," + Shot("farewell"),
                     // The clock ends the game about two seconds on: the inputs wait for the stop.
                     "after=100,frame,166", "after=10,stopped", "after=40,shot," + Shot("fade"),
                     "after=10,focuslost", "after=100,focusback", "after=1500,where," + Guard,
                     "after=100,shot," + Shot("menu"), "after=300,key,27"}),
            0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  ExpectStampedInOrder({"Start level", "Input: display written to " + Shot("farewell"),
                        "Input: display written to " + Shot("fade"), "App was Deactivated",
                        "Input: display written to " + Shot("menu"), "Freeing resources"});
  ExpectShutDownLines();
  EXPECT_FALSE(HasStampedLine("AutoSave")) << "the ended game was stored";
  EXPECT_FALSE(DirectoryExists(Game + "savegames/AutoSave"));

  // Before the fade the player and the guard stand in the town; after it the map's objects are gone.
  const std::string Before = FirstLine("Input: frame "), Gone = LastLine("Input: frame ");
  EXPECT_THAT(Before, HasSubstr("map town.lvl, player at "));
  EXPECT_THAT(Before, HasSubstr(Guard + " at "));
  EXPECT_THAT(Gone, HasSubstr(Guard + " not here"));
  EXPECT_THAT(Gone, Not(HasSubstr("player at")));

  // The gamma fade scales every pixel by one factor: over the still power bar the darkened shot is
  // the lit one times a factor well below 1 and above 0 (neither the start nor the menu after it).
  const std::vector<double> Scale = Ratios(*Picture("fade"), *Picture("farewell"), Rect(752, 0, 800, 200));
  ASSERT_GT(Scale.size(), 1000u);
  const double Median = Scale[Scale.size() / 2];
  EXPECT_LT(Median, 0.85) << "the fade has begun";
  EXPECT_GT(Median, 0.05) << "and not ended";
  const auto Off = std::count_if(Scale.begin(), Scale.end(), [&](double R) { return std::abs(R - Median) > 0.05; });
  EXPECT_LT(Off, std::ptrdiff_t(Scale.size() / 20)) << "one factor over the bar: the same picture, darkened";
  // Then the main menu's cover as the demo drew it, at full brightness: the display's own ramp is back.
  gameprogram::ExpectTheMainMenu(*Picture("menu"));
}

}  // namespace
