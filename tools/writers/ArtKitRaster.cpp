// The art kit's drawing tools.
#include "tools/writers/ArtKitRaster.h"

#include <algorithm>
#include <limits>

namespace artkit {

namespace {

// Any finite depth beats negative infinity, so the first surface to reach an empty pixel passes
// the depth test with no special case.
constexpr float Empty = -std::numeric_limits<float>::infinity();

// Rounds before clamping, so the cast to a byte cannot wrap: 300.4 gives 255 and -3 gives 0.
uint8_t Channel(double V) { return uint8_t(std::clamp(std::lround(V), 0L, 255L)); }

// How bright a surface with normal N (world) is under the camera's light: some ambient light,
// diffuse light and a small highlight.
double Brightness(const TCamera& Cam, TVec3 N) {
  // N must have unit length. A surface turned away from the light gets 0 here, not a negative
  // share that would eat into the ambient part.
  const double Diffuse = std::max(0.0, Dot(N, Cam.Light));
  const TVec3 Half = Normalized(Cam.Light + Cam.Toward);
  const double Shine = std::pow(std::max(0.0, Dot(N, Half)), 24);
  // The sum can pass 1: a surface facing the light squarely has 0.42 + 0.68 = 1.10 before the
  // highlight. Callers pass it to Scaled, whose clamp keeps bright colours in range.
  return 0.42 + 0.68 * Diffuse + 0.25 * Shine;
}

// The world normal of a point seen at (Dx, Dy) from a sphere's centre on the screen, Dz towards
// the viewer, for a sphere of radius R.
TVec3 WorldNormal(const TCamera& Cam, double Dx, double Dy, double Dz, double R) {
  // Screen Y grows downwards while Up points up, hence the minus. On the sphere (Dx, Dy, Dz) has
  // length R, so dividing by R gives a unit normal; R must not be 0, which DrawSphere ensures by
  // returning early.
  return (Cam.Right * Dx + Cam.Up * (-Dy) + Cam.Toward * Dz) * (1 / R);
}

}  // namespace

// Right, Up and Toward are perpendicular unit vectors, so distances on the screen and in depth
// share the world's unit. At 30 degrees Up is (0, 0.866, -0.5), so a point one unit further south
// lands half a pixel lower.
TCamera::TCamera(double AOriginX, double AOriginY, double Elevation) : OriginX(AOriginX), OriginY(AOriginY) {
  const double E = Radians(Elevation);
  Up = {0, std::cos(E), -std::sin(E)};
  Toward = {0, std::sin(E), std::cos(E)};
  // The light is fixed in the world, from the west, above and the south, whatever the elevation.
  Light = Normalized({-0.55, 0.75, 0.5});
}

TDepthPicture::TDepthPicture(int32_t W, int32_t H)
    : Width(W), Height(H), Color(size_t(W) * size_t(H), clFuchsia), Depth(size_t(W) * size_t(H), Empty) {}

TKitPicture TDepthPicture::Picture() const {
  TKitPicture P(Width, Height);
  // What counts as drawn is decided by depth, not by colour. A drawn pixel that came out as the
  // key colour is nudged off it, or it would turn into a hole.
  for (size_t I = 0; I < Color.size(); ++I) P.Pixels[I] = Depth[I] > Empty ? NotKey(Color[I]) : clFuchsia;
  return P;
}

TColor Scaled(TColor C, double F) {
  return RGB(Channel(GetRValue(C) * F), Channel(GetGValue(C) * F), Channel(GetBValue(C) * F));
}

// The channel differences are signed, so mixing towards a darker colour works too: from 200 to 100
// with T = 0.25 gives 175.
TColor Mixed(TColor A, TColor B, double T) {
  return RGB(Channel(GetRValue(A) + (GetRValue(B) - GetRValue(A)) * T),
             Channel(GetGValue(A) + (GetGValue(B) - GetGValue(A)) * T),
             Channel(GetBValue(A) + (GetBValue(B) - GetBValue(A)) * T));
}

// The driver keys out whatever comes out as the key in 16 bits, so near-magenta is moved too.
TColor NotKey(TColor C) {
  // In 5-6-5 red and blue keep their top 5 bits and green its top 6, so 248 to 255 all become 31
  // and 0 to 3 become 0, the same value as the key. The replacement packs to 30, 2, 30.
  if (GetRValue(C) >= 248 && GetGValue(C) <= 3 && GetBValue(C) >= 248) return RGB(240, 8, 240);
  return C;
}

// The arithmetic is unsigned and wraps by definition, so negative coordinates are fine and equal
// inputs give equal results.
double Noise(int32_t X, int32_t Y, uint32_t Seed) {
  uint32_t H = uint32_t(X) * 374761393u + uint32_t(Y) * 668265263u + Seed * 2246822519u;
  H = (H ^ (H >> 13)) * 1274126177u;
  H ^= H >> 16;
  // The low 24 bits are divided by 2^24, so the largest result stays just below 1.
  return double(H & 0xFFFFFF) / double(0x1000000);
}

void DrawSphere(TDepthPicture& P, const TCamera& Cam, TVec3 Centre, double Radius, TColor Color) {
  if (Radius <= 0) return;
  const double Cx = Cam.ScreenX(Centre), Cy = Cam.ScreenY(Centre), Cd = Cam.Depth(Centre);
  // The box is clipped to the picture. A sphere wholly outside leaves the first index above the
  // last, and the loops do nothing.
  const int32_t X0 = std::max(0, int32_t(std::floor(Cx - Radius))), X1 = std::min(P.Width - 1, int32_t(std::ceil(Cx + Radius)));
  const int32_t Y0 = std::max(0, int32_t(std::floor(Cy - Radius))), Y1 = std::min(P.Height - 1, int32_t(std::ceil(Cy + Radius)));
  const double R2 = Radius * Radius;
  for (int32_t Y = Y0; Y <= Y1; ++Y)
    for (int32_t X = X0; X <= X1; ++X) {
      // Pixels are sampled at their centres, hence the half.
      const double Dx = X + 0.5 - Cx, Dy = Y + 0.5 - Cy, D2 = Dx * Dx + Dy * Dy;
      if (D2 > R2) continue;
      // Height of the front half of the sphere over this pixel: with radius 5 and an offset of (3,
      // 0) the surface is 4 nearer than the centre.
      const double Dz = std::sqrt(R2 - D2);
      const float Depth = float(Cd + Dz);
      const size_t I = P.Index(X, Y);
      // At equal depth the earlier drawing stays, so the order of calls matters only for ties.
      if (Depth <= P.Depth[I]) continue;
      P.Depth[I] = Depth;
      P.Color[I] = Scaled(Color, Brightness(Cam, WorldNormal(Cam, Dx, Dy, Dz, Radius)));
    }
}

void DrawCapsule(TDepthPicture& P, const TCamera& Cam, TVec3 A, TVec3 B, double RA, double RB, TColor Color) {
  const double Len = Length(B - A);
  // Overlapping spheres make up the rod, spaced by 0.3 of the thinner radius so the surface looks
  // smooth. The lower limit of 0.3 keeps thin rods from needing a huge number of them. Length 10
  // with radii 2 and 3 gives a step of 0.6, N = 17 and 18 spheres.
  const double Step = std::max(0.3, std::min(RA, RB) * 0.3);
  // At least 1, since N divides below even when A and B coincide.
  const int32_t N = std::max(1, int32_t(std::ceil(Len / Step)));
  for (int32_t I = 0; I <= N; ++I) {
    const double T = double(I) / N;
    DrawSphere(P, Cam, A + (B - A) * T, RA + (RB - RA) * T, Color);
  }
}

void DrawDisc(TDepthPicture& P, const TCamera& Cam, TVec3 Centre, TVec3 Normal, double Radius, TColor Color,
              TColor Rim) {
  TVec3 N = Normalized(Normal);
  // Turns the normal to the viewer, so a plate looks the same from either side and Nz is not
  // negative from here on.
  if (Dot(N, Cam.Toward) < 0) N = N * -1;
  // The plate in camera terms: x right, y up the screen, z towards the viewer.
  const double Nx = Dot(N, Cam.Right), Ny = Dot(N, Cam.Up), Nz = Dot(N, Cam.Toward);
  // This branch also keeps Nz away from 0, as the plane equation below divides by it.
  if (Nz < 0.12) {  // nearly edge on: a rim seen from the side
    // A level vector at right angles to the normal, so the rod lies in the plate's plane.
    const TVec3 Across = Normalized(TVec3{-N.Z, 0, N.X}) * Radius;
    DrawCapsule(P, Cam, Centre - Across, Centre + Across, 1.4, 1.4, Rim);
    return;
  }
  const double Cx = Cam.ScreenX(Centre), Cy = Cam.ScreenY(Centre), Cd = Cam.Depth(Centre);
  const double Shade = Brightness(Cam, N);
  const int32_t X0 = std::max(0, int32_t(std::floor(Cx - Radius))), X1 = std::min(P.Width - 1, int32_t(std::ceil(Cx + Radius)));
  const int32_t Y0 = std::max(0, int32_t(std::floor(Cy - Radius))), Y1 = std::min(P.Height - 1, int32_t(std::ceil(Cy + Radius)));
  for (int32_t Y = Y0; Y <= Y1; ++Y)
    for (int32_t X = X0; X <= X1; ++X) {
      const double Qx = X + 0.5 - Cx, Qy = -(Y + 0.5 - Cy);
      // Solves the plate's plane for the depth at this pixel; D is then the true distance within
      // the plate, which foreshortens the circle. With Nx = 0, Ny = 0.6 and Nz = 0.8, a pixel 4
      // above the centre gets Qz = -3 and D = 5.
      const double Qz = -(Nx * Qx + Ny * Qy) / Nz;
      const double D = std::sqrt(Qx * Qx + Qy * Qy + Qz * Qz);
      if (D > Radius) continue;
      const float Depth = float(Cd + Qz + 0.8);  // a plate has some thickness
      const size_t I = P.Index(X, Y);
      if (Depth <= P.Depth[I]) continue;
      P.Depth[I] = Depth;
      // With radius 10 the rim starts beyond 8.7 and the boss ends at 2.2.
      const bool OnRim = D > Radius - 1.3, OnBoss = D < Radius * 0.22;
      P.Color[I] = Scaled(OnRim ? Rim : OnBoss ? Mixed(Rim, clWhite, 0.2) : Color, OnBoss ? Shade * 1.15 : Shade);
    }
}

void DrawContours(TDepthPicture& P, double Step, double Factor) {
  // Edges are collected first and darkened afterwards, so a pixel is scaled once however many
  // neighbours mark it. Depths stay as they are.
  std::vector<bool> Edge(P.Color.size(), false);
  for (int32_t Y = 0; Y < P.Height; ++Y)
    for (int32_t X = 0; X < P.Width; ++X) {
      if (!P.Has(X, Y)) continue;
      const float D = P.Depth[P.Index(X, Y)];
      const int32_t Nx[4] = {X - 1, X + 1, X, X}, Ny[4] = {Y, Y, Y - 1, Y + 1};
      for (int K = 0; K < 4 && !Edge[P.Index(X, Y)]; ++K) {
        const bool Outside = Nx[K] < 0 || Ny[K] < 0 || Nx[K] >= P.Width || Ny[K] >= P.Height;
        // Only the farther pixel of a step is marked, so the line falls on the surface behind.
        // With Step 2.5 and neighbours at depths 10 and 14, the one at 10 darkens. The picture's
        // border counts as empty.
        if (Outside || !P.Has(Nx[K], Ny[K]) || P.Depth[P.Index(Nx[K], Ny[K])] > D + Step) Edge[P.Index(X, Y)] = true;
      }
    }
  for (size_t I = 0; I < Edge.size(); ++I)
    if (Edge[I]) P.Color[I] = Scaled(P.Color[I], Factor);
}

void FillParallelogram(TKitPicture& P, TPointD O, TPointD A, TPointD B,
                       const std::function<TColor(double S, double T, int32_t X, int32_t Y)>& Paint) {
  const double Det = A.X * B.Y - A.Y * B.X;
  // Parallel or zero edges span no area, and dividing by Det would fail.
  if (std::fabs(Det) < 1e-9) return;
  const double Xs[4] = {O.X, O.X + A.X, O.X + B.X, O.X + A.X + B.X};
  const double Ys[4] = {O.Y, O.Y + A.Y, O.Y + B.Y, O.Y + A.Y + B.Y};
  const int32_t X0 = std::max(0, int32_t(std::floor(*std::min_element(Xs, Xs + 4))));
  const int32_t X1 = std::min(P.Width - 1, int32_t(std::ceil(*std::max_element(Xs, Xs + 4))));
  const int32_t Y0 = std::max(0, int32_t(std::floor(*std::min_element(Ys, Ys + 4))));
  const int32_t Y1 = std::min(P.Height - 1, int32_t(std::ceil(*std::max_element(Ys, Ys + 4))));
  for (int32_t Y = Y0; Y <= Y1; ++Y)
    for (int32_t X = X0; X <= X1; ++X) {
      const double Px = X + 0.5 - O.X, Py = Y + 0.5 - O.Y;
      // Cramer's rule for the point as S * A + T * B. With A = (4, 0), B = (0, 2) and the point
      // (1, 1), Det is 8, S is 0.25 and T is 0.5.
      const double S = (Px * B.Y - Py * B.X) / Det, T = (A.X * Py - A.Y * Px) / Det;
      // Both ends count as inside, so adjoining shapes leave no gap; on a shared edge the later
      // one wins.
      if (S < 0 || S > 1 || T < 0 || T > 1) continue;
      P.At(X, Y) = NotKey(Paint(S, T, X, Y));
    }
}

void DrawEdges(TKitPicture& P, double Factor) {
  // Neighbours are read from P while results go to Out, so each test sees the picture as it was on
  // entry.
  TKitPicture Out = P;
  for (int32_t Y = 0; Y < P.Height; ++Y)
    for (int32_t X = 0; X < P.Width; ++X) {
      if (P.At(X, Y) == clFuchsia) continue;
      const int32_t Nx[4] = {X - 1, X + 1, X, X}, Ny[4] = {Y, Y, Y - 1, Y + 1};
      for (int K = 0; K < 4; ++K) {
        const bool Outside = Nx[K] < 0 || Ny[K] < 0 || Nx[K] >= P.Width || Ny[K] >= P.Height;
        if (Outside || P.At(Nx[K], Ny[K]) == clFuchsia) {
          Out.At(X, Y) = NotKey(Scaled(P.At(X, Y), Factor));
          // One transparent neighbour is enough; going on would gain nothing.
          break;
        }
      }
    }
  P = std::move(Out);
}

}  // namespace artkit

// ---- pictures and frames ----

TKitPicture::TKitPicture(int32_t W, int32_t H) : Width(W), Height(H), Pixels(size_t(W) * size_t(H), clFuchsia) {}

// The first picture's size is used for all frames, so the pictures must share it. An empty list
// gives a default sprite.
std::unique_ptr<TRLESprite> KitFrames(const std::vector<TKitPicture>& Pictures) {
  if (Pictures.empty()) return std::make_unique<TRLESprite>();
  std::vector<std::vector<TColor>> Grids;
  Grids.reserve(Pictures.size());
  for (const TKitPicture& P : Pictures) Grids.push_back(P.Pixels);
  return PoxFramesFromGrids(Grids, Pictures[0].Width, Pictures[0].Height);
}
