// The demo's items: the item database "items.db" (the humanoid's equipment, a house key and a
// few things to find), the key's picture, what the chests hold and which door the key opens.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/writers/ArtKit.h"

extern const char* const DemoHouseKey;  // "house key": the item name the town's door asks for
extern const char* const DemoKeyBox;    // "strongbox": the town's container that holds the key
// The opening script of the other chests, which hold nothing: the hero says "Empty.".
extern const char* const DemoEmptyChestWord;  // "player.say([hero.empty]);"

// The lines of "items.db": the item's name, then "property=value" fields.
std::string DemoItemTable();
// Writes "items.db" into the game folder GameDir. Raises std::runtime_error when it cannot.
void WriteDemoItems(const std::string& GameDir);
// The pictures of the items that are no humanoid layer (the key), as layers below
// "engine\layeredimages\items\".
void AddDemoItemArt(std::vector<TArtResource>& Art);

// More properties of the map object Guid (a locked door, a chest's contents and opening script);
// none for others.
std::vector<std::pair<std::string, std::string>> DemoItemProperties(const std::string& Guid);
// An item lying on a map, at lattice point (S, T) of the map's plan.
struct TDemoLooseItem {
  double S, T;
  std::string ItemName, Guid;
};
std::vector<TDemoLooseItem> DemoLooseItems(const std::string& MapName);
