// The engine-wide lists of the current map, made at start-up after the sprite pool and freed at
// shut-down:
//   Figures          art resources by name; owns them (declared with the resources)
//   FigureInstances  the map's objects by lower-case GUID (room for 1024, unsorted, duplicate keys);
//                    game code takes the first match; zone trigger id n of a cell is entry n - 1
//   Sounds           the map's sound players and event timers (not owned)
//   ActiveTriggers   triggers counting down their delay (not owned)
//   SayList          objects showing a balloon (not owned)
//   Themes           sorted "name=song,song" lines of the scene's music themes
// Who frees the objects of FigureInstances is the map's clearing (the game's main window).
#pragma once

#include "platform/Classes.h"

extern TStringList* FigureInstances;
extern TList* Sounds;
extern TList* ActiveTriggers;
extern TList* SayList;
extern TStringList* Themes;

// Makes Figures, FigureInstances, Sounds, ActiveTriggers, SayList and Themes (those not made yet).
void CreateEngineLists();
// Frees them in the reverse order (Figures frees its resources); the objects of FigureInstances
// must have been freed before.
void FreeEngineLists();
// Empties FigureInstances, Sounds, ActiveTriggers, SayList and Themes (not Figures); frees nothing.
void EmptyMapLists();
