// The in-game options page (knobs, gamma, the settings written on leaving) and the hot-key page
// (the bindings' places, rebinding, leaving).
#include "screens/wristlink/OptionsWLScreen.h"

#include "control/Settings.h"
#include "platform/Profile.h"
#include "tests/screens/wristlink/WristLinkFixture.h"

namespace {

using wristlinktest::WristLinkTest;

// Drives the options page and the hot-key page through the mouse and key events the fixture sends,
// then checks the page's fields, the game state and what stands in zarn.ini. The base set-up
// builds the form and the state, so it has to run before the default keys and a gamma of 255 are
// put into them. KeysPageTest builds on the same set-up, because rebinding starts from those
// default keys.
class OptionsPageTest : public WristLinkTest {
 public:
  void SetUp() override {
    WristLinkTest::SetUp();
    Form->KeyMap = DefaultKeyMap();
    State->Gamma = 255;
  }
  TOptionsWLScreen* OpenPage() {
    Open(waOptions);
    return ChildAs<TOptionsWLScreen>();
  }
};

TEST_F(OptionsPageTest, TheGammaKnobIsKeptBetweenTenAndFiveHundred) {
  TOptionsWLScreen* Page = OpenPage();
  ASSERT_NE(Page, nullptr);
  EXPECT_EQ(Page->GammaSliderX, 506);
  Click(440, 195);
  EXPECT_EQ(Page->GammaSliderX, 442);
  EXPECT_EQ(State->Gamma, 10);
  // No Release follows this press, and Move itself reports no held button, so the press is the
  // page's only sign that the move is a drag.
  Press(300, 300);
  Move(572, 198);  // a drag along the track
  EXPECT_EQ(State->Gamma, 500);
}

TEST_F(OptionsPageTest, LeavingWritesGammaAndTheHotKeysButNoVolumesWithoutASoundDevice) {
  const bool Before = NoSoundDevice;
  NoSoundDevice = true;
  // Replaces the fixture's zarn.ini with old values that leaving must overwrite: Gamma=1 and a
  // binding for key 1.
  Folder.Write("zarn.ini", "[Settings]\r\nGamma=1\r\n[HotKeys]\r\n1=kaPauseGame\r\n");
  TOptionsWLScreen* Page = OpenPage();
  ASSERT_NE(Page, nullptr);
  Click(450, 195);
  Key(VK_ESCAPE);
  // Put back only after Escape, since the settings are written on leaving and the page must still
  // find no sound device then.
  NoSoundDevice = Before;
  EXPECT_EQ(Child(), nullptr);
  const TIniFile Ini(Folder.File("zarn.ini"));
  EXPECT_EQ(Ini.ReadString("Settings", "Gamma", ""), "32");
  EXPECT_EQ(Ini.ReadString("Settings", "SoundVolume", "none"), "none");
  // The default comes back, so the old entry for key 1 was removed and not just left beside the
  // new ones.
  EXPECT_EQ(Ini.ReadString("HotKeys", "1", "gone"), "gone");
  EXPECT_EQ(Ini.ReadString("HotKeys", "87", ""), "kaShowWristLink");
}

class KeysPageTest : public OptionsPageTest {
 public:
  TKeysWLScreen* Page = nullptr;
  // Hands the page over in a field, because the ASSERT macros work only in functions that return
  // void.
  void OpenKeys() {
    Open(waHotKeys);
    Page = ChildAs<TKeysWLScreen>();
    ASSERT_NE(Page, nullptr);
  }
  int32_t IndexOf(const std::string& Name) const {
    for (size_t I = 0; I < Page->Bindings.size(); ++I)
      if (Page->Bindings[I].Name == Name) return int32_t(I);
    return -1;
  }
  void ChooseBinding(int32_t I) {
    const TRect& R = Page->Bindings[size_t(I)].Record.Rect;
    Click(R.Left + 2, R.Top + 2);
  }
};

TEST_F(KeysPageTest, TheBindingsAreSortedByNameTwoARow) {
  OpenKeys();
  ASSERT_EQ(Page->Bindings.size(), 9u);
  for (size_t I = 1; I < Page->Bindings.size(); ++I)
    EXPECT_LT(CompareText(Page->Bindings[I - 1].Name, Page->Bindings[I].Name), 0);
  // Columns start at 45 and 245 and rows are 40 apart, all shifted by (289, 29): binding 0 is at
  // (334, 99), binding 1 at x 534, and binding 2 opens the next row at y 139.
  EXPECT_EQ(Page->Bindings[0].Record.Rect.Left, 45 + 289);
  EXPECT_EQ(Page->Bindings[0].Record.Rect.Top, 70 + 29);
  EXPECT_EQ(Page->Bindings[1].Record.Rect.Left, 245 + 289);
  EXPECT_EQ(Page->Bindings[2].Record.Rect.Top, 110 + 29);
}

TEST_F(KeysPageTest, OnlyAFreeKeyTakesTheWaitingActionAndEscapeDoesNotLeave) {
  OpenKeys();
  const int32_t Pause = IndexOf("PauseGame");
  ASSERT_GE(Pause, 0);
  // Kept now because Record.Key changes with the rebinding, and the old key's slot is checked
  // afterwards.
  const uint16_t Old = Page->Bindings[size_t(Pause)].Record.Key;
  ChooseBinding(Pause);
  ASSERT_TRUE(Page->Waiting);
  for (uint16_t Taken : {uint16_t(VK_ESCAPE), uint16_t('5'), uint16_t(100), uint16_t('W')}) {
    Key(Taken);
    EXPECT_TRUE(Page->Waiting) << Taken;
    EXPECT_EQ(Form->KeyMap[Old], TKeyAction::kaPauseGame) << Taken;
  }
  EXPECT_EQ(Child(), Page) << "Esc did not leave";
  Key(120);  // F9, free
  EXPECT_FALSE(Page->Waiting);
  EXPECT_EQ(Form->KeyMap[120], TKeyAction::kaPauseGame);
  EXPECT_EQ(Form->KeyMap[Old], TKeyAction::kaNone);
  EXPECT_EQ(Page->Bindings[size_t(Pause)].Record.Key, 120);
  Press(400, 515);
  EXPECT_EQ(Child(), Page) << "the press alone does not leave";
  Release(400, 515);
  EXPECT_EQ(Child(), nullptr);
}

}  // namespace
