// Loading a map file into the game: the order after the reader, the view's figures, the zone
// cache's bytes, and clearing the map again.
#include "control/MapLoading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "base/FModCntrlUnit.h"
#include "base/globalDeclare.h"
#include "control/PlayOrders.h"
#include "objects/MapObjects.h"
#include "objects/machinery/Machinery.h"
#include "mapengine/view/AniView.h"
#include "platform/ByteOrder.h"
#include "platform/Sound.h"
#include "platform/display/HeadlessBackend.h"
#include "tests/mapengine/loader/LoaderFixtures.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The game's objects, noting what the loading asked of them.
class TNotingFactory : public IMapObjectFactory {
 public:
  // Init and DoLoad calls in the order they came, each with the object's registry name.
  std::vector<std::string> Calls;
  bool FailInit = false;  // an object's set-up raises
  // The game's real factory. Every call is passed on to it, so the tests work with real objects
  // and only watch the loading.
  IMapObjectFactory& Game = *GameObjectFactory();
  TObject* CreateObject(TMapObjectClass C, int32_t X, int32_t Y, int32_t Z, uint16_t F, bool E) override {
    return Game.CreateObject(C, X, Y, Z, F, E);
  }
  TAniFigure* FigureOf(TObject* O) override { return Game.FigureOf(O); }
  void SetResource(TObject* O, TResource* R) override { Game.SetResource(O, R); }
  void LoadProperties(TObject* O, TStringList& P) override { Game.LoadProperties(O, P); }
  void SetDefaultAI(TObject* O) override { Game.SetDefaultAI(O); }
  void SetLoadedFromMap(TObject* O) override { Game.SetLoadedFromMap(O); }
  bool IsDoor(TObject* O) override { return Game.IsDoor(O); }
  void FreeObject(TObject* O) override { Game.FreeObject(O); }
  void Init(TObject* O) override {
    // Raised before the call is noted or passed on, so a failed object leaves no entry and no
    // half-done set-up.
    if (FailInit) throw std::runtime_error("no set-up for " + Name(O));
    Calls.push_back("Init " + Name(O));
    Game.Init(O);
  }
  void DoLoad(TObject* O) override {
    Calls.push_back("DoLoad " + Name(O));
    Game.DoLoad(O);
  }
  // Looks the object up in the registry, so it has to be registered before Init or DoLoad is
  // called on it.
  static std::string Name(TObject* O) { return FigureInstances->Get(FigureInstances->IndexOfObject(O)); }
};

class MapLoadingTest : public loaderfixtures::LoaderTestBase {
 protected:
  void SetUp() override {
    LoaderTestBase::SetUp();
    GameMap = Map.get();
    // Put in after the base set-up, so that the loading makes and initialises its objects through
    // the noting factory.
    MapObjectFactory = &Objects;
    View = std::make_unique<TAniView>();
    // The headless backend lets the view come up without a real display.
    View->InitDX(0, 800, 600, 16,
                 std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    View->PrecreateMap(896, 640);
  }
  void TearDown() override {
    // The map's contents go first, while view and map both still exist; then the view is taken
    // down in the reverse order of SetUp. This also runs after tests that cleared the map
    // themselves, so clearing an empty map has to work.
    ClearMapResources(*View, *Map);
    View->uncreateMap();
    View->CloseDX();
    View.reset();
    GameMap = nullptr;
    LoaderTestBase::TearDown();
  }
  void WriteMap(const TLvlWriter& W) { WriteArtBytes("maps/little.lvl", W.Bytes()); }
  bool LoadLittle() {
    TMapFileRequest R;
    // Just the bare name: the file was written under maps/, and the loading adds the folder
    // itself.
    R.FileName = "little.lvl";
    return LoadMapFile(*View, *Map, R);
  }

  TNotingFactory Objects;
  std::unique_ptr<TAniView> View;
};

// Four objects of different kinds. The fourth argument of Object is the index into the object
// list, so 0 is the man and 3 the corner, while the class comes from BaseClassAncestor.
TLvlWriter LittleMap() {
  TLvlWriter W = loaderfixtures::StartMap();
  W.ObjectList({"sprites\\man", "sprites\\door", "editor\\light", "editor\\corner"});
  W.Object(100, 120, 0, 0, 0, {{"BaseClassAncestor", "character"}, {"GUID", "bob"}});
  W.Object(10, 70, 0, 1, 0, {{"BaseClassAncestor", "door"}, {"GUID", "door"}});
  W.Object(150, 90, 20, 2, 0, {{"BaseClassAncestor", "light"}, {"Radius", "90"}});
  W.Object(40, 40, 0, 3, 0, {{"BaseClassAncestor", "pathcorner"}, {"GUID", "corner"}});
  W.Scene({0x808080, 60, 1, "Default Scene"}).Theme(0, "calm", {"fill_S1.ogg"});
  return W;
}

TEST_F(MapLoadingTest, ObjectsAreInitialisedHandedToTheViewAndLoadedInRegistryOrder) {
  WriteMap(LittleMap());
  ASSERT_TRUE(LoadLittle());
  // The door is initialised first although it stands second in the file. DoLoad then follows the
  // file's order, bob, door, corner. The light appears in neither part.
  EXPECT_THAT(Objects.Calls,
              ElementsAre("Init door", "Init bob", "Init corner", "DoLoad bob", "DoLoad door", "DoLoad corner"))
      << "the reader initialises the door, the loading everything else";
  // Only bob and the door become figures of the view. The size is asserted because the next line
  // indexes the list.
  ASSERT_EQ(View->FigureList.size(), 2u);
  EXPECT_EQ(View->FigureList[0].get(), RegisteredFigure("bob"));
  EXPECT_EQ(Map->GetZoneCount(), 5) << "zones 0 to 3 and the light's";
  EXPECT_GT(Map->ItemCount, 0) << "the door's first frame lies in the items";
  EXPECT_EQ((*Themes)[0], "calm=fill_S1.ogg");
  const std::string Log = LogText();
  // Each line is looked for by itself, so this checks that they are present and not their order.
  for (const char* Line : {"Map load complete", "Rendering light sources", "  Zone 4: ", "Map item count=",
                           "Assigning map to game environment"})
    EXPECT_THAT(Log, HasSubstr(Line));
}

TEST_F(MapLoadingTest, TheZoneCacheHoldsEveryZoneWithoutImages) {
  WriteMap(LittleMap());
  ASSERT_TRUE(LoadLittle());
  const std::string Cache = ZoneCacheFileName("little.lvl");
  // The cache takes the map's name with its extension replaced by .zit.
  EXPECT_EQ(Cache, ArtPath + "Maps\\little.zit");
  std::string Bytes;
  ASSERT_TRUE(ReadFileBytes(Cache, Bytes));
  // Each zone takes 24 bytes, six 32-bit numbers, with nothing before or after them, so zone Z
  // starts at Z * 24.
  ASSERT_EQ(Bytes.size(), 24u * Map->GetZoneCount());
  // Reads a little-endian number at a byte offset into the file, not at an index of numbers.
  auto U32 = [&](size_t At) { return GetLE32(reinterpret_cast<const uint8_t*>(Bytes.data() + At)); };
  // Zone 0 holds nothing: a tile atlas one tile wide and no rows, an item atlas one column wide.
  EXPECT_EQ(U32(0), 64u);
  EXPECT_EQ(U32(4), 0u);
  EXPECT_EQ(U32(8), 0u);
  EXPECT_EQ(U32(12), 64u);
  // Zone 1 holds the three floor tiles, one column of them.
  EXPECT_EQ(U32(24), 64u);
  // Three tiles of 32 rows stacked in one column give a height of 96.
  EXPECT_EQ(U32(28), 3u * 32u);
  for (int32_t Z = 0; Z < Map->GetZoneCount(); ++Z) {
    // Offsets 8 and 20 of a record hold the sizes of its tile and item images. Both must be 0 in
    // every zone: image bytes after a record would shift the ones behind it.
    EXPECT_EQ(U32(size_t(Z) * 24 + 8), 0u) << "no tile images, zone " << Z;
    EXPECT_EQ(U32(size_t(Z) * 24 + 20), 0u) << "no item images, zone " << Z;
  }
}

TEST_F(MapLoadingTest, AMapThatCannotBeReadIsLoggedAndNothingIsShown) {
  WriteArtBytes("maps/little.lvl", "garbage!");
  EXPECT_FALSE(LoadLittle());
  EXPECT_THAT(LogText(), HasSubstr("Error in load"));
  EXPECT_THAT(LogText(), HasSubstr("Map could not be loaded"));
  // The two closing messages exclude each other: this one belongs to a map that was read but
  // failed while it was built, which the next test covers.
  EXPECT_THAT(LogText(), Not(HasSubstr("Could not start game because of error")));
  EXPECT_TRUE(View->FigureList.empty());
}

// Read, but an object's set-up fails: the exception's line, then the one that ends the game.
TEST_F(MapLoadingTest, AMapThatFailsWhileItIsBuiltSaysSoUnderItsException) {
  WriteMap(LittleMap());
  // Set after the map is written and before it is loaded, so the file itself is good and only the
  // set-up fails.
  Objects.FailInit = true;
  EXPECT_FALSE(LoadLittle());
  const std::string Log = LogText();
  // The searched text stops short of the object's name, so the check does not depend on which
  // object fails first.
  const size_t Exception = Log.find("Main.LoadMapFile no set-up for "), Line = Log.find("Could not start game because of error");
  ASSERT_NE(Exception, std::string::npos) << Log;
  ASSERT_NE(Line, std::string::npos) << Log;
  EXPECT_LT(Exception, Line);
  EXPECT_THAT(Log, Not(HasSubstr("Map could not be loaded")));
}

TEST_F(MapLoadingTest, ClearingFreesTheObjectsTheArtAndTheMap) {
  WriteMap(LittleMap());
  ASSERT_TRUE(LoadLittle());
  ClearMapResources(*View, *Map);
  EXPECT_EQ(FigureInstances->Count(), 0);
  EXPECT_EQ(Figures->Count(), 0);
  EXPECT_EQ(Themes->Count(), 0);
  EXPECT_TRUE(View->FigureList.empty());
  // A cleared map keeps one zone rather than none.
  EXPECT_EQ(Map->GetZoneCount(), 1);
  // The next map loads into the cleared one.
  ASSERT_TRUE(LoadLittle());
  // One entry for each of the four objects: bob, the door, the light's empty one and the corner. A
  // larger count would mean that entries of the first load had survived the clearing.
  EXPECT_EQ(FigureInstances->Count(), 4) << "the light's entry stays empty";
}

TEST_F(MapLoadingTest, TheMapsMachineryComesAsItsOwnClassesAndGoesWithTheMap) {
  // Three of the four objects share the second art entry and still become different classes, so
  // the class cannot come from the art.
  TLvlWriter W = loaderfixtures::StartMap();
  W.ObjectList({"editor\\gridspace", "editor\\soundplayer"});
  W.Object(0, 0, 0, 0, 0,
           {{"BaseClassAncestor", "gsontrigger"}, {"GUID", "stone"}, {"TriggerEnabled", "True"},
            {"OnTrigger", "say(hi);"}, {"ListOfTiles", "(64,32)"}});
  W.Object(10, 10, 0, 1, 0, {{"BaseClassAncestor", "eventtimer"}, {"GUID", "bell"}, {"Interval", "5"}});
  W.Object(20, 20, 0, 1, 0, {{"BaseClassAncestor", "soundplayer"}, {"GUID", "hum"}, {"Continuous", "True"}});
  W.Object(30, 30, 0, 1, 0, {{"BaseClassAncestor", "pathcorner"}, {"GUID", "corner"}, {"Delay", "4"}});
  W.Scene({0x808080, 60, 1, "Default Scene"});
  WriteMap(W);
  ASSERT_TRUE(LoadLittle());
  // The trigger receives the first zone after zone 0, and its script is found by that number.
  TTrigger* Stone = TriggerOfZone(1);
  ASSERT_NE(Stone, nullptr);
  EXPECT_EQ(Stone->OnTrigger, "say(hi);");
  // The list of tiles is in map pixels: with tiles 64 wide and 32 high, (64,32) is column 1, row
  // 1.
  EXPECT_EQ(Map->Cell(1, 1)->TriggerId, 1);
  // The event timer and the sound player are both kept in the sound list, in file order; the path
  // corner is found only through the registry below.
  ASSERT_EQ(Sounds->Count(), 2);
  EXPECT_EQ(dynamic_cast<TEventTimer*>(static_cast<TObject*>(Sounds->Get(0)))->Interval, 5);
  EXPECT_TRUE(dynamic_cast<TSoundPlayer*>(static_cast<TObject*>(Sounds->Get(1)))->Continuous);
  EXPECT_EQ(dynamic_cast<TPathCorner*>(FigureInstances->Objects(FigureInstances->IndexOf("corner")))->Delay, 4);
  std::string Script;
  // The play orders find the script from the zone number alone, the same link that the cell's
  // TriggerId gives.
  EXPECT_TRUE(DefaultPlayOrders().TriggerScriptOfZone(1, Script));
  EXPECT_EQ(Script, "say(hi);");
  ClearMapResources(*View, *Map);  // the art-less objects are freed with the map
  EXPECT_EQ(Sounds->Count(), 0);
  EXPECT_EQ(TriggerOfZone(1), nullptr);
}

// The first theme's songs become the song list and fade in; a first theme without songs (a line
// with no "=") leaves the music that plays as it was.
TEST_F(MapLoadingTest, TheFirstThemesSongsPlayAndAThemeWithoutSongsLeavesTheMusic) {
  // Set up and undone by constructor and destructor, so the global and the backend are restored
  // even when an ASSERT leaves the test early.
  struct TSilentMusic {
    TSilentMusic() {
      // The silent backend is chosen before the control is made and set up, so no real sound
      // device is used.
      snd::SetBackend(snd::TSoundBackend::Silent);
      Control = std::make_unique<TSoundControl>();
      Control->SoundPath = GamePath;
      Control->Setup();
      SoundControl = Control.get();
    }
    ~TSilentMusic() {
      // The global is cleared before the control it points to is freed.
      SoundControl = nullptr;
      Control.reset();
      snd::SetBackend(snd::TSoundBackend::Auto);
    }
    std::unique_ptr<TSoundControl> Control;
  } Music;
  TSoundControl& Sound = *Music.Control;
  struct TCase { bool WithTheme; const char* SongList; bool Fading; } Cases[] = {
      {true, "fill_S1.ogg", true},
      {false, "old.ogg", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.WithTheme ? "a theme with a song" : "a theme without songs");
    // Every round starts from a known list with no fade, so an untouched "old.ogg" can be told
    // from a list that the loading set.
    Sound.SetCurrentSongList("old.ogg");
    Sound.Fading = false;
    TLvlWriter W = LittleMap();
    // This map brings no theme of its own. "quiet" is put into the list before the loading and is
    // therefore the first theme, and having no "=" it names no songs.
    if (!C.WithTheme) {
      W = loaderfixtures::StartMap();
      W.Scene({0x808080, 60, 1, "Default Scene"});
      Themes->Add("quiet");
    }
    WriteMap(W);
    ASSERT_TRUE(LoadLittle());
    EXPECT_EQ(Sound.SongList, C.SongList);
    EXPECT_EQ(Sound.HasSongList, true);
    EXPECT_EQ(Sound.Fading, C.Fading);
    // Empties the themes between the rounds; otherwise "calm" would still be the first theme in
    // the second one and its song would play again.
    ClearMapResources(*View, *Map);
  }
}

}  // namespace
