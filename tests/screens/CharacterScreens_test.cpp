// The character screens (the shared menu, creation, selection), the power selection and the
// journal: their places, keys, list arithmetic and results.
#include "screens/Journal.h"
#include "screens/character/CharacterCreation.h"
#include "screens/character/CharacterMenu.h"
#include "screens/character/CharacterSelection.h"
#include "screens/character/PowersSelectionScreen.h"
#include "screens/YesNoOKScreen.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "control/AdventureLog.h"
#include "objects/Character.h"
#include "objects/character/Plugins.h"
#include "platform/Profile.h"
#include "powers/PowersLayer.h"
#include "powers/SuperPowers.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/writers/DemoCharacter.h"

namespace {

using screenfixture::ScreenTest;
using ::testing::HasSubstr;

// Compares the four edges and gives a single bool, so a failure shows no more than what the caller
// streams after it.
bool SameRect(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

TEST(CharacterScreenPlaces, IconCellsPanelRectsSwatchesAndRows) {
  // Cells are 48 pixels square, 50 to a row, and the lit picture is the cell right of the unlit
  // one. Index 52 is column 2 of row 1: left 2 * 48 = 96, top 48, and lit the left edge moves to
  // 144.
  struct TCell { int32_t Index; bool Lit; TRect Want; } Cells[] = {
      {10, false, {480, 0, 528, 48}}, {10, true, {528, 0, 576, 48}}, {52, false, {96, 48, 144, 96}},
      {52, true, {144, 48, 192, 96}}, {48, false, {2304, 0, 2352, 48}}, {0, true, {48, 0, 96, 48}}};
  for (const TCell& C : Cells) EXPECT_TRUE(SameRect(PowerIconCell(C.Index, C.Lit), C.Want)) << C.Index << " " << C.Lit;
  // Offered powers count from 1 in two rows of eight, 54 pixels apart across and 88 down. Swatches
  // count from 1 in rows of four, 36 apart both ways, so number 16 lies at 242 + 3 * 36 = 350 and
  // 153 + 3 * 36 = 261. The two kinds of list row count from 0.
  struct TPlace { TRect Got, Want; } Places[] = {
      {OfferedPowerRect(1), {178, 289, 226, 337}},   {OfferedPowerRect(8), {556, 289, 604, 337}},
      {OfferedPowerRect(9), {178, 377, 226, 425}},   {OfferedPowerRect(16), {556, 377, 604, 425}},
      {SwatchRect(1), {242, 153, 276, 187}},          {SwatchRect(4), {350, 153, 384, 187}},
      {SwatchRect(16), {350, 261, 384, 295}},         {GalleryRow(0), {67, 170, 285, 194}},
      {GalleryRow(5), {67, 290, 285, 314}},           {PowerSelectionRow(3), {163, 354, 609, 401}}};
  for (const TPlace& P : Places) EXPECT_TRUE(SameRect(P.Got, P.Want)) << P.Want.Left << "," << P.Want.Top;
  EXPECT_EQ(DifficultyName(1), "Don't Hurt Me");
  EXPECT_EQ(DifficultyName(3), "Bring It On");
  // A level outside the named ones gives an empty text, on either side of the range.
  EXPECT_EQ(DifficultyName(4), "");
  EXPECT_EQ(DifficultyName(0), "");
}

TEST(CharacterScreenPlaces, NameTypingTakesDigitsLettersAndBlanksUpToEighteen) {
  // Key codes are taken as characters by their low byte: 97 types "a", 112 types "p", and 0x141
  // types "A" because its low byte is 0x41. At eighteen characters a letter or blank is refused,
  // while Backspace still works. The result tells whether the name changed, so Backspace on an
  // empty name gives false.
  struct TCase { std::string Before; uint16_t Key; bool Changed; std::string After; } Cases[] = {
      {"", VK_BACK, false, ""},        {"ab", VK_BACK, true, "a"},     {"", 'a', true, "a"},
      {"", 'Q', true, "Q"},            {"", '7', true, "7"},           {"x", VK_SPACE, true, "x "},
      {"", 97, true, "a"},             {"", 112, true, "p"},           {"", 96, false, ""},
      {"", 0x141, true, "A"},          {"", VK_RETURN, false, ""},     {"", '-', false, ""},
      {std::string(17, 'a'), 'b', true, std::string(17, 'a') + "b"},
      {std::string(18, 'a'), 'b', false, std::string(18, 'a')},
      {std::string(18, 'a'), VK_SPACE, false, std::string(18, 'a')},
      {std::string(18, 'a'), VK_BACK, true, std::string(17, 'a')}};
  for (const TCase& C : Cases) {
    std::string Name = C.Before;
    EXPECT_EQ(EditCharacterName(Name, C.Key), C.Changed) << C.Before << " + " << C.Key;
    EXPECT_EQ(Name, C.After) << C.Before << " + " << C.Key;
  }
}

// The gallery list: 106 pixels of track, 6 rows; the power list: 165 pixels, 4 rows.
TEST(CharacterScreenPlaces, ListSliderArithmetic) {
  const auto Gallery = [](int32_t Count) {
    // The scroller is copied out of a temporary screen, which gives it the gallery's own track and
    // row count without a display.
    TListScroller L = TCharacterSelection().List;
    L.Reset(Count);
    return L;
  };
  // The step is 106 div (Count - 6), or 0 when the entries fit: 9 entries give 106 div 3 = 35, and
  // 20 give 106 div 14 = 7. The top entry is (SliderAt - 181) div step, so 250 with 9 entries
  // gives 69 div 35 = 1. At 300 with 20 entries the division would give 17, and the result is held
  // to 14, the last full page.
  struct TCase { int32_t Count, Step; int32_t SliderAt, Top; } Cases[] = {
      {4, 0, 250, 0},   {6, 0, 281, 0},  {7, 106, 281, 0}, {7, 106, 182, 0}, {9, 35, 216, 1},
      {9, 35, 281, 2},  {9, 35, 250, 1}, {20, 7, 281, 14}, {20, 7, 182, 0},  {20, 7, 300, 14}};
  for (const TCase& C : Cases) {
    TListScroller L = Gallery(C.Count);
    EXPECT_EQ(L.SliderStep, C.Step) << C.Count;
    L.SetSliderPosition(C.SliderAt);
    EXPECT_EQ(L.TopIndex, C.Top) << C.Count << " at " << C.SliderAt;
  }
  TListScroller Nine = Gallery(9);
  // Five presses are more than the three possible steps, so both ends of the range are tested for
  // overrun. The arrows reach top 3, which the slider at 281 does not: 100 div 35 is 2.
  for (int I = 0; I < 5; ++I) Nine.ScrollDown();
  EXPECT_EQ(Nine.TopIndex, 3);  // 9 - 6 rows
  EXPECT_EQ(Nine.SliderY, 281);
  for (int I = 0; I < 5; ++I) Nine.ScrollUp();
  EXPECT_EQ(Nine.TopIndex, 0);
  EXPECT_EQ(Nine.SliderY, 182);
  TListScroller Few = Gallery(4);
  Few.ScrollDown();
  EXPECT_EQ(Few.TopIndex, 0);
  EXPECT_EQ(Few.SliderY, 182);
}

TEST(CharacterScreenPlaces, PaletteReadsSixteenSwatchesWithOneHundredForWhatIsMissing) {
  TMemIniFile Ini;
  TStringList Lines;
  // Section and key names match in any case, as [BODY] is read through "body". Keys count swatches
  // from 1 and the array from 0, so 16blue lands in Body[15].B. Each channel falls back to 100 by
  // itself: swatch 16 keeps its blue of 250 beside a red of 100.
  Lines.SetText("[BODY]\r\n1Red=5\r\n1green=6\r\n1blue=7\r\n2red=x\r\n16blue=250\r\n[hair]\r\n3red=1\r\n");
  Ini.SetStrings(Lines);
  const TPalette Body = ReadPalette(Ini, "body");
  EXPECT_EQ(Body[0].R, 5);
  EXPECT_EQ(Body[0].G, 6);
  EXPECT_EQ(Body[0].B, 7);
  EXPECT_EQ(Body[1].R, 100);  // not a number
  EXPECT_EQ(Body[15].B, 250);
  EXPECT_EQ(Body[15].R, 100);
  // The text has no such section at all, and the palette still comes back full.
  const TPalette Accent = ReadPalette(Ini, "accent");
  for (const TTint& T : Accent) EXPECT_TRUE(T.R == 100 && T.G == 100 && T.B == 100);
}

// ---- the screens on a display ----

class CharacterScreenTest : public ScreenTest {
 protected:
  // The base set-up comes first because the folder paths used here rest on it. The pictures and
  // the powers must both be in place before a screen's Init, which the derived fixtures call
  // afterwards.
  void SetUp() override {
    ScreenTest::SetUp();
    GamePath = ArtPath;
    WriteFrontEndPictures();
    for (const auto& [Name, Bytes] : PictureFiles()) ASSERT_TRUE(WriteFileAtomic(Art.File(Name), Bytes));
    InstallPowersLayer();
    InitSuperPowers();
  }
  void TearDown() override {
    ClearSupperPowers();
    RemovePowersLayer();
    // The player is a global, so it is freed and cleared here to keep one test's character out of
    // the next. Deleting a null pointer does nothing, so tests that made none pass through as
    // well.
    delete ::Player;
    ::Player = nullptr;
    GamePath.clear();
    ScreenTest::TearDown();
  }
  // The demo's pictures of these screens, drawn once for all the tests.
  static const std::vector<std::pair<std::string, std::string>>& PictureFiles() {
    // A function's static is built on the first call and kept, so the pictures are drawn and
    // encoded once. Later set-ups only write the same bytes into their folder. Backslashes in the
    // names become slashes to make usable paths.
    static const std::vector<std::pair<std::string, std::string>> Files = [] {
      std::vector<std::pair<std::string, std::string>> F;
      for (const std::string& Name : DemoCharacterPictureNames()) {
        std::string Path = Name;
        std::replace(Path.begin(), Path.end(), '\\', '/');
        F.emplace_back(Path, BmpBytes(*MakeCharacterPicture(Name)));
      }
      return F;
    }();
    return Files;
  }
  // A press is both halves of a click at one point. The release matters: the look arrows stay
  // pressed until the button goes up, as the test of the pressed arrow shows by sending the first
  // half alone.
  static void Press(TFullScreenInterface& S, int32_t X, int32_t Y) {
    S.MouseDown(nullptr, TMouseButton::mbLeft, 0, X, Y, 0, 0);
    S.MouseUp(nullptr, TMouseButton::mbLeft, 0, X, Y, 0, 0);
  }
  static void Key(TFullScreenInterface& S, uint16_t Code, TShiftState Shift = 0) { S.KeyDown(nullptr, Code, Shift); }
  // Halves are cut to whole pixels, so swatch 1 at {242, 153, 276, 187} is pressed at 259, 170. A
  // rectangle one pixel wide and high gives its own left top corner, which lets a test name an
  // exact point.
  static TPoint Centre(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
  static void PressIn(TFullScreenInterface& S, const TRect& R) { Press(S, Centre(R).X, Centre(R).Y); }
  TTempLog Logged;
  int Closes = 0;
};

class CreationTest : public CharacterScreenTest {
 protected:
  void SetUp() override {
    CharacterScreenTest::SetUp();
    // Closing releases the screen, so a test that goes on after a close must call Init again.
    Screen.OnClose = [this](TObject*) {
      ++Closes;
      Screen.Release();
    };
    Screen.Init();
  }
  // The screen lets go of the offered powers before the registry frees them, as the game does.
  void TearDown() override {
    Screen.Release();
    CharacterScreenTest::TearDown();
  }
  // Opens the panel from the main mode and returns to it. A press on a power already picked would
  // free it, so a second call names just the new ones: {1, 2} and then {3} makes three.
  void PickPowers(std::initializer_list<int32_t> Numbers) {
    PressIn(Screen, ChoosePowersButton);
    for (int32_t N : Numbers) PressIn(Screen, OfferedPowerRect(N));
    PressIn(Screen, Pick3CloseButton);
  }
  TCharacterCreation Screen;
};

TEST_F(CreationTest, OpensMaleWithTheDefaultsAndTheLettersTypeTheName) {
  EXPECT_TRUE(Screen.IsMale);
  EXPECT_EQ(Screen.Gender, "Male");
  EXPECT_EQ(Screen.Difficulty, 2);
  EXPECT_EQ(Screen.CostumeIndex, 1);
  EXPECT_FALSE(Screen.AccentOn || Screen.AccessoryOn);
  EXPECT_EQ(Screen.BodyColorIndex, 4);
  // Without colors.dat every swatch is 100, 100, 100.
  for (const TTint& T : Screen.HairColors) EXPECT_TRUE(T.R == 100 && T.G == 100 && T.B == 100);
  // A letter's key code is the same for both cases and Shift decides: B alone types "b", O with
  // Shift types "O".
  Key(Screen, 'B');
  Key(Screen, 'O', ssShift);
  Key(Screen, '7');
  Key(Screen, VK_SPACE);
  Key(Screen, 'X', ssAlt);  // Alt: nothing
  EXPECT_EQ(Screen.CharacterName, "bO7 ");
  Key(Screen, VK_BACK);
  EXPECT_EQ(Screen.CharacterName, "bO7");
  PressIn(Screen, GenderButton);
  EXPECT_FALSE(Screen.IsMale);
  EXPECT_EQ(Screen.Gender, "Female");
}

TEST_F(CreationTest, SteppersRoundTheirPicturesAndTheWheelTurnsTheRowUnderThePointer) {
  // The accent has three pictures and 0 for none, so its row runs 0, 1, 2, 3 and round again, and
  // AccentOn follows the index. The costume has no 0: left from 1 goes to 3.
  for (int I = 0; I < 3; ++I) PressIn(Screen, LookRightArrows[1]);
  EXPECT_EQ(Screen.AccentIndex, 3);
  EXPECT_TRUE(Screen.AccentOn);
  PressIn(Screen, LookRightArrows[1]);
  EXPECT_EQ(Screen.AccentIndex, 0);
  EXPECT_FALSE(Screen.AccentOn);
  PressIn(Screen, LookLeftArrows[1]);
  EXPECT_EQ(Screen.AccentIndex, 3);
  EXPECT_TRUE(Screen.AccentOn);
  PressIn(Screen, LookLeftArrows[0]);
  EXPECT_EQ(Screen.CostumeIndex, 3);
  PressIn(Screen, LookLeftArrows[2]);
  EXPECT_EQ(Screen.AccessoryIndex, 3);
  EXPECT_TRUE(Screen.AccessoryOn);
  bool Handled = false;
  // A negative wheel delta steps forward, as the right arrow does.
  Screen.MouseWheel(nullptr, 0, -120, Centre(LookWheelRows[0]), Handled);
  EXPECT_EQ(Screen.CostumeIndex, 1);  // 3 to 1
  Screen.MouseWheel(nullptr, 0, -120, Centre(LookWheelRows[0]), Handled);
  EXPECT_EQ(Screen.CostumeIndex, 2);
  Screen.MouseWheel(nullptr, 0, 120, TPoint{100, 100}, Handled);  // outside the rows
  EXPECT_EQ(Screen.CostumeIndex, 2);
  EXPECT_EQ(Screen.PressedArrow, 0);
}

TEST_F(CreationTest, ColourTargetsOpenTheSelectorAndASwatchBecomesThatTargetsColour) {
  // The targets are taken out of order, each with a swatch of its own, so a mixed-up index would
  // show. Body gets 1, hair 2, accent 3 and costume 4, and the checks after the loop prove that no
  // later pick changed an earlier one.
  struct TCase { TRect Button; uint8_t Target; } Cases[] = {
      {ColorTargetButtons[2], 2}, {ColorTargetButtons[3], 3}, {ColorTargetButtons[1], 1}, {ColorTargetButtons[0], 0}};
  int32_t Swatch = 1;
  for (const TCase& C : Cases) {
    PressIn(Screen, C.Button);
    EXPECT_EQ(Screen.MenuMode, 2);
    EXPECT_EQ(Screen.ColorTarget, C.Target);
    PressIn(Screen, SwatchRect(Swatch));
    EXPECT_EQ(Screen.ColorIndexOf(C.Target), Swatch);
    PressIn(Screen, TRect{100, 500, 101, 501});  // elsewhere: nothing
    EXPECT_EQ(Screen.MenuMode, 2);
    PressIn(Screen, ColorPickCloseButton);
    EXPECT_EQ(Screen.MenuMode, 0);
    ++Swatch;
  }
  EXPECT_EQ(Screen.BodyColorIndex, 1);
  EXPECT_EQ(Screen.HairColorIndex, 2);
  EXPECT_EQ(Screen.AccentColorIndex, 3);
  EXPECT_EQ(Screen.CostumeColorIndex, 4);
}

TEST_F(CreationTest, ASwatchWhoseSquareCannotBeDrawnDoesNotBecomeTheColour) {
  PressIn(Screen, ColorTargetButtons[3]);
  const int32_t Before = Screen.HairColorIndex;
  TDDSurfaceDesc Held;
  // While the test holds this lock, the preview's own lock fails and the swatch is not taken.
  // After the unlock the same call succeeds, so the failure leaves nothing behind that blocks a
  // later pick.
  ASSERT_EQ(lpDDSBack->Lock(nullptr, Held), DD_OK);  // the back buffer is busy
  Screen.UpDateColorSelector(Centre(SwatchRect(5)).X, Centre(SwatchRect(5)).Y);
  lpDDSBack->Unlock();
  EXPECT_EQ(Screen.HairColorIndex, Before);
  EXPECT_THAT(Logged.Text(), HasSubstr("Error TCharacterCreation.DrawTheGuy - lpDDSBack.Lock : "));
  Screen.UpDateColorSelector(Centre(SwatchRect(5)).X, Centre(SwatchRect(5)).Y);
  EXPECT_EQ(Screen.HairColorIndex, 5);
}

TEST_F(CreationTest, PickThreeTakesThreePowersFreesAPickedOneAndMasksTheExcluded) {
  TPowers* First = Screen.OfferedPowers[0];
  TPowers* Second = Screen.OfferedPowers[1];
  ASSERT_TRUE(First && Second);
  // The exclusion is entered by hand so that the test does not depend on which powers the registry
  // offers first.
  First->Exclusions.Add(Second);
  PressIn(Screen, ChoosePowersButton);
  EXPECT_EQ(Screen.MenuMode, 3);
  // Places count from 1 and OfferedPowers from 0, so place 3 is OfferedPowers[2]. The refused
  // second power uses up no slot, which is why the third lands in SuperPowers[1].
  PressIn(Screen, OfferedPowerRect(1));
  PressIn(Screen, OfferedPowerRect(2));  // excluded by the first: refused
  EXPECT_EQ(Screen.SuperPowers[1], nullptr);
  EXPECT_FALSE(Second->Selectable);
  PressIn(Screen, OfferedPowerRect(3));
  PressIn(Screen, OfferedPowerRect(4));
  PressIn(Screen, OfferedPowerRect(5));  // a fourth: nothing
  EXPECT_EQ(Screen.SuperPowers[0], First);
  EXPECT_EQ(Screen.SuperPowers[1], Screen.OfferedPowers[2]);
  EXPECT_EQ(Screen.SuperPowers[2], Screen.OfferedPowers[3]);
  EXPECT_FALSE(Screen.OfferedPowers[4]->Active);
  PressIn(Screen, OfferedPowerRect(1));  // picked again: its slot is free, its exclusion lifted
  EXPECT_EQ(Screen.SuperPowers[0], nullptr);
  EXPECT_FALSE(First->Active);
  EXPECT_TRUE(Second->Selectable);
  // A pick goes to the first free slot. Slots 1 and 2 are still taken, so the power goes into slot
  // 0.
  PressIn(Screen, OfferedPowerRect(2));
  EXPECT_EQ(Screen.SuperPowers[0], Second);
  PressIn(Screen, Pick3CloseButton);
  EXPECT_EQ(Screen.MenuMode, 0);
}

TEST_F(CreationTest, DoneChecksTheNameThenThePowersAndEnterAndEscActAsDoneAndCancel) {
  PressIn(Screen, CharacterDoneButton);
  ASSERT_TRUE(Screen.DialogOpen);
  ASSERT_TRUE(Screen.MessageScreen);
  EXPECT_EQ(Screen.MessageScreen->Message, NoNameMessage);
  PressIn(*Screen.MessageScreen, TRect{235 + 118, 300, 235 + 197, 322});  // OK
  EXPECT_FALSE(Screen.DialogOpen);
  // Typing through the keys puts three real blanks in the name, so this tests more than the empty
  // name above.
  for (char C : std::string("   ")) Key(Screen, uint16_t(C));
  Key(Screen, VK_RETURN);  // blanks only are no name
  ASSERT_TRUE(Screen.DialogOpen);
  EXPECT_EQ(Screen.MessageScreen->Message, NoNameMessage);
  Key(*Screen.MessageScreen, VK_ESCAPE);
  Screen.CharacterName = "Kit";
  PickPowers({1, 2});
  PressIn(Screen, CharacterDoneButton);
  ASSERT_TRUE(Screen.DialogOpen);
  EXPECT_EQ(Screen.MessageScreen->Message, ThreePowersMessage);
  Key(*Screen.MessageScreen, VK_ESCAPE);
  EXPECT_EQ(Closes, 0);
  // The menu answers the mouse again after the box.
  PickPowers({3});
  // The name differs from the hero's in case and is still refused. The third power was added
  // first, so the powers check cannot be what stops Done here.
  Screen.CharacterName = "ZARNIK";
  PressIn(Screen, CharacterDoneButton);
  ASSERT_TRUE(Screen.DialogOpen);
  EXPECT_EQ(Screen.MessageScreen->Message, ReservedNameMessage);
  Key(*Screen.MessageScreen, VK_ESCAPE);
  Screen.CharacterName = "Kit";
  PressIn(Screen, ColorTargetButtons[0]);  // Done with the colour selector open closes it first
  Key(Screen, VK_RETURN);
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(Screen.Cancelled);
  // The first close released the screen, so it is opened anew before Escape is tried.
  Screen.Init();
  Key(Screen, VK_ESCAPE);
  EXPECT_EQ(Closes, 2);
  EXPECT_TRUE(Screen.Cancelled);
}

TEST_F(CreationTest, TheChosenPowerAnimatesAndItsDescriptionShowsUnderThePointer) {
  PickPowers({1, 2, 3});
  Screen.MouseMove(nullptr, 0, Centre(PowerSlots[1]).X, Centre(PowerSlots[1]).Y, 0, 0);
  EXPECT_TRUE(Screen.ShowDescription);
  EXPECT_EQ(Screen.FocusPower, Screen.SuperPowers[1]);
  // The gap between two slots keeps the description, so it does not flicker as the pointer passes
  // from one to the next. Leaving the slots' area hides it.
  Screen.MouseMove(nullptr, 0, 352, 400, 0, 0);  // between the slots: unchanged
  EXPECT_TRUE(Screen.ShowDescription);
  Screen.MouseMove(nullptr, 0, 100, 100, 0, 0);
  EXPECT_FALSE(Screen.ShowDescription);
  PressIn(Screen, PowerSlots[0]);
  EXPECT_EQ(Screen.MenuMode, 1);
  EXPECT_TRUE(Screen.AnimTimerOn);
  PressIn(Screen, PowerSlots[2]);  // only the main mode takes a slot's press
  EXPECT_EQ(Screen.FocusPower, Screen.SuperPowers[0]);
  // Each tick steps once; the pass ends in the main mode.
  for (int I = 0; I < 200 && Screen.MenuMode == 1; ++I) Screen.AnimTimerTick();
  EXPECT_EQ(Screen.MenuMode, 0);
  EXPECT_FALSE(Screen.AnimTimerOn);
  EXPECT_GE(Screen.AnimLoops, 1);
}

// A pressed look arrow is drawn over the menu's parts: when the preview is drawn, the arrow's
// place still shows the background, and the arrow is on the frame shown.
class TArrowOrderCreation : public TCharacterCreation {
 public:
  // The pixels over the first row's right arrow, At (X, Y) each.
  template <class F>
  static std::vector<uint16_t> Pixels(F&& At) {
    // The reader is passed in so that the back buffer and the shown frame give their pixels over
    // the same rectangle in the same order, and the vectors can be compared whole.
    std::vector<uint16_t> Out;
    const TRect& R = LookRightArrows[0];
    for (int32_t Y = R.Top; Y < R.Bottom; ++Y)
      for (int32_t X = R.Left; X < R.Right; ++X) Out.push_back(At(X, Y));
    return Out;
  }
  std::vector<uint16_t> AtPreview;  // the back buffer there when the preview was drawn

 protected:
  void DrawPreview() override {
    // Copied before the base class draws, so it holds what the back buffer had when the preview's
    // turn came.
    AtPreview = Pixels([](int32_t X, int32_t Y) { return lpDDSBack->Row(Y)[X]; });
    TCharacterCreation::DrawPreview();
  }
};

TEST_F(CharacterScreenTest, ThePressedArrowIsDrawnOverTheMenusParts) {
  TArrowOrderCreation Screen;
  Screen.Init();
  const auto ArrowShown = [this] {
    return TArrowOrderCreation::Pixels([this](int32_t X, int32_t Y) { return Shown(X, Y); });
  };
  const std::vector<uint16_t> Plain = ArrowShown();
  // The button goes down and is not released, so the arrow is still pressed in the frame that is
  // compared.
  Screen.MouseDown(nullptr, TMouseButton::mbLeft, 0, Centre(LookRightArrows[0]).X, Centre(LookRightArrows[0]).Y, 0, 0);
  ASSERT_EQ(Screen.PressedArrow, 1);
  EXPECT_NE(ArrowShown(), Plain) << "the pressed arrow is shown";
  // This check needs the one above it: without proof that the arrow was shown, an arrow that was
  // not drawn at all would pass here too.
  EXPECT_EQ(Screen.AtPreview, Plain) << "the arrow is drawn after the preview";
  Screen.Release();
}

// ---- selection ----

class SelectionTest : public CharacterScreenTest {
 protected:
  void Open(std::initializer_list<const char*> GalleryFiles) {
    // The files must exist before Init, which fills the list from the folder. Their content is a
    // mere "x", as these tests go by the file names.
    for (const char* F : GalleryFiles) ASSERT_TRUE(WriteFileAtomic(Art.File(std::string("playergallery/") + F), "x"));
    Screen.OnClose = [this](TObject*) {
      ++Closes;
      Screen.Release();
    };
    Screen.Init();
  }
  void TearDown() override {
    Screen.Release();
    CharacterScreenTest::TearDown();
  }
  TCharacterSelection Screen;
};

TEST_F(SelectionTest, TheGalleryListsTheBuiltInHeroOnceAndOnlyTheTopFolder) {
  EXPECT_EQ(GalleryNames(Art.File("playergallery")), std::vector<std::string>{"Zarnik"});
  // Both spellings of the hero's file fold into the built-in entry, the file in the subfolder is
  // passed over and so is the one with another extension. Five files thus leave two entries.
  Open({"zarnik.pox", "Bob.pox", "ZARNIK.POX", "sub/Deep.pox", "notes.txt"});
  EXPECT_EQ(Screen.GalleryList, (std::vector<std::string>{"Zarnik", "Bob"}));
  EXPECT_EQ(Screen.CharacterName, "Zarnik");
  EXPECT_EQ(Screen.List.SliderStep, 0);
  PressIn(Screen, GalleryDownArrow);
  EXPECT_EQ(Screen.List.TopIndex, 0);
}

TEST_F(SelectionTest, RowsArrowsAndKeysSelectAndTheNameStaysEditable) {
  Open({"a1.pox", "a2.pox", "a3.pox", "a4.pox", "a5.pox", "a6.pox", "a7.pox", "a8.pox"});
  // Eight files and the built-in hero make nine, three more than the rows, so the step is 106 div
  // 3 = 35. The hero holds index 0, which puts a2 at index 2.
  ASSERT_EQ(Screen.GalleryList.size(), 9u);
  EXPECT_EQ(Screen.List.SliderStep, 35);
  PressIn(Screen, GalleryRow(2));
  EXPECT_EQ(Screen.SelectedIndex, 2);
  EXPECT_EQ(Screen.CharacterName, "a2");
  PressIn(Screen, GalleryRow(2));  // the selected row again loads it again
  EXPECT_EQ(Screen.SelectedIndex, 2);
  // Row 5 is the last one in view, so three steps from 2 move the selection without scrolling. The
  // next step must scroll to keep it visible.
  for (int I = 0; I < 3; ++I) Key(Screen, VK_DOWN);
  EXPECT_EQ(Screen.SelectedIndex, 5);
  EXPECT_EQ(Screen.List.TopIndex, 0);
  Key(Screen, VK_DOWN);  // below the sixth row: the list scrolls by one
  EXPECT_EQ(Screen.SelectedIndex, 6);
  EXPECT_EQ(Screen.List.TopIndex, 1);
  EXPECT_EQ(Screen.PressedArrow, 0);
  Key(Screen, 'Q');
  EXPECT_EQ(Screen.CharacterName, "a6q");
  bool Handled = false;
  Screen.MouseWheel(nullptr, 0, -120, TPoint{200, 200}, Handled);
  EXPECT_EQ(Screen.List.TopIndex, 2);
  Screen.List.TopIndex = 0;
  PressIn(Screen, TRect{332, 281, 357, 282});  // the track's foot: (281 - 181) div 35, one short of the end
  EXPECT_EQ(Screen.List.TopIndex, 2);
  // Another entry under the built-in hero's name is refused at Done.
  Screen.CharacterName = "zarnik";
  // The slots are filled directly so that Done has its three powers and the name alone decides.
  Screen.SuperPowers = {Screen.OfferedPowers[0], Screen.OfferedPowers[1], Screen.OfferedPowers[2]};
  PressIn(Screen, CharacterDoneButton);
  ASSERT_TRUE(Screen.DialogOpen);
  EXPECT_EQ(Screen.MessageScreen->Message, ReservedNameMessage);
  Key(*Screen.MessageScreen, VK_ESCAPE);
  Screen.CharacterName = "Newname";
  PressIn(Screen, CharacterDoneButton);
  EXPECT_EQ(Closes, 1);
}

// ---- the power selection ----

class PowerSelectionTest : public CharacterScreenTest {
 protected:
  void Open(size_t Count) {
    std::vector<TPowers*> All = RegisteredPowers();
    // The range copied below must not run past the end of the registry's list.
    ASSERT_GE(All.size(), Count);
    Screen.Offered.assign(All.begin(), All.begin() + std::ptrdiff_t(Count));
    Screen.OnClose = [this](TObject*) {
      ++Closes;
      Screen.Release();
    };
    Screen.Init();
  }
  TPowersSelectionScreen Screen;
};

TEST_F(PowerSelectionTest, SevenPowersScrollByFiftyFiveAndDownFromTheFourthScrolls) {
  Open(7);
  EXPECT_EQ(Screen.X, 135);
  EXPECT_EQ(Screen.Y, 131);
  // Seven powers over four rows leave three steps, and 165 div 3 is 55.
  EXPECT_EQ(Screen.List.SliderStep, 55);
  for (int I = 0; I < 4; ++I) Key(Screen, VK_DOWN);
  EXPECT_EQ(Screen.SelectedIndex, 4);
  EXPECT_EQ(Screen.List.TopIndex, 1);
  // A row stands for TopIndex plus its number: row 0 with the list scrolled by one is item 1. The
  // up arrow then scrolls the list and leaves that selection alone, as the name read below
  // confirms.
  PressIn(Screen, PowerSelectionRow(0));
  EXPECT_EQ(Screen.SelectedIndex, 1);
  PressIn(Screen, Screen.UpArrow());
  EXPECT_EQ(Screen.List.TopIndex, 0);
  std::string Name;
  ASSERT_TRUE(Screen.GetSelectedPowerName(Name));
  EXPECT_EQ(Name, Screen.Offered[1]->GetName());
  Key(Screen, VK_ESCAPE);  // chooses, as Return does
  EXPECT_EQ(Closes, 1);
  EXPECT_EQ(Screen.ExitCode, ExitCodePowerChosen);
}

TEST_F(PowerSelectionTest, FewPowersDoNotScrollAndNoneGivesNoName) {
  Open(3);
  EXPECT_EQ(Screen.List.SliderStep, 0);
  PressIn(Screen, Screen.DownArrow());
  EXPECT_EQ(Screen.List.TopIndex, 0);
  PressIn(Screen, PowerSelectionRow(3));  // no fourth item
  EXPECT_EQ(Screen.SelectedIndex, 0);
  PressIn(Screen, Screen.OKButton());
  EXPECT_EQ(Closes, 1);
  Screen.Offered.clear();
  Screen.Init();
  // Filled beforehand to show that a failed call empties the text and does not leave the old one.
  std::string Name = "x";
  EXPECT_FALSE(Screen.GetSelectedPowerName(Name));
  EXPECT_EQ(Name, "");
}

// ---- the journal ----

class JournalTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Both surfaces get a green that no page uses, so a pixel of it means that the journal drew
    // nothing there.
    Fill(lpDDSFront, RGB(10, 200, 10));
    Fill(lpDDSBack, RGB(10, 200, 10));
    // Page "a" red with an aqua window, "b" blue, "c" white.
    auto A = Solid(800, 600, RGB(200, 0, 0));
    // Aqua is the key colour of a page. The window covers 100 to 199 both ways, so the pixel at
    // 150, 150 is inside it and 10, 10 is on the page proper.
    for (int32_t Y = 100; Y < 200; ++Y)
      for (int32_t X = 100; X < 200; ++X) A->SetPixel(X, Y, clAqua);
    WritePicture("journal/a.bmp", *A);
    WritePicture("journal/b.bmp", *Solid(800, 600, RGB(0, 0, 200)));
    WritePicture("journal/c.bmp", *Solid(800, 600, RGB(250, 250, 250)));
    // One entry carries several pages, parted by commas, and Log.Index says which is shown.
    Log.AddLogEntry("a.bmp,b.bmp,c.bmp");
    Log.Index = 0;
    Journal.AdventureLog = &Log;
    Journal.OnClose = [this](TObject*) {
      ++Closes;
      Journal.Release();
    };
  }
  void Next() { Journal.MouseDown(nullptr, TMouseButton::mbLeft, 0, 760, 585, 0, 0); }
  TAdventureLog Log;
  TJournal Journal;
  int Closes = 0;
};

TEST_F(JournalTest, PagesTurnOnTheButtonAndTheClickAfterTheLastCloses) {
  Journal.Init();
  EXPECT_EQ(Front(10, 10), Px(RGB(200, 0, 0)));
  EXPECT_EQ(Front(150, 150), Px(RGB(10, 200, 10)));  // the game shows through the aqua
  // Neither a click beside the button nor Return turns the page, so the index is still 0 after
  // both.
  Journal.MouseDown(nullptr, TMouseButton::mbLeft, 0, 720, 585, 0, 0);  // beside the button
  uint16_t Key16 = VK_RETURN;
  Journal.KeyDown(nullptr, Key16, 0);
  EXPECT_EQ(Log.Index, 0);
  Next();
  EXPECT_EQ(Front(10, 10), Px(RGB(0, 0, 200)));
  Next();
  EXPECT_EQ(Front(10, 10), Px(RGB(250, 250, 250)));
  EXPECT_EQ(Closes, 0);
  Next();
  EXPECT_EQ(Closes, 1);
}

TEST_F(JournalTest, AnIndexPastTheEndShowsNothingAndTheFirstClickCloses) {
  // Three pages have the indexes 0 to 2, so 3 is the first one past the end. The green left on the
  // front shows that nothing was drawn.
  Log.Index = 3;
  Journal.Init();
  EXPECT_EQ(Front(10, 10), Px(RGB(10, 200, 10)));
  Next();
  EXPECT_EQ(Closes, 1);
}

TEST_F(JournalTest, AMissingOrOutsidePageIsLoggedAndTheButtonStillTurns) {
  TTempLog Logged;
  Log.Clear();
  // The first page has no file, the second names a path that climbs out of the journal's folder
  // and is refused by its name, and the third is good. A page that fails still counts as a page,
  // so two clicks reach the third.
  Log.AddLogEntry("gone.bmp,../../etc/passwd,c.bmp");
  Log.Index = 0;
  Journal.Init();
  EXPECT_THAT(Logged.Text(), HasSubstr("Error TJournal.ShowText : "));
  Next();
  EXPECT_THAT(Logged.Text(), HasSubstr("refused the page name"));
  Next();
  EXPECT_EQ(Front(10, 10), Px(RGB(250, 250, 250)));
}

}  // namespace
