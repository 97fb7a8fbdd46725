// The demo's maps. Positions are worked out in the map's diamond lattice: with u = x / 32 and
// v = y / 16 (tile size 4), the lines u + v = odd and u - v = odd are the edges of the stone flags
// and the middles of the diamond quarters' pieces, so paving bounded by them ends along the flags,
// its edges covered by the grass pieces of the diamond tiles.
#include "tools/writers/DemoMaps.h"
#include "tools/writers/DemoMapsMachinery.h"
#include "tools/writers/DemoMapsPlay.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/DemoBase.h"
#include "tools/writers/DemoMapsParty.h"
#include "tools/writers/DemoStory.h"
#include "tools/writers/DemoItems.h"
#include "tools/writers/DemoTalk.h"
#include "tools/writers/LvlWriter.h"
#include "tools/writers/PakWriter.h"

const char* const DemoTownMap = "town.lvl";
const char* const DemoPlayerPowers = "superspeed,superstrength1,superfireball,superfireshield";
const char* const DemoHouseMap = "house.lvl";
const char* const DemoArenaMap = "arena.lvl";
const char* const DemoSkirmishNearThug = "thugnear";
const char* const DemoSkirmishPowers = "superspeed,superstrength1,superfireball,superimmobilize,superfireshield";
const char* const DemoSkirmishFarThug = "thugfar";
const char* const DemoLairMap = "lair.lvl";
const char* const DemoLairStart = "lairstart";
const char* const DemoBossGuid = "emberking";

namespace {

using TProps = std::vector<std::pair<std::string, std::string>>;

// Rect tiles (the rect list's order) and what lies on the ground.
enum TGround { gGrass = 0, gStone = 1, gDirt = 2 };
const std::vector<std::string> RectTiles = {DemoGrassTiles, DemoStoneTiles, DemoDirtTiles};
constexpr uint8_t GroundVariants = 4;

// The object list, in the order of TObjectKind.
enum TObjectKind { okWallNE, okWallNW, okPillar, okCrate, okDoor, okHero, okGuard, okPeasant, okChest,
                   okLight, okSound, okGridSpace, okPathCorner, okThug, okCompanion, okTownsman, okTownswoman,
                   okLowWallNE, okLowWallNW, okLowPillar, okGate, okStrongbox };
const std::vector<std::string> ObjectNames = {DemoWallNE, DemoWallNW, DemoPillar, DemoCrate, DemoDoor,
                                              DemoHero, DemoGuard, DemoPeasant, DemoChest,
                                              "editor\\light", "editor\\soundplayer", "editor\\gridspace",
                                              "editor\\pathcorner", DemoThug, DemoCompanion, DemoTownsman,
                                              DemoTownswoman, DemoLowWallNE, DemoLowWallNW, DemoLowPillar,
                                              DemoGate, DemoStrongbox};
constexpr uint32_t ItemZone = 3;

uint32_t Hash(int32_t A, int32_t B) {
  uint32_t H = uint32_t(A) * 73856093u ^ uint32_t(B) * 19349663u;
  H ^= H >> 13;
  return H * 2654435761u;
}

// The ground of a map in lattice coordinates s = (u - U0) + (v - V0), t = (u - U0) - (v - V0)
// about a centre (U0, V0) with U0 + V0 even.
class TGroundPlan {
 public:
  TGroundPlan(int32_t Width, int32_t Height, int32_t U0, int32_t V0, std::function<TGround(double S, double T)> At)
      : W(Width), H(Height), Cu(U0), Cv(V0), Ground(std::move(At)) {}

  // Layer 0 records and the diamond records of every cell that is not plain grass.
  void Write(TLvlWriter& Out) const {
    std::vector<TLayerRecord> Layer;
    std::vector<TDiamondRecord> Diamonds;
    for (int32_t J = 0; J < H; ++J)
      for (int32_t I = 0; I < W; ++I) {
        // The diamonds whose halves make the cell: north, east, south, west.
        const int32_t Du[4] = {2 * I + 1, 2 * I + 2, 2 * I + 1, 2 * I};
        const int32_t Dv[4] = {2 * J, 2 * J + 1, 2 * J + 2, 2 * J + 1};
        TGround Paved = gGrass;
        int32_t Piece[4], Variant[4];
        bool AllGrass = true, NoGrass = true;
        for (int32_t Q = 0; Q < 4; ++Q) {
          Classify(Du[Q], Dv[Q], Piece[Q], Variant[Q], Paved);
          AllGrass = AllGrass && Piece[Q] == 0 && Variant[Q] != 0;
          NoGrass = NoGrass && Variant[Q] == 0;
        }
        if (AllGrass || Paved == gGrass) continue;
        const uint32_t Cell = uint32_t(J * W + I);
        Layer.push_back({Cell, uint16_t(Paved), 0, uint8_t(1 + Hash(I, J) % GroundVariants)});
        if (NoGrass) continue;
        // Quarter numbers: 1 east, 2 north, 3 west, 4 south.
        const uint8_t Quarter[4] = {2, 1, 4, 3};
        TDiamondRecord R{Cell, {}};
        for (int32_t Q = 0; Q < 4; ++Q)
          R.Quarters.push_back({Quarter[Q], 0, uint8_t(Piece[Q]), uint8_t(Variant[Q])});
        Diamonds.push_back(R);
      }
    Out.Layer(0, Layer);
    Out.Diamonds(Diamonds);
  }

 private:
  int32_t W, H, Cu, Cv;
  std::function<TGround(double, double)> Ground;

  // The grass piece over the diamond centred at lattice point (U, V): Variant 0 when no grass
  // covers it; Paved is raised to the paving under it.
  void Classify(int32_t U, int32_t V, int32_t& Piece, int32_t& Variant, TGround& Paved) const {
    const double S = (U - Cu) + (V - Cv), T = (U - Cu) - (V - Cv);
    // Quadrants E (+s +t), S (+s -t), W (-s -t), N (-s +t).
    const TGround G[4] = {Ground(S + 0.5, T + 0.5), Ground(S + 0.5, T - 0.5), Ground(S - 0.5, T - 0.5),
                          Ground(S - 0.5, T + 0.5)};
    bool Grass[4];
    int32_t Count = 0;
    for (int32_t K = 0; K < 4; ++K) {
      Grass[K] = G[K] == gGrass;
      Count += Grass[K];
      if (!Grass[K] && (Paved == gGrass || G[K] == gStone)) Paved = G[K];
    }
    Variant = Count == 0 ? 0 : 1;
    enum { E, S_, W_, N };
    // Piece numbers as the [ImageList] keys: 0 Center, 1 EECornerOut, 2 NEEdge, 3 NNCornerOut,
    // 4 NWEdge, 5 WWCornerOut, 6 SWEdge, 7 SSCornerOut, 8 SEEdge, 9 EECornerIn, 10 NNCornerIn,
    // 11 WWCornerIn, 12 SSCornerIn. An edge piece keeps its grass away from its named edge.
    if (Count == 0) {
      Piece = 0;
    } else if (Count == 4) {
      Piece = 0;
      Variant = 1 + int32_t(Hash(U, V) % 2);
    } else if (Count == 2) {
      if (Grass[E] && Grass[S_]) Piece = 4;        // grass to the south-east
      else if (Grass[W_] && Grass[N]) Piece = 8;   // to the north-west
      else if (Grass[E] && Grass[N]) Piece = 6;    // to the north-east
      else if (Grass[S_] && Grass[W_]) Piece = 2;  // to the south-west
      else Piece = 0;
    } else if (Count == 3) {
      const int32_t Paving = !Grass[E] ? E : !Grass[S_] ? S_ : !Grass[W_] ? W_ : N;
      Piece = Paving == E ? 9 : Paving == N ? 10 : Paving == W_ ? 11 : 12;
    } else {
      const int32_t Lawn = Grass[E] ? E : Grass[S_] ? S_ : Grass[W_] ? W_ : N;
      Piece = Lawn == W_ ? 1 : Lawn == E ? 5 : Lawn == N ? 7 : 3;
    }
  }
};

// ---- placing things ----

struct TLattice {
  int32_t U0, V0;
  // The map pixel of lattice point (s, t).
  TPoint At(double S, double T) const {
    return {int32_t((U0 + (S + T) / 2) * 32), int32_t((V0 + (S - T) / 2) * 16)};
  }
  // The lattice point (s, t) of map pixel (X, Y).
  std::pair<double, double> Of(double X, double Y) const {
    const double U = X / 32 - U0, V = Y / 16 - V0;
    return {U + V, U - V};
  }
};

// The sub-cells of a cell: four columns of 16 pixels and four rows of 8, bit j + 4 i for column j
// and row i from the cell's bottom. The centre of sub-cell Bit of cell (I, J), in map pixels.
constexpr int32_t SubCellWidth = KitTileWidth / 4, SubCellHeight = KitTileHeight / 4;
std::pair<double, double> SubCellCentre(int32_t I, int32_t J, int32_t Bit) {
  return {I * KitTileWidth + (Bit % 4) * SubCellWidth + SubCellWidth / 2.0,
          (J + 1) * KitTileHeight - (Bit / 4) * SubCellHeight - SubCellHeight / 2.0};
}

// A "/" door's foot point (where its figure stands and its circle stops walkers) from its
// picture's left edge and bottom line.
TPoint DoorFoot(int32_t X, int32_t Y) { return {X + 38, Y - 17}; }
// A closed door keeps the feet of walkers this far from its foot point (its circle and theirs,
// rows counting double). The way through it: the sub-cells whose centres lie within the reach,
// none of which a foot kept off can stand in (a foot in a sub-cell is at most 8 * sqrt 2 from its
// centre).
constexpr double DoorStopDistance = 42 + 12, DoorwayReach = 36;
static_assert(DoorwayReach + 8 * 1.4143 < DoorStopDistance);

class TMapObjects {
 public:
  explicit TMapObjects(TLvlWriter& AOut) : Out(AOut) {}
  void Item(TObjectKind Kind, int32_t X, int32_t Y, TProps Props = {}) {
    Props.push_back({"Collidable", "true"});
    Out.Object(X, Y, 0, Kind, 0, Props);
  }
  // The "/" and "\" walls of a square: Pieces pieces from Left up to Top and from Top down to Right;
  // Door and Gate are the pieces of the "/" and "\" side left for a door and an opening.
  void Walls(TPoint Left, TPoint Top, int32_t Pieces, int32_t Door, int32_t Gate, const std::string& DoorGuid,
             const std::string& DoorTo, const std::string& ArriveAt) {
    for (int32_t K = 0; K < Pieces; ++K) {
      const int32_t X = Left.X + 64 * K, Y = Left.Y - 32 * K + 8;
      if (K == Door) {
        Out.Object(X, Y, 0, okDoor, 0,
                   With({{"BaseClassAncestor", "door"}, {"GUID", DoorGuid}, {"Closed", "True"},
                         // open, it steps aside: a click in the doorway walks through it
                         {"bDisableOpen", "true"}},
                        DoorGuid));
        // The exit is the doorway, and only the open door leads through it: the cells of the
        // doorway and of the picture above it are the exit under the pointer, so that a click on
        // the open door walks the player through into the next map, but only the sub-cells in
        // the doorway itself take him there, within the closed door's circle (no walk past the
        // door crosses them), and only while it is open.
        const auto [Tiles, Masks] = DoorwayTiles(X, Y);
        Out.Object(0, 0, 0, okGridSpace, 0,
                   {{"BaseClassAncestor", "gsontrigger"}, {"GUID", DoorGuid + " exit"}, {"TriggerEnabled", "True"},
                    {"OnTrigger", DoorGuid + ".ifprop(closed=false);loadmap(" + DoorTo + ",default," + ArriveAt + ");endif;"},
                    {"ListOfTiles", Tiles}, {"TriggerMasks", Masks}});
      } else {
        Item(okWallNE, X, Y);
      }
      if (K != Gate) Item(okWallNW, Top.X + 64 * K, Top.Y + 32 * K + 40);
    }
  }
  // The two front sides of a room whose back corners Walls laid, from its left corner down to its
  // bottom corner ("\\") and from there up to its right corner ("/"), with a post at the bottom
  // corner: knee-high, so that nobody inside is hidden behind them.
  void FrontWalls(TPoint Left, TPoint Bottom, int32_t Pieces) {
    for (int32_t K = 0; K < Pieces; ++K) {
      Item(okLowWallNW, Left.X + 64 * K, Left.Y + 32 * K + 40);
      Item(okLowWallNE, Bottom.X + 64 * K, Bottom.Y - 32 * K + 8);
    }
    Item(okLowPillar, Bottom.X - 12, Bottom.Y + 8);
  }
  // A gate in piece K of the "\" side that Walls left open from Top: a door that only a script
  // opens (its key is nobody's), and once open lets everyone through.
  void Gate(TPoint Top, int32_t K, const std::string& Guid) {
    Out.Object(Top.X + 64 * K, Top.Y + 32 * K + 40, 0, okGate, 0,
               {{"BaseClassAncestor", "door"}, {"GUID", Guid}, {"Closed", "True"}, {"bDisableOpen", "true"},
                {"KeyName", "gate bar"}});
  }
  void Pillar(TPoint Foot) { Item(okPillar, Foot.X - 12, Foot.Y + 8); }
  void Crate(TPoint Foot) { Item(okCrate, Foot.X - 20, Foot.Y + 10); }
  void Light(TPoint At, int32_t Z, TColor Color, int32_t Intensity, int32_t Radius) {
    Out.Object(At.X, At.Y - Z, Z, okLight, 0,
               {{"BaseClassAncestor", "light"}, {"Color", "$" + IntToHex(uint32_t(Color), 6)},
                {"Intensity", IntToStr(Intensity)}, {"Radius", IntToStr(Radius)}});
  }
  // A character standing with its feet at Foot.
  void Character(TObjectKind Kind, TPoint Foot, const std::string& Guid, TProps Props) {
    Props.insert(Props.begin(), {{"BaseClassAncestor", "character"}, {"GUID", Guid}});
    Out.Object(Foot.X - HumanoidFootX, Foot.Y + (HumanoidHeight - HumanoidFootY), 0, Kind, 0, Props);
  }
  void Chest(TPoint Foot, const std::string& Guid, TObjectKind Kind = okChest) {
    Out.Object(Foot.X - 20, Foot.Y + 10, 0, Kind, 0,
               With({{"BaseClassAncestor", "container"}, {"GUID", Guid}, {"Closed", "True"}, {"OpenSounds", "Click1.wav"}},
                    Guid));
  }
  // The items lying on the map MapName.
  void LooseItems(const TLattice& L, const std::string& MapName) {
    for (const TDemoLooseItem& I : DemoLooseItems(MapName)) {
      const TPoint P = L.At(I.S, I.T);
      Out.Object(P.X, P.Y, 0, okGridSpace, 0, {{"BaseClassAncestor", "item"}, {"GUID", I.Guid}, {"ItemName", I.ItemName}});
    }
  }
  void Sound(TPoint At, const std::string& Guid, const std::string& File) {
    Out.Object(At.X, At.Y, 0, okSound, 0,
               {{"BaseClassAncestor", "soundplayer"}, {"GUID", Guid}, {"AudioFile", File}, {"On", "True"},
                {"SelfPlay", "RndInterval"}, {"MinInterval", "40"}, {"MaxInterval", "120"}, {"Radius", "300"},
                {"Volume", "160"}});
  }
  // Props and the items' additions for the object Guid.
  static TProps With(TProps Props, const std::string& Guid) {
    for (auto& P : DemoItemProperties(Guid)) Props.push_back(std::move(P));
    return Props;
  }
  static std::string Tile(int32_t X, int32_t Y) { return "(" + IntToStr(X) + "," + IntToStr(Y) + ")"; }
  static std::string CellTile(int32_t I, int32_t J) {
    return Tile(I * KitTileWidth + KitTileWidth / 2, J * KitTileHeight + KitTileHeight / 2);
  }
  // The exit of a "/" door whose picture's left edge and bottom line are X and Y: the cells its
  // doorway's foot runs through (away from the posts' ends, which belong to the walls beside it)
  // and those its picture rises over behind it, and in them the sub-cells of the way through, those
  // within the doorway's reach of its foot point. The list of tiles and their masks.
  static std::pair<std::string, std::string> DoorwayTiles(int32_t X, int32_t Y) {
    std::set<std::pair<int32_t, int32_t>> Cells;
    for (int32_t K = 2; K <= 8; ++K) {
      const double FootX = X + 6.4 * K, FootY = Y - 4 - 3.2 * K;
      for (int32_t Rise = 0; Rise <= 72; Rise += 8)
        Cells.insert({int32_t(FootX) / KitTileWidth, int32_t(FootY - Rise) / KitTileHeight});
    }
    const TPoint Foot = DoorFoot(X, Y);
    const auto Through = [&](int32_t I, int32_t J) {
      int32_t Mask = 0;
      for (int32_t Bit = 0; Bit < 16; ++Bit) {
        const auto [CX, CY] = SubCellCentre(I, J, Bit);
        if (std::hypot(CX - Foot.X, 2 * (CY - Foot.Y)) <= DoorwayReach) Mask |= 1 << Bit;
      }
      return Mask;
    };
    for (int32_t J = Foot.Y / KitTileHeight - 2; J <= Foot.Y / KitTileHeight + 2; ++J)
      for (int32_t I = Foot.X / KitTileWidth - 1; I <= Foot.X / KitTileWidth + 1; ++I)
        if (Through(I, J) != 0) Cells.insert({I, J});
    std::string Tiles, Masks;
    for (const auto& [CX, CY] : Cells) {
      Tiles += (Tiles.empty() ? "" : " ") + CellTile(CX, CY);
      Masks += (Masks.empty() ? "" : ",") + IntToStr(Through(CX, CY));
    }
    return {Tiles, Masks};
  }

 private:
  TLvlWriter& Out;
};

// Blocks every sub-cell of the map whose centre, in lattice coordinates (s, t) about L, is
// Outside: nobody walks there, up to the walls' backs. One grid space for each row of cells.
void BlockCells(TLvlWriter& W, int32_t Width, int32_t Height, const TLattice& L,
                const std::function<bool(double S, double T)>& Outside) {
  for (int32_t J = 0; J < Height; ++J) {
    std::string Tiles, Masks;
    for (int32_t I = 0; I < Width; ++I) {
      int32_t Mask = 0;
      for (int32_t Bit = 0; Bit < 16; ++Bit) {
        const auto [X, Y] = SubCellCentre(I, J, Bit);
        const auto [S, T] = L.Of(X, Y);
        if (Outside(S, T)) Mask |= 1 << Bit;
      }
      if (Mask == 0) continue;
      Tiles += (Tiles.empty() ? "" : " ") + TMapObjects::CellTile(I, J);
      Masks += (Masks.empty() ? "" : ",") + IntToStr(Mask);
    }
    if (!Tiles.empty())
      W.Object(0, 0, 0, okGridSpace, 0,
               {{"BaseClassAncestor", "gscollision"}, {"GUID", "outside" + IntToStr(J)}, {"ListOfTiles", Tiles},
                {"CollisionMasks", Masks}});
  }
}

// Beyond the walls of a room whose corners are the lattice points (+-Wall, +-Wall): its back walls
// stand just inside their lattice lines, its low front ones just outside theirs.
bool BeyondWalls(double S, double T, int32_t Wall) { return S < -Wall || S > Wall + 0.75 || T < -Wall - 0.75 || T > Wall; }

void WriteStart(TLvlWriter& W, uint32_t Width, uint32_t Height, uint32_t Seed) {
  std::vector<std::pair<std::string, uint32_t>> Zones;
  for (TObjectKind K : {okWallNE, okWallNW, okPillar, okCrate, okDoor, okLowWallNE, okLowWallNW, okLowPillar})
    Zones.push_back({ObjectNames[K], ItemZone});
  W.Header(4).Zones(Zones).RectList(RectTiles).DiamondList({DemoGrassDiamonds});
  W.MapHeader(TMapHeaderBlock{Width, Height, Seed, gGrass, GroundVariants});
}

}  // namespace

std::string DemoTownMapBytes() {
  constexpr int32_t Width = 40, Height = 80, Court = 15, Wall = 16, Gate = 3, Door = 5;
  const TLattice L{41, 81};
  TLvlWriter W;
  WriteStart(W, Width, Height, 0x5A524E31);
  TGroundPlan(Width, Height, L.U0, L.V0, [](double S, double T) {
    if (std::abs(S) < Court && std::abs(T) < Court) return gStone;
    if (S > -5 && S < 1 && T > Court - 1) return gDirt;  // the road from the gate to the north-east
    return gGrass;
  }).Write(W);
  W.ObjectList(ObjectNames);
  TMapObjects O(W);
  const TPoint Left = L.At(-Wall, -Wall), Top = L.At(-Wall, Wall), Right = L.At(Wall, Wall), Bottom = L.At(Wall, -Wall);
  // Walls on every side, the near two knee-high, a door into the house and the gate onto the north
  // road, which the gate guard's opening script opens.
  O.Walls(Left, Top, Wall / 2, Door, Gate, "towndoor", DemoHouseMap, DemoHouseStart);
  O.Gate(Top, Gate, DemoGateGuid);
  O.FrontWalls(Left, Bottom, Wall / 2);
  // The field beyond the walls is out of bounds, but for the north road beyond the gate: the back
  // walls stand just inside their lattice lines, the low front ones just outside theirs.
  BlockCells(W, Width, Height, L, [](double S, double T) {
    const bool OnRoad = T > Wall && S > -5 && S < 1;
    return BeyondWalls(S, T, Wall) && !OnRoad;
  });
  for (TPoint P : {Left, Top, Right}) O.Pillar(P);
  O.Pillar(L.At(-Wall + 4 * Gate, Wall));
  O.Pillar(L.At(-Wall + 4 * Gate + 4, Wall));
  // Lamps on posts along the low front walls, a moonstone in the middle, a fire by the crates.
  const TPoint Lamps[] = {L.At(Court - 1, -7), L.At(Court - 1, 7), L.At(-7, -Court + 1), L.At(7, -Court + 1)};
  for (TPoint P : Lamps) {
    O.Pillar(P);
    O.Light({P.X, P.Y + 14}, 84, RGB(255, 214, 150), 100, 230);
  }
  for (TPoint P : {L.At(-9, 9), L.At(-8, 10.5), L.At(-10, 10.4)}) O.Crate(P);
  O.Light(L.At(-6, 6), 24, RGB(255, 140, 60), 100, 190);  // the fire
  O.Light(L.At(0, 0), 40, RGB(160, 200, 255), 70, 260);  // the moonstone, a cold blue
  O.Light(L.At(-Wall + 4 * Door + 3, -Wall + 2), 70, RGB(255, 224, 128), 90, 150);  // the lantern
  // People: the player in the square, two guards of the watch, two townsfolk strolling.
  // The hero owns four powers (held as titles): two toggles that drain, a shield and a spell.
  O.Character(okHero, L.At(3, -3), "player",
              {{"Alliance", "player"}, {"CharacterName", "Hero"}, {"titles", DemoPlayerPowers}});
  O.Character(okGuard, L.At(-Wall + 4 * Gate + 2, Wall - 3), DemoGuardGuid,
              {{"Alliance", "watch"}, {"MyFriends", "townsfolk,player,party"}, {"CharacterName", "Gate Guard"},
               {"OnActivate", DemoGuardConverse}});
  // The door guard walks his round of the square; the townsfolk stroll and chat, each in its own
  // time slice.
  // ESP reads his idle thoughts: the random text's "guard.think" lines.
  TProps DoorGuard = {{"Alliance", "watch"}, {"MyFriends", "townsfolk,player,party"}, {"CharacterName", "Door Guard"},
                      {"Thinkidle", "guard"}};
  for (auto& P : DemoPatrolMind("watchround")) DoorGuard.push_back(P);
  O.Character(okGuard, L.At(-Wall + 4 * Door + 4, -Wall + 3), "doorguard", DoorGuard);
  WriteDemoRound(W, okPathCorner, "watchround", {L.At(8, -11), L.At(11, -2), L.At(4, 2), L.At(0, -9)}, 2, "EE");
  TProps Townsman = {{"Alliance", "townsfolk"}};
  for (auto& P : DemoStrollerMind(60, "fine day,the watch is about,lovely square", 1)) Townsman.push_back(P);
  O.Character(okTownsman, L.At(6, 3), "townsman", Townsman);
  TProps Townswoman = {{"Alliance", "townsfolk"}};
  for (auto& P : DemoStrollerMind(40, "good day,mind that thug", 3)) Townswoman.push_back(P);
  O.Character(okTownswoman, L.At(-4, 8), "townswoman", Townswoman);
  WriteTownThug(L.At(7, -7), [&](TPoint Foot, const std::string& Guid, TProps P) { O.Character(okThug, Foot, Guid, std::move(P)); });
  // The empty chest by the crates, the strongbox on their far side: Tam, who stops on the hero's
  // near side, does not stand in front of it while he opens either.
  O.Chest(L.At(-10.5, 8), "cratechest");
  O.Chest(L.At(-7.5, 12), DemoKeyBox, okStrongbox);
  // Tam joins as the town loads and takes her place beside the player, on the side away from the
  // thug (out of her sight of him, so that she leaves the fight to the player); the party comes
  // back through the door onto the town's gate corners.
  WriteDemoCompanion(W, okCompanion, L.At(-1, -3), "tamspot");
  WriteDemoCorners(W, okPathCorner, "tamspot", {L.At(3, -3), L.At(-1, -3)});
  WriteDemoCorners(W, okPathCorner, DemoTownStart, {L.At(-13, 5), L.At(-13, 7)});
  // A new game's party starts where the map's own player stands.
  WriteDemoCorners(W, okPathCorner, "Start", {L.At(3, -3), L.At(1, -3)});
  O.LooseItems(L, DemoTownMap);
  O.Sound(L.At(0, 0), "fountain", "Watch.wav");
  const TPlaceGuard Guard = [&](TPoint Foot, const std::string& Guid, TProps P) {
    O.Character(okGuard, Foot, Guid, std::move(P));
  };
  WriteTownMachinery(W, okSound, L.At(0, 0), L.At(Court - 3, 4), Guard);
  WriteWatchRelief(W, okPathCorner, L.At(-2, Wall + 2), L.At(-2, Wall + 8), Guard);
  W.Scene({0xFF9E80, 55, 1, "Default Scene"}).Scene({0xFF6040, 25, 3, "Night"});
  W.Theme(0, "town", {"fill_S1.ogg", "fill_S2.ogg"}).Theme(1, "night", {"fill_S3.ogg"});
  return W.Bytes();
}

std::string DemoHouseMapBytes() {
  constexpr int32_t Width = 24, Height = 48, Room = 11, Wall = 12, Door = 2;
  const TLattice L{25, 49};
  TLvlWriter W;
  WriteStart(W, Width, Height, 0x484F5553);
  TGroundPlan(Width, Height, L.U0, L.V0, [](double S, double T) {
    return std::abs(S) < Room && std::abs(T) < Room ? gStone : gGrass;  // the house's yard outside
  }).Write(W);
  W.ObjectList(ObjectNames);
  TMapObjects O(W);
  const TPoint Left = L.At(-Wall, -Wall), Top = L.At(-Wall, Wall), Right = L.At(Wall, Wall), Bottom = L.At(Wall, -Wall);
  // A room: walls on all four sides, the near two knee-high, the dark field beyond them.
  O.Walls(Left, Top, Wall / 2, Door, -1, "housedoor", DemoTownMap, DemoTownStart);
  O.FrontWalls(Left, Bottom, Wall / 2);
  // Beyond the walls, where the open door leads, nobody walks.
  BlockCells(W, Width, Height, L, [](double S, double T) { return BeyondWalls(S, T, Wall); });
  for (TPoint P : {Left, Top, Right}) O.Pillar(P);
  O.Light(L.At(-4, 4), 20, RGB(255, 110, 40), 100, 150);  // the hearth
  O.Light(L.At(4, -4), 50, RGB(255, 216, 144), 80, 130);  // candles
  O.Light(L.At(-3, -7), 50, RGB(255, 216, 144), 80, 130);
  for (TPoint P : {L.At(-8, 6), L.At(-9.5, 4.5)}) O.Crate(P);
  O.Chest(L.At(-4, 9), "housechest");
  WriteDemoCorners(W, okPathCorner, DemoHouseStart, {L.At(-9, -3), L.At(-9, -1)});
  O.Character(okPeasant, L.At(1, 3), "keeper",
              {{"Alliance", "townsfolk"}, {"CharacterName", "Keeper"}, {"OnActivate", DemoKeeperStory},
               {"onstory", DemoKeeperStoryEvent}});
  W.Scene({0xFFB090, 35, 3, "Default Scene"});
  return W.Bytes();
}

// A paved yard where the player stands within reach of a brawler who counts it as an enemy. The
// player always hits for 8 (hit 100, damage 5 + 3 for the first strength, nothing random) and the
// brawler never dodges and does not heal, so its 32 hit points last four blows.
std::string DemoArenaMapBytes(bool FightsBack) {
  constexpr int32_t Width = 40, Height = 80;  // room for the camera to centre on the player
  const TLattice L{41, 81};
  TLvlWriter W;
  WriteStart(W, Width, Height, 0x4152454E);
  TGroundPlan(Width, Height, L.U0, L.V0, [](double S, double T) {
    return std::abs(S) < 6 && std::abs(T) < 6 ? gStone : gGrass;
  }).Write(W);
  W.ObjectList(ObjectNames);
  TMapObjects O(W);
  const TPoint Hero = L.At(0, 0);
  O.Character(okHero, Hero, "player",
              {{"Alliance", "player"}, {"CharacterName", "Hero"}, {"Hit", "100"}, {"MinDamage", "5"}, {"MaxDamage", "1"}});
  TProps Brawler = {{"Alliance", "brawlers"}, {"MyEnemies", "player"}, {"CharacterName", "Brawler"}, {"HitPoints", "32"},
                    {"HitPointRecovery", "1"}, {"Dodge", "0"}};
  if (FightsBack)
    for (auto& P : DemoFighterMind(false)) Brawler.push_back(P);
  O.Character(okGuard, {Hero.X + DemoArenaBrawlerOffset.X, Hero.Y + DemoArenaBrawlerOffset.Y}, "brawler", Brawler);
  O.Light(L.At(-3, 3), 60, RGB(255, 224, 160), 100, 260);
  W.Scene({0xFFB090, 60, 1, "Default Scene"});
  return W.Bytes();
}

// The arena's yard with a skirmish: Tam joins the player as the map loads; a thug close by comes
// at the player at once, and a second one further off (beyond Tam's sight) comes running too.
std::string DemoSkirmishMapBytes() {
  constexpr int32_t Width = 40, Height = 80;
  const TLattice L{41, 81};
  TLvlWriter W;
  WriteStart(W, Width, Height, 0x534B524D);
  TGroundPlan(Width, Height, L.U0, L.V0, [](double S, double T) {
    return std::abs(S) < 6 && std::abs(T) < 6 ? gStone : gGrass;
  }).Write(W);
  W.ObjectList(ObjectNames);
  TMapObjects O(W);
  const TPoint Hero = L.At(0, 0);
  O.Character(okHero, Hero, "player", {{"Alliance", "player"}, {"CharacterName", "Hero"}, {"titles", DemoSkirmishPowers}});
  WriteDemoCompanion(W, okPeasant, {Hero.X - 40, Hero.Y + 10}, "skirmishspot");
  WriteDemoCorners(W, okPathCorner, "skirmishspot", {{Hero.X - 40, Hero.Y + 10}, {Hero.X - 40, Hero.Y - 20}});
  for (const auto& [Guid, At] : {std::pair{DemoSkirmishNearThug, TPoint{Hero.X + DemoSkirmishNearOffset.X,
                                                                        Hero.Y + DemoSkirmishNearOffset.Y}},
                                 std::pair{DemoSkirmishFarThug, TPoint{Hero.X + DemoSkirmishFarOffset.X,
                                                                       Hero.Y + DemoSkirmishFarOffset.Y}}}) {
    TProps Thug = {{"Alliance", "thugs"}, {"MyEnemies", "player"}, {"CharacterName", "Thug"}, {"HitPoints", "400"}};
    for (auto& P : DemoAttackerMind()) Thug.push_back(P);
    O.Character(okGuard, At, Guid, Thug);
  }
  O.Light(L.At(-3, 3), 60, RGB(255, 224, 160), 100, 260);
  W.Scene({0xFFB090, 60, 1, "Default Scene"});
  return W.Bytes();
}

// The ember works, the second map of the story, reached by the street map: a scorched yard where
// the Ember King waits among braziers. He comes for the party as it arrives, throwing fire balls
// from afar and striking up close; his fall ends the story.
std::string DemoLairMapBytes() {
  constexpr int32_t Width = 40, Height = 80, Yard = 10;
  const TLattice L{41, 81};
  TLvlWriter W;
  WriteStart(W, Width, Height, 0x4C414952);
  TGroundPlan(Width, Height, L.U0, L.V0, [](double S, double T) {
    if (std::abs(S) < Yard && std::abs(T) < Yard) return gStone;
    return std::abs(T) < 3 && S < 0 ? gDirt : gGrass;  // the lane the party comes in by
  }).Write(W);
  W.ObjectList(ObjectNames);
  TMapObjects O(W);
  for (TPoint P : {L.At(-Yard, -Yard), L.At(-Yard, Yard), L.At(Yard, Yard), L.At(Yard, -Yard)}) {
    O.Pillar(P);
    O.Light({P.X, P.Y + 14}, 84, RGB(255, 120, 40), 100, 220);  // the braziers
  }
  for (TPoint P : {L.At(7, 7), L.At(8.5, 5.5), L.At(6, -8)}) O.Crate(P);
  WriteDemoCorners(W, okPathCorner, DemoLairStart, {L.At(-9, 0), L.At(-9, 2)});
  O.Character(okThug, L.At(5, 0), DemoBossGuid, DemoBossProperties());
  W.Scene({0xFFA080, 60, 1, "Default Scene"});
  W.Theme(0, "lair", {"fill_S4.ogg"});
  return W.Bytes();
}

void WriteDemoMaps(const std::string& GameDir) {
  WriteDemoItems(GameDir);
  AddToPak(IncludeTrailingBackslash(GameDir) + DemoArchiveNames[4],
           {{std::string("maps\\") + DemoTownMap, DemoTownMapBytes()}, {std::string("maps\\") + DemoHouseMap, DemoHouseMapBytes()},
            {std::string("maps\\") + DemoArenaMap, DemoArenaMapBytes()},
            {std::string("maps\\") + DemoLairMap, DemoLairMapBytes()}});
}
