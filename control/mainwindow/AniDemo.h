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
// Files (all in control/mainwindow/): AniDemo.cpp (creation, window messages, the frame hooks, the
// sound tick, the run options), AniDemoStart.cpp (FormShow's steps), AniDemoResources.cpp
// (LoadResources and the window's pictures), AniDemoMap.cpp (loading a map into the game),
// AniDemoFrame.cpp (the overlays before the flip and the per-frame work after it), AniDemoInput.cpp
// (the player's mouse and keys in play), AniDemoRunInput.cpp (scripted inputs of test runs),
// AniDemoTransition.cpp (changing maps and its fade), AniDemoEnding.cpp (death, the ending pages,
// the end fade), AniDemoFree.cpp (the shut-down). The engine-wide globals it creates are in
// control/MainGlobals.cpp.
#pragma once

#include <cstdint>
#include <functional>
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

class TAdventureLog;
class TAniView;
class TAniMap;
class TCharacter;
class TGameObject;
class TSavedGames;
struct TSavedCompanion;
class TAniFigure;
class TCustomIniFile;
class TSoundControl;
struct TStartupSettings;
struct TNewCharacterChoice;

// The messages the main window posts itself to chain the front-end screens (no parameters).
constexpr uint32_t WM_STARTMAINMENU = 0x0401;
constexpr uint32_t WM_STARTOPTIONS = 0x0402;
constexpr uint32_t WM_STARTLOAD = 0x0403;  // posted by nothing
constexpr uint32_t WM_STARTSAVE = 0x0404;  // posted by nothing
constexpr uint32_t WM_STARTNEWCHARACTER = 0x0405;
constexpr uint32_t WM_STARTCREDITS = 0x0407;
constexpr uint32_t WM_DONE = 0x0408;
constexpr uint32_t WM_STARTSELECTCHARACTER = 0x040C;
constexpr uint32_t WM_STARTLOADGAME = 0x040D;
// The message that opens the splash screen, posted at the end of the start-up.
constexpr uint32_t WM_STARTSPLASHSCREEN = 0x040E;
// Posted by the frame that finds the player dead long enough: the death sequence runs after it.
constexpr uint32_t WM_PLAYERDEATH = 0x0430;
// A quick load asked for while a script or a frame still held the map's objects: it runs once
// neither does.
constexpr uint32_t WM_QUICKLOAD = 0x0431;
// Posted by an ending with no pages to show: the game ends once no script holds the map.
constexpr uint32_t WM_ENDINGDONE = 0x0432;
// The sound tick: music fades, and the map's sound players and event timers.
constexpr uint32_t SFXTimerId = 1;
constexpr uint32_t SFXTimerInterval = 100;
// The fade timer of map changes, and its step.
constexpr uint32_t FadeTimerId = 2;
constexpr uint32_t FadeTimerInterval = 10;
// The timer of the run options' "after=" inputs.
constexpr uint32_t AfterTimerId = 3;
// The end fade's timer: asked for every millisecond, it ticks at the platform's shortest interval.
constexpr uint32_t EndFadeTimerId = 4;
constexpr uint32_t EndFadeTimerInterval = 1;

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
// tools): "frames=N" ends the program after N frames of the game loop, or sooner when the game ends
// (the player's death, the ending, the end fade, a quit), and logs where the player stands then;
// "shot=FILE" writes the last frame shown as a BMP picture to FILE when it ends,
// "click=X,Y" clicks the left button at that screen point once the first frame is shown,
// "hold=X,Y" presses it there and keeps it down, "key=CODE" presses that virtual key then;
// "key=CODE@N" presses it once N frames have been shown, "map=NAME@N" changes to that map then
// (each may be given several times). Other arguments are left to others (the log reads "DEBUG=").
//
// "at=FRAME,WHAT[,ARGUMENTS]" (any number of them) posts the window messages of one input after
// that frame, as a player's hand would: "click,X,Y", "press,X,Y" (a click where the pointer
// already rests: no move before it), "hold,X,Y" (pressed and left down),
// "release,X,Y", "move,X,Y", "drag,X,Y" (a move with the left button held, as after "hold"),
// "key,CODE", "clickon,GUID[,DX,DY]" (the pointer moves onto the map
// object of that GUID, or to the map point DX, DY from its position, and clicks there two frames
// later, once the view has seen the pointer there), "moveon,GUID[,DX,DY]" (the pointer moves
// there and stays, no click), and
// "rclick,X,Y", "rpress,X,Y" and "rclickon,GUID[,DX,DY]" (the same with the right button),
// "where[,GUID]" (logs the map and where the player stands, and that object's place and, for a
// character, its damage, whether it is dead, the power points it has used, its active powers and
// whether it is hidden (not enabled: a spawned copy still waiting), for
// an event timer the ticks left and whether it has stopped; a second line then gives the
// character's name, difficulty, hit and power points and titles),
// "shot,FILE" (writes what the display shows to FILE as a BMP picture), "pointer" (logs the
// pointer's cell and the message beside it), "focuslost" and "focusback" (the program loses the
// foreground, as to another window, and gets it back), and "seams" (logs every seam of the layers,
// "Seam NAME: CLASS", the class of the object that answers it, or "null" while nobody does).
//
// "after=MS,WHAT[,ARGUMENTS]" (any number of them, in their order) posts the same inputs by the
// clock instead, each MS milliseconds after the one before (the first after the start-up), also
// while a screen is up and no frames run: the front end's runs (the splash, the menus) use them.
// "after=MS,frame,N" holds the inputs after it until the game has shown frame N, and
// "after=MS,stopped" until the game loop stands still (a screen the play opened is up, or the game
// is over); the next then follows its own MS later. So one chain plays the front end, the game
// and the screens the game opens in turn.
struct TRunInput {
  int64_t Frame = 0;
  std::string What;
  int32_t X = 0, Y = 0;  // the screen point or, for "key", the code in X
  std::string Name;      // the GUID of "clickon" and "where"
  bool Offset = false;   // "clickon" aims at the map point (X, Y) from the object's position
};
// (each may be given several times); "script=N:TEXT" runs the script TEXT with the player as its
// sender after frame N, "focus=N:GUID" hands the control to the registered character GUID then;
// "seed=N" seeds the generator with N wherever the game would seed it from the clock, so that a
// run repeats draw for draw (a run with "frames=" also times its sound players and event timers by
// its frames); "powers=NAME,NAME..." gives a new game's player those powers (script
// names) besides its own (the power bar shows them all in the registry's order);
// "loadshots=PREFIX" writes what the display shows to PREFIX1.bmp, PREFIX2.bmp, ... as each
// phase of a map load's bar ends (the next phase's colour comes, or the loading box goes). Other
// arguments are left to others (the log reads "DEBUG=").
struct TRunOptions {
  std::vector<TRunInput> Inputs;  // in frame order
  std::vector<TRunInput> After;   // in their order; Frame holds the milliseconds
  size_t NextAfter = 0;
  size_t NextInput = 0;           // the first input not posted yet
  int64_t FrameLimit = -1;  // -1: no limit
  std::string ShotFile;     // "" : no picture
  std::string LoadShots;    // "" : no pictures of the loading bar
  int32_t LoadShotsWritten = 0;
  bool Click = false;
  bool Hold = false;        // the button stays down after the press
  TPoint ClickAt;
  int32_t ClickEvery = 0;   // frames between repeated clicks; 0: one click
  int32_t Clicks = 1;       // clicks in all when repeated
  int32_t Key = -1;         // -1: none
  std::vector<std::pair<uint64_t, int32_t>> KeysAt;      // frame, virtual key
  std::vector<std::pair<uint64_t, std::string>> MapsAt;  // frame, map file
  struct TTimed {
    uint64_t Frame = 0;
    std::string Text;
  };
  std::vector<TTimed> Scripts;  // run in order after their frames
  std::vector<TTimed> Focus;    // GUIDs
  int64_t Seed = -1;            // -1: the clock seeds the generator
  std::vector<std::string> Powers;  // given to a new game's player
  // "start=map": straight into the game's first scene without the front end (also every run with
  // a frame limit, which counts frames of play); "start=front" (the default otherwise): the splash.
  bool StartInMap = false;
};
TRunOptions ParseRunOptions(const std::vector<std::string>& Args);
// One "at=" value; false when it is not one of the inputs above.
bool ParseRunInput(const std::string& Text, TRunInput& Input);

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
  // The window's key-down event: FormKeyDown while the play has the keys, an open screen's own
  // handler while it is up (the screen binds it; ReattachInput binds FormKeyDown again).
  using TKeyDownEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
  TKeyDownEvent OnKeyDown;
  // The view's three mouse events and the key event back to the play's handlers, the window's
  // wheel to nobody; DetachInput leaves the mouse and the keys with nobody.
  void ReattachInput();
  void DetachInput();
  void FormKeyDown(uint16_t Key, TShiftState Shift);
  void AniView1MouseDown(TAniView* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                         int32_t MapX, int32_t MapY);
  void AniView1MouseUp(TAniView* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                       int32_t MapX, int32_t MapY);
  void AniView1MouseMove(TAniView* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  void AniView1BeforeDisplay(TObject* Sender);
  void AniView1AfterDisplay(TObject* Sender);
  void SFXTimerTimer();
  // A frame of a paced run: the sound players' and event timers' ticks its game time has reached.
  void TickPacedClock();
  // Losing the foreground during a game saves it as "AutoSave".
  void AppActivate() {}
  void AppDeactivate();
  // Performs one hot-key action (also the watch icon's and the map icon's clicks).
  void ProcessKeys(TKeyAction Action);
  // The four left-click orders of the focus character.
  void PlayerAttackAnotherCharacter(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  void PlayerApproachNonEnemy(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  void PlayerApproachNonCharacter(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  void PlayerGoToThisSpot(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  // Whether the focus character runs rather than walks to the map point.
  bool ShouldRun(int32_t X, int32_t Y) const;
  // Writes the screen to the first free "screenshots\ZarnNNNN.bmp"; the file's name, "" on failure.
  std::string TakeScreenShot();
  // ---- map changes ----
  // Asks for a change to another map (a script's map exit): the screen fades out, then the map
  // is loaded and the game goes on there.
  void LoadNewMap(const std::string& FileName, const std::string& Scene, const std::string& AStartPoint,
                  const std::string& Transition, const std::string& Facing);
  // One step of the fade (every 10 ms while a map change runs).
  void Timer2Timer();
  bool TransitionToANewMap();
  void PlaceNPCList();
  // Frees the map's objects (and unless KeepResources the art), clears the map and the lists;
  // false when a step failed (each is logged, the next still runs).
  bool ClearResources(bool KeepResources);
  void FreeFigureImages();
  // Loads the saved game of that name; false when it is not there.
  bool LoadASaveGame(const std::string& SaveName);
  void SetCurrentTheme(const std::string& Theme) { CurrentTheme = Theme; }
  // Whether a map of that name is there (a loose file under the art path or an archive entry).
  static bool MapExists(const std::string& FileName);
  // The application-wide handler of an exception that escaped a window message: two log lines, no
  // dialog; the program goes on.
  void AppException(const std::string& ClassName, const std::string& Message);
  // The application-wide message filter: true (handled, not dispatched) for WM_SYSKEYUP, so Alt
  // never opens a system menu.
  static bool AppMessage(const TMessage& Message);
  // The $040E handler: the splash screen; a run that asks for the map ("start=map", and every run
  // with a frame limit) and a program without the screens go to the game's first scene at once.
  void WMStartSplashScreen();
  // $0408: everything is freed and the window closes.
  void WMDone();
  // $0403 and $0404 (which nothing posts): the input is detached, the pointer shows its default.
  void WMStartLoad();
  // A new game on the first map the settings name, the old game's map and state cleared first (a
  // program without the character screens).
  void StartDemoGame();
  // ---- a new character (NewGame.cpp) ----
  // The first steps of both character screens: false (the main menu posted, MissingText logged)
  // when RequiredFile is not under the art folder; else the old game cleared, the first map and the
  // intro pages (+ JournalExtension) taken from "zarn.ini", the input detached.
  bool PrepareNewGame(const std::string& RequiredFile, const std::string& MissingText,
                      const std::string& JournalExtension);
  // A character screen closed with a character: the player made from the choice and written to
  // the gallery, and the game started.
  void FinishNewCharacter(const TNewCharacterChoice& Choice);
  // The party of the player, the first map loaded, the intro journal opened.
  void StartTheDamnGame();
  // The first map of a new game: [Settings] StartFile, or TestFile when that is empty.
  static std::string FirstMapOfSettings(const TCustomIniFile& Ini);
  // Loads CurrentMapName as a new game's first map (with PlaceParty the party on StartPoint):
  // false when no map is named or it cannot be loaded, and the program then ends with the reason
  // on the terminal and an error code.
  bool LoadFirstMap(bool PlaceParty);
  // The picture strip shown while the player is built (150 ms ticks).
  void ShowCreateAnimation();
  void HideCreateAnimation();
  void ChrAnimationTimerTimer();

  // ---- the start-up's parts ----
  // Creates the in-game objects of the layers above; false when a step failed (logged).
  bool LoadResources();
  // The [Character] sound lists into their globals, each preloaded, then the interface sounds.
  void LoadCharacterSounds();
  // The display offers a gamma ramp on its primary surface.
  static bool HasGammaControl();

  // ---- the party and the focus (Party.cpp) ----
  // The player takes control of Character, and the camera follows it; the former focus character
  // goes back to its party AI.
  void ChangeFocus(TCharacter* Character);
  // Takes a character into the player's company (anything else is ignored): it joins PartyList,
  // takes the player's alliance and follows the player through its party AI.
  void AddToParty(TGameObject* Character);
  // Lets a member go; a character that is not in PartyList is left as it is.
  void RemoveFromParty(TCharacter* Character);
  // The mouse pointer takes part in the play, or not (and is drawn, or not).
  void SetPointerEnabled(bool Value);
  // The end of the story: the ending's journal pages, then the main menu (ShowEnding; without
  // pages the map goes at once, as after them); the end fade, then the main menu (EndGame). Each ends the game in progress as it begins (GameEnds): a
  // loss of the foreground during the pages, the fade or the defeat picture saves nothing, so the
  // player's autosave never holds a finished or dead game.
  void ShowEnding();
  void GameEnds();
  // Back to the main menu after a game ended (a death, the ending, the end fade, a quit): the game
  // in progress is over, so no autosave can store the ended game over the player's, and nothing
  // the play set for itself outlives it (ForgetTheEndedGame).
  void ReturnToMenuAfterGameEnded();
  void ForgetTheEndedGame();
  // A run with a frame limit ends when the game does: the defeat picture, the ending's first page
  // or the way back to the main menu is the last thing it shows.
  void EndRunWithTheGame();
  void EndGame();
  // One step of the end fade (the timer's tick).
  void Timer3Timer();
  // The ending's journal has closed (its last page turned): the map goes, the main menu comes.
  void CloseEnding();
  // The defeat picture has closed: the main menu comes.
  void CloseDeath();
  // Adds the journal pages of the comma list to the adventure log.
  void AddLogEntry(const std::string& Pages);
  // The timed scripts and focus changes of the run options due after this frame.
  void RunTimedOptions();
  // "Party: <GUID> at X,Y ..." for the companions, and ", focus on <GUID>" when the player does
  // not have it; empty for the player alone (logged when a run ends).
  std::string PartyReport() const;
  // The companions go with the player to the next map: taken before the old map is cleared, made
  // again on the new one (unless it has a character of the same GUID) and in the party before it
  // is placed on the start point. Until the saved games make the player again from memory, the
  // player travels the same way.
  void TakeTravellingCompanions();
  void FreeUnplacedPlayer();
  // The companions of a loaded save travel onto its map as those of a map change do.
  void TakeSavedCompanions(std::vector<TSavedCompanion> Companions);
  void BringTravellingCompanions();
  std::vector<std::unique_ptr<TCharacter>> Travellers;  // not on any map while they travel

  // ---- the game ----
  void SetGameRunning(bool Value) { Loop.SetGameRunning(Value); }
  bool GameRunning() const { return Loop.GameRunning(); }
  // The map's objects may be freed now: no script runs (a script holds its sender and target
  // across the messages it pumps between statements) and the view is not inside its frame.
  // Map changes, loads and the death sequence wait for this.
  bool AtSafePoint() const;
  // The step that Msg asked for (Pending set) is due: true once at a safe point (Pending then
  // cleared); before it Msg is posted again and false returned.
  bool DueAtSafePoint(bool& Pending, uint32_t Msg);
  // Loads CurrentMapName with its scene: false (logged) when it could not be loaded, and then the
  // program ends with the reason on the terminal and an error code. Unless NewGame the map's
  // stored state comes back; with PlaceParty the party stands on StartPoint.
  bool LoadMapFile(bool NewGame = true, bool PlaceParty = false);
  // Applies a gamma step to the display (brought into 10..511 first).
  void SetGamma(int32_t Value);
  // A phase of the loading bar has ended: a run asked for "loadshots" writes the display.
  void WriteLoadShot();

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
  bool ProgramFailed = false;  // the start-up or a map load ended the program (logged, said on the terminal)
  // Logs Text and says it on the terminal, once: the program then ends with an error.
  void ReportFailure(const std::string& Text);
  bool Closing = false;
  // The hot keys, one action per virtual-key code. Kept here until the game state object
  // (MasterControlObject) holds the key map.
  TKeyMap KeyMap{};
  std::unique_ptr<TBitmap> SaveImage;      // the saved-game thumbnail, 225 x 162
  std::string DeathScreen;                 // the death screen's picture, set by scripts; saved
  std::unique_ptr<TAdventureLog> AdventureLog;  // the journal of the game being played
  // The saved games and the per-map states of the game being played (installed as SavedGames).
  std::unique_ptr<TSavedGames> Saves;
  // The form's pictures (empty when their file is missing).
  std::unique_ptr<TBitmap> Image1, Image3, Image5, Image8, ImgChrAni;
  TAniFigure* Player = nullptr;  // the player's figure, owned by the view
  // ---- play ----
  bool PointerEnabled = false;  // the mouse pointer takes part (off during map changes)
  int32_t PointerFrame = 0;     // the pointer cell shown
  TAniFigure* HighlightedObject = nullptr;
  int16_t LastZoneId = -1;
  bool Paused = false;
  bool StayStopped = false;
  int32_t ComboCounter = 0;  // -1..7: the blows of a combination so far
  bool XRayOn = false;
  // ---- map changes ----
  std::string CurrentMapName;  // the map file's name with its extension
  std::string CurrentScene;
  std::string StartPoint;        // the group of path corners where the party is placed
  std::string TransitionPicture;  // the pending change's loading picture without ".bmp"
  std::string MapDisplayName;
  std::string CurrentTheme;
  int32_t FadeCounter = 0;  // fade steps left; -1 while the final step is pending
  uint8_t FadeLevel = 255;
  bool JournalQueued = false;
  uint32_t DarkenSteps = 0;  // fade steps done without a gamma ramp (for tests)
  int32_t LoaderPercent = 0;  // the loading bar
  uint64_t FramesShown = 0;      // frames drawn since the game loop first started
  // A run with a frame limit keeps the game's own clock by its frames: each frame is Interval
  // milliseconds of game time, and the 100 ms tick of the map's sound players and event timers
  // comes from it instead of the wall clock, so a run repeats alike on a busy machine.
  bool FramePaced() const { return RunOptions.FrameLimit >= 0; }
  int64_t PacedClockMs = 0;      // game time since the last paced tick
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
  void CreateSavedGames();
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

  // ---- the ending without pages ----
  bool EndingPending = false;
  void EndWithoutPages();

  // ---- LoadResources ----
  void LoadConsole();
  void CreateConversationWindow();

  // ---- the frame hooks ----
  bool DeathPending = false;
  void ShowPointer(int32_t Frame);
  void HoverMapExit();
  void HighlightUnderPointer();
  void StepSpawns();
  bool CheckDeath();
  void BeginDeathSequence();
  void QuickLoad();
  void WalkWhileHeld();
  // ---- input ----
  void ClickLeft(TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY);
  void ClickRight(int32_t MapX, int32_t MapY);
  void AttackWith(TAniFigure* F, int32_t Strength);
  void ApproachOrActOn(TAniFigure* F, int32_t MapX, int32_t MapY);
  bool Stealthed() const;
  void TogglePause();
  void ToggleDigitPower(uint16_t Key);
  void StartFade();
  // One fade step: the gamma ramp down by LevelStep, or the screen darkened once. TimerName
  // names the timer in the logged failures.
  void FadeStep(uint8_t LevelStep, const char* TimerName);
  void FinishMapChange();

  // ---- LoadMapFile ----
  void SetLoaderPercent(int32_t Percent);
  void MakePlayerTheKeyFigure();
  void LogMemoryUsage();

  // ---- FreeAll ----
  void FreeScene();
  void FreeLayersAbove();
  void FreeConsole();
  void FreePakManagers();
  void FreeDisplay();
  void FreeSound();

  // What the display shows, as a BMP picture in File; logs Written + File (or the failure).
  void WriteDisplay(const std::string& File, const std::string& Written);
  void WriteShot();
  void EndRun();
  void PostClick();
  void PostInputsDue();
  void PostInput(const TRunInput& Input);
  void PostTimedInput();
  void ScheduleNextAfter();
  void AfterTimerTick();
  void CheckStopRequest();
};

// The one main window; nullptr outside its life.
extern TfrmMain* frmMain;

// Asks the main window to close from outside the main thread's normal flow (a signal handler may
// call it): the next sound tick closes the window.
void RequestStop();
bool StopRequested();
