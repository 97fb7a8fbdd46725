// The backend without a screen: every presented frame is kept in memory (the last few, and how
// many there were), so tests can read what would have been shown and tools can save screenshots.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/display/DisplayBackend.h"
#include "platform/display/FrameConvert.h"

class TBitmap;

// One presented frame: its 16-bit pixels as they were (before gamma) and the ramp in force.
struct TPresentedFrame {
  int32_t Width = 0, Height = 0;
  TPixelFormat Format = TPixelFormat::pf565;
  std::vector<uint16_t> Pixels;  // Width * Height, top row first
  TDDGammaRamp Ramp;

  uint16_t Pixel16(int32_t X, int32_t Y) const { return Pixels[size_t(Y) * size_t(Width) + size_t(X)]; }
  TFrameView View() const {
    return TFrameView{reinterpret_cast<const uint8_t*>(Pixels.data()), Width, Height, Width * 2};
  }
  // The colour shown at (X, Y): the pixel expanded to 8 bits per channel and put through the ramp.
  TColor Shown(int32_t X, int32_t Y) const;
  void ToBitmap(TBitmap& Out) const;
  std::string ToBmp() const;  // a 24-bit BMP file's bytes
};

class THeadlessBackend : public TDisplayBackend {
 public:
  // Keeps the last HistoryDepth frames (at least one).
  explicit THeadlessBackend(size_t HistoryDepth = 1);

  const std::string& Name() const override { return BackendName; }
  bool Open(int32_t Width, int32_t Height, std::string& Error) override;
  void Close() override { IsOpen = false; }
  void SetGammaRamp(const TDDGammaRamp& Ramp) override { CurrentRamp = Ramp; }
  void Present(const TDDSurface& Frame) override;
  // Area is written into the last frame kept (no new frame, PresentCount stays); without a last
  // frame of Frame's size, format and ramp, the whole frame is presented.
  void PresentRect(const TDDSurface& Frame, const TRect& Area) override;

  bool Opened() const { return IsOpen; }
  int32_t Width() const { return OpenW; }
  int32_t Height() const { return OpenH; }
  uint64_t PresentCount() const { return Count; }
  // The presentations of a part written into the last frame.
  uint64_t PartCount() const { return Parts; }
  bool HasFrame() const { return !History.empty(); }
  // The last presented frame; Back(1) the one before it, and so on while kept. HasFrame first.
  const TPresentedFrame& LastFrame() const { return History.back(); }
  const TPresentedFrame* Back(size_t Age) const;
  // Writes the last frame as a 24-bit BMP file (written beside and renamed); false without a frame
  // or when the file cannot be written.
  bool SaveLastFrame(const std::string& Path) const;

 private:
  std::string BackendName = "headless";
  size_t Depth;
  bool IsOpen = false;
  int32_t OpenW = 0, OpenH = 0;
  uint64_t Count = 0, Parts = 0;
  TDDGammaRamp CurrentRamp;
  std::deque<TPresentedFrame> History;
};
