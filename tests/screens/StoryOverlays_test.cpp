// The comic strip, the cut-scene border and the street map on a headless display, with the demo's
// story pictures in the art folder and the scripts they run recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/MainGlobals.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Profile.h"
#include "screens/story/ComicStrip.h"
#include "screens/story/MovieBorder.h"
#include "screens/story/StreetMap.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/LogCapture.h"
#include "tools/writers/DemoStory.h"

namespace {

using screenfixture::ScreenTest;

// Draws the story overlays frame by frame onto a back buffer painted in this colour, so any pixel
// that differs was put there by the overlay. The overlays hold the player through shared globals
// and the hero's Attackable flag, and the tests check that these are given back. Scripts are
// recorded instead of run, which makes their order and frame visible. The street map's data
// readers and label drawing are tested without a display, and its mouse and key handling on top of
// the story fixture.
constexpr TColor Ground = RGB(30, 160, 60);

// Keeps the script texts in the order they were asked for and ignores the object they were meant
// for.
struct TScripts : IScriptRunner {
  std::vector<std::string> Runs;
  void RunScript(TGameObject*, const std::string& Script) override { Runs.push_back(Script); }
};

class StoryTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The pictures must be in the art folder before a test loads a panel or starts a scene.
    for (int I = 1; I <= DemoComicPanelCount; ++I)
      WritePicture("popups/page" + std::to_string(I) + ".bmp", *MakeDemoComicPanel(I));
    WritePicture("interface/movieborder.bmp", *MakeDemoMovieBorder());
    Hero = std::make_unique<TCharacter>(0, 0, 0, 0, true);
    Hero->GUID = "hero";
    Guide = std::make_unique<TCharacter>(0, 0, 0, 0, true);
    Guide->GUID = "guide1";
    // Player only borrows the hero, and TearDown clears it before the fixture's characters are
    // destroyed.
    Player = Hero.get();
    ScriptRunner = &Scripts;
    Fill(lpDDSBack, Ground);
  }
  void TearDown() override {
    ScriptRunner = nullptr;
    Player = nullptr;
    // A test may stop in the middle of a scene; without this its lock would carry over into the
    // next test.
    InCutScene = InputLocked = false;
    ScreenTest::TearDown();
  }
  bool IsGround(int32_t X, int32_t Y) const { return Back(X, Y) == Px(Ground); }

  TTempFolder LogFolder{"zarn_story_log_"};
  // Built from LogFolder, so it has to stay declared after it.
  TLogCapture Capture{LogFolder};
  TScripts Scripts;
  std::unique_ptr<TCharacter> Hero, Guide;
};

TEST_F(StoryTest, AnUntimedStripHoldsThePlayerUntilTheFirstClick) {
  TComicStrip Strip;
  Strip.LoadComicStrip("page1.bmp", 0, 0);
  Strip.LoadComicStrip("page2.bmp", 400, 0);
  Strip.LoadComicStrip("page3.bmp", 0, 300);
  Strip.LoadComicStrip("missing.bmp", 400, 300);   // logged, adds nothing
  Strip.LoadComicStrip("..\\zarn.ini", 400, 300);  // leaves its folder: refused
  // Five calls, three panels: the missing file and the path with ".." add nothing.
  ASSERT_EQ(Strip.Panels.size(), 3u);
  EXPECT_NE(Capture.Text().find("Error TComicStrip.LoadComicStrip the panel name leaves its folder"), std::string::npos);
  Strip.SetEnabled(true);
  Strip.SetEnabled(true);  // shown twice, held once
  EXPECT_FALSE(Hero->Attackable);
  Strip.Display(lpDDSBack);
  for (TPoint P : {TPoint{5, 5}, TPoint{405, 5}, TPoint{5, 305}}) EXPECT_FALSE(IsGround(P.X, P.Y)) << P.X << "," << P.Y;
  // This point lies where the two rejected panels would have been drawn.
  EXPECT_TRUE(IsGround(600, 450));
  // The click hits no panel, yet it still ends the strip. One click also undoes both SetEnabled
  // calls, so the hold on the player is not counted.
  EXPECT_TRUE(Strip.Clicked(700, 500, 0, TMouseButton::mbLeft));
  EXPECT_FALSE(Strip.Shown);
  EXPECT_TRUE(Strip.Panels.empty());
  EXPECT_TRUE(Hero->Attackable);
  // A strip that is no longer shown leaves the click to others.
  EXPECT_FALSE(Strip.Clicked(700, 500, 0, TMouseButton::mbLeft));
  // A new panel starts a new strip.
  Strip.LoadComicStrip("page2.bmp", 10, 10);
  EXPECT_EQ(Strip.Panels.size(), 1u);
}

TEST_F(StoryTest, ATimedStripShowsOnFrameLimitPlusOneFramesAndEatsClicks) {
  TComicStrip Strip;
  Strip.LoadComicStrip("page1.bmp", 0, 0);
  // Comes before SetEnabled, which has to know already that the strip is timed, or it would hold
  // the player.
  Strip.ShowTimed(50);
  Strip.SetEnabled(true);
  EXPECT_TRUE(Hero->Attackable);  // a timed strip leaves the player alone
  int Drawn = 0;
  for (int Frame = 0; Frame < 60; ++Frame) {
    // Repainted for each frame; otherwise the last drawn panel would stay in the buffer and be
    // counted again.
    Fill(lpDDSBack, Ground);
    Strip.Display(lpDDSBack);
    Drawn += !IsGround(5, 5);
    if (Frame == 10) {
      // The click is taken but does not cut the strip short: frames 0 to 50 are still drawn, which
      // makes 51, and the last nine show the ground.
      EXPECT_TRUE(Strip.Clicked(1, 1, 0, TMouseButton::mbLeft));
    }
  }
  EXPECT_EQ(Drawn, 51);
  EXPECT_FALSE(Strip.Shown);
  EXPECT_TRUE(Strip.Panels.empty());
}

// The bars' height on the back buffer: the rows from the top that are not the ground.
int32_t BarHeight(const StoryTest&, int32_t X) {
  // Counts down one column and stops at row 600, so a fully covered column cannot read past the
  // surface.
  int32_t H = 0;
  while (H < 600 && lpDDSBack->Row(H)[X] != ColorTo16(Ground, TPixelFormat::pf565)) ++H;
  return H;
}

TEST_F(StoryTest, TheBorderSlidesInRunsItsScriptsOnTheirFramesAndGivesEverythingBack) {
  TMovieBorder Border;
  Border.Start(Guide.get(), "The docks", "startscript", 5, 5, "endscript");
  EXPECT_TRUE(InCutScene);
  EXPECT_TRUE(InputLocked);
  EXPECT_FALSE(Hero->Attackable);
  // The 5 and 5 passed in are raised to at least 10 and 11, which lets the bars finish sliding
  // before the start script runs.
  EXPECT_EQ(Border.StartFrame, 10);
  EXPECT_EQ(Border.Duration, 11);
  EXPECT_TRUE(Border.Clicked(1, 1, 0, TMouseButton::mbLeft));
  std::vector<int32_t> Heights, RunsAfter;
  for (int Frame = 1; Frame <= 12; ++Frame) {
    Fill(lpDDSBack, Ground);
    Border.Display(lpDDSBack);
    // Column 400 is well to the right of the caption, so only the bar is measured.
    Heights.push_back(BarHeight(*this, 400));
    RunsAfter.push_back(int32_t(Scripts.Runs.size()));
  }
  // Draw n shows bars of 5 * (n - 1) rows, up to 50: draw 2 gives 5 and draw 11 gives 50.
  EXPECT_EQ(Heights, (std::vector<int32_t>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 50}));
  // The start script runs in draw 10, its start frame. The end script runs in draw 12, the first
  // one past the duration of 11, and that draw still shows the bars.
  EXPECT_EQ(RunsAfter, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2}));
  EXPECT_EQ(Scripts.Runs, (std::vector<std::string>{"startscript", "endscript"}));
  EXPECT_FALSE(Border.Active);
  EXPECT_FALSE(InCutScene);
  EXPECT_FALSE(InputLocked);
  EXPECT_TRUE(Hero->Attackable);
  EXPECT_NE(Capture.Text().find("Change focus to guide1"), std::string::npos);
  EXPECT_NE(Capture.Text().find("Change focus to hero"), std::string::npos);
}

TEST_F(StoryTest, AStartFrameBeyondTheDurationNeverRunsAndTheCaptionShowsAfterTheSlide) {
  TMovieBorder Border;
  Guide->SetProperty("script", "guide.say(hello)");
  Border.Start(Guide.get(), "", "", 40, 20, "endscript");
  EXPECT_EQ(Border.StartScript, "guide.say(hello)");  // the character's own script stands in
  EXPECT_EQ(Border.CaptionSurface, nullptr);
  // Duration 20 ends the scene long before frame 40, so the start script is skipped while the end
  // script still runs. A start frame beyond the duration does not lengthen the scene.
  for (int Frame = 0; Frame < 30; ++Frame) Border.Display(lpDDSBack);
  EXPECT_EQ(Scripts.Runs, (std::vector<std::string>{"endscript"}));

  Border.Start(Guide.get(), "The docks", "s", 10, 20, "e");
  ASSERT_NE(Border.CaptionSurface, nullptr);
  // Eleven draws: the last is the first with the bars at their full 50 rows, and the caption is
  // there by then.
  for (int Frame = 0; Frame <= 10; ++Frame) {
    Fill(lpDDSBack, Ground);
    Border.Display(lpDDSBack);
  }
  // The caption's yellow box over the top bar's left end.
  EXPECT_EQ(Back(60, 16), Px(0x0000EFFF));
}

TEST_F(StoryTest, ASceneStartedDuringAnotherEndsThatOneFirst) {
  TMovieBorder Border;
  Border.Start(Guide.get(), "First", "s1", 10, 20, "end1");
  // Three draws are too few for s1, which is due in the tenth, so only end1 is recorded when the
  // next scene starts.
  for (int Frame = 0; Frame < 3; ++Frame) Border.Display(lpDDSBack);
  Border.Start(Hero.get(), "", "s2", 10, 11, "end2");
  EXPECT_EQ(Scripts.Runs, (std::vector<std::string>{"end1"}));
  EXPECT_EQ(Border.CaptionSurface, nullptr);  // the old caption went with its scene
  for (int Frame = 0; Frame < 12; ++Frame) Border.Display(lpDDSBack);
  EXPECT_EQ(Scripts.Runs, (std::vector<std::string>{"end1", "s2", "end2"}));
  // The second scene begins just after the first gave the hero back. Had it noted the held state
  // as the one to restore, the hero would stay unattackable.
  EXPECT_TRUE(Hero->Attackable);
  EXPECT_FALSE(InputLocked);
}

// ---- the street map ----

std::unique_ptr<TMemIniFile> MapData(const std::string& Text) {
  auto Ini = std::make_unique<TMemIniFile>();
  Ini->SetText(Text);
  return Ini;
}

TEST(StreetMapData, ZonesMatchByPositionAndHitHalfOpenRectangles) {
  const auto Ini = MapData(
      "[zoneinfo]\r\ndocks=THE OLD DOCKS\r\nmarket=the market\r\nmarket=again\r\n"
      "[zonescript]\r\na=loadmap(docks.lvl,day,pier);\r\nb=loadmap(market.lvl,day,stalls);\r\n"
      "[zonerect]\r\n1=100,200,180,260\r\n2=150,220,300,300\r\n");
  TStreetMap Map;  // no map.dat of its own: no zones
  // The three sections use different keys, so entries belong together by their order: docks, a and
  // 1 make the first zone.
  ReadStreetZones(*Ini, Map.Zones);
  EXPECT_EQ(Map.Zones[0].Script, "loadmap(docks.lvl,day,pier);");
  struct TCase {
    int32_t X, Y;
    const char* Zone;  // "" : none
  } Cases[] = {{100, 200, "Docks"}, {179, 259, "Docks"}, {180, 260, "Market"}, {160, 230, "Docks"},
               {99, 200, ""},       {299, 299, "Market"}, {300, 300, ""}};
  for (const TCase& C : Cases) {
    // Cleared for each point, so that a miss shows an empty name and not the previous hit. Right
    // and bottom edges are outside: (180, 260) misses the first rectangle and falls in the second.
    // At (160, 230) both match and the earlier zone wins.
    Map.CurrentZone = TStreetZone{};
    EXPECT_EQ(Map.FindZoneAt(C.X, C.Y), *C.Zone != 0) << C.X << "," << C.Y;
    EXPECT_EQ(Map.CurrentZone.Name, C.Zone) << C.X << "," << C.Y;
  }
  Map.FindZoneAt(100, 200);
  EXPECT_EQ(Map.CurrentZone.Info, "The old docks");
  EXPECT_EQ(TooltipCase(Map.CurrentZone.Info), "The Old Docks");
  // A space, a bracket or a hyphen starts a new word, but an apostrophe does not.
  EXPECT_EQ(TooltipCase("o'neil's (old) pier-side"), "O'neil's (Old) Pier-Side");
}

TEST(StreetMapData, ABadRectangleStopsTheReadingAndTheTableHoldsTwentyFive) {
  std::string Text = "[zonerect]\r\n";
  for (int I = 1; I <= 30; ++I) Text += "z" + std::to_string(I) + "=" + std::to_string(I * 10) + ",0,5000,10\r\n";
  TStreetZones Zones;
  ReadStreetZones(*MapData(Text), Zones);
  // Index 24 is the 25th entry, with left edge 25 * 10 = 250; the five entries after it are
  // dropped.
  EXPECT_EQ(Zones[24].ZoneRect.Left, 250);
  TStreetZones Cut;
  // The zones are filled in place, so what was read before the exception stays: a is complete, b
  // has no right edge and c is never reached.
  EXPECT_THROW(ReadStreetZones(*MapData("[zonerect]\r\na=1,2,3,4\r\nb=1,2,x,4\r\nc=5,6,7,8\r\n"), Cut), std::exception);
  EXPECT_EQ(Cut[0].ZoneRect.Right, 3);
  EXPECT_EQ(Cut[1].ZoneRect.Right, 0);
  EXPECT_EQ(Cut[2].ZoneRect.Right, 0);
}

TEST(StreetMapData, MarkersLabelsAndTooltipPlaces) {
  const auto Ini = MapData("[urhere]\r\ndocks.lvl=120,210\r\nvoid.lvl=\r\nodd.lvl=a,b\r\n");
  TPoint At;
  EXPECT_TRUE(ReadYouAreHere(*Ini, "maps\\docks.lvl", At));
  EXPECT_EQ(At, (TPoint{120, 210}));
  // A level without an entry succeeds with (0, 0), while an entry that is empty or not numeric is
  // refused.
  EXPECT_TRUE(ReadYouAreHere(*Ini, "nowhere.lvl", At));
  EXPECT_EQ(At, (TPoint{0, 0}));
  EXPECT_FALSE(ReadYouAreHere(*Ini, "void.lvl", At));
  EXPECT_FALSE(ReadYouAreHere(*Ini, "odd.lvl", At));
  std::string Name;
  EXPECT_TRUE(ParseMapLabel("warehouse=300|150", Name, At));
  EXPECT_EQ(Name, "warehouse");
  EXPECT_EQ(At, (TPoint{300, 150}));
  EXPECT_FALSE(ParseMapLabel("warehouse=300,150", Name, At));
  EXPECT_FALSE(ParseMapLabel("warehouse", Name, At));
  // The tooltip normally sits 22 right and 9 below the pointer. From row 509 on it moves above
  // instead, 77 rows up and with no shift sideways.
  EXPECT_EQ(TooltipPlace(700, 508), (TPoint{722, 517}));
  EXPECT_EQ(TooltipPlace(700, 509), (TPoint{700, 432}));
}

// A mark (the dot from two pixels up and left of its place, the name from five pixels right of it)
// partly off the map picture is drawn cut at the edge; one with nothing on it, however far off,
// draws nothing and is refused.
TEST(StreetMapData, LabelsAndTheMarkerPartlyOffThePictureAreCutAndWhollyOffRefused) {
  // Only used to measure text, in the font the expected label sizes depend on. The names are
  // measured with a capital because that is how labels are drawn.
  TBitmap Measure(1, 1);
  Measure.Canvas()->Font.Name = "Tahoma";
  Measure.Canvas()->Font.Size = 8;
  const TSize Left = Measure.Canvas()->TextExtent("Left"), Up = Measure.Canvas()->TextExtent("Up");
  // The name starts 5 pixels right of the mark, so this x makes it end at column 3. With a width
  // of 20, x is -22 and the name covers -17 up to 3, leaving columns 0 to 2 visible.
  const std::string ThreeColumns = "left=" + std::to_string(-5 - Left.cx + 3) + "|10";  // of the name
  const std::string NoColumn = "left=" + std::to_string(-5 - Left.cx) + "|10";
  const std::string TwoRows = "up=50|" + std::to_string(2 - Up.cy);
  const std::string NoRow = "up=50|" + std::to_string(-Up.cy);
  struct {
    std::string Label;
    bool Drawn;
    TRect Shown;  // where its pixels may be
  } Cases[] = {{"square=120|80", true, Rect(118, 78, 200, 150)},
               {"corner=0|0", true, Rect(0, 0, 200, 30)},
               {"last=199|149", true, Rect(197, 147, 200, 150)},
               {"dot=-1|10", true, Rect(0, 8, 200, 30)},
               {ThreeColumns, true, Rect(0, 8, 3, 30)},
               {NoColumn, false, Rect(0, 0, 0, 0)},
               {TwoRows, true, Rect(48, 0, 200, 3)},
               {NoRow, false, Rect(0, 0, 0, 0)},
               {"right=201|10", true, Rect(199, 8, 200, 15)},
               {"beyond=202|10", false, Rect(0, 0, 0, 0)},
               {"far=2147483647|0", false, Rect(0, 0, 0, 0)},
               {"low=0|2147483647", false, Rect(0, 0, 0, 0)},
               {"west=-2147483648|10", false, Rect(0, 0, 0, 0)},
               {"north=10|-2147483648", false, Rect(0, 0, 0, 0)},
               {"damaged=a|b", false, Rect(0, 0, 0, 0)}};
  for (const auto& C : Cases) {
    TBitmap Picture(200, 150);  // white
    EXPECT_EQ(DrawMapLabel(Picture, C.Label), C.Drawn) << C.Label;
    int32_t Marked = 0, Inside = 0;
    for (int32_t Y = 0; Y < 150; ++Y)
      for (int32_t X = 0; X < 200; ++X)
        if (Picture.Pixel(X, Y) != clWhite) {
          ++Marked;
          // Pixels are only required to lie inside the expected area, so the test does not depend
          // on the exact shape of the letters.
          Inside += X >= C.Shown.Left && X < C.Shown.Right && Y >= C.Shown.Top && Y < C.Shown.Bottom;
        }
    EXPECT_EQ(Marked > 0, C.Drawn) << C.Label;
    EXPECT_EQ(Inside, Marked) << C.Label;
  }
  TBitmap Picture(200, 150);
  EXPECT_TRUE(DrawYouAreHere(Picture, TPoint{0, 0}));
  EXPECT_TRUE(DrawYouAreHere(Picture, TPoint{-20, -3}));
  EXPECT_FALSE(DrawYouAreHere(Picture, TPoint{2147483647, 2147483647}));
  // The lowest 32-bit value is written as a subtraction because 2147483648 alone does not fit an
  // int.
  EXPECT_FALSE(DrawYouAreHere(Picture, TPoint{-2147483647 - 1, 0}));
}

class StreetMapTest : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    WritePicture("interface/MapScreen.bmp", *MakeDemoMapScreen());
    WritePicture("interface/Transparent.bmp", *MakeDemoZoneHighlight());
    ASSERT_TRUE(WriteFileAtomic(Art.File("interface/map.dat"), DemoMapDatText()));
    // Created after map.dat is written, because the map reads its zones from that file.
    Map = std::make_unique<TStreetMap>();
    // Notes the exit code and how many scripts had run at that moment, which is what proves the
    // order of closing and running.
    Map->OnClose = [this](TObject*) {
      Codes.push_back(Map->ExitCode);
      RunsAtClose = Scripts.Runs.size();
      Map->Release();
    };
  }
  void TearDown() override {
    // The map goes first, while the display and the globals it uses still exist.
    Map.reset();
    StoryTest::TearDown();
  }
  std::unique_ptr<TStreetMap> Map;
  std::vector<int> Codes;
  // Starts at a value no test reaches, so the 0 expected later can only come from the close
  // handler.
  size_t RunsAtClose = 99;
};

TEST_F(StreetMapTest, HoverHighlightsAndAZoneClickClosesBeforeItsScriptRuns) {
  Map->Init();
  ASSERT_TRUE(Map->Active);
  const TPoint P{DemoHouseZonePoint.X, DemoHouseZonePoint.Y};
  // The move both picks the zone and presents a frame; Shown reads that presented frame, not the
  // back buffer.
  Map->MouseMove(nullptr, 0, P.X, P.Y, 0, 0);
  EXPECT_EQ(Map->CurrentZone.Name, "House");
  // The highlight's frame at the zone's corner, the tooltip's yellow below-right of the pointer.
  EXPECT_EQ(Shown(Map->CurrentZone.ZoneRect.Left + 1, Map->CurrentZone.ZoneRect.Top + 1), Px(RGB(255, 230, 60)));
  // The tooltip's corner is 22 right and 9 below the pointer, and 120 and 70 more land inside its
  // box.
  EXPECT_EQ(Shown(P.X + 22 + 120, P.Y + 9 + 70), Px(0x00FFFF));
  // Outside every zone: nothing happens.
  Map->MouseUp(nullptr, TMouseButton::mbLeft, 0, 20, 20, 0, 0);
  EXPECT_TRUE(Codes.empty());
  Map->MouseUp(nullptr, TMouseButton::mbLeft, 0, P.X, P.Y, 0, 0);
  EXPECT_EQ(Codes, (std::vector<int>{StreetMapZoneChosen}));
  EXPECT_EQ(RunsAtClose, 0u);
  // The house zone's script as map.dat has it (the journey once the player holds the key).
  const std::string HouseScript = ReadProfileString(Art.File("interface/map.dat"), "zonescript", "house", "");
  EXPECT_NE(HouseScript.find("forceloadmap(house.lvl,default,housestart);"), std::string::npos) << HouseScript;
  // The script runs once and unchanged, after the close handler has already counted zero runs.
  EXPECT_EQ(Scripts.Runs, (std::vector<std::string>{HouseScript}));
}

TEST_F(StreetMapTest, TheCornerAndEscGoBackToTheGame) {
  Map->Init();
  Map->MouseUp(nullptr, TMouseButton::mbLeft, 0, 760, 560, 0, 0);
  // The first close released the map, so it has to be opened again; this also shows that one map
  // object can be reused.
  Map->Init();
  // KeyDown takes the key by reference, hence the variable.
  uint16_t Key = 'A';
  Map->KeyDown(nullptr, Key, ssAlt);
  Key = 27;
  Map->KeyDown(nullptr, Key, ssAlt);  // Alt held: nothing
  Map->KeyDown(nullptr, Key, 0);
  EXPECT_EQ(Codes, (std::vector<int>{StreetMapBack, StreetMapBack}));
  EXPECT_TRUE(Scripts.Runs.empty());
}

}  // namespace
