// The front door's pictures, drawn by code: the two splash pictures, the main menu's cover with its
// five roll-over captions and its new-game sub-menu, the pointer's cursor sheet, the message box
// and its dimming pattern, and the loading picture, in the exact key colours the screens use.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBitmap;

// The names (as the game asks for them, "interface\Splash1.bmp" ...) in writing order.
const std::vector<std::string>& DemoFrontEndPictureNames();
// The picture of that name; null for another name.
std::unique_ptr<TBitmap> MakeFrontEndPicture(const std::string& Name);
// Writes them all into GameDir (folders made as needed). Raises when a file cannot be written.
void WriteDemoFrontEnd(const std::string& GameDir);
