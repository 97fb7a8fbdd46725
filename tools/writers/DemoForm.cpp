#include "tools/writers/DemoForm.h"

#include <algorithm>
#include <cmath>

#include "control/mainwindow/AniDemo.h"
#include "mapengine/view/XRayMask.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/BmpWriter.h"

namespace {

// An ellipse filling the picture whose colour fades from Centre at its middle to black at its rim;
// Strength shapes the fall-off (above 1 keeps the middle solid for longer).
std::unique_ptr<TBitmap> SoftEllipse(int32_t Width, int32_t Height, TColor Centre, double Strength) {
  auto Picture = std::make_unique<TBitmap>(Width, Height);
  const double Rx = Width / 2.0, Ry = Height / 2.0;
  for (int32_t Y = 0; Y < Height; ++Y)
    for (int32_t X = 0; X < Width; ++X) {
      const double Dx = (X + 0.5 - Rx) / Rx, Dy = (Y + 0.5 - Ry) / Ry;
      const double D = 1.0 - (Dx * Dx + Dy * Dy);
      const double A = D <= 0 ? 0 : std::min(1.0, D * Strength);
      auto Channel = [&](int32_t V) { return int32_t(std::lround(V * A)); };
      Picture->SetPixel(X, Y, RGB(Channel(GetRValue(Centre)), Channel(GetGValue(Centre)), Channel(GetBValue(Centre))));
    }
  return Picture;
}

// Four frames of 50 x 80: a figure outline turning as the player is put together.
std::unique_ptr<TBitmap> BuildingFrames() {
  auto Picture = std::make_unique<TBitmap>(200, 80);
  for (int32_t Y = 0; Y < 80; ++Y)
    for (int32_t X = 0; X < 200; ++X) Picture->SetPixel(X, Y, clBlack);
  for (int32_t Frame = 0; Frame < 4; ++Frame) {
    const int32_t Cx = Frame * 50 + 25, HalfWidth = 6 + Frame * 3;
    for (int32_t Y = 10; Y < 74; ++Y)
      for (int32_t X = Cx - HalfWidth; X <= Cx + HalfWidth; ++X) {
        const bool Head = Y < 24, Edge = X == Cx - HalfWidth || X == Cx + HalfWidth || Y == 10 || Y == 73;
        if (Head && std::abs(X - Cx) > 5) continue;
        if (Edge || Head) Picture->SetPixel(X, Y, RGB(90, 200, 255));
      }
  }
  return Picture;
}

const char* const FormPictureNames[] = {"Image1", "Image3", "Image5", "Image8", "ImgChrAni"};

}  // namespace

std::unique_ptr<TBitmap> MakeFormPicture(const std::string& Name) {
  if (Name == "Image1") return MakeXRayMask(HardXRayRim);
  // Subtracted under figures (at half strength for figures with cast shadows, on a map without sun):
  // fading from its middle, it darkens dim ground without blacking out a whole ellipse of it.
  if (Name == "Image3") return SoftEllipse(74, 40, RGB(72, 72, 72), 1.0);
  if (Name == "Image5") return SoftEllipse(111, 60, RGB(255, 230, 160), 1.0);
  if (Name == "Image8") return SoftEllipse(106, 78, RGB(170, 220, 255), 2.5);
  if (Name == "ImgChrAni") return BuildingFrames();
  return nullptr;
}

void WriteDemoFormPictures(const std::string& GameDir) {
  for (const char* Name : FormPictureNames)
    WriteBmpFile(IncludeTrailingBackslash(GameDir) + FormPictureFolder + Name + ".bmp", *MakeFormPicture(Name));
}
