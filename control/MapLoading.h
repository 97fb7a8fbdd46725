// Loading a map file into the game, as the main window does it before a game starts, and
// clearing the map's objects and art before the next one.
//
// LoadMapFile: LoadMap reads the file into the map and registers the objects (an object the map
// names under a GUID already registered before it, such as the player carried over, is dropped);
// then every object (but the doors, which the reader initialised) is initialised, the drawn ones
// are handed to the view (which owns them from then on), the stored state is restored, every
// object runs its load script in registry order, the
// random generator is reseeded, the parts cache swept, the definitions freed, the items sorted,
// the lights baked, the zone cache written (ArtPath + "Maps\" + the map's name with ".zit"), the
// memory lines logged, the map handed to the view, and the scene's music started.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TAniFigure;
class TAniMap;
class TAniView;

struct TMapFileRequest {
  std::string FileName;     // the map file's name ("town.lvl")
  std::string Scene;        // "" or "default": the default scene
  bool MapVisited = false;  // the map's state was saved in this game
  bool SceneVisited = false;
  bool ZonesToVideo = false;  // the video-memory option
  // The loading bar's steps in per cent of its length (81, 87, 88, 86, 89, 91, 92, 98).
  std::function<void(int32_t Percent)> Progress;
  // Gives the objects their stored state: after their set-up, before their load scripts.
  std::function<void()> RestoreState;
};

// False (logged) when the map could not be loaded: a file that cannot be read logs "Error in load"
// and "Map could not be loaded", a failure while the map is brought to life its exception and
// "Could not start game because of error". The objects read so far stay registered.
bool LoadMapFile(TAniView& View, TAniMap& Map, const TMapFileRequest& Request);

// Frees the map's objects that are not figures of the view, the art in `Figures`, the view's
// figures, clears the map and empties the engine lists.
// With KeepResources the art stays (the death sequence reuses it). False when a step failed.
bool ClearMapResources(TAniView& View, TAniMap& Map, bool KeepResources = false);

// The registered objects of the group named Group (any case), in registry order: the path
// corners a party is placed on.
std::vector<TAniFigure*> StartPointCorners(const std::string& Group);

// The drawn object registered under Guid (any case) in FigureInstances; nullptr when none.
TAniFigure* RegisteredFigure(const std::string& Guid);

// The zone cache's file for a map file name: ArtPath + "Maps\" + the name with ".zit".
std::string ZoneCacheFileName(const std::string& MapFileName);
