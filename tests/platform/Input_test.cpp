// Input: the key table, the mouse mapping under a letterboxed window, and the messages that key,
// mouse, focus and quit events become.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Input.h"
#include "platform/Messages.h"

namespace {

// Runs three groups of checks: key names turned into virtual keys, window points mapped to display
// points, and raw input turned into messages. The first two compare return values with tables. The
// third feeds raw events to an allocated window, pumps the queue and inspects what its handler
// received. Held keys, the target window and the window geometry live outside the fixture, so they
// are set before and cleared after each message test. A key is looked up by name for both its
// keycode and its scancode, because the translation uses the two together.
uint16_t VK(const char* Name, uint16_t Mod = 0) {
  return VirtualKeyFromSdl(SdlKeycodeFromName(Name), SdlScancodeFromName(Name), Mod);
}

TEST(KeyTable, NamedKeysGiveTheirVirtualKeys) {
  struct TCase {
    const char* Name;
    uint16_t Key;
  };
  // Both shift keys share one virtual key, and so do the two Enter keys. Keypad digits are left to
  // the next test, since their result depends on Num Lock.
  const TCase Cases[] = {
      {"Backspace", VK_BACK},   {"Tab", VK_TAB},          {"Return", VK_RETURN},      {"Keypad Enter", VK_RETURN},
      {"Left Shift", VK_SHIFT}, {"Right Shift", VK_SHIFT}, {"Left Ctrl", VK_CONTROL}, {"Right Alt", VK_MENU},
      {"Pause", VK_PAUSE},      {"CapsLock", VK_CAPITAL}, {"Escape", VK_ESCAPE},      {"Space", VK_SPACE},
      {"PageUp", VK_PRIOR},     {"PageDown", VK_NEXT},    {"End", VK_END},            {"Home", VK_HOME},
      {"Left", VK_LEFT},        {"Up", VK_UP},            {"Right", VK_RIGHT},        {"Down", VK_DOWN},
      {"PrintScreen", VK_SNAPSHOT}, {"Insert", VK_INSERT}, {"Delete", VK_DELETE},     {"0", '0'},
      {"5", '5'},               {"9", '9'},               {"A", 'A'},                 {"M", 'M'},
      {"Z", 'Z'},               {"Keypad *", VK_MULTIPLY}, {"Keypad +", VK_ADD},      {"Keypad -", VK_SUBTRACT},
      {"Keypad /", VK_DIVIDE},  {"F1", VK_F1},            {"F10", VK_F10},            {"F12", VK_F12},
      {"Numlock", VK_NUMLOCK},  {"ScrollLock", VK_SCROLL}, {";", VK_OEM_1},           {"=", VK_OEM_PLUS},
      {",", VK_OEM_COMMA},      {"-", VK_OEM_MINUS},      {".", VK_OEM_PERIOD},       {"/", VK_OEM_2},
      {"`", VK_OEM_3},          {"[", VK_OEM_4},          {"\\", VK_OEM_5},           {"]", VK_OEM_6},
      {"'", VK_OEM_7},
  };
  for (const TCase& C : Cases) {
    // A name SDL does not know gives keycode 0. Stopping here keeps a misspelt table entry from
    // looking like a wrong translation.
    ASSERT_NE(SdlKeycodeFromName(C.Name), 0) << C.Name;
    EXPECT_EQ(VK(C.Name), C.Key) << C.Name;
  }
}

TEST(KeyTable, KeypadFollowsNumLock) {
  const char* Keys[] = {"Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5",
                        "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad ."};
  const uint16_t Off[] = {VK_INSERT, VK_END,   VK_DOWN, VK_NEXT,  VK_LEFT,  VK_CLEAR,
                          VK_RIGHT,  VK_HOME,  VK_UP,   VK_PRIOR, VK_DELETE};
  for (int I = 0; I < 11; ++I) {
    // The numeric pad codes are consecutive, so I = 7 expects VK_NUMPAD0 + 7. Index 10 is the
    // decimal point and falls outside that run.
    EXPECT_EQ(VK(Keys[I], SdlModNumLock()), I < 10 ? VK_NUMPAD0 + I : VK_DECIMAL) << Keys[I];
    EXPECT_EQ(VK(Keys[I]), Off[I]) << Keys[I];
  }
}

TEST(KeyTable, LettersFollowTheLayoutOtherSymbolsTheirPlace) {
  // A French layout: the key at US "Q" types "a", the key at US "1" types "&" (or "1" shifted).
  EXPECT_EQ(VirtualKeyFromSdl('a', SdlScancodeFromName("Q"), 0), 'A');
  // The typed symbol is not a letter, so the scancode decides and the result is the digit of the
  // US key at that place.
  EXPECT_EQ(VirtualKeyFromSdl('&', SdlScancodeFromName("1"), 0), '1');
  EXPECT_EQ(VirtualKeyFromSdl(0xE9, SdlScancodeFromName("2"), 0), '2');  // e acute
  // A Cyrillic letter on the "F" key gives the letter of its place.
  EXPECT_EQ(VirtualKeyFromSdl(0x0430, SdlScancodeFromName("F"), 0), 'F');
  // SDL sets bit 30 in keycodes that are built from a scancode. Here both arguments name scancode
  // 300, and 0 means that no message key exists for it.
  EXPECT_EQ(VirtualKeyFromSdl(0x40000000 | 300, 300, 0), 0) << "a key without a virtual key";
}

TEST(MouseMapping, LetterboxRectKeepsTheAspect) {
  struct TCase {
    int32_t W, H;
    TRect Expected;
  };
  // The smaller scale wins and the rest is split into two bars. For 1366 x 768 the scale is 768 /
  // 600 = 1.28, the picture is 1024 wide and starts at (1366 - 1024) / 2 = 171. A window without
  // width gives an empty rectangle.
  const TCase Cases[] = {
      {800, 600, Rect(0, 0, 800, 600)},     {1600, 1200, Rect(0, 0, 1600, 1200)},
      {1000, 600, Rect(100, 0, 900, 600)},  {800, 700, Rect(0, 50, 800, 650)},
      {1920, 1080, Rect(240, 0, 1680, 1080)}, {1366, 768, Rect(171, 0, 1195, 768)},
      {400, 300, Rect(0, 0, 400, 300)},     {0, 600, TRect{}},
  };
  for (const TCase& C : Cases) EXPECT_EQ(LetterboxRect(C.W, C.H, 800, 600), C.Expected) << C.W << "x" << C.H;
}

TEST(MouseMapping, WindowPointsBecomeDisplayPoints) {
  struct TCase {
    int32_t W, H;
    TPoint In, Out;
  };
  // The bar is subtracted first, then the scale is divided out and rounded down. At 1600 x 1200
  // the point (801, 3) is (400.5, 1.5) and becomes (400, 1). At 1920 x 1080 the bar is 240 and the
  // scale 1.8, so 1439 / 1.8 gives column 799.
  const TCase Cases[] = {
      {800, 600, {123, 456}, {123, 456}},
      {1600, 1200, {801, 3}, {400, 1}},
      {1000, 600, {100, 0}, {0, 0}},
      {1000, 600, {899, 599}, {799, 599}},
      {1000, 600, {50, 300}, {0, 300}},      // on the left bar: the picture's edge
      {1000, 600, {950, -20}, {799, 0}},     // outside the window (a held button)
      {1920, 1080, {240 + 1439, 1079}, {799, 599}},
      {1920, 1080, {240 + 720, 540}, {400, 300}},
      {400, 300, {399, 299}, {798, 598}},    // a window smaller than the display
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(WindowToDisplay(C.In, C.W, C.H, 800, 600), C.Out) << C.W << "x" << C.H << " " << C.In.X << "," << C.In.Y;
  // Every display point sent to a scaled window comes back as itself.
  for (auto [W, H] : {std::pair{1920, 1080}, std::pair{1366, 768}, std::pair{1000, 700}, std::pair{801, 601}})
    for (int32_t Y = 0; Y < 600; Y += 7)
      for (int32_t X = 0; X < 800; X += 3) {
        // The round trip can hold because these windows are no smaller than the display. At half
        // size two display columns would share one window pixel and could not both come back.
        const TPoint P{X, Y};
        const TPoint Back = WindowToDisplay(DisplayToWindow(P, W, H, 800, 600), W, H, 800, 600);
        ASSERT_EQ(Back, P) << W << "x" << H << " " << X << "," << Y;
      }
}

// ---- messages -----------------------------------------------------------------------------------

struct InputMessages : ::testing::Test {
  TWindowHandle Window = 0;
  std::vector<TMessage> Got;

  // Geometry is a 1000 x 600 window over an 800 x 600 display, which gives scale 1 and a bar of
  // 100 on each side. Display x is therefore window x - 100, limited to 0..799.
  void SetUp() override {
    ResetInputState();
    Window = AllocateWindow([this](TMessage& M) { Got.push_back(M); });
    SetInputWindow(Window);
    SetInputGeometry(TInputGeometry{1000, 600, 800, 600});
  }
  // The input target is cleared before the window is freed, so input never points at a dead
  // handle.
  void TearDown() override {
    SetInputWindow(0);
    DeallocateWindow(Window);
    SetInputGeometry(TInputGeometry{});
    ResetInputState();
  }
  // Pumps first, because input is only queued until then. The swap empties Got, so each call
  // returns just the messages since the previous one.
  std::vector<TMessage> Take() {
    ProcessMessages();
    std::vector<TMessage> R;
    R.swap(Got);
    return R;
  }
};

TEST_F(InputMessages, KeysBecomeKeyMessagesWithTheirState) {
  const int32_t A = SdlKeycodeFromName("A"), AScan = SdlScancodeFromName("A");
  // The last two arguments are down and repeat: a first press, an auto-repeat, then the release.
  InputKey(A, AScan, 0, true, false);
  InputKey(A, AScan, 0, true, true);
  InputKey(A, AScan, 0, false, false);
  auto M = Take();
  ASSERT_EQ(M.size(), 3u);
  EXPECT_EQ(M[0].Msg, WM_KEYDOWN);
  EXPECT_EQ(M[0].WParam, uintptr_t('A'));
  // Bit 30 of LParam tells whether the key was already down, and bit 31 marks a release.
  EXPECT_EQ(M[0].LParam & (1 << 30), 0);
  EXPECT_NE(M[1].LParam & (1 << 30), 0) << "a repeat was down before";
  EXPECT_EQ(M[2].Msg, WM_KEYUP);
  // The shift is done in intptr_t because bit 31 is the sign bit of a 32-bit int.
  EXPECT_NE(M[2].LParam & (intptr_t(1) << 31), 0);

  // Alt turns key messages into system key messages; F10 is one too; Esc also types its character.
  InputKey(SdlKeycodeFromName("F4"), 0, SdlModAlt(), true, false);
  InputKey(SdlKeycodeFromName("F10"), 0, 0, true, false);
  InputKey(SdlKeycodeFromName("Escape"), 0, 0, true, false);
  M = Take();
  // Three presses give four messages, as Escape adds a WM_CHAR after its WM_KEYDOWN.
  ASSERT_EQ(M.size(), 4u);
  EXPECT_EQ(M[0].Msg, WM_SYSKEYDOWN);
  EXPECT_EQ(M[0].WParam, VK_F4);
  // Bit 29 is the flag for Alt being held.
  EXPECT_NE(M[0].LParam & (1 << 29), 0);
  EXPECT_EQ(M[1].Msg, WM_SYSKEYDOWN);
  EXPECT_EQ(M[2].Msg, WM_KEYDOWN);
  EXPECT_EQ(M[3].Msg, WM_CHAR);
  EXPECT_EQ(M[3].WParam, uintptr_t(27));

  // Either shift key holds shift down.
  const int32_t LS = SdlKeycodeFromName("Left Shift"), RS = SdlKeycodeFromName("Right Shift");
  InputKey(LS, 0, SdlModShift(), true, false);
  InputKey(RS, 0, SdlModShift(), true, false);
  InputKey(LS, 0, SdlModShift(), false, false);
  // The left key is up again, yet the right one still holds VK_SHIFT. The state is read before any
  // pump, so InputKey itself updates it.
  EXPECT_TRUE(IsKeyPressed(VK_SHIFT));
  EXPECT_EQ(KeyboardShiftState() & ssShift, ssShift);
  InputKey(RS, 0, 0, false, false);
  EXPECT_FALSE(IsKeyPressed(VK_SHIFT));
  Take();
}

TEST_F(InputMessages, TextBecomesCharacters) {
  // The text is UTF-8: C3 A9 is one character, 0xE9, which fits a single byte. D0 B6 lies above
  // 0xFF and yields no message, so four characters give three.
  InputText("a\xC3\xA9\xD0\xB6!");  // a, e acute, a Cyrillic letter (dropped), !
  auto M = Take();
  ASSERT_EQ(M.size(), 3u);
  EXPECT_EQ(M[0].WParam, uintptr_t('a'));
  EXPECT_EQ(M[1].WParam, uintptr_t(0xE9));
  EXPECT_EQ(M[2].WParam, uintptr_t('!'));
  InputText("\xC3");  // cut short
  EXPECT_TRUE(Take().empty());
}

TEST_F(InputMessages, MouseMessagesCarryDisplayPointsButtonsAndShift) {
  // The 1000 x 600 window shows the display between x = 100 and 900.
  InputMouseMotion(500, 300, 0);
  InputMouseButton(TRawButton::Left, true, 1, 899, 599, SdlModShift());
  InputMouseMotion(100, 10, 0);
  InputMouseButton(TRawButton::Left, false, 1, 100, 10, 0);
  // A click count of 2 turns the press into a double-click message. This press is not released
  // again, so the left button stays held for the rest of the test.
  InputMouseButton(TRawButton::Left, true, 2, 100, 10, 0);
  InputMouseButton(TRawButton::Right, true, 1, 20, 20, SdlModCtrl());
  InputMouseWheel(1, 0);
  InputMouseWheel(-2, 0);
  auto M = Take();
  ASSERT_EQ(M.size(), 8u);
  EXPECT_EQ(M[0].Msg, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(M[0].LParam), 400);
  EXPECT_EQ(GET_Y_LPARAM(M[0].LParam), 300);
  EXPECT_EQ(M[1].Msg, WM_LBUTTONDOWN);
  EXPECT_EQ(M[1].WParam, uintptr_t(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(GET_X_LPARAM(M[1].LParam), 799);
  EXPECT_EQ(GET_Y_LPARAM(M[1].LParam), 599);
  // MK_SHIFT is gone because the modifiers come from each event, while the held button is
  // remembered between events.
  EXPECT_EQ(M[2].WParam, uintptr_t(MK_LBUTTON)) << "a move with the button held";
  EXPECT_EQ(M[3].Msg, WM_LBUTTONUP);
  EXPECT_EQ(M[3].WParam, 0u);
  EXPECT_EQ(M[4].Msg, WM_LBUTTONDBLCLK);
  EXPECT_EQ(M[5].Msg, WM_RBUTTONDOWN);
  EXPECT_EQ(M[5].WParam, uintptr_t(MK_LBUTTON | MK_RBUTTON | MK_CONTROL));
  EXPECT_EQ(GET_X_LPARAM(M[5].LParam), 0) << "a point on the bar maps to the picture's edge";
  EXPECT_EQ(M[6].Msg, WM_MOUSEWHEEL);
  // One wheel step is 120, so -2 steps give -240.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(M[6].WParam), 120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(M[7].WParam), -240);
  // The last positioned event was at window (20, 20). 20 - 100 is negative and stops at 0, and the
  // wheel leaves the pointer where it was.
  EXPECT_EQ(GetCursorPos(), (TPoint{0, 20}));
  EXPECT_TRUE(IsKeyPressed(VK_LBUTTON));
}

TEST_F(InputMessages, SetCursorPosMovesThePointerAndReportsAMove) {
  SetCursorPos(400, 300);
  SetCursorPos(400, 300);  // no change, no message
  // Out of range coordinates are limited to the display, giving (799, 0).
  SetCursorPos(5000, -3);
  auto M = Take();
  ASSERT_EQ(M.size(), 2u);
  EXPECT_EQ(GET_X_LPARAM(M[0].LParam), 400);
  EXPECT_EQ(GetCursorPos(), (TPoint{799, 0}));
}

TEST_F(InputMessages, FocusAndQuit) {
  InputKey(SdlKeycodeFromName("Left Ctrl"), 0, SdlModCtrl(), true, false);
  InputMouseButton(TRawButton::Left, true, 1, 500, 300, 0);
  InputFocus(false);
  EXPECT_FALSE(IsKeyPressed(VK_CONTROL)) << "keys held when the focus left are released";
  EXPECT_EQ(MouseKeyFlags(), 0u);
  InputFocus(true);
  InputQuit();
  auto M = Take();
  // Key down, button down, focus lost, focus gained, close. Losing focus clears the held state
  // without posting a key-up or button-up, which would raise this count.
  ASSERT_EQ(M.size(), 5u);
  EXPECT_EQ(M[2].Msg, WM_ACTIVATEAPP);
  EXPECT_EQ(M[2].WParam, 0u);
  EXPECT_EQ(M[3].Msg, WM_ACTIVATEAPP);
  EXPECT_EQ(M[3].WParam, 1u);
  EXPECT_EQ(M[4].Msg, WM_CLOSE);

  // Without an input window the quit ends the application.
  SetInputWindow(0);
  {
    // The inner block destroys the application before main thread calls are restarted below. In
    // the other order its destructor would shut them down again.
    TApplication App;
    InputQuit();
    ProcessMessages();
    EXPECT_TRUE(App.Terminated);
  }
  RestartMainThreadCalls();  // the application object shuts them down when it goes
}

}  // namespace
