// The main window: it starts the game, owns the view `Game` and the map `GameMap`, runs the game
// loop and the 100 ms sound tick, takes the player's keys and clicks, and frees everything at the
// end.
//
// Creating the window (FormCreate) makes the view and the map, loads the window's own pictures and
// starts the sound tick. Showing it (FormShow) runs the start-up in its thirty steps, each with its
// log line: the settings of "zarn.ini", the folders and archives, the engine-wide globals, the sound
// control, the hot keys, the display and its gamma, the effects driver, the resources of the
// layers above (LoadResources), the song list, and last it posts itself the message that opens the
// splash screen. FreeAll takes everything down again in its order, the sound control last.
//
// Files: AniDemo.cpp (the window, its events and input), AniDemoStart.cpp (FormShow's steps),
// AniDemoResources.cpp (LoadResources and the window's pictures), MainGlobals.cpp (the engine-wide
// globals), AniDemoMap.cpp (loading the first map), AniDemoFree.cpp (the shut-down).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/RLESprite.h"
#include "control/GameLoop.h"
#include "control/KeyActions.h"
#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"
#include "platform/Types.h"

class TAniView;
class TAniMap;
class TAniFigure;
class TCustomIniFile;
class TSoundControl;
struct TStartupSettings;

// The message that opens the splash screen, posted at the end of the start-up.
constexpr uint32_t WM_STARTSPLASHSCREEN = 0x040E;

// The window's own pictures, as the demo builder writes them into the game folder ("form" +
// name + ".bmp"): the x-ray mask (192 x 130), the blob shadow (74 x 40), the glow (111 x 60), the
// ice trail (106 x 78) and the frames shown while a new player is built (200 x 80).
extern const char* const FormPictureFolder;  // "form\"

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
  // The application-wide handler of an exception that escaped a window message: two log lines, no
  // dialog; the program goes on.
  void AppException(const std::string& ClassName, const std::string& Message);
  // The application-wide message filter: true (handled, not dispatched) for WM_SYSKEYUP, so Alt
  // never opens a system menu.
  static bool AppMessage(const TMessage& Message);
  // The $040E handler: the splash screen, or, until the screens exist, the game on its first scene.
  void WMStartSplashScreen();

  // ---- the start-up's parts ----
  // Creates the in-game objects of the layers above; false when a step failed (logged).
  bool LoadResources();
  // The [Character] sound lists into their globals, each preloaded, then the interface sounds.
  void LoadCharacterSounds();
  // The display offers a gamma ramp on its primary surface.
  static bool HasGammaControl();

  // ---- the game ----
  void SetGameRunning(bool Value) { Loop.SetGameRunning(Value); }
  bool GameRunning() const { return Loop.GameRunning(); }
  // Lays out the first scene, hands it to the view and makes the player the key figure; false
  // (logged) when there is no scene to play.
  bool LoadMapFile();
  // Sends the player to the map point (a left click, or the button held down).
  void PlayerGoToThisSpot(int32_t MapX, int32_t MapY);
  // Applies a gamma step to the display (brought into 10..511 first).
  void SetGamma(int32_t Value);

  // ---- state others read ----
  TRunOptions RunOptions;
  bool UseTimer = false;
  int32_t Interval = 30;  // milliseconds per frame
  int32_t Gamma = 0;      // the gamma step applied last (0: none yet)
  std::string DefaultTransition;  // the loading picture of map changes that name none
  TDDGammaRamp OriginalGammaRamp;  // the display's ramp as found
  TDDGammaRamp FadeGammaRamp;      // the fades' working ramp
  bool HasGamma = false;
  bool InScreen = false;
  bool GameInProgress = false;
  bool StartupFailed = false;  // the start-up stopped (logged)
  bool Closing = false;
  // The hot keys, one action per virtual-key code. Kept here until the game state object
  // (MasterControlObject) holds the key map.
  TKeyMap KeyMap{};
  std::unique_ptr<TStringList> MapStates;  // per-map saved object state of the current game
  std::unique_ptr<TBitmap> SaveImage;      // the saved-game thumbnail, 225 x 162
  // The form's pictures (empty when their file is missing).
  std::unique_ptr<TBitmap> Image1, Image3, Image5, Image8, ImgChrAni;
  TAniFigure* Player = nullptr;  // the player's figure, owned by the view
  uint64_t FramesShown = 0;      // frames drawn since the game loop first started
  TGameLoop Loop;

 private:
  TWindowHandle Window = 0;
  bool FreedAll = false;
  std::unique_ptr<TAniView> View;
  std::unique_ptr<TAniMap> Map;
  std::unique_ptr<TSoundControl> Sound;
  std::unique_ptr<TDDSurface> Blob;
  std::unique_ptr<TRLESprite> Glow, IceTrail;
  std::unique_ptr<class TGameSeamOfMain> Seam;

  // ---- FormCreate ----
  void FormCreate();
  void CreateView();
  void CreateMap();
  void LoadFormPictures();
  void BindEngineHooks();
  void UnbindEngineHooks();

  // ---- FormShow, in its order ----
  void RunStartup();
  void StartLog();
  void SetGamePath();
  void SetViewBounds();
  void CreateMasterControlObject();
  void ApplyPathsAndArchives(const TStartupSettings& S);
  void ApplyViewSettings(const TStartupSettings& S);
  void InitializeSound(const TStartupSettings& S);
  void InitializeEventTimer(const TStartupSettings& S);
  void LoadHotKeys(const TCustomIniFile& Ini);
  void InitializeDX(const TStartupSettings& S);
  void InitializeVRX();
  void StartSongList(const TCustomIniFile& Ini);
  void StartGame();

  // ---- LoadResources ----
  void LoadConsole();
  void CreateConversationWindow();

  // ---- LoadMapFile ----
  void LogMemoryUsage();

  // ---- FreeAll ----
  void FreeScene();
  void FreeLayersAbove();
  void FreeConsole();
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
