// The wrist-link's pictures, drawn by code: the watch with its face hole, lamps and rim buttons,
// the menu icons, the load, save, options and hot-key pages with their lit buttons, arrows and
// knobs, and the "watch\" pictures (messages, the Ember King's biography, the mission objectives
// open and done, a newspaper), in the exact key colours the pages use.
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

// The villain biography's id ("emberking": "watch\emberking.bmp") and its text.
extern const char* const DemoVillainBio;
std::string DemoVillainBioText();
// The story's objectives: the id a script adds ("watch\" + Id + ".bmp" shows it open) and what it
// asks. Met, it is replaced by Id + "done" (the same text, ticked).
struct TDemoObjective {
  const char* Id;
  const char* Goal;
};
const std::vector<TDemoObjective>& DemoObjectives();
// The script that ticks the objective Id: it leaves the list and its ticked picture comes.
std::string DemoObjectiveDone(const std::string& Id);

// Colours the pictures are drawn in, for tests that look for them on the screen ($00BBGGRR).
namespace demowristlink {
constexpr unsigned WatchMetal = 0x909088;  // the watch body
constexpr unsigned MessageLamp = 0x40F040;
constexpr unsigned MenuIconColour = 0xE0A040;
constexpr unsigned ObjectiveTick = 0x30D040;  // the tick of an objective met
}  // namespace demowristlink
