// The mapping of a shadow's destination pixels back to the plane pixels whose shadow they show,
// shared by the engine and the drivers (it must stay plain and header-only, like the records):
// whoever casts a shadow with it maps every pixel as the software driver does.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

// With the offsets (DX, DY) from the ground point on the destination, U = (Ly DX - Lx DY) / Det
// across and H = (Cx DY - Cy DX) / Det up, the nearest plane pixel (GX + floor(U + 0.5),
// GY - floor(H + 0.5)).
struct TShadowMapping {
  double Cx = 0, Cy = 0, Lx = 0, Ly = 0, Det = 0;
  int64_t GX = 0, GY = 0;  // the ground point in plane coordinates
  int64_t PX = 0, PY = 0;  // and on the destination

  // The columns of the mapping (across, height) -> screen, C and K L, for the sun in Direction
  // degrees and a shadow K times the figure's height.
  void Aim(int32_t Direction, double K) {
    const double Theta = Direction * (std::numbers::pi / 180.0), Sin = std::sin(Theta), Cos = std::cos(Theta);
    const double Norm = std::sqrt(Sin * Sin + 4 * Cos * Cos);
    Cx = 2 * Cos / Norm, Cy = Sin / (2 * Norm), Lx = K * Sin, Ly = -K * Cos;
    Det = Cx * Ly - Cy * Lx;
  }

  double U(double DX, double DY) const { return (Ly * DX - Lx * DY) / Det; }
  double H(double DX, double DY) const { return (Cx * DY - Cy * DX) / Det; }
  // floor(V + 0.5) as an index; values far outside any plane stay far outside.
  static int64_t Nearest(double V) {
    const double F = std::floor(V + 0.5);
    return std::fabs(F) < 0x1p62 ? int64_t(F) : int64_t(-1) << 62;
  }
  // The plane column and row that destination pixel (X, Y) shows.
  void Source(int64_t X, int64_t Y, int64_t& SX, int64_t& SY) const {
    const double DX = double(X - PX), DY = double(Y - PY);
    SX = GX + Nearest(U(DX, DY)), SY = GY - Nearest(H(DX, DY));
  }
};
