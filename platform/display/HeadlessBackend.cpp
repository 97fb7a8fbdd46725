#include "platform/display/HeadlessBackend.h"

#include <cstring>

#include "platform/Files.h"
#include "platform/Graphics.h"

TColor TPresentedFrame::Shown(int32_t X, int32_t Y) const {
  TColor C = ColorFrom16(Pixel16(X, Y), Format);
  TGammaTable G;
  G.SetRamp(Ramp);
  return RGB(G.Apply(0, GetRValue(C)), G.Apply(1, GetGValue(C)), G.Apply(2, GetBValue(C)));
}

void TPresentedFrame::ToBitmap(TBitmap& Out) const {
  TGammaTable G;
  G.SetRamp(Ramp);
  FrameToBitmap(View(), G, Format, Out);
}

std::string TPresentedFrame::ToBmp() const {
  TGammaTable G;
  G.SetRamp(Ramp);
  return FrameToBmp(View(), G, Format);
}

THeadlessBackend::THeadlessBackend(size_t HistoryDepth)
    : Depth(HistoryDepth ? HistoryDepth : 1), CurrentRamp(IdentityGammaRamp()) {}

bool THeadlessBackend::Open(int32_t Width, int32_t Height, std::string&) {
  IsOpen = true;
  OpenW = Width;
  OpenH = Height;
  return true;
}

void THeadlessBackend::Present(const TDDSurface& Frame) {
  TPresentedFrame F;
  if (History.size() >= Depth) {  // reuse the oldest frame's storage
    F = std::move(History.front());
    History.pop_front();
  }
  F.Width = Frame.Width();
  F.Height = Frame.Height();
  F.Format = Frame.Format();
  F.Ramp = CurrentRamp;
  F.Pixels.resize(size_t(F.Width) * size_t(F.Height));
  for (int32_t Y = 0; Y < F.Height; ++Y)
    std::memcpy(F.Pixels.data() + size_t(Y) * size_t(F.Width), Frame.Row(Y), size_t(F.Width) * 2);
  History.push_back(std::move(F));
  ++Count;
}

void THeadlessBackend::PresentRect(const TDDSurface& Frame, const TRect& Area) {
  if (History.empty() || History.back().Width != Frame.Width() || History.back().Height != Frame.Height() ||
      History.back().Format != Frame.Format() || History.back().Ramp.Red != CurrentRamp.Red ||
      History.back().Ramp.Green != CurrentRamp.Green || History.back().Ramp.Blue != CurrentRamp.Blue) {
    Present(Frame);
    return;
  }
  TPresentedFrame& F = History.back();
  for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
    std::memcpy(F.Pixels.data() + size_t(Y) * size_t(F.Width) + size_t(Area.Left), Frame.Row(Y) + Area.Left,
                size_t(Area.Width()) * 2);
  ++Parts;
}

const TPresentedFrame* THeadlessBackend::Back(size_t Age) const {
  if (Age >= History.size()) return nullptr;
  return &History[History.size() - 1 - Age];
}

bool THeadlessBackend::SaveLastFrame(const std::string& Path) const {
  if (!HasFrame()) return false;
  return WriteFileAtomic(Path, LastFrame().ToBmp());
}
