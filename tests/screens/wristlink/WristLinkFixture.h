// The wrist-link's tests: a game folder of their own with the demo's wrist-link pictures, a main
// window and the screens layer (the pointer, the message box, the wrist-link itself), a game state,
// a watch icon, saved games that only note what they are asked to write, and input that goes
// where the open screen has bound it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "control/ControlSeams.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/display/HeadlessBackend.h"
#include "screens/ScreensLayer.h"
#include "screens/YesNoOKScreen.h"
#include "screens/hud/Hud.h"
#include "screens/wristlink/MainWLScreen.h"
#include "screens/wristlink/WristLinkSwitching.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/DemoFrontEnd.h"
#include "tools/writers/DemoWristLink.h"

namespace wristlinktest {

// Saves as the page asks for them: each one a folder with a small game.idx, unless Fail.
class TNotedSaves : public ISavedGames {
 public:
  std::vector<std::string> Saved;
  bool Fail = false;
  void CaptureSaveImage() override {}
  bool SaveMapDataToDisk(const std::string& Name) override {
    Saved.push_back(Name);
    if (Fail) return false;
    return WriteFileAtomic(GamePath + "savegames/" + Name + "/game.idx", "[player]\r\ncharactername=Hero\r\n\r\n");
  }
  void StoreMapState() override {}
  void RestoreMapState() override {}
  bool LoadPlayerFromMemory() override { return false; }
  bool ReadSaveGame(const std::string&) override { return false; }
  bool LoadPlayer(const std::string&) override { return false; }
  void ClearGame() override {}
};

class WristLinkTest : public ::testing::Test {
 public:
  void SetUp() override {
    SavedGamePath = GamePath;
    SavedArtPath = ArtPath;
    GamePath = ArtPath = Folder.Path + "/";
    WriteDemoFrontEnd(Folder.Path);
    WriteDemoWristLink(Folder.Path);
    Application = &App;
    ResetInputState();
    SetMessageClock(&Clock);
    Form = std::make_unique<TfrmMain>();
    Form->Loop.UseTimer = true;
    Game->InitDX(0, 800, 600, 16,
                 std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>(4)));
    ScreenWidth = 800;
    ScreenHeight = 600;
    ScreensLayer = &Layer;
    PlayOverlays = &Layer;
    Layer.CreatePopup();
    Layer.CreateMousePointer();
    Layer.CreateScreens();
    Layer.EnableMousePointer();
    State = std::make_unique<TGameControlObject>();
    MasterControlObject = State.get();
    Folder.Write("zarn.ini", "[WatchIcon]\r\nleft=10\r\ntop=552\r\n");
    Watch = std::make_unique<TWatchIcon>(Folder.File("zarn.ini"));
    WatchIcon = Watch.get();
    SavedGames = &Saves;
    MessageWaitingLamp = BioWaitingLamp = false;
  }
  void TearDown() override {
    SavedGames = nullptr;
    WatchIcon = nullptr;
    Watch.reset();
    Layer.FreeScreens();
    MasterControlObject = nullptr;
    State.reset();
    ScreensLayer = nullptr;
    PlayOverlays = nullptr;
    Form.reset();
    SetMessageClock(nullptr);
    Application = nullptr;
    ResetInputState();
    GamePath = SavedGamePath;
    ArtPath = SavedArtPath;
    MessageWaitingLamp = BioWaitingLamp = false;
  }

  // ---- input, to whichever screen has bound it ----
  void Press(int32_t X, int32_t Y) {
    auto Handler = Game->OnMouseDown;
    if (Handler) Handler(Game, TMouseButton::mbLeft, 0, X, Y, 0, 0);
  }
  void Release(int32_t X, int32_t Y) {
    auto Handler = Game->OnMouseUp;
    if (Handler) Handler(Game, TMouseButton::mbLeft, 0, X, Y, 0, 0);
  }
  void Click(int32_t X, int32_t Y) {
    Press(X, Y);
    Release(X, Y);
  }
  void Move(int32_t X, int32_t Y) {
    auto Handler = Game->OnMouseMove;
    if (Handler) Handler(Game, 0, X, Y, 0, 0);
  }
  void Key(uint16_t Code, TShiftState Shift = 0) {
    auto Handler = Form->OnKeyDown;
    if (Handler) Handler(Form.get(), Code, Shift);
  }
  void Type(const std::string& Text) {
    for (char C : Text) Key(uint16_t(C >= 'a' && C <= 'z' ? C - 32 : C));
  }

  // ---- the wrist-link ----
  // Opens it as the main window does, on Page.
  void Open(uint8_t Page = waMenu) { screens::BeginWristLink(Page); }
  TMainWLScreen& Main() { return *MainWLScreen; }
  TFullScreenInterface* Child() { return MainWLScreen->Child(); }
  template <class T>
  T* ChildAs() {
    return dynamic_cast<T*>(Child());
  }
  // The message box open over Parent, or null.
  static TYesNoOKScreen* BoxOver(TWristLinkInterface* Parent) {
    return Parent ? dynamic_cast<TYesNoOKScreen*>(Parent->Child()) : nullptr;
  }
  // The centre of a menu row (1-based).
  TPoint Row(int32_t K) const {
    const TRect& R = MainWLScreen->MenuOptions[size_t(K - 1)].Rect;
    return {R.Left + 5, (R.Top + R.Bottom) / 2};
  }
  void ClickRow(int32_t K) {
    const TPoint P = Row(K);
    Click(P.X, P.Y);
  }

  // ---- the saved games' folder ----
  std::string SaveDir() const { return Folder.File("savegames"); }
  void MakeSave(const std::string& Name) { Folder.Write("savegames/" + Name + "/game.idx", "[player]\r\n\r\n"); }
  bool SaveExists(const std::string& Name) const { return DirectoryExists(SaveDir() + "/" + Name); }

  uint16_t Shown(int32_t X, int32_t Y) const { return lpDDSFront->Row(Y)[X]; }
  static uint16_t Px(TColor C) { return ColorTo16(C, TPixelFormat::pf565); }

  TTempFolder Folder{"zarn_wristlink_"};
  std::string SavedGamePath, SavedArtPath;
  TTestClock Clock;
  TApplication App;
  TScreensLayer Layer;
  std::unique_ptr<TfrmMain> Form;
  std::unique_ptr<TGameControlObject> State;
  std::unique_ptr<TWatchIcon> Watch;
  TNotedSaves Saves;
  TLogCapture Capture{Folder};
};

}  // namespace wristlinktest
