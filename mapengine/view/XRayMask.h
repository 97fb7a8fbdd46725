// The x-ray mask a view cuts around its key figure (TAniView::SetXRayMask): an ellipse of the
// map's transparent colour (fuchsia) on black, filling the picture.
#pragma once

#include <cstdint>
#include <memory>

class TBitmap;

constexpr int32_t XRayMaskWidth = 192, XRayMaskHeight = 130;
// Solid reach of a mask that is see-through all over its ellipse.
constexpr double HardXRayRim = 1.0;
// Solid reach of a mask whose outer fifth is dithered, so the cut fades at its rim.
constexpr double SoftXRayRim = 0.8;

// The mask: see-through inside SolidReach of the ellipse's radius; from there out to the rim,
// every other pixel (a checkerboard) is see-through.
std::unique_ptr<TBitmap> MakeXRayMask(double SolidReach = HardXRayRim, int32_t Width = XRayMaskWidth,
                                      int32_t Height = XRayMaskHeight);
