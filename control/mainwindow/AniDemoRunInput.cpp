// The inputs of a scripted run ("at=" on the command line): each is posted as the window messages
// the input backend gives for a player's hand, after the frame it names.
#include <algorithm>

#include "base/globalDeclare.h"
#include "control/ControlSeams.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "mapengine/figures/AniFigure.h"
#include "platform/Files.h"
#include "mapengine/view/AniView.h"
#include "mapengine/EngineLists.h"
#include "objects/Character.h"
#include "objects/machinery/Machinery.h"
#include "platform/Input.h"
#include "platform/SysUtils.h"

namespace {

// The middle of the figure's hit rectangle on the screen, as the view tests the pointer.
// With Offset, the map point (DX, DY) from the object's position instead.
bool ScreenPointOf(const TRunInput& Input, TPoint& At) {
  if (!FigureInstances || !Game) return false;
  const int I = FigureInstances->IndexOf(Input.Name);
  auto* O = I >= 0 ? dynamic_cast<TGameObject*>(FigureInstances->Objects(I)) : nullptr;
  if (O && Input.Offset) {
    At = {O->X + Input.X - Game->ViewX, O->Y + Input.Y - Game->ViewY};
    return true;
  }
  auto* F = dynamic_cast<TAniFigure*>(O);
  if (!F) return false;
  const TRect& C = F->CollisionRect;
  At.X = F->X - F->OffsetX - Game->ViewX + (C.Left + C.Right) / 2;
  At.Y = F->Y - F->OffsetY - F->Z - Game->ViewY + (C.Top + C.Bottom) / 2;
  return true;
}

std::string DescribeObject(const std::string& Guid) {
  const int I = FigureInstances ? FigureInstances->IndexOf(Guid) : -1;
  auto* F = I >= 0 ? dynamic_cast<TAniFigure*>(FigureInstances->Objects(I)) : nullptr;
  if (!F) return " not here";
  std::string Text = " at " + IntToStr(F->X) + "," + IntToStr(F->Y);
  if (auto* C = dynamic_cast<TCharacter*>(F))
    Text += ", damage " + IntToStr(C->HitDrain) + (C->Dead ? ", dead" : "") + ", power used " + IntToStr(C->PowerDrain) +
            ", powers on " + (C->ActivePowers.Count() ? C->ActivePowers.CommaText() : std::string("none")) +
            (C->Enabled ? "" : ", hidden");
  if (auto* T = dynamic_cast<TEventTimer*>(F))
    Text += ", ticks left " + IntToStr(T->Countdown) + (T->TimerEnabled ? "" : ", stopped");
  return Text;
}

// The character's name, difficulty, points and titles; "" for anything else.
std::string DescribeCharacter(const std::string& Guid) {
  const int I = FigureInstances ? FigureInstances->IndexOf(Guid) : -1;
  auto* C = I >= 0 ? dynamic_cast<TCharacter*>(FigureInstances->Objects(I)) : nullptr;
  if (!C) return "";
  return "Input: " + Guid + " named " + C->CharacterName + ", difficulty " + IntToStr(C->DifficultyLvl) +
         ", hit points " + IntToStr(C->HitPoints) + ", power points " + IntToStr(C->PowerPoints) + ", titles " +
         C->Titles.CommaText();
}

constexpr int64_t ClickOnDelayFrames = 2;
constexpr uint32_t AfterHoldInterval = 10;  // how often a held "after=" chain looks again

}  // namespace

void TfrmMain::PostInputsDue() {
  auto& Inputs = RunOptions.Inputs;
  while (RunOptions.NextInput < Inputs.size() && Inputs[RunOptions.NextInput].Frame <= int64_t(FramesShown)) {
    const TRunInput Input = Inputs[RunOptions.NextInput++];
    PostInput(Input);
  }
}

// The next "after=" input is due its milliseconds after the last one was posted. "frame,N" and
// "stopped" hold the inputs after them until the game has shown frame N, or until the game loop
// stands still (a screen is up, or the game is over): the chain looks again every few milliseconds.
void TfrmMain::ScheduleNextAfter() {
  if (RunOptions.NextAfter >= RunOptions.After.size()) return;
  const uint32_t Delay = uint32_t(std::max<int64_t>(RunOptions.After[RunOptions.NextAfter].Frame, 1));
  SetTimer(Window, AfterTimerId, Delay, [this](TWindowHandle, uint32_t) { AfterTimerTick(); });
}

void TfrmMain::AfterTimerTick() {
  KillTimer(Window, AfterTimerId);
  if (RunOptions.NextAfter >= RunOptions.After.size()) return;
  const TRunInput Input = RunOptions.After[RunOptions.NextAfter];
  const bool Held = (Input.What == "frame" && FramesShown < uint64_t(Input.X)) || (Input.What == "stopped" && GameRunning());
  if (Held) {
    SetTimer(Window, AfterTimerId, AfterHoldInterval, [this](TWindowHandle, uint32_t) { AfterTimerTick(); });
    return;
  }
  ++RunOptions.NextAfter;
  PostInput(Input);
  ScheduleNextAfter();
}

void TfrmMain::PostInput(const TRunInput& Input) {
  const intptr_t At = MAKELPARAM(Input.X, Input.Y);
  // "rclick", "rpress" and "rclickon" are the right button's "click", "press" and "clickon".
  const bool Right = Input.What == "rclick" || Input.What == "rpress" || Input.What == "rclickon";
  const std::string What = Right ? Input.What.substr(1) : Input.What;
  const uint32_t Down = Right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, Up = Right ? WM_RBUTTONUP : WM_LBUTTONUP;
  const uintptr_t Button = Right ? MK_RBUTTON : MK_LBUTTON;
  if (What == "click" || What == "hold") {
    SetCursorPos(Input.X, Input.Y);
    PostMessage(Window, WM_MOUSEMOVE, 0, At);
    PostMessage(Window, Down, Button, At);
    if (What == "click") PostMessage(Window, Up, 0, At);
  } else if (What == "press") {
    // A click where the pointer already rests: no move comes before it.
    PostMessage(Window, Down, Button, At);
    PostMessage(Window, Up, 0, At);
  } else if (Input.What == "release") {
    PostMessage(Window, WM_LBUTTONUP, 0, At);
  } else if (Input.What == "move" || Input.What == "drag") {
    SetCursorPos(Input.X, Input.Y);
    PostMessage(Window, WM_MOUSEMOVE, Input.What == "drag" ? MK_LBUTTON : 0, At);
  } else if (Input.What == "key") {
    PostMessage(Window, WM_KEYDOWN, uintptr_t(Input.X), 0);
  } else if (What == "clickon" || What == "moveon") {
    TPoint P;
    if (!ScreenPointOf(Input, P)) {
      LogLine("Input: no object " + Input.Name + " to " + (What == "moveon" ? "move onto" : "click on"));
      return;
    }
    PostInput({0, "move", P.X, P.Y, "", false});
    if (What == "moveon") return;
    // The click follows once the view has found the object under the pointer.
    TRunInput Click{int64_t(FramesShown) + ClickOnDelayFrames, Right ? "rclick" : "click", P.X, P.Y, "", false};
    auto& Inputs = RunOptions.Inputs;
    const auto Later = std::upper_bound(Inputs.begin() + std::ptrdiff_t(RunOptions.NextInput), Inputs.end(), Click,
                                        [](const TRunInput& A, const TRunInput& B) { return A.Frame < B.Frame; });
    Inputs.insert(Later, Click);
  } else if (Input.What == "focuslost" || Input.What == "focusback") {
    PostMessage(Window, WM_ACTIVATEAPP, Input.What == "focusback" ? 1 : 0, 0);
  } else if (Input.What == "shot") {
    WriteDisplay(Input.Name, "Input: display written to ");
  } else if (Input.What == "pointer") {
    LogLine("Input: frame " + IntToStr(int64_t(FramesShown)) + ", pointer cell " + IntToStr(PointerFrame) +
            ", message \"" + MouseMessage + "\"");
  } else if (Input.What == "seams") {
    for (const TSeamState& Seam : ReportAllSeams())
      LogLine("Seam " + Seam.Name + ": " + (Seam.Class.empty() ? std::string("null") : Seam.Class));
  } else if (Input.What == "where") {
    std::string Line = "Input: frame " + IntToStr(int64_t(FramesShown)) + ", map " + CurrentMapName;
    if (Player) Line += ", player at " + IntToStr(Player->X) + "," + IntToStr(Player->Y);
    if (!Input.Name.empty()) Line += ", " + Input.Name + DescribeObject(Input.Name);
    LogLine(Line);
    if (const std::string Who = Input.Name.empty() ? "" : DescribeCharacter(Input.Name); !Who.empty()) LogLine(Who);
  }
}
