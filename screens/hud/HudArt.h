// The heads-up display's pictures and the one way it puts them on a surface: colour-keyed and cut
// to both surfaces, so a part dragged or placed near an edge shows what is on the screen and never
// reaches outside a surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Display.h"
#include "platform/Types.h"

// "interface\" + Name from the art folder, else from the interface archive, as an off-screen
// surface keyed on fuchsia; null (the loader logs why) when it is missing or cannot be read.
std::unique_ptr<TDDSurface> LoadInterfacePicture(const std::string& Name);

// Source's SourceRect, keyed or opaque, with its top-left corner at (X, Y) of Target. The pair is cut to
// Target and to Source, each cut moving the other rectangle's edge alike; nothing is drawn when
// nothing is left or a surface is missing (DDERR_INVALIDRECT / DDERR_INVALIDPARAMS).
HRESULT BlitClipped(TDDSurface* Target, int32_t X, int32_t Y, TDDSurface* Source, const TRect& SourceRect, bool Keyed);
inline HRESULT BlitKeyedClipped(TDDSurface* Target, int32_t X, int32_t Y, TDDSurface* Source, const TRect& SourceRect) {
  return BlitClipped(Target, X, Y, Source, SourceRect, true);
}

class TBitmap;
class TCanvas;
// Bitmap's canvas, its whole picture filled with Fill and its font set to Face at Size points in
// Colour (bold or not): a text box ready to write in.
TCanvas& TextBoxCanvas(TBitmap& Bitmap, TColor Fill, const std::string& Face, int32_t Size, bool Bold, TColor Colour);
