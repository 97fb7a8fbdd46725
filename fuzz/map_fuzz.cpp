// Map files from arbitrary bytes: every block reader must log and leave out what is bad. The art
// the seeds name is written once into a folder of the fuzzer's own (frames built by the effects
// driver of the build's game folder), so static items, doors and sprites are placed too; a
// recording of objects stands in for the game objects.
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <span>

#include "mapengine/figures/AniFigure.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/EngineLists.h"
#include "mapengine/loader/Loader.h"
#include "mapengine/MapObjectSeam.h"
#include "mapengine/resources/Resource.h"
#include "base/VRX.h"
#include "base/globalDeclare.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "tools/writers/PoxWriter.h"
#include "fuzz/FuzzSupport.h"

namespace {

class TFuzzObjects : public IMapObjectFactory {
 public:
  std::vector<std::unique_ptr<TObject>> Made;
  TObject* CreateObject(TMapObjectClass Class, int32_t X, int32_t Y, int32_t Z, uint16_t Frame, bool Enabled) override {
    if (IsDrawnClass(Class)) Made.push_back(std::make_unique<TAniFigure>(X, Y, Z, Frame, Enabled));
    else Made.push_back(std::make_unique<TObject>());
    return Made.back().get();
  }
  TAniFigure* FigureOf(TObject* O) override { return dynamic_cast<TAniFigure*>(O); }
  void SetResource(TObject* O, TResource* R) override {
    if (TAniFigure* F = FigureOf(O)) F->SetResource(R);
  }
  void LoadProperties(TObject*, TStringList& P) override { P.Text(); }
  void SetDefaultAI(TObject*) override {}
  void SetLoadedFromMap(TObject*) override {}
  bool IsDoor(TObject*) override { return false; }
  void Init(TObject*) override {}
  void DoLoad(TObject*) override {}
  void FreeObject(TObject*) override {}
};

void WriteArt(const std::string& Name, const std::string& Code, const std::string& Header, int32_t Frames, int32_t W,
              int32_t H) {
  std::unique_ptr<TRLESprite> Sprite = PoxBlockFrames(Frames, W, H, {RGB(200, 0, 0), RGB(0, 200, 0)}, 1);
  WritePoxFile(ArtPath + Name, TPoxFile{Code, "[Header]\r\nImageWidth=" + IntToStr(W) + "\r\nImageHeight=" +
                                                  IntToStr(H) + "\r\n" + Header,
                                        Sprite.get()});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const std::string Self = (*argc > 0) ? (*argv)[0] : "";
  const std::string Game = ExtractFilePath(ResolvePath(Self)) + "../game/";
  if (!VRXInit(Game)) return 0;  // without a driver the art stays missing
  ArtPath = "/tmp/zarn-fuzz-map-art-" + std::to_string(getpid()) + "/";
  ForceDirectories(ArtPath);
  std::atexit([] { DeleteTree(ArtPath, "/tmp/"); });
  WriteArt("tiles/floor.pox", "TT", "", 3, 64, 32);
  WriteArt("tiles/stone.pox", "TT", "", 2, 64, 32);
  WriteArt("tiles/edge.pox", "TT", "[ImageList]\r\nCenter=1,2\r\nNEEdge=3\r\nSSCornerIn=9\r\n", 3, 64, 32);
  WriteArt("staticobject/box.pox", "ST", "CollisionMask=65535\r\nXRayable=30\r\n", 2, 40, 48);
  WriteArt("sprites/door.pox", "DS", "", 2, 64, 64);
  WriteArt("sprites/man.pox", "SP", "CollisionRadius=12\r\n", 1, 48, 60);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  CreateEngineLists();
  TFuzzObjects Objects;
  MapObjectFactory = &Objects;
  static TAniMap* Map = new TAniMap;  // one map, cleared between inputs as the game does
  Map->Clear();
  ReadMapBytes(*Map, std::span(Data, Size), "night", Size % 2 == 1, Size % 3 == 1);
  Map->SortItems();
  MapObjectFactory = nullptr;
  FreeEngineLists();
  return 0;
}
