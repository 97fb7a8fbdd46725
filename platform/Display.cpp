// The display: colour conversion, result texts, and the mode, primary surface, flip and gamma.
// Surfaces and the blitter are in display/Surface.cpp, the backends in display/.
#include "platform/Display.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/SysUtils.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/FrameConvert.h"
#include "platform/display/HeadlessBackend.h"

std::function<void(const std::string& Line)> DisplayLogHook;

void DisplayLog(const std::string& Line) {
  // The local copy keeps the callable alive if the hook replaces or clears DisplayLogHook while it
  // runs.
  auto Hook = DisplayLogHook;
  if (Hook) Hook(Line);
}

// ---- colours ----------------------------------------------------------------------------------

uint16_t ColorTo16(TColor C, TPixelFormat F) {
  const uint32_t R = GetRValue(C), G = GetGValue(C), B = GetBValue(C);
  // Each channel keeps its top bits and drops the rest. Red 255, green 128, blue 0 gives 0x7E00
  // here and 0xFC00 in 5-6-5, where green has one bit more.
  if (F == TPixelFormat::pf555) return uint16_t(((R >> 3) << 10) | ((G >> 3) << 5) | (B >> 3));
  return uint16_t(((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
}

// The top bits of each channel are repeated in its low bits, so 0 stays 0 and 31 becomes 248 + 7 =
// 255. ColorTo16 shifts the repeated bits out again, so a 5-6-5 pixel survives the round trip
// unchanged; in 5-5-5 the unused top bit is lost.
TColor ColorFrom16(uint16_t P, TPixelFormat F) {
  uint32_t R5, G, B5;
  if (F == TPixelFormat::pf555) {
    R5 = (P >> 10) & 0x1F;
    uint32_t G5 = (P >> 5) & 0x1F;
    G = (G5 << 3) | (G5 >> 2);
  } else {
    R5 = (P >> 11) & 0x1F;
    uint32_t G6 = (P >> 5) & 0x3F;
    // Six bits need only two more: 32 becomes 128 + 2 = 130.
    G = (G6 << 2) | (G6 >> 4);
  }
  B5 = P & 0x1F;
  return RGB(uint8_t((R5 << 3) | (R5 >> 2)), uint8_t(G), uint8_t((B5 << 3) | (B5 >> 2)));
}

// ---- result codes -----------------------------------------------------------------------------

namespace {

struct TResultText {
  HRESULT Code;
  const char* Name;
  const char* Sentence;
};

constexpr TResultText ResultTexts[] = {
    {DD_OK, "DD_OK", "The request completed successfully."},
    {DDERR_GENERIC, "DDERR_GENERIC", "There is an undefined error condition."},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS", "One or more of the parameters passed to the method are incorrect."},
    {DDERR_INVALIDRECT, "DDERR_INVALIDRECT", "The rectangle provided was invalid."},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY", "There is not enough memory to perform the operation."},
    {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY",
     "Access to the surface is refused because the surface is locked by another thread."},
    {DDERR_NOTLOCKED, "DDERR_NOTLOCKED", "An attempt was made to unlock a surface that was not locked."},
    {DDERR_NOCOLORKEY, "DDERR_NOCOLORKEY", "The surface does not currently have a color key."},
    {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED", "The operation is not supported."},
    {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE", "An attempt has been made to flip a surface that cannot be flipped."},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST",
     "Access to the surface is refused because the surface memory is gone; restore the surface."},
    {DDERR_INVALIDMODE, "DDERR_INVALIDMODE", "The requested display mode is not supported."},
    {DDERR_NOGAMMARAMP, "DDERR_NOGAMMARAMP", "There is no gamma ramp to read or write."},
};

// The pointer leads into the constant table, so it stays valid; nullptr means the code is not
// listed.
const TResultText* FindResult(HRESULT R) {
  for (const TResultText& T : ResultTexts)
    if (T.Code == R) return &T;
  return nullptr;
}

}  // namespace

std::string DDErrorName(HRESULT R) {
  const TResultText* T = FindResult(R);
  // A failure code is negative as an HRESULT; the unsigned cast gives its bit pattern, so an
  // unlisted 0x88760001 reads "$88760001".
  return T ? T->Name : "$" + IntToHex(uint32_t(R), 8);
}

std::string DDErrorString(HRESULT R) {
  const TResultText* T = FindResult(R);
  if (!T) return "$" + IntToHex(uint32_t(R), 8) + ": Unknown result code.";
  return std::string(T->Name) + ": " + T->Sentence;
}

// ---- the display ------------------------------------------------------------------------------

namespace {

// Surfaces larger than this are refused (a damaged size asks for no absurd allocation).
constexpr int32_t MaxSurfaceSide = 16384;
// 67,108,864 pixels, or 128 MiB at two bytes each. The side limit alone would let through four
// times as many.
constexpr int64_t MaxSurfacePixels = int64_t(1) << 26;

bool SurfaceSizeOk(int32_t W, int32_t H) {
  // 16384 x 4096 is exactly the pixel limit and passes; 16384 x 4097 does not.
  return W > 0 && H > 0 && W <= MaxSurfaceSide && H <= MaxSurfaceSide && int64_t(W) * H <= MaxSurfacePixels;
}

}  // namespace

// The delegated constructor first completes the object with a headless backend, so BackendPtr is
// set even while the real one is being chosen.
TDirectDraw::TDirectDraw(TPixelFormat Format) : TDirectDraw(Format, std::make_unique<THeadlessBackend>()) {
  TBackendChoice Choice = ChooseDisplayBackend(SystemEnv);
  BackendPtr = CreateDisplayBackend(Choice);
  // The ramp went to the headless backend just replaced, so the new one must be given it too.
  BackendPtr->SetGammaRamp(Gamma);
  Missing = Choice.Missing;
}

TDirectDraw::TDirectDraw(TPixelFormat Format, std::unique_ptr<TDisplayBackend> Backend)
    : Fmt(Format), Gamma(IdentityGammaRamp()), BackendPtr(std::move(Backend)) {
  // With null replaced here, the other methods can call the backend without a check.
  if (!BackendPtr) BackendPtr = std::make_unique<THeadlessBackend>();
  BackendPtr->SetGammaRamp(Gamma);
}

TDirectDraw::~TDirectDraw() {
  PrimarySurface.reset();
  Back.reset();
  if (BackendPtr) BackendPtr->Close();
}

const std::string& TDirectDraw::BackendName() const { return BackendPtr->Name(); }

// Missing stays true from here on, and later mode changes keep using the headless backend. The new
// backend gets the current ramp, not the identity one.
void TDirectDraw::FallBackToHeadless(const std::string& Reason) {
  ReportNoDisplay(Reason);
  Missing = true;
  BackendPtr = std::make_unique<THeadlessBackend>();
  BackendPtr->SetGammaRamp(Gamma);
}

HRESULT TDirectDraw::SetDisplayMode(int32_t Width, int32_t Height, int32_t Bpp) {
  if (Bpp != 16 || !SurfaceSizeOk(Width, Height)) return DDERR_INVALIDMODE;
  // A new size closes the old output first; asking for the same size again goes straight to Open.
  if (ModeW != 0 && (ModeW != Width || ModeH != Height)) BackendPtr->Close();
  std::string Error;
  // A failed open does not fail the call. The headless backend takes over and the caller gets
  // DD_OK, so DisplayMissing is the way to tell.
  if (!BackendPtr->Open(Width, Height, Error)) {
    FallBackToHeadless(Error);
    BackendPtr->Open(Width, Height, Error);
  }
  ModeW = Width;
  ModeH = Height;
  return DD_OK;
}

HRESULT TDirectDraw::RestoreDisplayMode() {
  BackendPtr->Close();
  // A zero mode makes CreatePrimary refuse until the next SetDisplayMode. The surfaces are kept,
  // so pointers already handed out still hold.
  ModeW = ModeH = 0;
  return DD_OK;
}

// Both surfaces stay owned by the display. Calling again at the same size returns the same pair
// with its pixels; after a change of size the pair is rebuilt and the old pointers dangle.
HRESULT TDirectDraw::CreatePrimary(TDDSurface*& Primary, TDDSurface*& BackBuffer) {
  Primary = BackBuffer = nullptr;
  if (ModeW == 0) return DDERR_INVALIDMODE;
  if (!PrimarySurface || PrimarySurface->Width() != ModeW || PrimarySurface->Height() != ModeH) {
    try {
      PrimarySurface = std::make_unique<TDDSurface>(ModeW, ModeH, Fmt, DDSCAPS_VIDEOMEMORY);
      Back = std::make_unique<TDDSurface>(ModeW, ModeH, Fmt, DDSCAPS_VIDEOMEMORY);
    } catch (const std::bad_alloc&) {
      // Both go together, so a failed second allocation leaves no primary without its back buffer.
      PrimarySurface.reset();
      Back.reset();
      return DDERR_OUTOFMEMORY;
    }
  }
  Primary = PrimarySurface.get();
  BackBuffer = Back.get();
  return DD_OK;
}

// The caller owns the result, which has the display's pixel format. A refused size and a lack of
// memory both give nullptr.
std::unique_ptr<TDDSurface> TDirectDraw::CreateSurface(int32_t Width, int32_t Height, uint32_t Caps) {
  if (!SurfaceSizeOk(Width, Height)) return nullptr;
  try {
    return std::make_unique<TDDSurface>(Width, Height, Fmt, Caps);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

HRESULT TDirectDraw::Flip() {
  if (!PrimarySurface || !Back) return DDERR_NOTFLIPPABLE;
  // A locked surface has a pointer into its pixel store out with the caller, and the swap would
  // move that store to the other surface.
  if (PrimarySurface->Locked() || Back->Locked()) return DDERR_SURFACEBUSY;
  // Only the pixels change places: each surface keeps its identity and its colour key.
  PrimarySurface->Pixels.swap(Back->Pixels);
  // The back buffer now holds the previous frame, so a caller that redraws only parts starts from
  // the older picture.
  Present();
  return DD_OK;
}

void TDirectDraw::Present() {
  if (PrimarySurface) BackendPtr->Present(*PrimarySurface);
}

void TDirectDraw::PresentRect(const TRect& Area) {
  if (!PrimarySurface) return;
  // On a 640 x 480 primary, left -5 and right 20 become 0 and 20. An area wholly off the right
  // edge, 700 to 710, ends with right 640 below left 700.
  const TRect R{std::max(Area.Left, 0), std::max(Area.Top, 0), std::min(Area.Right, PrimarySurface->Width()),
                std::min(Area.Bottom, PrimarySurface->Height())};
  if (R.IsEmpty()) return;
  BackendPtr->PresentRect(*PrimarySurface, R);
}

HRESULT TDirectDraw::GetGammaRamp(TDDGammaRamp& Ramp) const {
  Ramp = Gamma;
  return DD_OK;
}

HRESULT TDirectDraw::SetGammaRamp(const TDDGammaRamp& Ramp) {
  // This copy answers GetGammaRamp, colours screenshots and is passed on when the backend is
  // replaced.
  Gamma = Ramp;
  BackendPtr->SetGammaRamp(Gamma);
  return DD_OK;
}

std::string TDirectDraw::ScreenshotBmp() const {
  if (!PrimarySurface) return "";
  TGammaTable Table;
  Table.SetRamp(Gamma);
  return FrameToBmp(ViewOf(*PrimarySurface), Table, Fmt);
}
