// The main window before its start-up: the keys and messages that end the program, a left click
// that sends the player walking, and the test-run options of the command line.
#include <gtest/gtest.h>

#include <memory>

#include "base/FModCntrlUnit.h"
#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "objects/Titles.h"
#include "platform/Input.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Each test gets a fresh application object and a window that has been created but not shown, so
// FormShow has not run unless the test calls it.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the window is made and cleared only after it is gone, so the window has an
    // application for its whole life. Tests read App.Terminated to see whether the program was
    // told to end.
    Application = &App;
    ResetInputState();
    Form = std::make_unique<TfrmMain>();
  }
  void TearDown() override {
    Form.reset();
    Application = nullptr;
    ResetInputState();
  }
  // Posts the message and pumps the queue at once, so the handler has run by the time this returns
  // and the caller can check its effects directly.
  void Send(uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0) {
    PostMessage(Form->Handle(), Msg, WParam, LParam);
    ProcessMessages();
  }

  TApplication App;
  std::unique_ptr<TfrmMain> Form;
};

TEST_F(MainWindowTest, CreatingTheWindowMakesTheViewAndTheMap) {
  ASSERT_NE(Game, nullptr);
  ASSERT_NE(GameMap, nullptr);
  EXPECT_EQ(GameMap->Width, 200);
  EXPECT_EQ(GameMap->Height, 400);
  EXPECT_EQ(GameMap->TileSize, 4);
  EXPECT_EQ(GameMap->AmbientIntensity, 100);
  EXPECT_EQ(GameMap->AmbientColor, RGB(128, 158, 255));
  EXPECT_TRUE(GameMap->UseLighting);
  EXPECT_EQ(GameMap->TransparentColor, clFuchsia);
  EXPECT_EQ(InputWindow(), Form->Handle());
  EXPECT_TRUE(TimerExists(Form->Handle(), 1));  // the sound tick runs from the start
  // Destroying the window must also clear the globals that point to what it owned, and give up the
  // input window.
  Form.reset();
  EXPECT_EQ(Game, nullptr);
  EXPECT_EQ(GameMap, nullptr);
  EXPECT_EQ(InputWindow(), 0u);
}

TEST_F(MainWindowTest, EscapeAndClosingEndTheProgram) {
  struct TCase {
    const char* Name;
    uint32_t Msg;
    uintptr_t WParam;
    bool Ends;
  };
  const TCase Cases[] = {
      {"Esc", WM_KEYDOWN, VK_ESCAPE, true},
      {"the close box", WM_CLOSE, 0, true},
      {"another key", WM_KEYDOWN, 'A', false},
      {"Alt released", WM_SYSKEYUP, VK_MENU, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The application object is shared by all the cases, so the mark left by an earlier case is
    // taken back first.
    App.Terminated = false;
    // The old window goes before the new one is built. A plain assignment would construct the new
    // one first, and the old one's destruction would then clear the Game and GameMap globals under
    // it.
    Form.reset();
    Form = std::make_unique<TfrmMain>();
    Form->Loop.UseTimer = true;  // nothing may loop inside the test's pump
    Form->SetGameRunning(true);
    Send(C.Msg, C.WParam);
    EXPECT_EQ(App.Terminated, C.Ends);
    EXPECT_EQ(Form->Closing, C.Ends);
    // Ending the program also stops the game; a key that ends nothing leaves it running.
    EXPECT_EQ(Form->GameRunning(), !C.Ends);
    // For the cases that end nothing, the game is stopped here so that it does not run on into the
    // next window.
    Form->SetGameRunning(false);
  }
}

TEST_F(MainWindowTest, ALeftClickSendsThePlayerThereWhileTheGameRuns) {
  // The test owns the figure and the window only borrows it. Player is therefore set back to null
  // at the end, since the window outlives this local.
  auto Figure = std::make_unique<TAniFigure>(100, 100, 0, 1, true);
  Form->Player = Figure.get();
  Game->ViewX = 40;
  Game->ViewY = 20;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_FALSE(Figure->PathWanted) << "no walking before the game runs";
  // In timer mode the start message only switches the view on; in loop mode the pump inside Send
  // would run frames and not come back.
  Form->Loop.UseTimer = true;
  Form->SetGameRunning(true);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_FALSE(Figure->PathWanted) << "no orders while the pointer is off";
  Form->PointerEnabled = true;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 200));
  EXPECT_TRUE(Figure->PathWanted);
  // The click is in window coordinates and the goal in map coordinates, so the view's offset is
  // added: 300 + 40 = 340 across and 200 + 20 = 220 down.
  EXPECT_EQ(Figure->GoalX, 340);
  EXPECT_EQ(Figure->GoalY, 220);
  // Cleared so that the next check shows what the right button does and not what the left one did
  // before.
  Figure->PathWanted = false;
  Send(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
  EXPECT_FALSE(Figure->PathWanted);
  Form->SetGameRunning(false);
  Form->Player = nullptr;
}

TEST_F(MainWindowTest, AStopRequestClosesTheWindowAtTheNextSoundTick) {
  // The request only raises a flag; the window stays open until its sound tick looks at it. The
  // tick is called directly here, and it takes the flag back, so one request closes one window.
  RequestStop();
  EXPECT_TRUE(StopRequested());
  Form->SFXTimerTimer();
  EXPECT_TRUE(Form->Closing);
  EXPECT_TRUE(App.Terminated);
  EXPECT_FALSE(StopRequested());
}

TEST_F(MainWindowTest, TheApplicationsHandlersLogAndSwallow) {
  // True means the message is swallowed. Of the three, that holds only for the release of Alt as a
  // system key; its press and an ordinary key release go on to the window.
  EXPECT_TRUE(TfrmMain::AppMessage(TMessage{0, WM_SYSKEYUP, VK_MENU, 0, 0}));
  EXPECT_FALSE(TfrmMain::AppMessage(TMessage{0, WM_KEYUP, VK_MENU, 0, 0}));
  EXPECT_FALSE(TfrmMain::AppMessage(TMessage{0, WM_SYSKEYDOWN, VK_MENU, 0, 0}));
  TTempFolder Temp("appexception_");
  // Declared after the folder, so it is destroyed first and the log is let go before its folder is
  // removed.
  TLogCapture Capture(Temp);
  Form->AppException("EConvertError", "'x' is not a valid integer value");
  const std::vector<std::string> Lines = SplitCrLf(Capture.Text());
  // The next check indexes from the end with size() - 2, which would wrap round on a shorter log.
  ASSERT_GE(Lines.size(), 2u);
  EXPECT_NE(Lines[Lines.size() - 2].find(": *** Exception Class:  EConvertError"), std::string::npos);
  EXPECT_NE(Lines.back().find(": *** Exception Message:  'x' is not a valid integer value"), std::string::npos);
}

// Records what the start-up asks of the layers above.
class TRecordingLayers : public IPowersLayer, public IScreensLayer {
 public:
  // Both layers write into this one list, so a test sees the order of calls across the two
  // interfaces and not just within each.
  std::vector<std::string> Calls;
  // Set to false to make the start-up fail at the spells, after the screens have been made.
  bool SpellsLoad = true;
  void InitSuperPowers() override { Calls.push_back("InitSuperPowers"); }
  bool LoadSpells() override {
    Calls.push_back("LoadSpells");
    return SpellsLoad;
  }
  void LoadEffects() override { Calls.push_back("LoadEffects"); }
  void FreePowers() override { Calls.push_back("FreePowers"); }
  void CreatePopup() override { Calls.push_back("CreatePopup"); }
  void CreateMousePointer() override { Calls.push_back("CreateMousePointer"); }
  void EnableMousePointer() override { Calls.push_back("EnableMousePointer"); }
  void CreateOverlays(const std::string& Folder) override { Calls.push_back("CreateOverlays " + Folder); }
  void CreateScreens() override { Calls.push_back("CreateScreens"); }
  // Answers false without noting the call, so a splash screen request does not show in the
  // expected lists.
  bool StartSplashScreen() override { return false; }
  bool ScreenMessage(uint32_t) override { return false; }
  void FreeScreens() override { Calls.push_back("FreeScreens"); }
};

TEST_F(MainWindowTest, LoadResourcesMakesTheLayersInOrderAndFailsWithTheSpells) {
  TTempFolder Temp("resources_");
  TLogCapture Capture(Temp);
  TRecordingLayers Layers;
  PowersLayer = &Layers;
  ScreensLayer = &Layers;
  InterfacePath = "/ui\\";
  EXPECT_TRUE(Form->LoadResources());
  // The effects come last, after the spells have loaded; the interface path reaches the overlays
  // unchanged.
  EXPECT_EQ(Layers.Calls, (std::vector<std::string>{"InitSuperPowers", "CreateOverlays /ui\\", "CreateScreens",
                                                   "LoadSpells", "LoadEffects"}));
  ASSERT_NE(Form->SaveImage, nullptr);
  EXPECT_EQ(Form->SaveImage->Width(), 225);
  EXPECT_EQ(Form->SaveImage->Height(), 162);

  Layers.Calls.clear();
  // The second run stops at the spells: LoadResources returns false and LoadEffects is not called.
  Layers.SpellsLoad = false;
  EXPECT_FALSE(Form->LoadResources());
  EXPECT_EQ(Layers.Calls.back(), "LoadSpells");
  // What was made is freed over the half-built state, once.
  Layers.Calls.clear();
  Form->FreeAll();
  // The second call must add nothing, so the list holds one pair, screens before powers.
  Form->FreeAll();
  EXPECT_EQ(Layers.Calls, (std::vector<std::string>{"FreeScreens", "FreePowers"}));
  const std::string Text = Capture.Text();
  // Each search starts where the last match was found, so the lines must appear in this order. The
  // second "Loading console..." comes from the failing run, after the first run's "Interface load
  // Complete". A missing line leaves the position at npos, and the searches after it fail as well.
  size_t At = 0;
  for (const char* Line : {"Loading console...", "Console load Complete", "Loading interface...",
                           "Interface load Complete", "Loading console...", "Main.LoadResources "})
    EXPECT_NE(At = Text.find(Line, At), std::string::npos) << Line;
  // The layers are a local object and the window is destroyed later, in TearDown, so the globals
  // must let go of it here.
  PowersLayer = nullptr;
  ScreensLayer = nullptr;
  InterfacePath.clear();
}

TEST_F(MainWindowTest, SpellsThatFailToLoadEndTheStartUpAfterItsResources) {
  TTempFolder Temp("loadfailed_");
  TLogCapture Capture(Temp);
  TRecordingLayers Layers;
  Layers.SpellsLoad = false;
  PowersLayer = &Layers;
  ScreensLayer = &Layers;
  // Runs the whole start-up; with the spells failing it also frees everything before it returns,
  // which is why both free calls are already in the list.
  Form->FormShow();
  EXPECT_TRUE(Form->ProgramFailed);
  EXPECT_TRUE(Form->Closing);
  // Popup and pointer are made before the resources. Neither LoadEffects nor EnableMousePointer
  // appears, because the start-up ends at the spells.
  EXPECT_EQ(Layers.Calls, (std::vector<std::string>{"CreatePopup", "CreateMousePointer", "InitSuperPowers",
                                                   "CreateOverlays " + InterfacePath, "CreateScreens", "LoadSpells",
                                                   "FreeScreens", "FreePowers"}));
  EXPECT_EQ(SoundControl, nullptr);  // freed with the rest
  EXPECT_EQ(SpriteLib, nullptr);
  const std::string Text = Capture.Text();
  size_t At = 0;
  for (const char* Line : {"Start Zarn", "Read Settings", "Create Globals", "Initializing DX...", "Loading cursor",
                           "Initializing VRX...", "Loading resources...", "Main.LoadResources ", "Load failed...",
                           "Freeing PAK managers"})
    EXPECT_NE(At = Text.find(Line, At), std::string::npos) << Line;
  // The line that reports success must be absent as well, since the checks above would not notice
  // an extra one.
  EXPECT_EQ(Text.find("Load complete"), std::string::npos);
  PowersLayer = nullptr;
  ScreensLayer = nullptr;
}

TEST_F(MainWindowTest, TheGlobalsAreMadeAndFreedAndFreeingTwiceIsSafe) {
  CreateGlobals();
  EXPECT_NE(Figures, nullptr);
  EXPECT_NE(PartManager, nullptr);
  EXPECT_NE(TitlesDatabase, nullptr);
  ASSERT_NE(VisitedMaps, nullptr);
  EXPECT_TRUE(VisitedMaps->Sorted());
  EXPECT_NE(SpawnList, nullptr);
  // Freeing has to null the pointers too, as the checks below tell a freed global from a live one
  // by that alone.
  FreeGlobals();
  EXPECT_EQ(Figures, nullptr);
  EXPECT_EQ(PartManager, nullptr);
  EXPECT_EQ(TitlesDatabase, nullptr);
  EXPECT_EQ(VisitedMaps, nullptr);
  EXPECT_EQ(SpawnList, nullptr);
  FreeGlobals();  // over globals that are gone
}

TEST_F(MainWindowTest, GetCharactersInRadiusGivesTheCharactersNearByTheirGUIDs) {
  Game->AddFigure(std::make_unique<TAniFigure>(100, 100, 0, 1, true));  // an item or a projectile
  // A figure right at the centre is not counted unless it is a character. Callers have to test the
  // result for null before they read it.
  EXPECT_EQ(GetCharactersInRadius(100, 100, 50), nullptr);  // nil, not an empty list
  const auto Character = [](int32_t X, int32_t Y, const char* Guid) {
    auto C = std::make_unique<TCharacter>(X, Y, 0, 1, true);
    C->GUID = Guid;
    return C;
  };
  // The view takes ownership; the returned pointer is kept to compare with the list. With the
  // vertical doubled, this one lies at (30, 20), about 36 away, and the next at (30, 10), about
  // 32.
  TAniFigure* Near = Game->AddFigure(Character(130, 110, "tam"));
  TAniFigure* Beside = Game->AddFigure(Character(70, 95, "thug"));
  // The figure's own collision radius extends the search. The third character is Reach / 2 + 5
  // below the centre: inside by plain distance, but doubled it comes to at least Reach + 9 and
  // falls outside.
  const int32_t Reach = 50 + Near->CollisionRadius;
  Game->AddFigure(Character(100, 100 + Reach / 2 + 5, "far"));  // the vertical counts twice
  std::unique_ptr<TStringList> Found = GetCharactersInRadius(100, 100, 50);
  ASSERT_NE(Found, nullptr);
  ASSERT_EQ(Found->Count(), 2);
  // The text is the GUID and the attached object is the figure itself, in the order the figures
  // were added.
  EXPECT_EQ((*Found)[0], "tam");
  EXPECT_EQ(Found->Objects(0), Near);
  EXPECT_EQ((*Found)[1], "thug");
  EXPECT_EQ(Found->Objects(1), Beside);
  Game->FreeResource();
}

// Leaving a map frees the bit planes its art built; art drawn again (a companion's, which travels
// to the next map) builds its plane anew.
TEST_F(MainWindowTest, FreeFigureImagesFreesTheBitPlanesTheArtBuilt) {
  // CreateGlobals is not called in this test, so the list that FreeFigureImages walks is made
  // here, and deleted and nulled at the end.
  Figures = new TStringList(true);
  auto* Built = new TResource;
  Built->ImageWidth = 40;
  Built->ImageHeight = 30;
  Built->Plane = std::make_unique<TBitPlane>(40, 30);
  auto* None = new TResource;  // never built one
  Figures->AddObject("built", Built);
  Figures->AddObject("none", None);
  // An entry without an object must be passed over.
  Figures->AddObject("nothing", nullptr);
  ASSERT_NE(Built->Plane, nullptr);
  Form->FreeFigureImages();
  // Only the plane goes; the resource stays in the list and can still be drawn.
  EXPECT_EQ(Built->Plane, nullptr);
  TAniFigure Figure(0, 0, 0, 1, true);
  TBitPlane Screen(64, 64);
  Built->RenderFrame(&Figure, Screen.Desc);
  ASSERT_NE(Built->Plane, nullptr) << "drawn again, the art builds its plane";
  EXPECT_EQ(Built->Plane->Desc.Width, 40);
  None->RenderFrame(&Figure, Screen.Desc);
  // No image size was ever set on this one, so drawing it must not build a plane.
  EXPECT_EQ(None->Plane, nullptr);
  delete Figures;
  Figures = nullptr;
}

TEST(RunOptions, FramesAndShotComeFromTheCommandLine) {
  struct TCase {
    std::vector<std::string> Args;
    int64_t Frames;
    std::string Shot;
    bool Click;
    TPoint At;
  };
  // The defaults are -1 for no frame limit, no file and no click. Names ignore case, and spaces
  // around the parts are allowed, so "Click = 1, 2" gives (1, 2). Zero, negative and unreadable
  // frame counts leave -1, and a click needs two numbers, so "click=5" is dropped.
  const TCase Cases[] = {
      {{}, -1, "", false, {}},
      {{"frames=200", "shot=/tmp/a.bmp", "click=560,260"}, 200, "/tmp/a.bmp", true, {560, 260}},
      {{"FRAMES = 5", "Click = 1, 2"}, 5, "", true, {1, 2}},
      {{"frames=0"}, -1, "", false, {}},
      {{"frames=-3"}, -1, "", false, {}},
      {{"frames=ten", "click=5", "click=a,b"}, -1, "", false, {}},
      {{"DEBUG=3", "frames", "shot="}, -1, "", false, {}},
  };
  for (const TCase& C : Cases) {
    const TRunOptions O = ParseRunOptions(C.Args);
    SCOPED_TRACE(::testing::PrintToString(C.Args));
    EXPECT_EQ(O.FrameLimit, C.Frames);
    EXPECT_EQ(O.ShotFile, C.Shot);
    EXPECT_EQ(O.Click, C.Click);
    // Without a click the point means nothing, so it is compared only when one was given.
    if (C.Click) {
      EXPECT_EQ(O.ClickAt, C.At);
    }
  }
}

}  // namespace
