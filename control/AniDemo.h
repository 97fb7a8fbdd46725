// The main window: it starts the game, owns the view `Game` and the map `GameMap`, runs the game
// loop and the 100 ms sound tick, takes the player's keys and clicks, and frees everything at the
// end.
//
// Creating the window (FormCreate) makes the view and the map and starts the sound tick. Showing
// it (FormShow) does the rest of the start-up, step by step: the folders and archives from
// "zarn.ini", the engine-wide lists, the sound control, the display, the effects driver, the
// window's own pictures, the song list and the first scene, and then it starts the game loop.
// FreeAll takes everything down again in its order, the sound control last.
//
// Files: AniDemo.cpp (the window, its events and input), AniDemoStart.cpp (the start-up steps),
// AniDemoMap.cpp (loading the first map), AniDemoFree.cpp (the shut-down).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "control/GameLoop.h"
#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "platform/Types.h"

class TAniView;
class TAniMap;
class TAniFigure;
class TCustomIniFile;
class TPartManager;
class TSoundControl;

// The log of the main window's unit: made before the window (and before the single-instance test),
// on the game folder's "Zarn.log"; false when it cannot be made (another copy holds it).
bool CreateMainLog();
// Writes the three shut-down lines and frees the log.
void FreeMainLog();

// What a run of the program is asked to do besides playing, from its command line (tests and
// tools): "frames=N" ends the program after N frames of the game loop (and logs where the player
// stands then), "shot=FILE" writes the last frame shown as a BMP picture to FILE when it ends,
// "click=X,Y" clicks the left button at that screen point once the first frame is shown. Other
// arguments are left to others (the log reads "DEBUG=").
struct TRunOptions {
  int64_t FrameLimit = -1;  // -1: no limit
  std::string ShotFile;     // "" : no picture
  bool Click = false;
  TPoint ClickAt;
};
TRunOptions ParseRunOptions(const std::vector<std::string>& Args);

class TfrmMain : public TObject {
 public:
  // Runs FormCreate.
  TfrmMain();
  // Runs FreeAll when it has not run, then frees the view and the map.
  ~TfrmMain() override;
  TfrmMain(const TfrmMain&) = delete;
  TfrmMain& operator=(const TfrmMain&) = delete;

  void FormShow();
  // The shut-down: safe to call again, and over a start-up that stopped half-way.
  void FreeAll();
  // Ends the program: the game stops and the application terminates once the pump returns.
  void Close();

  TWindowHandle Handle() const { return Window; }
  // Every message of the window passes here (the view's mouse messages first).
  void WndProc(TMessage& Message);

  // ---- events ----
  void FormKeyDown(uint16_t Key, TShiftState Shift);
  void AniView1MouseDown(TAniView* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                         int32_t MapX, int32_t MapY);
  void AniView1MouseUp(TAniView* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                       int32_t MapX, int32_t MapY);
  void AniView1BeforeDisplay(TObject* Sender);
  void AniView1AfterDisplay(TObject* Sender);
  void SFXTimerTimer();
  // The application-wide handler of an exception that escaped a window message.
  void AppException(const std::string& ClassName, const std::string& Message);

  // ---- the game ----
  void SetGameRunning(bool Value) { Loop.SetGameRunning(Value); }
  bool GameRunning() const { return Loop.GameRunning(); }
  // Loads the first map from its file, hands it to the view and makes the player (the character
  // registered as "player") the key figure; false (logged) when there is no map to play.
  bool LoadMapFile();
  // Sends the player to the map point (a left click, or the button held down).
  void PlayerGoToThisSpot(int32_t MapX, int32_t MapY);

  // ---- state others read ----
  TRunOptions RunOptions;
  bool UseTimer = false;
  int32_t Interval = 30;  // milliseconds per frame
  int32_t Gamma = 0;      // the gamma step applied last (0: none yet)
  TDDGammaRamp OriginalGammaRamp;
  bool HasGamma = false;
  bool InScreen = false;
  bool GameInProgress = false;
  bool StartupFailed = false;  // the start-up stopped (logged)
  bool Closing = false;
  TAniFigure* Player = nullptr;  // the player's figure, owned by the view
  uint64_t FramesShown = 0;      // frames drawn since the game loop first started
  TGameLoop Loop;

 private:
  TWindowHandle Window = 0;
  bool FreedAll = false;
  std::unique_ptr<TAniView> View;
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TSoundControl> Sound;
  std::unique_ptr<TPartManager> Parts;
  std::unique_ptr<TDDSurface> Blob;
  std::unique_ptr<class TGameSeamOfMain> Seam;

  // ---- FormCreate ----
  void FormCreate();
  void CreateView();
  void CreateMap();
  void BindEngineHooks();
  void UnbindEngineHooks();

  // ---- FormShow, in its order ----
  void StartLog();
  void SetGamePath();
  void SetViewBounds();
  void ReadSettings(const TCustomIniFile& Ini);
  void ReadPathsAndOpenArchives(const TCustomIniFile& Ini);
  void ReadDisplaySettings(const TCustomIniFile& Ini);
  void CreateGlobals();
  void InitializeSound(const TCustomIniFile& Ini);
  void LoadCharacterSounds(const TCustomIniFile& Ini);
  void InitializeEventTimer(const TCustomIniFile& Ini);
  void InitializeDX(const TCustomIniFile& Ini);
  void SetGamma(int32_t Value);
  void InitializeVRX();
  bool LoadResources();
  void StartSongList(const TCustomIniFile& Ini);
  void StartGame();

  // ---- LoadResources ----
  void LoadConsole();

  // ---- FreeAll ----
  void FreeScene();
  void FreeGlobals();
  void FreePakManagers();
  void FreeDisplay();
  void FreeSound();

  void WriteShot();
  void EndRun();
  void PostClick();
  void CheckStopRequest();
};

// The one main window; nullptr outside its life.
extern TfrmMain* frmMain;

// Asks the main window to close from outside the main thread's normal flow (a signal handler may
// call it): the next sound tick closes the window.
void RequestStop();
bool StopRequested();
