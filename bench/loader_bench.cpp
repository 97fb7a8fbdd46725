// Map files: reading a 200 x 400-cell map with 1,000 objects of the demo's art (walls, pillars,
// crates, characters, path corners, lights), and the whole map loading of the game with 100 lights
// baked, the zone cache written and the map handed to the view.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
#include <string>

#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "control/MapLoading.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/view/AniView.h"
#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/EngineLists.h"
#include "mapengine/loader/Loader.h"
#include "mapengine/resources/Parts.h"
#include "objects/MapObjects.h"
#include "platform/Files.h"
#include "platform/SysInfo.h"
#include "platform/SysUtils.h"
#include "platform/display/HeadlessBackend.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoSession.h"
#include "tools/writers/LvlWriter.h"
#include "tools/writers/MapWriter.h"

namespace {

// The demo's game folder in a temporary folder, its archives open, the view and the engine lists.
struct TBenchGame {
  std::unique_ptr<TViewStage> Stage;
  std::unique_ptr<TDemoSession> Session;
  std::string Folder;
  bool Ready = false;

  TBenchGame() {
    Stage = std::make_unique<TViewStage>(
        ExeFolder() + "../game/", std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    if (!Stage->DriverReady) return;
    Folder = CreateUniqueFolder("/tmp", "zarn_loader_bench_") + "/";
    WriteDemoBase(Folder);
    WriteDemoArt(Folder);
    Session = std::make_unique<TDemoSession>(Folder);
    Ready = true;
  }
  ~TBenchGame() {
    Session.reset();
    Stage.reset();
    if (!Folder.empty()) DeleteTree(Folder, "/tmp/");
  }
};

TBenchGame& BenchGame() {
  static TBenchGame G;
  return G;
}

enum { okWallNE, okPillar, okCrate, okGuard, okPeasant, okCorner, okLight };

// A 200 x 400-cell map of grass and stone, Objects objects spread over it (a fifth each of walls,
// pillars, crates, characters and path corners) and Lights lights.
std::string BigMap(int32_t Objects, int32_t Lights) {
  constexpr uint32_t W = 200, H = 400;
  TLvlWriter Out;
  Out.Header(4).Zones({{DemoWallNE, 3}, {DemoPillar, 3}, {DemoCrate, 3}});
  Out.RectList({DemoGrassTiles, DemoStoneTiles}).DiamondList({DemoGrassDiamonds});
  Out.MapHeader(TMapHeaderBlock{W, H, 99, 0, 4});
  std::vector<TLayerRecord> Stone;
  for (uint32_t Cell = 0; Cell < W * H; ++Cell)
    if ((Cell / W / 20 + Cell % W / 20) % 2) Stone.push_back({Cell, 1, 0, uint8_t(1 + Cell % 4)});
  Out.Layer(0, Stone);
  Out.ObjectList({DemoWallNE, DemoPillar, DemoCrate, DemoGuard, DemoPeasant, "editor\\pathcorner", "editor\\light"});
  for (int32_t I = 0; I < Objects; ++I) {
    const int32_t X = 64 + (I * 997) % (int32_t(W) * 64 - 256), Y = 128 + (I * 613) % (int32_t(H) * 32 - 256);
    const int32_t Kind = I % 5;
    const std::string Guid = "object" + IntToStr(I);
    if (Kind < 3) Out.Object(X, Y, 0, Kind, 0, {{"Collidable", "true"}});
    else if (Kind == 3) Out.Object(X, Y, 0, I % 2 ? okGuard : okPeasant, 0, {{"BaseClassAncestor", "character"}, {"GUID", Guid}});
    else Out.Object(X, Y, 0, okCorner, 0, {{"BaseClassAncestor", "pathcorner"}, {"GUID", Guid}});
  }
  for (int32_t I = 0; I < Lights; ++I)
    Out.Object(200 + (I % 10) * 1240, 300 + (I / 10) * 1240, 40, okLight, 0,
               {{"BaseClassAncestor", "light"}, {"Radius", "128"}, {"Color", IntToStr(0xA0D0FF)}});
  Out.Scene({0xFF9E80, 60, 1, "Default Scene"});
  return Out.Bytes();
}

void ReadBigMap(benchmark::State& State) {
  TBenchGame& G = BenchGame();
  if (!G.Ready) {
    State.SkipWithError("no effects driver");
    return;
  }
  const std::string Bytes = BigMap(1000, 0);
  for (auto _ : State) {
    State.PauseTiming();
    ClearMapResources(*Game, *GameMap);
    State.ResumeTiming();
    benchmark::DoNotOptimize(
        ReadMapBytes(*GameMap, std::span(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size()), "", false, false));
  }
  State.counters["objects"] = double(FigureInstances->Count());
  State.counters["strips"] = double(GameMap->ItemCount);
}
BENCHMARK(ReadBigMap)->Unit(benchmark::kMillisecond);

void LoadMapFileWithLights(benchmark::State& State) {
  TBenchGame& G = BenchGame();
  if (!G.Ready) {
    State.SkipWithError("no effects driver");
    return;
  }
  WriteFileAtomic(ArtPath + "maps/big.lvl", BigMap(1000, 100));
  TMapFileRequest Request;
  Request.FileName = "big.lvl";
  for (auto _ : State) {
    State.PauseTiming();
    ClearMapResources(*Game, *GameMap);
    State.ResumeTiming();
    benchmark::DoNotOptimize(LoadMapFile(*Game, *GameMap, Request));
  }
  State.counters["zones"] = double(GameMap->GetZoneCount());
}
BENCHMARK(LoadMapFileWithLights)->Unit(benchmark::kMillisecond);

}  // namespace
