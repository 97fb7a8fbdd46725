// The map file reader on maps made by the writer: every block kind, the bounds on what a file
// gives, and the damaged files.
#include "mapengine/loader/Loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/PAKControl.h"
#include "base/Random.h"
#include "base/globalDeclare.h"
#include "mapengine/resources/Resource.h"
#include "tests/mapengine/loader/LoaderFixtures.h"
#include "tools/writers/PakWriter.h"

namespace {

using loaderfixtures::LoaderTestBase;
using loaderfixtures::StartMap;
using loaderfixtures::TMadeObject;
using testing::HasSubstr;
using testing::Not;

// Adds a lookup to the shared fixture so that expectations can name a tile by zone and tile
// definition. Where a definition lands in its zone's atlas is the map's own affair, so these tests
// compare a cell with the looked-up number and not with a fixed one.
class LoaderTest : public LoaderTestBase {
 protected:
  // What a cell holds for tile definition Tile of Zone: its atlas tile.
  int16_t Atlas(uint16_t Zone, uint16_t Tile) {
    // A missing zone or definition gives -100. That differs from the -1 an empty layer holds, so
    // an expectation on an undefined tile cannot pass by matching an empty cell.
    const TTileDefinition* D = Map->Zone(Zone) ? Map->Zone(Zone)->TileDefinition(Tile) : nullptr;
    return D ? int16_t(D->FirstTile) : int16_t(-100);
  }
};

// Layer and diamond records address a cell by one number, row times width plus column. With a
// width of 8, 8 * 1 + 2 = 10 is cell (2, 1). The other fields of a layer record are the list
// index, a value that skips the record when it is 1, and the frame counted from 1.
TEST_F(LoaderTest, TilesLayersAndDiamondsComeFromTheirLists) {
  TLvlWriter W = Start();
  // Rect tiles are 1..3 of zone 1; diamond tiles follow at 4..6 of zone 2.
  W.Layer(0, {{8 * 1 + 2, 0, 0, 3}, {8 * 1 + 3, 0, 1, 2}});
  W.Layer(1, {{8 * 2 + 4, 0, 0, 2}});
  // Cell 29 is (5, 3). Each quarter begins with its side: 2 is north, 1 east and 4 south. East is
  // given twice to show that the later entry wins, and south has frame 0, which leaves it at -1.
  TDiamondRecord D{8 * 3 + 5, {{2, 0, 0, 2}, {1, 0, 2, 1}, {4, 0, 0, 0}, {1, 0, 0, 1}}};
  W.Diamonds({D});
  ASSERT_TRUE(Load(W));
  EXPECT_EQ(Map->Width, 8);
  EXPECT_EQ(Map->Height, 6);
  EXPECT_EQ(Map->GetZoneCount(), 4);
  EXPECT_EQ(Cell(0, 0).Tiles[0], Atlas(1, 1));
  EXPECT_EQ(Cell(0, 0).TileZones[0], 1);
  EXPECT_EQ(Cell(2, 1).Tiles[0], Atlas(1, 3));
  EXPECT_EQ(Cell(3, 1).Tiles[0], Atlas(1, 1)) << "a skipped record changes nothing";
  EXPECT_EQ(Cell(4, 2).Tiles[1], Atlas(1, 2));
  // North: Center frame 2 (tile 4 + 1); east: the later entry, Center frame 1; south empty.
  const TMapCell& Diamond = Cell(5, 3);
  EXPECT_TRUE(Diamond.Flags & CellDiamond);
  EXPECT_EQ(Diamond.Tiles[1], Atlas(2, 5));
  EXPECT_EQ(Diamond.Tiles[2], Atlas(2, 4));
  EXPECT_EQ(Diamond.Tiles[3], -1);
  EXPECT_EQ(Diamond.TileZones[1], 2);
}

// The header's seed, not the generator's state at the time of loading, must decide the base fill;
// otherwise a map would look different each time it is entered. A base count of 3 draws from the
// first two frames only, so frame 3 must be absent from all 48 cells.
TEST_F(LoaderTest, TheBaseFillIsTheSameAtEveryLoad) {
  ASSERT_TRUE(Load(Start(1234, 3)));
  std::vector<int16_t> First;
  for (const TMapCell& C : Map->Cells) First.push_back(C.Tiles[0]);
  EXPECT_NE(std::count(First.begin(), First.end(), Atlas(1, 1)), int64_t(First.size())) << "variants 0 and 1 are drawn";
  EXPECT_EQ(std::count(First.begin(), First.end(), Atlas(1, 3)), 0) << "the last variant is never drawn";
  // The first fill is kept in First before this, because the second load writes to the same cells.
  Map->Clear();
  ASSERT_TRUE(Load(Start(1234, 3)));
  for (size_t I = 0; I < First.size(); ++I) EXPECT_EQ(Map->Cells[I].Tiles[0], First[I]) << I;
}

// A name that fails to load still occupies its place in the list but takes no tile numbers. So
// "floor" stays list index 1, which the map header uses for its base, while its frames start at
// tile 1 of the zone.
TEST_F(LoaderTest, AFailedTileResourceShiftsNoOtherTiles) {
  TLvlWriter W;
  W.Header(4).Zones({}).RectList({"missing", "floor"}).MapHeader(TMapHeaderBlock{4, 4, 1, 1, 1});
  // Cell 1 names the missing resource and cell 3 asks for frame 9 of 3. Both keep the base fill,
  // and only cell 2 changes.
  W.Layer(0, {{1, 0, 0, 1}, {2, 1, 0, 2}, {3, 1, 0, 9}});
  ASSERT_TRUE(Load(W));
  EXPECT_NE(Atlas(1, 1), -100) << "the floor's first tile is still tile 1";
  EXPECT_EQ(Cell(0, 0).Tiles[0], Atlas(1, 1));
  EXPECT_EQ(Cell(1, 0).Tiles[0], Atlas(1, 1)) << "the missing name's records are left out";
  EXPECT_EQ(Cell(2, 0).Tiles[0], Atlas(1, 2));
  EXPECT_EQ(Cell(3, 0).Tiles[0], Atlas(1, 1)) << "a variant past the resource's frames is left out";
}

// The scene name picks a scene block regardless of case, and that block's index then picks the
// theme: "NIGHT" finds block 1, whose theme is "night". The shadow mode does not follow this
// choice.
TEST_F(LoaderTest, ScenesSetTheAmbientAndThemesTheirMusic) {
  TLvlWriter W = Start();
  W.Scene({0x112233, 60, 1, "Default Scene"}).Scene({0x445566, 30, 2, "Night"});
  W.Theme(0, "day", {"a.ogg", "b.ogg"}).Theme(1, "night", {"n.ogg"}).Theme(0xFFFFFFFF, "none", {"x.ogg"});
  W.MapKnown({1, 0});
  ASSERT_TRUE(Load(W, "NIGHT"));
  EXPECT_EQ(Map->AmbientColor, TColor(0x445566));
  EXPECT_EQ(Map->AmbientIntensity, 30);
  EXPECT_EQ(ShadowMode, 2);
  ASSERT_EQ(Themes->Count(), 1);
  EXPECT_EQ((*Themes)[0], "night=n.ogg");

  Map->Clear();
  // Themes is a global engine list, separate from the map, so it is emptied by hand to let the
  // next checks see the entries of one load.
  Themes->Clear();
  ASSERT_TRUE(Load(W, "default"));
  EXPECT_EQ(Map->AmbientColor, TColor(0x112233));
  EXPECT_EQ(ShadowMode, 2) << "the last scene block decides the shadow mode";
  EXPECT_EQ((*Themes)[0], "day=a.ogg,b.ogg");

  Map->Clear();
  Themes->Clear();
  ASSERT_TRUE(Load(W, "dusk"));
  ASSERT_EQ(Themes->Count(), 1);
  EXPECT_EQ((*Themes)[0], "none=x.ogg") << "with no scene applied only the index $FFFFFFFF matches";
}

// Objects name their art or editor kind by index into the object list, and the frame in an object
// block counts from 0, so frame 1 is the box's second.
TEST_F(LoaderTest, StaticItemsLightsAndGridSpaces) {
  TLvlWriter W = Start();
  W.ObjectList({"staticobject\\box", "EDITOR\\Light", "editor\\gridspace"});
  W.Object(64, 200, 0, 0, 1, {{"ini.XRayable", "45"}, {"XRayID", "7"}, {"FilterID", "3"}});
  W.Object(100, 90, 10, 1, 0, {{"BaseClassAncestor", "light"}, {"Color", "$0000FF"}, {"Radius", "96px"}});
  // ListOfTiles holds pixel positions: with tiles of 64 x 32, (64,32) is cell (1, 1). The mask
  // lists pair with it by position, so the first cell gets trigger mask 1 and the second $8000,
  // which is hexadecimal.
  W.Object(0, 0, 0, 2, 0,
           {{"BaseClassAncestor", "gridspace"}, {"GUID", "Gate"}, {"OnTrigger", "x;"}, {"TriggerMasks", "1,$8000"},
            {"CollisionMasks", "15,240"}, {"ListOfTiles", "(0,0) (64,32)"}, {"PopOffList", "4,5"}});
  W.Object(0, 0, 0, 2, 0, {{"BaseClassAncestor", "gridspace"}, {"TriggerMasks", "1"}, {"ListOfTiles", "(128,96)"}});
  ASSERT_TRUE(Load(W));
  // The box's second frame, its strips in zone 3, shown only under filter 3.
  ASSERT_GT(Map->ItemCount, 0);
  const TMapItem* First = Map->Item(1);
  EXPECT_EQ(First->Zone, 3);
  EXPECT_EQ(First->Id, -3);
  EXPECT_TRUE(First->XRayable);
  EXPECT_FLOAT_EQ(First->XRaySlope, -0.5f);
  EXPECT_EQ(First->XRayId, 7);
  // Items are numbered from 1 up to and including ItemCount, so a root of 0 would name no strip.
  for (int32_t I = 1; I <= Map->ItemCount; ++I) EXPECT_GE(Map->Item(I)->RootStrip, 1);
  // The light is a zone of its own after the four plain ones.
  EXPECT_EQ(Map->GetZoneCount(), 5);
  // The grid space: a trigger registered under its GUID, its id the entry + 1 in two cells.
  ASSERT_EQ(FigureInstances->Count(), 3);
  // Cells store the list index plus 1, which leaves 0 free to mean no trigger. "Gate" is entry 1,
  // hence the id 2 below.
  EXPECT_EQ((*FigureInstances)[1], "gate");
  EXPECT_EQ(Registered(1)->Class, TMapObjectClass::Trigger);
  EXPECT_EQ(Cell(0, 0).TriggerId, 2);
  EXPECT_EQ(Cell(0, 0).TriggerMask, 1);
  EXPECT_EQ(Cell(1, 1).TriggerId, 2);
  EXPECT_EQ(Cell(1, 1).TriggerMask, 0x8000);
  EXPECT_EQ(Cell(1, 1).CollisionMask & 240, 240);
  EXPECT_EQ(Cell(1, 1).PopOffList[1], 5);
  EXPECT_EQ(Cell(2, 3).TriggerId, 0) << "no trigger ids without OnTrigger";
}

// Eight objects are written but six get an entry. The block with list index -1 and the one meant
// for "dusk" add nothing, so the indices used below skip them. Names are registered in lower case,
// and the two objects called "Bob" both stay.
TEST_F(LoaderTest, DrawnObjectsStandOnTheirFootPoints) {
  TLvlWriter W = Start();
  W.ObjectList({"sprites\\man", "sprites\\door", "editor\\sound"});
  const std::vector<std::pair<std::string, std::string>> Man = {{"BaseClassAncestor", "Character"}, {"GUID", "Bob"}};
  W.Object(100, 200, 10, 0, 0, Man);
  W.Object(100, 200, 10, 0, 0, {{"BaseClassAncestor", "Character"}, {"GUID", "Bob"}, {"SpriteVersion", "1"}});
  W.Object(0, 0, 0, 0, 0, {{"BaseClassAncestor", "door"}, {"GUID", "fake door"}});
  W.Object(0, 0, 0, 1, 1, {{"BaseClassAncestor", "door"}, {"GUID", "door"}});
  W.Object(5, 6, 0, 2, 0, {{"BaseClassAncestor", "soundplayer"}, {"GUID", "fountain"}});
  W.Object(TObjectBlock{1, 2, 3, -1, 0, "junk"});
  W.Object(0, 0, 0, 0, 0, {{"BaseClassAncestor", "character"}, {"InScene", "[Default Scene][night]"}});
  W.Object(0, 0, 0, 0, 0, {{"BaseClassAncestor", "character"}, {"InScene", "[dusk]"}});
  // The map counts as visited but the scene does not. Objects without InScene are judged by the
  // first flag and those with it by the second, which is why the last one is enabled and the first
  // is not.
  ASSERT_TRUE(Load(W, "NIGHT", true, false));
  ASSERT_EQ(FigureInstances->Count(), 6);
  EXPECT_EQ((*FigureInstances)[0], "bob");
  EXPECT_EQ((*FigureInstances)[1], "bob");
  TMadeObject* Bob = Registered(0);
  EXPECT_EQ(Bob->Class, TMapObjectClass::Character);
  // The file's X of 100 is moved by the art's collision offset of 48, while Y and Z are kept. The
  // file's frame 0 becomes 1, as objects count frames from 1.
  EXPECT_EQ(Bob->X, 148);
  EXPECT_EQ(Bob->Y, 200);
  EXPECT_EQ(Bob->Z, 10);
  EXPECT_EQ(Bob->Frame, 1);
  EXPECT_TRUE(Bob->DefaultAI && Bob->LoadedFromMap);
  EXPECT_FALSE(Bob->Enabled) << "a revisit enables only objects of a sprite version";
  EXPECT_TRUE(Registered(1)->Enabled);
  // The factory leaves a rect of 0, 0, 1, 1 when it sets the art, so these values show that the
  // reader puts in its own afterwards. Left is the offset 48 less the radius 12.
  EXPECT_EQ(Bob->Figure->CollisionRect.Top, 24);
  EXPECT_EQ(Bob->Figure->CollisionRect.Left, 36);
  EXPECT_THAT(Bob->Properties, HasSubstr("GUID=Bob"));
  // The entry is emptied, not deleted, so the objects registered after it keep their indices; the
  // real door is still entry 3.
  EXPECT_EQ(FigureInstances->Objects(2), nullptr) << "a door without a door resource keeps an empty entry";
  EXPECT_EQ(Registered(3)->Class, TMapObjectClass::Door);
  EXPECT_TRUE(Registered(3)->Initialised);
  EXPECT_EQ(Registered(4)->Class, TMapObjectClass::SoundPlayer);
  ASSERT_EQ(Sounds->Count(), 1);
  // Both lists point to the same object, which the factory owns.
  EXPECT_EQ(Sounds->Get(0), FigureInstances->Objects(4));
  EXPECT_TRUE(Registered(5)->Enabled) << "a scene object on a map visited, but not in this scene";
  EXPECT_THAT(LogText(), HasSubstr("Door does not have a door resource - removing instance"));
  EXPECT_THAT(LogText(), HasSubstr("  Object not in scene"));
}

// Resource names are compared without regard to case, so the second spelling finds the sprite
// already loaded.
TEST_F(LoaderTest, AListedSpriteIsLoadedOnceAndShared) {
  TLvlWriter W = Start();
  W.ObjectList({"sprites\\man", "SPRITES\\MAN"});
  ASSERT_TRUE(Load(W));
  EXPECT_EQ(Figures->Count(), 1);
  EXPECT_THAT(LogText(), HasSubstr("  Resource already loaded sprites\\man"));
}

// Damaged and hostile files: the error line, what was read before stays, nothing outside the file.
struct TBadMap {
  // Name also becomes the test's name, so it must stay unique once its other characters are turned
  // into underscores. Result is false where the file's opening mark, a block's length or its end
  // mark is wrong. Where only a block's contents are bad, the problem is logged and the result is
  // true.
  const char* Name;
  std::string Bytes;
  bool Result;
  const char* Line;
  const char* Why = "";  // what a map that is not read says is wrong with it
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of TBadMap. It
// makes a failure print the case's name in place of its raw bytes.
void PrintTo(const TBadMap& Case, std::ostream* Out) { *Out << Case.Name; }

// Returns a string of its own, so a case can be built from a chain of calls on a temporary writer.
std::string Tail(TLvlWriter W) { return W.Bytes(); }

std::vector<TBadMap> BadMaps() {
  std::string Truncated = Tail(StartMap());
  Truncated.resize(Truncated.size() - 6);
  std::string HugeText;
  TBlockWriter T;
  // These four bytes are the whole rect list block of the case "text past its block". As a signed
  // number they are -16, and added to a position of 16 or more in 32 bits they wrap round, so a
  // bound check done by plain addition would pass.
  T.U32(0xFFFFFFF0u);
  HugeText = T.Bytes;
  // The file's own header takes 8 bytes, so a lone first block is reported at byte 8. Cases built
  // on a bare writer lack the blocks that should come first, while those built on StartMap get as
  // far as the faulty record. List index 1 on a list of one name tests the exact bound, and 9 a
  // value well beyond it.
  return {
      {"only the magic", TLvlWriter().Bytes(), true, "LoadCount = 0"},
      {"wrong magic", std::string("\x01\x02\x03\x04\0\0\0\0", 8), false, "LoadCount = 0",
       "it does not begin with the mark of a map file"},
      {"cut short", Truncated, false, "*** Error: Read past EOF", "reaches past the end of the file"},
      {"length below the header", Tail(TLvlWriter().Raw(0, "\4\0\0\0", 4)), false, "*** Error: Read past EOF",
       "block 1 (at byte 8) is shorter than its own header"},
      {"length past the end", Tail(TLvlWriter().Raw(0, "\4\0\0\0", 0x7FFFFFFF)), false, "*** Error: Read past EOF",
       "block 1 (at byte 8) reaches past the end of the file"},
      {"no end marker", Tail(TLvlWriter().Raw(0, std::string("\4\0\0\0", 4), -1, 0x1234)), false,
       "*** Error: EOB not found", "block 1 (at byte 8) lacks its end mark"},
      {"unknown block", Tail(TLvlWriter().Raw(8, "abc")), true, "*** Error: Unknown block: 8"},
      {"ignored block", Tail(TLvlWriter().Raw(19, "abc")), true, "LoadCount = 1"},
      {"tile size 0", Tail(TLvlWriter().Header(0)), true, "Loader.readHeaderBlockTile size out of range"},
      {"huge map", Tail(TLvlWriter().MapHeader({100000, 100000, 0, 0, 1})), true, "Loader.ReadMapheaderBlock"},
      {"map header before its tiles", Tail(TLvlWriter().MapHeader({4, 4, 0, 0, 1})), true, "No base resource"},
      {"text past its block", Tail(TLvlWriter().Raw(mbRectList, HugeText)), true, "Loader.Main"},
      {"zone number too large", Tail(TLvlWriter().Zones({{"a", 70000}})), true, "Zone number out of range"},
      {"layer before the map", Tail(TLvlWriter().Layer(0, {{0, 0, 0, 1}})), true, "Loader.ReadLayer0Block"},
      {"object before its list", Tail(TLvlWriter().Object(0, 0, 0, 5, 0, {{"a", "b"}})), true,
       "Loader.ReadObjectBlock Object resource out of range"},
      {"layer resource past the list", Tail(StartMap().Layer(0, {{0, 9, 0, 1}})), true,
       "Rect resource out of range"},
      {"layer resource just past the list", Tail(StartMap().Layer(0, {{0, 1, 0, 1}})), true,
       "Rect resource out of range"},
      {"static item frame past its frames",
       Tail(StartMap().ObjectList({"staticobject\\box"}).Object(0, 0, 0, 0, 5, {{"a", "b"}})), true,
       "Frame out of range"},
      {"static item without properties",
       Tail(StartMap().ObjectList({"staticobject\\box"}).Object(TObjectBlock{0, 0, 0, 0, 0, ""})), true,
       "A static item without properties"},
  };
}

class BadMapTest : public LoaderTestBase, public testing::WithParamInterface<TBadMap> {};

// Calls the reader directly, since the fixture's Load has no way to pass on the reason for a
// failure.
TEST_P(BadMapTest, GivesItsErrorLine) {
  const TBadMap& Case = GetParam();
  std::string Why;
  const bool Result = ReadMapBytes(*Map, std::span(reinterpret_cast<const uint8_t*>(Case.Bytes.data()), Case.Bytes.size()),
                                   "", false, false, &Why);
  EXPECT_EQ(Result, Case.Result);
  EXPECT_THAT(Why, HasSubstr(Case.Why));
  EXPECT_THAT(LogText(), HasSubstr(Case.Line));
}

// The cases are made before any fixture is set up, so BadMaps may rely on the writers alone.
INSTANTIATE_TEST_SUITE_P(Cases, BadMapTest, testing::ValuesIn(BadMaps()), [](const auto& Info) {
  std::string N = Info.param.Name;
  // Test names may hold only letters, digits and underscores: "tile size 0" becomes "tile_size_0".
  // The cast keeps a negative char from reaching isalnum, where it would be undefined.
  for (char& C : N)
    if (!std::isalnum(uint8_t(C))) C = '_';
  return N;
});

TEST_F(LoaderTest, DiamondQuartersWithoutTheirPiecesLeaveTheCell) {
  TLvlWriter W = Start();
  // One fault per cell: frame 3 of a Center with two, a side value of 5, piece 13, list index 4 on
  // a list of one, and a piece the art does not define. Cell 99 lies beyond the 48 cells, so there
  // the load need only succeed.
  W.Diamonds({{0, {{2, 0, 0, 3}}}, {1, {{5, 0, 0, 1}}}, {2, {{2, 0, 13, 1}}}, {3, {{2, 4, 0, 1}}}, {4, {{2, 0, 1, 1}}},
              {99, {{2, 0, 0, 1}}}});
  ASSERT_TRUE(Load(W));
  for (int32_t X = 0; X < 5; ++X) EXPECT_FALSE(Cell(X, 0).Flags & CellDiamond) << X;
}

// A name works with or without its folder, and both lead to the same file. A missing file and ".."
// are refused with false.
TEST_F(LoaderTest, LoadMapFindsTheFileInTheMapsFolderOnly) {
  WriteArtBytes("maps/small.lvl", Start().Bytes());
  EXPECT_TRUE(LoadMap(*Map, "small.lvl", "", false, false));
  EXPECT_EQ(Map->Width, 8);
  EXPECT_TRUE(LoadMap(*Map, "maps\\small.lvl", "", false, false));
  EXPECT_FALSE(LoadMap(*Map, "other.lvl", "", false, false));
  EXPECT_FALSE(LoadMap(*Map, "..", "", false, false));
  EXPECT_THAT(LogText(), HasSubstr("Error: Map File not found"));
  EXPECT_THAT(LogText(), HasSubstr("Map File=small.lvl"));
}

// A map that is there but damaged names the file it was read from, on disk or in the game archive.
TEST_F(LoaderTest, ADamagedMapNamesItsFile) {
  std::string Cut = Start().Bytes();
  Cut.resize(Cut.size() - 6);
  WriteArtBytes("maps/small.lvl", Cut);
  std::string Problem;
  EXPECT_FALSE(LoadMap(*Map, "small.lvl", "", false, false, &Problem));
  // The pattern must match the whole message. The leading part of the path varies by machine, and
  // the single dot after "maps" accepts either kind of slash.
  EXPECT_THAT(Problem, testing::MatchesRegex("\\*\\*\\* Error: the map file .*maps.small\\.lvl is damaged: block [0-9]+ "
                                             "\\(at byte [0-9]+\\) reaches past the end of the file"));
  EXPECT_THAT(LogText(), HasSubstr(Problem));

  TPakManager Archive;
  WritePak(ArtPath + "game.ag", {{"maps\\inside.lvl", "not a map at all"}});
  Archive.SetFileName(ArtPath + "game.ag");
  TPakManager* Before = GameLib;
  // GameLib is global while Archive is local, so the old pointer must be back before this test
  // returns. The check in between is an EXPECT for that reason: a failing ASSERT would leave at
  // once, with GameLib pointing to a destroyed object.
  GameLib = &Archive;
  EXPECT_FALSE(LoadMap(*Map, "inside.lvl", "", false, false, &Problem));
  GameLib = Before;
  // Problem still held the first message, so an exact match also shows that a new failure replaces
  // the text and does not add to it.
  EXPECT_EQ(Problem, "*** Error: the map maps\\inside.lvl in " + ArtPath + "game.ag is damaged: it does not begin with "
                     "the mark of a map file");
}

}  // namespace
