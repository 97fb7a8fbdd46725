// The drawing tools of the art kit: a picture with a depth per pixel, shaded spheres, capsules
// and discs seen by an orthographic camera, flat parallelograms for the map art, contour lines,
// and a repeatable noise.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/writers/ArtKit.h"

namespace artkit {

struct TVec3 {
  double X = 0, Y = 0, Z = 0;
};
inline TVec3 operator+(TVec3 A, TVec3 B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
inline TVec3 operator-(TVec3 A, TVec3 B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
inline TVec3 operator*(TVec3 A, double K) { return {A.X * K, A.Y * K, A.Z * K}; }
inline double Dot(TVec3 A, TVec3 B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
inline double Length(TVec3 A) { return std::sqrt(Dot(A, A)); }
inline TVec3 Normalized(TVec3 A) {
  const double L = Length(A);
  return L > 0 ? A * (1 / L) : A;
}
constexpr double Pi = 3.14159265358979323846;
inline double Radians(double Degrees) { return Degrees * Pi / 180; }

// An orthographic camera looking down at Elevation degrees; world X east, Y up, Z south (towards
// the viewer). The world origin lands on (OriginX, OriginY) of the picture.
struct TCamera {
  double OriginX = 0, OriginY = 0;
  TVec3 Right{1, 0, 0}, Up, Toward;
  TVec3 Light;  // towards the light
  TCamera(double OriginX, double OriginY, double Elevation = 30);
  double ScreenX(TVec3 P) const { return OriginX + Dot(P, Right); }
  double ScreenY(TVec3 P) const { return OriginY - Dot(P, Up); }
  double Depth(TVec3 P) const { return Dot(P, Toward); }  // larger is nearer
};

// A picture whose pixels also keep the depth of what was drawn there.
struct TDepthPicture {
  int32_t Width, Height;
  std::vector<TColor> Color;
  std::vector<float> Depth;  // -infinity where nothing was drawn
  TDepthPicture(int32_t W, int32_t H);
  bool Has(int32_t X, int32_t Y) const { return Depth[Index(X, Y)] > -1e30f; }
  size_t Index(int32_t X, int32_t Y) const { return size_t(Y) * size_t(Width) + size_t(X); }
  // The pixels, magenta where nothing was drawn.
  TKitPicture Picture() const;
};

// Colour helpers: channels scaled by F (clamped), two colours mixed (T = 0: A), and a colour
// nudged off the transparent key.
TColor Scaled(TColor C, double F);
TColor Mixed(TColor A, TColor B, double T);
TColor NotKey(TColor C);
// A repeatable value in [0, 1) for integer coordinates and a seed.
double Noise(int32_t X, int32_t Y, uint32_t Seed);

// Shaded solids: each pixel keeps the nearest surface.
void DrawSphere(TDepthPicture& P, const TCamera& Cam, TVec3 Centre, double Radius, TColor Color);
// A rounded rod from A (radius RA) to B (radius RB).
void DrawCapsule(TDepthPicture& P, const TCamera& Cam, TVec3 A, TVec3 B, double RA, double RB, TColor Color);
// A round plate with a rim and a boss in its middle.
void DrawDisc(TDepthPicture& P, const TCamera& Cam, TVec3 Centre, TVec3 Normal, double Radius, TColor Color,
              TColor Rim);

// Dark contour lines: pixels next to an empty pixel, or next to a pixel nearer by more than
// Step, are scaled by Factor.
void DrawContours(TDepthPicture& P, double Step = 2.5, double Factor = 0.62);

// A parallelogram of the picture, from corner O along edges A and B (picture coordinates);
// Paint gives each covered pixel its colour from its place (S along A, T along B, both 0 to 1).
struct TPointD {
  double X = 0, Y = 0;
};
void FillParallelogram(TKitPicture& P, TPointD O, TPointD A, TPointD B,
                       const std::function<TColor(double S, double T, int32_t X, int32_t Y)>& Paint);
// Pixels next to a transparent pixel scaled by Factor.
void DrawEdges(TKitPicture& P, double Factor);

}  // namespace artkit
