// The front door's pictures, drawn by code: the two splash pictures, the main menu's cover with its
// five roll-over captions and its new-game sub-menu, the pointer's cursor sheet, the message box
// and its dimming pattern, and the loading picture, in the exact key colours the screens use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "platform/Text.h"
#include "platform/Types.h"

class TBitmap;

// The small drawing kit of the demo's interface pictures.
namespace demoart {
void FillRect(TBitmap& B, const TRect& R, TColor C);
// A border Thickness pixels wide inside R.
void Frame(TBitmap& B, const TRect& R, TColor C, int32_t Thickness);
TFont MakeFont(const char* Face, int32_t Size, bool Bold, TColor Color, bool Smooth = true);
// Text centred in Box; with a shadow two pixels down and right when Shadow is not clNone.
void Label(TBitmap& B, const TRect& Box, const std::string& Text, const TFont& Font, TColor Shadow = clNone);
// A W x H picture filled with C.
std::unique_ptr<TBitmap> Blank(int32_t W, int32_t H, TColor C);
}  // namespace demoart

// The names (as the game asks for them, "interface\Splash1.bmp" ...) in writing order.
const std::vector<std::string>& DemoFrontEndPictureNames();
// The picture of that name; null for another name.
std::unique_ptr<TBitmap> MakeFrontEndPicture(const std::string& Name);
// Writes them all into GameDir (folders made as needed). Raises when a file cannot be written.
void WriteDemoFrontEnd(const std::string& GameDir);
