// The watch's frame and its main page: the lamps, the centre button, Esc, the rows (a broken
// watch's grey ones), the pending actions opening children, the quit question and the results the
// main window acts on.
#include "screens/wristlink/MainWLScreen.h"

#include "screens/MousePtr.h"
#include "screens/wristlink/AllScrollWLScreen.h"
#include "screens/wristlink/OptionsWLScreen.h"
#include "screens/wristlink/SaveGameWLScreen.h"
#include "tests/screens/wristlink/WristLinkFixture.h"
#include "tools/writers/DemoWristLink.h"

namespace {

using wristlinktest::WristLinkTest;

class MainWLScreenTest : public WristLinkTest {
 protected:
  void SetUp() override {
    WristLinkTest::SetUp();
    // Set for each test so that the quit test can see the flag being cleared by Yes.
    Form->GameInProgress = true;
  }
  // The page closed: the main window's close callback has run (and released the page).
  bool Closed() const { return !MainWLScreen->Active; }
};

TEST_F(MainWLScreenTest, TheMessageLampLightsFromTheGameStateAndOutlivesTheOpening) {
  // The lamp's colour is converted to the display's 16-bit form, because Shown returns pixels in
  // that form and the plain value would not match.
  const uint16_t Lamp = Px(TColor(demowristlink::MessageLamp));
  State->NewMessage = true;
  Open();
  EXPECT_TRUE(MessageWaitingLamp);
  EXPECT_FALSE(State->NewMessage) << "the flag is taken once";
  EXPECT_EQ(Shown(708, 240), Lamp);
  Key(VK_ESCAPE);
  ASSERT_TRUE(Closed());
  // By now State->NewMessage is false, so the lamp on this second opening comes from
  // MessageWaitingLamp, which outlives the page. Reading a message puts it out, not closing the
  // watch.
  Open();
  EXPECT_EQ(Shown(708, 240), Lamp) << "still unread";
  EXPECT_FALSE(BioWaitingLamp);
}

TEST_F(MainWLScreenTest, TheCentreButtonLightsForOneRedrawWhileThePointerIsOnIt) {
  Open();
  // The probe at x 380 is on the button but 20 pixels left of where the pointer goes, and its
  // colour is taken before any hover as the reference for unlit.
  const uint16_t Unlit = Shown(380, 515);
  Move(400, 515);
  EXPECT_NE(Shown(380, 515), Unlit);
  Move(400, 580);
  EXPECT_EQ(Shown(380, 515), Unlit);
}

TEST_F(MainWLScreenTest, ResumeTheCentreButtonAndEscapeEachEndWithTwoAndAltEscapeDoesNothing) {
  struct TCase {
    const char* How;
    std::function<void(MainWLScreenTest&)> Do;
  } Cases[] = {
      {"resume row", [](MainWLScreenTest& T) { T.ClickRow(7); }},
      {"centre button, on release", [](MainWLScreenTest& T) { T.Click(400, 515); }},
      {"Esc", [](MainWLScreenTest& T) { T.Key(VK_ESCAPE); }},
  };
  // Each round opens the watch again, since the round before closed it. Alt+Esc is tried first,
  // while the page is still open, so a wrong close is caught before the real action could hide it.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.How);
    Open();
    Key(VK_ESCAPE, ssAlt);
    ASSERT_FALSE(Closed());
    C.Do(*this);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Main().ExitCode, WLResume);
    EXPECT_FALSE(Form->InScreen);
  }
}

TEST_F(MainWLScreenTest, RowsHaveMeasuredHitAreasAndHoverDrawsTheYellowCaption) {
  Open();
  ASSERT_EQ(Main().MenuOptions.size(), 8u);
  // Rows are 40 pixels apart and 32 high, which leaves 8 pixels between them that belong to no
  // row. The first runs from 89 to 121 and the eighth, K = 7, from 369 to 401.
  for (int32_t K = 0; K < 8; ++K) {
    const TRect& R = Main().MenuOptions[size_t(K)].Rect;
    EXPECT_EQ(R.Left, 218);
    EXPECT_EQ(R.Top, 50 + 40 * K + 39);
    EXPECT_EQ(R.Bottom, 50 + 40 * K + 71);
    EXPECT_GT(R.Right, 278) << "ends 13 pixels right of the caption";
  }
  EXPECT_GT(Main().MenuOptions[2].Rect.Right, Main().MenuOptions[1].Rect.Right) << "the longer caption";
  // Row, ClickRow and HoverIndex count from 1, while MenuOptions counts from 0: row 8 is
  // MenuOptions[7].
  Move(Row(8).X, Row(8).Y);
  EXPECT_EQ(Main().HoverIndex, 8);
  bool Yellow = false;
  // One yellow pixel anywhere in the caption's area is enough, so the check does not depend on the
  // shapes of the letters.
  for (int32_t X = 264; X < 330 && !Yellow; ++X)
    for (int32_t Y = 370; Y < 402 && !Yellow; ++Y) Yellow = Shown(X, Y) == Px(clYellow);
  EXPECT_TRUE(Yellow) << "the hover caption from y 370";
}

TEST_F(MainWLScreenTest, ABrokenWatchGreysTheFirstThreeRowsWhichNeitherHoverNorOpen) {
  Watch->SetBroken(true);
  // With a message in the list, row 1 would have a picture to open, so the missing child below is
  // due to the broken watch and not to an empty list. Both are set before Open, so the page is
  // built with them.
  State->Messages.Add("welcome.bmp");
  Open();
  for (int32_t K = 1; K <= 8; ++K) EXPECT_EQ(Main().MenuOptions[size_t(K - 1)].Disabled, K <= 3) << K;
  const uint16_t Before = Shown(300, Row(1).Y);
  Move(Row(1).X, Row(1).Y);
  EXPECT_EQ(Shown(300, Row(1).Y), Before) << "no yellow caption";
  ClickRow(1);
  EXPECT_EQ(Child(), nullptr);
  ClickRow(4);
  EXPECT_NE(ChildAs<TLoadGameWLScreen>(), nullptr) << "the other rows work";
}

TEST_F(MainWLScreenTest, MessagesOpenTheViewerOnTheNewestAndPutTheLampOut) {
  State->Messages.Add("welcome.bmp");
  State->Messages.Add("tipoff.bmp");
  State->NewMessage = true;
  Open();
  ClickRow(1);
  auto* Viewer = ChildAs<TAllScrollWLScreen>();
  ASSERT_NE(Viewer, nullptr);
  // Index 1 is the second and last message added. Opening the viewer is what clears
  // MessageWaitingLamp, so the lamp is already out before the viewer is closed.
  EXPECT_EQ(Viewer->CurrentIndex, 1);
  EXPECT_FALSE(MessageWaitingLamp);
  Key(VK_ESCAPE);  // back (4) to the menu
  EXPECT_EQ(Child(), nullptr);
  EXPECT_EQ(Main().PendingAction, waMenu);
  EXPECT_TRUE(Main().Active);
}

TEST_F(MainWLScreenTest, AnEmptyListShowsItsBoxAndOKReturnsToTheMenu) {
  struct TCase {
    uint8_t Page;
    const char* Text;
  } Cases[] = {{waMessages, "\r\nNo new Message Information has arrived!"},
               {waVillainBios, "\r\nNo new Villain Information has arrived!"},
               {waNewsPapers, "\r\nNo new News Paper Information has arrived!"},
               {waArchives, "\r\nNo new Archive Information has arrived!"},
               {waMissions, "\r\nNo new Mission Information has arrived!"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    // The lists are left empty, so opening straight on a page brings up the box with its single OK
    // button, Kind 0. The Esc that ends each round closes the main page, ready for the next Open.
    Open(C.Page);
    TYesNoOKScreen* Box = BoxOver(&Main());
    ASSERT_NE(Box, nullptr);
    EXPECT_EQ(Box->Message, C.Text);
    EXPECT_EQ(Box->Kind, 0);
    Key('O');
    EXPECT_EQ(Child(), nullptr);
    EXPECT_EQ(Main().PendingAction, waMenu);
    Key(VK_ESCAPE);
  }
}

TEST_F(MainWLScreenTest, OpeningOnTheBiographiesShowsTheViewerAtOnceAndBackShowsTheMenu) {
  State->VillainBios.Add(std::string(DemoVillainBio) + ".bmp");
  // The lamp is lit by hand here, to show that opening straight on the page puts it out just as
  // the menu row does.
  BioWaitingLamp = true;
  Open(waVillainBios);
  ASSERT_NE(ChildAs<TAllScrollWLScreen>(), nullptr);
  EXPECT_FALSE(BioWaitingLamp);
  Click(400, 515);  // the viewer's centre button
  EXPECT_EQ(Child(), nullptr);
  EXPECT_TRUE(Main().Active);
}

TEST_F(MainWLScreenTest, QuitAsksAndNoReturnsToTheMenuWhileYesEndsWithThree) {
  Open();
  ClickRow(8);
  TYesNoOKScreen* Box = BoxOver(&Main());
  ASSERT_NE(Box, nullptr);
  EXPECT_EQ(Box->Message, QuitQuestionText);
  // No must close the question and nothing else. The game is still in progress while the second
  // question is up and stops being so once Yes is given.
  Key('N');
  EXPECT_EQ(Child(), nullptr);
  EXPECT_FALSE(Closed());
  ClickRow(8);
  EXPECT_TRUE(Form->GameInProgress);
  Key('X');  // Yes
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Main().ExitCode, WLQuit);
  EXPECT_FALSE(Form->GameInProgress) << "the game left for the main menu could still be autosaved";
}

TEST_F(MainWLScreenTest, EachPageRowOpensItsPageAndEscapeOnItComesBackToTheMenu) {
  Open();
  ClickRow(5);
  ASSERT_NE(ChildAs<TSaveGameWLScreen>(), nullptr);
  Key(VK_ESCAPE, ssAlt);
  EXPECT_NE(Child(), nullptr) << "Alt+Esc does nothing";
  Key(VK_ESCAPE);
  EXPECT_EQ(Child(), nullptr);
  // The menu has its input back: a move hovers, a click opens.
  Move(Row(6).X, Row(6).Y);
  EXPECT_EQ(Main().HoverIndex, 6);
  ClickRow(6);
  ASSERT_NE(ChildAs<TOptionsWLScreen>(), nullptr);
  Key(VK_ESCAPE);
  // Opening with a page skips the menu, so the keys page is already the child without a row being
  // clicked.
  Open(waHotKeys);
  EXPECT_NE(ChildAs<TKeysWLScreen>(), nullptr);
}

TEST_F(MainWLScreenTest, TheWatchIconOpensTheWristLinkThroughTheMainWindow) {
  Watch->SetVisible(true);
  Watch->SetAvailable(true);
  EXPECT_TRUE(Layer.WatchAvailable());
  // The key action takes the same way in as the game does, through the main window, so it also
  // covers the change of pointer that comes with opening the watch.
  Form->ProcessKeys(TKeyAction::kaShowWristLink);
  EXPECT_TRUE(Main().Active);
  EXPECT_EQ(MousePointer->CurrentCell, WristLinkCursorCell);
}

}  // namespace
