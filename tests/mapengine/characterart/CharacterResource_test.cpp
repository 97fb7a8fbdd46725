// Character and layer resources: the header keys, frames to back, linked layers and in-use marks,
// the male and female layer orders, the layered drawing with its blending, outline, shadows,
// cast look and effects, flattening the player's look, round trips and bad layered files.
#include "mapengine/characterart/CharacterResource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

#include "tests/mapengine/characterart/LayerFixtures.h"
#include "tests/support/ProgramSeamStub.h"

namespace {

using layerfixtures::LayerTestBase;
using layerfixtures::Px565;
using layerfixtures::TPixels;
using layerfixtures::TWearer;
using resfixtures::TTestCanvas;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Layer and character files are written with chosen header text, read back through the engine's
// loader and checked by their fields, by pointer equality with cached layers, or by single pixels.
// WriteLayer makes solid blocks, so the colour left at a pixel tells which layer was drawn there
// last. The files must exist before Character or Layer is called, because loading resolves layer
// names at once. Figure frames count from 1 and images from 0, so frame 1 shows image 0.
// LayerOrderTest draws into a small plane of its own, while LayeredDrawTest goes through the
// figure's Render onto a back buffer.
constexpr TColor Skin = RGB(200, 144, 96), Hair = RGB(96, 48, 0), Cloth = RGB(0, 0, 200), Cape = RGB(200, 0, 200 - 8);

// The base fixture empties the layer cache in TearDown, so a pointer from Layer() is good for one
// test at most. Derived fixtures have to run this SetUp before they write or load a layer.
class CharacterResourceTest : public LayerTestBase {
 protected:
  // The images a layer flags to back, as a list.
  static std::vector<int32_t> ToBack(const TLayerResource& L) {
    // Probes each index in rising order, so the result is sorted and free of duplicates whatever
    // the order in the header's list.
    std::vector<int32_t> Images;
    for (int32_t I = 0; I < LayerFramesToBackCount; ++I)
      if (L.IsFrameToBack(I)) Images.push_back(I);
    return Images;
  }
  // The text ends inside the [Layers] section, so a caller can append further slot keys such as
  // "weapon=sword" directly, while anything for the main header has to come before it.
  static std::string LayersText(const std::string& Naked, const std::string& Head) {
    return "[Layers]\r\nnaked=" + Naked + "\r\nhead=" + Head + "\r\n";
  }
};

TEST_F(CharacterResourceTest, HeaderKeysAndDefaults) {
  WriteLayer("male\\body", Skin);
  WriteLayer("male\\head", Hair);
  // The "CC" file carries one image and a bare size header, so the values checked below are what
  // the loader falls back to when a key or section is absent.
  std::unique_ptr<TCharacterResource> Plain = Character(Header(), "CC", Blocks(1, 8, 8, {Skin}).get());
  ASSERT_NE(Plain, nullptr);
  EXPECT_FALSE(Plain->Layered);
  EXPECT_EQ(Plain->GetFrameCount(), 1);
  EXPECT_EQ(Plain->Attack1TriggerFrame, 1);
  EXPECT_EQ(Plain->BowAttackTriggerFrame, 1);
  EXPECT_EQ(Plain->CastTriggerFrame, 1);
  EXPECT_EQ(Plain->ThrowTriggerFrame, 2);
  EXPECT_EQ(Plain->AttackCount, 0) << "no Action Attack1";
  EXPECT_EQ(Plain->Gender, "male");
  EXPECT_TRUE(Plain->UseCastAnimation);
  EXPECT_FALSE(Plain->Female);
  EXPECT_EQ(Plain->NakedLayer, nullptr);
  EXPECT_EQ(Plain->Properties.Count(), 0);
  EXPECT_EQ(Plain->BodyTint.R, 100);
  EXPECT_EQ(Plain->HeadTint.B, 100);

  // Attack3 has no section here. Three attack sections give a count of 2, while the round trip
  // test below gets 1 from Attack1 alone, so Attack4 beyond the gap adds nothing.
  const std::string Text = Header() +
                           "Gender=Female\r\nUseCastAnimation=FALSE\r\n"
                           "[Action Attack1]\r\nTriggerFrame=4\r\n[Action Attack2]\r\n[Action Attack4]\r\n"
                           "[Action BowAttack]\r\nTriggerFrame=5\r\n[Action Cast]\r\nTriggerFrame=6\r\n"
                           "[Action Throw]\r\nTriggerFrame=7\r\n" +
                           LayersText("male\\body.pox", "MALE\\Head") +
                           "leg1=trousers\r\nshield=buckler\r\nmisc3=ring\r\n"
                           "[Properties]\r\nhitpoints=40\r\nname=Guard Two\r\n";
  std::unique_ptr<TCharacterResource> C = Character(Text);
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->Layered);
  EXPECT_EQ(C->Image, nullptr);
  EXPECT_EQ(C->Attack1TriggerFrame, 4);
  EXPECT_EQ(C->BowAttackTriggerFrame, 5);
  EXPECT_EQ(C->CastTriggerFrame, 6);
  EXPECT_EQ(C->ThrowTriggerFrame, 7);
  EXPECT_EQ(C->AttackCount, 2) << "Attack1, Attack2 and Attack4";
  EXPECT_EQ(C->Gender, "female");
  EXPECT_FALSE(C->UseCastAnimation);
  EXPECT_FALSE(C->Female) << "the body kind follows the naked layer's name, not Gender";
  EXPECT_EQ(C->NakedLayerName, "male\\body.pox");
  // The key was written with ".pox" and the head's in other capitals, yet both give the very
  // objects that Layer() returns for the plain names. The stored NakedLayerName keeps the text as
  // it was written.
  EXPECT_EQ(C->NakedLayer, Layer("male\\body"));
  EXPECT_EQ(C->HeadLayer, Layer("male\\head"));
  EXPECT_EQ(C->LayerNames[slLeg1], "trousers");
  EXPECT_EQ(C->LayerNames[slShield], "buckler");
  EXPECT_EQ(C->LayerNames[slMisc3], "ring");
  EXPECT_EQ(C->LayerNames[slBoot], "");
  EXPECT_EQ(C->Properties.Text(), "hitpoints=40\r\nname=Guard Two\r\n");
  EXPECT_THAT(LogText(), Not(HasSubstr("rror")));
}

TEST_F(CharacterResourceTest, AFemaleNakedLayerInAnyCaseMakesAFemaleBody) {
  // "BodyFeMale" sets Female through its mixed-case name alone. The header has no Gender key, so
  // Gender stays "male" beside it, and the empty head key leaves HeadLayer null.
  WriteLayer("women\\BodyFeMale", Skin);
  std::unique_ptr<TCharacterResource> C = Character(Header() + LayersText("women\\BodyFeMale", ""));
  ASSERT_NE(C, nullptr);
  EXPECT_TRUE(C->Female);
  EXPECT_EQ(C->Gender, "male");
  EXPECT_NE(C->NakedLayer, nullptr);
  EXPECT_EQ(C->HeadLayer, nullptr);
}

TEST_F(CharacterResourceTest, LayerKeysAndFramesToBack) {
  // An empty entry ends the list, so "1,,5" gives just image 1, while an entry that is no number
  // is passed over, so "2, x ,4" gives 2 and 4. Spaces around a number do no harm. Of
  // "1551,1552,99999,-1,2" the numbers outside the table drop out, and ToBack returns the rest
  // sorted as 2 and 1551.
  struct TCase {
    const char* List;
    std::vector<int32_t> Images;
  } Cases[] = {
      {"0,3", {0, 3}},
      {"1,,5", {1}},
      {"2, x ,4", {2, 4}},
      {" 7 ", {7}},
      {"1551,1552,99999,-1,2", {2, 1551}},
      {"", {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.List);
    WriteLayer("kit\\tunic", Cloth, std::string("GameImageFrame=3\r\nLayeredFramesToBack=") + C.List + "\r\n");
    // The same layer name is rewritten for each case. Without emptying the cache, Layer() would
    // hand back the resource of the case before and the new header would not be read.
    FigureList.Clear();
    TLayerResource* L = Layer("kit\\tunic");
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->GameImageFrame, 3);
    EXPECT_EQ(L->LayerFileName, "") << "cleared once loaded";
    EXPECT_EQ(ToBack(*L), C.Images);
  }
  // A layer that was never loaded must answer false for indexes on both sides of the table, since
  // the query is made with image numbers that no one has checked against its size.
  TLayerResource Empty;
  EXPECT_FALSE(Empty.IsFrameToBack(-1));
  EXPECT_FALSE(Empty.IsFrameToBack(LayerFramesToBackCount));
  EXPECT_FALSE(Empty.IsFrameToBack(65535));
}

TEST_F(CharacterResourceTest, LinkedLayersLieInTheLayersOwnFolder) {
  // "cloakback" exists both under male and directly in the layer folder, so comparing pointers
  // shows which folder the link was looked up in. The first link names the extension and the
  // others do not, and both forms must resolve.
  WriteLayer("male\\cloakback", Cape);
  WriteLayer("male\\cloak", Cape, "LinkedLayerFile=cloakback.pox\r\n");
  WriteLayer("cloakback", Cloth);
  WriteLayer("cloak", Cloth, "LinkedLayerFile=cloakback\r\n");
  WriteLayer("male\\armour\\back", Cape);
  WriteLayer("male\\armour\\plate", Cape, "LinkedLayerFile=back\r\n");
  EXPECT_EQ(Layer("male\\cloak")->LinkedLayer, Layer("male\\cloakback"));
  EXPECT_EQ(Layer("cloak")->LinkedLayer, Layer("cloakback")) << "a layer right in the folder";
  EXPECT_EQ(Layer("male\\armour\\plate")->LinkedLayer, Layer("male\\armour\\back")) << "two folders deep";
  // The cache key is the path from the art folder down, with backslashes and without an extension.
  EXPECT_EQ(FigureList.IndexOf("engine\\layeredimages\\male\\cloakback"), 0) << "the linked layer is cached first";
}

TEST_F(CharacterResourceTest, LayersThatLinkThemselvesOrEachOtherLoadOnce) {
  WriteLayer("loop\\self", Cape, "LinkedLayerFile=self\r\n");
  // Loading a asks for b, and b in turn asks for a, which is still being loaded. That second
  // request yields null, so the ring becomes the chain a to b, and b ends it.
  WriteLayer("loop\\a", Cape, "LinkedLayerFile=b\r\n");
  WriteLayer("loop\\b", Cloth, "LinkedLayerFile=a\r\n");
  TLayerResource* Self = Layer("loop\\self");
  ASSERT_NE(Self, nullptr);
  EXPECT_EQ(Self->LinkedLayer, nullptr);
  TLayerResource* A = Layer("loop\\a");
  ASSERT_NE(A, nullptr);
  // This returns the b that was cached as a's link. It is not loaded again, so its own link stays
  // null even though a is complete by now.
  TLayerResource* B = Layer("loop\\b");
  EXPECT_EQ(A->LinkedLayer, B);
  EXPECT_EQ(B->LinkedLayer, nullptr) << "b was loaded while a was";
  EXPECT_EQ(FigureList.Count(), 3);
  EXPECT_THAT(LogText(), HasSubstr("links itself"));
  // Both marks are cleared so that a true on b can only have come through a. The chain ends at b,
  // and so does the passing on.
  A->InUse = B->InUse = false;
  A->SetReload(true);
  EXPECT_TRUE(B->InUse);
}

TEST_F(CharacterResourceTest, MarksReachTheNakedHeadAndLinkedLayers) {
  WriteLayer("m\\body", Skin);
  WriteLayer("m\\head", Hair);
  WriteLayer("m\\back", Cape);
  WriteLayer("m\\cloak", Cape, "LinkedLayerFile=back\r\n");
  std::unique_ptr<TCharacterResource> C = Character(Header() + LayersText("m\\body", "m\\head"));
  TLayerResource* Cloak = Layer("m\\cloak");
  // Clears the mark on everything in the cache first. Otherwise a mark left from loading would
  // look the same as one set by SetReload.
  for (int I = 0; I < FigureList.Count(); ++I) static_cast<TResource*>(FigureList.Objects(I))->InUse = false;
  C->SetReload(true);
  EXPECT_TRUE(C->NakedLayer->InUse);
  EXPECT_TRUE(C->HeadLayer->InUse);
  // The cloak is in the cache but neither worn nor named by this character, so marking the
  // character must leave it alone.
  EXPECT_FALSE(Cloak->InUse);
  C->SetReload(false);
  EXPECT_FALSE(C->InUse);
  EXPECT_TRUE(C->NakedLayer->InUse) << "only a mark is passed on";
  Cloak->SetReload(true);
  EXPECT_TRUE(Cloak->LinkedLayer->InUse);
}

// ---- the layer orders ----

// Every slot's layer is a full block of its own colour; the colour left in the plane tells which
// layer was drawn last.
class LayerOrderTest : public CharacterResourceTest {
 protected:
  void SetUp() override {
    CharacterResourceTest::SetUp();
    // A layer is made for each slot, also for slots that the female order leaves out, because the
    // test below has to show that those are not drawn.
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
      const std::string Name = "slots\\s" + IntToStr(Slot);
      WriteLayer(Name, SlotColor(Slot), "LayeredFramesToBack=0\r\n");  // image 0 to back, image 1 in front
      SlotLayers[size_t(Slot)] = Layer(Name);
    }
    WriteLayer("slots\\naked", Skin);
    WriteLayer("slots\\female", Skin);
    WriteLayer("slots\\head", Hair);
  }
  // In 5-6-5 form the slot becomes red Slot, green 63 - 3 * Slot and blue 31 - Slot. Slot 2 is
  // RGB(16, 228, 232), which packs to 2, 57, 29. The steps of 8 and 4 match the bits lost in
  // packing, so neighbouring slots stay distinct. Slot must not exceed 21, or green would turn
  // negative.
  static TColor SlotColor(int32_t Slot) { return RGB(8 * Slot, 4 * (63 - 3 * Slot), 8 * (31 - Slot)); }

  // The colour at the centre of the body drawn with the layers of Slots worn, in frame Frame.
  uint16_t Drawn(TCharacterResource& R, std::vector<int32_t> Slots, uint16_t Frame) {
    // A fresh figure and plane for each call keep one drawing from leaking into the next. The
    // plane starts filled with 1, so a result of 1 means that nothing reached the centre.
    TWearer Wearer;
    for (int32_t S : Slots) Wearer.Equipment[size_t(S)] = SlotLayers[size_t(S)];
    Wearer.Frame = Frame;
    TPixels P(8, 8);
    R.RenderLayers(&Wearer, P.Desc());
    return P.At(4, 4);
  }
  // The head's place in an order list is a marker and not an equipment slot, so it is tested
  // before a slot colour is computed.
  uint16_t ColorOf(int32_t Slot) const { return Slot == HeadInLayerOrder ? Px565(Hair) : Px565(SlotColor(Slot)); }

  std::array<TLayerResource*, EquipmentSlotCount> SlotLayers{};
};

TEST_F(LayerOrderTest, MaleAndFemaleOrders) {
  // Each Back list is the matching Front list reversed with the head left out, so a change to one
  // list needs the same change in the other. The female lists have no outer, chest or leg slots.
  const std::vector<int32_t> MaleBack = {slShield, slWeapon, slHelmet, slOuter, slGauntlet, slChest3, slBelt,
                                         slArm,    slChest2, slChest1, slLeg2,  slBoot,     slLeg1};
  const std::vector<int32_t> MaleFront = {slLeg1,     slBoot,  slLeg2,           slChest1, slChest2, slArm,   slBelt,
                                          slChest3,   slGauntlet, slOuter, HeadInLayerOrder, slHelmet, slWeapon, slShield};
  const std::vector<int32_t> FemaleBack = {slShield, slWeapon, slHelmet, slGauntlet, slBelt, slArm, slBoot};
  const std::vector<int32_t> FemaleFront = {slBoot, slArm, slBelt, slGauntlet, HeadInLayerOrder, slHelmet, slWeapon, slShield};
  EXPECT_EQ(std::vector<int32_t>(LayerOrder(false).Back.begin(), LayerOrder(false).Back.end()), MaleBack);
  EXPECT_EQ(std::vector<int32_t>(LayerOrder(false).Front.begin(), LayerOrder(false).Front.end()), MaleFront);
  EXPECT_EQ(std::vector<int32_t>(LayerOrder(true).Back.begin(), LayerOrder(true).Back.end()), FemaleBack);
  EXPECT_EQ(std::vector<int32_t>(LayerOrder(true).Front.begin(), LayerOrder(true).Front.end()), FemaleFront);

  // Drawn in that order: of two neighbours in a list the second covers the first.
  for (bool IsFemale : {false, true}) {
    SCOPED_TRACE(IsFemale ? "female" : "male");
    // Neither body has a naked layer, since a full block of skin would cover what is drawn behind
    // it. The head is kept to the second body because it would hide the slots that come before it
    // in the front list.
    std::unique_ptr<TCharacterResource> Body = Character(Header() + LayersText("", ""));
    std::unique_ptr<TCharacterResource> WithHead = Character(Header() + LayersText("", "slots\\head"));
    // Female is normally derived from the naked layer's name. With that name empty it has to be
    // set by hand to choose the order.
    Body->Female = WithHead->Female = IsFemale;
    const std::vector<int32_t>& Back = IsFemale ? FemaleBack : MaleBack;
    const std::vector<int32_t>& Front = IsFemale ? FemaleFront : MaleFront;
    // Frame 1 shows image 0, which is flagged to back. For the male pair slShield and slWeapon the
    // centre must end in slWeapon's colour. Checking each pair of neighbours is enough to pin down
    // the whole list.
    for (size_t I = 0; I + 1 < Back.size(); ++I)
      EXPECT_EQ(Drawn(*Body, {Back[I], Back[I + 1]}, 1), ColorOf(Back[I + 1])) << "back " << Back[I];
    for (size_t I = 0; I + 1 < Front.size(); ++I) {
      std::vector<int32_t> Worn;
      // The head cannot be worn as equipment, so it is taken out of the worn slots and supplied by
      // the WithHead body instead.
      for (int32_t S : {Front[I], Front[I + 1]})
        if (S != HeadInLayerOrder) Worn.push_back(S);
      const bool Head = Front[I] == HeadInLayerOrder || Front[I + 1] == HeadInLayerOrder;
      EXPECT_EQ(Drawn(Head ? *WithHead : *Body, Worn, 2), ColorOf(Front[I + 1])) << "front " << Front[I];
    }
    // With one slot worn alone, a centre still at 1 means the order skips it. Front can decide for
    // both frames because Back holds the same slots. For the female body slOuter must show in
    // neither frame.
    for (int32_t Slot = 0; Slot < EquipmentSlotCount; ++Slot) {
      const bool InOrder = std::find(Front.begin(), Front.end(), Slot) != Front.end();
      EXPECT_EQ(Drawn(*Body, {Slot}, 1) != 1, InOrder) << "slot " << Slot << " behind";
      EXPECT_EQ(Drawn(*Body, {Slot}, 2) != 1, InOrder) << "slot " << Slot << " in front";
    }
  }
}

TEST_F(LayerOrderTest, FlaggedLayersGoBehindTheBodyAndLinkedLayersAlways) {
  // The insets nest: the linked layer covers pixels 0 to 7, the cloak 1 to 6 and the body 2 to 5.
  // So (0, 0) sees just the linked layer, (1, 1) adds the cloak and (4, 4) has the three of them.
  WriteLayer("kit\\body", Skin, "", 2, 2);        // the centre only
  WriteLayer("kit\\back", Cape, "", 2, 0);        // the whole image
  WriteLayer("kit\\cloak", Cloth, "LinkedLayerFile=back\r\nLayeredFramesToBack=0\r\n", 2, 1);
  std::unique_ptr<TCharacterResource> R = Character(Header() + LayersText("kit\\body", ""));
  TWearer Wearer;
  Wearer.Equipment[slOuter] = Layer("kit\\cloak");
  // In frame 1 the order is cloak, linked layer, body, which leaves Cape at (1, 1) and Skin at (4,
  // 4). In frame 2 it is linked layer, body, cloak, so Cloth wins at both.
  for (uint16_t Frame : {1, 2}) {
    SCOPED_TRACE(Frame);
    Wearer.Frame = Frame;
    TPixels P(8, 8);
    R->RenderLayers(&Wearer, P.Desc());
    EXPECT_EQ(P.At(0, 0), Px565(Cape)) << "the linked layer stays behind";
    EXPECT_EQ(P.At(1, 1), Px565(Frame == 1 ? Cape : Cloth)) << "behind, the linked layer is drawn after its layer";
    EXPECT_EQ(P.At(4, 4), Px565(Frame == 1 ? Skin : Cloth)) << "to back only in image 0";
  }
}

TEST_F(LayerOrderTest, MissingLayersAndFramesPastTheTableAreSkipped) {
  std::unique_ptr<TCharacterResource> R = Character(Header() + LayersText("kit\\none", "kit\\nohead"));
  ASSERT_NE(R, nullptr);
  EXPECT_EQ(R->NakedLayer, nullptr);
  EXPECT_THAT(LogText(), HasSubstr("File Not Found"));
  TWearer Wearer;
  Wearer.Equipment[slChest1] = SlotLayers[slChest1];
  TPixels P(8, 8);
  // Frame 0 has no image, and 1553 stands for image 1552, the first number seen to drop out of the
  // to-back list. The loop asks no more than that drawing such frames returns normally, with the
  // valid frame 2 among them.
  for (uint16_t Frame : {0, 2, 1553, 2000, 65535}) {
    Wearer.Frame = Frame;
    R->RenderLayers(&Wearer, P.Desc());
  }
  Wearer.Frame = 2;
  R->RenderLayers(&Wearer, P.Desc());
  EXPECT_EQ(P.At(4, 4), Px565(SlotColor(slChest1)));
  // A plain animated figure and a null one both count as wearing nothing. This character has no
  // body either, so the plane keeps its fill value.
  TAniFigure NotACharacter(0, 0, 0, 2, true);
  TPixels Q(8, 8);
  R->RenderLayers(&NotACharacter, Q.Desc());
  R->RenderLayers(nullptr, Q.Desc());
  EXPECT_EQ(Q.At(4, 4), 1) << "nothing worn, no body";
}

// ---- drawing on the back buffer ----

class LayeredDrawTest : public CharacterResourceTest {
 protected:
  // The body fills its 8 x 8 image, and the head, inset by 3, covers just the 2 x 2 pixels in the
  // middle. That leaves points where each can be sampled alone.
  void SetUp() override {
    CharacterResourceTest::SetUp();
    Canvas = std::make_unique<TTestCanvas>(40, 40);
    FigureCanvas = Canvas.get();
    WriteLayer("kit\\body", Skin, "", 2, 0);
    WriteLayer("kit\\head", Hair, "", 2, 3);
    R = Character(Header() + LayersText("kit\\body", "kit\\head"));
    ASSERT_NE(R, nullptr);
    Wearer.ScreenX = 10;
    Wearer.ScreenY = 10;
    // The offsets do not move the picture: the first test finds the body's top left corner at (10,
    // 10), which is the screen position itself. They matter for the shadow, whose foot point lies
    // there.
    Wearer.OffsetX = 4;
    Wearer.OffsetY = 7;
    Wearer.Frame = 1;
    Wearer.SetResource(R.get());
  }
  // Members are destroyed in reverse order, so the figure goes before the resource it points to,
  // and both go before the canvas.
  std::unique_ptr<TTestCanvas> Canvas;
  std::unique_ptr<TCharacterResource> R;
  TWearer Wearer;
};

TEST_F(LayeredDrawTest, TheBodyLandsAtTheDrawPositionWithCastLookAndEffects) {
  Wearer.Render();
  EXPECT_EQ(Canvas->At(10, 10), Px565(Skin));
  // The head covers 3 to 4 within the image, so 13 to 14 on the canvas. It lies inside the body,
  // which is why the count of changed pixels is 8 * 8 = 64 and not more.
  EXPECT_EQ(Canvas->At(14, 14), Px565(Hair));
  EXPECT_EQ(Canvas->At(9, 10), TTestCanvas::Background);
  EXPECT_EQ(Canvas->Changed(), 64);
  EXPECT_EQ(Wearer.EffectsDrawn, 1);
  EXPECT_FALSE(Canvas->Surface->Locked());

  // The cast look is drawn while casting and ready, when the resource shows it.
  std::unique_ptr<TRLESprite> Glow = Blocks(2, 8, 8, {RGB(0, 64, 0)});
  WriteArt("glow.pox", TPoxFile{"SC", Header(), Glow.get()});
  std::unique_ptr<TResource> Cast = OpenResource("glow");
  Wearer.Cast = Cast.get();
  Wearer.ScriptPos = 1;
  // The pixel is compared with the bare skin colour, so a case tells whether the glow touched it
  // and not how it was mixed. Casting with a recovery count of 3 must still show the body alone.
  struct TCase {
    bool Casting;
    int32_t Recovery;
    bool Shown;
  } Cases[] = {{false, 0, false}, {true, 3, false}, {true, 0, true}};
  for (const TCase& C : Cases) {
    Canvas->Fill(TTestCanvas::Background);
    Wearer.Casting = C.Casting;
    Wearer.Recovery = C.Recovery;
    Wearer.Render();
    EXPECT_EQ(Canvas->At(10, 10) != Px565(Skin), C.Shown) << C.Casting << " " << C.Recovery;
  }
  // The figure is still casting with recovery 0 from the last case, so the resource's flag alone
  // keeps the glow away here.
  R->UseCastAnimation = false;
  Canvas->Fill(TTestCanvas::Background);
  Wearer.Render();
  EXPECT_EQ(Canvas->At(10, 10), Px565(Skin));

  // Frame 0: no body, but effects are still drawn.
  Canvas->Fill(TTestCanvas::Background);
  Wearer.EffectsDrawn = 0;
  Wearer.Frame = 0;
  Wearer.Render();
  EXPECT_EQ(Canvas->Changed(), 0);
  EXPECT_EQ(Wearer.EffectsDrawn, 1);
  // Unlike frame 0, an invisible figure skips its effects too, so the counter stays at 1.
  Wearer.Visible = false;
  Wearer.Render();
  EXPECT_EQ(Wearer.EffectsDrawn, 1);
}

TEST_F(LayeredDrawTest, BlendingAndTheHighlightOutline) {
  // At half strength the pixel must differ from both the body and the background. The exact mix is
  // left open.
  Wearer.Look.BlendMode = 1;
  Wearer.Look.BlendAmount = 50;
  Wearer.Render();
  const uint16_t Half = Canvas->At(10, 10);
  EXPECT_NE(Half, Px565(Skin));
  EXPECT_NE(Half, TTestCanvas::Background);

  Canvas->Fill(TTestCanvas::Background);
  // The blend is reset first, so that the skin pixel checked below can be compared with its full
  // colour.
  Wearer.Look = TFigureLook{};
  Wearer.Highlighted = true;
  Wearer.HighlightColor = RGB(255, 255, 0);
  Wearer.Render();
  // The body's left edge is at x = 10, so x = 9 is the one-pixel rim. The check at (12, 12) makes
  // sure the highlight does not run over the body.
  EXPECT_EQ(Canvas->At(9, 12), Px565(RGB(255, 255, 0))) << "outline left of the body";
  EXPECT_EQ(Canvas->At(12, 12), Px565(Skin));
}

TEST_F(LayeredDrawTest, LitLayersAndALayerDrawnOnItsOwn) {
  Wearer.UseLighting = true;
  Wearer.LightR = 0;
  Wearer.LightG = 255;
  Wearer.LightB = 255;
  Wearer.Look.TintR = -50;  // raised to 0 for the body
  Wearer.Render();
  // Red is the top five bits of a 5-6-5 pixel and 0x7E0 masks green. Zero red light must leave no
  // red, while the green of the skin has to survive.
  EXPECT_EQ(Canvas->At(10, 10) >> 11, 0) << "no red left";
  EXPECT_NE(Canvas->At(10, 10) & 0x7E0, 0);

  // A layer as the look of a figure that is not a character: a plain resource drawing.
  TLayerResource* Head = R->HeadLayer;
  TAniFigure Item(0, 0, 0, 2, true);
  TPixels P(8, 8);
  // The figure has no character state, yet its frame 2 still draws the head. The corner keeps 1
  // because the block is inset. The null figure further down just has to be accepted.
  Head->RenderFrame(&Item, P.Desc());
  EXPECT_EQ(P.At(4, 4), Px565(Hair));
  EXPECT_EQ(P.At(0, 0), 1);
  Head->RenderFrame(nullptr, P.Desc());
  TPixels Q(8, 8);
  // With lighting off, the look's red tint of -50, still set from above, must not change the
  // layer's colour.
  Wearer.UseLighting = false;
  Head->RenderFrame(&Wearer, Q.Desc());
  EXPECT_EQ(Q.At(4, 4), Px565(Hair));
}

TEST_F(LayeredDrawTest, TheSilhouetteTakesTheBigPiecesOfEquipment) {
  ShadowMode = 1;  // the sun's shadow falls up the screen at half length, from a foot point below the body
  Wearer.OffsetY = 15;
  // Draws the scene without and then with shadows and counts the pixels that differ. The body is
  // equal in both pictures and cancels out, which leaves the shadow that lies outside it.
  auto ShadowPixels = [&] {
    PlotShadows = false;
    Canvas->Fill(TTestCanvas::Background);
    Wearer.Render();
    std::vector<uint16_t> Plain;
    for (int32_t Y = 0; Y < 40; ++Y)
      for (int32_t X = 0; X < 40; ++X) Plain.push_back(Canvas->At(X, Y));
    PlotShadows = true;
    Canvas->Fill(TTestCanvas::Background);
    Wearer.Render();
    int32_t N = 0;
    for (int32_t Y = 0; Y < 40; ++Y)
      for (int32_t X = 0; X < 40; ++X) N += Canvas->At(X, Y) != Plain[size_t(Y) * 40 + X];
    return N;
  };
  WriteLayer("kit\\narrow", Skin, "", 2, 3);
  // Swapping in a 2 x 2 body makes a small silhouette, so the 8 x 8 shield added next has room to
  // enlarge the shadow.
  R->NakedLayer = Layer("kit\\narrow");
  const int32_t BodyOnly = ShadowPixels();
  EXPECT_GT(BodyOnly, 0);
  WriteLayer("kit\\shield", Cloth, "", 2, 0);
  Wearer.Equipment[slShield] = Layer("kit\\shield");
  EXPECT_GT(ShadowPixels(), BodyOnly);
  // The shield is still worn here, so the zero shows that the resource's flag switches off the
  // shadow of the equipment as well.
  R->DynamicShadow = false;
  EXPECT_EQ(ShadowPixels(), 0);
}

// ---- the player's look flattened ----

TEST_F(CharacterResourceTest, BuildLayeredSpriteComposesThePlayersParts) {
  WriteLayer("p\\naked", Skin, "", 3, 0);
  WriteLayer("p\\head", Hair, "", 3, 3);
  WriteLayer("p\\back", Cape, "", 3, 0);
  // Image 1 is flagged to back, and that is the image sampled below. The costume's inset of 1
  // leaves the corner (0, 0) to the body and the linked layer.
  WriteLayer("p\\costume", Cloth, "LinkedLayerFile=back\r\nLayeredFramesToBack=1\r\n", 3, 1);
  std::unique_ptr<TCharacterResource> R = Character(Header() + LayersText("p\\naked", "p\\head"));
  R->CostumeLayer = Layer("p\\costume");
  R->BodyTint = {50, 50, 50};
  TProgramSeamStub Program;
  TWearer Player;
  std::unique_ptr<TRLESprite> S = BuildLayeredSprite(R.get(), &Player);
  ASSERT_EQ(S->FrameCount, 3u);
  // Building goes through the figure: its frame is stepped from 1 to 3, with one pump of the
  // program for each frame. The figure is left on the last frame and not put back.
  EXPECT_EQ(Program.Pumps, 3);
  EXPECT_EQ(Player.Frame, 3);
  TPixels P(8, 8);
  S->Draw(1, 0, 0, P.Desc());
  // Tints are percentages with 100 as neutral, so 50 halves each channel after packing. Skin packs
  // to 25, 36, 12 and becomes 12, 18, 6, with the fraction of the red dropped.
  const uint16_t HalfSkin = uint16_t((Px565(Skin) >> 11) / 2 << 11 | ((Px565(Skin) >> 5) & 63) / 2 << 5 | (Px565(Skin) & 31) / 2);
  EXPECT_EQ(P.At(0, 0), HalfSkin) << "the naked body at half its colour over the linked layer";
  EXPECT_EQ(P.At(1, 1), Px565(Cloth)) << "the costume is drawn in front as well";
  EXPECT_EQ(P.At(4, 4), Px565(Hair));

  // Missing parts are skipped; without a naked layer there are no frames.
  R->HeadLayer = nullptr;
  // The frame count comes from the naked layer, and a null figure is accepted. Even without a
  // resource the result is a sprite with no frames and not a null pointer.
  EXPECT_EQ(BuildLayeredSprite(R.get(), nullptr)->FrameCount, 3u);
  R->NakedLayer = nullptr;
  EXPECT_EQ(BuildLayeredSprite(R.get(), nullptr)->FrameCount, 0u);
  EXPECT_EQ(BuildLayeredSprite(nullptr, nullptr)->FrameCount, 0u);
}

// ---- files ----

TEST_F(CharacterResourceTest, CharacterFilesRoundTrip) {
  std::unique_ptr<TRLESprite> Frames = Blocks(16, 8, 8, {Skin, Hair});
  // The header gives a speed of 3 and the Walk action moves 4 per frame. Speed is expected to be 4
  // after loading, so the action's value wins.
  std::string Text = Header() + "Actions=Walk\r\nSpeed=3\r\n[Action Walk]\r\nMovementPerFrame=4\r\n";
  for (const char* Facing : {"SS", "SE", "EE", "NE", "NN", "NW", "WW", "SW"}) Text += std::string(Facing) + "Frames=1,2,loop\r\n";
  Text += "[Action Attack1]\r\nTriggerFrame=2\r\n" + LayersText("", "") + "weapon=sword\r\n";
  for (const char* Code : {"CC", "LC"}) {
    SCOPED_TRACE(Code);
    WriteArt("round.pox", TPoxFile{Code, Text, Frames.get(), true, true});
    std::unique_ptr<TResource> R = OpenResource("round.pox");
    ASSERT_NE(R, nullptr);
    const TResource& Got = *R;
    // typeid looks at the object behind the reference, so this demands the exact class and not one
    // derived from it. The static_cast below relies on that.
    ASSERT_EQ(typeid(Got), typeid(TCharacterResource));
    auto& C = static_cast<TCharacterResource&>(*R);
    EXPECT_EQ(C.Layered, std::string(Code) == "LC");
    // The same frames are handed to both files, but a layered character gets its pictures from its
    // layers and so reports none of its own.
    EXPECT_EQ(C.GetFrameCount(), C.Layered ? 0 : 16);
    EXPECT_EQ(C.Speed, 4);
    EXPECT_EQ(C.Scripts.Count(), 8);
    EXPECT_EQ(C.Scripts[7], "WalkSW");
    EXPECT_EQ(C.Attack1TriggerFrame, 2);
    EXPECT_EQ(C.AttackCount, 1);
    EXPECT_EQ(C.LayerNames[slWeapon], "sword");
    EXPECT_TRUE(C.Loaded);
    EXPECT_TRUE(C.InUse);
    ASSERT_NE(C.Plane, nullptr);
    if (!C.Layered) {
      TPixels P(8, 8);
      // Reading the last of the 16 images shows that the frames came through the file to the end
      // and not just the first of them.
      C.Image->Draw(15, 0, 0, P.Desc());
      EXPECT_EQ(P.At(3, 3), Px565(Hair));
    }
  }
  WriteLayerFile("round", TPoxFile{"LL", Header(), Frames.get()});
  TLayerResource* L = Layer("round");
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->GetFrameCount(), 16);
  EXPECT_EQ(L->FileName, "engine\\layeredimages\\round");
}

TEST_F(CharacterResourceTest, BadLayeredFilesAreLoggedAndSkipped) {
  std::unique_ptr<TRLESprite> Frames = Blocks(2, 8, 8, {Skin});
  const std::string Good = PoxBytes(TPoxFile{"LL", Header(), Frames.get()});
  // The cut takes the last 9 bytes of an otherwise good file, so loading starts well and runs out
  // of data. The next file stops right after its opening letters.
  WriteArtBytes("engine/layeredimages/bad/short.pox", Good.substr(0, Good.size() - 9));
  WriteArtBytes("engine/layeredimages/bad/tiny.pox", "POXALL");
  WriteArtBytes("engine/layeredimages/bad/huge.pox", "POXALL\r\n\xff\xff\xff\x7f[Header]");
  WriteLayerFile("bad\\nomarker", TPoxFile{"LL", Header(), Frames.get(), false});
  WriteLayerFile("bad\\plain", TPoxFile{"SP", Header(), Frames.get()});
  WriteLayerFile("bad\\wide", TPoxFile{"LL", Header(100000, 8), Frames.get()});
  // This is a good layer placed outside the layer folder. Both names with ".." lead to it, so a
  // null result there comes from refusing the path and not from a missing or broken file.
  WriteArt("outside.pox", TPoxFile{"LL", Header(), Frames.get()});
  const std::string Text = Header() + LayersText("bad\\short", "bad\\plain");
  for (const char* Name : {"bad\\short", "bad\\tiny", "bad\\huge", "bad\\nomarker", "bad\\wide", "..\\..\\outside",
                           "bad\\..\\..\\..\\outside"}) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(Layer(Name), nullptr);
  }
  // The plain resource is checked through the character, because Layer() casts its result and
  // would turn any other kind into null by itself.
  std::unique_ptr<TCharacterResource> C = Character(Text);
  ASSERT_NE(C, nullptr) << "a character whose layers are bad still loads";
  EXPECT_EQ(C->NakedLayer, nullptr);
  EXPECT_EQ(C->HeadLayer, nullptr) << "a plain resource is no layer";
  const std::string Logged = LogText();
  EXPECT_THAT(Logged, HasSubstr("Resource.LoadResource"));
  EXPECT_THAT(Logged, HasSubstr("Parts.GetLayerResource"));
  EXPECT_THAT(Logged, HasSubstr("is not a layer"));
  TWearer Wearer;
  Wearer.Frame = 1;
  TPixels P(8, 8);
  C->RenderLayers(&Wearer, P.Desc());
  EXPECT_EQ(P.At(4, 4), 1);

  // A layered header that is no ini text at all gives a resource with the defaults.
  std::unique_ptr<TCharacterResource> Junk = Character(std::string("\x01\x02[[[\r\n=\r\n\xff", 10));
  ASSERT_NE(Junk, nullptr);
  EXPECT_EQ(Junk->ImageWidth, 96);
  EXPECT_EQ(Junk->AttackCount, 0);
}

}  // namespace
