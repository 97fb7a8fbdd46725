// The parts cache: one shared resource per name, the in-use marks and the sweep over the
// engine's resource list, its size, and the item database hooks that answer nothing.
#include "mapengine/resources/Parts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/mapengine/characterart/LayerFixtures.h"

namespace {

using layerfixtures::LayerTestBase;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr TColor Blue = RGB(0, 0, 248), Red = RGB(248, 0, 0);

class PartsTest : public LayerTestBase {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> N;
    for (int I = 0; I < FigureList.Count(); ++I) N.push_back(FigureList[I]);
    return N;
  }
  // What the main window does after a new map was read.
  void Sweep() { PartManager->ClearUnusedparts(); }
};

TEST_F(PartsTest, OneResourcePerNameWhateverTheCaseOrExtension) {
  WriteLayer("male\\tunic", Blue);
  TResource* First = PartManager->GetLayerResource("male\\tunic");
  ASSERT_NE(First, nullptr);
  EXPECT_THAT(Names(), ElementsAre("engine\\layeredimages\\male\\tunic"));
  First->InUse = false;
  EXPECT_EQ(PartManager->GetLayerResource("MALE\\Tunic.pox"), First);
  EXPECT_TRUE(First->InUse) << "handed out again: marked";
  EXPECT_EQ(FigureList.Count(), 1);
  EXPECT_EQ(First->FileName, "engine\\layeredimages\\male\\tunic");
}

TEST_F(PartsTest, WhatCannotBeLoadedGivesNothing) {
  EXPECT_EQ(PartManager->GetLayerResource("male\\none"), nullptr);
  EXPECT_EQ(FigureList.Count(), 0);
  EXPECT_THAT(LogText(), HasSubstr("*** Error File Not Found: engine\\layeredimages\\male\\none.pox"));
  Figures = nullptr;
  WriteLayer("male\\tunic", Blue);
  EXPECT_EQ(PartManager->GetLayerResource("male\\tunic"), nullptr);
  EXPECT_THAT(LogText(), HasSubstr("Parts.GetLayerResource"));
  PartManager->ClearUnusedparts();
  EXPECT_EQ(PartManager->MemSize(), 0);
}

TEST_F(PartsTest, TheSweepKeepsWhatTheLastMapUsedUntilTheNextMapLeavesItOut) {
  for (const char* Name : {"a", "b", "c"}) WriteLayer(std::string("set\\") + Name, Red);
  PartManager->GetLayerResource("set\\a");  // the first map
  PartManager->GetLayerResource("set\\b");
  FigureList.AddObject("empty entry", nullptr);
  Sweep();
  EXPECT_THAT(Names(), ElementsAre("engine\\layeredimages\\set\\a", "engine\\layeredimages\\set\\b"));
  EXPECT_FALSE(static_cast<TResource*>(FigureList.Objects(0))->InUse);

  PartManager->GetLayerResource("set\\b");  // the second map uses b again and c for the first time
  PartManager->GetLayerResource("set\\c");
  Sweep();
  EXPECT_THAT(Names(), ElementsAre("engine\\layeredimages\\set\\b", "engine\\layeredimages\\set\\c"));
  Sweep();  // a third map that uses neither
  EXPECT_TRUE(Names().empty());
}

TEST_F(PartsTest, ACharacterKeepsItsLayersThroughTheSweep) {
  WriteLayer("m\\body", Red);
  WriteLayer("m\\head", Blue);
  WriteLayer("m\\back", Blue);
  WriteLayer("m\\cloak", Blue, "LinkedLayerFile=back\r\n");
  std::unique_ptr<TCharacterResource> C = Character(Header() + "[Layers]\r\nnaked=m\\body\r\nhead=m\\head\r\n");
  PartManager->GetLayerResource("m\\cloak");
  Sweep();
  ASSERT_EQ(FigureList.Count(), 4);
  C->SetReload(true);  // the next map shows the character again, not the cloak
  Sweep();
  EXPECT_THAT(Names(), ElementsAre("engine\\layeredimages\\m\\body", "engine\\layeredimages\\m\\head"));
  PartManager->GetLayerResource("m\\cloak");  // loaded again, with its linked layer
  Sweep();
  EXPECT_EQ(FigureList.Count(), 2) << "body and head went, cloak and back stayed";
  EXPECT_NE(FigureList.IndexOf("engine\\layeredimages\\m\\back"), -1);
}

TEST_F(PartsTest, MemSizeAndTheItemHooks) {
  std::unique_ptr<TRLESprite> Two = Blocks(2, 8, 8, {Red});
  std::unique_ptr<TRLESprite> Five = Blocks(5, 16, 8, {Blue});
  WriteLayerFile("two", TPoxFile{"LL", Header(), Two.get()});
  WriteLayerFile("five", TPoxFile{"LL", Header(16, 8), Five.get()});
  PartManager->GetLayerResource("two");
  PartManager->GetLayerResource("five");
  FigureList.AddObject("empty", nullptr);
  EXPECT_EQ(PartManager->MemSize(), int32_t(Two->DataSize + Five->DataSize));
  EXPECT_EQ(PartManager->LoadItem("sword", "male\\body"), nullptr) << "no item maker";
  // A part's image lies beside the body layer it is worn on.
  EXPECT_EQ(PartManager->GetImageFile("sword", "male\\body.pox"), "male\\sword");
  EXPECT_EQ(PartManager->GetImageFile("sword", ""), "");
  EXPECT_EQ(PartManager->GetImageFile("", "male\\body"), "");
}

}  // namespace
