// The front end's load, options, credits and picture screens as the rest of the screens reach
// them: made once by the start-up with the other screens (the screens layer owns them), freed at
// the end; null outside that.
#pragma once

class TCreditsScreen;
class TLoadGame;
class TOptionsScreen;
class TShowGraphic;

extern TLoadGame* LoadGameScreen;
extern TOptionsScreen* OptionsScreen;
extern TCreditsScreen* CreditsScreen;
extern TShowGraphic* ShowGraphicScreen;
