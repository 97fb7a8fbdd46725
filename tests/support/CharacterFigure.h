// A character figure of one of the sizes the tests, benchmarks and fuzz targets draw with, made
// off the map: its image, foot offset and collision circle set, its look given when there is one.
#pragma once

#include <cstdint>
#include <memory>

#include "objects/Character.h"

struct TFigureShape {
  int32_t Width, Height, OffsetX, OffsetY, Radius;
  bool CollisionRect = false;  // the whole image answers for collisions
};

// The plain walker of the small test looks.
inline constexpr TFigureShape WalkerFigure{32, 48, 16, 47, 8};
// The same with its collision rectangle, as a map's characters have it.
inline constexpr TFigureShape WalkerFigureWithRect{32, 48, 16, 47, 8, true};
// The casting look of the spell art (spells leave it 34 pixels above the foot).
inline constexpr TFigureShape CasterFigure{96, 100, 48, 90, 10};

// A figure of class T (a TCharacter or one of the caller's own).
template <class T = TCharacter>
std::unique_ptr<T> NewFigure(int32_t X, int32_t Y, const TFigureShape& Shape, TAniResource* Look = nullptr) {
  auto C = std::make_unique<T>(X, Y, 0, 1, true);
  if (Look) C->SetResource(Look);
  C->ImageWidth = Shape.Width;
  C->ImageHeight = Shape.Height;
  C->OffsetX = Shape.OffsetX;
  C->OffsetY = Shape.OffsetY;
  C->CollisionRadius = Shape.Radius;
  if (Shape.CollisionRect) C->CollisionRect = Rect(0, 0, Shape.Width, Shape.Height);
  return C;
}
