// The display interface stand-in: a 16-bit software display with a primary surface and one back
// buffer, off-screen surfaces, colour keys, blits, locks, flips and a gamma ramp. Result codes
// mirror the classic display interface so callers can log "the standard description" of a failure.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

using HRESULT = int32_t;
constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = int32_t(0x80004005);
constexpr HRESULT DDERR_INVALIDPARAMS = int32_t(0x80070057);
constexpr HRESULT DDERR_INVALIDRECT = int32_t(0x88760096);
constexpr HRESULT DDERR_OUTOFMEMORY = int32_t(0x8007000E);
constexpr HRESULT DDERR_SURFACEBUSY = int32_t(0x887601AE);
constexpr HRESULT DDERR_NOTLOCKED = int32_t(0x887602E6);
constexpr HRESULT DDERR_NOCOLORKEY = int32_t(0x887600D7);
constexpr HRESULT DDERR_UNSUPPORTED = int32_t(0x80004001);
constexpr HRESULT DDERR_NOTFLIPPABLE = int32_t(0x8876014F);
constexpr HRESULT DDERR_SURFACELOST = int32_t(0x887601C2);
constexpr HRESULT DDERR_INVALIDMODE = int32_t(0x88760078);
constexpr HRESULT DDERR_NOGAMMARAMP = int32_t(0x887602E0);
inline bool Failed(HRESULT R) { return R < 0; }
// The description text of a result code ("DDERR_INVALIDRECT" style name plus a sentence).
std::string DDErrorString(HRESULT R);
// The name alone ("DDERR_INVALIDRECT"; "DD_OK"), for lines that print only the name.
std::string DDErrorName(HRESULT R);

// Where the display writes its few lines (backend chosen, fallback to headless). The program sets
// it to the log; unset, the lines are dropped. The platform cannot reach the log itself.
extern std::function<void(const std::string& Line)> DisplayLogHook;

// 1 = 5-5-5, 2 = 5-6-5: the same numbers as the effects driver's pixel modes.
enum class TPixelFormat : int32_t { pf555 = 1, pf565 = 2 };

// Colour conversion used everywhere a colour meets a 16-bit pixel, so colour keys always match.
uint16_t ColorTo16(TColor C, TPixelFormat F);
TColor ColorFrom16(uint16_t P, TPixelFormat F);  // channels expanded by bit replication

struct TDDSurfaceDesc {
  int32_t Width = 0, Height = 0;
  int32_t Pitch = 0;          // bytes per row
  void* Surface = nullptr;    // top row while locked
  uint32_t RGBBitCount = 16;
  TPixelFormat Format = TPixelFormat::pf565;
};

struct TDDColorKey { uint32_t Low = 0, High = 0; };
constexpr uint32_t DDCKEY_SRCBLT = 0x8;

// Blt flags.
constexpr uint32_t DDBLT_COLORFILL = 0x400;
constexpr uint32_t DDBLT_KEYSRC = 0x8000;
constexpr uint32_t DDBLT_WAIT = 0x1000000;
struct TDDBltFx { uint32_t FillColor = 0; };
// BltFast flags.
constexpr uint32_t DDBLTFAST_NOCOLORKEY = 0x0;
constexpr uint32_t DDBLTFAST_SRCCOLORKEY = 0x1;
constexpr uint32_t DDBLTFAST_WAIT = 0x10;

// Placement hints; accepted and ignored (everything lives in system memory).
constexpr uint32_t DDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t DDSCAPS_SYSTEMMEMORY = 0x800;
constexpr uint32_t DDSCAPS_VIDEOMEMORY = 0x4000;

class TDDSurface {
 public:
  TDDSurface(int32_t Width, int32_t Height, TPixelFormat Format, uint32_t Caps = DDSCAPS_OFFSCREENPLAIN);
  virtual ~TDDSurface() = default;
  TDDSurface(const TDDSurface&) = delete;
  TDDSurface& operator=(const TDDSurface&) = delete;

  int32_t Width() const { return W; }
  int32_t Height() const { return H; }
  int32_t Pitch() const { return PitchBytes; }      // bytes; at least Width * 2
  TPixelFormat Format() const { return Fmt; }
  uint32_t Caps() const { return CapsBits; }

  // Direct pixel access for the engine's own software drawing (no lock needed, none taken).
  uint16_t* Row(int32_t Y) { return reinterpret_cast<uint16_t*>(Pixels.data() + size_t(Y) * PitchBytes); }
  const uint16_t* Row(int32_t Y) const {
    return reinterpret_cast<const uint16_t*>(Pixels.data() + size_t(Y) * PitchBytes);
  }
  uint8_t* Bits() { return Pixels.data(); }

  HRESULT Lock(const TRect* Area, TDDSurfaceDesc& Desc);  // DDERR_SURFACEBUSY when already locked
  HRESULT Unlock();                                       // DDERR_NOTLOCKED when not locked
  bool Locked() const { return LockCount > 0; }
  HRESULT GetSurfaceDesc(TDDSurfaceDesc& Desc) const;

  HRESULT SetColorKey(uint32_t Flags, const TDDColorKey* Key);  // nullptr Key clears it
  HRESULT GetColorKey(uint32_t Flags, TDDColorKey& Key) const;  // DDERR_NOCOLORKEY when none
  bool HasColorKey() const { return KeySet; }
  uint16_t ColorKeyValue() const { return uint16_t(Key.Low); }

  // Dest nullptr = whole surface; Src nullptr with DDBLT_COLORFILL fills with Fx->FillColor.
  // Rectangles outside either surface give DDERR_INVALIDRECT and draw nothing. Different sizes stretch.
  HRESULT Blt(const TRect* DestRect, TDDSurface* Src, const TRect* SrcRect, uint32_t Flags,
              const TDDBltFx* Fx);
  HRESULT BltFast(int32_t X, int32_t Y, TDDSurface* Src, const TRect* SrcRect, uint32_t Flags);

  // Surfaces never get lost here; kept so callers' restore paths compile and run.
  HRESULT IsLost() const { return DD_OK; }
  HRESULT Restore() { return DD_OK; }

 private:
  friend class TDirectDraw;  // Flip swaps the pixel stores of the primary and its back buffer

  int32_t W, H, PitchBytes;
  TPixelFormat Fmt;
  uint32_t CapsBits;
  std::vector<uint8_t> Pixels;
  int LockCount = 0;
  bool KeySet = false;
  TDDColorKey Key{};
};

struct TDDGammaRamp {
  std::array<uint16_t, 256> Red{}, Green{}, Blue{};
};

// Where presented frames go: an SDL window, or memory for tests.
class TDisplayBackend;

// The display: the mode, the primary surface and its back buffer, the flip and the gamma ramp.
class TDirectDraw {
 public:
  // Chooses the backend from ZARN_DISPLAY ("window", "fullscreen", "headless"); without a
  // display it falls back to headless and DisplayMissing says so. Format pf555 is for tests.
  explicit TDirectDraw(TPixelFormat Format = TPixelFormat::pf565);
  // With a backend of the caller's choice (tests, tools).
  TDirectDraw(TPixelFormat Format, std::unique_ptr<TDisplayBackend> Backend);
  ~TDirectDraw();
  TDirectDraw(const TDirectDraw&) = delete;
  TDirectDraw& operator=(const TDirectDraw&) = delete;

  HRESULT SetDisplayMode(int32_t Width, int32_t Height, int32_t Bpp);  // only 16 bpp
  HRESULT RestoreDisplayMode();
  // The primary surface and its one back buffer, made after SetDisplayMode.
  HRESULT CreatePrimary(TDDSurface*& Primary, TDDSurface*& BackBuffer);
  std::unique_ptr<TDDSurface> CreateSurface(int32_t Width, int32_t Height, uint32_t Caps);
  // Swaps the primary and back buffer contents and presents the new primary.
  HRESULT Flip();
  // Shows the primary surface as it is now (for drawing done straight onto it).
  void Present();
  // Shows only Area of the primary surface as it is now (clipped to it); the rest of the screen
  // keeps what was shown last. For small drawings straight onto it, such as the pointer.
  void PresentRect(const TRect& Area);

  bool HasGammaRamp() const { return true; }
  HRESULT GetGammaRamp(TDDGammaRamp& Ramp) const;
  HRESULT SetGammaRamp(const TDDGammaRamp& Ramp);

  TPixelFormat Format() const { return Fmt; }
  TDisplayBackend* Backend() { return BackendPtr.get(); }
  const std::string& BackendName() const;
  // A screen was wanted (headless was not asked for) and there is none: the frames go nowhere.
  bool DisplayMissing() const { return Missing; }
  int32_t ModeWidth() const { return ModeW; }
  int32_t ModeHeight() const { return ModeH; }
  TDDSurface* Primary() { return PrimarySurface.get(); }
  TDDSurface* BackBuffer() { return Back.get(); }
  // The primary surface as it would look on screen (gamma applied), as a 24-bit BMP file's bytes;
  // "" when there is no primary surface yet.
  std::string ScreenshotBmp() const;

 private:
  TPixelFormat Fmt;
  int32_t ModeW = 0, ModeH = 0;
  std::unique_ptr<TDDSurface> PrimarySurface, Back;
  TDDGammaRamp Gamma;
  std::unique_ptr<TDisplayBackend> BackendPtr;
  bool Missing = false;

  void FallBackToHeadless(const std::string& Reason);
};
