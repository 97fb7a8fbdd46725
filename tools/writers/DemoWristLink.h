// The wrist-link's pictures, drawn by code: the watch with its face hole, lamps and rim buttons,
// the menu icons, the load, save, options and hot-key pages with their lit buttons, arrows and
// knobs, and a few "watch\" pictures (messages, a villain biography taller than the face, mission
// objectives, a newspaper), in the exact key colours the pages use.
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBitmap;

// The names as the game asks for them ("interface\Main.bmp", "watch\welcome.bmp" ...).
const std::vector<std::string>& DemoWristLinkPictureNames();
// The picture of that name; null for another name.
std::unique_ptr<TBitmap> MakeWristLinkPicture(const std::string& Name);
// Writes them all into GameDir. Raises when a file cannot be written.
void WriteDemoWristLink(const std::string& GameDir);

// Colours the pictures are drawn in, for tests that look for them on the screen ($00BBGGRR).
namespace demowristlink {
constexpr unsigned WatchMetal = 0x909088;  // the watch body
constexpr unsigned MessageLamp = 0x40F040;
constexpr unsigned MenuIconColour = 0xE0A040;
}  // namespace demowristlink
