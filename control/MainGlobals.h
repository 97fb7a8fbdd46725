// The engine-wide globals the main window creates at start-up (CreateGlobals) and frees at
// shut-down (FreeGlobals), and the radius query over the view's characters.
//
// They are made in a fixed order, one line of the table in MainGlobals.cpp each; a line with no
// functions names a global that another step makes with its own (the registry's lists).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TList;
class TStringList;

extern std::string MapPath;       // [Settings] MapPath; with its backslash when set, else empty
extern TStringList* VisitedMaps;  // sorted: maps and "map|scene" entered in this game
extern TList* SpawnList;          // characters waiting to appear
extern bool InputLocked;          // scripts hold the player's input (cut-scenes)

// Each logs a failure under "Engine.CreateGlobals" / "Engine.FreeGlobals" and skips the steps
// after it. FreeGlobals frees in the same order, sets each global to null and is safe over
// globals that were never made.
void CreateGlobals();
void FreeGlobals();

// The characters among the view's enabled figures within Radius of the map point (vertical
// distance doubled, each figure's own radius added), in the view's order: their GUID as the line,
// the figure as its object. Null when there is none. A failure is logged under
// "Engine.GetCharactersInRadius" and gives the list built so far.
std::unique_ptr<TStringList> GetCharactersInRadius(int32_t X, int32_t Y, float Radius);
