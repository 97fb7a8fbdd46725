// Mouse input: the held-button flags, map coordinates of the events, the window messages the
// program passes on, and the wheel's accumulator of partial notches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapengine/view/AniView.h"

namespace {

// Feeds mouse presses, wheel turns and window messages to a view that has no map or display, and
// checks its button flags, its wheel remainder and the events it raises. Each test gets a fresh
// view, whose wheel handlers from SetUp record a U or D per notch and mark it handled.
// HandleMessage turns raw messages into the same events and flag changes as the direct calls,
// adding the view origin to give map coordinates.
class AniViewMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    View.OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& Handled) {
      Notches += "U";
      Handled = true;
    };
    View.OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& Handled) {
      Notches += "D";
      Handled = true;
    };
  }
  TAniView View;
  std::string Notches;
};

TEST_F(AniViewMouse, TheWheelGathersPartialNotchesAndKeepsTheRemaindersSign) {
  struct TStep {
    int32_t Delta;
    const char* Notches;  // reported by this message
    int32_t Left;         // in the accumulator after it
    bool Handled;
  };
  // One notch is 120, and the accumulator carries over between steps: 40 + 40 + 40 reports one,
  // 130 leaves 10, and 10 - 130 = -120 reports one down and leaves 0.
  const TStep Steps[] = {{40, "", 40, false}, {40, "", 80, false}, {40, "U", 0, true},
                         {-240, "DD", 0, true}, {130, "U", 10, true}, {-130, "D", 0, true},
                         {-50, "", -50, false}, {-70, "D", 0, true}};
  for (const TStep& S : Steps) {
    Notches.clear();
    const bool Handled = View.DoMouseWheel(0, S.Delta, TPoint{});
    EXPECT_EQ(Notches, S.Notches) << S.Delta;
    EXPECT_EQ(View.WheelAccumulator, S.Left) << S.Delta;
    EXPECT_EQ(Handled, S.Handled) << S.Delta;
  }
  // A wheel handler that takes the whole rotation leaves the accumulator alone.
  View.OnMouseWheel = [](TObject*, TShiftState, int32_t, TPoint, bool& Handled) { Handled = true; };
  Notches.clear();
  // Left to the accumulator, 500 would report four notches up and keep 20.
  EXPECT_TRUE(View.DoMouseWheel(0, 500, TPoint{}));
  EXPECT_EQ(Notches, "");
  EXPECT_EQ(View.WheelAccumulator, 0);
}

TEST_F(AniViewMouse, ButtonFlagsFollowPressesAndAMiddlePressClearsBoth) {
  View.MouseDown(TMouseButton::mbLeft, 0, 1, 1);
  EXPECT_TRUE(View.LMouseButton);
  View.MouseDown(TMouseButton::mbRight, 0, 1, 1);
  EXPECT_FALSE(View.LMouseButton);
  EXPECT_TRUE(View.RMouseButton);
  View.MouseDown(TMouseButton::mbMiddle, 0, 1, 1);
  EXPECT_FALSE(View.LMouseButton);
  EXPECT_FALSE(View.RMouseButton);
  // Set by hand, since the right press above cleared the left flag. The releases below need both
  // set to show which one they clear.
  View.LMouseButton = View.RMouseButton = true;
  View.MouseUp(TMouseButton::mbMiddle, 0, 1, 1);
  EXPECT_TRUE(View.LMouseButton && View.RMouseButton) << "a middle release clears neither";
  View.MouseUp(TMouseButton::mbRight, 0, 1, 1);
  EXPECT_TRUE(View.LMouseButton);
  EXPECT_FALSE(View.RMouseButton);
}

TEST_F(AniViewMouse, MessagesArriveAsEventsWithMapCoordinates) {
  // A map point is the screen point plus the view origin, so (10, 20) becomes (1010, -30). The
  // negative origin checks that the sign is kept.
  View.ViewX = 1000;
  View.ViewY = -50;
  std::vector<std::string> Seen;
  View.OnMouseDown = [&](TAniView* Sender, TMouseButton B, TShiftState S, int32_t X, int32_t Y, int32_t Mx, int32_t My) {
    EXPECT_EQ(Sender, &View);
    Seen.push_back("down " + std::to_string(int(B)) + " " + std::to_string(S) + " " + std::to_string(X) + "," +
                   std::to_string(Y) + " " + std::to_string(Mx) + "," + std::to_string(My));
  };
  View.OnMouseUp = [&](TAniView*, TMouseButton B, TShiftState, int32_t, int32_t, int32_t Mx, int32_t My) {
    Seen.push_back("up " + std::to_string(int(B)) + " " + std::to_string(Mx) + "," + std::to_string(My));
  };
  View.OnMouseMove = [&](TAniView*, TShiftState, int32_t X, int32_t Y, int32_t Mx, int32_t My) {
    Seen.push_back("move " + std::to_string(X) + "," + std::to_string(Y) + " " + std::to_string(Mx) + "," +
                   std::to_string(My));
  };
  TMessage M{0, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 20)};
  EXPECT_TRUE(View.HandleMessage(M));
  M = TMessage{0, WM_MOUSEMOVE, 0, MAKELPARAM(30, 40)};
  EXPECT_TRUE(View.HandleMessage(M));
  M = TMessage{0, WM_RBUTTONUP, 0, MAKELPARAM(5, 6)};
  EXPECT_TRUE(View.HandleMessage(M));
  // A key message is not a mouse event: it is refused with false and adds nothing to Seen.
  M = TMessage{0, WM_KEYDOWN, VK_ESCAPE, 0};
  EXPECT_FALSE(View.HandleMessage(M));
  ASSERT_EQ(Seen.size(), 3u);
  EXPECT_EQ(Seen[0], "down 0 " + std::to_string(ssShift | ssLeft) + " 10,20 1010,-30");
  EXPECT_EQ(Seen[1], "move 30,40 1030,-10");
  EXPECT_EQ(Seen[2], "up 1 1005,-44");
  // Without handlers nothing is reported, but the flags still follow.
  View.OnMouseDown = nullptr;
  M = TMessage{0, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1)};
  View.HandleMessage(M);
  EXPECT_TRUE(View.RMouseButton);
  EXPECT_EQ(Seen.size(), 3u);
}

TEST_F(AniViewMouse, TheWheelMessageGoesToTheParentFirst) {
  // 120 in the high word is one notch up. The handler from SetUp marks it handled, which shows as
  // Result 1.
  TMessage M{0, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(3, 4)};
  View.HandleMessage(M);
  EXPECT_EQ(Notches, "U");
  EXPECT_EQ(M.Result, 1);
  int Parent = 0;
  View.ParentWheelHandler = [&](TMessage& Message) -> intptr_t {
    ++Parent;
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Message.WParam), -120);
    // Returning 0 does not hand the message back: the view adds no notch of its own.
    return 0;
  };
  M = TMessage{0, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(3, 4)};
  View.HandleMessage(M);
  EXPECT_EQ(Parent, 1);
  EXPECT_EQ(Notches, "U") << "the parent took it";
  EXPECT_EQ(M.Result, 0);
}

}  // namespace
