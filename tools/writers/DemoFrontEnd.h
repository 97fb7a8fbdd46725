// The front door's pictures, drawn by code: the two splash pictures, the main menu's cover with its
// five roll-over captions and its new-game sub-menu, the pointer's cursor sheet, the message box
// and its dimming pattern, and the loading picture, in the exact key colours the screens use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Text.h"
#include "platform/Types.h"

class TBitmap;


// The names (as the game asks for them, "interface\Splash1.bmp" ...) in writing order.
const std::vector<std::string>& DemoFrontEndPictureNames();
// The picture of that name; null for another name.
std::unique_ptr<TBitmap> MakeFrontEndPicture(const std::string& Name);
// Writes them all into GameDir (folders made as needed). Raises when a file cannot be written.
void WriteDemoFrontEnd(const std::string& GameDir);

// The drawing of the front end's pictures, shared by the other screens' pictures.
namespace frontart {
// The key colours, exact: fuchsia and aqua.
constexpr TColor KeyF = RGB(255, 0, 255), KeyA = RGB(0, 255, 255);
constexpr TColor Ink = RGB(244, 240, 228), Gold = RGB(255, 206, 84), Night = RGB(10, 14, 34);
constexpr TColor Plate = RGB(28, 36, 78), PlateEdge = RGB(120, 140, 210);
void FillRect(TBitmap& B, const TRect& R, TColor C);
void Frame(TBitmap& B, const TRect& R, TColor C, int32_t Thickness);
TFont MakeFont(const char* Face, int32_t Size, bool Bold, TColor Color, bool Smooth = true);
// Text centred in Box; with a shadow two pixels down and right when Shadow is not clNone.
void Label(TBitmap& B, const TRect& Box, const std::string& Text, const TFont& Font, TColor Shadow = clNone);
std::unique_ptr<TBitmap> Blank(int32_t W, int32_t H, TColor C);
// A night sky with stars and a skyline of lit windows along the bottom, the same at every call.
void NightCity(TBitmap& B, TColor Top, TColor Horizon, int32_t SkylineTop);
// A round glow of Colour, strongest at (Cx, Cy), added to what is there.
void Glow(TBitmap& B, int32_t Cx, int32_t Cy, int32_t Radius, TColor Colour);

// A set of pictures by the names the game asks for them.
using TPictureMakers = std::map<std::string, std::function<std::unique_ptr<TBitmap>()>>;
std::vector<std::string> PictureNames(const TPictureMakers& Makers);
std::unique_ptr<TBitmap> MakePicture(const TPictureMakers& Makers, const std::string& Name);
void WritePictures(const TPictureMakers& Makers, const std::string& GameDir);
}  // namespace frontart
