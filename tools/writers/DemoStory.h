// The story's pictures and data, generated: three comic panels ("popups\page1.bmp" ..
// "page3.bmp"), the cut scene's letterbox bar ("interface\movieborder.bmp"), the street map's
// city picture ("interface\MapScreen.bmp") with its zone highlight ("interface\Transparent.bmp"),
// and "interface\map.dat" with a zone for each demo map that travels there. And the script the
// house's keeper runs when the player activates him: a cut scene on him, then a comic strip, a
// journal page, a message on the watch, a count-down and a power offered.
#pragma once

#include <memory>
#include <string>

class TBitmap;

// The comic panels (400 x 300 each, a coloured page with a frame and a caption).
constexpr int DemoComicPanelCount = 3;
std::unique_ptr<TBitmap> MakeDemoComicPanel(int Index);  // 1 .. 3
std::unique_ptr<TBitmap> MakeDemoMovieBorder();           // 800 x 50, black with a grey edge
std::unique_ptr<TBitmap> MakeDemoMapScreen();             // 800 x 600, the city
std::unique_ptr<TBitmap> MakeDemoZoneHighlight();         // 108 x 88, a frame keyed fuchsia
// The text of "interface\map.dat". Its zones follow the story: the house's takes the player there
// once he holds the house key, the Ember Works' once the gate guard has sworn him in, the town's
// thug is beaten (the game flag "thug_beaten") and the keeper has told where the Ember King hides
// ("keeper_met"). Before that the hero says why not (these say texts) and play goes on.
std::string DemoMapDatText();
extern const char* const DemoStoryNoKeyLine;    // "hero.nokey": the house before its key
extern const char* const DemoStoryNoQuestLine;  // "hero.noquest": the Ember Works before the guard's quest
extern const char* const DemoStoryThugLine;     // "hero.thug": before the thug is beaten
extern const char* const DemoStoryNoWayLine;    // "hero.noway": before the keeper's story
// The zones of the demo street map as the player sees them: a point inside each.
constexpr struct {
  int X, Y;
} DemoTownZonePoint{200, 330}, DemoHouseZonePoint{520, 200}, DemoLairZonePoint{520, 480};

// The keeper's activation script, and the event "onstory" it ends with.
extern const char* const DemoKeeperStory;
extern const char* const DemoKeeperStoryEvent;
// The ids the story adds: the journal page, the watch message, and the clock's flag.
extern const char* const DemoStoryJournalPage;  // "keeper.jrn"
extern const char* const DemoStoryMessage;      // "keepermsg"
extern const char* const DemoStoryClockFlag;    // "keepertimeup"

// Writes every one into GameDir. Raises when a file cannot be written.
void WriteDemoStory(const std::string& GameDir);
