// The pictures of the front end's load, options and credits screens and of the picture screen
// (the defeat picture), drawn by code in the exact key colours the screens use.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBitmap;

// The names, as the game asks for them ("interface\LoadGameUp.bmp" ...), in writing order.
const std::vector<std::string>& DemoScreenPictureNames();
// The picture of that name; null for another name.
std::unique_ptr<TBitmap> MakeScreenPicture(const std::string& Name);
// Writes them all into GameDir (folders made as needed). Raises when a file cannot be written.
void WriteDemoScreens(const std::string& GameDir);
