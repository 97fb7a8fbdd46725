// The thumbnail of a saved game: the screen shown, without the pointer, shrunk into the picture
// by averaging the block of screen pixels behind each of its pixels.
#include "control/saves/SaveImage.h"

#include <algorithm>

#include "control/ControlSeams.h"
#include "mapengine/view/AniView.h"
#include "platform/Display.h"
#include "platform/Graphics.h"

void CaptureScreenImage(TBitmap& Image) {
  if (PlayOverlays) PlayOverlays->RemovePointer();
  if (!lpDDSFront || Image.Empty()) return;
  TDDSurfaceDesc Desc;
  if (lpDDSFront->Lock(nullptr, Desc) != DD_OK) return;
  const int32_t W = Image.Width(), H = Image.Height();
  for (int32_t Y = 0; Y < H; ++Y) {
    const int32_t Y0 = Y * Desc.Height / H, Y1 = std::max(Y0 + 1, (Y + 1) * Desc.Height / H);
    for (int32_t X = 0; X < W; ++X) {
      const int32_t X0 = X * Desc.Width / W, X1 = std::max(X0 + 1, (X + 1) * Desc.Width / W);
      uint32_t R = 0, G = 0, B = 0, N = 0;
      for (int32_t SY = Y0; SY < Y1 && SY < Desc.Height; ++SY) {
        const auto* Row = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(Desc.Surface) + SY * Desc.Pitch);
        for (int32_t SX = X0; SX < X1 && SX < Desc.Width; ++SX) {
          const TColor C = ColorFrom16(Row[SX], Desc.Format);
          R += GetRValue(C), G += GetGValue(C), B += GetBValue(C), ++N;
        }
      }
      if (N) Image.SetPixel(X, Y, RGB(uint8_t(R / N), uint8_t(G / N), uint8_t(B / N)));
    }
  }
  lpDDSFront->Unlock();
}
