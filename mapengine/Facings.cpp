/*
 * Sorts the line between two points into one of eight facings by its slope, beside the tables of
 * facing names and script order.
 */
#include "mapengine/Facings.h"

const char* const FacingNames[FacingCount] = {"NW", "NN", "NE", "EE", "SE", "SS", "SW", "WW"};
const int32_t ScriptFacingOrder[FacingCount] = {FacingSS, FacingSE, FacingEE, FacingNE,
                                                FacingNN, FacingNW, FacingWW, FacingSW};

int32_t FacingTowards(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (X2 == X1) return Y2 < Y1 ? FacingNN : FacingSS;
  const float S = float(int64_t(Y2) - Y1) / float(int64_t(X2) - X1);  // no overflow far apart
  const bool Flat = S >= -0.25f && S <= 0.25f;
  if (X2 < X1) {
    if (Flat) return FacingWW;
    // With X falling, a positive slope means Y falls too: (10,10) to (6,0) gives 2.5, hence north.
    if (S > 2) return FacingNN;
    if (S < -2) return FacingSS;
    return S > 0 ? FacingNW : FacingSW;
  }
  if (Flat) return FacingEE;
  if (S > 2) return FacingSS;
  if (S < -2) return FacingNN;
  return S > 0 ? FacingSE : FacingNE;
}
