// Writes ".lvl" map files block by block, with the block descriptions the reader uses. A map
// file's blocks are read in file order, each using what earlier ones set up; write them as
//   header, zones, rect list, diamond list, map header, layers, diamonds, object list, objects,
//   scenes, themes
// (LvlMapWriter below does). Raw blocks are for tests of damaged files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mapengine/loader/MapBlocks.h"

class TLvlWriter {
 public:
  TLvlWriter();  // the magic and the reserved word

  TLvlWriter& Header(uint32_t TileSize);
  TLvlWriter& MapHeader(const TMapHeaderBlock& B);
  TLvlWriter& RectList(const std::vector<std::string>& Names, uint32_t Id = mbRectList);
  TLvlWriter& DiamondList(const std::vector<std::string>& Names, uint32_t Id = mbDiamondList);
  TLvlWriter& ObjectList(const std::vector<std::string>& Names, uint32_t Id = mbObjectList);
  TLvlWriter& Layer(int32_t Layer, const std::vector<TLayerRecord>& Records);
  TLvlWriter& Diamonds(const std::vector<TDiamondRecord>& Records);
  TLvlWriter& Object(TObjectBlock B);
  // An object from its place, list position, frame and "Name=Value" properties.
  TLvlWriter& Object(int32_t X, int32_t Y, int32_t Z, int32_t Resource, int32_t Frame,
                     const std::vector<std::pair<std::string, std::string>>& Properties);
  TLvlWriter& Scene(const TSceneBlock& B);
  TLvlWriter& Zones(const std::vector<std::pair<std::string, uint32_t>>& Zones);
  TLvlWriter& MapKnown(const std::vector<uint32_t>& Values);
  TLvlWriter& Theme(uint32_t SceneIndex, const std::string& Name, const std::vector<std::string>& Songs);
  // Any payload under any Id; Length, when given, replaces the true 8 + payload size, and the
  // end marker may be changed.
  TLvlWriter& Raw(uint32_t Id, const std::string& Payload, int64_t Length = -1, uint32_t Marker = MapEndOfBlock);

  const std::string& Bytes() const { return Out; }
  // Writes the file (its folder made when missing); false on failure.
  bool SaveToFile(const std::string& Path) const;

 private:
  std::string Out;
  template <class B> TLvlWriter& Block(uint32_t Id, B& Payload) {
    TBlockWriter W;
    Describe(W, Payload);
    return Raw(Id, W.Bytes);
  }
};

// "Name=Value" lines of an object's properties.
std::string PropertyLines(const std::vector<std::pair<std::string, std::string>>& Properties);
