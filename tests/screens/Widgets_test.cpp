// The shared parts of the list and options screens: list scrolling, the sliders' arithmetic and the
// hot-key table.
#include <gtest/gtest.h>

#include "screens/widgets/Difficulties.h"
#include "screens/widgets/HotKeys.h"
#include "screens/widgets/ListScroller.h"
#include "screens/widgets/Sliders.h"

namespace {

// The front-end load screen's list: 14 rows, the knob from 144 to 451 over 315 pixels.
constexpr TListScrollLayout LoadList{14, 144, 451, 315, 143};

TEST(ListScroller, TheKnobStepsForFourteenFifteenAndFortySaves) {
  struct TCase {
    int32_t Saves, Step;
    int32_t KnobAfterOneDown, TopAfterOneDown;
    int32_t TopWithKnobAtBottom;  // the knob dragged to the end of its track
    int32_t TopAfterAllDowns;
  } Cases[] = {
      {14, 0, 144, 0, 0, 0},
      {15, 315, 451, 1, 0, 1},  // one row beyond: the whole track is one step
      {40, 12, 156, 1, 25, 26},  // 315 div 26
      {17, 105, 249, 1, 2, 3},
  };
  for (const TCase& C : Cases) {
    TListScroller L(LoadList);
    L.Reset(C.Saves);
    EXPECT_EQ(L.SliderStep, C.Step) << C.Saves;
    EXPECT_EQ(L.SliderY, 144);
    L.ScrollDown();
    EXPECT_EQ(L.SliderY, C.KnobAfterOneDown) << C.Saves;
    EXPECT_EQ(L.TopIndex, C.TopAfterOneDown) << C.Saves;
    for (int I = 0; I < 60; ++I) L.ScrollDown();
    EXPECT_EQ(L.TopIndex, C.TopAfterAllDowns) << C.Saves;
    EXPECT_EQ(L.SliderY, C.Step ? 451 : 144) << C.Saves;  // the knob stops at its track's end
    L.SetSliderPosition(1000);
    EXPECT_EQ(L.SliderY, 451);
    EXPECT_EQ(L.TopIndex, C.TopWithKnobAtBottom) << C.Saves;
    L.SetSliderPosition(-5);
    EXPECT_EQ(L.SliderY, 144);
    EXPECT_EQ(L.TopIndex, 0);
    for (int I = 0; I < 60; ++I) L.ScrollUp();
    EXPECT_EQ(L.TopIndex, 0);
  }
}

TEST(ListScroller, TheSelectionMovesByKeysAndByRowsAndScrollsAtTheEdges) {
  TListScroller L(LoadList);
  L.Reset(20);
  EXPECT_FALSE(L.SelectPrevious());  // Up on the first row keeps it
  EXPECT_EQ(L.SelectedIndex, 0);
  for (int I = 0; I < 13; ++I) EXPECT_FALSE(L.SelectNext());
  EXPECT_EQ(L.SelectedIndex, 13);
  EXPECT_TRUE(L.SelectNext());  // row 14 is below the rows on show: the screen scrolls
  L.ScrollDown();
  EXPECT_EQ(L.TopIndex, 1);
  for (int I = 0; I < 10; ++I) L.SelectNext();
  EXPECT_EQ(L.SelectedIndex, 19);  // Down on the last row keeps it
  L.SelectNext();
  EXPECT_EQ(L.SelectedIndex, 19);

  const TRowGrid Rows{110, 138, 377, 24, 24};
  L.Reset(3);
  EXPECT_EQ(L.RowsShown(), 3);
  EXPECT_TRUE(L.SelectRowAt(Rows, 200, 138 + 24 + 5));
  EXPECT_EQ(L.SelectedIndex, 1);
  EXPECT_FALSE(L.SelectRowAt(Rows, 200, 138 + 24 + 5));  // already selected
  EXPECT_FALSE(L.SelectRowAt(Rows, 200, 138 + 24 * 3));  // a row without an entry
  EXPECT_FALSE(L.SelectRowAt(Rows, 377, 140));            // right of the rows
  L.Reset(0);
  EXPECT_TRUE(L.Empty());
  EXPECT_EQ(L.Selected(), -1);
  EXPECT_EQ(L.RowsShown(), 0);
}

TEST(Sliders, KnobsVolumesAndGammaBothWays) {
  // The front end's tracks end at 692, the wrist-link's at 567.
  for (const int32_t Right : {692, 567}) {
    const TSliderTrack T{Right};
    const int32_t L = Right - 125;
    struct TKnob { int32_t Volume, Knob; } Knobs[] = {{0, L}, {128, L + 63}, {255, Right}, {300, Right}};
    for (const TKnob& K : Knobs) EXPECT_EQ(T.KnobForVolume(K.Volume), K.Knob) << Right << " volume " << K.Volume;
    struct TVolume { int32_t Knob, Volume; } Volumes[] = {{L, 0}, {L + 58, 119}, {L + 1, 2}, {Right, 255}};
    for (const TVolume& V : Volumes) EXPECT_EQ(T.VolumeForKnob(V.Knob), V.Volume) << Right << " knob " << V.Knob;
    struct TGamma { int32_t Gamma, Knob; } Gammas[] = {{255, L + 64}, {10, L + 2}, {511, Right}, {500, Right}, {6, L + 2}};
    for (const TGamma& G : Gammas) EXPECT_EQ(T.KnobForGamma(G.Gamma), G.Knob) << Right << " gamma " << G.Gamma;
    struct TStep { int32_t Knob, Gamma; } Steps[] = {{L, 10}, {L + 2, 10}, {L + 3, 12}, {L + 64, 256}, {Right, 500}};
    for (const TStep& S : Steps) EXPECT_EQ(T.GammaForKnob(S.Knob), S.Gamma) << Right << " knob " << S.Knob;
    EXPECT_EQ(T.Clamp(0), L);
    EXPECT_EQ(T.Clamp(800), Right);
    EXPECT_EQ(T.Clamp(L + 7), L + 7);
  }
}

TEST(HotKeys, LabelsAndTheSortedTable) {
  struct TCase { uint16_t Code; const char* Label; } Cases[] = {
      {9, "TAB"}, {13, "RTN"}, {16, "SFT"}, {17, "CTL"}, {32, "SPC"}, {33, "PRR"}, {34, "NXT"}, {40, "DWN"},
      {106, "*"}, {109, "-"}, {112, "F1"}, {123, "F12"}, {144, "NUM"}, {145, "SCR"}, {65, "A"}, {55, "7"}};
  for (const TCase& C : Cases) EXPECT_EQ(KeyLabel(C.Code), C.Label) << C.Code;

  TKeyMap Map{};
  Map['X'] = TKeyAction::kaToggleXRay;
  Map['P'] = TKeyAction::kaPauseGame;
  Map[113] = TKeyAction::kaQuickSave;
  Map['Q'] = TKeyAction::kaPauseGame;
  Map[200] = kaUnknown;  // a name the game does not know
  std::vector<std::string> Names;
  std::vector<uint16_t> Keys;
  for (const THotKeyEntry& E : HotKeyEntries(Map)) {
    Names.push_back(E.Name);
    Keys.push_back(E.Record.Key);
  }
  EXPECT_EQ(Names, (std::vector<std::string>{"PauseGame", "PauseGame", "QuickSave", "ToggleXRay"}));
  EXPECT_EQ(Keys, (std::vector<uint16_t>{'P', 'Q', 113, 'X'}));
  EXPECT_TRUE(HotKeyEntries(TKeyMap{}).empty());
}

TEST(HotKeys, RebindingRefusesDigitsEscapeAndKeysInUse) {
  TKeyMap Map{};
  Map['P'] = TKeyAction::kaPauseGame;
  Map[113] = TKeyAction::kaQuickSave;
  THotKeyRecord Pause{'P', TKeyAction::kaPauseGame, {}};
  struct TCase { uint16_t Key; TRebindResult Result; } Refusals[] = {
      {'0', TRebindResult::Refused}, {'9', TRebindResult::Refused}, {96, TRebindResult::Refused},
      {105, TRebindResult::Refused}, {27, TRebindResult::Refused},  {113, TRebindResult::KeyTaken},
      {'P', TRebindResult::KeyTaken}, {300, TRebindResult::KeyTaken}};
  for (const TCase& C : Refusals) {
    EXPECT_EQ(Rebind(Map, Pause, C.Key), C.Result) << C.Key;
    EXPECT_EQ(Pause.Key, 'P');
    EXPECT_EQ(Map['P'], TKeyAction::kaPauseGame);
  }
  // Shift and Ctrl can be bound; the old key is then free.
  EXPECT_EQ(Rebind(Map, Pause, 16), TRebindResult::Rebound);
  EXPECT_EQ(Pause.Key, 16);
  EXPECT_EQ(Map[16], TKeyAction::kaPauseGame);
  EXPECT_EQ(Map['P'], TKeyAction::kaNone);
  EXPECT_EQ(Rebind(Map, Pause, 17), TRebindResult::Rebound);
  EXPECT_EQ(Map[16], TKeyAction::kaNone);
  EXPECT_EQ(Map[113], TKeyAction::kaQuickSave);
}

TEST(Difficulties, NamesAndLevelsOutsideTheThree) {
  EXPECT_EQ(DifficultyName(1), "Don't Hurt Me");
  EXPECT_EQ(DifficultyName(3), "Bring It On");
  for (const int32_t Level : {0, 4, -1, 1000000}) EXPECT_EQ(DifficultyName(Level), "") << Level;
}

}  // namespace
