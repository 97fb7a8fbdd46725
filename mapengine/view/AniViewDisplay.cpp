// The view: creation, the display set-up and shut-down, the map buffer and work surface, binding a
// map, freeing its figures, and the frame pacing (timer or wait loop).
#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/MMTimer.h"
#include "mapengine/view/AniView.h"
#include "mapengine/view/AniViewInternal.h"
#include "mapengine/EngineSeams.h"
#include "platform/Graphics.h"

using namespace aniview;

TDirectDraw* lpDD = nullptr;
TDDSurface* lpDDSFront = nullptr;
TDDSurface* lpDDSBack = nullptr;
int32_t ScreenWidth = 0, ScreenHeight = 0;
bool DXReady = false;
bool PixelFormat565 = false;
IPopListSeam* PopListSeam = nullptr;
TAniView* Game = nullptr;

namespace {

constexpr int32_t WorkBufferWidth = 384, WorkBufferHeight = 160;
// More pixel rows than this would make the row table a runaway allocation.
constexpr int64_t MaxRowTableRows = int64_t(1) << 22;

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

// What the resources draw figures into: the back buffer at the view's origin on the screen.
class TViewCanvas : public IFigureCanvas {
 public:
  explicit TViewCanvas(const TAniView& AView) : View(AView) {}
  TDDSurface* BackBuffer() const override { return lpDDSBack; }
  int32_t ScreenWidth() const override { return ::ScreenWidth; }
  int32_t ScreenHeight() const override { return ::ScreenHeight; }
  TPoint ViewOrigin() const override { return TPoint{View.Left, View.Top}; }

 private:
  const TAniView& View;
};

HRESULT FillBlack(TDDSurface* Surface, int32_t W, int32_t H) {
  if (!Surface) return DDERR_INVALIDPARAMS;
  const TRect R = Rect(0, 0, W, H);
  TDDBltFx Fx;
  Fx.FillColor = 0;
  return Surface->Blt(&R, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &Fx);
}

}  // namespace

TAniView::TAniView() {
  Guard("TAniView.Create: ", [&] {
    Interval = 50;
    SetShowRepaint(false);
    AStar = std::make_unique<TAStar>();
    UsePassableCallback(true);
    Canvas = std::make_unique<TViewCanvas>(*this);
    FigureCanvas = Canvas.get();
  });
}

TAniView::~TAniView() {
  Guard("TAniView.Destroy: ", [&] {
    Timer.reset();
    FigureList.clear();
    Graveyard.clear();
    ColumnTable.clear();
    RowTable.clear();
    AStar.reset();
    if (FigureCanvas == Canvas.get()) FigureCanvas = nullptr;
    if (OwnedDD && lpDD == OwnedDD.get()) {
      lpDD = nullptr;
      lpDDSFront = lpDDSBack = nullptr;
      DXReady = false;
    }
  });
}

// ---- the display ------------------------------------------------------------------------------

void TAniView::InitDX(TWindowHandle /*Handle*/, int32_t AWidth, int32_t AHeight, int32_t BitsPerPixel,
                      std::unique_ptr<TDirectDraw> DirectDraw) {
  Guard("TAniView.InitDx: ", [&] {
    if (DXReady) return;
    ScreenWidth = AWidth;
    ScreenHeight = AHeight;
    OwnedDD = DirectDraw ? std::move(DirectDraw) : std::make_unique<TDirectDraw>();
    lpDD = OwnedDD.get();
    // A mode the display refuses would otherwise only show as failed drawing later on.
    const HRESULT Mode = lpDD->SetDisplayMode(AWidth, AHeight, BitsPerPixel);
    if (Failed(Mode)) LogLine("TAniView.InitDX SetDisplayMode : " + DDErrorString(Mode));
    TDDSurface *Front = nullptr, *Back = nullptr;
    const HRESULT Made = lpDD->CreatePrimary(Front, Back);
    if (Failed(Made)) throw EPlatformError("no primary surface: " + DDErrorString(Made));
    lpDDSFront = Front;
    lpDDSBack = Back;
    HRESULT R = FillBlack(lpDDSBack, AWidth, AHeight);
    if (Failed(R)) LogLine("TAniView.InitDX lpDDSBack.Blt : " + DDErrorString(R));
    R = lpDD->Flip();
    if (Failed(R)) LogLine("TAniView.InitDX lpDDSFront.Flip : " + DDErrorString(R));
    R = FillBlack(lpDDSBack, AWidth, AHeight);
    if (Failed(R)) LogLine("TAniView.InitDX lpDDSBack.Blt : " + DDErrorString(R));
    PixelFormat565 = DDColorMatch(lpDDSBack, clWhite) >= 0x8000;
    DXReady = true;
    // The map's atlases are made for the display's pixels from now on.
    if (GameMap) {
      GameMap->PixelFormat = lpDD->Format();
      GameMap->DXReady = true;
      GameMap->TransparentPixelStale = true;
    }
  });
}

void TAniView::CloseDX() {
  Guard("TAniView.CloseDX: ", [&] {
    if (!DXReady) return;
    DXReady = false;
    if (lpDD) lpDD->RestoreDisplayMode();
    lpDDSBack = nullptr;
    lpDDSFront = nullptr;
    lpDD = nullptr;
    OwnedDD.reset();
  });
}

std::unique_ptr<TDDSurface> TAniView::CreateOffscreen(int32_t W, int32_t H, bool& InVideo) {
  if (!lpDD) throw EPlatformError("the display is not set up");
  InVideo = true;
  auto S = lpDD->CreateSurface(W, H, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY);
  if (S) return S;
  InVideo = false;
  return lpDD->CreateSurface(W, H, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
}

void TAniView::MakeMapBuffer(int32_t W, int32_t H, bool FromInitMap) {
  LogLine("Creating map buffer");
  LogLine(IntToStr(W) + " x " + IntToStr(H));
  MapBuffer.reset();
  bool InVideo = false;
  MapBuffer = CreateOffscreen(W, H, InVideo);
  if (InVideo) {
    LogLine("Map buffer created in VRAM");
    return;
  }
  if (Log) Log->LogError("Map buffer created in System RAM!");
  LogLine(DDErrorName(DDERR_OUTOFMEMORY));  // the only way the display refuses a plain surface
  if (!MapBuffer) throw EPlatformError("the map buffer cannot be made (" + IntToStr(W) + " x " + IntToStr(H) + ")");
  if (FromInitMap) LogLine("Map buffer created in SRAM");
}

void TAniView::MakeWorkBuffer(int32_t W, int32_t H) {
  LogLine("Creating work buffer");
  WorkBuffer.reset();
  bool InVideo = false;
  WorkBuffer = CreateOffscreen(W, H, InVideo);
}

// The work surface must hold the largest flickering light's cells and one x-ray strip.
void TAniView::FitWorkBuffer() {
  if (!WorkBuffer || !Map) return;
  int32_t NeedW = std::max<int32_t>(WorkBuffer->Width(), Map->SubCellWidth);
  int32_t NeedH = std::max(WorkBuffer->Height(), XRayHeight);
  for (int32_t i = 1; i < Map->GetZoneCount(); ++i) {
    TZone* Z = Map->Zone(i);
    if (!Z->IsLightZone() || !Z->InVideo) continue;
    NeedW = std::max<int32_t>(NeedW, (Z->X2 - Z->X1 + 1) * Map->TileWidth);
    NeedH = std::max<int32_t>(NeedH, (Z->Y2 - Z->Y1 + 1) * Map->TileHeight);
  }
  if (NeedW > WorkBuffer->Width() || NeedH > WorkBuffer->Height()) MakeWorkBuffer(NeedW, NeedH);
}

void TAniView::PrecreateMap(int32_t AWidth, int32_t AHeight) {
  Guard("TAniView.PrecreateMap ", [&] {
    Precreated = true;
    MakeMapBuffer(AWidth, AHeight, false);
    MakeWorkBuffer(WorkBufferWidth, WorkBufferHeight);
  });
}

void TAniView::uncreateMap() {
  Guard("TAniView.uncreateMap ", [&] {
    if (!Precreated) return;
    Precreated = false;
    MapBuffer.reset();
    WorkBuffer.reset();
    XRayMask.reset();
  });
}

// ---- binding a map ----------------------------------------------------------------------------

void TAniView::SetMap(TAniMap* AMap) {
  Map = AMap;
  InitMap();
}

void TAniView::InitMap() {
  if (!Map) return;
  GuardError("TAniView.InitMap: ", [&] {
    if (DXReady && lpDD && Map->PixelFormat != lpDD->Format()) {
      Map->PixelFormat = lpDD->Format();
      Map->TransparentPixelStale = true;
    }
    Map->DXReady = DXReady;
    const int32_t TW = Map->TileWidth, TH = Map->TileHeight;
    BufferCols = Width / TW + 2;
    BufferRows = Height / TH + 2;
    BufferWidth = BufferCols * TW;
    BufferHeight = BufferRows * TH;
    // A pre-made buffer too small for this map's tile size is made again at the needed size.
    const bool TooSmall = MapBuffer && (MapBuffer->Width() < BufferWidth || MapBuffer->Height() < BufferHeight);
    if (!Precreated || !MapBuffer || TooSmall) MakeMapBuffer(BufferWidth, BufferHeight, true);
    const uint16_t Key = Map->GetTransparentPixel();
    const TDDColorKey ColorKey{Key, Key};
    MapBuffer->SetColorKey(DDCKEY_SRCBLT, &ColorKey);
    if (lpDDSBack) lpDDSBack->SetColorKey(DDCKEY_SRCBLT, &ColorKey);
    if (!Precreated || !WorkBuffer) MakeWorkBuffer(WorkBufferWidth, WorkBufferHeight);
    FitWorkBuffer();

    LogLine("MapColumns");
    ColumnCount = BufferCols * 4;
    ColumnTable.assign(size_t(ColumnCount), TMapColumn{});
    LogLine("MapRows");
    const int64_t Rows = (int64_t(Map->Height) + 32) * TH;
    if (Rows > MaxRowTableRows) throw EPlatformError("the map is too high: " + IntToStr(Map->Height));
    RowCount = int32_t(Rows);
    RowTable.assign(size_t(RowCount + TH), TRowUpdateInfo{});
    LogLine("BuildRowUpdateInfo");
    BuildRowUpdateInfo();
    BufferCol = FloorDiv(ViewX, TW);
    BufferRow = FloorDiv(ViewY, TH);
    LogLine("Assignment Complete");
  });
}

void TAniView::FreeResource() {
  Guard("TAniView.FreeResource: ", [&] {
    ColumnTable.clear();
    RowTable.clear();
    // The cells' figure lists point at the figures about to go.
    if (Map)
      for (TMapCell& C : Map->Cells) C.FirstFigure = nullptr;
    Map = nullptr;
    KeyFigure = nullptr;
    if (!Precreated) {
      MapBuffer.reset();
      WorkBuffer.reset();
      XRayMask.reset();
    }
    std::vector<std::unique_ptr<TAniFigure>> Old;
    Old.swap(FigureList);
    for (auto& F : Old) {
      ForgetFigure(F.get());
      if (DeferFrees())
        Graveyard.push_back(std::move(F));
      else
        Guard("object could not be freed ", [&] { F.reset(); });
    }
    BufferCol = BufferRow = BufferOffsetX = BufferOffsetY = 0;
    BufferCols = BufferRows = BufferWidth = BufferHeight = 0;
    ColumnCount = 0;
    MaxRadius = 0;
    RowCount = 0;
    ViewX = ViewY = CameraX = CameraY = 0;
    ViewRight = Width;
    ViewBottom = Height;
    MaxBelowFoot = MaxAboveFoot = 0;
  });
}

// ---- figures that go away ---------------------------------------------------------------------

// Nothing of the view may point at a figure once it is gone.
void TAniView::ForgetFigure(TAniFigure* Figure) {
  if (KeyFigure == Figure) KeyFigure = nullptr;
  if (FigureUnderMouse == Figure) FigureUnderMouse = nullptr;
  if (HighlightUnderMouse == Figure) HighlightUnderMouse = nullptr;
  if (PathFigure == Figure) PathFigure = nullptr;
}

void TAniView::Bury(std::unique_ptr<TAniFigure> Figure) {
  if (!Figure) return;
  ForgetFigure(Figure.get());
  if (DeferFrees()) {
    // It may still sit in this frame's row bucket or in a contact list being walked.
    Figure->Enabled = false;
    Graveyard.push_back(std::move(Figure));
  } else {
    Figure.reset();
  }
}

void TAniView::FreeGraveyard() {
  while (!Graveyard.empty()) {
    std::vector<std::unique_ptr<TAniFigure>> Dead;
    Dead.swap(Graveyard);
    Dead.clear();
  }
}

// ---- pacing -----------------------------------------------------------------------------------

void TAniView::SetActive(bool Value) {
  Active = Value;
  if (Value) {
    if (!Timer) {
      Timer = std::make_unique<TAniTimer>(nullptr);
      Timer->SetInterval(Interval);
      Timer->SetTimerPriority(TThreadPriority::tpNormal);
      Timer->Resolution = 1;
    }
    Timer->OnTimer = [this](TObject*) { TimerTick(); };
  } else {
    if (!Timer) return;
    Timer->OnTimer = nullptr;
  }
  Timer->SetEnabled(Active);
}

// Ticks that arrive while the frame is drawn find no handler and are dropped. A frame that fails
// is logged, and the next tick draws the next one.
void TAniView::TimerTick() {
  if (!Active || !Timer) return;
  Timer->OnTimer = nullptr;
  GuardError("TAniView.DrawFrame: ", [&] { DrawFrame(); });
  if (Timer && Active) Timer->OnTimer = [this](TObject*) { TimerTick(); };
}

void TAniView::SetInterval(uint16_t Value) {
  Interval = Value;
  if (Timer) Timer->SetInterval(Value);
}

void TAniView::WaitForTimer() {
  // The elapsed time is compared, so the wrap of the tick count does not end the wait early.
  while (uint32_t(GetTickCount() - FrameStart) < Interval) {
    if (OnWaitForTimer) {
      TNotifyEvent Handler = OnWaitForTimer;
      Handler(this);
    } else {
      const uint32_t Remaining = Interval - uint32_t(GetTickCount() - FrameStart);
      WaitMessage(Remaining);
      ProcessMessages();
    }
  }
}

void TAniView::SetShowRepaint(bool Value) {
  ShowRepaint = Value;
  BltFlags = Value ? DDBLTFAST_WAIT : (DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT);
}

void TAniView::SetXRayMask(const TBitmap* Bitmap) {
  XRayMask.reset();
  if (Bitmap) {
    DDGetImage(lpDD, Bitmap, clBlack, true, XRayMask);
    XRayWidth = Bitmap->Width();
    XRayHeight = Bitmap->Height();
  } else {
    XRayWidth = XRayHeight = 0;
  }
  FitWorkBuffer();
}
