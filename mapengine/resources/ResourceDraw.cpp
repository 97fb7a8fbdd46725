// Drawing a figure through its resource: the blob shadow on the back buffer, then, inside one lock
// of the back buffer, the sun and light silhouettes, the tinted and blended frame, the highlight
// outline and the vision looks.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/Arithmetic.h"
#include "base/DXEffects.h"
#include "base/ErrorGuard.h"
#include "base/VRX.h"
#include "mapengine/EngineSeams.h"
#include "mapengine/resources/Resource.h"
#include "platform/Display.h"

namespace {

constexpr int32_t BlobWidth = 74, BlobHeight = 40;
constexpr TColor SenseOutlineColor = 0xFF0000;  // blue

using arith::RoundInt;

// The sun's direction and length per cent for a shadow mode; false for no sun.
bool SunShadow(int32_t Mode, int32_t& Direction, int32_t& Length) {
  switch (Mode) {
    case 0: Direction = 340; Length = 54; return true;
    case 1: Direction = 0; Length = 50; return true;
    case 2: Direction = 20; Length = 54; return true;
    default: return false;
  }
}

}  // namespace

namespace {

int32_t ExactBearing(double Dx, double Dy) {
  double Degrees = std::atan2(Dx, Dy) * 180.0 / std::numbers::pi;
  if (Degrees < 0) Degrees += 360;
  return RoundInt(Degrees);
}

// The arc tangent of Z in [0, 1] within 1e-5 radians (Abramowitz and Stegun 4.4.49).
double NearArcTangent(double Z) {
  const double Z2 = Z * Z;
  return Z * (0.9998660 + Z2 * (-0.3302995 + Z2 * (0.1801410 + Z2 * (-0.0851330 + Z2 * 0.0208351))));
}

}  // namespace

// Every light of every figure asks it each frame. The angle is first found within 6e-4 degrees;
// unless that lies within a hundredth of a degree of a half, where the exact angle could round
// the other way, it rounds as the exact one does. The axes, the origin and what is not finite
// take the exact way.
int32_t ShadowBearing(double Dx, double Dy) {
  const double Ax = std::fabs(Dx), Ay = std::fabs(Dy);
  if (!(Ax > 0 && Ay > 0 && Ax + Ay < 1e300)) return ExactBearing(Dx, Dy);
  constexpr double Right = std::numbers::pi / 2;
  const double FromDy = Ax <= Ay ? NearArcTangent(Ax / Ay) : Right - NearArcTangent(Ay / Ax);  // (0, pi / 2)
  const double Half = Dy > 0 ? FromDy : std::numbers::pi - FromDy;
  double Degrees = (Dx > 0 ? Half : -Half) * (180.0 / std::numbers::pi);
  if (Degrees < 0) Degrees += 360;
  const double Below = std::floor(Degrees);
  if (std::fabs(Degrees - Below - 0.5) < 0.01) return ExactBearing(Dx, Dy);
  return int32_t(Below) + (Degrees - Below > 0.5 ? 1 : 0);
}

int32_t ShadowSector(int32_t Bearing) {
  if (Bearing >= 23 && Bearing <= 337) return (Bearing - 23) / 45 + 1;
  return 0;
}

TPoint TResource::DrawPosition(const TAniFigure* Figure) {
  const TPoint Origin = FigureCanvas ? FigureCanvas->ViewOrigin() : TPoint{};
  return TPoint{Origin.X + Figure->ScreenX, Origin.Y + Figure->ScreenY};
}

bool TResource::DrawOnBackBuffer(TPoint P, TFunctionRef<void(const TBitPlaneDesc& Dest)> Body) {
  TDDSurface* Back = FigureCanvas ? FigureCanvas->BackBuffer() : nullptr;
  if (!Back) return false;
  TDDSurfaceDesc Locked;
  if (Failed(Back->Lock(nullptr, Locked))) return false;
  TBitPlaneDesc Dest;
  Dest.Bits = static_cast<uint16_t*>(Locked.Surface);
  Dest.Width = std::min(FigureCanvas->ScreenWidth(), Locked.Width);
  Dest.Height = std::min(FigureCanvas->ScreenHeight(), Locked.Height);
  Dest.Format = DriverPixelMode;
  Dest.Pitch = Locked.Pitch;
  Dest.OffsetX = -P.X;
  Dest.OffsetY = -P.Y;
  try {
    Body(Dest);
  } catch (...) {
    Back->Unlock();
    throw;
  }
  Back->Unlock();
  return true;
}

void TResource::DrawBlobShadow(TPoint F) {
  if (!PlotShadows || !Shadow || !ShadowBlob || !FigureCanvas) return;
  if (DynamicShadow && ShadowMode != 3) return;
  const int32_t Strength = DynamicShadow ? 128 : 255;
  DrawSub(FigureCanvas->BackBuffer(), Rect(F.X - BlobWidth / 2, F.Y - BlobHeight / 2, F.X + BlobWidth / 2, F.Y + BlobHeight / 2),
          Rect(0, 0, BlobWidth, BlobHeight), ShadowBlob, true, Strength);
}

void TResource::Draw(TAniFigure* Figure) {
  if (!Figure || Figure->Frame == 0 || !Figure->Visible) return;
  const TPoint P = DrawPosition(Figure);
  DrawBlobShadow(TPoint{P.X + Figure->OffsetX, P.Y + Figure->OffsetY});
  DrawOnBackBuffer(P, [&](const TBitPlaneDesc& Dest) { RenderFrame(Figure, Dest); });
}

void TResource::BlendAmounts(TAniFigure* Figure, int32_t& Source, int32_t& Destination) {
  BlendAmounts(LookOf(Figure), Source, Destination);
}

void TResource::BlendAmounts(const TFigureLook& Look, int32_t& Source, int32_t& Destination) {
  Source = 100;
  Destination = 0;
  if (Look.BlendMode == 1) {
    Source = Look.BlendAmount;
    Destination = 100 - Look.BlendAmount;
  } else if (Look.BlendMode == 9) {
    Source = Look.BlendAmount;
    Destination = 100;
  }
}

void TResource::DrawPlaneOutlined(const TPlanePart& Part, const TBitPlaneDesc& Dest, TColor Color, int32_t Source,
                                  int32_t Destination) {
  if (Part.Empty()) return;  // nothing drawn, no outline
  if (Destination == 0) {
    Plane->DrawOutLine(Part.Desc, Part.X, Part.Y, Dest, Color, true);
  } else {
    Plane->DrawOutLine(Part.Desc, Part.X, Part.Y, Dest, Color, false);
    Plane->DrawBlend(Part.Desc, Part.X, Part.Y, Dest, Source, Destination);
  }
}

// The silhouette is laid on the ground at the figure's foot point, lifted by its height. A part
// placed at (X, Y) of the plane has the ground point (X, Y) nearer.
void TResource::DrawSilhouette(TAniFigure* Figure, const TBitPlaneDesc& Dest, const TSilhouette& Silhouette,
                               int32_t Index, int32_t A, int32_t B, int32_t Direction, int32_t Length) {
  TPlanePart Part = Silhouette(Index);
  if (Part.Empty()) return;
  Part.Desc.OffsetX = Figure->OffsetX - Dest.OffsetX - Part.X;
  Part.Desc.OffsetY = Figure->OffsetY + Figure->Z - Dest.OffsetY - Part.Y;
  Plane->DrawShadow(Part.Desc, Part.X, Part.Y, Dest, A, B, Direction, Length);
}

void TResource::DrawShadows(TAniFigure* Figure, const TBitPlaneDesc& Dest, TSilhouette Silhouette, TSunShadow Sun) {
  if (!Plane) return;
  // The sun and the lights often cast the same image: the plane still holds it.
  bool Composed = false;
  int32_t Held = 0;
  TPlanePart Part;
  const auto ComposeOnce = [&](int32_t Index) {
    if (Composed && Index == Held) return Part;
    Part = Silhouette(Index);
    Composed = true;
    Held = Index;
    return Part;
  };
  const TSilhouette Compose = ComposeOnce;
  int32_t Direction = 0, Length = 0;
  if (SunShadow(ShadowMode, Direction, Length)) {
    const int32_t Index = int32_t(Figure->Frame) - 1;
    if (!Sun || !Sun(Index, 50, 50, Direction, Length)) DrawSilhouette(Figure, Dest, Compose, Index, 50, 50, Direction, Length);
  }
  if (Figure->ScriptIndex >= 0) DrawLightShadows(Figure, Dest, Compose);
}

// Each light casts the silhouette of the facing script that looks away from it. That script is
// found in the block of eight facing scripts of the running action; a resource whose actions are
// not such blocks (or a position past that script) casts none for the light.
void TResource::DrawLightShadows(TAniFigure* Figure, const TBitPlaneDesc& Dest, const TSilhouette& Silhouette) {
  for (int32_t I = 0; I < std::min(LightCount, MaxResourceLights); ++I) {
    const TResourceLight& L = Lights[I];
    const double Dx = double(Figure->X) - L.X, Dy = double(L.Y) - Figure->Y;
    if (Dx == 0 && Dy == 0) continue;
    const int32_t Bearing = ShadowBearing(Dx, Dy);
    int32_t S = Figure->ScriptIndex + ShadowSector(Bearing);
    if (S / 8 > Figure->ScriptIndex / 8) S -= 8;
    const TScript* Script = ScriptAt(S);
    if (!Script || Figure->ScriptPos < 1 || Figure->ScriptPos > std::min<int32_t>(Script->FrameCount, MaxScriptFrames))
      continue;
    const int32_t ShadowImage = int32_t(Script->FrameAt(Figure->ScriptPos)) - 1;
    const int32_t A = RoundInt(L.Intensity * 50);
    const float D = float(std::sqrt(Dx * Dx + Dy * Dy));
    double Factor;
    if (L.Z > Figure->ImageHeight) {
      Factor = D / double(L.Radius);
    } else {
      const double R = double(L.Z) / Figure->ImageHeight;
      Factor = (1 - R) + R * D / double(L.Radius);
    }
    const int32_t Length = RoundInt(Factor * (std::fabs(Dx) * 50 / D + 50));
    DrawSilhouette(Figure, Dest, Silhouette, ShadowImage, A, 100 - A, Bearing, Length);
  }
}

void TResource::RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest) {
  RebuildFreedPlane();
  if (!Image && OnDemand) LoadImage();
  if (!Image || !Figure) return;
  const int32_t F = int32_t(Figure->Frame) - 1;
  const ICharacterState* Character = CharacterOf(Figure);
  if (Character && !Character->IsDead() && !Character->IsDown() && PlotShadows && Shadow && DynamicShadow)
    DrawShadows(Figure, Dest, [&](int32_t Index) {
      Plane->Clear();
      Image->DrawMono(Index, 0, 0, Plane->Desc, ShadowColor);
      return WholePlane();
    });
  LightCount = 0;

  int32_t Source = 0, Destination = 0;
  BlendAmounts(Figure, Source, Destination);
  const TFigureLook Look = LookOf(Figure);
  int32_t R = std::max(0, Look.TintR + Figure->LightR), G = std::max(0, Look.TintG + Figure->LightG),
          B = std::max(0, Look.TintB + Figure->LightB);
  const bool OtherThanPlayer = Figure != PlayerFigure();
  if (OtherThanPlayer && PlayerHasPower("superinfravision")) {
    R = 300;
    G = 100;
    B = 100;
  }
  const int32_t Pr = R * 100 / 255, Pg = G * 100 / 255, Pb = B * 100 / 255;

  if (Figure->Highlighted && Plane) {
    Plane->Clear();
    if (Figure->UseLighting)
      Image->DrawColorized(F, 0, 0, Plane->Desc, Pr, Pg, Pb, 100, 0);
    else
      Image->Draw(F, 0, 0, Plane->Desc);
    DrawPlaneOutlined(WholePlane(), Dest, Figure->HighlightColor, Source, Destination);
  } else if (OtherThanPlayer && Plane && PlayerHasPower("supersense")) {
    Plane->Clear();
    if (Figure->UseLighting)
      Image->DrawColorized(F, 0, 0, Plane->Desc, Pr, Pg, Pb, Source, Destination);
    else
      Image->DrawBlend(F, 0, 0, Plane->Desc, Source, Destination);
    DrawPlaneOutlined(WholePlane(), Dest, SenseOutlineColor, Source, Destination);
  } else if (Figure->UseLighting) {
    Image->DrawColorized(F, 0, 0, Dest, Pr, Pg, Pb, Source, Destination);
  } else {
    Image->DrawBlend(F, 0, 0, Dest, Source, Destination);
  }
}
