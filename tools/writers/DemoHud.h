// The heads-up display's pictures, generated: the health meter, the watch and map icons with their
// flash cells and the disabled mask, the hit-word cells and the mode icon, the word and thought
// balloon pieces and a gun's bullet, written as "interface\<name>" into the game folder. Keys are
// exact fuchsia (the bullet's black).
#pragma once

#include <memory>
#include <string>
#include <vector>

class TBitmap;

// The names WriteDemoHud writes, in order.
std::vector<std::string> DemoHudPictureNames();
// The picture of that name at its size; null for another name.
std::unique_ptr<TBitmap> MakeHudPicture(const std::string& Name);
// Writes every one into GameDir. Raises when a file cannot be written.
void WriteDemoHud(const std::string& GameDir);

// The colours the pictures are drawn in, for tests that look for them on the screen.
namespace demohud {
constexpr uint32_t HitColumn = 0x2020E0;    // red ($00BBGGRR)
constexpr uint32_t PowerColumn = 0xE06020;  // blue
constexpr uint32_t WatchFace = 0x30C0F0;    // amber, the watch's normal cell
constexpr uint32_t WatchFlash = 0x60FFFF;   // bright yellow, its flash cell
constexpr uint32_t MapPaper = 0x70C8E8;     // the map icon's paper
constexpr uint32_t MapFlash = 0xB0F0FF;
constexpr uint32_t WordBurst = 0x00E8FF;    // the hit words' yellow burst
constexpr uint32_t BalloonLine = 0x000000;  // the word balloon's outline
}  // namespace demohud
