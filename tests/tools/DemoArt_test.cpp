// The demo's art in the demo's archives: every piece is found by the resource loader at the name
// a map gives it, from the archive its first letters choose, as the class its type makes.
#include "tools/writers/DemoArt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <typeinfo>

#include "base/PAKControl.h"
#include "base/VRX.h"
#include "base/dtPakFile.h"
#include "mapengine/resources/StaticResources.h"
#include "tests/mapengine/characterart/LayerFixtures.h"
#include "tools/writers/DemoBase.h"

namespace {

using layerfixtures::LayerTestBase;
using testing::HasSubstr;
using testing::Not;

// The demo's game folder is written once for the suite (drawing the humanoid takes a while).
class DemoArtTest : public LayerTestBase {
 protected:
  // Runs before the first test of the suite. The base is written before the art, so that
  // WriteDemoArt works on archives that already hold the base entries; the last test relies on
  // this order.
  static void SetUpTestSuite() {
    SuiteDir = CreateUniqueFolder(testing::TempDir(), "demoart") + "/";
    ASSERT_TRUE(VRXInit(ZARN_GAME_DIR));
    WriteDemoBase(SuiteDir);
    WriteDemoArt(SuiteDir);
    VRXShutDown();
  }
  static void TearDownTestSuite() { DeleteTree(SuiteDir, testing::TempDir()); }
  void SetUp() override {
    LayerTestBase::SetUp();
    GameDir = SuiteDir;
    for (int I = 0; I < 3; ++I) {
      Archives[I].SetFileName(GameDir + DemoArchiveNames[I]);
      *Libs[I] = &Archives[I];
    }
    ArtPath = GameDir;  // nothing loose there: everything comes from the archives
  }
  void TearDown() override {
    // The globals point into this fixture's Archives, and the fixture object is destroyed after
    // each test, so they must not outlive it.
    for (TPakManager** Lib : Libs) *Lib = nullptr;
    LayerTestBase::TearDown();
  }
  static std::string SuiteDir;
  std::string GameDir;
  TPakManager Archives[3];
  TPakManager** Libs[3] = {&SpriteLib, &StaticLib, &EngineLib};
};
std::string DemoArtTest::SuiteDir;

TEST_F(DemoArtTest, EveryPieceLoadsFromItsArchive) {
  struct TCase {
    std::string Name;
    const std::type_info& Type;
  } Cases[] = {
      {std::string("tiles\\") + DemoStoneTiles, typeid(TTileResource)},
      {std::string("tiles\\") + DemoGrassTiles, typeid(TTileResource)},
      {std::string("tiles\\") + DemoDirtTiles, typeid(TTileResource)},
      {std::string("tiles\\") + DemoGrassDiamonds, typeid(TTileResource)},
      {DemoWallNE, typeid(TStaticResource)},
      {DemoWallNW, typeid(TStaticResource)},
      {DemoPillar, typeid(TStaticResource)},
      {DemoCrate, typeid(TStaticResource)},
      {DemoDoor, typeid(TDoorResource)},
      {DemoGate, typeid(TDoorResource)},
      {DemoFireball, typeid(TProjectileResource)},
      {DemoPeasant, typeid(TCharacterResource)},
      {DemoKnight, typeid(TCharacterResource)},
      {DemoGuard, typeid(TCharacterResource)},
      {DemoHero, typeid(TCharacterResource)},
      {DemoThug, typeid(TCharacterResource)},
      {DemoCompanion, typeid(TCharacterResource)},
      {DemoTownsman, typeid(TCharacterResource)},
      {DemoTownswoman, typeid(TCharacterResource)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::unique_ptr<TResource> R = OpenResource(C.Name);
    ASSERT_NE(R, nullptr);
    // typeid of a reference gives the object's own class, so a class derived from the expected one
    // fails here, where a dynamic_cast would let it pass.
    const TResource& Got = *R;
    EXPECT_EQ(typeid(Got), C.Type);
    if (auto* Character = dynamic_cast<TCharacterResource*>(R.get())) {
      EXPECT_EQ(Character->Layered, C.Name == DemoPeasant || C.Name == DemoKnight);
      // A layered character has its frames counted in its naked layer, the others in the resource
      // itself.
      EXPECT_GT(Character->Layered ? Character->NakedLayer->GetFrameCount() : Character->GetFrameCount(), 300);
      EXPECT_EQ(Character->Scripts.Count(), 72);
    } else {
      EXPECT_GT(R->GetFrameCount(), 0);
    }
  }
  std::unique_ptr<TResource> Knight = OpenResource(DemoKnight);
  EXPECT_EQ(static_cast<TCharacterResource&>(*Knight).LayerNames[slWeapon], "sword");
  // EXPECT rather than ASSERT: a missing layer is reported by name and the rest are still tried.
  for (const char* Layer : {"body", "head", "tunic", "trousers", "boots", "sword", "shield", "cloak", "cloakback"})
    EXPECT_NE(PartManager->GetLayerResource(std::string(DemoHumanoidLayers) + "\\" + Layer), nullptr) << Layer;
  // Without its first letter the word matches both "Error" and "error".
  EXPECT_THAT(LogText(), Not(HasSubstr("rror")));
}

// Rewrites the archives in the folder the whole suite shares, so the result has to serve the other
// test as well.
TEST_F(DemoArtTest, TheBaseEntriesStayAndWritingAgainReplaces) {
  TPakFile Engine;
  Engine.Open(GameDir + DemoArchiveNames[2]);
  const int Count = Engine.Count();
  EXPECT_TRUE(Engine.Exists("engine\\readme.txt"));
  EXPECT_TRUE(Engine.Exists("engine\\layeredimages\\humanoid\\body.pox"));
  WriteDemoArt(GameDir);
  TPakFile Again;
  Again.Open(GameDir + DemoArchiveNames[2]);
  // The count would grow if the second writing added its pieces beside the old ones, and shrink if
  // it dropped the base entries. A second TPakFile is opened to read the archive as it now stands.
  EXPECT_EQ(Again.Count(), Count);
}

}  // namespace
