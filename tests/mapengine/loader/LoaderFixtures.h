// Fixtures for the map file reader: the art a writer-made map names (floor and diamond tiles, a
// static item, a door and a plain sprite), the engine lists, and an object factory that records
// what the reader asks of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/EngineLists.h"
#include "mapengine/loader/Loader.h"
#include "mapengine/MapObjectSeam.h"
#include "tests/mapengine/resources/ResourceFixtures.h"
#include "tools/writers/LvlWriter.h"

namespace loaderfixtures {

// What the factory was asked to make, and what was done to it.
struct TMadeObject : public TObject {
  TMapObjectClass Class{};
  int32_t X = 0, Y = 0, Z = 0;
  uint16_t Frame = 0;
  bool Enabled = false;
  TResource* Resource = nullptr;
  std::string Properties;  // as given to LoadProperties
  bool DefaultAI = false, LoadedFromMap = false, Initialised = false, Loaded = false;
  std::unique_ptr<TAniFigure> Figure;  // drawn classes
};

class TRecordingFactory : public IMapObjectFactory {
 public:
  std::vector<std::unique_ptr<TMadeObject>> Made;

  TObject* CreateObject(TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) override {
    auto O = std::make_unique<TMadeObject>();
    O->Class = Class;
    O->X = X, O->Y = Y, O->Z = Z, O->Frame = Frame, O->Enabled = Enabled;
    if (IsDrawnClass(Class)) O->Figure = std::make_unique<TAniFigure>(X, Y, Z, Frame, Enabled);
    Made.push_back(std::move(O));
    return Made.back().get();
  }
  static TMadeObject* Of(TObject* O) { return static_cast<TMadeObject*>(O); }
  TAniFigure* FigureOf(TObject* O) override { return Of(O)->Figure.get(); }
  void SetResource(TObject* O, TResource* R) override {
    Of(O)->Resource = R;
    if (TAniFigure* F = Of(O)->Figure.get()) {  // as a sprite object takes its art
      F->OffsetX = R->CollisionOffset;
      F->OffsetY = R->CollisionHeight;
      F->CollisionRadius = R->CollisionRadius;
      F->CollisionRect = TRect{0, 0, 1, 1};
    }
  }
  void LoadProperties(TObject* O, TStringList& P) override { Of(O)->Properties = P.Text(); }
  void SetDefaultAI(TObject* O) override { Of(O)->DefaultAI = true; }
  void SetLoadedFromMap(TObject* O) override { Of(O)->LoadedFromMap = true; }
  bool IsDoor(TObject* O) override { return Of(O)->Class == TMapObjectClass::Door; }
  void Init(TObject* O) override { Of(O)->Initialised = true; }
  void DoLoad(TObject* O) override { Of(O)->Loaded = true; }
  void FreeObject(TObject*) override {}
};

// The usual start of a map: header, zones 0 to 3 ("staticobject\box" in zone 3), the rect and
// diamond lists and an 8 x 6 map of floor frame 1.
inline TLvlWriter StartMap(uint32_t Seed = 7, uint32_t BaseCount = 1) {
  TLvlWriter W;
  W.Header(4).Zones({{"staticobject\\box", 3}}).RectList({"floor"}).DiamondList({"edge"});
  W.MapHeader(TMapHeaderBlock{8, 6, Seed, 0, BaseCount});
  return W;
}

// The art: "tiles\floor" (3 frames), "tiles\edge" (diamond pieces: Center 1,2 and NEEdge 3),
// "staticobject\box" (2 frames), "sprites\door" (a door), "sprites\man" (a plain sprite of 96 x 86
// with its foot at 48, 76).
class LoaderTestBase : public resfixtures::ResourceTestBase {
 protected:
  void SetUp() override {
    ResourceTestBase::SetUp();
    CreateEngineLists();
    Map = std::make_unique<TAniMap>();
    MapObjectFactory = &Factory;
    WriteArt("tiles/floor.pox", TPoxFile{"TT", "[Header]\r\nImageWidth=64\r\nImageHeight=32\r\n",
                                         Blocks(3, 64, 32, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)}).get()});
    WriteArt("tiles/edge.pox",
             TPoxFile{"TT", "[Header]\r\nImageWidth=64\r\nImageHeight=32\r\n[ImageList]\r\nCenter=1,2\r\nNEEdge=3\r\n",
                      Blocks(3, 64, 32, {RGB(0, 100, 0)}).get()});
    WriteArt("staticobject/box.pox",
             TPoxFile{"ST", "[Header]\r\nImageWidth=32\r\nImageHeight=48\r\nCollisionMask=65535\r\n",
                      Blocks(2, 32, 48, {RGB(120, 80, 40)}).get()});
    WriteArt("sprites/door.pox", TPoxFile{"DS", "[Header]\r\nImageWidth=64\r\nImageHeight=64\r\n",
                                          Blocks(2, 64, 64, {RGB(90, 60, 30)}).get()});
    WriteArt("sprites/man.pox",
             TPoxFile{"SP",
                      "[Header]\r\nImageWidth=96\r\nImageHeight=86\r\nCollisionOffset=48\r\nCollisionHeight=76\r\n"
                      "CollisionRadius=12\r\n",
                      Blocks(1, 96, 86, {RGB(10, 10, 10)}).get()});
  }
  void TearDown() override {
    MapObjectFactory = nullptr;
    for (int I = 0; FigureInstances && I < FigureInstances->Count(); ++I) FigureInstances->PutObject(I, nullptr);
    Map.reset();
    FreeEngineLists();
    ResourceTestBase::TearDown();
  }

  static TLvlWriter Start(uint32_t Seed = 7, uint32_t BaseCount = 1) { return StartMap(Seed, BaseCount); }
  bool Load(const TLvlWriter& W, const std::string& Scene = "", bool MapVisited = false, bool SceneVisited = false) {
    const std::string& B = W.Bytes();
    return ReadMapBytes(*Map, std::span(reinterpret_cast<const uint8_t*>(B.data()), B.size()), Scene, MapVisited,
                        SceneVisited);
  }
  const TMapCell& Cell(int32_t X, int32_t Y) { return *Map->Cell(X, Y); }
  TMadeObject* Registered(int I) { return TRecordingFactory::Of(FigureInstances->Objects(I)); }

  TRecordingFactory Factory;
  std::unique_ptr<TAniMap> Map;
};

}  // namespace loaderfixtures
