/*
 * Stands in for a screen by keeping presented frames in a queue, newest at the back. Present
 * appends a copy of the surface's raw 16-bit pixels together with the ramp then in force, while
 * PresentRect patches the newest copy in place. Gamma is applied only when a kept frame is read as
 * colours or a bitmap, through a table built from that frame's own ramp, so a later ramp change
 * leaves kept frames as they were.
 */
#include "platform/display/HeadlessBackend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// Copies Bytes from From to To with stores that go past the caches: a kept frame is seldom read
// soon, and writing it through them would push out what the next frame's drawing works on.
void CopyPastCaches(void* To, const void* From, size_t Bytes) {
#if defined(__SSE2__)
  auto* D = static_cast<uint8_t*>(To);
  const auto* S = static_cast<const uint8_t*>(From);
  // Streaming stores need a 16-byte aligned destination, so the bytes before the next boundary are
  // copied plainly: an address ending in 6 gives 10, an aligned one 0.
  const size_t Head = std::min(Bytes, (16 - (reinterpret_cast<uintptr_t>(D) & 15)) & 15);
  std::memcpy(D, S, Head);
  size_t I = Head;
  for (; I + 64 <= Bytes; I += 64) {
    const __m128i A = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I));
    const __m128i B = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I + 16));
    const __m128i C = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I + 32));
    const __m128i E = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I + 48));
    _mm_stream_si128(reinterpret_cast<__m128i*>(D + I), A);
    _mm_stream_si128(reinterpret_cast<__m128i*>(D + I + 16), B);
    _mm_stream_si128(reinterpret_cast<__m128i*>(D + I + 32), C);
    _mm_stream_si128(reinterpret_cast<__m128i*>(D + I + 48), E);
  }
  for (; I + 16 <= Bytes; I += 16)
    _mm_stream_si128(reinterpret_cast<__m128i*>(D + I), _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + I)));
  std::memcpy(D + I, S + I, Bytes - I);
  // Streamed stores are weakly ordered; the fence puts them ahead of any store that follows.
  _mm_sfence();
#else
  std::memcpy(To, From, Bytes);
#endif
}

}  // namespace

// A depth of 0 becomes 1, or Present would take the front of an empty queue.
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
  const size_t RowBytes = size_t(F.Width) * 2;
  // Rows that follow each other without a gap go in one copy; a gap must be skipped row by row. A
  // single-row frame has no row 1 to compare.
  if (F.Height > 1 && reinterpret_cast<const uint8_t*>(Frame.Row(1)) ==
                          reinterpret_cast<const uint8_t*>(Frame.Row(0)) + RowBytes) {
    CopyPastCaches(F.Pixels.data(), Frame.Row(0), RowBytes * size_t(F.Height));
  } else {
    for (int32_t Y = 0; Y < F.Height; ++Y)
      CopyPastCaches(F.Pixels.data() + size_t(Y) * size_t(F.Width), Frame.Row(Y), RowBytes);
  }
  History.push_back(std::move(F));
  ++Count;
}

void THeadlessBackend::PresentRect(const TDDSurface& Frame, const TRect& Area) {
  // A kept frame has one ramp for all its pixels, so a changed ramp also needs a new frame.
  if (History.empty() || History.back().Width != Frame.Width() || History.back().Height != Frame.Height() ||
      History.back().Format != Frame.Format() || History.back().Ramp.Red != CurrentRamp.Red ||
      History.back().Ramp.Green != CurrentRamp.Green || History.back().Ramp.Blue != CurrentRamp.Blue) {
    Present(Frame);
    return;
  }
  TPresentedFrame& F = History.back();
  // Nothing clips Area here: it must lie inside the frame.
  for (int32_t Y = Area.Top; Y < Area.Bottom; ++Y)
    std::memcpy(F.Pixels.data() + size_t(Y) * size_t(F.Width) + size_t(Area.Left), Frame.Row(Y) + Area.Left,
                size_t(Area.Width()) * 2);
  ++Parts;
}

const TPresentedFrame* THeadlessBackend::Back(size_t Age) const {
  // Checked first because the unsigned subtraction below would wrap. With three frames kept, Age 2
  // gives index 0, the oldest.
  if (Age >= History.size()) return nullptr;
  return &History[History.size() - 1 - Age];
}

bool THeadlessBackend::SaveLastFrame(const std::string& Path) const {
  if (!HasFrame()) return false;
  return WriteFileAtomic(Path, LastFrame().ToBmp());
}
