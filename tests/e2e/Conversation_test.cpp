// A conversation in the whole game, headless: a click on the town's gate guard walks the player up
// to him, and arriving opens his conversation; clicks on the response rows ask for help (he hands
// over the gate key), go back, show the key (the gate opens) and say farewell. The quick save
// afterwards holds the flags, and the guard, clicked again, greets the player from the open-gate
// section: the last frame shows that window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/e2e/GameProgram.h"
#include "tools/writers/DemoTalk.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using gameprogram::CountNear;

// The runs are seeded: the townsfolk stroll by chance.
class ConversationTest : public gameprogram::GameProgramTest {
 protected:
  // A click on response row Row of the open window (rows are 24 pixels high from y = 410).
  static std::string ClickRow(int Frame, int Row) {
    return "at=" + std::to_string(Frame) + ",click,400," + std::to_string(410 + 24 * Row + 12);
  }
  static std::string At(int Frame, const std::string& What) { return "at=" + std::to_string(Frame) + "," + What; }
  // The text after "player at " of the log line that starts with Line.
  std::string PlayerAt(const std::string& Line) {
    const std::string Text = LogText();
    const size_t At = Text.find(Line);
    if (At == std::string::npos) return "";
    const size_t From = Text.find("player at ", At);
    return Text.substr(From, Text.find_first_of(",\r", Text.find(',', From) + 1) - From);
  }
  static std::string Flags(const TMemIniFile& Save, const std::string& Section) {
    return "," + Save.ReadString(Section, "flags", "") + ",";
  }
};

TEST_F(ConversationTest, ClickingTheGuardOpensHisConversationAndTheChosenResponsesSetTheFlags) {
  const std::string Shot = Game + "shot.bmp";
  const std::vector<std::string> Args = {
      "frames=300", "seed=2", At(10, std::string("clickon,") + DemoGuardGuid), At(90, "where"),
      At(95, "key,109"),  // the screenshot key, ignored while the window is open
      // greet: why / anything I can do? / farewell; help: thank you / return;
      // greet again: why / I have the gate key / farewell; open: farewell.
      ClickRow(100, 1), ClickRow(130, 1), ClickRow(160, 1), ClickRow(190, 0), At(200, "where"),
      At(210, "key,113"),  // quick save, now that the window is closed
      At(220, std::string("clickon,") + DemoGuardGuid), "shot=" + Shot};
  ASSERT_EQ(RunGame(Args), 0);
  const std::string Text = LogText();
  EXPECT_THAT(Text, Not(HasSubstr("Error")));
  EXPECT_THAT(Text, Not(HasSubstr("WARNING")));
  EXPECT_THAT(Text, Not(HasSubstr("Screenshot"))) << "keys are ignored during a conversation";
  ExpectShutDownLines();

  // The player reached the guard before the conversation and the row clicks were no walk orders.
  const std::string Arrived = PlayerAt("Input: frame 90,");
  ASSERT_FALSE(Arrived.empty()) << Text;
  EXPECT_EQ(PlayerAt("Input: frame 200,"), Arrived);
  EXPECT_EQ(PlayerAt("Run ended after 300 frames"), Arrived);

  // The help section's script gave the key, the key's response opened the gate.
  const TMemIniFile Save(Game + "savegames/quicksave/game.idx");
  EXPECT_THAT(Flags(Save, "player"), HasSubstr(",gatekey,"));
  EXPECT_THAT(Flags(Save, "mastgameobject"), HasSubstr(",key_given=1,"));
  EXPECT_THAT(Flags(Save, "mastgameobject"), HasSubstr(",gate_open=1,"));

  // The second conversation starts in the open-gate section: the guard's portrait and his line
  // above, the one closing response below.
  TBitmap Picture;
  Picture.LoadFromFile(Shot);
  ASSERT_EQ(Picture.Width(), 800);
  EXPECT_GT(CountNear(Picture, Rect(100, 50, 200, 150), RGB(160, 30, 30), 10), 400) << "the red helmet";
  EXPECT_GT(CountNear(Picture, Rect(175, 60, 690, 140), clWhite, 10), 50) << "the guard's line";
  EXPECT_GT(CountNear(Picture, Rect(210, 410, 590, 434), clWhite, 10), 10) << "the farewell row";
  EXPECT_EQ(CountNear(Picture, Rect(210, 434, 590, 500), clWhite, 10), 0) << "no other response";
}

// After the responses change, a click without moving the pointer takes the row now under it:
// "Is there anything I can do?" (row 1), then, unmoved, "[Return]" (row 1 of the help section)
// and "I have the gate key. Open up!" (row 1 of the greeting again).
TEST_F(ConversationTest, AClickWithoutMovingThePointerTakesTheNewRowUnderIt) {
  const std::string Row1 = ",400," + std::to_string(410 + 24 + 12);
  ASSERT_EQ(RunGame({"frames=260", "seed=1", At(10, std::string("clickon,") + DemoGuardGuid), ClickRow(100, 1),
                     At(130, "press" + Row1), At(160, "press" + Row1), ClickRow(190, 0), At(220, "key,113")}),
            0);
  const TMemIniFile Save(Game + "savegames/quicksave/game.idx");
  EXPECT_THAT(Flags(Save, "mastgameobject"), HasSubstr(",key_given=1,"));
  EXPECT_THAT(Flags(Save, "mastgameobject"), HasSubstr(",gate_open=1,"));
  EXPECT_THAT(LogText(), Not(HasSubstr("Error")));
}

}  // namespace
