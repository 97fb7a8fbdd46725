// The eight facings of figures and their art: the one table of their numbers and names.
#pragma once

#include <cstdint>

constexpr int32_t FacingCount = 8;
// Numbered as characters count them.
constexpr int32_t FacingNW = 0, FacingNN = 1, FacingNE = 2, FacingEE = 3, FacingSE = 4, FacingSS = 5, FacingSW = 6,
                  FacingWW = 7;
// "NW", "NN", "NE", "EE", "SE", "SS", "SW", "WW", by number: the suffix of a script name ("WalkSE").
extern const char* const FacingNames[FacingCount];
// The order in which an action of a resource lists its facing scripts, starting from the viewer
// and turning through east: SS, SE, EE, NE, NN, NW, WW, SW.
extern const int32_t ScriptFacingOrder[FacingCount];

// The facing from point 1 towards point 2 ("up" is towards smaller Y; the raw pixel slope decides:
// within a quarter of flat is east or west, steeper than two is north or south). The same point
// gives south.
int32_t FacingTowards(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
