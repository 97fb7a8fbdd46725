// The main window's play: the left-click orders with the combination counter, the map-exit hover,
// the highlight, the player's death after the frame, the held-button walk, the keys, the
// screenshot's numbering, map change requests and the fade, and the autosave on deactivation.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/MainGlobals.h"
#include "control/PlayOrders.h"
#include "control/script/Engine.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/display/HeadlessBackend.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// Characters and figures as the test sets them up; every order is written down.
class TRecordingOrders : public IPlayOrders {
 public:
  // Returned as both the player and the focus figure, so a test sees one figure giving all the
  // orders.
  TAniFigure* Player = nullptr;
  // A figure missing from this map counts as fkOther, and a null figure as fkNone, so a test lists
  // just the figures whose kind matters.
  std::map<TAniFigure*, TFigureKind> Kinds;
  // Membership is the whole answer. A figure in neither Enemies nor Allies is neutral, and reach
  // comes from InReach and not from coordinates, so a test can put an enemy close by and still out
  // of reach.
  std::set<TAniFigure*> Enemies, Allies, Dead, InReach;
  bool Ready = true, Throwing = false, Frozen = false;
  uint32_t PlayerDeadFrames = 0;
  std::map<int32_t, std::string> TriggerScripts;
  std::vector<std::string> Orders;
  // Blows are kept apart from Orders, so an attack leaves Orders empty and an approach leaves this
  // empty.
  std::vector<int32_t> Strengths;
  TAniFigure* Tracked = nullptr;

  TAniFigure* PlayerFigure() const override { return Player; }
  TAniFigure* FocusFigure() const override { return Player; }
  TFigureKind KindOf(TAniFigure* F) const override {
    if (!F) return TFigureKind::fkNone;
    auto It = Kinds.find(F);
    return It == Kinds.end() ? TFigureKind::fkOther : It->second;
  }
  bool IsDead(TAniFigure* F) const override { return Dead.count(F) > 0; }
  bool IsDoorClosed(TAniFigure*) const override { return true; }
  // Deliberately above 255, which the highlight test relies on to see the item's colour stop at
  // its maximum.
  int32_t ItemMagic(TAniFigure*) const override { return 300; }
  bool IsEnemy(TAniFigure*, TAniFigure* F) const override { return Enemies.count(F) > 0; }
  bool IsAlly(TAniFigure*, TAniFigure* F) const override { return Allies.count(F) > 0; }
  void TellHighlighted(TAniFigure*) override { Orders.push_back("highlighted"); }
  void TellApproached(TAniFigure*) override { Orders.push_back("approached"); }
  bool IsFrozen(TAniFigure*) const override { return Frozen; }
  bool IsReady(TAniFigure*) const override { return Ready; }
  bool HasTarget(TAniFigure*) const override { return false; }
  bool InRange(TAniFigure*, TAniFigure* F) const override { return InReach.count(F) > 0; }
  bool IsThrowing(TAniFigure*) const override { return Throwing; }
  bool TrackIsFalling(TAniFigure*) const override { return false; }
  bool HasSpell(TAniFigure*) const override { return true; }
  bool HasActivePower(TAniFigure*, const std::string&) const override { return false; }
  uint32_t DeadFrames(TAniFigure*) const override { return PlayerDeadFrames; }
  void ClearPendingOrders(TAniFigure*) override {}
  void SetTrack(TAniFigure*, TAniFigure* F) override { Tracked = F; }
  void SetStandAction(TAniFigure*, const std::string&) override {}
  void Attack(TAniFigure*, TAniFigure*, int32_t Strength) override { Strengths.push_back(Strength); }
  void Approach(TAniFigure*, TAniFigure*, bool Run) override { Orders.push_back(Run ? "approach run" : "approach"); }
  void ActOn(TAniFigure*, TAniFigure*) override { Orders.push_back("act on"); }
  // One string holds gait, target and limit, such as "walk 130,110/64", so a single comparison
  // checks all of them.
  void MoveTo(TAniFigure*, int32_t X, int32_t Y, int32_t Limit, bool Run) override {
    Orders.push_back(std::string(Run ? "run " : "walk ") + std::to_string(X) + "," + std::to_string(Y) + "/" +
                     std::to_string(Limit));
  }
  void FaceTo(TAniFigure*, int32_t, int32_t) override {}
  void ThrowAt(TAniFigure*, int32_t X, int32_t Y) override {
    Orders.push_back("throw " + std::to_string(X) + "," + std::to_string(Y));
  }
  void Cast(TAniFigure*, TAniFigure*) override { Orders.push_back("cast"); }
  void CastPoint(TAniFigure*, int32_t, int32_t) override { Orders.push_back("cast point"); }
  void DeactivatePower(TAniFigure*, const std::string&) override {}
  void Think(TAniFigure*, const std::string& Text, uint32_t) override { Orders.push_back("think " + Text); }
  void SetFacing(TAniFigure*, int32_t Facing) override { Orders.push_back("facing " + std::to_string(Facing)); }
  // Script is left untouched when the zone has no entry, and the return value alone tells the two
  // cases apart.
  bool TriggerScriptOfZone(int32_t Zone, std::string& Script) const override {
    auto It = TriggerScripts.find(Zone);
    if (It == TriggerScripts.end()) return false;
    Script = It->second;
    return true;
  }
  void FireZoneTrigger(int32_t Zone) override { Orders.push_back("fire " + std::to_string(Zone)); }
  void RunPendingTriggers() override {}
  bool SpawnDue(TObject*) override { return true; }
  // The dynamic cast gives null for an object that is not a figure.
  TAniFigure* FigureOfObject(TObject* O) const override { return dynamic_cast<TAniFigure*>(O); }
  void TickSoundPlayers() override {}
};

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application = &App;
    ResetInputState();
    Form = std::make_unique<TfrmMain>();
    PlayOrders = &Orders;
    PlayerFigure = std::make_unique<TAniFigure>(100, 100, 0, 1, true);
    Orders.Player = PlayerFigure.get();
    Form->PointerEnabled = true;
    Form->Loop.UseTimer = true;
    Form->SetGameRunning(true);
    GamePath = Folder.Path + "/";
    ArtPath = Folder.Path + "/art/";
  }
  // The globals point into this fixture (PlayOrders to Orders, Application to App), so they are
  // cleared here, before the members are destroyed. The game is stopped first, while the form and
  // its orders still exist.
  void TearDown() override {
    Form->SetGameRunning(false);
    PlayOrders = nullptr;
    Form.reset();
    Application = nullptr;
    ResetInputState();
  }
  // A figure of the given kind under the pointer, owned by the test.
  TAniFigure* Under(TFigureKind Kind) {
    // Each call adds a figure and moves the pointer to it. Earlier ones stay alive in Figures, so
    // the form may still hold them as highlighted or tracked. The position equals LeftClick's
    // default point, which is near the player at 100,100: 50^2 + (2*20)^2 = 4100, far below the
    // running limit of 30000.
    Figures.push_back(std::make_unique<TAniFigure>(150, 120, 0, 1, true));
    TAniFigure* F = Figures.back().get();
    Orders.Kinds[F] = Kind;
    Game->FigureUnderMouse = F;
    return F;
  }
  // The same point is passed as both coordinate pairs, so the tests do not depend on how the view
  // is scrolled.
  void LeftClick(TShiftState Shift = 0, int32_t MapX = 150, int32_t MapY = 120) {
    Form->AniView1MouseDown(Game, TMouseButton::mbLeft, Shift, MapX, MapY, MapX, MapY);
  }
  void WriteMap(const std::string& Name) { Folder.Write("art/maps/" + Name, "map"); }

  TApplication App;
  // Declared before Capture, which is built from it and so has to be destroyed first.
  TTempFolder Folder{"zarn_play_"};
  TLogCapture Capture{Folder};
  std::unique_ptr<TfrmMain> Form;
  TRecordingOrders Orders;
  std::unique_ptr<TAniFigure> PlayerFigure;
  std::vector<std::unique_ptr<TAniFigure>> Figures;
};

TEST_F(PlayTest, PlainClicksOnAnEnemyInReachRunACombination) {
  TAniFigure* Enemy = Under(TFigureKind::fkCharacter);
  Orders.Enemies.insert(Enemy);
  Orders.InReach.insert(Enemy);
  // Traced through the counter: three pairs of 2 and 1, a finishing blow on the seventh click,
  // then 1 on the eighth. The finishing blow may be 3 or 4, so the test accepts either.
  for (int I = 0; I < 8; ++I) LeftClick();
  ASSERT_EQ(Orders.Strengths.size(), 8u);
  const std::vector<int32_t> Start(Orders.Strengths.begin(), Orders.Strengths.begin() + 6);
  EXPECT_EQ(Start, (std::vector<int32_t>{2, 1, 2, 1, 2, 1}));
  EXPECT_TRUE(Orders.Strengths[6] == 3 || Orders.Strengths[6] == 4);
  EXPECT_EQ(Orders.Strengths[7], 1) << "a finished combination goes on with a light blow";
  EXPECT_EQ(Orders.Tracked, Enemy);
  // A blow is not a walk. With this flag set, holding the button would send the player walking, as
  // the held-button test shows.
  EXPECT_FALSE(PlayerGoingToSpot);
}

TEST_F(PlayTest, HeldKeysPickTheBlowShiftFirstThenCtrlThenAlt) {
  TAniFigure* Enemy = Under(TFigureKind::fkCharacter);
  Orders.Enemies.insert(Enemy);
  Orders.InReach.insert(Enemy);
  // The rows overlap on purpose: all three keys together give Shift's 2, Ctrl with Alt gives
  // Ctrl's 3, and Alt alone gives 4.
  const struct {
    TShiftState Shift;
    int32_t Strength;
  } Cases[] = {{ssShift | ssCtrl | ssAlt, 2}, {ssCtrl | ssAlt, 3}, {ssAlt, 4}};
  for (const auto& C : Cases) {
    Orders.Strengths.clear();
    // Starting in the middle of a combination shows that a blow picked by key takes its own
    // strength, not the counter's, and sets the counter back to 0.
    Form->ComboCounter = 5;
    LeftClick(C.Shift);
    EXPECT_EQ(Orders.Strengths, std::vector<int32_t>{C.Strength}) << C.Shift;
    EXPECT_EQ(Form->ComboCounter, 0);
  }
}

TEST_F(PlayTest, AnEnemyOutOfReachIsApproachedAndTheCombinationStartsAgain) {
  TAniFigure* Enemy = Under(TFigureKind::fkCharacter);
  // The enemy is not put into InReach, so the click cannot become a blow, however near the figure
  // stands.
  Orders.Enemies.insert(Enemy);
  Form->ComboCounter = 4;
  LeftClick();
  EXPECT_EQ(Form->ComboCounter, 0);
  EXPECT_TRUE(Orders.Strengths.empty());
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"approach"});
  Orders.Orders.clear();
  // Far away (dx^2 + (2 dy)^2 above 30000), the approach runs.
  LeftClick(0, 100 + 200, 100);
  // The click is at 300,100, so dx is 200 and 200^2 = 40000 exceeds the limit. The figure itself
  // still stands at 150,120, which shows that the clicked point decides between walking and
  // running.
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"approach run"});
}

TEST_F(PlayTest, ClicksOnFriendsObjectsAndGroundGiveTheirOrders) {
  // Not listed as an enemy, so a click in reach acts on the character and then tells it that it
  // was approached. The order of the two is part of the check.
  TAniFigure* Friend = Under(TFigureKind::fkCharacter);
  Orders.InReach.insert(Friend);
  LeftClick();
  EXPECT_EQ(Orders.Orders, (std::vector<std::string>{"act on", "approached"}));
  Orders.Orders.clear();
  // The door is a new figure outside InReach, so it is only approached and nothing is done to it
  // yet.
  Under(TFigureKind::fkDoor);
  LeftClick();
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"approach"});
  Orders.Orders.clear();
  Game->FigureUnderMouse = nullptr;
  LeftClick(0, 130, 110);
  // 30^2 + (2*10)^2 = 1300 stays under the limit, so the player walks. The flag checked next is
  // what lets a held button continue the walk.
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"walk 130,110/64"});
  EXPECT_TRUE(PlayerGoingToSpot);
  Orders.Orders.clear();
  // The same click on the same ground now throws, so a lifted object is tested for before walking
  // is considered.
  Orders.Throwing = true;
  LeftClick(0, 130, 110);
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"throw 130,110"}) << "aiming a lifted object throws it";
}

TEST_F(PlayTest, NoOrdersWhileFrozenLockedOrStopped) {
  Game->FigureUnderMouse = nullptr;
  // Each block is lifted before the next one is set, so every click is stopped by exactly one
  // cause and none can hide behind another.
  Orders.Frozen = true;
  LeftClick();
  Orders.Frozen = false;
  InputLocked = true;
  LeftClick();
  InputLocked = false;
  Form->SetGameRunning(false);
  LeftClick();
  EXPECT_TRUE(Orders.Orders.empty());
}

TEST_F(PlayTest, TheMapExitPointerStaysUntilTheZoneFallsBelowOne) {
  WriteMap("house.lvl");
  // The script names the map without its extension and with spaces after the commas, and still has
  // to find house.lvl.
  Orders.TriggerScripts[3] = "LoadMap(house, default, door)";
  Orders.TriggerScripts[4] = "loadmap(cellar)";  // no such map
  TMapCell Cell;
  Game->CellUnderMouse = &Cell;
  // The steps share state, so their order counts. Zone 3 leads to an existing map and turns the
  // pointer on. Zone 7 has no script, yet the pointer stays because the zone is not below 1. Zone
  // 0 turns it off, and only from there can zone 4 show that a script naming an absent map does
  // not turn it on.
  const struct {
    int16_t Zone;
    bool OverExit;
    int32_t Frame;
  } Steps[] = {{3, true, 5}, {7, true, 5}, {0, false, 0}, {4, false, 0}};
  for (const auto& S : Steps) {
    Cell.TriggerId = S.Zone;
    Form->AniView1AfterDisplay(nullptr);
    EXPECT_EQ(OverMapExit, S.OverExit) << S.Zone;
    EXPECT_EQ(Form->PointerFrame, S.Frame) << S.Zone;
    EXPECT_EQ(Form->LastZoneId, S.Zone);
  }
  // Cell is a local variable, so the game must not keep its address after the test.
  Game->CellUnderMouse = nullptr;
}

TEST_F(PlayTest, ClickingTheExitThePlayerStandsInFiresIt) {
  WriteMap("house.lvl");
  Orders.TriggerScripts[2] = "loadmap(house.lvl,default,door)";
  GameMap->SetWidth(20);
  GameMap->SetHeight(20);
  // The player's pixel position divided by the tile size gives the cell underfoot. It gets the
  // same zone as the cell under the mouse, which is what makes the exit fire at once instead of
  // after a walk. The map is sized first so that this cell exists.
  GameMap->Cell(PlayerFigure->X / GameMap->TileWidth, PlayerFigure->Y / GameMap->TileHeight)->TriggerId = 2;
  TMapCell Cell;
  Cell.TriggerId = 2;
  Game->CellUnderMouse = &Cell;
  Game->FigureUnderMouse = nullptr;
  // The click relies on OverMapExit, which is set after a frame is displayed, so one frame has to
  // pass before clicking.
  Form->AniView1AfterDisplay(nullptr);
  ASSERT_TRUE(OverMapExit);
  LeftClick();
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"fire 2"});
  // Nothing is left pending: the exit has already fired, so it must not fire again on a later
  // frame.
  EXPECT_FALSE(MapExitClicked);
  Game->CellUnderMouse = nullptr;
}

TEST_F(PlayTest, HighlightFollowsWhatIsUnderThePointer) {
  TAniFigure* Corpse = Under(TFigureKind::fkCharacter);
  Orders.Enemies.insert(Corpse);
  // Being an enemy is not enough. Death takes away both the highlight and the tracking, which the
  // living enemy below then gets.
  Orders.Dead.insert(Corpse);
  Form->AniView1AfterDisplay(nullptr);
  EXPECT_FALSE(Corpse->Highlighted);
  EXPECT_EQ(Orders.Tracked, nullptr) << "a dead enemy is not tracked";
  TAniFigure* Enemy = Under(TFigureKind::fkCharacter);
  Orders.Enemies.insert(Enemy);
  Form->AniView1AfterDisplay(nullptr);
  EXPECT_TRUE(Enemy->Highlighted);
  // TColor holds red in its lowest byte, so this is pure red.
  EXPECT_EQ(Enemy->HighlightColor, TColor(0x0000FF));
  EXPECT_EQ(Orders.Tracked, Enemy);
  TAniFigure* Item = Under(TFigureKind::fkItem);
  Form->AniView1AfterDisplay(nullptr);
  // Moving on to another figure has to clear the old highlight, or two figures would stay lit.
  EXPECT_FALSE(Enemy->Highlighted);
  // 257 * 255 = 65535 puts 255 into both lower bytes, and together with 0xFF0000 this is white.
  // The item's magic is 300, so the colour has to be worked out from at most 255. With 300 the sum
  // would spill over into the highest byte.
  EXPECT_EQ(Item->HighlightColor, TColor(0xFF0000 + 257 * 255));
  EXPECT_EQ(Form->HighlightedObject, Item);
}

TEST_F(PlayTest, TheDeathSequenceStartsAfter100FramesAndOutsideTheFrame) {
  Form->Player = PlayerFigure.get();
  // The edge is tested from both sides: at 100 dead frames the game still runs, at 101 it stops.
  Orders.PlayerDeadFrames = 100;
  Form->AniView1AfterDisplay(nullptr);
  EXPECT_TRUE(Form->GameRunning());
  Orders.PlayerDeadFrames = 101;
  Form->AniView1AfterDisplay(nullptr);
  EXPECT_FALSE(Form->GameRunning());
  EXPECT_EQ(Form->Player, PlayerFigure.get()) << "the map is still there while the frame ends";
  Form->AniView1AfterDisplay(nullptr);  // a second frame before the message starts nothing twice
  // The frame only posts the message. Clearing happens here, when the queue is emptied and no
  // drawing code is still using the map.
  ProcessMessages();
  EXPECT_EQ(Form->Player, nullptr) << "cleared by the death message";
}

TEST_F(PlayTest, HoldingTheButtonWalksEveryEighthFrameButNotOntoAnEnemy) {
  Game->LMouseButton = true;
  PlayerGoingToSpot = true;
  Game->FigureUnderMouse = nullptr;
  Game->MousePos = TPoint{120, 110};
  // Frames 8 and 16 are the multiples of eight in this range, hence exactly two walk orders.
  for (uint32_t F = 1; F <= 16; ++F) {
    Game->FrameCounter = F;
    Form->AniView1AfterDisplay(nullptr);
  }
  EXPECT_EQ(Orders.Orders.size(), 2u);
  Orders.Orders.clear();
  Orders.Enemies.insert(Under(TFigureKind::fkCharacter));
  // 24 is a multiple of eight again, so a walk would be due. Only the enemy under the pointer
  // holds it back.
  Game->FrameCounter = 24;
  Form->AniView1AfterDisplay(nullptr);
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"highlighted"}) << "highlighted, not walked to";
  Game->LMouseButton = false;
}

TEST_F(PlayTest, ShouldRunCountsTheHeightTwice) {
  // The limit lies between whole numbers: 173^2 = 29929 is under 30000 and 174^2 = 30276 is over.
  // Vertically 87 counts as 174 and runs, while 86 counts as 172 and gives 29584, which walks.
  EXPECT_FALSE(Form->ShouldRun(100 + 173, 100));
  EXPECT_TRUE(Form->ShouldRun(100 + 174, 100));
  EXPECT_TRUE(Form->ShouldRun(100, 100 + 87));
  EXPECT_FALSE(Form->ShouldRun(100, 100 + 86));
}

TEST_F(PlayTest, KeysPauseAndToggleXRay) {
  // FormKeyDown turns a key code into an action through this map, while ProcessKeys takes the
  // action itself and does not depend on the key assignments.
  Form->KeyMap = DefaultKeyMap();
  Form->ProcessKeys(TKeyAction::kaToggleXRay);
  EXPECT_TRUE(Form->XRayOn);
  EXPECT_TRUE(PlayerFigure->AutoTransparent);
  Form->FormKeyDown(80, 0);  // P
  EXPECT_TRUE(Form->Paused);
  EXPECT_FALSE(Form->GameRunning());
  // The same key undoes the pause, and the running state has to follow it both ways.
  Form->FormKeyDown(80, 0);
  EXPECT_FALSE(Form->Paused);
  EXPECT_TRUE(Form->GameRunning());
  Form->ProcessKeys(kaUnknown);  // no action, no harm
  Form->ProcessKeys(TKeyAction::kaShowMap);
  EXPECT_EQ(Orders.Orders.back(), "think I can't use that yet.");
}

TEST_F(PlayTest, ScreenshotsTakeTheNextFreeNumber) {
  auto Backend = std::make_unique<THeadlessBackend>();
  // The headless backend gives the game a 16-bit surface of 800 by 600 to take the picture from,
  // without a real screen.
  Game->InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Backend)));
  // With numbers 1 and 2 taken, the next picture must become 3 and overwrite neither.
  Folder.Write("screenshots/Zarn0001.bmp", "x");
  Folder.Write("screenshots/Zarn0002.bmp", "x");
  const std::string Name = Form->TakeScreenShot();
  EXPECT_NE(Name.find("Zarn0003.bmp"), std::string::npos) << Name;
  EXPECT_TRUE(FileExists(Name));
  Game->CloseDX();
}

TEST_F(PlayTest, ExitScriptsNameTheirMap) {
  // The command is found in any letter case and after other statements. The map is the first
  // parameter, without surrounding spaces and with its extension as written. A missing closing
  // bracket is accepted, but a longer word such as loadmaps does not count. Map is compared just
  // for the scripts that name one.
  const struct {
    const char* Script;
    bool Found;
    const char* Map;
  } Cases[] = {{"LoadMap(house,default,door)", true, "house"},
               {"say(hi); loadmap( cellar.lvl )", true, "cellar.lvl"},
               {"loadmap(attic", true, "attic"},
               {"loadmaps", false, ""}};
  for (const auto& C : Cases) {
    std::string Map;
    EXPECT_EQ(ExitMapOfScript(C.Script, Map), C.Found) << C.Script;
    if (C.Found) {
      EXPECT_EQ(Map, C.Map) << C.Script;
    }
  }
}

TEST_F(PlayTest, MapChangeRequestsRefuseTheCurrentAndMissingMaps) {
  Form->CurrentMapName = "Town.lvl";
  // The folder, the missing extension and the letter case are all evened out before comparing, so
  // maps\TOWN is the current Town.lvl.
  Form->LoadNewMap("maps\\TOWN", "", "start", "", "ss");
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"think I'm aready here!"});
  EXPECT_TRUE(Form->GameRunning()) << "back into the game without a fade";
  Form->LoadNewMap("nowhere", "", "start", "", "");
  // A missing map leaves the game stopped, unlike the request for the current map, and no fade is
  // begun.
  EXPECT_FALSE(Form->GameRunning());
  EXPECT_NE(Capture.Text().find("*** Error: Map not found: nowhere.lvl"), std::string::npos);
  EXPECT_EQ(Form->FadeCounter, 0);
}

TEST_F(PlayTest, AMapChangeFadesTwiceWithoutGammaThenStartsTheLevel) {
  WriteMap("house.lvl");
  // Without gamma the screen is darkened in steps, which DarkenSteps counts.
  Form->HasGamma = false;
  Orders.Orders.clear();
  DefaultCursorFrame = 1;  // a power waiting for its click as the map changes
  Form->LoadNewMap("house", "", "door", "", "se");
  EXPECT_EQ(Orders.Orders, std::vector<std::string>{"facing 4"});
  EXPECT_EQ(Form->CurrentMapName, "house.lvl");
  // LoadNewMap only sets the fade going. The level starts when timer ticks have brought this
  // counter from 2 to 0, and until then the pointer stays off.
  EXPECT_EQ(Form->FadeCounter, 2);
  EXPECT_TRUE(Form->InScreen);
  EXPECT_FALSE(Form->PointerEnabled);
  // The test calls the timer by hand. The bound of three keeps a counter that never reaches 0 from
  // hanging the test.
  for (int I = 0; I < 3 && Form->FadeCounter != 0; ++I) Form->Timer2Timer();
  EXPECT_EQ(Form->DarkenSteps, 2u);
  EXPECT_EQ(Form->FadeCounter, 0);
  EXPECT_FALSE(Form->InScreen);
  EXPECT_TRUE(Form->PointerEnabled);
  EXPECT_TRUE(Form->GameRunning());
  EXPECT_EQ(Form->PointerFrame, 0) << "the new map starts with the normal pointer";
  EXPECT_NE(Capture.Text().find("Start level"), std::string::npos) << Capture.Text();
  // The player made for the change: this map took nothing in (no registry), so it went again.
  EXPECT_EQ(::Player, nullptr);
  EXPECT_EQ(Game->KeyFigure, nullptr);
  EXPECT_NE(Capture.Text().find("the map house.lvl has no player"), std::string::npos);
}

// A script pumps the window's messages between its statements. A message that would clear the map
// (the death sequence, the last step of a map change's fade) waits until the script has ended, so
// the script's sender is never freed under it.
TEST_F(PlayTest, MessagesThatClearTheMapWaitForTheRunningScript) {
  CreateScriptGlobals();
  TStringList Registry;
  // The global points to a local list, so it is set back to null at the end of the test, before
  // the list goes.
  FigureInstances = &Registry;
  // Static, so the command's lambda can reach the form without capturing anything.
  static TfrmMain* Main = nullptr;
  Main = Form.get();
  // "fade()": the fade timer's tick arriving while the script runs.
  ScriptObject->AddCommand({"fade", [](TScriptObject&, TRSVars&) { Main->Timer2Timer(); }, AnyParamCount});
  auto Mood = [](TCharacter* C) {
    std::string Value;
    C->GetProperty("mood", Value);
    return Value;
  };
  auto NewGuard = [&] {
    // The game owns the figure and Guard is only a plain pointer to it. Clearing the map frees the
    // figure, which is why the second half of the test makes a new guard.
    auto* Guard = static_cast<TCharacter*>(Game->AddFigure(std::make_unique<TCharacter>(50, 50, 0, 1, true)));
    Guard->GUID = "guard";
    Registry.AddObject("guard", Guard);
    return Guard;
  };

  TCharacter* Guard = NewGuard();
  Form->Player = PlayerFigure.get();
  Orders.PlayerDeadFrames = 101;
  Form->AniView1AfterDisplay(nullptr);  // the frame posts the death sequence
  // Two statements are needed: the queue is pumped between them. If the waiting death message
  // cleared the map there, the second one would write to a freed guard.
  ScriptObject->RunScript(Guard, "setproperty(mood=calm); setproperty(mood=angry);");
  EXPECT_EQ(Mood(Guard), "angry");
  EXPECT_EQ(Form->Player, PlayerFigure.get()) << "not cleared while the script ran";
  ProcessMessages();
  EXPECT_EQ(Form->Player, nullptr) << "cleared once it had ended";
  EXPECT_EQ(Registry.Count(), 0);

  WriteMap("house.lvl");
  Form->HasGamma = false;
  Form->LoadNewMap("house", "", "door", "", "");
  // One tick takes the counter from 2 to 1, so the next tick is the one that changes the map.
  Form->Timer2Timer();
  ASSERT_EQ(Form->FadeCounter, 1);
  Guard = NewGuard();
  // The tick arrives from inside the script, whose next statement still needs the guard.
  ScriptObject->RunScript(Guard, "fade(); setproperty(mood=calm);");
  EXPECT_EQ(Mood(Guard), "calm");
  EXPECT_EQ(Form->FadeCounter, 1) << "the change waits";
  // The same call outside a script goes through, so the held-back tick is repeated and not lost.
  Form->Timer2Timer();
  EXPECT_LT(Registry.IndexOf("guard"), 0) << "and runs at the next tick";

  FigureInstances = nullptr;
  FreeScriptGlobals();
}

TEST_F(PlayTest, LosingTheForegroundSavesOnlyAGameInProgress) {
  // Called with no game in progress, so nothing may be logged as saved.
  Form->AppDeactivate();
  EXPECT_EQ(Capture.Text().find("AutoSave"), std::string::npos);
  Form->GameInProgress = true;
  // This time the form is told by a window message. A first parameter of 0 means that the
  // application is losing the foreground.
  PostMessage(Form->Handle(), WM_ACTIVATEAPP, 0, 0);
  ProcessMessages();
  const std::string Text = Capture.Text();
  EXPECT_NE(Text.find("AutoSave"), std::string::npos);
  EXPECT_NE(Text.find("App was Deactivated"), std::string::npos);
}

}  // namespace
