// Fixtures for the character, layer and parts cache tests: the resource list and the parts cache
// of the engine, layer and character files written under the layered images folder, a figure that
// wears equipment, and a plane of its own to draw into.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "mapengine/characterart/CharacterResource.h"
#include "mapengine/resources/Parts.h"
#include "tests/mapengine/resources/ResourceFixtures.h"

namespace layerfixtures {

// A character figure whose equipment, casting state and effects the test sets.
class TWearer : public TAniFigure, public ICharacterState, public ISpriteLook {
 public:
  TWearer() : TAniFigure(100, 100, 0, 1, true) {}
  bool IsDead() const override { return false; }
  bool IsDown() const override { return false; }
  bool IsCasting() const override { return Casting; }
  int32_t RecoveryCount() const override { return Recovery; }
  TResource* CastResource() const override { return Cast; }
  TResource* EquipmentLayer(int32_t Slot) const override {
    return Slot >= 0 && Slot < EquipmentSlotCount ? Equipment[size_t(Slot)] : nullptr;
  }
  bool HasActivePower(const std::string&) const override { return false; }
  void RenderEffects(const TBitPlaneDesc&) override { ++EffectsDrawn; }
  TFigureLook GetLook() const override { return Look; }
  ICharacterState* CharacterState() override { return this; }
  const ISpriteLook* SpriteLook() const override { return this; }

  std::array<TResource*, EquipmentSlotCount> Equipment{};
  bool Casting = false;
  int32_t Recovery = 0;
  TResource* Cast = nullptr;
  int32_t EffectsDrawn = 0;
  TFigureLook Look;
};

// Width x Height pixels of one value, described as a 5-6-5 plane.
struct TPixels {
  int32_t W, H;
  std::vector<uint16_t> Px;
  TPixels(int32_t W, int32_t H, uint16_t Fill = 1) : W(W), H(H), Px(size_t(W) * H, Fill) {}
  TBitPlaneDesc Desc() { return {Px.data(), W, H, VRXMode565, 2 * W, 0, 0}; }
  uint16_t At(int32_t X, int32_t Y) const { return Px[size_t(Y) * W + X]; }
};

inline uint16_t Px565(TColor C) { return ColorTo16(C, TPixelFormat::pf565); }

class LayerTestBase : public resfixtures::ResourceTestBase {
 protected:
  void SetUp() override {
    ResourceTestBase::SetUp();
    Figures = &FigureList;
    Parts = std::make_unique<TPartManager>("items.db", "xref.db");
    PartManager = Parts.get();
  }
  void TearDown() override {
    FigureList.Clear();
    Figures = nullptr;
    PartManager = nullptr;
    Parts.reset();
    ResourceTestBase::TearDown();
  }

  // A ".pox" below the layered images folder of the art folder; Name without extension.
  void WriteLayerFile(const std::string& Name, const TPoxFile& File) {
    WritePoxFile(ArtPath + "engine/layeredimages/" + Name + ".pox", File);
  }
  // A layer of Count W x H frames, each a block of Color inset by Inset, with header lines Extra.
  void WriteLayer(const std::string& Name, TColor Color, const std::string& Extra = "", int32_t Count = 2,
                  int32_t Inset = 0, int32_t W = 8, int32_t H = 8) {
    std::unique_ptr<TRLESprite> Frames = Blocks(Count, W, H, {Color}, Inset);
    WriteLayerFile(Name, TPoxFile{"LL", Header(W, H) + Extra, Frames.get()});
  }
  static std::string Header(int32_t W = 8, int32_t H = 8) {
    return "[Header]\r\nImageWidth=" + IntToStr(W) + "\r\nImageHeight=" + IntToStr(H) + "\r\n";
  }
  TLayerResource* Layer(const std::string& Name) {
    return dynamic_cast<TLayerResource*>(PartManager->GetLayerResource(Name));
  }
  // A layered character with the header text Text (written as an "LC" file and read back).
  std::unique_ptr<TCharacterResource> Character(const std::string& Text, const std::string& Code = "LC",
                                                const TRLESprite* Frames = nullptr) {
    WriteArt("hero.pox", TPoxFile{Code, Text, Frames});
    std::unique_ptr<TResource> R = OpenResource("hero");
    auto* C = dynamic_cast<TCharacterResource*>(R.get());
    if (C) R.release();
    return std::unique_ptr<TCharacterResource>(C);
  }

  TStringList FigureList{true};
  std::unique_ptr<TPartManager> Parts;
};

}  // namespace layerfixtures
