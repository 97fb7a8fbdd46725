// The main window: creation, its window messages, keys and clicks, the frame hooks, the sound tick
// and the test-run options.
#include "control/mainwindow/AniDemo.h"

#include "control/MainLog.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <typeinfo>

#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/LogFile.h"
#include "base/ProgramSeam.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "control/AdventureLog.h"
#include "control/ControlSeams.h"
#include "control/PlayOrders.h"
#include "control/saves/SaveImage.h"
#include "control/saves/SavedGames.h"
#include "control/script/Engine.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Parts.h"
#include "mapengine/resources/Resource.h"
#include "objects/Character.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"

TfrmMain* frmMain = nullptr;

namespace {

// Atomic because RequestStop may set it from a signal handler while the main thread reads it;
// CheckStopRequest takes the request back and does the closing.
std::atomic<bool> StopFlag{false};

// The class of an exception as a reader of the log knows it.
std::string ExceptionClassName(const std::exception& E) {
  // On a reference to a polymorphic type, typeid gives the class actually thrown, but with GCC and
  // Clang its name is mangled. __cxa_demangle returns a malloc'ed string, hence the free; when it
  // fails, the mangled name is used instead.
  const char* Name = typeid(E).name();
  int Status = 0;
  char* Plain = abi::__cxa_demangle(Name, nullptr, nullptr, &Status);
  std::string Result = Status == 0 && Plain ? Plain : Name;
  std::free(Plain);
  return Result;
}


// The command line's parameters, without the program's name.
std::vector<std::string> CommandLineArgs() {
  std::vector<std::string> Args;
  for (int I = 1; I <= ParamCount(); ++I) Args.push_back(ParamStr(I));
  return Args;
}

}  // namespace

// The player's figure, as the engine asks for it while it draws.
class TGameSeamOfMain : public IGameSeam {
 public:
  explicit TGameSeamOfMain(const TfrmMain& AForm) : Form(AForm) {}
  TAniFigure* PlayerFigure() const override { return Form.Player; }
  // The :: reaches the global variable; without it the name would mean this method itself.
  bool CameraFollows() const override { return ::CameraFollows; }

 private:
  // A reference, so the seam must not outlive the window; UnbindEngineHooks frees it in the
  // destructor.
  const TfrmMain& Form;
};

void RequestStop() { StopFlag = true; }
bool StopRequested() { return StopFlag; }

// ---- the log of the unit ------------------------------------------------------------------------

bool CreateMainLog() {
  try {
    Log = new TLog(ExeFolder() + "Zarn.log", CommandLineArgs(), ExeFolder() + "zarn.ini");
    return true;
  } catch (...) {
    // Null marks that there is no log, which FreeMainLog and AppException test before using it.
    Log = nullptr;
    return false;
  }
}

void FreeMainLog() {
  if (!Log) return;
  Log->LogText("Terminating application...");
  Log->LogText("Terminating application...");
  Log->LogText("Application terminated");
  delete Log;
  Log = nullptr;
}

// ---- the test-run options -------------------------------------------------------------------

// "FRAME,WHAT[,ARGUMENTS]"; false for anything else.
bool ParseRunInput(const std::string& Text, TRunInput& Input) {
  std::vector<std::string> Parts;
  // Splits at the commas, trims the parts and keeps empty ones, so that the part counts checked
  // below stay exact. "120,click,400,300" gives four parts, while "120,click,400," also gives four
  // and then fails on the empty number.
  for (size_t From = 0;;) {
    const size_t Comma = Text.find(',', From);
    Parts.push_back(Trim(Text.substr(From, Comma == std::string::npos ? std::string::npos : Comma - From)));
    if (Comma == std::string::npos) break;
    From = Comma + 1;
  }
  int32_t Frame = 0;
  if (Parts.size() < 2 || !TryStrToInt(Parts[0], Frame) || Frame < 0) return false;
  Input.Frame = Frame;
  Input.What = LowerCase(Parts[1]);
  // Checks that the part exists as well as that it is a number, so a short input fails instead of
  // reading past the end.
  const auto Number = [&](size_t I, int32_t& N) { return I < Parts.size() && TryStrToInt(Parts[I], N); };
  if (Input.What == "click" || Input.What == "hold" || Input.What == "release" || Input.What == "move" ||
      Input.What == "drag" || Input.What == "press" || Input.What == "rclick" || Input.What == "rpress")
    return Parts.size() == 4 && Number(2, Input.X) && Number(3, Input.Y);
  if (Input.What == "key") return Parts.size() == 3 && Number(2, Input.X) && Input.X >= 0 && Input.X < 256;
  if (Input.What == "frame") return Parts.size() == 3 && Number(2, Input.X) && Input.X >= 0;
  if (Input.What == "stopped") return Parts.size() == 2;
  if (Input.What == "focuslost" || Input.What == "focusback" || Input.What == "pointer" || Input.What == "seams")
    return Parts.size() == 2;
  if (Input.What == "where") {
    Input.Name = LowerCase(Parts.size() == 3 ? Parts[2] : std::string());
    return Parts.size() <= 3;
  }
  if (Input.What == "shot") {
    // The file name keeps its case, unlike the GUIDs, which are lowered here.
    Input.Name = Parts.size() == 3 ? Parts[2] : std::string();
    return !Input.Name.empty();
  }
  if (Input.What == "clickon" || Input.What == "rclickon" || Input.What == "moveon") {
    Input.Name = LowerCase(Parts.size() >= 3 ? Parts[2] : std::string());
    // Three parts aim at the object itself and five at an offset from it; four parts, an offset
    // without its DY, are refused. "40,clickon,abc,10,-5" sets Offset with X = 10 and Y = -5.
    Input.Offset = Parts.size() == 5;
    return !Input.Name.empty() && (Parts.size() == 3 || (Input.Offset && Number(3, Input.X) && Number(4, Input.Y)));
  }
  return false;
}

// An argument that can't be read is skipped without a message and the defaults stay. Where an
// option holds one value the last readable one wins; the list options add up.
TRunOptions ParseRunOptions(const std::vector<std::string>& Args) {
  TRunOptions Options;
  bool StartGiven = false;
  for (const std::string& Arg : Args) {
    const size_t Eq = Arg.find('=');
    if (Eq == std::string::npos) continue;
    const std::string Key = Trim(Arg.substr(0, Eq)), Value = Trim(Arg.substr(Eq + 1));
    if (SameText(Key, "frames")) {
      int32_t N = 0;
      if (TryStrToInt(Value, N) && N > 0) Options.FrameLimit = N;
    } else if (SameText(Key, "start")) {
      StartGiven = true;
      Options.StartInMap = SameText(Value, "map");
    } else if (SameText(Key, "seed")) {
      int32_t N = 0;
      if (TryStrToInt(Value, N) && N >= 0) Options.Seed = N;
    } else if (SameText(Key, "shot")) {
      Options.ShotFile = Value;
    } else if (SameText(Key, "loadshots")) {
      Options.LoadShots = Value;
    } else if (SameText(Key, "powers")) {
      for (size_t From = 0; From <= Value.size();) {
        // The last piece has no comma, so its end is brought down to the text's size; From then
        // becomes size + 1 and ends the loop. "A,,B" gives A and B, as empty names are dropped.
        const size_t Comma = std::min(Value.find(',', From), Value.size());
        if (const std::string Name = Trim(Value.substr(From, Comma - From)); !Name.empty()) Options.Powers.push_back(Name);
        From = Comma + 1;
      }
    } else if (SameText(Key, "key") || SameText(Key, "map")) {
      // Without an "@", find gives npos, so substr takes the whole value and Frame stays -1.
      // "key=27@100" goes to KeysAt for frame 100 and "key=27" becomes the single Key; a map
      // without a frame is ignored.
      const size_t At = Value.find('@');
      const std::string What = Trim(Value.substr(0, At));
      int32_t Code = 0, Frame = -1;
      if (At != std::string::npos && (!TryStrToInt(Trim(Value.substr(At + 1)), Frame) || Frame < 1)) continue;
      if (SameText(Key, "map")) {
        if (Frame > 0 && !What.empty()) Options.MapsAt.emplace_back(uint64_t(Frame), What);
      } else if (TryStrToInt(What, Code) && Code >= 0 && Code < 256) {
        if (Frame > 0) Options.KeysAt.emplace_back(uint64_t(Frame), Code);
        else Options.Key = Code;
      }
    } else if (SameText(Key, "at") || SameText(Key, "after")) {
      TRunInput Input;
      if (ParseRunInput(Value, Input)) (SameText(Key, "at") ? Options.Inputs : Options.After).push_back(Input);
    } else if (SameText(Key, "every") || SameText(Key, "clicks")) {
      int32_t N = 0;
      if (TryStrToInt(Value, N) && N > 0) (SameText(Key, "every") ? Options.ClickEvery : Options.Clicks) = N;
    } else if (SameText(Key, "script") || SameText(Key, "focus")) {
      // The first colon ends the frame number, so a script's text may hold further colons.
      const size_t Colon = Value.find(':');
      int32_t Frame = 0;
      if (Colon == std::string::npos || !TryStrToInt(Trim(Value.substr(0, Colon)), Frame) || Frame < 1) continue;
      (SameText(Key, "script") ? Options.Scripts : Options.Focus)
          .push_back({uint64_t(Frame), Trim(Value.substr(Colon + 1))});
    } else if (SameText(Key, "click") || SameText(Key, "hold")) {
      Options.Hold = SameText(Key, "hold");
      const size_t Comma = Value.find(',');
      int32_t X = 0, Y = 0;
      if (Comma != std::string::npos && TryStrToInt(Trim(Value.substr(0, Comma)), X) &&
          TryStrToInt(Trim(Value.substr(Comma + 1)), Y)) {
        Options.Click = true;
        Options.ClickAt = TPoint{X, Y};
      }
    }
  }
  // Counting frames makes sense only in play, so a limit alone skips the front end; an explicit
  // start= keeps its say, wherever it stands among the arguments.
  if (!StartGiven && Options.FrameLimit >= 0) Options.StartInMap = true;
  // Inputs are ordered by frame, and the stable sort keeps those of one frame as they were given,
  // such as a move before its press. After is left unsorted: its times are delays from the input
  // before, so the order is part of their meaning.
  std::stable_sort(Options.Inputs.begin(), Options.Inputs.end(),
                   [](const TRunInput& A, const TRunInput& B) { return A.Frame < B.Frame; });
  return Options;
}

// ---- creation -----------------------------------------------------------------------------------

TfrmMain::TfrmMain() : Loop(nullptr, 0) {
  // Set before FormCreate, so that code running during the creation can already find the window.
  frmMain = this;
  FormCreate();
  CreateSavedGames();
}

// The host holds pointers to members and lambdas over this window, so Saves must not be used after
// it. The journal is handed over as a raw pointer; a new TAdventureLog put in its place would
// leave that pointer dangling.
void TfrmMain::CreateSavedGames() {
  AdventureLog = std::make_unique<TAdventureLog>();
  TSaveHost Host;
  Host.MapName = &CurrentMapName;
  Host.Scene = &CurrentScene;
  Host.DeathScreen = &DeathScreen;
  Host.Journal = AdventureLog.get();
  // Asked for at each call, because SaveImage may still be empty now or be replaced later.
  Host.Image = [this] { return SaveImage.get(); };
  Host.CaptureImage = [this] {
    if (SaveImage) CaptureScreenImage(*SaveImage);
  };
  Host.MapExists = [](const std::string& Name) { return MapExists(Name); };
  Host.MapChangePending = [this] { return FadeCounter > 0; };
  Saves = std::make_unique<TSavedGames>(std::move(Host));
  SavedGames = Saves.get();
}

TfrmMain::~TfrmMain() {
  // Runs first, while the window, the view and the map still exist. Each global below is cleared
  // only if it still points to this window's own object, so one installed by someone else
  // survives.
  FreeAll();
  if (SavedGames == Saves.get()) SavedGames = nullptr;
  GuardTag("Main.FormDestroy", [&] {
    LogLine("Shutting down application");
    UnbindEngineHooks();
    if (Window) {
      // The timer and the window go before the view and the map, so that no tick or message
      // arrives at objects already freed.
      KillTimer(Window, SFXTimerId);
      if (InputWindow() == Window) SetInputWindow(0);
      DeallocateWindow(Window);
      Window = 0;
    }
    if (Game == View.get()) Game = nullptr;
    View.reset();
    if (GameMap == Map.get()) GameMap = nullptr;
    Map.reset();
    LogLine("Console destroyed");
  });
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormCreate() {
  // The callback captures this window, so the destructor has to deallocate the handle before the
  // object is gone.
  Window = AllocateWindow([this](TMessage& M) { WndProc(M); });
  // The application's exception handler and message filter are AppException and AppMessage,
  // called by WndProc.
  GuardTag("Form Create", [&] {
    CreateView();
    CreateMap();
    GameInProgress = false;
  });
  LoadFormPictures();
  // Replaces the empty loop of the constructor, which was made before the view and the window
  // handle existed.
  Loop = TGameLoop(View.get(), Window);
  RunOptions = ParseRunOptions(CommandLineArgs());
  // ParseRunOptions admits 0 and above, so the default -1 means that no seed was asked for and 0
  // is a valid seed.
  if (RunOptions.Seed >= 0) FixRandomizeSeed(uint32_t(RunOptions.Seed));
  BindEngineHooks();
  PlayOrders = &DefaultPlayOrders();
  // The sound tick runs from the window's creation to its end, under screens too.
  SetTimer(Window, SFXTimerId, SFXTimerInterval, [this](TWindowHandle, uint32_t) { SFXTimerTimer(); });
}

void TfrmMain::CreateView() {
  View = std::make_unique<TAniView>();
  Game = View.get();
  View->Left = 0;
  View->Top = 0;
  View->Width = 800;
  View->Height = 600;
  ReattachInput();
  View->OnBeforeDisplay = [this](TObject* S) { AniView1BeforeDisplay(S); };
  View->OnAfterDisplay = [this](TObject* S) { AniView1AfterDisplay(S); };
}

void TfrmMain::CreateMap() {
  Map = std::make_unique<TAniMap>();
  GameMap = Map.get();
  Map->SetWidth(200);
  Map->SetHeight(400);
  Map->SetAmbientIntensity(100);
  Map->SetAmbientColor(RGB(128, 158, 255));
  Map->UseLighting = true;
  Map->SetTransparentColor(clFuchsia);
  Map->SetTileSize(4);
}

void TfrmMain::ReattachInput() {
  // The keys are bound even without a view, since key messages come through WndProc and not
  // through the view.
  if (View) {
    View->BindMouse(this, &TfrmMain::AniView1MouseDown, &TfrmMain::AniView1MouseUp, &TfrmMain::AniView1MouseMove);
    View->ParentWheelHandler = nullptr;
  }
  OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) { FormKeyDown(Key, Shift); };
}

void TfrmMain::DetachInput() {
  if (View) {
    View->OnMouseDown = nullptr;
    View->OnMouseUp = nullptr;
    View->OnMouseMove = nullptr;
  }
  // Unlike a screen's own handler, an empty one makes WndProc drop the key presses.
  OnKeyDown = nullptr;
}

namespace {

// What the engine base asks of the program, answered from the application and the view.
class TProgramSeamOfMain : public IProgramSeam {
 public:
  uint32_t FrameCounter() const override { return Game ? Game->FrameCounter : 0u; }
  bool Terminating() const override { return Application && Application->Terminated; }
  // The :: calls the platform's pump; the bare name would call this method again without end.
  void ProcessMessages() override { ::ProcessMessages(); }
  bool ListenerPosition(int32_t& X, int32_t& Y) const override {
    // Without a figure to listen from, X and Y are left untouched, so a caller must look at the
    // result before using them.
    if (!Game || !Game->KeyFigure) return false;
    X = Game->KeyFigure->X;
    Y = Game->KeyFigure->Y;
    return true;
  }
};

TProgramSeamOfMain& ProgramSeamOfMain() {
  static TProgramSeamOfMain Seam;  // made on first use, not before main
  return Seam;
}

}  // namespace

// The few things the layers below read from above, and where their lines go.
void TfrmMain::BindEngineHooks() {
  Seam = std::make_unique<TGameSeamOfMain>(*this);
  // The engine gets a plain pointer while Seam keeps the ownership, so the two have to be set and
  // cleared together.
  GameSeam = Seam.get();
  ProgramSeam = &ProgramSeamOfMain();
  DisplayLogHook = [](const std::string& Line) { LogLine(Line); };
  ShowMessageLogHook = [](const std::string& Text) { LogLine(Text); };
  SetInputWindow(Window);
}

void TfrmMain::UnbindEngineHooks() {
  // Compared and cleared while Seam still holds the object; after the reset the pointer would
  // dangle and no longer match.
  if (GameSeam == Seam.get()) GameSeam = nullptr;
  Seam.reset();
  if (ProgramSeam == &ProgramSeamOfMain()) ProgramSeam = nullptr;
  DisplayLogHook = nullptr;
}

// ---- window messages ----------------------------------------------------------------------------

bool TfrmMain::AppMessage(const TMessage& Message) { return Message.Msg == WM_SYSKEYUP; }

void TfrmMain::WndProc(TMessage& M) {
  // The filter comes first, then the view; a message that either of them takes never reaches the
  // switch. Exceptions end here, are logged, and the program goes on with the next message.
  try {
    if (AppMessage(M)) return;
    if (View && View->HandleMessage(M)) return;
    switch (M.Msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (OnKeyDown) {
          TKeyDownEvent Handler = OnKeyDown;  // a screen's handler may rebind it
          // The handler takes the key by reference and may change it; the change ends with this
          // local.
          uint16_t Key = uint16_t(M.WParam);
          Handler(this, Key, KeyboardShiftState());
        }
        break;
      case WM_CLOSE: Close(); break;
      case WM_STARTTIMER: Loop.StartTimer(); break;
      case WM_STARTSPLASHSCREEN: WMStartSplashScreen(); break;
      case WM_DONE: WMDone(); break;
      case WM_STARTLOAD:
      case WM_STARTSAVE: WMStartLoad(); break;
      case WM_STARTNEWCHARACTER:
      case WM_STARTSELECTCHARACTER:
        // The demo game starts both when there is no screens layer and when the layer declines the
        // message.
        if (!(ScreensLayer && ScreensLayer->ScreenMessage(M.Msg))) StartDemoGame();
        break;
      case WM_STARTMAINMENU:
      case WM_STARTOPTIONS:
      case WM_STARTCREDITS:
      case WM_STARTLOADGAME:
        if (ScreensLayer) ScreensLayer->ScreenMessage(M.Msg);
        break;
      case WM_PLAYERDEATH: BeginDeathSequence(); break;
      case WM_QUICKLOAD: QuickLoad(); break;
      case WM_ENDINGDONE: EndWithoutPages(); break;
      case WM_ACTIVATEAPP:
        if (M.WParam)
          AppActivate();
        else
          AppDeactivate();
        break;
      default: break;
    }
  } catch (const std::exception& E) {
    AppException(ExceptionClassName(E), E.what());
  } catch (...) {
    AppException("unknown", "Unknown exception");
  }
}

void TfrmMain::AppException(const std::string& ClassName, const std::string& Message) {
  LogLine("*** Exception Class:  " + ClassName);
  LogLine("*** Exception Message:  " + Message);
  // Written out at once, so that the two lines are not lost if the program dies soon after.
  if (Log) Log->Flush();
}

// A missing view counts as being outside a frame, so the scripts alone decide then.
bool TfrmMain::AtSafePoint() const { return ScriptDepth <= 0 && !(View && View->InFrame); }

// A message handled from a script's pump or inside the frame comes again until the map's objects
// are free to go.
bool TfrmMain::DueAtSafePoint(bool& Pending, uint32_t Msg) {
  if (!Pending) return false;
  if (!AtSafePoint()) {
    // Posting instead of waiting lets the running script or frame return first. With Pending set
    // inside a script, the message comes round again until the script ends, then true is returned
    // once; further copies in the queue find Pending cleared and do nothing.
    PostMessage(Window, Msg);
    return false;
  }
  Pending = false;
  return true;
}

void TfrmMain::Close() {
  Closing = true;
  SetGameRunning(false);
  if (View) View->SetActive(false);
  if (Application) Application->Terminate();
}

// The click of the command line, as the input backend gives a press and a release.
void TfrmMain::PostClick() {
  const intptr_t At = MAKELPARAM(RunOptions.ClickAt.X, RunOptions.ClickAt.Y);
  // The key is independent of the click, so "key=" works alone; with both, the key arrives first.
  if (RunOptions.Key >= 0) PostMessage(Window, WM_KEYDOWN, uintptr_t(RunOptions.Key), 0);
  if (!RunOptions.Click) return;
  // The pointer is moved before the messages are posted, so code that asks for its position finds
  // it where the click is.
  SetCursorPos(RunOptions.ClickAt.X, RunOptions.ClickAt.Y);
  PostMessage(Window, WM_LBUTTONDOWN, MK_LBUTTON, At);
  // The press carries MK_LBUTTON because the button is down then, and the release carries 0. With
  // "hold=" the release is left out and the button stays down.
  if (!RunOptions.Hold) PostMessage(Window, WM_LBUTTONUP, 0, At);
}

void TfrmMain::PostTimedInput() {
  // The frames are compared for equality, so this has to run once for each value of FramesShown: a
  // value passed over loses its input, and a repeated one gives it twice. Keys wait in the message
  // queue, while a map change is asked for directly.
  for (const auto& [Frame, Code] : RunOptions.KeysAt)
    if (Frame == FramesShown) PostMessage(Window, WM_KEYDOWN, uintptr_t(Code), 0);
  for (const auto& [Frame, Name] : RunOptions.MapsAt)
    if (Frame == FramesShown) LoadNewMap(Name, "", "", "", "");
}

void TfrmMain::EndRun() {
  // The report and the picture come before Close, which stops the loop and the view they describe.
  LogLine("Run ended after " + IntToStr(int64_t(FramesShown)) + " frames" +
          (Player ? ", player at " + IntToStr(Player->X) + "," + IntToStr(Player->Y) : std::string()));
  if (const std::string Party = PartyReport(); !Party.empty()) LogLine(Party);
  WriteShot();
  Close();
}

void TfrmMain::WriteDisplay(const std::string& File, const std::string& Written) {
  // No display and a failed capture both give empty bytes, so they end in the same logged error as
  // a failed write, and no empty file is made.
  const std::string Bytes = lpDD ? lpDD->ScreenshotBmp() : std::string();
  if (Bytes.empty() || !WriteFileAtomic(File, Bytes))
    LogLine("*** Error: the picture could not be written to " + File);
  else
    LogLine(Written + File);
}

void TfrmMain::WriteShot() {
  if (RunOptions.ShotFile.empty() || !lpDD) return;
  WriteDisplay(RunOptions.ShotFile, "Frame written to ");
}

void TfrmMain::WriteLoadShot() {
  if (RunOptions.LoadShots.empty() || !lpDD) return;
  // The number goes up before it is used, so the prefix "bar" gives bar1.bmp first. It also goes
  // up when the writing fails, which leaves a gap in the names rather than shifting the later
  // phases.
  WriteDisplay(RunOptions.LoadShots + IntToStr(++RunOptions.LoadShotsWritten) + ".bmp", "Loading bar written to ");
}

void TfrmMain::CheckStopRequest() {
  // Reads and clears the flag in one step, so a request is acted on once and one arriving at the
  // same moment is not lost. StopRequested answers false again afterwards.
  if (!StopFlag.exchange(false)) return;
  LogLine("Stop requested");
  Close();
}
