// Loading a map file into the game, as the main window does it before a game starts, and
// clearing the map's objects and art before the next one.
//
// LoadMapFile: LoadMap reads the file into the map and registers the objects; then every object
// (but the doors, which the reader initialised) is initialised, the drawn ones are handed to the
// view (which owns them from then on), every object runs its load script in registry order, the
// random generator is reseeded, the parts cache swept, the definitions freed, the items sorted,
// the lights baked, the zone cache written (ArtPath + "Maps\" + the map's name with ".zit"), the
// memory lines logged, the map handed to the view, and the scene's music started.
#pragma once

#include <string>

class TAniFigure;
class TAniMap;
class TAniView;

struct TMapFileRequest {
  std::string FileName;     // the map file's name ("town.lvl")
  std::string Scene;        // "" or "default": the default scene
  bool MapVisited = false;  // the map's state was saved in this game
  bool SceneVisited = false;
  bool ZonesToVideo = false;  // the video-memory option
};

// False (logged) when the map could not be loaded; the objects read so far stay registered.
bool LoadMapFile(TAniView& View, TAniMap& Map, const TMapFileRequest& Request);

// Frees the map's objects that are not figures of the view, the art in `Figures`, the view's
// figures, clears the map and empties the engine lists.
void ClearMapResources(TAniView& View, TAniMap& Map);

// The drawn object registered under Guid (any case) in FigureInstances; nullptr when none.
TAniFigure* RegisteredFigure(const std::string& Guid);

// The zone cache's file for a map file name: ArtPath + "Maps\" + the name with ".zit".
std::string ZoneCacheFileName(const std::string& MapFileName);
