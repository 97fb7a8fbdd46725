// The working state of one map file read, shared by the block readers of Loader*.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "mapengine/loader/MapBlocks.h"
#include "platform/Types.h"

class TAniMap;
class TObject;
class TResource;
class TStringList;
enum class TMapObjectClass;

class TMapLoader {
 public:
  // Scene: the scene's name in lower case.
  TMapLoader(TAniMap& AMap, std::string AScene, bool AMapVisited, bool ASceneVisited)
      : Map(AMap), Scene(std::move(AScene)), MapVisited(AMapVisited), SceneVisited(ASceneVisited) {}
  // The block loop: true when every block was read with its end marker.
  bool Read(std::span<const uint8_t> Bytes);
  // Why the last Read gave false: what is wrong with the bytes, for a reader of the log.
  const std::string& Problem() const { return WhyNot; }

 private:
  TAniMap& Map;
  std::string Scene;
  bool MapVisited, SceneVisited;
  std::string WhyNot;

  // Tile numbers: TileStart[k] is the first tile of the k-th rect name (1-based); a name whose
  // resource failed has no tiles (its records are left out instead of taking the next name's).
  uint16_t TileCounter = 1;
  bool HaveRectList = false;
  std::vector<uint16_t> TileStart;
  std::vector<bool> RectFailed;  // by 1-based name
  // Diamond names (0-based): the first tile and, per piece kind, the frames listed for it
  // (element 0 is 0, element v the v-th listed frame - 1); an empty list has no frames.
  bool HaveDiamondList = false;
  std::vector<uint16_t> DiamondStart;
  std::vector<std::array<std::vector<int32_t>, DiamondPieceCount>> DiamondPieces;
  // Object names (1-based): 0 editor object or failed, < 0 -(Figures index) - 1, > 0 the first item
  // definition; the zone of its item definitions and its frame count (static items).
  uint16_t ItemCounter = 0;
  bool HaveObjectList = false;
  std::vector<int32_t> ObjectIndex;
  std::vector<uint16_t> ObjectZone;
  std::vector<int32_t> ObjectFrames;
  std::vector<std::pair<std::string, uint32_t>> ZoneNames;  // lower-case name, zone
  uint32_t SceneCount = 0, ChosenScene = 0;
  bool ObjectsSeen = false;

  void ReadBlock(uint32_t Kind, TBlockReader& In);
  // Blocks.
  void ReadHeaderBlock(TBlockReader& In);
  void ReadMapHeaderBlock(TBlockReader& In);
  void ReadLayerBlock(TBlockReader& In, int32_t Layer);
  void ReadDiamondBlock(TBlockReader& In);
  void ReadSceneBlock(TBlockReader& In);
  void ReadZonesBlock(TBlockReader& In);
  void ReadMapKnownBlock(TBlockReader& In);
  void ReadThemeBlock(TBlockReader& In);
  // Resource lists.
  void LoadRectResources(TBlockReader& In);
  void LoadDiamondResources(TBlockReader& In);
  void LoadObjectResources(TBlockReader& In);
  void LoadObjectResource(int32_t K, const std::string& Entry);
  uint16_t ZoneOf(const std::string& LowerName) const;
  // Objects.
  void ReadObjectBlock(TBlockReader& In);
  void ReadDrawnObject(TObjectBlock& B, TStringList& P, int32_t R);
  void ReadEditorObject(TObjectBlock& B, TStringList& P);
  void ReadStaticItem(const TObjectBlock& B, TStringList& P, int32_t R);
  void ReadGridSpace(const TObjectBlock& B, TStringList& P, int32_t Index);
  void AddLightObject(const TObjectBlock& B, TStringList& P);
  // A new object of the class stored at Index of FigureInstances; nullptr without a factory.
  TObject* MakeObject(int32_t Index, TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame,
                      bool Enabled);
};

// The loading box, through the screens' seam (nothing without one).
void LoadingBarMax(int32_t Value);
void LoadingBar(int32_t Value);
void LoadingBarColor(TColor Color);
