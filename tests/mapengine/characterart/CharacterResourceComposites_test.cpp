// The composites of layered characters: a lit scene of the art kit's humanoid drawn with them and
// drawn layer by layer must give the same back buffer, pixel for pixel, in both pixel modes; so
// must layers that cannot be flattened (a pixel of the key colour, a frame past the plane), a
// freed layer's memory reused by a new one, and a cache held to a small budget.
#include "mapengine/characterart/CharacterResourceComposites.h"
#include "mapengine/characterart/CharacterResourceRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "platform/Graphics.h"
#include "tests/mapengine/characterart/LayerFixtures.h"
#include "tools/writers/ArtKit.h"

namespace {

using layerfixtures::LayerTestBase;
using layerfixtures::TWearer;

// A back buffer in either pixel mode, its background a pattern (so that blends and shadows show).
class TPatternCanvas : public IFigureCanvas {
 public:
  TPatternCanvas(int32_t W, int32_t H, TPixelFormat Format) : Surface(std::make_unique<TDDSurface>(W, H, Format)) {}
  TDDSurface* BackBuffer() const override { return Surface.get(); }
  int32_t ScreenWidth() const override { return Surface->Width(); }
  int32_t ScreenHeight() const override { return Surface->Height(); }
  TPoint ViewOrigin() const override { return {}; }

  void Paint() {
    for (int32_t Y = 0; Y < Surface->Height(); ++Y)
      for (int32_t X = 0; X < Surface->Width(); ++X)
        Surface->Row(Y)[X] = ColorTo16(RGB(uint8_t(X * 3), uint8_t(90 + Y), uint8_t((X ^ Y) * 5)), Surface->Format());
  }
  std::vector<uint16_t> Pixels() const {
    std::vector<uint16_t> P;
    for (int32_t Y = 0; Y < Surface->Height(); ++Y) P.insert(P.end(), Surface->Row(Y), Surface->Row(Y) + Surface->Width());
    return P;
  }
  std::unique_ptr<TDDSurface> Surface;
};

class CompositeTest : public LayerTestBase {
 protected:
  void TearDown() override {
    UseLayerComposites = true;
    CopyRunsInBlocks = true;
    LayerComposites().Budget = TLayerComposites::DefaultBudget;
    LayerTestBase::TearDown();
  }
  void UseMode(int32_t Mode) {
    GlimraxFreeDriver(DriverHandle);
    DriverPixelMode = Mode;
    DriverHandle = GlimraxLoadDriver(GlimraxDrivers[0].Text, Mode);
    ASSERT_NE(DriverHandle, 0u);
  }
  void MakeCanvas(int32_t W, int32_t H, TPixelFormat Format) {
    Canvas = std::make_unique<TPatternCanvas>(W, H, Format);
    FigureCanvas = Canvas.get();
  }
  // The back buffer after Draw with the composites, and after Draw layer by layer.
  std::pair<std::vector<uint16_t>, std::vector<uint16_t>> BothWays(const std::function<void()>& Draw) {
    std::vector<uint16_t> Ways[2];
    for (bool Kept : {true, false}) {
      UseLayerComposites = Kept;
      Canvas->Paint();
      Draw();
      Ways[Kept ? 0 : 1] = Canvas->Pixels();
    }
    UseLayerComposites = true;
    return {Ways[0], Ways[1]};
  }
  // Where two pictures first differ (-1: nowhere) and how many pixels differ from the background.
  static int64_t FirstDifference(const std::vector<uint16_t>& A, const std::vector<uint16_t>& B) {
    for (size_t I = 0; I < A.size(); ++I)
      if (A[I] != B[I]) return int64_t(I);
    return A.size() == B.size() ? -1 : int64_t(A.size());
  }
  int64_t Changed(const std::vector<uint16_t>& Drawn) {
    Canvas->Paint();
    const std::vector<uint16_t> Blank = Canvas->Pixels();
    int64_t N = 0;
    for (size_t I = 0; I < Drawn.size(); ++I) N += Drawn[I] != Blank[I];
    return N;
  }
  void WriteKit(const std::string& Folder) {
    for (const TArtResource& R : KitHumanoidLayers(Folder)) {
      std::string Path = R.Name;
      for (char& C : Path)
        if (C == '\\') C = '/';
      WritePoxFile(ArtPath + Path, R.Pox());
    }
  }

  std::unique_ptr<TPatternCanvas> Canvas;
};

// One character of the scene: its look, equipment, place on the screen, light and effects.
struct TActor {
  std::vector<int32_t> Slots;
  int32_t ScreenX, ScreenY;
  const char* Script;
  bool Lit;
  int32_t TintR;
  uint8_t BlendMode;
  int32_t BlendAmount;
  bool Highlighted;
  bool Female;
};

class CompositeSceneTest : public CompositeTest, public testing::WithParamInterface<int32_t> {};

TEST_P(CompositeSceneTest, ALitSceneDrawsAsItsLayersDo) {
  const bool Mode555 = GetParam() == VRXMode555;
  UseMode(GetParam());
  MakeCanvas(300, 220, Mode555 ? TPixelFormat::pf555 : TPixelFormat::pf565);
  WriteKit("humanoid");
  const TArtResource Look = KitLayeredCharacter("sprites\\hero.pox", "humanoid");
  WritePoxFile(ArtPath + "sprites/hero.pox", Look.Pox());
  std::unique_ptr<TResource> Male = OpenResource("sprites\\hero"), Female = OpenResource("sprites\\hero");
  auto* Him = dynamic_cast<TCharacterResource*>(Male.get());
  auto* Her = dynamic_cast<TCharacterResource*>(Female.get());
  ASSERT_TRUE(Him && Her && Him->NakedLayer && Him->Plane);
  Her->Female = true;
  TLayerResource* Kit[EquipmentSlotCount] = {};
  Kit[slChest1] = Layer("humanoid\\tunic");
  Kit[slLeg1] = Layer("humanoid\\trousers");
  Kit[slBoot] = Layer("humanoid\\boots");
  Kit[slWeapon] = Layer("humanoid\\sword");
  Kit[slShield] = Layer("humanoid\\shield");
  Kit[slOuter] = Layer("humanoid\\cloak");
  const std::vector<int32_t> All = {slChest1, slLeg1, slBoot, slWeapon, slShield, slOuter};
  const TActor Cast[] = {
      {All, 100, 60, "WalkSS", true, 0, 0, 100, false, false},
      {{slWeapon}, -40, 50, "WalkEE", true, 0, 0, 100, false, false},                       // off the left edge
      {{slOuter, slShield}, 240, 70, "WalkNN", true, 0, 0, 100, true, false},               // right edge, outlined
      {{slChest1, slLeg1, slBoot}, 30, -45, "WalkSW", true, -80, 1, 50, false, false},      // top edge, half seen
      {{slOuter, slWeapon}, 170, 150, "WalkNE", true, 40, 9, 60, false, false},             // bottom edge, added
      {All, 60, 120, "WalkWW", false, 0, 1, 70, true, false},                               // unlit, outlined and blended
      {{slBoot, slWeapon, slShield}, 200, 0, "WalkSE", true, 0, 0, 100, false, true},       // the female order
  };
  std::vector<std::unique_ptr<TWearer>> Actors;
  for (const TActor& A : Cast) {
    auto W = std::make_unique<TWearer>();
    W->SetResource(A.Female ? Her : Him);
    for (int32_t S : A.Slots) W->Equipment[size_t(S)] = Kit[S];
    W->ScreenX = A.ScreenX, W->ScreenY = A.ScreenY;
    W->X = 400 + A.ScreenX, W->Y = 300 + A.ScreenY + HumanoidFootY;
    W->OffsetX = HumanoidFootX, W->OffsetY = HumanoidFootY;
    W->ImageWidth = HumanoidWidth, W->ImageHeight = HumanoidHeight;
    W->UseLighting = A.Lit;
    W->LightR = 180, W->LightG = 150, W->LightB = 120;
    W->Look.TintR = A.TintR;
    W->Look.BlendMode = A.BlendMode;
    W->Look.BlendAmount = A.BlendAmount;
    W->Highlighted = A.Highlighted;
    W->HighlightColor = RGB(255, 255, 0);
    W->PlayScript1(A.Script, 0, 0);
    Actors.push_back(std::move(W));
  }
  auto DrawScene = [&] {
    for (auto& W : Actors) {
      auto* R = static_cast<TCharacterResource*>(W->Resource);
      R->AddLight(W.get(), 0, W->X - 150, W->Y + 40, 60, 0.8, 400);  // a lamp low on the left
      R->AddLight(W.get(), 1, W->X + 30, W->Y - 120, 150, 0.5, 300);  // one high behind
      W->Render();
    }
  };
  PlotShadows = true;
  for (int32_t Round = 0; Round < 8; ++Round) {
    SCOPED_TRACE("round " + std::to_string(Round));
    CopyRunsInBlocks = Round < 4;  // composites made with the processor's wide moves, then without
    if (Round == 4) LayerComposites().Clear();
    ShadowMode = Round % 4;  // the three suns, then none
    if (Round == 3) Actors[0]->Equipment[slOuter] = nullptr;          // a change of equipment: a new set
    if (Round == 4) Actors[0]->Equipment[slHelmet] = Kit[slShield];   // a layer in another slot
    if (Round == 6) Actors[0]->Equipment = Actors[5]->Equipment;      // back to a set drawn before
    if (Round == 5) Actors[2]->Highlighted = false;
    const auto [Kept, Layered] = BothWays(DrawScene);
    EXPECT_EQ(FirstDifference(Kept, Layered), -1);
    EXPECT_GT(Changed(Layered), 6000);
    for (auto& W : Actors) W->UpDateScript();
  }
  EXPECT_GT(LayerComposites().Count(), 20u);
  EXPECT_LE(LayerComposites().Bytes(), LayerComposites().Budget);
  Actors.clear();
}

INSTANTIATE_TEST_SUITE_P(Modes, CompositeSceneTest, testing::Values(VRXMode565, VRXMode555),
                         [](const testing::TestParamInfo<int32_t>& I) { return I.param == VRXMode555 ? "555" : "565"; });

// One figure drawn again and again while what it shows changes between draws, with the composites
// kept from the draws before (and the hints to them left by the draw before, some gone with a
// budget too small for them all): each draw must show the change and be the figure drawn anew
// layer by layer.
TEST_F(CompositeTest, AFigureThatChangesBetweenDrawsIsDrawnAsItNowIs) {
  UseMode(VRXMode565);
  MakeCanvas(160, 140, TPixelFormat::pf565);
  WriteKit("humanoid");
  WritePoxFile(ArtPath + "sprites/hero.pox", KitLayeredCharacter("sprites\\hero.pox", "humanoid").Pox());
  std::unique_ptr<TResource> Owned = OpenResource("sprites\\hero");
  auto* R = dynamic_cast<TCharacterResource*>(Owned.get());
  ASSERT_TRUE(R && R->NakedLayer && R->Plane);
  TWearer W;
  W.SetResource(R);
  W.Equipment[slChest1] = Layer("humanoid\\tunic");
  W.Equipment[slOuter] = Layer("humanoid\\cloak");
  W.Equipment[slWeapon] = Layer("humanoid\\sword");
  W.ScreenX = 40, W.ScreenY = 20;
  W.X = 440, W.Y = 320 + HumanoidFootY;
  W.OffsetX = HumanoidFootX, W.OffsetY = HumanoidFootY;
  W.ImageWidth = HumanoidWidth, W.ImageHeight = HumanoidHeight;
  W.UseLighting = true;
  W.LightR = 180, W.LightG = 150, W.LightB = 120;
  W.HighlightColor = RGB(255, 255, 0);
  W.PlayScript1("WalkSS", 0, 0);
  W.UpDateScript();
  auto Draw = [&] {
    R->AddLight(&W, 0, W.X - 150, W.Y + 40, 60, 0.8, 400);
    W.Render();
  };
  const auto NextFrame = [&] {
    const uint16_t Shown = W.Frame;
    for (int32_t Step = 0; Step < 20 && W.Frame == Shown; ++Step) W.UpDateScript();
  };
  struct TChange {
    const char* What;
    std::function<void()> Make;
  } Changes[] = {
      {"the next frame", NextFrame},
      {"another facing", [&] { W.PlayScript1("WalkNE", 0, 0), W.UpDateScript(); }},
      {"the light at it", [&] { W.LightR = 60; }},
      {"a tint", [&] { W.Look.TintG = 90; }},
      {"blended", [&] { W.Look.BlendMode = 1, W.Look.BlendAmount = 50; }},
      {"outlined", [&] { W.Highlighted = true; }},
      {"the cloak off", [&] { W.Equipment[slOuter] = nullptr; }},
      {"a layer in another slot", [&] { W.Equipment[slHelmet] = Layer("humanoid\\shield"); }},
      {"lifted", [&] { W.Z = 12, W.ScreenY -= 12; }},
      {"another sun", [&] { ShadowMode = 2; }},
      {"the cloak on again, a small budget", [&] { W.Equipment[slOuter] = Layer("humanoid\\cloak"), LayerComposites().Budget = 0; }},
      {"the frame after", NextFrame},
  };
  PlotShadows = true;
  ShadowMode = 0;
  UseLayerComposites = true;
  Canvas->Paint();
  Draw();
  std::vector<uint16_t> Before = Canvas->Pixels();
  for (const TChange& C : Changes) {
    SCOPED_TRACE(C.What);
    C.Make();
    W.PrefetchDraw();
    const auto [Kept, Layered] = BothWays(Draw);
    EXPECT_EQ(FirstDifference(Kept, Layered), -1);
    EXPECT_NE(FirstDifference(Kept, Before), -1) << "the change shows";
    Before = Kept;
  }
  PlotShadows = false;
}

// ---- small looks ----

class CompositeCaseTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    MakeCanvas(40, 40, TPixelFormat::pf565);
    WriteLayer("kit\\body", RGB(200, 144, 96), "", 2, 1);
    R = Character(Header() + "[Layers]\r\nnaked=kit\\body\r\n");
    ASSERT_TRUE(R && R->NakedLayer);
    Wearer.SetResource(R.get());
    Wearer.ScreenX = Wearer.ScreenY = 10;
    Wearer.OffsetX = 4, Wearer.OffsetY = 7;
    Wearer.Frame = 1;
    Wearer.UseLighting = true;
    Wearer.LightR = 200;
  }
  // Both ways of drawing the wearer, plain, outlined and with its sun shadow; the plain drawing
  // with the composites.
  std::vector<uint16_t> ExpectSameBothWays() {
    std::vector<uint16_t> Plain;
    for (int32_t Way = 0; Way < 3; ++Way) {
      SCOPED_TRACE("way " + std::to_string(Way));
      Wearer.Highlighted = Way == 1;
      PlotShadows = Way == 2;
      ShadowMode = 1;
      const auto [Kept, Layered] = BothWays([&] { Wearer.Render(); });
      EXPECT_EQ(FirstDifference(Kept, Layered), -1);
      if (Way == 0) Plain = Kept;
    }
    Wearer.Highlighted = PlotShadows = false;
    return Plain;
  }
  // A layer of W x H frames, blue but for two transparent columns at the left; with Magenta it
  // keeps magenta (the plane's key) as a colour, black being its transparent colour instead.
  TLayerResource* OddLayer(const std::string& Name, int32_t W, int32_t H, bool Magenta) {
    TBitmap Sheet(2 * W, H);
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < 2 * W; ++X)
        Sheet.SetPixel(X, Y, Magenta && (X + Y) % 3 == 0 ? clFuchsia : X % W < 2 ? clBlack : clBlue);
    TRLESprite Frames;
    Frames.LoadFromBitmap(Sheet, W, H, clBlack);
    WriteLayerFile(Name, TPoxFile{"LL", Header(W, H), &Frames});
    return Layer(Name);
  }
  static uint16_t At(const std::vector<uint16_t>& P, int32_t X, int32_t Y) { return P[size_t(Y) * 40 + X]; }

  std::unique_ptr<TCharacterResource> R;
  TWearer Wearer;
};

TEST_F(CompositeCaseTest, LayersThatCannotBeFlattenedAreDrawnOneByOne) {
  struct TCase {
    const char* Name;
    int32_t W, H;
    bool Magenta;
  } Cases[] = {{"magenta", 8, 8, true}, {"wide", 14, 12, false}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    Canvas->Paint();
    const std::vector<uint16_t> Blank = Canvas->Pixels();
    Wearer.Equipment[slChest1] = OddLayer(std::string("kit\\") + C.Name, C.W, C.H, C.Magenta);
    const std::vector<uint16_t> Drawn = ExpectSameBothWays();
    EXPECT_NE(At(Drawn, 10 + 3, 10), At(Blank, 10 + 3, 10)) << "a key-coloured pixel, or a blue one, drawn lit";
    EXPECT_NE(At(Drawn, 10 + C.W - 1, 10 + C.H - 1), At(Blank, 10 + C.W - 1, 10 + C.H - 1)) << "the last pixel";
  }
}

TEST_F(CompositeCaseTest, AFreedLayersMemoryHoldsANewLayerAndABudgetHoldsTheCache) {
  for (TColor Color : {clRed, clBlue, clLime}) {
    auto Piece = std::make_unique<TLayerResource>();
    Piece->Image = Blocks(2, 8, 8, {Color}, 2);
    Wearer.Equipment[slChest1] = Piece.get();
    Canvas->Paint();
    const std::vector<uint16_t> Blank = Canvas->Pixels();
    EXPECT_NE(At(ExpectSameBothWays(), 14, 14), At(Blank, 14, 14));
    Wearer.Equipment[slChest1] = nullptr;
  }
  // Held to one composite, the cache keeps only the last; drawing stays the same.
  LayerComposites().Budget = 0;
  Wearer.Equipment[slChest1] = Layer("kit\\body");
  for (uint16_t Frame : {1, 2, 1}) {
    Wearer.Frame = Frame;
    ExpectSameBothWays();
    EXPECT_EQ(LayerComposites().Count(), 1u);
  }
}

// A look wider than a 64-pixel mask: a wide body under a striped layer whose stripes cross the
// masks' bounds, merged front to back as drawn layer by layer, in every way of drawing.
TEST_F(CompositeCaseTest, ALookWiderThanAMaskMergesAsItsLayersDraw) {
  MakeCanvas(200, 60, TPixelFormat::pf565);
  const int32_t W = 150, H = 20;
  WriteLayer("kit\\widebody", RGB(90, 160, 60), "", 2, 3, W, H);
  TBitmap Sheet(2 * W, H);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < 2 * W; ++X)
      Sheet.SetPixel(X, Y, (X % W + Y) / 5 % 2 ? RGB(uint8_t(X), 40, 200) : clBlack);
  TRLESprite Frames;
  Frames.LoadFromBitmap(Sheet, W, H, clBlack);
  WriteLayerFile("kit\\stripes", TPoxFile{"LL", Header(W, H), &Frames});
  R = Character(Header(W, H) + "[Layers]\r\nnaked=kit\\widebody\r\n");
  ASSERT_TRUE(R && R->NakedLayer);
  Wearer.SetResource(R.get());
  Wearer.Equipment[slChest1] = Layer("kit\\stripes");
  ASSERT_NE(Wearer.Equipment[slChest1], nullptr);
  Canvas->Paint();
  const std::vector<uint16_t> Blank = Canvas->Pixels();
  for (bool Wide : {true, false}) {
    SCOPED_TRACE(Wide ? "wide moves" : "plain copies");
    CopyRunsInBlocks = Wide;
    LayerComposites().Clear();
    const std::vector<uint16_t> Drawn = ExpectSameBothWays();
    int64_t Changed = 0;
    for (size_t I = 0; I < Drawn.size(); ++I) Changed += Drawn[I] != Blank[I];
    EXPECT_GT(Changed, int64_t(W) * (H - 6)) << "the whole width drawn";
  }
}

// The cache against a plain model of it (least recently used first out, bounded by the bytes its
// entries are counted at, the newest kept even alone over budget): long runs of finds over more
// keys than fit, so that the index grows, loses entries from the middle of its probe chains and
// takes let-go entries again. Each find must give the composite made for its own key.
TEST(CompositeCacheTest, KeepsAndLetsGoAsTheLeastRecentlyUsedFirstOut) {
  struct TCase {
    const char* Name;
    size_t Budget;
    int32_t Keys, Finds;
  } Cases[] = {{"tight", 30000, 400, 6000}, {"roomy", 300000, 300, 4000}, {"one", 0, 50, 300}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TLayerComposites Cache;
    Cache.Budget = C.Budget;
    auto KeyOf = [](int32_t Id) {
      TCompositeKey Key;
      Key.Count = 3 + Id % 7;  // keys of several lengths, one a prefix of another's words
      for (int32_t I = 0; I < Key.Count; ++I) Key.Words[size_t(I)] = uint64_t(I == 0 ? Id / 7 : I);
      return Key;
    };
    auto PixelsOf = [](int32_t Id) { return size_t(Id * 37 % 900); };
    std::vector<std::pair<int32_t, size_t>> Model;  // most recently used first, with its bytes
    size_t Held = 0, Overhead = 0;
    uint32_t State = 12345;
    for (int32_t F = 0; F < C.Finds; ++F) {
      State = State * 1103515245u + 12345u;
      const int32_t Id = int32_t((State >> 8) % uint32_t(F % 3 ? C.Keys / 8 : C.Keys));  // some keys come back often
      bool Made = false;
      const TLayerComposite& Got = Cache.Find(KeyOf(Id), [&](TLayerComposite& New) {
        Made = true;
        EXPECT_FALSE(New.Frame) << "a new entry holds nothing";
        EXPECT_TRUE(New.Pixels.empty());
        New.Box = Rect(Id, 0, Id + 1, 1);
        New.Pixels = decltype(New.Pixels)(PixelsOf(Id));
      });
      ASSERT_EQ(Got.Box.Left, Id) << "find " << F;
      auto It = std::find_if(Model.begin(), Model.end(), [&](const auto& E) { return E.first == Id; });
      ASSERT_EQ(Made, It == Model.end()) << "find " << F << " of " << Id;
      if (It != Model.end()) {
        std::rotate(Model.begin(), It, It + 1);
      } else {
        TLayerComposite Like;
        Like.Pixels = decltype(Like.Pixels)(PixelsOf(Id));
        if (F == 0) Overhead = Cache.Bytes() - Like.Bytes();  // the first, alone in the cache
        const size_t Bytes = Like.Bytes() + Overhead;
        Model.insert(Model.begin(), {Id, Bytes});
        Held += Bytes;
        while (Held > C.Budget && Model.size() > 1) {
          Held -= Model.back().second;
          Model.pop_back();
        }
      }
      ASSERT_EQ(Cache.Count(), Model.size()) << "find " << F;
      ASSERT_EQ(Cache.Bytes(), Held) << "find " << F;
    }
    EXPECT_GE(Overhead, 2 * sizeof(TCompositeKey)) << "an entry is counted with room for two keys";
    Cache.Clear();
    EXPECT_EQ(Cache.Count(), 0u);
    EXPECT_EQ(Cache.Bytes(), 0u);
    bool Made = false;
    Cache.Find(KeyOf(1), [&](TLayerComposite&) { Made = true; });
    EXPECT_TRUE(Made) << "nothing is found after a clear";
  }
}

// A make that throws leaves no entry behind, and the next find of the key makes it.
TEST(CompositeCacheTest, AFailedMakeLeavesNothing) {
  TLayerComposites Cache;
  TCompositeKey Key;
  Key.Count = 4;
  for (int32_t I = 0; I < 4; ++I) Key.Words[size_t(I)] = uint64_t(I + 1);
  for (int32_t Id = 0; Id < 40; ++Id) {  // others around it, some found after it
    TCompositeKey Other = Key;
    Other.Words[0] = uint64_t(100 + Id);
    Cache.Find(Other, [](TLayerComposite&) {});
  }
  EXPECT_THROW(Cache.Find(Key, [](TLayerComposite&) { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_EQ(Cache.Count(), 40u);
  int32_t Makes = 0;
  for (int32_t Round = 0; Round < 2; ++Round) Cache.Find(Key, [&](TLayerComposite&) { ++Makes; });
  EXPECT_EQ(Makes, 1);
  for (int32_t Id = 0; Id < 40; ++Id) {
    TCompositeKey Other = Key;
    Other.Words[0] = uint64_t(100 + Id);
    bool Made = false;
    Cache.Find(Other, [&](TLayerComposite&) { Made = true; });
    EXPECT_FALSE(Made) << Id;
  }
}

// What composites let go held is handed to the next ones made: a frame to be filled again (its block
// too, unless far larger than the new frame), a silhouette's buffer to a silhouette only; the
// bytes counted are the room they hold.
TEST_F(CompositeTest, FramesAndBuffersLetGoAreFilledAgain) {
  UseMode(VRXMode565);
  TLayerComposites Cache;
  auto KeyOf = [](TCompositeKind Kind, uint64_t Id) {
    TCompositeKey Key;
    Key.Count = TCompositeKey::Fixed;
    Key.Words = {};
    Key.Words[0] = uint64_t(Kind) << 32 | Id;
    return Key;
  };
  // A frame of one row holding one run of N pixels, filled into a frame the composite is handed.
  auto Fill = [](TLayerComposite& New, uint32_t N) {
    TRunFrameWriter Writer;
    Writer.Start(0, 1, N);
    Writer.NextRow();
    std::fill_n(Writer.Run(0, N), N, uint16_t(7));
    uint32_t Size = 0;
    const uint8_t* Data = Writer.Finish(Size);
    New.Frame = NewFrame(New);
    ASSERT_TRUE(New.Frame->LoadFromRuns(N, 1, VRXMode565, Data, Size));
  };
  const TRLESprite* Made = Cache.Find(KeyOf(TCompositeKind::Body, 1), [&](TLayerComposite& New) { Fill(New, 400); }).Frame.get();
  Cache.Find(KeyOf(TCompositeKind::Silhouette, 2), [](TLayerComposite& New) {
    New.Pixels.resize(300);
    New.Box = Rect(0, 0, 30, 10);
  });
  Cache.Clear();
  Cache.Find(KeyOf(TCompositeKind::Body, 3), [&](TLayerComposite& New) {
    EXPECT_EQ(New.Pixels.capacity(), 0u) << "no buffer for a body";
    Fill(New, 380);
    EXPECT_EQ(New.Frame.get(), Made) << "the frame let go, filled again";
    EXPECT_GE(New.Frame->BlockCapacity(), 4 + 4 + 2 + 4 + 2 * 400u) << "its block kept";
  });
  EXPECT_EQ(Cache.Find(KeyOf(TCompositeKind::Body, 3), [](TLayerComposite&) {}).Bytes(),
            sizeof(TRLESprite) + Made->BlockCapacity());
  Cache.Find(KeyOf(TCompositeKind::Silhouette, 4),
             [](TLayerComposite& New) { EXPECT_GE(New.Pixels.capacity(), 300u) << "the silhouette's buffer"; });
  Cache.Clear();
  Cache.Find(KeyOf(TCompositeKind::Body, 5), [&](TLayerComposite& New) {
    Fill(New, 20);
    EXPECT_EQ(New.Frame.get(), Made);
    EXPECT_LE(New.Frame->BlockCapacity(), 2 * size_t(New.Frame->DataSize)) << "a block far too large let go";
  });
}

// ---- sun shadows ----

class ShadowCastTest : public CompositeTest, public testing::WithParamInterface<int32_t> {
 protected:
  // A silhouette of W x H at (Left, Top) of the plane, drawn by Shape (true: a solid pixel) in
  // Color, or in colours of their own where Colours (the key's 5-5-5 pixel with its top bit set
  // among them).
  TLayerComposite Silhouette(int32_t Left, int32_t Top, int32_t W, int32_t H, const TBitPlane& Plane,
                             const std::function<bool(int32_t, int32_t)>& Shape, bool Colours = false) {
    TLayerComposite S;
    S.Box = Rect(Left, Top, Left + W, Top + H);
    const uint16_t Key = uint16_t(Plane.DriverKeyColor);
    const uint16_t Color = uint16_t(GlimraxConvertColor(DriverHandle, 30, 30, 30));
    for (int32_t Y = 0; Y < H; ++Y)
      for (int32_t X = 0; X < W; ++X) {
        uint16_t P = Key;
        if (Shape(X, Y)) P = !Colours ? Color : (X + Y) % 7 == 0 ? uint16_t(Key | 0x8000) : uint16_t(X * 977 + Y * 131);
        S.Pixels.push_back(P);
      }
    return S;
  }
};

// The shadow cast straight into runs is the frame the driver builds from the shadow it casts onto
// a plane, byte for byte: for a figure's outline and odd shapes (holes, a shape wider than a mask
// word, one pixel, several colours, nothing solid), suns all round, short and long shadows, and
// ground points inside and outside the silhouette.
TEST_P(ShadowCastTest, AShadowCastIntoRunsIsTheOneCastOntoAPlane) {
  const bool Mode555 = GetParam() == VRXMode555;
  UseMode(GetParam());
  TBitPlane Plane(64, 96);
  Plane.Desc.Format = GetParam();
  Plane.SetKeyColor(clFuchsia);
  auto Figure = [](int32_t X, int32_t Y) {  // a head, a body with a gap under the arm, two legs
    const int32_t DX = X - 18, DY = Y - 8;
    if (DX * DX + DY * DY <= 36) return true;
    if (Y >= 14 && Y < 40) return X >= 6 && X < 31 && !(X == 10 && Y > 20 && Y < 34);
    return Y >= 40 && ((X >= 9 && X < 16) || (X >= 21 && X < 28));
  };
  struct TShape {
    const char* Name;
    int32_t Left, Top, W, H;
    std::function<bool(int32_t, int32_t)> Shape;
    bool Colours;
  } Shapes[] = {
      {"figure", 14, 20, 37, 61, Figure, false},
      {"figure in colours", 14, 20, 37, 61, Figure, true},
      {"wider than a mask word", 2, 40, 150, 20, [](int32_t X, int32_t Y) { return (X + Y) % 23 != 0; }, false},
      {"stripes", 0, 0, 70, 30, [](int32_t X, int32_t) { return X / 3 % 2 == 0; }, true},
      {"one pixel", 20, 50, 1, 1, [](int32_t, int32_t) { return true; }, false},
      {"a column", 20, 10, 1, 40, [](int32_t, int32_t) { return true; }, false},
      {"nothing solid", 10, 10, 12, 12, [](int32_t, int32_t) { return false; }, false},
      {"no box", 10, 10, 0, 0, [](int32_t, int32_t) { return true; }, false},
  };
  const int32_t Suns[][2] = {{340, 54}, {0, 50}, {20, 54}, {90, 100}, {135, 75}, {180, 54}, {271, 30}, {45, 1},
                             {359, 160}, {200, 1600}, {10, 0}, {60, -20}};
  const TPoint Grounds[] = {{32, 80}, {20, 95}, {-10, 30}, {70, 5}};
  int32_t Cast = 0;
  for (const TShape& Sh : Shapes) {
    const TLayerComposite S = Silhouette(Sh.Left, Sh.Top, Sh.W, Sh.H, Plane, Sh.Shape, Sh.Colours);
    for (const auto& Sun : Suns)
      for (const TPoint& Ground : Grounds) {
        SCOPED_TRACE(std::string(Sh.Name) + ", sun " + std::to_string(Sun[0]) + " at " + std::to_string(Sun[1]) +
                     ", ground " + std::to_string(Ground.X) + ", " + std::to_string(Ground.Y));
        TLayerComposite OnPlane;
        MakeShadowCompositeOnPlane(OnPlane, S, Plane, Ground, Sun[0], Sun[1]);
        for (int32_t Width : {16, 8, 1}) {  // sixteen pixels at a time (where the processor can), eight, one
          SCOPED_TRACE(Width == 1 ? "pixel by pixel" : Width == 8 ? "in blocks of eight" : "in blocks of sixteen");
          const bool Blocks = Width > 1;
          TLayerComposite Runs;
          CastShadowsInBlocks = Blocks;
          CastShadowsInWideBlocks = Width == 16;
          MakeShadowComposite(Runs, S, Plane, Ground, Sun[0], Sun[1]);
          CastShadowsInBlocks = CastShadowsInWideBlocks = true;
          ASSERT_EQ(Runs.Frame == nullptr, OnPlane.Frame == nullptr);
          EXPECT_EQ(Runs.Box, OnPlane.Box);
          if (!OnPlane.Frame) continue;
          ASSERT_EQ(Runs.Frame->FrameCount, OnPlane.Frame->FrameCount);
          if (OnPlane.Frame->FrameCount == 0) continue;
          Cast += Width == 16;
          const TRLEFrameHeader* A = Runs.Frame->GetImage(0);
          const TRLEFrameHeader* B = OnPlane.Frame->GetImage(0);
          ASSERT_EQ(std::vector<uint32_t>(A->Words, A->Words + 7), std::vector<uint32_t>(B->Words, B->Words + 7));
          ASSERT_TRUE(std::equal(A->Data, A->Data + A->Words[6], B->Data));
        }
      }
  }
  EXPECT_GT(Cast, 150) << "shadows with pixels";
  (void)Mode555;
}

INSTANTIATE_TEST_SUITE_P(Modes, ShadowCastTest, testing::Values(VRXMode565, VRXMode555),
                         [](const testing::TestParamInfo<int32_t>& I) { return I.param == VRXMode555 ? "555" : "565"; });

}  // namespace
