// Integer helpers shared by the map and the view: floor division for coordinates that may be
// negative, and rounding (halves to even) saturated to the target width.
#pragma once

#include <cmath>
#include <cstdint>

namespace mapmath {

// Division and remainder rounded toward minus infinity (B > 0).
inline int32_t FloorDiv(int32_t A, int32_t B) {
  int32_t Q = A / B;
  if ((A % B) != 0 && A < 0) --Q;
  return Q;
}
inline int32_t FloorMod(int32_t A, int32_t B) {
  const int32_t M = A % B;
  return M < 0 ? M + B : M;
}

// Round half to even, saturated to 32 bits (not-a-number gives 0).
inline int32_t RoundInt(double V) {
  if (!(V == V)) return 0;
  if (V >= 2147483647.0) return INT32_MAX;
  if (V <= -2147483648.0) return INT32_MIN;
  return int32_t(std::nearbyint(V));
}

// Round half to even, saturated to 64 bits (not-a-number gives 0).
inline int64_t RoundInt64(double V) {
  if (!(V == V)) return 0;
  if (V >= 9.2e18) return INT64_MAX;
  if (V <= -9.2e18) return INT64_MIN;
  return int64_t(std::nearbyint(V));
}

}  // namespace mapmath
