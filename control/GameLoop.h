// The game loop: one frame of the view every Interval milliseconds, on the main thread.
//
// Starting and stopping go through SetGameRunning, which posts the start message to the main
// window; the window hands that message to StartTimer. By default StartTimer loops: it waits until
// the next frame is due (the view processes window messages while it waits), processes pending
// messages, draws a frame and processes messages again, until the game stops running or the
// application ends. In timer mode the view's frame timer draws the frames instead, and StartTimer
// only switches it on.
//
// Every input, timer and posted message is handled inside the loop's pumps, so a handler may stop
// the game (or start it again) while a frame is due; a start message that arrives while the game
// is stopped, or while the loop already runs further up the stack, does nothing.
#pragma once

#include <cstdint>

#include "platform/Messages.h"

class TAniView;

// The message the main window posts to itself to start the game loop.
constexpr uint32_t WM_STARTTIMER = 0x0409;

class TGameLoop {
 public:
  // View and Window are not owned; both must outlive the loop's use.
  TGameLoop(TAniView* AView, TWindowHandle AWindow) : View(AView), Window(AWindow) {}

  // The view's frame timer draws the frames instead of the loop ([Settings] UseTimer).
  bool UseTimer = false;

  bool GameRunning() const { return Running; }
  bool LoopActive() const { return Looping; }
  // Nothing happens when the game already is in that state. Stopping switches the frame timer off
  // at once (the loop ends at its next check); starting posts WM_STARTTIMER unless the loop still
  // runs.
  void SetGameRunning(bool Value);
  // The WM_STARTTIMER handler.
  void StartTimer();
  // Frames the loop has drawn (timer mode not included).
  uint64_t LoopFrames() const { return Frames; }

 private:
  TAniView* View;
  TWindowHandle Window;
  bool Running = false;
  bool Looping = false;
  uint64_t Frames = 0;

  bool ShouldGoOn() const;
  void RunLoop();
};
