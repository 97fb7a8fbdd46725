// The two count-down clocks: the visible one (1000 ms ticks, drawn at the top of the screen) and
// the invisible one (500 ms ticks). Both run their script on the player when they reach zero.
#include <memory>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/FModCntrlUnit.h"
#include "base/strFunctions.h"
#include "control/script/Engine.h"
#include "control/script/EngineObjects.h"
#include "control/state/GlobalGameControl.h"
#include "platform/Display.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {
// Runs two independent clocks that each end in a script. The visible one counts elapsed seconds
// against a total and derives the minutes and seconds it shows; the invisible one takes its
// minutes and seconds down directly. Both keep a Running mark apart from the timer's enabled
// state: a pause turns off only the timer, so a resume can tell a held clock from a stopped one.
// At zero each clock stops itself before its script runs.
constexpr TColor ClockKeyColour = 0xFFFF00;  // cyan
constexpr int32_t ClockWidth = 75, ClockHeight = 24, ClockX = 365, ClockY = 10;
}  // namespace

// ---- the visible count-down ----

void TGameControlObject::StartCountDown(int32_t Minutes, int32_t Seconds, const std::string& Script,
                                        int32_t AWarnSeconds) {
  CountDown.Timer->SetEnabled(false);
  CountDown.Script = Script;
  // The ticks count against this total: 1 minute 30 gives 90, and after 31 ticks 59 are left,
  // shown as 00:59.
  CountDown.TotalSeconds = Minutes * 60 + Seconds;
  CountDown.ElapsedSeconds = 0;
  CountDown.MinutesLeft = Minutes;
  CountDown.SecondsLeft = Seconds;
  CountDown.Timer->SetEnabled(true);
  CountDown.Running = true;
  WarnSeconds = AWarnSeconds;
}

void TGameControlObject::StopCountDown() {
  CountDown.Timer->SetEnabled(false);
  CountDown.Script.clear();
  CountDown.ElapsedSeconds = 0;
  CountDown.MinutesLeft = 0;
  CountDown.SecondsLeft = 0;
  CountDown.Running = false;
}

void TGameControlObject::PauseCountDown() {
  if (CountDown.Running) CountDown.Timer->SetEnabled(false);
}

void TGameControlObject::ResumeCountDown() {
  if (CountDown.Running) CountDown.Timer->SetEnabled(true);
}

void TGameControlObject::CountDownTick() {
  ++CountDown.ElapsedSeconds;
  const int32_t Left = CountDown.TotalSeconds - CountDown.ElapsedSeconds;
  CountDown.MinutesLeft = Left / 60;
  CountDown.SecondsLeft = Left % 60;
  PlayGlobalSound(Left > 9 ? "clocktick" : "clocktickurgent");
  // From WarnSeconds left downwards the colour flips between red and white at each tick, so the
  // digits blink. With WarnSeconds at 10, the tick that leaves 10 is the first to flip.
  if (WarnSeconds >= Left) ClockColour = ClockColour == clRed ? clWhite : clRed;
  if (Left > 0) return;
  // The clock is ended before its script runs, so a script that calls StartCountDown leaves a
  // running clock behind.
  CountDown.Timer->SetEnabled(false);
  CountDown.Running = false;
  const std::string Script = CountDown.Script;  // the script may start the clock again
  RunScript(ScriptPlayer(), Script);
}

// The timer decides here, not Running: a paused clock is not drawn.
void TGameControlObject::DrawCountDown() {
  if (CountDown.Timer->Enabled()) DrawClock(CountDown.MinutesLeft, CountDown.SecondsLeft);
}

std::string TGameControlObject::ClockText(int32_t Minutes, int32_t Seconds) {
  return strPadLeft(IntToStr(Minutes), '0', 2) + ":" + strPadLeft(IntToStr(Seconds), '0', 2);
}

// Built anew every frame: the digits on a key-coloured bitmap, made a surface and blitted keyed.
void TGameControlObject::DrawClock(int32_t Minutes, int32_t Seconds) {
  if (!lpDD || !lpDDSBack) return;
  Guard("Error TGameControlObject.DrawClock: ", [&] {
    TBitmap Bitmap(ClockWidth, ClockHeight);
    TCanvas& Canvas = *Bitmap.Canvas();
    // The background gets the key colour, which the keyed blit leaves out, so only the digits
    // reach the screen.
    Canvas.Brush.Color = ClockKeyColour;
    Canvas.FillRect(TRect{0, 0, ClockWidth, ClockHeight});
    Canvas.Font.Name = "Times New Roman";
    Canvas.Font.Size = 18;
    Canvas.Font.Bold = true;
    Canvas.Font.Color = ClockColour;
    Canvas.TextOut(0, 0, ClockText(Minutes, Seconds));
    std::unique_ptr<TDDSurface> Surface;
    DDGetImage(lpDD, &Bitmap, ClockKeyColour, false, Surface);
    if (!Surface) throw std::runtime_error("no surface for the clock");
    TRect Dest{ClockX, ClockY, ClockX + ClockWidth, ClockY + ClockHeight};
    TRect Src{0, 0, ClockWidth, ClockHeight};
    const HRESULT R = lpDDSBack->Blt(&Dest, Surface.get(), &Src, DDBLT_KEYSRC | DDBLT_WAIT, nullptr);
    if (R != DD_OK) throw std::runtime_error(DDErrorString(R));
  });
}

// ---- the invisible clock ----

TNVCountDownClock::TNVCountDownClock() {
  SetEnabled(false);
  SetInterval(500);
}

// Time and script must be set beforehand, as StartNVClock does; a clock started at 0:00 runs its
// script on the first tick.
void TNVCountDownClock::Start() {
  SetEnabled(true);
  Running = true;
}

void TNVCountDownClock::Pause() {
  if (Running) SetEnabled(false);
}

void TNVCountDownClock::Resume() {
  if (Running) SetEnabled(true);
}

void TNVCountDownClock::Reset() {
  SetEnabled(false);
  MinutesLeft = 0;
  SecondsLeft = 0;
  Script.clear();
  Running = false;
}

void TNVCountDownClock::SubtractTime(uint32_t Minutes, uint32_t Seconds) {
  if (Seconds > 60) {
    Minutes += Seconds / 60;
    Seconds %= 60;
  }
  // Both parts stop at zero, since an unsigned subtraction below it would wrap round to a huge
  // number.
  MinutesLeft = MinutesLeft < Minutes ? 0 : MinutesLeft - Minutes;
  SecondsLeft = SecondsLeft < Seconds ? 0 : SecondsLeft - Seconds;
  // The one-second step of the timer borrows from the minutes: 2:00 becomes 1:59.
  if (Seconds == 1 && SecondsLeft == 0 && MinutesLeft > 0) {
    --MinutesLeft;
    SecondsLeft = 59;
  }
}

void TNVCountDownClock::Timer() {
  SubtractTime(0, 1);
  if (MinutesLeft != 0 || SecondsLeft != 0) return;
  SetEnabled(false);
  Running = false;
  // A copy, because the script may start or reset this clock and so change Script while it runs.
  const std::string Text = Script;
  RunScript(ScriptPlayer(), Text);
}

void TGameControlObject::StartNVClock(const std::string& Script, int32_t Minutes, int32_t Seconds) {
  NVClock->Script = Script;
  NVClock->MinutesLeft = static_cast<uint32_t>(Minutes);
  NVClock->SecondsLeft = static_cast<uint32_t>(Seconds);
  NVClock->Start();
}

void TGameControlObject::PauseNVClock() { NVClock->Pause(); }
void TGameControlObject::ResumeNVClock() { NVClock->Resume(); }

// Holds or releases both clocks together. Pauses are not counted, so a single resume ends any
// number of them; a clock that is not Running stays still.
void PauseGameClocks(bool Paused) {
  if (!MasterControlObject) return;
  if (Paused) {
    MasterControlObject->PauseCountDown();
    MasterControlObject->PauseNVClock();
  } else {
    MasterControlObject->ResumeCountDown();
    MasterControlObject->ResumeNVClock();
  }
}
void TGameControlObject::ResetNVClock() { NVClock->Reset(); }
