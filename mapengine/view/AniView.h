// The map view: the one window onto the map. It owns the display (mode, primary surface and back
// buffer, held in globals so every drawing class reaches them), the off-screen map buffer with the
// floor and items around the visible area, the camera, the figure list and the frame.
//
// Each frame the camera follows the key figure, the map buffer is scrolled (only the exposed tiles
// are drawn) and copied to the back buffer, flickering lights are recomposed, every figure is
// animated, moved (with swept contacts against other figures, blocked sub-cells and the margins)
// and drawn back to front between the item strips that cover it, the x-ray window is cut around
// the key figure, and the back buffer is flipped. Figures are freed only at the end of a frame, so
// a handler that replaces or clears figures never leaves the frame holding a freed one.
//
// Files: AniViewDisplay.cpp (set-up, binding a map, pacing), AniViewFrame.cpp (the frame and
// figure lighting), AniViewMapBuffer.cpp (map buffer, items, lights, filter), AniViewFigures.cpp
// (figure list, cells, movement), AniViewPaths.cpp (path requests), AniViewMouse.cpp (input).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "mapengine/paths/AStar.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/paths/PathPassability.h"
#include "platform/Classes.h"
#include "platform/Display.h"
#include "platform/Messages.h"
#include "platform/Types.h"

class TAniTimer;
class TBitmap;
class TLightZone;
class IFigureCanvas;

// ---- the display, shared by everything that draws ----
extern TDirectDraw* lpDD;        // made by InitDX; every screen makes its surfaces with it
extern TDDSurface* lpDDSFront;   // the primary surface
extern TDDSurface* lpDDSBack;    // its back buffer: every frame is drawn into it
extern int32_t ScreenWidth, ScreenHeight;
extern bool DXReady;
extern bool PixelFormat565;      // the display's pixels are 5-6-5 (else 5-5-5)

// The game's pop-off and pop-on lists (game control implements it; may be null: no item changes).
class IPopListSeam {
 public:
  virtual ~IPopListSeam() = default;
  virtual bool TestPopOff(int32_t Id) = 0;
  virtual bool TestPopOn(int32_t Id) = 0;
};
extern IPopListSeam* PopListSeam;

// One column of the map buffer, one sub-cell wide: the rows figures covered in this frame.
struct TMapColumn {
  int32_t Bottom = 0;
  int32_t Top = 0;
  bool Used = false;
};

// One map pixel row: the frame's bucket of figures standing on it and where the item walks start
// and stop for it.
struct TRowUpdateInfo {
  TAniFigure* RowFigures = nullptr;
  int32_t LastReachRow = 0;   // deepest depth row whose tallest item reaches up into this row
  int32_t FirstDrawRow = 0;   // smallest depth row of the items hanging down into this row
  int32_t TallestAnchor = 0;  // largest anchor of the items whose depth row this is
  uint16_t RowFirstItem = 0;  // first item (depth order) at this row or the next deeper one
};

class TAniView;
using TExtMouseEvent = std::function<void(TAniView* Sender, TMouseButton Button, TShiftState Shift, int32_t X,
                                          int32_t Y, int32_t MapX, int32_t MapY)>;
using TExtMouseMoveEvent =
    std::function<void(TAniView* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int32_t WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
// The parent form's wheel handling: gets the wheel message, returns its result (0 = not handled).
using TParentWheelHandler = std::function<intptr_t(TMessage& Message)>;

class TAniView : public TObject {
 public:
  TAniView();
  ~TAniView() override;
  TAniView(const TAniView&) = delete;
  TAniView& operator=(const TAniView&) = delete;

  // ---- display set-up and the map binding ----
  // Sets up the display once. DirectDraw, when given, is used instead of a display chosen from the
  // environment (tests and tools pick their backend and pixel format).
  void InitDX(TWindowHandle Handle, int32_t AWidth, int32_t AHeight, int32_t BitsPerPixel,
              std::unique_ptr<TDirectDraw> DirectDraw = nullptr);
  void CloseDX();
  void PrecreateMap(int32_t AWidth, int32_t AHeight);
  void uncreateMap();
  void SetMap(TAniMap* AMap);
  void InitMap();
  void FreeResource();

  // ---- pacing ----
  void SetActive(bool Value);
  void SetInterval(uint16_t Value);
  void WaitForTimer();
  void SetShowRepaint(bool Value);

  // ---- the frame ----
  void DrawFrame();
  void DrawFigure(TAniFigure* Figure);
  void ComputeLighting(TAniFigure* Figure);
  void SetXRayMask(const TBitmap* Bitmap);

  // ---- the map buffer ----
  void BuildRowUpdateInfo();
  void UpdateMap();
  void RebuildMap();
  void RedrawMap();
  void DrawBufferCell(TMapCell* Cell, int32_t BufCol, int32_t BufRow, int32_t Layer);
  void CopyTile(TDDSurface* Surface, TMapCell* Cell, int32_t X, int32_t Y, int32_t Layer, const TRect* ClipRect);
  void DrawItems();
  void DrawItemsClip(int32_t X1, int32_t X2, int32_t Y1, int32_t Y2);
  void RefreshRegion(int32_t X, int32_t Y, int32_t W, int32_t H);
  void RefreshLight(TLightZone* Zone);
  void SetFilterID(int32_t ID);
  void ApplyPopOffList();
  void ApplyPopOnList();
  // The item passes its Visible flag and the view's filter.
  bool ItemVisible(const TMapItem& Item) const;

  // ---- figures ----
  // The view owns the figure from now on; returns it (nullptr is ignored and returned).
  TAniFigure* AddFigure(std::unique_ptr<TAniFigure> Figure);
  void ReplaceFigure(int32_t Index, std::unique_ptr<TAniFigure> Figure);
  void DisableFigure(TAniFigure* Figure);
  void UpdateFigureCell(TAniFigure* Figure);
  void MoveFigure(TAniFigure* Figure);
  // The enabled figures within Radius (plus their own radius) of (X, Y); nullptr when none. The
  // caller owns the list, not the figures.
  std::unique_ptr<TList> FindFiguresInRadius(int32_t X, int32_t Y, float Radius);
  bool LineOfSight(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;
  bool ClearPath(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;

  // ---- path requests ----
  void StartPath(TAniFigure* Figure);
  uint16_t FindPath(TAniFigure* Figure, int32_t X, int32_t Y, int32_t ASearchLimit, std::vector<TPoint>& APath);
  bool PassableCallback(int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY);
  bool AlwaysPassable(int16_t FromX, int16_t FromY, int16_t ToX, int16_t ToY);
  // Installs PassableCallback (true) or AlwaysPassable (false) as the path finder's test. The
  // view's own searches call the same test directly (PathTest, or every step allowed).
  void UsePassableCallback(bool Value);

  // ---- mouse input ----
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint AMousePos);
  // The view's part of a window message (mouse presses, releases, moves and the wheel, positions
  // in display coordinates). The program's input window passes its messages here; true when the
  // message was one of the view's.
  bool HandleMessage(TMessage& Message);

  // ---- geometry of the control (display coordinates) ----
  int32_t Left = 0, Top = 0, Width = 800, Height = 600;

  // ---- stored properties ----
  bool Enabled = true;
  bool Visible = true;
  uint16_t Interval = 50;
  bool LMouseButton = false, RMouseButton = false;
  bool ShowRepaint = false;
  TExtMouseEvent OnMouseDown, OnMouseUp;
  TExtMouseMoveEvent OnMouseMove;
  // The three mouse events handed to Target's handlers (members taking the events' arguments, the
  // sender as the view or any of its bases).
  template <class T, class S>
  void BindMouse(T* Target, void (T::*Down)(S*, TMouseButton, TShiftState, int32_t, int32_t, int32_t, int32_t),
                 void (T::*Up)(S*, TMouseButton, TShiftState, int32_t, int32_t, int32_t, int32_t),
                 void (T::*Move)(S*, TShiftState, int32_t, int32_t, int32_t, int32_t)) {
    OnMouseDown = [Target, Down](TAniView* V, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y, int32_t MX,
                                 int32_t MY) { (Target->*Down)(V, B, Sh, X, Y, MX, MY); };
    OnMouseUp = [Target, Up](TAniView* V, TMouseButton B, TShiftState Sh, int32_t X, int32_t Y, int32_t MX,
                             int32_t MY) { (Target->*Up)(V, B, Sh, X, Y, MX, MY); };
    OnMouseMove = [Target, Move](TAniView* V, TShiftState Sh, int32_t X, int32_t Y, int32_t MX, int32_t MY) {
      (Target->*Move)(V, Sh, X, Y, MX, MY);
    };
  }
  TNotifyEvent OnBeforeDisplay, OnAfterDisplay, OnWaitForTimer;
  // Set by OnBeforeDisplay when something it ran put its own picture on the display (a screen
  // opened by a script): this frame is then not flipped over it. Cleared by the frame.
  bool KeepDisplayedPicture = false;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TParentWheelHandler ParentWheelHandler;  // the parent form's wheel handler; unset: none

  // ---- the map buffer and the tables ----
  int32_t BufferCol = 0, BufferRow = 0;
  int32_t BufferOffsetX = 0, BufferOffsetY = 0;
  int32_t BufferCols = 0, BufferRows = 0;
  int32_t BufferWidth = 0, BufferHeight = 0;
  std::vector<TMapColumn> ColumnTable;
  int32_t ColumnCount = 0;
  std::vector<TRowUpdateInfo> RowTable;  // RowCount + tile height records
  int32_t RowCount = 0;

  std::unique_ptr<TAniTimer> Timer;
  bool Active = false;
  TAniMap* Map = nullptr;  // not owned
  uint32_t FrameCounter = 0;
  std::unique_ptr<TDDSurface> MapBuffer;
  std::unique_ptr<TDDSurface> WorkBuffer;
  std::unique_ptr<TDDSurface> XRayMask;
  int32_t XRayWidth = 0, XRayHeight = 0;
  int32_t MaxBelowFoot = 0, MaxAboveFoot = 0;
  uint16_t MaxRadius = 0;
  int32_t FilterID = 0;
  // Every figure of the map in the order added; change it only through the operations above.
  std::vector<std::unique_ptr<TAniFigure>> FigureList;
  TAniFigure* PathFigure = nullptr;
  TList* AvoidList = nullptr;
  int32_t PathOriginX = 0, PathOriginY = 0;
  bool InFrame = false;
  uint32_t BltFlags = DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT;
  uint32_t FrameStart = 0;
  bool Precreated = false;
  int32_t WheelAccumulator = 0;
  int32_t ViewX = 0, ViewY = 0;
  int32_t CameraX = 0, CameraY = 0;
  int32_t ViewRight = 800, ViewBottom = 600;
  TAniFigure* KeyFigure = nullptr;  // not owned
  TAniFigure* FigureUnderMouse = nullptr;
  TAniFigure* HighlightUnderMouse = nullptr;
  TMapCell* CellUnderMouse = nullptr;
  TPoint MousePos;
  bool RedrawPending = false;
  std::unique_ptr<TAStar> AStar;

 private:
  // The test the view's searches use: PathTest, or every step passes (UsePassableCallback).
  TPathPassability PathTest;
  bool UsePathTest = true;
  // The walking or the straight search from node (0, 0) to (Dx, Dy) with that test.
  uint16_t SearchPath(bool Straight, int16_t Dx, int16_t Dy, std::vector<TPoint>& APath);

  // The x-ray window of this frame, in map pixels.
  struct TXRayWindow {
    bool On = false;
    int32_t XL = 0, XT = 0, XR = 0, XB = 0;
    int32_t SpanLeft = 0, SpanRight = 0;  // whole sub-cell columns, right exclusive
    int32_t KeyX = 0, KeyY = 0;           // where the key figure stands
  };
  TXRayWindow XRay;
  std::unique_ptr<TDirectDraw> OwnedDD;
  std::unique_ptr<IFigureCanvas> Canvas;
  // Figures replaced or freed while a frame or a movement step may still hold them.
  std::vector<std::unique_ptr<TAniFigure>> Graveyard;
  int32_t MoveDepth = 0;
  // The figures near a step, one list per nested move, kept for the next steps.
  std::deque<std::vector<TAniFigure*>> NearFigures;

  // Display helpers.
  std::unique_ptr<TDDSurface> CreateOffscreen(int32_t W, int32_t H, bool& InVideo);
  void MakeMapBuffer(int32_t W, int32_t H, bool FromInitMap);
  void MakeWorkBuffer(int32_t W, int32_t H);
  void FitWorkBuffer();
  void TimerTick();
  void Bury(std::unique_ptr<TAniFigure> Figure);
  void ForgetFigure(TAniFigure* Figure);
  void FreeGraveyard();
  bool DeferFrees() const { return InFrame || MoveDepth > 0; }

  // Frame helpers.
  void MoveCamera(int32_t HalfW, int32_t HalfH);
  int32_t CameraDivisor(const TAniFigure* Figure) const;
  void ClampView();
  void UpdateMouseCell();
  void SetUpXRay();
  void FigurePass(int32_t StartRow, int32_t LastRow);
  void HitTest(TAniFigure* Figure);
  void RowLoop(int32_t StartRow, int32_t LastRow, int32_t EndRow);
  // The rows' figure lists ahead of the row loop; the first figure of the list of Row (nullptr
  // outside the table).
  int32_t NextFigureRow(int32_t Row, int32_t Last) const;
  TAniFigure* FiguresOfRow(int32_t Row) const;
  void RecordColumns(TAniFigure* Figure, int32_t Row);
  void RepaintStrip(const TMapItem& Strip, int32_t Column);
  void DrawStripRows(const TMapItem& Strip, TZone* Zone, int32_t SourceX, int32_t FromRow, int32_t ToRow,
                     uint32_t Flags, const char* FailText);
  void CutStripRows(const TMapItem& Strip, TZone* Zone, int32_t SourceX);
  void FlipFrame();
  void EndFrameFigures();

  // Map buffer helpers.
  int32_t RowIndex(int32_t Row) const;
  int32_t ItemWalkEnd(int32_t BottomRow) const;
  uint16_t ItemWalkStart(int32_t TopRow) const;
  void DrawExposedCell(int32_t MapCol, int32_t MapRow, int32_t BufCol, int32_t BufRow);
  void DrawItemPart(const TMapItem& Strip, const TRect& Band, const char* FailText);
  // Every visible item of the buffer area in depth order that the map buffer shows (not those of
  // animated lights), with its zone.
  void ForEachBufferItem(const std::function<void(const TMapItem& Strip, const TZone& Zone)>& Visit);
  void StepLightState(TLightZone& Zone, int32_t& NewState);

  // Figure helpers.
  int32_t CellIndexAt(int32_t X, int32_t Y) const;
  uint16_t SubCellBit(int32_t X, int32_t Y) const;
  void UnlinkFromCell(TAniFigure* Figure);
  void LinkIntoCell(TAniFigure* Figure, int32_t Index);
  void FireCellIds(TAniFigure* Figure, int16_t OldTrigger, int16_t OldFilter, bool OnlyOnChange);
  void CellIdsUnder(const TAniFigure* Figure, int16_t& Trigger, int16_t& Filter) const;
  // The end of a movement step: the figure at (X, Y, Z), relinked, its cell's events fired.
  void CommitStep(TAniFigure* Figure, double X, double Y, double Z, int16_t OldTrigger, int16_t OldFilter);
  void RaiseMaxima(const TAniFigure* Figure);
  void SetPathOrigin(const TAniFigure* Figure);
  bool GoalInNodes(const TAniFigure* Figure, int32_t X, int32_t Y, int32_t& Dx, int32_t& Dy) const;
  void PathToPixels(std::vector<TPoint>& APath, uint16_t Count) const;
};

// The one view of the game; created and freed by the program.
extern TAniView* Game;
