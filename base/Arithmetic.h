// The program's integer arithmetic: floor division for coordinates that may be negative, rounding
// (halves to even) and truncation (toward zero), both saturated to the target width and safe for
// not-a-number.
#pragma once

#include <cmath>
#include <cstdint>

namespace arith {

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
// The same in 64 bits, and division rounded toward plus infinity (B > 0).
inline int64_t FloorMod64(int64_t A, int64_t B) {
  const int64_t M = A % B;
  return M < 0 ? M + B : M;
}
inline int64_t FloorDiv64(int64_t A, int64_t B) { return (A - FloorMod64(A, B)) / B; }
inline int64_t CeilDiv64(int64_t A, int64_t B) { return -FloorDiv64(-A, B); }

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

// Truncation toward zero, saturated to 32 or 64 bits (not-a-number gives 0).
inline int32_t TruncInt(double V) {
  if (!(V == V)) return 0;
  if (V >= 2147483647.0) return INT32_MAX;
  if (V <= -2147483648.0) return INT32_MIN;
  return int32_t(V);
}
inline int64_t TruncInt64(double V) {
  if (!(V == V)) return 0;
  if (V >= 9.2e18) return INT64_MAX;
  if (V <= -9.2e18) return INT64_MIN;
  return int64_t(V);
}

}  // namespace arith
