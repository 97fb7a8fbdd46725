// The map file's plain blocks: header, map header and base fill, layers, diamond cells, scenes,
// zones, map known and themes.
#include <algorithm>

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "mapengine/map/AniMap.h"
#include "mapengine/EngineLists.h"
#include "mapengine/loader/LoaderInternal.h"
#include "base/Random.h"
#include "mapengine/resources/Resource.h"
#include "platform/SysUtils.h"

namespace {

// Decodes the payloads of the plain blocks and applies them to the map, the theme list and the
// loader's own state. The readers run inside Guard, let Describe fill a record, check its numbers
// and then write. They lean on earlier blocks: the map header needs the rect list for its base
// tiles, layers and diamonds need the map's size, and themes need the scene that ReadSceneBlock
// chose. Zone names are kept sorted for ZoneOf.
void LogLine(const std::string& Text) {
  if (Log) Log->Log(Text);
}

// Cell's (X, Y) on a map of Width cells; false when the cell lies outside the map.
bool CellPosition(const TAniMap& Map, uint32_t Cell, int32_t& X, int32_t& Y) {
  // Without a size no record can be placed, so this ends the whole block, while a single cell
  // outside the map costs just its own record.
  if (Map.Width <= 0 || Map.Height <= 0) throw EReadError("The map has no cells");
  if (uint64_t(Cell) >= uint64_t(Map.Width) * uint64_t(Map.Height)) return false;
  // Cells are numbered row by row: on a map 10 wide, cell 23 is X 3, Y 2.
  X = int32_t(Cell % uint32_t(Map.Width));
  Y = int32_t(Cell / uint32_t(Map.Width));
  return true;
}

}  // namespace

void TMapLoader::ReadHeaderBlock(TBlockReader& In) {
  Guard("Loader.readHeaderBlock", [&] {
    LogLine("Reading header block");
    THeaderBlock B;
    Describe(In, B);
    // Checked before the cast, which would cut a larger value to 16 bits.
    if (B.TileSize < 1 || B.TileSize > MaxMapTileSize)
      throw EReadError("Tile size out of range: " + IntToStr(int64_t(B.TileSize)));
    Map.SetTileSize(uint16_t(B.TileSize));
  });
}

void TMapLoader::ReadMapHeaderBlock(TBlockReader& In) {
  Guard("Loader.ReadMapheaderBlock", [&] {
    LogLine("Reading map header block");
    TMapHeaderBlock B;
    Describe(In, B);
    if (B.Width < 1 || B.Height < 1 || B.Width > MaxMapSide || B.Height > MaxMapSide ||
        uint64_t(B.Width) * B.Height > MaxMapFileCells)
      throw EReadError("Map size out of range: " + IntToStr(int64_t(B.Width)) + "x" + IntToStr(int64_t(B.Height)));
    // The size is set before the base resource is checked, so a bad base resource leaves a map
    // with its size but without the base fill.
    Map.SetWidth(int32_t(B.Width));
    Map.SetHeight(int32_t(B.Height));
    LogLine("  Map Size=" + IntToStr(int64_t(B.Width)) + "x" + IntToStr(int64_t(B.Height)));
    // Must precede the fill: the seed fixes the sequence Random gives, so the same file yields the
    // same ground.
    RandomSeed = B.Seed;
    LogLine("  Seed=" + IntToStr(int64_t(B.Seed)));
    // Widened to 64 bits so that a BaseResource of 0xFFFFFFFF plus 1 does not wrap to slot 0.
    if (!HaveRectList || uint64_t(B.BaseResource) + 1 >= TileStart.size())
      throw EReadError("No base resource " + IntToStr(int64_t(B.BaseResource)));
    const uint16_t First = TileStart[B.BaseResource + 1];
    // A base count of 0 is outside the format; it fills like 1 (the first tile everywhere).
    const int32_t Range = int32_t(std::max<uint32_t>(B.BaseCount, 1) - 1);
    // Each cell takes one Random number, row by row; another loop order or an extra Random call
    // would change the pattern a seed gives.
    for (int32_t Y = 0; Y < Map.Height; ++Y)
      for (int32_t X = 0; X < Map.Width; ++X)
        Map.SetTile(X, Y, 0, 1, uint16_t((First + Random(Range)) & 0xFFFF));
  });
}

void TMapLoader::ReadLayerBlock(TBlockReader& In, int32_t Layer) {
  Guard(Layer == 0 ? "Loader.ReadLayer0Block" : "Loader.ReadLayer1Block", [&] {
    LogLine(Layer == 0 ? "Reading layer 0 data block" : "Reading layer 1 data block");
    while (!In.AtEnd()) {
      TLayerRecord R;
      Describe(In, R);
      int32_t X = 0, Y = 0;
      // The record is already consumed here, so skipping it leaves the reader at the next one.
      if (!CellPosition(Map, R.Cell, X, Y) || R.Skip != 0) continue;
      // The file counts names from 0, TileStart from 1. A name out of range ends the block; a bad
      // variant drops just its record.
      const size_t K = size_t(R.Resource) + 1;
      // Names are 1..N of N + 2 slots: the name's end is the next slot's start.
      if (K + 1 >= TileStart.size()) throw EReadError("Rect resource out of range: " + IntToStr(R.Resource));
      // A name without tiles, a variant 0 and one past the name's frames would show another
      // name's tiles: they are left out.
      if (RectFailed[K] || R.Variant == 0 || TileStart[K] + R.Variant - 1 >= TileStart[K + 1]) continue;
      // Variants count from 1: with TileStart 40 and the next name at 45, variant 3 is tile 42 and
      // variant 6 has been left out above.
      Map.SetTile(X, Y, Layer, 1, uint16_t((TileStart[K] + R.Variant - 1) & 0xFFFF));
    }
  });
}

void TMapLoader::ReadDiamondBlock(TBlockReader& In) {
  Guard("Loader.readDiamondBlock", [&] {
    LogLine("Reading diamond data block");
    while (!In.AtEnd()) {
      TDiamondRecord R;
      Describe(In, R);
      int32_t X = 0, Y = 0;
      if (!CellPosition(Map, R.Cell, X, Y)) continue;
      // Sorted by quarter number, so the file may list the quarters in any order; of two entries
      // for one quarter the later wins.
      TQuarterEntry Slots[4];
      bool Valid = true;
      for (const TQuarterEntry& Q : R.Quarters) {
        if (Q.Quarter < 1 || Q.Quarter > 4) Valid = false;
        else Slots[Q.Quarter - 1] = Q;
      }
      // Indexed by quarter minus 1. SetDiamond takes them in the order 2, 1, 4, 3.
      uint16_t Tiles[4] = {0, 0, 0, 0};
      for (int32_t I = 0; I < 4 && Valid; ++I) {
        const TQuarterEntry& Q = Slots[I];
        // Variant 0 leaves the quarter at tile 0 without making the cell invalid.
        if (Q.Variant == 0) continue;
        if (!HaveDiamondList || Q.Resource >= DiamondPieces.size() || Q.Piece >= DiamondPieceCount) {
          Valid = false;
          break;
        }
        const std::vector<int32_t>& Frames = DiamondPieces[Q.Resource][Q.Piece];
        if (Q.Variant >= Frames.size()) {
          Valid = false;
          break;
        }
        // With DiamondStart 100 and Frames {0, 4, 7}, variant 2 gives tile 107.
        Tiles[I] = uint16_t((DiamondStart[Q.Resource] + Frames[Q.Variant]) & 0xFFFF);
      }
      // A quarter without its resource, piece or frame leaves the whole cell as it was.
      if (Valid) Map.SetDiamond(X, Y, 2, Tiles[1], 2, Tiles[0], 2, Tiles[3], 2, Tiles[2]);
    }
  });
}

void TMapLoader::ReadSceneBlock(TBlockReader& In) {
  Guard("Loader.readSceneBlock", [&] {
    LogLine("Reading scene");
    // Counted before decoding and for scenes not applied too, because theme blocks refer to a
    // scene by its position.
    ++SceneCount;
    TSceneBlock B;
    Describe(In, B);
    ShadowMode = int32_t(B.ShadowMode);  // every scene block, applied or not
    LogLine("  " + B.Name);
    if (LowerCase(B.Name) != Scene) return;
    // If two scenes share the name, the later one replaces both this number and the ambient light.
    ChosenScene = SceneCount;
    Map.SetAmbientColor(TColor(B.AmbientColor));
    Map.SetAmbientIntensity(int32_t(B.AmbientIntensity));
    LogLine("Applying scene");
    LogLine("AmbientColor=" + IntToStr(int64_t(B.AmbientColor)));
    LogLine("AmbientBlend=" + IntToStr(int64_t(B.AmbientIntensity)));
  });
}

void TMapLoader::ReadZonesBlock(TBlockReader& In) {
  Guard("Loader.ReadZonesBlock", [&] {
    LogLine("Reading zone block");
    // At least two zones are added, even when the block names none.
    uint32_t MaxZone = std::max<uint32_t>(uint32_t(ZoneNames.size()), 2);
    LogLine("  MaxZone=" + IntToStr(int64_t(MaxZone)));
    TZonesBlock B;
    Describe(In, B);
    LogLine("  Count=" + IntToStr(int64_t(B.Count)));
    if (!B.Names.empty()) {
      const std::vector<std::string> Names = SplitLineList(B.Names);
      ZoneNames.clear();
      for (size_t N = 0; N < Names.size(); ++N) {
        // Names and numbers are parallel lists; a name without a number gets zone 0, which is also
        // ZoneOf's answer for an unknown name.
        const uint32_t Zone = N < B.Zones.size() ? B.Zones[N] : 0;
        if (Zone > MaxMapZoneNumber) throw EReadError("Zone number out of range: " + IntToStr(int64_t(Zone)));
        ZoneNames.emplace_back(LowerCase(Names[N]), Zone);
        MaxZone = std::max(MaxZone, Zone);
      }
      // Numbers without a name still raise the zone count, but are capped where a named one would
      // throw.
      for (size_t N = Names.size(); N < B.Zones.size(); ++N) MaxZone = std::max(MaxZone, std::min(B.Zones[N], MaxMapZoneNumber));
      // ZoneOf searches by halves and needs this order. The stable sort keeps equal names in file
      // order, so the first one listed is found.
      std::stable_sort(ZoneNames.begin(), ZoneNames.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    }
    if (MaxZone > MaxMapZoneNumber) throw EReadError("Too many zones: " + IntToStr(int64_t(MaxZone)));
    // Zones 1, 5 and 3 give MaxZone 5 and so five calls; a negative result ends the adding early.
    for (uint32_t I = 0; I < MaxZone; ++I)
      if (Map.AddZone() < 0) break;
  });
  LogLine("Zone Block finished");
}

uint16_t TMapLoader::ZoneOf(const std::string& LowerName) const {
  auto It = std::lower_bound(ZoneNames.begin(), ZoneNames.end(), LowerName,
                             [](const auto& E, const std::string& N) { return E.first < N; });
  return It != ZoneNames.end() && It->first == LowerName ? uint16_t(It->second) : 0;
}

// Decodes the block and keeps nothing of it; the map is unchanged.
void TMapLoader::ReadMapKnownBlock(TBlockReader& In) {
  Guard("Loader.readSceneBlock", [&] {
    LogLine("Reading map known block");
    TMapKnownBlock B;
    Describe(In, B);
  });
}

void TMapLoader::ReadThemeBlock(TBlockReader& In) {
  Guard("Loader.readThemeBlock", [&] {
    LogLine("Reading theme block");
    TThemeBlock B;
    DescribeHead(In, B);
    // SceneIndex counts from 0 and ChosenScene from 1: index 1 belongs to the second scene. The
    // scene block must come first, and the body of another scene's theme is left unread.
    if (uint32_t(B.SceneIndex + 1) != ChosenScene) return;
    DescribeBody(In, B);
    const std::vector<std::string> Songs = SplitLineList(B.Songs);
    if (Songs.empty() || !Themes) return;
    // Builds one "name=song,song" line: theme Cave with songs a and b becomes "Cave=a,b". A line
    // already in Themes is not added again.
    std::string Line = B.Name + "=";
    for (size_t I = 0; I < Songs.size(); ++I) Line += (I ? "," : "") + Songs[I];
    if (Themes->IndexOf(Line) < 0) Themes->Add(Line);
  });
}
