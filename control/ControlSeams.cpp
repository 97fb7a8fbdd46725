#include "control/ControlSeams.h"

IPowersLayer* PowersLayer = nullptr;
IScreensLayer* ScreensLayer = nullptr;
IPlayOverlays* PlayOverlays = nullptr;
ISavedGames* SavedGames = nullptr;
