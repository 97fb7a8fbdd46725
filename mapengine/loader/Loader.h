// The map file reader: a ".lvl" file of the folder "maps\" (on disk under the art folder, or in
// the game archive) read into the map, the art resource list `Figures`, the object registry
// `FigureInstances`, the theme list `Themes` and `ShadowMode`. The block layout is in MapBlocks.h.
//
// The caller clears the map and empties the engine lists first. The reader neither adds the
// objects to the view nor initialises them (doors excepted): the map's loading does that next.
// Everything the file gives is bounded before use: a damaged or hostile map gives its error line
// and what was read up to there, never a read outside the file.
//
// Files: Loader.cpp (the block loop), LoaderBlocks.cpp (header, layers, diamonds, scenes, zones,
// themes), LoaderResources.cpp (the three resource lists), LoaderObjects.cpp (the objects).
#pragma once

#include <cstdint>
#include <span>
#include <string>

class TAniMap;

// FileName: a path below the art or game folder, or a file name whose name part is looked up in
// "maps\". SceneName: empty or "default" (any case) means "Default Scene". MapVisited and
// SceneVisited decide which drawn objects start enabled. True when the map was read to its end.
// A map that is there but cannot be read, or is damaged, also logs one line that names the file
// it was read from (on disk, or the game archive and its entry) and what is wrong; Problem (when
// given) gets that line.
bool LoadMap(TAniMap& Map, const std::string& FileName, const std::string& SceneName, bool MapVisited,
             bool SceneVisited, std::string* Problem = nullptr);

// The block loop over a map file's bytes already in memory (LoadMap from its step of the loading
// bar on); the scene name as LoadMap takes it. When false, Problem (when given) gets what is wrong.
bool ReadMapBytes(TAniMap& Map, std::span<const uint8_t> Bytes, const std::string& SceneName, bool MapVisited,
                  bool SceneVisited, std::string* Problem = nullptr);

// "Default Scene" for an empty or "default" scene name, else the name.
std::string MapSceneName(const std::string& SceneName);
