// Animated figures: position, movement requests, events and animation scripts.
#include "mapengine/figures/AniFigure.h"

#include <algorithm>
#include <cmath>

#include "base/ErrorGuard.h"
#include "base/Random.h"
#include "mapengine/EngineSeams.h"

// Holds a figure's movement and animation state and changes it only on request. Walk and move
// calls set flags, target and direction, while nothing here advances X and Y along them; each new
// request drops the old path. Starting a script sets its index, position, delay and end mode, and
// each later UpDateScript call counts one update and changes the frame when the delay is over.
// Scripts belong to the resource and are found by index at every step. FigureDelay is read only
// when a script starts, so a change to it leaves running scripts alone.
int16_t FigureDelay = 0;

namespace {

// Delays are stored in 16 bits, and a plain cast would wrap: -3 would become 65533 instead of 0,
// and 70000 would become 4464 instead of 65535.
uint16_t ClampDelay(int32_t Value) { return uint16_t(std::clamp<int32_t>(Value, 0, UINT16_MAX)); }

}  // namespace

// ---- TScript ----------------------------------------------------------------------------------

uint16_t TScript::FrameAt(int32_t Pos) const {
  // An empty script must leave here, because std::clamp is undefined when its upper bound is below
  // its lower one.
  if (FrameCount == 0) return 0;
  // FrameCount is a public field, so it is capped again to keep the read inside Frames. With 3
  // frames, position 0 reads Frames[1] and position 9 reads Frames[3].
  const int32_t Count = std::min<int32_t>(FrameCount, MaxScriptFrames);
  return Frames[std::clamp(Pos, 1, Count)];
}

bool TScript::AddFrame(uint16_t Frame) {
  if (FrameCount >= MaxScriptFrames) return false;
  // Incrementing first leaves slot 0 unused; the 64th frame lands in Frames[64], the last slot.
  Frames[++FrameCount] = Frame;
  return true;
}

// The two sets of numbers differ, so a script mode must not be used directly as an end mode: smDie
// is 2, which as an end mode would mean emRandom.
uint8_t TScript::EndModeFor() const {
  if (Mode == smLoop) return emLoop;
  if (Mode == smRandom) return emRandom;
  return emStop;
}

// ---- TAniResource -----------------------------------------------------------------------------

TAniResource::TAniResource() = default;

// The scripts go with the list. Image data is freed by the resource classes' own destructors.
TAniResource::~TAniResource() {
  GuardError("TAniResource.Destroy ", [&] { Scripts.Clear(); });
}

void TAniResource::AddLight(TAniFigure*, int32_t, int32_t, int32_t, int32_t, double, int32_t) {}

int32_t TAniResource::AddScript(const std::string& Name, TScript* Script) { return Scripts.AddObject(Name, Script); }

// A name that is not in the list gives index -1, which ScriptAt turns into nullptr.
TScript* TAniResource::GetScript(const std::string& Name) const { return ScriptAt(Scripts.IndexOf(Name)); }

TScript* TAniResource::ScriptAt(int32_t Index) const {
  if (Index < 0 || Index >= Scripts.Count()) return nullptr;
  return static_cast<TScript*>(Scripts.Objects(Index));
}

// ---- TAniFigure: construction and requests ----------------------------------------------------

TAniFigure::TAniFigure(int32_t AX, int32_t AY, int32_t AZ, uint16_t AFrame, bool AEnabled) {
  GuardError("TAniFigure.Create ", [&] {
    X = AX;
    Y = AY;
    Z = AZ;
    ExactX = AX;
    ExactY = AY;
    ExactZ = AZ;
    PrevX = AX;
    PrevY = AY;
    PrevZ = AZ;
    Frame = AFrame;
    Enabled = AEnabled;
    InCellLists = AEnabled;
  });
}

TAniFigure::~TAniFigure() {
  GuardError("TAniFigure.Destroy ", [&] { FreePath(); });
}

// The points go; their memory stays for the figure's next path.
void TAniFigure::FreePath() {
  Path.clear();
  PathCount = 0;
  PathIndex = 0;
}

// ScriptIndex is kept, so a running script goes on as the entry with the same index in the new
// resource's list.
void TAniFigure::SetResource(TAniResource* AResource) { Resource = AResource; }

void TAniFigure::Render() {
  if (Resource) Resource->Draw(this);
}

void TAniFigure::AddLight(int32_t Index, int32_t AX, int32_t AY, int32_t AZ, double Intensity, int32_t Radius) {
  if (Resource) Resource->AddLight(this, Index, AX, AY, AZ, Intensity, Radius);
}

void TAniFigure::DoFrame() {}

void TAniFigure::PrefetchDraw() const {
  // Prefetching does not fault on a stale address, so the hints need no check beyond null. 256
  // bytes span four cache lines, or five when the address is not aligned to 64.
  for (const void* Hint : DrawHints)
    if (Hint) PrefetchLines(Hint, 256);
  if (Resource) Resource->PrefetchDraw(*this);
}

void TAniFigure::SetEnabled(bool Value) {
  Enabled = Value;
  // Disabling does not clear InCellLists; it stays set once the figure has been enabled.
  if (Value) InCellLists = true;
}

void TAniFigure::SetFrame(uint16_t AFrame) {
  Frame = AFrame;
  // Index -1 makes UpDateScript return at once, so the frame stays and OnScriptEnd does not fire.
  ScriptIndex = -1;
  ScriptPos = 0;
  EndMode = emStop;
  Countdown = 0;
}

void TAniFigure::SetPos(int32_t AX, int32_t AY, int32_t AZ) {
  // The old position must be saved before X, Y and Z are overwritten below.
  MoveStartX = PrevX = X;
  MoveStartY = PrevY = Y;
  MoveStartZ = PrevZ = Z;
  X = AX;
  Y = AY;
  Z = AZ;
  ExactX = AX;
  ExactY = AY;
  ExactZ = AZ;
  Moving = StopAtTarget = PathWanted = OnPath = false;
  FreePath();
  NeedCellUpdate = true;
}

void TAniFigure::WalkTo(int32_t AX, int32_t AY, TList* AAvoid, int32_t ASearchLimit) {
  MoveStartX = X;
  MoveStartY = Y;
  MoveStartZ = Z;
  Moving = StopAtTarget = OnPath = false;
  // Only the wish is recorded here; Path stays empty until the search has run. Avoid is kept as a
  // bare pointer, so the list must live until then.
  PathWanted = true;
  FreePath();
  GoalX = AX;
  GoalY = AY;
  DirZ = 0;
  Avoid = AAvoid;
  SearchLimit = uint32_t(ASearchLimit);
}

// The direction counts the vertical difference twice (the isometric view halves it on screen);
// a move to the own position keeps the old direction.
void TAniFigure::StartMove(int32_t AX, int32_t AY, int32_t AZ, bool AStopAtTarget) {
  MoveStartX = X;
  MoveStartY = Y;
  MoveStartZ = Z;
  Moving = true;
  StopAtTarget = AStopAtTarget;
  PathWanted = OnPath = false;
  FreePath();
  TargetX = AX;
  TargetY = AY;
  TargetZ = AZ;
  // Example: from (0, 0, 0) to (30, 20, 0), Dx is 30, Dy2 is 40 and Length is 50. DirX becomes 0.6
  // and DirY 40 / 100 = 0.4, so 50 units along the direction reach the target. Converting to
  // double first keeps the differences from overflowing.
  const double Dx = double(AX) - X, Dy2 = 2.0 * (double(AY) - Y), Dz = double(AZ) - Z;
  const double Length = std::sqrt(Dx * Dx + Dy2 * Dy2 + Dz * Dz);
  if (Length != 0) {
    DirX = Dx / Length;
    DirY = Dy2 / (2 * Length);
    DirZ = Dz / Length;
  }
}

void TAniFigure::Move(int32_t AX, int32_t AY, int32_t AZ) { StartMove(AX, AY, AZ, false); }

void TAniFigure::MoveTo(int32_t AX, int32_t AY, int32_t AZ) { StartMove(AX, AY, AZ, true); }

void TAniFigure::Stop() {
  // The handler runs before the flags are cleared, so a move it requests is cancelled by the lines
  // below.
  if (Moving) FireNotify(OnStop);
  Moving = StopAtTarget = PathWanted = OnPath = false;
  FreePath();
}

// ---- events -----------------------------------------------------------------------------------

void TAniFigure::FireNotify(const TFigureNotifyEvent& Event) {
  if (!Event) return;
  TFigureNotifyEvent Handler = Event;
  Handler(this);
}

void TAniFigure::FireCollideFigure(TAniFigure* Other, bool& StopMove) {
  // Cleared first, so that without a handler the move goes on.
  StopMove = false;
  if (!OnCollideFigure) return;
  TCollideFigureEvent Handler = OnCollideFigure;
  Handler(this, Other, StopMove);
}

void TAniFigure::FireCollideItem(bool& StopMove) {
  StopMove = false;
  if (!OnCollideItem) return;
  TCollideItemEvent Handler = OnCollideItem;
  Handler(this, StopMove);
}

void TAniFigure::FireTrigger(const TTriggerEvent& Event, uint16_t NewId, uint16_t OldId) {
  if (!Event) return;
  TTriggerEvent Handler = Event;
  Handler(this, NewId, OldId);
}

void TAniFigure::FireNewDirection(int32_t AX, int32_t AY) {
  if (!OnNewDirection) return;
  TNewDirectionEvent Handler = OnNewDirection;
  Handler(this, AX, AY);
}

// ---- animation --------------------------------------------------------------------------------

TScript* TAniFigure::CurrentScript() const { return Resource ? Resource->ScriptAt(ScriptIndex) : nullptr; }

void TAniFigure::StartScript(const std::string& Name, int16_t StartIndex, uint8_t AEndMode, bool OwnDelay,
                             int16_t ADelay, int16_t AStepFrame, int16_t ADelayStep) {
  // An empty or unknown name leaves -1, which holds the frame; only a name that is not empty needs
  // a resource.
  int32_t Index = -1;
  if (!Name.empty()) {
    if (!Resource) throw EPlatformError("Access violation: figure has no resource");
    Index = Resource->Scripts.IndexOf(Name);
  }
  StartScriptAt(Index, StartIndex, AEndMode, OwnDelay, ADelay, AStepFrame, ADelayStep);
}

// Index -1 runs no script: the frame is held.
void TAniFigure::StartScriptAt(int32_t Index, int16_t StartIndex, uint8_t AEndMode, bool OwnDelay, int16_t ADelay,
                               int16_t AStepFrame, int16_t ADelayStep) {
  if (Index >= 0) {
    const int32_t Wanted = OwnDelay ? ADelay : Resource->ScriptAt(Index)->FrameMultiplier;
    // When the same script is started again with the delay already in force, Countdown runs on, so
    // repeated requests do not keep putting off the next frame.
    if (Wanted != Delay || Index != ScriptIndex) {
      Countdown = -1;
      // Example: a FrameMultiplier of 4 and a FigureDelay of 2 give the player's figure a delay of
      // 4 and other figures 6.
      const int32_t Extra = PlayerFigure() == this ? 0 : FigureDelay;
      int32_t NewDelay = Wanted + Extra;
      // The start frame is shown without passing through the step in UpDateScript, so its extra
      // delay is added here.
      if (OwnDelay && StartIndex == AStepFrame) NewDelay += ADelayStep;
      Delay = ClampDelay(NewDelay);
    }
  }
  ScriptEnded = false;
  ScriptIndex = Index;
  ScriptPos = uint16_t(StartIndex);
  EndMode = AEndMode;
  // Position 0 is not reached by stepping, so 0 switches the delay step off.
  StepFrame = OwnDelay ? AStepFrame : 0;
  DelayStep = OwnDelay ? ADelayStep : 0;
}

void TAniFigure::PlayScript1(const std::string& Name, int16_t StartIndex, uint8_t AEndMode) {
  GuardError("TAniFigure.PlayScript1 ", [&] { StartScript(Name, StartIndex, AEndMode, false, 0, 0, 0); });
}

void TAniFigure::PlayScriptAt(int32_t Index, int16_t StartIndex, uint8_t AEndMode) {
  GuardError("TAniFigure.PlayScript1 ", [&] { StartScriptAt(Index, StartIndex, AEndMode, false, 0, 0, 0); });
}

void TAniFigure::PlayScript2(const std::string& Name, int16_t StartIndex, uint8_t AEndMode, int16_t ADelay,
                             int16_t AStepFrame, int16_t ADelayStep) {
  GuardError("TAniFigure.PlayScript2 ",
             [&] { StartScript(Name, StartIndex, AEndMode, true, ADelay, AStepFrame, ADelayStep); });
}

// Positions outside the script (a restart in place on a shorter script, position 0, a negative
// start) read the nearest frame of the list; a script without frames holds the current frame and
// ends.
void TAniFigure::UpDateScript() {
  GuardError("TAniFigure.UpDateScript ", [&] {
    if (ScriptEnded || ScriptIndex < 0) return;
    TScript* Script = CurrentScript();
    if (!Script) throw EPlatformError("Script index out of bounds (" + IntToStr(ScriptIndex) + ")");
    const int32_t Count = std::min<int32_t>(Script->FrameCount, MaxScriptFrames);
    // From -1 the first update reaches 0 and shows the start frame. With a Delay of 3 the next two
    // updates only count, and the third moves on; a Delay of 0 or 1 moves on at every update.
    if (++Countdown == 0) {
      if (Count > 0) Frame = Script->FrameAt(ScriptPos);
      return;
    }
    if (Countdown < Delay) return;
    Countdown = 0;
    // This comes before the position tests, so a random script with frames does not end by itself.
    // The same frame may be drawn twice in a row.
    if (Count > 0 && EndMode == emRandom) {
      ScriptPos = uint16_t(Random(Count) + 1);
      Frame = Script->FrameAt(ScriptPos);
    } else if (ScriptPos < Count) {
      // A negative start of -1 is stored as 65535 and so fails the test above: a looping script
      // goes to frame 1, a stopping one to its last frame.
      ++ScriptPos;
      Frame = Script->FrameAt(ScriptPos);
      if (ScriptPos == StepFrame) Delay = ClampDelay(int32_t(Delay) + DelayStep);
    } else if (Count > 0 && EndMode == emLoop) {
      ScriptPos = 1;
      Frame = Script->FrameAt(1);
    } else {
      if (Count > 0) Frame = Script->FrameAt(Count);
      // Set before the event, so that a script started by the handler can clear it again. The
      // event comes last because the handler may free the figure.
      ScriptEnded = true;
      FireNotify(OnScriptEnd);
    }
  });
}
