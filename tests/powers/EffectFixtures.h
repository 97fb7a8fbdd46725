// Shared set-up of the effect tests: characters on a small look built in memory (a plain one-piece
// character look, 32 x 48, foot point (16, 44)), the demo's effect art written into the test's own
// art folder, and for pixel tests the real effects driver and a small back buffer the characters
// are drawn into.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/globalDeclare.h"
#include "mapengine/characterart/CharacterResource.h"
#include "objects/Character.h"
#include "powers/effects/Effects.h"
#include "tests/mapengine/resources/ResourceFixtures.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/support/DriverFixture.h"
#include "tools/writers/DemoEffects.h"

namespace effectfixtures {

constexpr int32_t LookWidth = 32, LookHeight = 48, FootX = 16, FootY = 44;

class EffectTest : public ObjectTest {
 protected:
  void SetUp() override {
    ObjectTest::SetUp();
    ArtPath = Folder.Path + "/";
    SetRandomSeed(20261216);
  }
  void TearDown() override {
    FreeEffects();
    Characters.clear();
    Looks.clear();
    ArtPath.clear();
    ObjectTest::TearDown();
  }

  // A one-piece character look with the actions a character plays; Frames images when drawn.
  TCharacterResource* MakeLook(std::unique_ptr<TRLESprite> Frames = nullptr) {
    auto Look = std::make_unique<TCharacterResource>();
    for (const char* Name : {"Stand", "Pain", "Fall", "Death", "Default"}) {
      auto* S = new TScript;
      S->AddFrame(1);
      Look->AddScript(Name, S);
    }
    Look->ImageWidth = LookWidth;
    Look->ImageHeight = LookHeight;
    Look->CollisionOffset = FootX;
    Look->CollisionHeight = FootY;
    Look->FrameMultiplier = 1;
    Look->Image = std::move(Frames);
    Looks.push_back(std::move(Look));
    return Looks.back().get();
  }
  TCharacter& Add(int32_t X = 400, int32_t Y = 400, TCharacterResource* Look = nullptr) {
    Characters.push_back(std::make_unique<TCharacter>(X, Y, 0, 1, true));
    TCharacter& C = *Characters.back();
    C.SetResource(Look ? Look : MakeLook());
    C.SetFrame(1);
    return C;
  }
  // Effects of class T on C.
  template <class T> static int Count(const TCharacter& C) {
    int N = 0;
    for (const auto& E : C.Effects) N += dynamic_cast<T*>(E.get()) != nullptr;
    return N;
  }
  template <class T> static T* First(const TCharacter& C) {
    for (const auto& E : C.Effects)
      if (auto* Found = dynamic_cast<T*>(E.get())) return Found;
    return nullptr;
  }
  // The demo's effect art (needs a driver to build the frames).
  void WriteDemoEffectArt() {
    for (const TArtResource& R : DemoEffectArt()) {
      std::string Path = R.Name;
      for (char& Ch : Path)
        if (Ch == '\\') Ch = '/';
      WritePoxFile(ArtPath + Path, R.Pox());
    }
  }

  std::vector<std::unique_ptr<TCharacterResource>> Looks;
  std::vector<std::unique_ptr<TCharacter>> Characters;
};

// The same with the real driver in 5-6-5 and a 160 x 160 back buffer the figures draw into.
class EffectPixelTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    ASSERT_TRUE(Driver.Registered);
    ASSERT_TRUE(Driver.Use(VRXMode565));
    FigureCanvas = &Canvas;
  }
  void TearDown() override {
    FigureCanvas = nullptr;
    EffectTest::TearDown();
  }
  // C drawn with its image's top-left corner at (X, Y) of the canvas.
  void Draw(TCharacter& C, int32_t X, int32_t Y) {
    C.ScreenX = X;
    C.ScreenY = Y;
    C.Resource->Draw(&C);
  }

  TRealDriver Driver;
  resfixtures::TTestCanvas Canvas{160, 160};
};

}  // namespace effectfixtures
