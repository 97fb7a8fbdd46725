// Window messages, window timers, the main-thread call queue and the application object.
//
// One message queue serves the whole program and is pumped by the main thread:
//   - windows are handles with one handler each (AllocateWindow); PostMessage queues a message for
//     a window (any thread), SendMessage delivers it at once (main thread);
//   - ProcessMessages first runs the event sources (the display backend registers one that turns
//     its OS events into messages), then runs the main-thread calls handed over by other threads,
//     then delivers the pending messages, then fires the window timers that are due; calls and
//     messages queued during the pass wait for the next one; a pass with nothing queued and no
//     timer due (the pass between two statements of a script, mostly) takes no lock;
//   - window timers run on an injectable clock (TTestClock in tests) and fire at most once per
//     ProcessMessages, however many intervals passed;
//   - CallOnMainThread lets a worker thread run a function on the main thread and wait for it; a
//     cancelled or shut-down queue releases the waiting worker, so it never deadlocks.
// The key codes and message numbers are the Windows ones the game's logic is written against.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// ---- message numbers --------------------------------------------------------------------------
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;  // wParam: 1 activated, 0 deactivated
constexpr uint32_t WM_KEYDOWN = 0x0100;      // wParam: virtual key; lParam: repeat count, bit 30 = was down
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;         // wParam: the character (8-bit)
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;   // keys pressed with Alt, and F10
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;   // wParam: SC_*
constexpr uint32_t WM_TIMER = 0x0113;        // wParam: timer id
constexpr uint32_t WM_MOUSEMOVE = 0x0200;    // wParam: MK_* flags; lParam: MAKELPARAM(x, y)
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;   // wParam: MAKEWPARAM(MK_* flags, delta); lParam: position
constexpr uint32_t WM_USER = 0x0400;

constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr int32_t WHEEL_DELTA = 120;

// Mouse-message key flags (wParam of the mouse messages).
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// ---- virtual keys -----------------------------------------------------------------------------
constexpr uint16_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;
constexpr uint16_t VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13;
constexpr uint16_t VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20;
constexpr uint16_t VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35;
constexpr uint16_t VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40;
constexpr uint16_t VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46;
// Digits are '0'..'9' (48..57) and letters 'A'..'Z' (65..90): the key code is the character.
constexpr uint16_t VK_0 = '0', VK_9 = '9', VK_A = 'A', VK_Z = 'Z';
constexpr uint16_t VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D;
constexpr uint16_t VK_NUMPAD0 = 0x60, VK_NUMPAD1 = 0x61, VK_NUMPAD2 = 0x62, VK_NUMPAD3 = 0x63;
constexpr uint16_t VK_NUMPAD4 = 0x64, VK_NUMPAD5 = 0x65, VK_NUMPAD6 = 0x66, VK_NUMPAD7 = 0x67;
constexpr uint16_t VK_NUMPAD8 = 0x68, VK_NUMPAD9 = 0x69;
constexpr uint16_t VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D;
constexpr uint16_t VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;
constexpr uint16_t VK_F1 = 112, VK_F2 = 113, VK_F3 = 114, VK_F4 = 115, VK_F5 = 116, VK_F6 = 117;
constexpr uint16_t VK_F7 = 118, VK_F8 = 119, VK_F9 = 120, VK_F10 = 121, VK_F11 = 122, VK_F12 = 123;
constexpr uint16_t VK_NUMLOCK = 0x90, VK_SCROLL = 0x91;
constexpr uint16_t VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3;
constexpr uint16_t VK_LMENU = 0xA4, VK_RMENU = 0xA5;
// Punctuation keys of a US layout.
constexpr uint16_t VK_OEM_1 = 0xBA;       // ;:
constexpr uint16_t VK_OEM_PLUS = 0xBB;    // =+
constexpr uint16_t VK_OEM_COMMA = 0xBC;   // ,<
constexpr uint16_t VK_OEM_MINUS = 0xBD;   // -_
constexpr uint16_t VK_OEM_PERIOD = 0xBE;  // .>
constexpr uint16_t VK_OEM_2 = 0xBF;       // /?
constexpr uint16_t VK_OEM_3 = 0xC0;       // `~
constexpr uint16_t VK_OEM_4 = 0xDB;       // [{
constexpr uint16_t VK_OEM_5 = 0xDC;       // backslash |
constexpr uint16_t VK_OEM_6 = 0xDD;       // ]}
constexpr uint16_t VK_OEM_7 = 0xDE;       // '"

// ---- shift state and mouse buttons ------------------------------------------------------------
using TShiftState = uint16_t;  // a set of the bits below
constexpr TShiftState ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08, ssRight = 0x10, ssMiddle = 0x20, ssDouble = 0x40;
enum class TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

// The keyboard state as the input backend last reported it (main thread). Keys are virtual keys.
void SetKeyPressed(uint16_t Key, bool Down);
bool IsKeyPressed(uint16_t Key);
void ClearKeyboardState();
TShiftState KeyboardShiftState();                    // ssShift / ssCtrl / ssAlt from the key state
TShiftState MouseKeysToShiftState(uint32_t MkFlags);  // MK_* flags to ss* bits (Alt from the key state)

// ---- packing helpers for wParam / lParam ------------------------------------------------------
constexpr intptr_t MAKELPARAM(int32_t Lo, int32_t Hi) {
  return static_cast<intptr_t>(static_cast<uint32_t>((static_cast<uint32_t>(Lo) & 0xFFFF) |
                                                     ((static_cast<uint32_t>(Hi) & 0xFFFF) << 16)));
}
constexpr uintptr_t MAKEWPARAM(int32_t Lo, int32_t Hi) { return static_cast<uintptr_t>(MAKELPARAM(Lo, Hi)); }
constexpr uint16_t LOWORD(uintptr_t V) { return static_cast<uint16_t>(V & 0xFFFF); }
constexpr uint16_t HIWORD(uintptr_t V) { return static_cast<uint16_t>((V >> 16) & 0xFFFF); }
constexpr int32_t GET_X_LPARAM(intptr_t L) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(L))); }
constexpr int32_t GET_Y_LPARAM(intptr_t L) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(L))); }
constexpr int32_t GET_WHEEL_DELTA_WPARAM(uintptr_t W) { return static_cast<int16_t>(HIWORD(W)); }

// ---- windows and messages ---------------------------------------------------------------------
using TWindowHandle = uint32_t;  // 0 = no window
struct TMessage {
  TWindowHandle Window = 0;
  uint32_t Msg = 0;
  uintptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;  // the handler's answer (SendMessage returns it)
};
using TMessageHandler = std::function<void(TMessage& Message)>;

// Registers a window with its handler and gives its handle (never 0, never reused in a run).
TWindowHandle AllocateWindow(TMessageHandler Handler);
void SetWindowHandler(TWindowHandle Window, TMessageHandler Handler);
// Forgets the window: its pending messages are dropped and its timers killed.
void DeallocateWindow(TWindowHandle Window);
bool IsWindow(TWindowHandle Window);

// Queues a message (any thread). False when the window is unknown. Window 0 is the thread queue:
// only WM_QUIT means something there.
bool PostMessage(TWindowHandle Window, uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);
// Delivers at once on the calling thread (main thread); 0 when the window is unknown.
intptr_t SendMessage(TWindowHandle Window, uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);
// Queues WM_QUIT; when ProcessMessages reaches it the application terminates.
void PostQuitMessage();
// Drops the pending messages of a window that match Msg (0 = every message of the window).
void RemovePendingMessages(TWindowHandle Window, uint32_t Msg = 0);
size_t PendingMessageCount();

// One pass of the pump (main thread); returns the number of calls, messages and timer ticks it
// delivered. Re-entrant: a handler may pump again, the inner pass takes what is still queued.
int ProcessMessages();

// Event sources are run first in every ProcessMessages (e.g. the display backend's event pump).
using TEventSource = std::function<void()>;
int AddEventSource(TEventSource Source);  // returns an id for RemoveEventSource
void RemoveEventSource(int Id);

// ---- clock and window timers ------------------------------------------------------------------
class TClock {
 public:
  virtual ~TClock() = default;
  virtual uint64_t NowMs() = 0;  // milliseconds, monotonic
};
// The real clock (steady, milliseconds since an arbitrary start).
class TSteadyClock : public TClock {
 public:
  uint64_t NowMs() override;
};
// A clock that moves only when a test moves it.
class TTestClock : public TClock {
 public:
  explicit TTestClock(uint64_t StartMs = 1000) : Now(StartMs) {}
  uint64_t NowMs() override { return Now; }
  void Advance(uint64_t Ms) { Now += Ms; }
  void Set(uint64_t Ms) { Now = Ms; }

 private:
  uint64_t Now;
};
// Sets the clock of the window timers and of GetTickCount (nullptr: the steady clock). The clock
// is not owned; set it back to nullptr before freeing it.
void SetMessageClock(TClock* Clock);
TClock& MessageClock();
// Milliseconds of the message clock, wrapping at 2^32 (the platform's tick count).
uint32_t GetTickCount();

// A timer callback; when a timer has none, WM_TIMER (wParam = id) goes to the window's handler.
using TTimerProc = std::function<void(TWindowHandle Window, uint32_t IdEvent)>;
// Starts or re-starts timer IdEvent of Window: the first tick is due IntervalMs after now. Re-setting
// an existing id replaces its interval and callback. Interval 0 counts as 1 ms. False for an
// unknown window.
bool SetTimer(TWindowHandle Window, uint32_t IdEvent, uint32_t IntervalMs, TTimerProc Callback = nullptr);
bool KillTimer(TWindowHandle Window, uint32_t IdEvent);
bool TimerExists(TWindowHandle Window, uint32_t IdEvent);
// Milliseconds until the next timer is due on the message clock (0 when one is due; -1 when none).
int64_t NextTimerDueIn();

// ---- the main thread and calls handed to it ---------------------------------------------------
// The main thread is the one that pumps; by default the thread that first used the queue.
void SetMainThread();
bool IsMainThread();
// Runs Fn on the main thread inside ProcessMessages and waits until it has run. On the main thread
// itself Fn runs at once. Owner groups calls for cancellation. Returns true when Fn ran, false
// when the call was cancelled (CancelMainThreadCalls), the queue is shut down, or *Abandoned was
// already true when the call was handed over (checked under the queue's lock, so an owner that
// sets its flag and then cancels can never miss a call handed over in between). An exception
// raised by Fn is raised again in the calling thread.
bool CallOnMainThread(std::function<void()> Fn, const void* Owner = nullptr,
                      const std::atomic<bool>* Abandoned = nullptr);
// Drops the calls of Owner that have not started (nullptr: every pending call); their waiting
// threads return false. A call that is running finishes normally.
void CancelMainThreadCalls(const void* Owner = nullptr);
// Cancels every pending call and refuses new ones until RestartMainThreadCalls (program end).
void ShutdownMainThreadCalls();
void RestartMainThreadCalls();

// Waits (main thread) until a message, a main-thread call or an OS event may be pending, a timer
// is due, or TimeoutMs passed. True when something is pending or a timer is due.
bool WaitMessage(uint32_t TimeoutMs);
// Wakes a WaitMessage from another thread (the backends call it when they have events).
void WakeMainThread();

// ---- the application object -------------------------------------------------------------------
class TApplication {
 public:
  TApplication();   // makes the creating thread the main thread
  ~TApplication();  // shuts the main-thread call queue down so no worker waits for ever
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  bool Terminated = false;
  std::string Title;

  void Terminate() { Terminated = true; }
  void ProcessMessages() { ::ProcessMessages(); }
  // Waits for work (at most TimeoutMs) and then processes it.
  void HandleMessage(uint32_t TimeoutMs = 10);
  bool WaitMessage(uint32_t TimeoutMs) { return ::WaitMessage(TimeoutMs); }
  // Pumps until Terminated.
  void Run();
};
extern TApplication* Application;  // created and freed by the program; may be nullptr in tests

// ---- the modal message stand-in ---------------------------------------------------------------
// ShowMessage writes the text through ShowMessageLogHook (the log sets it) and, only when
// ShowMessageBoxHook is set (the display backend sets it while its window is up), shows a box.
using TShowMessageHook = std::function<void(const std::string& Text)>;
extern TShowMessageHook ShowMessageLogHook;
extern TShowMessageHook ShowMessageBoxHook;
void ShowMessage(const std::string& Text);
