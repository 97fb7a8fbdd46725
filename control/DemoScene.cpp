// The scene laid out in code: its art read from the game folder, defined into the map's zones as
// the map file reader does, then the tiles, items, lights and figures placed.
#include "control/DemoScene.h"
#include "control/MainLog.h"

#include <cstdlib>
#include <memory>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/Random.h"
#include "mapengine/AniMap.h"
#include "mapengine/AniView.h"
#include "mapengine/Resource.h"
#include "mapengine/StaticResources.h"
#include "platform/SysUtils.h"

const char* const DemoPlayerArt = "sprites\\characters\\knight";

namespace {

// The scene's map, in cells.
constexpr int32_t SceneWidth = 40, SceneHeight = 80;
constexpr uint32_t SceneSeed = 0x5A524E31;
constexpr uint16_t ItemZone = 0, TileZone = 1, DiamondZone = 2;

const char* const FolkArt[] = {"sprites\\characters\\peasant", "sprites\\characters\\guard"};


// The tiles of one rect tile resource: tile numbers First .. First + Count - 1 of the tile zone.
struct TTileRun {
  uint16_t First = 0;
  uint16_t Count = 0;
  bool Empty() const { return Count == 0; }
  uint16_t Pick() const { return uint16_t(First + (Count > 1 ? Random(Count) : 0)); }
};

// The item definitions of one static resource: First .. First + Count - 1 of the item zone.
struct TItemRun {
  uint16_t First = 0;
  uint16_t Count = 0;
  bool Empty() const { return Count == 0; }
};

class TSceneWriter {
 public:
  explicit TSceneWriter(TAniMap& AMap) : Map(AMap) {}

  // A rect tile resource "tiles\" + Name, defined into the tile zone.
  TTileRun LoadTiles(const std::string& Name) {
    TTileRun Run;
    const std::string File = Name + ".pox";
    if (!Guard("  *** Error: Could not load " + File + " ", [&] {
          std::unique_ptr<TResource> R = ReadResource("tiles\\" + File);
          auto* Tiles = dynamic_cast<TTileResource*>(R.get());
          if (!Tiles) return;
          Run.First = TileCounter;
          TileCounter = Tiles->Define(&Map, uint8_t(TileZone), TileCounter);
          Run.Count = uint16_t(TileCounter - Run.First);
        }))
      Run = TTileRun{};
    return Run;
  }

  // A static item resource "staticobject\" + Name, defined into the item zone.
  TItemRun LoadItems(const std::string& Name) {
    TItemRun Run;
    const std::string File = "staticobject\\" + Name + ".pox";
    const bool Read = Guard("*** Error: Resource could not be loaded " + File + " ", [&] {
      std::unique_ptr<TResource> R = OpenResource(File);
      auto* Static = dynamic_cast<TStaticResource*>(R.get());
      if (!Static) return;
      const uint16_t First = uint16_t(ItemCounter + 1);
      ItemCounter = Static->Define(&Map, uint8_t(ItemZone), ItemCounter);
      Run.First = First;
      Run.Count = uint16_t(ItemCounter + 1 - First);
    });
    if (Read && Run.Empty()) LogLine("*** Error: Resource could not be loaded " + File);
    return Run;
  }

  // A character resource, shared through `Figures` under its name.
  TResource* LoadCharacter(const std::string& Name) {
    if (!Figures) return nullptr;
    const int Found = Figures->IndexOf(Name);
    if (Found >= 0) return dynamic_cast<TResource*>(Figures->Objects(Found));
    TResource* Kept = nullptr;
    const bool Read = Guard("*** Error: Resource could not be loaded " + Name + " ", [&] {
      std::unique_ptr<TResource> R = OpenResource(Name + ".pox");
      if (!R) return;
      Kept = R.get();
      Figures->AddObject(Name, R.release());
    });
    if (Read && !Kept) LogLine("*** Error: Resource could not be loaded " + Name);
    return Kept;
  }

  // The run's first frame, its picture's bottom-left corner at map pixel (X, Y).
  void Place(const TItemRun& Run, int32_t X, int32_t Y) {
    if (!Run.Empty()) Map.AddItem(ItemZone, Run.First, X, Y, 0, 0, true, true);
  }

 private:
  TAniMap& Map;
  uint16_t TileCounter = 1;
  uint16_t ItemCounter = 0;
};

// The yard: a diamond court of stone on the grass, seen at the isometric angle. Its corners
// Left, Top, Right and Bottom lie Pieces wall pieces (64 x 32 pixels each) from one another; the
// two back sides are walled, with a gate in the right-hand one, the front is open.
struct TYard {
  explicit TYard(const TAniMap& Map)
      : Cx(SceneWidth / 2 * Map.TileWidth), Cy(SceneHeight / 2 * Map.TileHeight), HalfW(Pieces * 64),
        HalfH(Pieces * 32) {}
  int32_t Cx, Cy, HalfW, HalfH;
  // The point at (U, V) of the diamond: U across (-1 left corner, 1 right), V down (-1 top, 1 bottom).
  TPoint At(double U, double V) const { return {Cx + int32_t(U * HalfW), Cy + int32_t(V * HalfH)}; }
  TPoint Left() const { return {Cx - HalfW, Cy}; }
  TPoint Top() const { return {Cx, Cy - HalfH}; }
  TPoint Right() const { return {Cx + HalfW, Cy}; }
  TPoint Bottom() const { return {Cx, Cy + HalfH}; }
  // The lamp posts stand on the open front sides, away from the walls.
  std::vector<TPoint> Lamps() const { return {At(-0.5, 0.5), Bottom(), At(0.5, 0.5)}; }
  // How far inside (below 1) or outside the diamond a map point is.
  double Reach(double X, double Y) const { return std::abs(X - Cx) / HalfW + std::abs(Y - Cy) / HalfH; }
  static constexpr int32_t Pieces = 7;
  static constexpr int32_t Gate = 3;  // the piece left out of the right-hand back wall
};

// Grass everywhere, the court paved, a dirt path from the gate out to the north-east.
void LayFloor(TAniMap& Map, const TYard& Yard, const TTileRun& Base, const TTileRun& Stone, const TTileRun& Dirt) {
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight;
  RandomSeed = SceneSeed;
  for (int32_t Y = 0; Y < Map.Height; ++Y)
    for (int32_t X = 0; X < Map.Width; ++X) {
      const double Reach = Yard.Reach(X * TW + TW / 2.0, Y * TH + TH / 2.0);
      const TTileRun& Run = Reach < 0.97 && !Stone.Empty() ? Stone : Base;
      Map.SetTile(X, Y, 0, TileZone, Run.Pick());
    }
  if (Dirt.Empty()) return;
  // The gate's cell, then two cells a step up and to the right, to the edge of the map.
  const TPoint Gate{Yard.Top().X + (TYard::Gate * 2 + 1) * 32, Yard.Top().Y + (TYard::Gate * 2 + 1) * 16};
  for (int32_t X = Gate.X / TW, Y = Gate.Y / TH; X < Map.Width && Y >= 0; ++X, --Y)
    for (int32_t Row : {Y, Y - 1}) Map.SetTile(X, Row, 0, TileZone, Dirt.Pick());
}

// The walls stand on the diamond's two back sides; a "/" piece's foot rises 32 pixels over its 64,
// a "\" piece's falls as much. Pillars mark the corners and the gate, crates stand in the east.
void RaiseWalls(TSceneWriter& Writer, const TYard& Yard) {
  const TItemRun WallNE = Writer.LoadItems("wallne");
  const TItemRun WallNW = Writer.LoadItems("wallnw");
  const TItemRun Pillar = Writer.LoadItems("pillar");
  const TItemRun Crate = Writer.LoadItems("crate");
  const TPoint L = Yard.Left(), T = Yard.Top();
  for (int32_t K = 0; K < TYard::Pieces; ++K) {
    Writer.Place(WallNE, L.X + 64 * K, L.Y - 32 * K + 8);
    if (K != TYard::Gate) Writer.Place(WallNW, T.X + 64 * K, T.Y + 32 * K + 40);
  }
  auto PlacePillar = [&](TPoint Foot) { Writer.Place(Pillar, Foot.X - 16, Foot.Y + 8); };
  for (TPoint P : {Yard.Left(), Yard.Top(), Yard.Right()}) PlacePillar(P);
  for (TPoint P : Yard.Lamps()) PlacePillar(P);
  PlacePillar({T.X + 64 * TYard::Gate + 8, T.Y + 32 * TYard::Gate + 4});
  PlacePillar({T.X + 64 * (TYard::Gate + 1) + 8, T.Y + 32 * (TYard::Gate + 1) + 4});
  for (TPoint P : {Yard.At(0.55, -0.2), Yard.At(0.62, -0.1), Yard.At(0.5, -0.05)}) Writer.Place(Crate, P.X, P.Y);
}

// Lamps on the front pillars and a fire flickering by the crates. Each light stands just in
// front of what carries it: a light inside a blocked footprint would light one side only.
void LightLamps(TAniMap& Map, const TYard& Yard) {
  for (TPoint P : Yard.Lamps()) Map.AddLight(RGB(255, 214, 150), 100, 240, 0, P.X, P.Y + 16, 80);
  const TPoint Fire = Yard.At(0.4, -0.25);
  Map.AddLight(RGB(255, 140, 60), 100, 180, 1, Fire.X, Fire.Y, 24);
}

}  // namespace

bool TDemoScene::Build(TAniMap& Map) {
  bool Built = false;
  GuardTag("DemoScene.Build", [&] {
    LogLine("Laying out the demo scene");
    Map.Clear();
    Map.SetTileSize(4);
    Map.SetWidth(SceneWidth);
    Map.SetHeight(SceneHeight);
    Map.SetAmbientColor(RGB(128, 158, 255));
    Map.SetAmbientIntensity(60);
    // Zones 0 to 2, as a map's zones block leaves them: items, rect tiles, diamond tiles.
    while (Map.GetZoneCount() <= DiamondZone)
      if (Map.AddZone() < 0) return;
    TSceneWriter Writer(Map);
    const TTileRun Grass = Writer.LoadTiles("grass");
    const TTileRun Stone = Writer.LoadTiles("stone");
    const TTileRun Dirt = Writer.LoadTiles("dirt");
    const TTileRun Base = !Grass.Empty() ? Grass : !Stone.Empty() ? Stone : Dirt;
    if (Base.Empty()) {
      LogLine("*** Error: the demo scene has no floor tiles");
      return;
    }
    const TYard Yard(Map);
    LayFloor(Map, Yard, Base, Stone, Dirt);
    RaiseWalls(Writer, Yard);
    LightLamps(Map, Yard);

    Start = Yard.At(0, 0.3);
    Sights = {Yard.At(-0.45, -0.1), Yard.At(0.1, -0.55), Yard.At(0.5, 0.05), Yard.At(-0.1, 0.6),
              Yard.At(0.78, -0.78), Yard.At(0, 0)};
    PlayerArt = Writer.LoadCharacter(DemoPlayerArt);
    FolkArt.clear();
    for (const char* Name : ::FolkArt)
      if (TResource* R = Writer.LoadCharacter(Name)) FolkArt.push_back(R);
    Built = true;
  });
  return Built;
}

TAniFigure* TDemoScene::AddFigures(TAniView& View) {
  TAniFigure* Player = nullptr;
  GuardTag("DemoScene.AddFigures", [&] {
    if (PlayerArt) Player = View.AddFigure(std::make_unique<TDemoCharacter>(Start.X, Start.Y, PlayerArt));
    for (size_t I = 0; I < FolkArt.size() && !Sights.empty(); ++I) {
      const TPoint At = Sights[(I * 2 + 1) % Sights.size()];
      View.AddFigure(std::make_unique<TStroller>(At.X, At.Y, FolkArt[I], Sights, I + 2));
    }
  });
  return Player;
}
