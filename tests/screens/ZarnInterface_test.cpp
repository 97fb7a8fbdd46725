// The power bar: its layout and hit cells in both orientations (the handle's inclusive left-click
// and exclusive right-click edges), switching powers by click and key, the spell group, running
// out, world clicks handed to the active powers, drawing onto a headless display, and [Interface].
#include "screens/hud/ZarnInterface.h"

#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "platform/Input.h"
#include "screens/MousePtr.h"
#include "screens/Popup.h"
#include "screens/ScreensLayer.h"
#include "tests/screens/BarFixture.h"

namespace {

// A power that counts the map clicks it is handed.
class TClickCounter : public TPowers {
 public:
  // The counters are not reset between clicks, so the numbers a test expects are running totals.
  int Left = 0, Right = 0;
  // The name is what marks this power as active: the map click test adds "clickcounter" to
  // Player->ActivePowers by hand and leaves the Active flag alone.
  std::string GetName() override { return "clickcounter"; }
  void LeftClick(TCharacter*, TAniFigure*, int32_t, int32_t) override { ++Left; }
  void RightClick(TCharacter*, TAniFigure*, int32_t, int32_t) override { ++Right; }
};

// Each click's outcome: which power it switched (-1 none), or the handle, or the map.
enum TOutcome { Cell0, Cell1, Cell2, Drag, Flip, World };
// X and Y are absolute view pixels, not offsets into the bar, so the cases depend on where a
// default bar stands, with its top at 10 and its right edge at 800.
struct THitCase {
  TMouseButton Button;
  int32_t X, Y;
  TOutcome Expected;
};

class ZarnInterfaceTest : public BarTest {
 protected:
  void SetUp() override {
    BarTest::SetUp();
    Hero = std::make_unique<TCharacter>(100, 100, 0, 1, true);
    Player = Hero.get();
  }
  // Player is a plain pointer to the character that Hero owns. It is cleared after the base
  // teardown, so that teardown still sees a living character, and Hero itself is destroyed later,
  // with the fixture.
  void TearDown() override {
    BarTest::TearDown();
    Player = nullptr;
  }
  // The order of the list is the order of the cells: slot 0 is SuperSpeed, slot 1 SuperStrength
  // and slot 2 SuperFireShield, which is what Cell0 to Cell2 stand for.
  TZarnInterface& ThreePowers() { return MakeBar({SuperSpeed, SuperStrength, SuperFireShield}); }
  // A power is on when its own flag and the player's list of names agree. If a change updates one
  // and not the other, this reads as off.
  bool On(TPowers* P) { return P->Active && Player->ActivePowers.IndexOf(P->GetName()) >= 0; }
  // Reads the pixel straight from the back surface without a bounds check. The 16-bit format keeps
  // 5 bits of red and blue and 6 of green, so compare the result with Shown(colour), not with the
  // plain RGB value.
  TColor At(int32_t X, int32_t Y) { return ColorFrom16(Back->Row(Y)[X], TPixelFormat::pf565); }
  // A colour as the 16-bit display keeps it.
  static TColor Shown(TColor C) { return ColorFrom16(ColorTo16(C, TPixelFormat::pf565), TPixelFormat::pf565); }
  // The drawing tests flood the surface with one colour first, so a pixel that still has that
  // colour was not drawn on.
  void FillBack(TColor Color) {
    TDDBltFx Fx;
    Fx.FillColor = ColorTo16(Color, TPixelFormat::pf565);
    Back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
  }

  // Each case clicks a fresh bar of three powers, all off, laid horizontally first when asked.
  void ExpectHitCells(std::initializer_list<THitCase> Cases, bool Horizontal) {
    for (const THitCase& C : Cases) {
      // Emptied for each case, because a name left by the case before would let On report a power
      // this click did not switch.
      Player->ActivePowers.Clear();
      TZarnInterface& Bar = ThreePowers();
      if (Horizontal) Bar.Clicked(760, 5, 0, TMouseButton::mbRight);
      const bool Used = Bar.Clicked(C.X, C.Y, 0, C.Button);
      // The first match wins, so a drag or a flip is reported before any power is looked at. A bar
      // that was not flipped has Vert opposite to Horizontal: a vertical case starts with Vert
      // true and Horizontal false, and a right click on the handle makes both false, which reads
      // as Flip.
      const TOutcome Got = Bar.Dragging                ? Drag
                           : Bar.Vert == Horizontal    ? Flip
                           : On(SuperSpeed)            ? Cell0
                           : On(SuperStrength)         ? Cell1
                           : On(SuperFireShield)       ? Cell2
                                                       : World;
      EXPECT_EQ(Got, C.Expected) << C.X << "," << C.Y;
      // The return value tells the caller whether the bar took the click. It must be false for a
      // World case, so that the map can have the click.
      EXPECT_EQ(Used, C.Expected != World) << C.X << "," << C.Y;
    }
  }

  std::unique_ptr<TCharacter> Hero;
};

// Cells are 48 pixels square. The bar stands against the right edge at 800 - 48 = 752, its cells
// start at 10, 58 and 106, and it ends at 10 + 3 * 48 = 154.
TEST_F(ZarnInterfaceTest, TheDefaultVerticalBarLaysItsCellsDownFromTheTop) {
  TZarnInterface& B = ThreePowers();
  EXPECT_TRUE(B.Vert);
  EXPECT_EQ(B.Left, 752);
  EXPECT_EQ(B.Top, 10);
  EXPECT_EQ(SuperSpeed->IconX, 752);
  EXPECT_EQ(SuperSpeed->IconY, 10);
  EXPECT_EQ(SuperStrength->IconY, 58);
  EXPECT_EQ(SuperFireShield->IconY, 106);
  EXPECT_EQ(B.Bottom, 154);
  EXPECT_EQ(B.Right, 800);
  EXPECT_EQ(B.BarHeight, 144);
  // The icon's place in the picture is its number times the cell size: 2 * 48 = 96, in the first
  // row.
  EXPECT_EQ(SuperSpeed->IconSourceX, 96);  // icon 2
  EXPECT_EQ(SuperSpeed->IconSourceY, 0);
}

TEST_F(ZarnInterfaceTest, HitCellsOfTheVerticalBar) {
  using B = TMouseButton;
  // A cell owns its far edge and not its near one. With the top at 10, y 58 is offset 48 and still
  // the first cell, y 59 is offset 49 and the second, and y 154 is offset 144, the last pixel that
  // counts. The handle is the 10 pixels above the bar.
  ExpectHitCells({
      {B::mbLeft, 752, 10, Drag},    // the handle's bottom edge is the bar's top: the handle wins
      {B::mbLeft, 752, 0, Drag},     {B::mbLeft, 800, 5, Drag},   {B::mbLeft, 751, 5, World},
      {B::mbLeft, 760, 11, Cell0},   {B::mbLeft, 760, 58, Cell0},  // offset 48 is still the first cell
      {B::mbLeft, 760, 59, Cell1},   {B::mbLeft, 800, 106, Cell1}, {B::mbLeft, 760, 107, Cell2},
      {B::mbLeft, 760, 154, Cell2},  {B::mbLeft, 760, 155, World}, {B::mbLeft, 801, 60, World},
      {B::mbRight, 753, 1, Flip},    {B::mbRight, 752, 5, World},  // right-click edges are exclusive
      {B::mbRight, 800, 5, World},   {B::mbRight, 760, 0, World},  {B::mbRight, 760, 10, World},
      {B::mbRight, 799, 9, Flip},
  }, false);
}

// Flipping keeps the top at 10 but turns the 144 pixel length sideways. From 752 it would run to
// 896, so the left edge moves to 656 and the third cell starts at 656 + 96 = 752.
TEST_F(ZarnInterfaceTest, HitCellsOfTheHorizontalBar) {
  TZarnInterface& First = ThreePowers();
  ASSERT_TRUE(First.Clicked(760, 5, 0, TMouseButton::mbRight));
  EXPECT_FALSE(First.Vert);
  EXPECT_EQ(First.Left, 656) << "kept inside the view: 800 - 144";
  EXPECT_EQ(First.Bottom, 58);
  EXPECT_EQ(SuperFireShield->IconX, 752);
  EXPECT_EQ(SuperFireShield->IconY, 10);
  using B = TMouseButton;
  // The handle now lies left of the bar, from x 646 to 656. Its upper edge at y 10 is outside even
  // for a left click, while the cells do include y 10. Cells again own their far edge: x 704 is
  // offset 48, the first cell, and 705 is the second.
  ExpectHitCells({
      {B::mbLeft, 646, 11, Drag},   {B::mbLeft, 656, 58, Drag},   {B::mbLeft, 650, 10, World},
      {B::mbLeft, 645, 30, World},  {B::mbLeft, 657, 30, Cell0},  {B::mbLeft, 704, 30, Cell0},
      {B::mbLeft, 705, 30, Cell1},  {B::mbLeft, 753, 10, Cell2},  {B::mbLeft, 800, 58, Cell2},
      {B::mbLeft, 801, 30, World},  {B::mbRight, 647, 11, Flip},
      {B::mbRight, 646, 30, World}, {B::mbRight, 656, 30, World}, {B::mbRight, 650, 58, World},
  }, true);
}

// A click at y 30 is offset 20, the first cell, and one at y 80 is offset 70, the second.
// TogglePowerSlot counts from 0, so slot 2 is the third power.
TEST_F(ZarnInterfaceTest, ClicksAndDigitKeysSwitchEnabledPowersOnAndOff) {
  TZarnInterface& B = ThreePowers();
  EXPECT_TRUE(B.Clicked(770, 30, 0, TMouseButton::mbLeft));
  EXPECT_TRUE(On(SuperSpeed));
  EXPECT_EQ(Player->ContDrainCount, 1);
  EXPECT_TRUE(B.Clicked(770, 30, 0, TMouseButton::mbLeft));
  EXPECT_FALSE(SuperSpeed->Active);
  EXPECT_EQ(Player->ActivePowers.Count(), 0);
  // The click on a disabled cell still returns true, so it does not fall through to the map behind
  // the bar.
  SuperStrength->Enabled = false;
  EXPECT_TRUE(B.Clicked(770, 80, 0, TMouseButton::mbLeft)) << "a disabled power takes the click";
  EXPECT_FALSE(SuperStrength->Active);
  B.TogglePowerSlot(1);
  EXPECT_FALSE(SuperStrength->Active) << "the key leaves a disabled power off";
  B.TogglePowerSlot(2);
  EXPECT_TRUE(On(SuperFireShield));
  B.TogglePowerSlot(2);
  EXPECT_FALSE(SuperFireShield->Active);
  B.TogglePowerSlot(4);  // no fifth power: nothing
  B.TogglePowerSlot(-1);
  B.Visible = false;
  EXPECT_FALSE(B.Clicked(770, 30, 0, TMouseButton::mbLeft)) << "a hidden bar takes no left click";
  EXPECT_FALSE(SuperSpeed->Active);
  EXPECT_TRUE(B.Clicked(760, 5, 0, TMouseButton::mbRight)) << "its handle still flips it";
  EXPECT_FALSE(B.Vert);
}

TEST_F(ZarnInterfaceTest, AClickPastTheLastPowerTouchesNoneAndIsLogged) {
  TZarnInterface& B = ThreePowers();
  // Clear empties the list, but the bar still answers clicks over its old length. Offset 110 gives
  // index 2, which is no longer in the list, and the failed lookup ends up in the log while the
  // click counts as taken.
  B.Clear();
  EXPECT_TRUE(B.Clicked(770, 120, 0, TMouseButton::mbLeft));
  EXPECT_NE(Logged().find("Error ZarnInterface Clicked: List index out of bounds (2)"), std::string::npos);
  EXPECT_EQ(Player->ActivePowers.Count(), 0);
}

TEST_F(ZarnInterfaceTest, SpellsGoOffTogetherAndRunningOutSwitchesEverythingOff) {
  TZarnInterface& B = MakeBar({SuperSpeed, SuperFireBall, SuperImmobilize, SuperFireShield});
  B.TogglePowerSlot(0);
  B.TogglePowerSlot(1);
  B.TogglePowerSlot(3);
  EXPECT_TRUE(On(SuperFireBall));
  B.TogglePowerSlot(2);  // another spell-group power: the fireball goes off
  EXPECT_TRUE(On(SuperImmobilize));
  EXPECT_FALSE(SuperFireBall->Active);
  EXPECT_EQ(Player->ActivePowers.IndexOf("superfireball"), -1);
  EXPECT_TRUE(On(SuperSpeed) && On(SuperFireShield)) << "powers outside the group stay on";
  // Running out has to undo three things together: each power's Active flag, the player's list of
  // names and the count of continuous drains.
  B.DeActivateAllPowers();
  for (TPowers* P : B.BarPowers()) EXPECT_FALSE(P->Active) << P->GetName();
  EXPECT_EQ(Player->ActivePowers.Count(), 0);
  EXPECT_EQ(Player->ContDrainCount, 0);
}

TEST_F(ZarnInterfaceTest, AddingPastTheViewsBottomMovesTheBarUpAndIconsPastRow48UseTheSecondRow) {
  // The settings have to be on disk before MakeBar, because the bar takes its position from them
  // when it is made.
  Folder.Write("zarn.ini", "[Interface]\r\ntop=500\r\n");
  TZarnInterface& B = MakeBar({SuperSpeed, SuperStrength});
  EXPECT_EQ(B.Top, 500);
  // Three cells from 500 would end at 500 + 144 = 644, below the view's 600. The bar moves up by
  // one whole cell to 452 and ends at 596, so it is not pushed flush against the bottom.
  B.AddPower(SuperKnockBack);  // its cell would end at 644
  EXPECT_EQ(B.Top, 452);
  B.UpdatePowers();
  EXPECT_EQ(SuperKnockBack->IconY, 548);
  EXPECT_EQ(SuperKnockBack->IconSourceX, 0) << "icon 50";
  EXPECT_EQ(SuperKnockBack->IconSourceY, 48);
}

TEST_F(ZarnInterfaceTest, MapClicksReachTheActivePowersUnlessAStealthPowerIsOn) {
  TClickCounter Counter;
  TZarnInterface& B = MakeBar({SuperSpeed});
  B.AddPower(&Counter);
  B.UpdatePowers();
  B.Clicked(300, 300, 0, TMouseButton::mbLeft);
  EXPECT_EQ(Counter.Left, 0) << "not active for the player";
  Player->ActivePowers.Add("clickcounter");
  EXPECT_FALSE(B.Clicked(300, 300, 0, TMouseButton::mbLeft));
  EXPECT_FALSE(B.Clicked(300, 300, 0, TMouseButton::mbRight));
  B.Visible = false;
  B.Clicked(300, 300, 0, TMouseButton::mbLeft);
  // The two left clicks counted are the one on the visible bar and the one after hiding it: hiding
  // the bar does not stop map clicks from reaching active powers.
  EXPECT_EQ(Counter.Left, 2);
  EXPECT_EQ(Counter.Right, 1);
  Player->ActivePowers.Add("supersmokescreen");
  B.Clicked(300, 300, 0, TMouseButton::mbLeft);
  B.Clicked(300, 300, 0, TMouseButton::mbRight);
  EXPECT_EQ(Counter.Left, 2);
  EXPECT_EQ(Counter.Right, 1);
  // Counter is a local of this test, while the bar belongs to the fixture and lives longer, so its
  // pointer is taken out before Counter goes.
  B.Clear();
}

TEST_F(ZarnInterfaceTest, DrawsTheHandleTheIconsLitOrMaskedAndTheKeyLabels) {
  TZarnInterface& B = ThreePowers();
  B.TogglePowerSlot(1);
  SuperFireShield->Enabled = false;
  FillBack(RGB(0, 128, 0));
  B.Display(Back);
  EXPECT_NE(At(760, 5), Shown(RGB(0, 128, 0))) << "the handle";
  EXPECT_EQ(At(752, 10), Shown(RGB(70, 70, 78))) << "an off icon's grey rim";
  EXPECT_EQ(At(752, 58), Shown(RGB(255, 210, 60))) << "a lit icon's gold rim";
  EXPECT_EQ(At(752 + 31, 10 + 29), Shown(RGB(0, 0, 0))) << "the first key label";
  // Row 130 lies 24 pixels into the third cell, which starts at 106. The check asks for at least
  // 20 mask-coloured pixels out of 48, not a full row.
  int32_t Masked = 0;
  for (int32_t X = 752; X < 800; ++X) Masked += At(X, 130) == Shown(RGB(30, 30, 30));
  EXPECT_GE(Masked, 20) << "the disabled icon is masked";
  EXPECT_EQ(At(751, 30), Shown(RGB(0, 128, 0)));
  FillBack(RGB(0, 128, 0));
  B.Visible = false;
  B.Display(Back);
  EXPECT_EQ(At(760, 30), Shown(RGB(0, 128, 0))) << "a hidden bar draws nothing";
}

TEST_F(ZarnInterfaceTest, ABarLongerThanTheViewDrawsWhatFitsWithoutAnError) {
  TZarnInterface& B = MakeBar({});
  for (TPowers* P : RegisteredPowers()) B.AddPower(P);
  B.UpdatePowers();
  // Cells end at 10 plus multiples of 48. The last such edge inside the view is 10 + 12 * 48 =
  // 586, so a longer list pushes the top above 0 and the last cell stays on screen.
  EXPECT_LT(B.Top, 0);
  FillBack(RGB(0, 128, 0));
  B.Display(Back);
  EXPECT_NE(At(770, 580), Shown(RGB(0, 128, 0))) << "the last cell ends at 586";
  EXPECT_EQ(Logged().find("ZarnInterface"), std::string::npos) << Logged();
  B.Clicked(770, 580, 0, TMouseButton::mbLeft);
  EXPECT_EQ(Player->ActivePowers.Count(), 1);
}

TEST_F(ZarnInterfaceTest, ReadsAndWritesBackInterfaceSettings) {
  Folder.Write("zarn.ini", "[Interface]\r\nleft=100\r\ntop=200\r\nvert=0\r\nenabled=0\r\n");
  TZarnInterface& B = ThreePowers();
  EXPECT_FALSE(B.Vert);
  EXPECT_EQ(B.Left, 100);
  EXPECT_EQ(SuperStrength->IconX, 148);
  EXPECT_EQ(SuperStrength->IconY, 200);
  EXPECT_FALSE(InterfaceEnabled);
  // Dragging puts the middle of the handle under the pointer. For a horizontal bar that is 5
  // pixels left of the bar and 24 below its top, which gives 400 + 5 = 405 and 300 - 24 = 276.
  B.DragTo(400, 300, 800, 600);
  EXPECT_EQ(B.Left, 405);
  EXPECT_EQ(B.Top, 276);
  InterfaceEnabled = true;
  // Destroying the bar writes the settings back, so this has to come before the file is read.
  Bar.reset();
  TMemIniFile Ini(Folder.File("zarn.ini"));
  EXPECT_EQ(Ini.ReadString("Interface", "left", ""), "405");
  EXPECT_EQ(Ini.ReadString("Interface", "top", ""), "276");
  EXPECT_EQ(Ini.ReadString("Interface", "vert", ""), "0");
  EXPECT_EQ(Ini.ReadString("Interface", "enabled", ""), "1");
}

}  // namespace

// The pop-up's tooltip: within 30 frames of the pointer resting on a cell the power's name shows
// left of the pointer, in place of the pointer message; off the bar it goes at the next refresh.
TEST_F(ZarnInterfaceTest, ThePopUpNamesThePowerUnderThePointerAndDropsItOffTheBar) {
  ZarnInterface = &ThreePowers();
  lpDDSBack = Back;
  TMousePtr Pointer;
  MousePointer = &Pointer;
  Pointer.SetEnabled(true);
  TPopup Tip;
  // There must be a message waiting, or the later check that none is drawn under the tooltip would
  // prove nothing.
  MouseMessage = "Click here to change maps";
  SetCursorPos(770, 110);  // 100 pixels down the bar: the third cell
  // Refilling before each draw leaves the last frame alone on the surface, so the pixel checks
  // below do not see remains of earlier frames.
  for (int I = 0; I < 30; ++I) {
    FillBack(RGB(0, 128, 0));
    Tip.Draw();
  }
  ASSERT_TRUE(Tip.TipSurface);
  EXPECT_GT(Tip.TipWidth, 30);
  EXPECT_EQ(Tip.TipX, 770 - Tip.TipWidth);
  EXPECT_EQ(Tip.TipY, 104);
  EXPECT_EQ(At(Tip.TipX + 1, Tip.TipY + 1), Shown(RGB(255, 239, 0)));
  const TPoint Box = TPopup::BoxPlace(770, 110);
  for (int32_t X = Box.X; X < Box.X + PopupBoxWidth; ++X)
    EXPECT_EQ(At(X, Box.Y + 10), Shown(RGB(0, 128, 0))) << "no pointer message under a tooltip";
  SetCursorPos(600, 300);
  for (int I = 0; I < 30; ++I) Tip.Draw();
  EXPECT_FALSE(Tip.TipSurface) << "off the bar the tooltip goes";
  MouseMessage.clear();
  // Pointer is a local of this test, so the global must not go on pointing at it. The other
  // globals set above are put back for the same reason.
  MousePointer = nullptr;
  ZarnInterface = nullptr;
  lpDDSBack = nullptr;
}
