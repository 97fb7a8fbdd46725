// Animated figures and their animation scripts.
//
// A figure is anything that stands, moves or animates on the map. It records a position in map
// pixels, the art resource that gives its look and scripts, the script being played and the frame
// shown, and the state of a straight move or of a walk along a found path. The figure itself only
// records requests: the view advances it once per frame (computes wanted paths, moves it, relinks
// it into its map cell, lights it, steps its animation with UpDateScript, fires its events and
// draws it through its resource).
//
// A resource is a named list of animation scripts; a script is a list of 1-based image frame
// numbers, the frames of the game loop each stays on screen, and the way the list ended.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Types.h"

class TAniFigure;
class TResource;       // the art resource (a resource with frames, lights and a draw)
class TLayerResource;  // a layer of a layered character
class ICharacterState;  // the seams the drawing asks of game objects (EngineSeams.h)
class ISpriteLook;
class IDoorState;
class TAniView;   // the view that shows the figure (it only keeps the pointer)
struct TMapCell;  // the map cell whose figure list holds the figure

constexpr int32_t MaxScriptFrames = 64;

// What a script's frame list ended with. Callers translate it into a figure end mode.
constexpr int32_t smEnd = 0, smLoop = 1, smDie = 2, smRandom = 3;
// A figure's end modes: what happens after the last frame (any other value: stop).
constexpr uint8_t emStop = 0, emLoop = 1, emRandom = 2;

class TScript : public TObject {
 public:
  uint16_t FrameCount = 0;
  uint16_t Frames[MaxScriptFrames + 1] = {};  // 1-based: Frames[1..FrameCount]; [0] is unused
  uint16_t FrameMultiplier = 0;
  int32_t Mode = smEnd;

  // The frame number at 1-based position Pos, clamped into 1..FrameCount; 0 for an empty script.
  uint16_t FrameAt(int32_t Pos) const;
  // Appends a frame number; false (nothing kept) when the script already holds 64.
  bool AddFrame(uint16_t Frame);
  // The figure end mode a caller plays this script with: loop 1, random 2, anything else stop.
  uint8_t EndModeFor() const;
};

class TAniResource : public TObject {
 public:
  TAniResource();
  ~TAniResource() override;
  TAniResource(const TAniResource&) = delete;
  TAniResource& operator=(const TAniResource&) = delete;

  TStringList Scripts{true};  // name -> TScript, owned; case-insensitive, unsorted, duplicates allowed

  virtual void Draw(TAniFigure* Figure) = 0;
  virtual void AddLight(TAniFigure* Figure, int32_t Index, int32_t X, int32_t Y, int32_t Z, double Intensity,
                        int32_t Radius);
  virtual void FreeResources() = 0;
  // The resource as an art resource or as a character layer; nullptr when it is not one. The
  // classes answer for themselves, so the drawing needs no run-time type test.
  virtual TResource* AsResource() { return nullptr; }
  virtual TLayerResource* AsLayer() { return nullptr; }
  // Asks the processor to start fetching what the resource's next draw of Figure will read (see
  // TAniFigure::PrefetchDraw). A hint only.
  virtual void PrefetchDraw(const TAniFigure& Figure) const { (void)Figure; }

  // Appends the script under Name (owned from now on) and returns its index.
  int32_t AddScript(const std::string& Name, TScript* Script);
  // The script of the first entry equal to Name ignoring case; nullptr when none.
  TScript* GetScript(const std::string& Name) const;
  // The script at Index of Scripts; nullptr outside the list.
  TScript* ScriptAt(int32_t Index) const;
};

// The figure's events, the sender first. Handlers are copied before they are called, because a
// handler may rebind the event or free its owner while it runs.
using TFigureNotifyEvent = std::function<void(TAniFigure* Sender)>;
using TCollideFigureEvent = std::function<void(TAniFigure* Sender, TAniFigure* Other, bool& Stop)>;
using TCollideItemEvent = std::function<void(TAniFigure* Sender, bool& Stop)>;
using TTriggerEvent = std::function<void(TAniFigure* Sender, uint16_t NewId, uint16_t OldId)>;
using TNewDirectionEvent = std::function<void(TAniFigure* Sender, int32_t X, int32_t Y)>;

class TAniFigure : public TObject {
 public:
  TAniFigure(int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled);
  ~TAniFigure() override;
  TAniFigure(const TAniFigure&) = delete;
  TAniFigure& operator=(const TAniFigure&) = delete;

  // ---- state (the view reads and writes most of these directly) ----
  TAniFigure* NextInRow = nullptr;   // the view's link in the frame's row bucket
  TAniFigure* NextInCell = nullptr;  // next figure of the cell's figure list
  // What another figure's step asks of each figure in the cells it crosses, beside the cell link:
  // one memory line for most figures instead of three.
  int32_t CollisionRadius = 0;
  double ExactX = 0, ExactY = 0;
  bool Moving = false;
  bool NeedCellUpdate = true;        // the view relinks the figure in its next frame
  int32_t CellIndex = -1;
  bool StopAtTarget = false;
  bool PathWanted = false;           // WalkTo asked for a path
  bool OnPath = false;
  std::vector<TPoint> Path;          // path points in map pixels, owned
  uint16_t PathCount = 0;
  uint16_t PathIndex = 0;            // the path point being approached
  uint8_t EndMode = emStop;
  int16_t DelayStep = 0;
  int16_t StepFrame = 0;             // script position at which DelayStep applies (0 = never)
  TList* Avoid = nullptr;            // figures path finding keeps clear of; not owned
  bool InCellLists = false;
  uint16_t LightZoneIndex = 0;  // zone numbers are 16-bit, like the cells' own
  uint16_t Frame = 0;                // image frame shown, 1-based; 0 = nothing drawn
  uint16_t ScriptPos = 0;
  TAniView* View = nullptr;
  int32_t ScriptIndex = -1;          // -1 = no script: the frame is held
  bool Enabled = false;
  int32_t MoveStartX = 0, MoveStartY = 0, MoveStartZ = 0;
  int32_t GoalX = 0, GoalY = 0;
  double ExactZ = 0;
  double DirX = 0, DirY = 0, DirZ = 0;  // DirY already halved for the isometric view
  int32_t TargetX = 0, TargetY = 0, TargetZ = 0;
  int32_t PrevX = 0, PrevY = 0, PrevZ = 0;
  double Distance = 0;               // from the view's last radius query
  int32_t ScreenX = 0, ScreenY = 0;  // top-left corner of the image on the screen this frame
  float Brightness = 0;
  int32_t LitFrame = 0;
  bool ScriptEnded = false;
  TAniResource* Resource = nullptr;  // not owned
  TMapCell* Cell = nullptr;
  bool Drawn = false;
  int32_t Z = 0, Y = 0, X = 0;       // map pixels; Y is the foot point's row, Z the height
  uint32_t SearchLimit = 0;
  int32_t LightR = 255, LightG = 255, LightB = 255;
  TColor HighlightColor = 0;
  int32_t ImageWidth = 0, ImageHeight = 0;
  int32_t OffsetX = 0, OffsetY = 0;  // the foot point inside the image
  float Speed = 0;
  uint16_t Delay = 0;
  int32_t Countdown = 0;             // -1: show the start frame at the next update
  bool Highlightable = false;
  bool Highlighted = false;
  bool Flying = false;
  bool UseLighting = false;
  bool AutoTransparent = false;
  bool Visible = true;
  bool HitTestable = true;           // false: never the figure under the pointer
  TRect CollisionRect;

  TCollideFigureEvent OnCollideFigure;
  TCollideItemEvent OnCollideItem;
  TFigureNotifyEvent OnCollideBoundary;
  TFigureNotifyEvent OnMove;
  TFigureNotifyEvent OnStop;
  TFigureNotifyEvent OnScriptEnd;
  TTriggerEvent OnTrigger;
  TTriggerEvent OnFilter;
  TNewDirectionEvent OnNewDirection;
  TFigureNotifyEvent OnNoPath;

  // Where the resource found what it keeps for the figure's last draw, for PrefetchDraw: addresses
  // only, never read through (what they held may be gone): composites in the first half, read
  // from their first 256 bytes, index slots of one line in the second. Its resource may hint more.
  // Kept after the fields the frame's figure pass reads, so that those share as few lines as they
  // did.
  static constexpr size_t DrawHintCount = 8;
  std::array<const void*, DrawHintCount> DrawHints{};

  // ---- virtual operations ----
  virtual void SetResource(TAniResource* AResource);
  virtual void Render();  // the resource draws the figure
  virtual void AddLight(int32_t Index, int32_t AX, int32_t AY, int32_t AZ, double Intensity, int32_t Radius);
  virtual void DoFrame();  // after the flip, for every enabled figure
  // What the drawing asks of the game object behind the figure; nullptr for a figure that is not
  // one (the classes that implement these answer with themselves).
  virtual ICharacterState* CharacterState() { return nullptr; }
  virtual const ISpriteLook* SpriteLook() const { return nullptr; }
  virtual const IDoorState* DoorState() const { return nullptr; }
  // Asks the processor to start fetching what drawing the figure will read, while another figure
  // is drawn: the view asks it of the figure it draws next. A hint only: nothing is read. The
  // figure's own: the first lines at each of its draw hints.
  virtual void PrefetchDraw() const;
  // Every cache line of Bytes bytes from P.
  static void PrefetchLines(const void* P, size_t Bytes) {
    const uintptr_t First = reinterpret_cast<uintptr_t>(P) & ~uintptr_t(63);
    for (uintptr_t L = First; L < reinterpret_cast<uintptr_t>(P) + Bytes; L += 64)
      __builtin_prefetch(reinterpret_cast<const void*>(L));
  }

  // ---- requests ----
  void SetEnabled(bool Value);
  void SetFrame(uint16_t AFrame);  // shows AFrame and stops the animation
  void SetPos(int32_t AX, int32_t AY, int32_t AZ);  // teleport; no event
  void WalkTo(int32_t AX, int32_t AY, TList* AAvoid, int32_t ASearchLimit);
  void Move(int32_t AX, int32_t AY, int32_t AZ);    // straight, not stopping at the point
  void MoveTo(int32_t AX, int32_t AY, int32_t AZ);  // straight, stopping at the point
  void Stop();

  // ---- animation ----
  void PlayScript1(const std::string& Name, int16_t StartIndex, uint8_t AEndMode);
  // PlayScript1 for the script at Index of the resource's list, which the caller looked up.
  void PlayScriptAt(int32_t Index, int16_t StartIndex, uint8_t AEndMode);
  void PlayScript2(const std::string& Name, int16_t StartIndex, uint8_t AEndMode, int16_t ADelay, int16_t AStepFrame,
                   int16_t ADelayStep);
  void UpDateScript();  // one animation step

  // Fire an event when assigned (a copy of the handler is called).
  void FireNotify(const TFigureNotifyEvent& Event);
  void FireCollideFigure(TAniFigure* Other, bool& StopMove);
  void FireCollideItem(bool& StopMove);
  void FireTrigger(const TTriggerEvent& Event, uint16_t NewId, uint16_t OldId);
  void FireNewDirection(int32_t AX, int32_t AY);

  void FreePath();

 private:
  void StartMove(int32_t AX, int32_t AY, int32_t AZ, bool AStopAtTarget);
  void StartScriptAt(int32_t Index, int16_t StartIndex, uint8_t AEndMode, bool OwnDelay, int16_t ADelay,
                     int16_t AStepFrame, int16_t ADelayStep);
  void StartScript(const std::string& Name, int16_t StartIndex, uint8_t AEndMode, bool OwnDelay, int16_t ADelay,
                   int16_t AStepFrame, int16_t ADelayStep);
  TScript* CurrentScript() const;
};

// Frames added to the delay of every script started for any figure but the player's.
extern int16_t FigureDelay;
