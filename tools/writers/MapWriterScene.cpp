// The demo scene: a walled yard at dusk with a house (its walls see-through around the walker),
// pillars, crates, lamps and a flickering torch.
#include "platform/Graphics.h"
#include "tools/writers/MapWriter.h"

namespace {

constexpr int32_t SceneWidth = 32, SceneHeight = 48;

// Depends on the cell alone, so the grass pattern comes out the same each time the scene is built.
uint32_t CellHash(int32_t X, int32_t Y) {
  uint32_t H = uint32_t(X) * 73856093u ^ uint32_t(Y) * 19349663u;
  H ^= H >> 15;
  H *= 2246822519u;
  return H ^ (H >> 13);
}

}  // namespace

TSceneLayout BuildDemoScene(TMapWriter& Writer) {
  TAniMap& Map = Writer.Target();
  Writer.Begin(SceneWidth, SceneHeight, 4);
  Writer.SetAmbient(RGB(128, 158, 255), 62, true);
  // Read after Begin, which sets the tile size these values go with.
  const int32_t TW = Map.TileWidth, TH = Map.TileHeight, SW = Map.SubCellWidth;

  // Floors: grass in three shades, a paved path, planks inside the house.
  const uint16_t Grass[3] = {Writer.DefineFloorTile(RGB(72, 128, 56), RGB(60, 112, 48)),
                             Writer.DefineFloorTile(RGB(80, 136, 60), RGB(64, 116, 50)),
                             Writer.DefineFloorTile(RGB(66, 120, 54), RGB(58, 104, 46))};
  const uint16_t Paving = Writer.DefineFloorTile(RGB(150, 146, 136), RGB(112, 108, 100));
  const uint16_t Planks = Writer.DefineFloorTile(RGB(150, 108, 66), RGB(124, 86, 50));
  for (int32_t y = 0; y < SceneHeight; ++y)
    for (int32_t x = 0; x < SceneWidth; ++x) Writer.SetTile(x, y, 0, Grass[CellHash(x, y) % 3]);
  // The planks are laid over grass already set in these cells; the later SetTile on the same layer
  // is the one meant to show.
  const int32_t HouseX0 = 8, HouseY0 = 9, HouseX1 = 19, HouseY1 = 18;  // cells, inclusive
  for (int32_t y = HouseY0; y <= HouseY1; ++y)
    for (int32_t x = HouseX0; x <= HouseX1; ++x) Writer.SetTile(x, y, 0, Planks);
  // The path starts in the row below the house and runs to row 44. Its columns, 13 and 14, match
  // the door gap left in the house's south wall below.
  for (int32_t y = HouseY1 + 1; y < SceneHeight - 3; ++y) {
    Writer.SetTile(13, y, 0, Paving);
    Writer.SetTile(14, y, 0, Paving);
  }
  for (int32_t x = 4; x < SceneWidth - 4; ++x) Writer.SetTile(x, 34, 0, Paving);

  // Walls: runs of blocks along rows (a tile wide) and down columns (a sub-cell wide).
  const uint16_t Wall = Writer.DefineBlock(TW, 16, 56, RGB(142, 132, 118), RGB(178, 170, 156), false);
  // As deep as one tile is high, so the posts Column puts in successive cells join into an
  // unbroken wall.
  const uint16_t Post = Writer.DefineBlock(SW, TH, 56, RGB(132, 122, 108), RGB(178, 170, 156), false);
  const uint16_t HouseWall = Writer.DefineBlock(TW, 16, 80, RGB(196, 176, 140), RGB(120, 60, 48), true);
  const uint16_t HousePost = Writer.DefineBlock(SW, TH, 80, RGB(184, 164, 130), RGB(120, 60, 48), true);
  const uint16_t Pillar = Writer.DefineBlock(2 * SW, 16, 104, RGB(170, 170, 182), RGB(210, 210, 220), false);
  const uint16_t Crate = Writer.DefineBlock(2 * SW, 24, 28, RGB(150, 100, 52), RGB(186, 134, 80), false);
  const uint16_t Lamp = Writer.DefineBlock(SW, 16, 64, RGB(60, 60, 70), RGB(250, 230, 150), false);

  // The gap's ends are inclusive. Passing -1, -1 leaves no gap, because no run starts below cell
  // 0.
  auto Row = [&](uint16_t Def, int32_t CellX0, int32_t CellX1, int32_t Y, int32_t GapX0, int32_t GapX1) {
    for (int32_t x = CellX0; x <= CellX1; ++x)
      if (x < GapX0 || x > GapX1) Writer.PlaceItem(Def, x * TW, Y);
  };
  auto Column = [&](uint16_t Def, int32_t X, int32_t CellY0, int32_t CellY1) {
    // Items are placed by their bottom-left corner, so the post for cell y goes at that cell's
    // lower edge, (y + 1) * TH.
    for (int32_t y = CellY0; y <= CellY1; ++y) Writer.PlaceItem(Def, X, (y + 1) * TH);
  };
  // The yard: a gap in its north wall.
  Row(Wall, 2, SceneWidth - 3, 3 * TH, 14, 16);
  Row(Wall, 2, SceneWidth - 3, (SceneHeight - 3) * TH, -1, -1);
  Column(Post, 2 * TW, 3, SceneHeight - 4);
  // Stepping back by one post width puts the column's right side flush with the end of the wall
  // rows, whose last cell is SceneWidth - 3 = 29.
  Column(Post, (SceneWidth - 2) * TW - SW, 3, SceneHeight - 4);
  // The house: its door faces south onto the path.
  Row(HouseWall, HouseX0, HouseX1, HouseY0 * TH + 16, -1, -1);
  // Cells 13 and 14 stay open as the door. Moving them means moving the paved path as well.
  Row(HouseWall, HouseX0, HouseX1, (HouseY1 + 1) * TH, 13, 14);
  Column(HousePost, HouseX0 * TW, HouseY0, HouseY1);
  Column(HousePost, (HouseX1 + 1) * TW - SW, HouseY0, HouseY1);

  for (TPoint P : {TPoint{6, 24}, TPoint{24, 24}, TPoint{6, 40}, TPoint{24, 40}})
    Writer.PlaceItem(Pillar, P.X * TW + 16, P.Y * TH);
  for (TPoint P : {TPoint{22, 12}, TPoint{23, 13}, TPoint{22, 14}, TPoint{10, 29}, TPoint{20, 38}})
    Writer.PlaceItem(Crate, P.X * TW + 8, P.Y * TH + 16);
  const TPoint Lamps[] = {{11, 22}, {17, 22}, {8, 34}, {22, 34}};
  for (TPoint P : Lamps) {
    Writer.PlaceItem(Lamp, P.X * TW + 24, P.Y * TH + 16);
    // The light's height of 64 equals the front height the Lamp block was defined with, so it sits
    // at the lamp's top. The two must be changed together.
    Writer.AddLight(RGB(255, 214, 150), 100, 220, 0, P.X * TW + 32, P.Y * TH + 8, 64);
  }
  Writer.AddLight(RGB(255, 220, 180), 70, 260, 0, 14 * TW, 13 * TH, 80);        // inside the house
  Writer.PlaceItem(Lamp, 27 * TW, 20 * TH);
  Writer.AddLight(RGB(255, 140, 60), 100, 170, 1, 27 * TW + 8, 20 * TH - 8, 56);  // the torch flickers
  // Runs after the last item and light, so the sorting and the baked lighting take in the whole
  // scene.
  Writer.Finish();

  TSceneLayout Scene;
  // On the paved path, at the line between its two columns. The last of the sights is this same
  // point, so a walk through them ends where it began.
  Scene.Start = TPoint{14 * TW, 28 * TH};
  Scene.Sights = {{14 * TW, 14 * TH}, {25 * TW, 26 * TH}, {6 * TW, 38 * TH}, {27 * TW, 42 * TH},
                  {15 * TW, 6 * TH},  {14 * TW, 28 * TH}};
  return Scene;
}
