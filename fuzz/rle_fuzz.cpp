// Run-length sprite streams and bit planes through the effects driver. The stream's frames are
// checked and converted to 5-5-5 in place, drawn with every effect at clipped places, read for the
// box of their runs (a frame said to be read draws nothing outside it) and as pieces of runs, and
// saved again; the tail of the input, taken as a plane's pixels, is drawn blended, outlined and as a
// shadow. Nothing may be read or written outside the data and the planes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/RLESprite.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct TPlane {
  std::vector<uint16_t> Px;
  TBitPlaneDesc Desc;
  TPlane(int32_t W, int32_t H) : Px(size_t(W) * size_t(H), 0x1234) {
    Desc = TBitPlaneDesc{Px.data(), W, H, VRXMode555, 2 * W, 0, 0};
  }
};

void DrawPlane(const uint8_t* Data, size_t Size, TPlane& Dest) {
  if (Size < 8) return;
  const int32_t W = 1 + Data[0] % 24, H = 1 + Data[1] % 24;
  TBitPlane Plane(W, H);
  Plane.SetKeyColor(RGB(255, 0, 255));
  Plane.Clear();
  const size_t Pixels = std::min((Size - 8) / 2, size_t(W) * size_t(H));
  std::memcpy(Plane.Desc.Bits, Data + 8, Pixels * 2);
  const int32_t X = int8_t(Data[2]), Y = int8_t(Data[3]);
  Plane.DrawBlend(X, Y, Dest.Desc, Data[4], Data[5]);
  Plane.DrawOutLine(X, Y, Dest.Desc, RGB(Data[6], 0, 0), Data[7] & 1);
  Plane.Desc.OffsetX = int8_t(Data[6]);
  Plane.Desc.OffsetY = int8_t(Data[7]);
  Plane.DrawShadow(X, Y, Dest.Desc, 50, 50, Data[4] * 2, Data[5] * 3);
}

// A frame whose runs are read draws only inside their box, and holds the pixel it is asked about
// only if it said so.
void CheckRuns(TRLESprite& Sprite, int32_t I) {
  TRect Box;
  bool HoldsKey = false;
  const bool Known = Sprite.FrameRuns(I, 0x1234, Box, HoldsKey);
  TRect Alone;
  if (Sprite.FrameBox(I, Alone) != Known || (Known && !(Alone == Box))) __builtin_trap();
  const TRLEFrameHeader* H = Sprite.GetImage(I);
  if (!Known || !H || H->Words[3] != uint32_t(VRXMode555) || uint64_t(H->Words[0]) * H->Words[1] > 4096) return;
  TPlane Probe(int32_t(std::max<uint32_t>(H->Words[0], 1)), int32_t(std::max<uint32_t>(H->Words[1], 1)));
  std::fill(Probe.Px.begin(), Probe.Px.end(), uint16_t(0x5A5A));
  Sprite.Draw(I, 0, 0, Probe.Desc);
  bool Seen = false;
  for (int32_t Y = 0; Y < Probe.Desc.Height; ++Y)
    for (int32_t X = 0; X < Probe.Desc.Width; ++X) {
      const uint16_t P = Probe.Px[size_t(Y) * size_t(Probe.Desc.Width) + size_t(X)];
      if (P == 0x5A5A) continue;
      if (X < Box.Left || X >= Box.Right || Y < Box.Top || Y >= Box.Bottom) __builtin_trap();
      Seen = Seen || P == 0x1234;
    }
  if (Seen && !HoldsKey) __builtin_trap();
  // Its runs as pieces: inside the data and the box, every drawn pixel in a piece and, where no
  // two runs of a row overlap (a later one would draw over an earlier), each the one drawn.
  const std::vector<TRunPiece>& Pieces = Sprite.RunPieces(I);
  size_t Covered = 0, Drawn = 0;
  bool Apart = true;
  for (size_t K = 0; K < Pieces.size(); ++K) {
    const TRunPiece& P = Pieces[K];
    if (P.N == 0 || P.N > MaxRunPiece || uint64_t(P.At) + 2 * uint64_t(P.N) > H->Words[6]) __builtin_trap();
    if (P.X < Box.Left || P.X + P.N > Box.Right || P.Y < Box.Top || P.Y >= Box.Bottom) __builtin_trap();
    if (K && Pieces[K - 1].Y == P.Y && Pieces[K - 1].X + Pieces[K - 1].N > P.X) Apart = false;
    Covered += P.N;
  }
  for (const TRunPiece& P : Pieces)
    for (uint32_t K = 0; Apart && K < P.N; ++K) {
      uint16_t Pixel;
      std::memcpy(&Pixel, H->Data + P.At + 2 * K, 2);
      if (Probe.Px[size_t(P.Y) * size_t(Probe.Desc.Width) + P.X + K] != Pixel) __builtin_trap();
    }
  for (uint16_t P : Probe.Px) Drawn += P != 0x5A5A;
  if (Covered < Drawn) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (!FuzzUseDriver(VRXMode555)) return 0;
  TMemoryStream Stream;
  FuzzFill(Stream, Data, Size);
  TRLESprite Sprite;
  TPlane Dest(40, 30);
  if (Sprite.LoadFromStream(Stream)) {
    for (uint32_t I = 0; I < std::min<uint32_t>(Sprite.FrameCount, 16); ++I) {
      const int32_t X = int32_t(I % 5) * 9 - 12, Y = int32_t(I % 3) * 11 - 10;
      Sprite.Draw(int32_t(I), X, Y, Dest.Desc);
      Sprite.DrawBlend(int32_t(I), X + 3, Y, Dest.Desc, 80, 100);
      Sprite.DrawMono(int32_t(I), X, Y + 2, Dest.Desc, RGB(1, 2, 3));
      Sprite.DrawColorized(int32_t(I), X - 1, Y, Dest.Desc, 25, 50, 75, 50, 100);
      CheckRuns(Sprite, int32_t(I));
    }
    TMemoryStream Saved;
    Sprite.SaveToStream(Saved);
  }
  const int64_t Used = Stream.Position();
  if (Used >= 0 && size_t(Used) <= Size) DrawPlane(Data + Used, Size - size_t(Used), Dest);
  return 0;
}
