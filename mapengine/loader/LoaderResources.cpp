// The map file's three resource lists: rect tiles (zone 1), diamond tiles (zone 2) and the
// objects (sprites kept in Figures, doors and static items defined into their zones).
#include <memory>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/loader/LoaderInternal.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/resources/StaticResources.h"
#include "platform/SysUtils.h"

namespace {

void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

std::vector<std::string> ReadResourcesList(TBlockReader& In) {
  LogLine("Reading resource list");
  TResourceListBlock B;
  Describe(In, B);
  return SplitLineList(B.Names);
}

// LoadIndexes: element 0 is 0, element v the v-th comma field - 1. A field that is not an integer
// ends the list there (logged), the elements not set stay 0.
std::vector<int32_t> LoadIndexes(const std::string& Text) {
  std::vector<std::string> Fields;
  size_t Start = 0;
  while (Start < Text.size()) {
    const size_t Comma = Text.find(',', Start);
    Fields.push_back(Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start));
    if (Comma == std::string::npos) break;
    Start = Comma + 1;
  }
  if (Fields.empty()) return {};
  std::vector<int32_t> List(Fields.size() + 1, 0);
  Guard("Loader.LoadIndexes", [&] {
    for (size_t V = 1; V <= Fields.size(); ++V) List[V] = int32_t(int64_t(StrToInt(Trim(Fields[V - 1]))) - 1);
  });
  return List;
}

// The resource's tiles defined into Zone from Counter on; false when it is not a tile resource.
bool DefineTiles(TAniMap& Map, TResource* R, uint16_t Zone, uint16_t& Counter) {
  auto* Tiles = dynamic_cast<TTileResource*>(R);
  if (!Tiles) return false;
  Counter = Tiles->Define(&Map, Zone, Counter);
  return true;
}

void EndList(int32_t BarMax, const char* Done) {
  LoadingBar(BarMax);
  LoadingBar(0);
  LogLine(Done);
}

}  // namespace

void TMapLoader::LoadRectResources(TBlockReader& In) {
  LogLine("Loading rect resources...");
  std::vector<std::string> L = ReadResourcesList(In);
  L.insert(L.begin(), std::string());
  const size_t N = L.size() - 1;
  TileStart.assign(N + 2, 0);
  RectFailed.assign(N + 2, false);
  TileStart[1] = TileCounter;
  HaveRectList = true;
  LogLine(IntToStr(int64_t(N + 1)) + " rect read, now processing...");
  LoadingBarColor(TColor(0x008000));
  LoadingBarMax(int32_t(N + 1));
  LoadingBar(0);
  for (size_t K = 1; K <= N; ++K) {
    LoadingBar(int32_t(K));
    const std::string Name = L[K] + ".pox";
    bool Defined = false;
    Guard("  *** Error: Could not load " + Name + " ", [&] {
      std::unique_ptr<TResource> R = ReadResource("tiles\\" + Name);
      Defined = DefineTiles(Map, R.get(), 1, TileCounter);
    });
    // A name without tiles takes none: the next name's tiles start where this one's would have.
    TileStart[K + 1] = TileCounter;
    RectFailed[K] = !Defined;
  }
  EndList(int32_t(N + 1), "Rect resources complete");
}

void TMapLoader::LoadDiamondResources(TBlockReader& In) {
  LogLine("Loading diamond resources...");
  const std::vector<std::string> L = ReadResourcesList(In);
  const size_t N = L.size();
  DiamondStart.assign(N + 1, 0);
  DiamondPieces.assign(N, {});
  DiamondStart[0] = TileCounter;
  HaveDiamondList = true;
  LogLine(IntToStr(int64_t(N)) + " diamonds read, now processing...");
  LoadingBarColor(TColor(0x00FF00));
  LoadingBarMax(int32_t(N));
  LoadingBar(0);
  for (size_t K = 0; K < N; ++K) {
    LoadingBar(int32_t(K));
    const std::string Name = L[K] + ".pox";
    Guard("  *** Error: Could not load " + Name + " ", [&] {
      std::unique_ptr<TResource> R = ReadResource("tiles\\" + Name);
      auto* Tiles = dynamic_cast<TTileResource*>(R.get());
      if (!Tiles) return;
      DiamondStart[K] = TileCounter;
      TileCounter = Tiles->Define(&Map, 2, TileCounter);
      for (int32_t P = 0; P < DiamondPieceCount; ++P)
        DiamondPieces[K][size_t(P)] =
            LoadIndexes(Tiles->TileIni ? Tiles->TileIni->ReadString("ImageList", DiamondPieceKeys[P], "") : "");
    });
    // Each name's tiles start at its own first tile, so a failed name shifts none of the others.
    DiamondStart[K + 1] = TileCounter;
  }
  EndList(int32_t(N), "Diamond resources complete");
}

void TMapLoader::LoadObjectResources(TBlockReader& In) {
  LogLine("Loading object resources...");
  std::vector<std::string> L = ReadResourcesList(In);
  const size_t N = L.size();
  LogLine(IntToStr(int64_t(N)) + " objects read, now processing...");
  LoadingBarColor(TColor(0x808000));
  LoadingBarMax(int32_t(N));
  LoadingBar(0);
  L.insert(L.begin(), std::string());
  ObjectIndex.assign(N + 1, 0);
  ObjectZone.assign(N + 1, 0);
  ObjectFrames.assign(N + 1, 0);
  HaveObjectList = true;
  ItemCounter = 0;
  for (size_t K = 1; K <= N; ++K) {
    LoadingBar(int32_t(K));
    Guard("Loader.LoadObjectResources ", [&] { LoadObjectResource(int32_t(K), L[K]); });
  }
  EndList(int32_t(N), "Object resources complete");
}

void TMapLoader::LoadObjectResource(int32_t K, const std::string& Entry) {
  const std::string Name = LowerCase(Entry);
  if (Name.starts_with("editor\\")) return;  // ObjectIndex 0: nothing to load
  const bool Static = Name.starts_with("staticobject\\");
  std::unique_ptr<TResource> Fresh;
  TResource* R = nullptr;
  int Found = Static || !Figures ? -1 : Figures->IndexOf(Entry);
  if (Found >= 0) {
    R = dynamic_cast<TResource*>(Figures->Objects(Found));
    if (R) {
      R->SetReload(true);
      LogLine("  Resource already loaded " + Name);
    }
  } else {
    // A damaged file is a resource that cannot be read (the resource reader logged why).
    try {
      Fresh = OpenResource(Name + ".pox");
    } catch (const std::exception&) {
      Fresh.reset();
    }
    R = Fresh.get();
  }
  if (!R) {
    if (!Name.empty()) LogLine("*** Error: Resource could not be loaded " + Name);
    return;
  }
  // Kept resources go into Figures (a fresh one under the entry as written); i is their index.
  auto Keep = [&]() -> int {
    if (!Fresh) return Found;
    if (!Figures) throw EReadError("No resource list");
    return Figures->AddObject(Entry, Fresh.release());
  };
  if (auto* Door = dynamic_cast<TDoorResource*>(R)) {
    const int I = Keep();
    const uint16_t Zone = ZoneOf(Name);
    ObjectZone[size_t(K)] = Zone;
    ItemCounter = Door->Define(&Map, Zone, ItemCounter);
    ObjectIndex[size_t(K)] = -I - 1;
  } else if (auto* Item = dynamic_cast<TStaticResource*>(R)) {
    const uint16_t Zone = ZoneOf(Name);
    ObjectZone[size_t(K)] = Zone;
    const uint16_t First = uint16_t(ItemCounter + 1);
    ItemCounter = Item->Define(&Map, Zone, ItemCounter);
    // Only frames that got a definition can be placed; none at all leaves the name unused.
    if (ItemCounter + 1 > First) {
      ObjectIndex[size_t(K)] = First;
      ObjectFrames[size_t(K)] = ItemCounter + 1 - First;
    }
  } else {
    ObjectIndex[size_t(K)] = -Keep() - 1;
  }
}
