#include "control/GameLoop.h"

#include "base/ErrorGuard.h"
#include "mapengine/view/AniView.h"

void TGameLoop::SetGameRunning(bool Value) {
  if (Value == Running) return;
  Running = Value;
  if (UseTimer) {
    if (Value)
      PostMessage(Window, WM_STARTTIMER);
    else if (View)
      View->SetActive(false);
    return;
  }
  if (Value && !Looping) PostMessage(Window, WM_STARTTIMER);
}

// A start message posted before the game was stopped again is stale: it neither switches the frame
// timer on under a stopped game nor starts a second loop inside the running one.
void TGameLoop::StartTimer() {
  if (!Running || !View) return;
  if (UseTimer) {
    View->SetActive(true);
    return;
  }
  if (Looping) return;
  RunLoop();
}

bool TGameLoop::ShouldGoOn() const { return Running && !(Application && Application->Terminated); }

void TGameLoop::RunLoop() {
  Looping = true;
  while (ShouldGoOn()) {
    View->WaitForTimer();
    ProcessMessages();
    if (!ShouldGoOn()) break;
    // A frame that fails is logged and the next one is drawn as usual.
    GuardError("TAniView.DrawFrame: ", [&] { View->DrawFrame(); });
    ++Frames;
    ProcessMessages();
  }
  Looping = false;
}
