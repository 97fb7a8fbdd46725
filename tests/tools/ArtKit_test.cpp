// The art kit read back through the resource loader: the layered humanoid drawn in all eight
// facings and its actions, and the map art with its masks, anchors, piece lists and scripts.
#include "tools/writers/ArtKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "mapengine/resources/StaticResources.h"
#include "tests/mapengine/characterart/LayerFixtures.h"

namespace {

using layerfixtures::LayerTestBase;
using layerfixtures::TPixels;
using layerfixtures::TWearer;
using testing::HasSubstr;
using testing::Not;

// Writes the kit's resources as files, opens them again through the resource loader and checks the
// loaded fields, scripts and pixels against the kit's own constants. Everything a test opens has
// to be written first. Pictures are drawn on planes filled with Background, so Drawn counts the
// pixels a picture covers and Differing compares two pictures point by point. Each test ends by
// searching the log for "rror", which finds both "Error" and "error", so a complaint from the
// loader fails it even when the fields look right.
class ArtKitTest : public LayerTestBase {
 protected:
  // Writes the resource under the art folder at its name.
  void Write(const TArtResource& R) {
    // Resource names separate folders with a backslash, while the file needs "/":
    // "sprites\hero.pox" is written to "sprites/hero.pox" below ArtPath.
    std::string Path = R.Name;
    for (char& C : Path)
      if (C == '\\') C = '/';
    WritePoxFile(ArtPath + Path, R.Pox());
  }
  // Pixels of the plane that differ between A and B.
  static int32_t Differing(const TPixels& A, const TPixels& B) {
    // Each unequal pair adds one. The loop runs over A's pixels, so B must be at least as large.
    int32_t N = 0;
    for (size_t I = 0; I < A.Px.size(); ++I) N += A.Px[I] != B.Px[I];
    return N;
  }
  // A picture pixel that happens to have the Background colour is not counted, so the result can
  // be too low but not too high.
  static int32_t Drawn(const TPixels& P, int32_t FromRow = 0) {
    int32_t N = 0;
    for (int32_t Y = FromRow; Y < P.H; ++Y)
      for (int32_t X = 0; X < P.W; ++X) N += P.At(X, Y) != Background;
    return N;
  }
  static constexpr uint16_t Background = 0x8410;
};

TEST_F(ArtKitTest, TheLayeredHumanoidInAllEightFacings) {
  // The character names its layers by the folder "humanoid", so they are written under that same
  // name before the character is opened.
  for (const TArtResource& Layer : KitHumanoidLayers("humanoid")) Write(Layer);
  Write(KitLayeredCharacter("sprites\\hero.pox", "humanoid"));
  std::unique_ptr<TResource> R = OpenResource("sprites\\hero");
  auto* Hero = dynamic_cast<TCharacterResource*>(R.get());
  ASSERT_NE(Hero, nullptr);
  ASSERT_TRUE(Hero->Layered);
  ASSERT_NE(Hero->NakedLayer, nullptr);
  ASSERT_NE(Hero->HeadLayer, nullptr);
  EXPECT_FALSE(Hero->Female);
  EXPECT_EQ(Hero->NakedLayer->GetFrameCount(), HumanoidImageCount());
  EXPECT_EQ(Hero->ImageWidth, HumanoidWidth);
  EXPECT_EQ(Hero->CollisionHeight, HumanoidFootY);

  // Every action has its eight facing scripts, in the loader's facing order, on existing images.
  ASSERT_EQ(Hero->Scripts.Count(), int32_t(HumanoidActions().size()) * 8);
  // Runs through all the scripts, eight for each action: facing 2 of the second action is script 1
  // * 8 + 2 = 10.
  int32_t Index = 0;
  for (const TKitAction& A : HumanoidActions())
    for (int32_t F = 0; F < FacingCount; ++F) {
      const char* Facing = KitFacingName(F);
      SCOPED_TRACE(std::string(A.Name) + Facing);
      EXPECT_EQ(Hero->Scripts[Index], std::string(A.Name) + Facing);
      // The index moves on only here, after the name check above has used it.
      const TScript* S = Hero->ScriptAt(Index++);
      ASSERT_NE(S, nullptr);
      EXPECT_EQ(S->FrameCount, A.Frames);
      EXPECT_EQ(S->Mode, std::string(A.End) == "loop" ? smLoop : smEnd);
      // Both the frame positions and the image numbers count from 1, so the last image's number
      // equals the image count and is still allowed.
      for (int32_t K = 1; K <= S->FrameCount; ++K) EXPECT_LE(S->Frames[K], HumanoidImageCount());
    }
  EXPECT_EQ(Hero->Attack1TriggerFrame, 4);
  EXPECT_EQ(Hero->AttackCount, 1);
  EXPECT_EQ(Hero->Speed, 4);
  EXPECT_EQ(Hero->RunSpeed, 8);

  // Dressed in all the equipment, each facing draws a body of its own.
  TWearer Wearer;
  Wearer.Equipment[slChest1] = Layer("humanoid\\tunic");
  Wearer.Equipment[slLeg1] = Layer("humanoid\\trousers");
  Wearer.Equipment[slBoot] = Layer("humanoid\\boots");
  Wearer.Equipment[slWeapon] = Layer("humanoid\\sword");
  Wearer.Equipment[slShield] = Layer("humanoid\\shield");
  Wearer.Equipment[slOuter] = Layer("humanoid\\cloak");
  ASSERT_NE(Layer("humanoid\\cloak")->LinkedLayer, nullptr);
  auto Render = [&](int32_t Action, int32_t Facing, int32_t Frame) {
    TPixels P(HumanoidWidth, HumanoidHeight, Background);
    // HumanoidImage counts from 0 and the wearer's Frame from 1, so image 0 is shown as frame 1.
    Wearer.Frame = uint16_t(HumanoidImage(Action, Facing, Frame) + 1);
    Hero->RenderLayers(&Wearer, P.Desc());
    return P;
  };
  std::vector<TPixels> Facings;
  for (int32_t F = 0; F < 8; ++F) Facings.push_back(Render(0, F, 0));
  for (int32_t F = 0; F < 8; ++F) {
    SCOPED_TRACE(KitFacingName(F));
    EXPECT_GT(Drawn(Facings[size_t(F)]), 800);
    // Compares each facing with the ones before it, so each of the 28 pairs is checked once.
    for (int32_t G = 0; G < F; ++G) EXPECT_GT(Differing(Facings[size_t(F)], Facings[size_t(G)]), 500) << KitFacingName(G);
    // Walking moves the legs: the lower part of the body differs between the steps.
    const TPixels Step1 = Render(1, F, 0), Step2 = Render(1, F, 4);
    // Counts only from 26 rows above the foot downwards, so that movement higher up, such as the
    // arms, cannot pass for a step.
    int32_t Legs = 0;
    for (int32_t Y = HumanoidFootY - 26; Y < HumanoidHeight; ++Y)
      for (int32_t X = 0; X < HumanoidWidth; ++X) Legs += Step1.At(X, Y) != Step2.At(X, Y);
    EXPECT_GT(Legs, 60);
  }
  // Facing away, the cloak covers the back; facing the viewer, it hangs behind the body.
  auto Reddish = [&](const TPixels& P) {
    int32_t N = 0;
    // Compares five bits of red with the upper five bits of green: red must exceed 12 and be more
    // than twice the green. Background has 16 of both, and 16 is not above 32, so the empty plane
    // adds nothing.
    for (uint16_t Px : P.Px) N += (Px >> 11) > 2 * ((Px >> 6) & 31) && (Px >> 11) > 12;
    return N;
  };
  EXPECT_GT(Reddish(Facings[4]), 3 * Reddish(Facings[0]));
  EXPECT_THAT(LogText(), Not(HasSubstr("rror")));
}

TEST_F(ArtKitTest, MapArtReadsBackAsItsResourceClasses) {
  TArtResource Floor = KitFloorTiles("tiles\\stone.pox", TKitFloor::Stone, 3);
  TArtResource Diamonds = KitDiamondTiles("tiles\\edge.pox");
  TArtResource Wall = KitWall("staticobject\\wall.pox", TKitWall::AlongNE);
  TArtResource Crate = KitCrate("staticobject\\crate.pox");
  TArtResource Door = KitDoor("sprites\\door.pox");
  TArtResource Gate = KitDoor("sprites\\gate.pox", true);
  TArtResource Ball = KitProjectile("sprites\\ball.pox");
  for (const TArtResource* A : {&Floor, &Diamonds, &Wall, &Crate, &Door, &Gate, &Ball}) Write(*A);

  std::unique_ptr<TResource> R = OpenResource("tiles\\stone");
  ASSERT_NE(dynamic_cast<TTileResource*>(R.get()), nullptr);
  EXPECT_EQ(R->GetFrameCount(), 3);
  EXPECT_EQ(R->ImageWidth, KitTileWidth);
  EXPECT_EQ(R->ImageHeight, KitTileHeight);
  TPixels Tile(KitTileWidth, KitTileHeight, Background);
  R->Image->Draw(0, 0, 0, Tile.Desc());
  // Holds only if the tile has no gaps and no pixel of the Background colour, since either would
  // lower the count.
  EXPECT_EQ(Drawn(Tile), KitTileWidth * KitTileHeight) << "a floor tile covers its cell";

  R = OpenResource("tiles\\edge");
  auto* Pieces = dynamic_cast<TTileResource*>(R.get());
  ASSERT_NE(Pieces, nullptr);
  ASSERT_NE(Pieces->TileIni, nullptr);
  EXPECT_EQ(Pieces->TileIni->ReadString("ImageList", "Center", ""), "1,2");
  // The piece lists number the images from 1, so 14 names the last of the fourteen images.
  EXPECT_EQ(Pieces->TileIni->ReadString("ImageList", "SSCornerIn", ""), "14");
  EXPECT_EQ(R->GetFrameCount(), 14);
  TPixels Diamond(KitTileWidth, KitTileHeight, Background);
  R->Image->Draw(0, 0, 0, Diamond.Desc());
  EXPECT_EQ(Diamond.At(0, 0), Background) << "outside the diamond";
  EXPECT_NE(Diamond.At(32, 16), Background);

  // Assigning to R destroys the resource it held, so Pieces must not be used from here on; the
  // same goes for each later pointer taken from R.
  R = OpenResource("staticobject\\wall");
  auto* W = dynamic_cast<TStaticResource*>(R.get());
  ASSERT_NE(W, nullptr);
  TStringIniFile Keys(W->IniText);
  std::vector<uint16_t> Mask, Anchors;
  ParseWordList(Keys.ReadString("Header", "CollisionMask", ""), Mask);
  ParseWordList(Keys.ReadString("Header", "DepthAnchors", ""), Anchors);
  EXPECT_EQ(Mask.size(), size_t(2 * 4)) << "two strips, four blocks";
  EXPECT_EQ(Mask[0] & 1, 1) << "the lowest, leftmost sub-cell is wall";
  EXPECT_EQ(Anchors.size(), size_t(5));
  // Sorted when read backwards means that the anchors never grow from left to right. Equal
  // neighbours pass, so 9, 7, 7, 5 would do.
  EXPECT_TRUE(std::is_sorted(Anchors.rbegin(), Anchors.rend())) << "the foot rises along the wall";

  R = OpenResource("staticobject\\crate");
  ASSERT_NE(dynamic_cast<TStaticResource*>(R.get()), nullptr);
  EXPECT_EQ(R->GetFrameCount(), 1);

  R = OpenResource("sprites\\door");
  auto* D = dynamic_cast<TDoorResource*>(R.get());
  ASSERT_NE(D, nullptr);
  EXPECT_EQ(R->GetFrameCount(), 4);
  ASSERT_NE(R->GetScript("Open"), nullptr);
  // Closing begins on image 4, the last of the door's four.
  EXPECT_EQ(R->GetScript("Close")->FrameAt(1), 4);
  EXPECT_TRUE(R->Highlightable);
  // Along "\" the door is the mirror image of the one along "/", and stands on the mirrored foot.
  std::unique_ptr<TResource> Mirrored = OpenResource("sprites\\gate");
  ASSERT_NE(dynamic_cast<TDoorResource*>(Mirrored.get()), nullptr);
  // Mirroring turns a distance from the left edge into one from the right: in an image 100 wide, a
  // foot at 30 would move to 70. The height of the foot stays the same.
  EXPECT_EQ(Mirrored->CollisionOffset, R->ImageWidth - R->CollisionOffset);
  EXPECT_EQ(Mirrored->CollisionHeight, R->CollisionHeight);
  TPixels Slash(R->ImageWidth, R->ImageHeight, Background), Back(R->ImageWidth, R->ImageHeight, Background);
  R->Image->Draw(0, 0, 0, Slash.Desc());
  Mirrored->Image->Draw(0, 0, 0, Back.Desc());
  // Column X is compared with column W - 1 - X, so column 0 meets the last one; a single pixel out
  // of place fails the test.
  int32_t Unmatched = 0;
  for (int32_t Y = 0; Y < Slash.H; ++Y)
    for (int32_t X = 0; X < Slash.W; ++X) Unmatched += Slash.At(X, Y) != Back.At(Slash.W - 1 - X, Y);
  EXPECT_EQ(Unmatched, 0);
  // Two empty pictures would mirror each other as well, so this makes sure that a door was drawn.
  EXPECT_GT(Drawn(Back), 2000);

  R = OpenResource("sprites\\ball");
  auto* P = dynamic_cast<TProjectileResource*>(R.get());
  ASSERT_NE(P, nullptr);
  EXPECT_EQ(P->BlendMode, 9);
  EXPECT_FALSE(P->Shadow);
  // Sixteen matches two sets of scripts, Default and Explode, with one for each of the eight
  // facings.
  EXPECT_EQ(P->Scripts.Count(), 16);
  EXPECT_NE(P->GetScript("DefaultNE"), nullptr);
  EXPECT_NE(P->GetScript("ExplodeSW"), nullptr);
  TPixels S(48, 48, Background), E(48, 48, Background);
  P->Image->Draw(0, 0, 0, S.Desc());
  // Draw counts images from 0; 2 * 4 steps over two facings of four images each, so both pictures
  // show the start of a facing.
  P->Image->Draw(2 * 4, 0, 0, E.Desc());
  EXPECT_GT(Differing(S, E), 20) << "the tail trails another way in each facing";
  EXPECT_THAT(LogText(), Not(HasSubstr("rror")));
}

}  // namespace
