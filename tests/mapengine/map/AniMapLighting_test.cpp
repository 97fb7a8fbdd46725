// Light baking on tiny maps (tile size 1: cells 16 x 8, sub-cells 4 x 2), checked pixel for pixel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/Random.h"
#include "mapengine/map/AniMap.h"
#include "tests/mapengine/MapFixtures.h"

namespace {
using mapfixtures::Image;
using mapfixtures::PixelAt;
using mapfixtures::Solid;

constexpr uint16_t White = 0xFFFF;

struct TRefLight {
  int32_t X, Y, Z, Radius, Intensity;
  TColor Color = clWhite;
};

// The lighting rule written out plainly: levels from the ambient value plus every light that
// reaches the point, then each channel scaled by level / 256 (unchanged when all three are 255).
uint16_t RefTilePixel(const TAniMap& Map, uint16_t P, int32_t X, int32_t Y, const std::vector<TRefLight>& Lights,
                      int64_t Ambient = 0) {
  int64_t Lv[3] = {Ambient, Ambient, Ambient};
  for (const TRefLight& L : Lights) {
    if (L.Radius <= 0 || L.Intensity <= 0) continue;
    const double D = std::sqrt(double((L.X - X) * (L.X - X) + 4 * (L.Y - Y) * (L.Y - Y) + L.Z * L.Z));
    if (D / L.Radius > 1 || !Map.CheckCollisionPath(L.X, L.Y, X, Y)) continue;
    const int64_t A = int64_t((1 - D / L.Radius) * (L.Intensity / 100.0) * 256);
    for (int c = 0; c < 3; ++c) Lv[c] += (int64_t((L.Color >> (8 * c)) & 0xFF) * A) >> 8;
  }
  if (Lv[0] == 255 && Lv[1] == 255 && Lv[2] == 255) return P;
  auto Scale = [](int64_t C, int64_t L, int64_t Max) { return std::min(C * L / 256, Max); };
  if (Map.PixelFormat == TPixelFormat::pf565)
    return uint16_t(Scale(P >> 11, Lv[0], 31) << 11 | Scale((P >> 5) & 63, Lv[1], 63) << 5 | Scale(P & 31, Lv[2], 31));
  return uint16_t(Scale((P >> 10) & 31, Lv[0], 31) << 10 | Scale((P >> 5) & 31, Lv[1], 31) << 5 |
                  Scale(P & 31, Lv[2], 31));
}

class BakeTest : public testing::Test {
 protected:
  // A W x H map of tile size 1 whose every cell shows a white tile of zone 1; ambient level 0.
  void MakeMap(int32_t W, int32_t H, TPixelFormat Format = TPixelFormat::pf565, uint16_t Floor = White) {
    Map = std::make_unique<TAniMap>();
    Map->PixelFormat = Format;
    Map->SetTileSize(1);
    Map->Clear();
    Map->SetWidth(W);
    Map->SetHeight(H);
    Map->UseLighting = true;
    Map->AddZone();
    Map->DefineTile(1, 1, Image(16, 8, [Floor](int32_t, int32_t) { return Floor; }, Format).get());
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x) Map->SetTile(x, y, 0, 1, 1);
  }
  TLightZone& Light(int32_t Index) { return static_cast<TLightZone&>(*Map->Zone(Index)); }
  // Pixel (px, py) of tile K of a zone's tile atlas (one column of 256 tiles at tile size 1).
  uint16_t TilePixel(int32_t Zone, int32_t K, int32_t Px, int32_t Py) {
    return PixelAt(*Map->Zone(Zone)->TileAtlas, Px, K * 8 + Py);
  }
  void Bake() {
    Map->SortItems();
    Map->RenderMap();
  }
  // Every pixel of cell (U, V)'s lit copy in tile K of light zone Z against the plain rule.
  void ExpectCellLit(int32_t Z, int32_t K, int32_t U, int32_t V, const std::vector<TRefLight>& Lights,
                     uint16_t Floor = White) {
    for (int32_t py = 0; py < 8; ++py)
      for (int32_t px = 0; px < 16; ++px)
        ASSERT_EQ(TilePixel(Z, K, px, py), RefTilePixel(*Map, Floor, U * 16 + px, V * 8 + py, Lights))
            << "cell " << U << "," << V << " pixel " << px << "," << py;
  }
  std::unique_ptr<TAniMap> Map;
};

TEST_F(BakeTest, LightRectangleCoversTheCellsItCanReach) {
  TAniMap Big;
  Big.SetWidth(20);
  Big.SetHeight(20);
  const int16_t N = Big.AddLight(clWhite, 100, 128, 0, 320, 200, 0);
  const TZone& K = *Big.Zone(N);
  EXPECT_EQ(N, 1);
  // 128 and 64 are multiples of the tile size, so the rectangle starts one cell further out.
  EXPECT_EQ(K.X1, 2);
  EXPECT_EQ(K.X2, 7);
  EXPECT_EQ(K.Y1, 3);
  EXPECT_EQ(K.Y2, 8);
  EXPECT_EQ(Big.AddLight(clWhite, 100, 0, 0, 320, 200, 0), 0);
  EXPECT_EQ(Big.AddLight(clWhite, 100, -5, 0, 320, 200, 0), 0);
  EXPECT_EQ(Big.GetZoneCount(), 2);
}

TEST_F(BakeTest, FlickerStatesDrawFromTheGeneratorXThenYThenZ) {
  TAniMap Big;
  SetRandomSeed(0x1234);
  auto& A = static_cast<TLightZone&>(*Big.Zone(Big.AddLight(clWhite, 100, 128, 1, 300, 200, 10)));
  EXPECT_EQ(A.StateCount, 4);
  EXPECT_EQ(A.StateX, (std::array<int32_t, 4>{300, 299, 302, 298}));
  EXPECT_EQ(A.StateY, (std::array<int32_t, 4>{200, 199, 199, 202}));
  EXPECT_EQ(A.StateZ, (std::array<int32_t, 4>{10, 10, 13, 11}));
  EXPECT_EQ(A.StateRadius, (std::array<int32_t, 4>{128, 124, 120, 112}));
  EXPECT_EQ(A.StateIntensity, (std::array<int32_t, 4>{100, 93, 87, 81}));
  SetRandomSeed(0x1234);
  auto& B = static_cast<TLightZone&>(*Big.Zone(Big.AddLight(clWhite, 100, 128, 2, 300, 200, 10)));
  EXPECT_EQ(B.StateCount, 3);
  EXPECT_EQ(B.StateX[1], 298);
  EXPECT_EQ(B.StateY[2], 199);
  EXPECT_EQ(B.StateZ[2], 13);
  EXPECT_EQ(B.StateRadius[2], 112);
  EXPECT_EQ(B.StateIntensity[1], 75);
  EXPECT_EQ(B.StateIntensity[2], 50);
  const uint32_t Seed = GetRandomSeed();
  auto& C = static_cast<TLightZone&>(*Big.Zone(Big.AddLight(clWhite, 80, 128, 3, 300, 200, 10)));
  EXPECT_EQ(C.StateCount, 2);
  EXPECT_EQ(C.StateIntensity[1], 0);
  EXPECT_EQ(GetRandomSeed(), Seed);  // on and off draws nothing
}

TEST_F(BakeTest, SteadyLightIsBakedPixelForPixelAndCellsAreRedirected) {
  MakeMap(2, 2);
  // Cell (1, 1) also has an overlay whose left half is transparent.
  const uint16_t Key = mapfixtures::Key565();
  Map->DefineTile(1, 2, Image(16, 8, [Key](int32_t x, int32_t) { return x < 8 ? Key : uint16_t(0x8410); }).get());
  Map->SetTile(1, 1, 1, 1, 2);
  Map->SetCollisionMask(1, 0, 0x0F0F);  // casts a shadow
  const int16_t L = Map->AddLight(clWhite, 100, 16, 0, 8, 4, 0);
  ASSERT_EQ(L, 2);
  Bake();

  // Layer 0 first, row by row, then the overlay.
  for (int32_t k = 0; k < 4; ++k) {
    const TMapCell& C = *Map->Cell(k % 2, k / 2);
    EXPECT_EQ(C.Tiles[0], k);
    EXPECT_EQ(C.TileZones[0], 2);
    ExpectCellLit(2, k, k % 2, k / 2, {{8, 4, 0, 16, 100}});
  }
  EXPECT_EQ(Map->Cell(1, 1)->Tiles[1], 4);
  EXPECT_EQ(TilePixel(2, 4, 3, 3), Key);
  EXPECT_EQ(TilePixel(2, 4, 10, 2), RefTilePixel(*Map, 0x8410, 16 + 10, 8 + 2, {{8, 4, 0, 16, 100}}));
  // Anchors worked out by hand: full light at the centre, half light 8 pixels away, dark outside.
  EXPECT_EQ(TilePixel(2, 0, 8, 4), White);
  EXPECT_EQ(TilePixel(2, 0, 0, 4), 0x7BEF);
  EXPECT_EQ(TilePixel(2, 2, 8, 0), 0x7BEF);  // (8, 8): vertical distances count twice
  EXPECT_EQ(TilePixel(2, 3, 15, 7), 0);
  int Shadowed = 0;
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 32; ++x)
      if (!Map->CheckCollisionPath(8, 4, x, y) && (x - 8) * (x - 8) + 4 * (y - 4) * (y - 4) < 256) ++Shadowed;
  EXPECT_GT(Shadowed, 0);

  // The plain zone is darkened to the ambient level (0); the cache stores the atlas sizes.
  EXPECT_EQ(TilePixel(1, 0, 5, 5), 0);
  EXPECT_EQ(Light(2).TilesPerState, 5);
  EXPECT_EQ(Light(2).State, 1);
  TMemoryStream S;
  Map->SaveZoneCache(S);
  const uint32_t Expected[] = {16, 0, 0, 16, 0, 0, 16, 16, 0, 16, 0, 0, 16, 40, 0, 4, 0, 0};
  ASSERT_EQ(S.Size(), int64_t(sizeof Expected));
  for (size_t i = 0; i < 18; ++i)
    EXPECT_EQ(S.Memory()[4 * i] | S.Memory()[4 * i + 1] << 8, int(Expected[i])) << "word " << i;
}

TEST_F(BakeTest, OnAndOffLightKeepsOneCopyPerStateAtFixedOffsets) {
  MakeMap(2, 2);
  const int16_t L = Map->AddLight(clWhite, 100, 16, 3, 8, 4, 0);
  Bake();
  TLightZone& K = Light(L);
  EXPECT_EQ(K.State, 2);
  EXPECT_EQ(K.TilesPerState, 4);
  EXPECT_TRUE(K.InVideo);  // flickering lights are moved to video memory after baking
  for (int32_t k = 0; k < 4; ++k) {
    const TMapCell& C = *Map->Cell(k % 2, k / 2);
    EXPECT_EQ(C.Tiles[0], 4 + k);  // the last state's copy
    ExpectCellLit(L, C.Tiles[0] - 4, k % 2, k / 2, {{8, 4, 0, 16, 100}});  // state 1: on
    EXPECT_EQ(TilePixel(L, C.Tiles[0], 8, 4), 0);                           // state 2: off
  }
}

TEST_F(BakeTest, FlickerStateWithNoRadiusLeftGivesNoLight) {
  MakeMap(2, 2);
  // Radius 12 shrinks to 8, 4 and -4 in the flicker states.
  const int16_t L = Map->AddLight(clWhite, 100, 12, 1, 8, 4, 0);
  ASSERT_EQ(Light(L).StateRadius[3], -4);
  Bake();
  for (int32_t k = 12; k < 16; ++k)
    for (int32_t py = 0; py < 8; ++py)
      for (int32_t px = 0; px < 16; ++px) ASSERT_EQ(TilePixel(L, k, px, py), 0) << k;
  const TLightZone& K = Light(L);
  EXPECT_NE(TilePixel(L, 8 + 0, K.StateX[2], K.StateY[2]), 0);  // state 3 (radius 4) still shines
}

TEST_F(BakeTest, OverlappingSteadyLightsSumWhereTheyMeet) {
  MakeMap(4, 1);
  const int16_t A = Map->AddLight(clWhite, 60, 20, 0, 8, 4, 0);   // cells 0..1
  const int16_t B = Map->AddLight(RGB(255, 0, 0), 60, 20, 0, 40, 4, 0);  // cells 1..3
  Bake();
  EXPECT_EQ(Map->Cell(0, 0)->TileZones[0], A);
  EXPECT_EQ(Light(A).NextTile, 1);  // the shared cell is left to the later light
  for (int32_t u = 1; u < 4; ++u) {
    EXPECT_EQ(Map->Cell(u, 0)->TileZones[0], B);
    EXPECT_EQ(Map->Cell(u, 0)->Tiles[0], u - 1);
  }
  ExpectCellLit(A, 0, 0, 0, {{8, 4, 0, 20, 60}});
  ExpectCellLit(B, 0, 1, 0, {{8, 4, 0, 20, 60}, {40, 4, 0, 20, 60, RGB(255, 0, 0)}});
  ExpectCellLit(B, 2, 3, 0, {{40, 4, 0, 20, 60, RGB(255, 0, 0)}});
  EXPECT_EQ(Light(B).Lights, (std::vector<TLightZone*>{&Light(B), &Light(A)}));
}

// Walls and lights at random: every baked cell sums every light that reaches it, pixel for pixel
// against the plain rule (which asks the clear-path test for every pixel).
class RandomBakeTest : public BakeTest, public testing::WithParamInterface<uint32_t> {};

TEST_P(RandomBakeTest, EveryCellSumsTheLightsThatReachIt) {
  MakeMap(12, 10);
  SetRandomSeed(GetParam());
  for (TMapCell& C : Map->Cells)
    if (Random(4) == 0) C.CollisionMask = uint16_t(Random(65536));
  std::vector<TRefLight> Lights;
  for (int i = 0; i < 6; ++i) {
    TRefLight L{Random(12 * 16), Random(10 * 8), Random(6), 8 + Random(40), 40 + Random(80), RGB(uint8_t(Random(256)), 200, 90)};
    Lights.push_back(L);
    Map->AddLight(L.Color, L.Intensity, L.Radius, 0, L.X, L.Y, L.Z);
  }
  Bake();
  int Baked = 0;
  for (int32_t v = 0; v < 10; ++v)
    for (int32_t u = 0; u < 12; ++u) {
      std::vector<TRefLight> Reaching;
      for (size_t i = 0; i < Lights.size(); ++i) {
        const TZone& Z = *Map->Zone(int32_t(2 + i));
        if (u >= Z.X1 && u <= Z.X2 && v >= Z.Y1 && v <= Z.Y2) Reaching.push_back(Lights[i]);
      }
      const TMapCell& C = *Map->Cell(u, v);
      if (Reaching.empty()) {
        EXPECT_EQ(C.TileZones[0], 1);
        continue;
      }
      ++Baked;
      ExpectCellLit(C.TileZones[0], C.Tiles[0], u, v, Reaching);
    }
  EXPECT_GT(Baked, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomBakeTest, testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

TEST_F(BakeTest, ManyLightsKeepZoneNumbersPast255) {
  MakeMap(300, 1);
  for (int32_t k = 0; k < 300; ++k) Map->AddLight(clWhite, 100, 6, 0, 16 * k + 8, 4, 0);
  Bake();
  for (int32_t k : {0, 254, 299}) {
    EXPECT_EQ(Map->Cell(k, 0)->TileZones[0], 2 + k);
    EXPECT_EQ(Map->Cell(k, 0)->Tiles[0], 0);
  }
  EXPECT_EQ(TilePixel(301, 0, 8, 4), White);
}

struct TSaturation { TPixelFormat Format; uint16_t Floor; uint16_t Lit; };

class SaturationTest : public BakeTest, public testing::WithParamInterface<TSaturation> {};

TEST_P(SaturationTest, ChannelsSaturateUnderManyLights) {
  MakeMap(1, 1, GetParam().Format, GetParam().Floor);
  for (int i = 0; i < 3; ++i) Map->AddLight(clWhite, 100, 16, 0, 8, 4, 0);
  Bake();
  const TMapCell& C = *Map->Cell(0, 0);
  EXPECT_EQ(TilePixel(C.TileZones[0], C.Tiles[0], 8, 4), GetParam().Lit);
  const std::vector<TRefLight> Three(3, TRefLight{8, 4, 0, 16, 100});
  ExpectCellLit(C.TileZones[0], C.Tiles[0], 0, 0, Three, GetParam().Floor);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaturationTest,
                         testing::Values(TSaturation{TPixelFormat::pf565, 0x8410, 0xFFFF},
                                         TSaturation{TPixelFormat::pf555, 0x4210, 0x7FFF}));

TEST_F(BakeTest, AmbientPassHasNoAllFullExceptionButSkipsAtExactlyFull) {
  MakeMap(1, 1);
  Map->AmbientRed = Map->AmbientGreen = Map->AmbientBlue = 255.0;
  Bake();
  EXPECT_EQ(TilePixel(1, 0, 0, 0), White);
  MakeMap(1, 1);
  Map->AmbientRed = Map->AmbientGreen = Map->AmbientBlue = 254.6;  // levels of 255
  Bake();
  EXPECT_EQ(TilePixel(1, 0, 0, 0), 0xF7DE);  // 31 becomes 30, 63 becomes 62
}

// The atlases grow only as far as they are filled while their recorded sizes may stay larger
// (a tile size made smaller after zone 0 exists, as the map reader does; a zone cache giving an
// atlas a width but no height): the ambient pass darkens only what the atlas holds.
TEST_F(BakeTest, AmbientPassStaysInsideAtlasesSmallerThanTheirRecordedSize) {
  for (bool FromCache : {false, true}) {
    SCOPED_TRACE(FromCache ? "a cache's width without a height" : "a tile size made smaller");
    Map = std::make_unique<TAniMap>();
    Map->Clear();  // zone 0 made at tile size 4: both atlases recorded 64 wide
    Map->SetTileSize(1);
    Map->SetWidth(1);
    Map->SetHeight(1);
    Map->UseLighting = true;
    Map->AmbientRed = Map->AmbientGreen = Map->AmbientBlue = 128.0;
    if (FromCache) {
      TMemoryStream Cache;
      for (uint32_t V : {4000u, 0u, 0u, 16u, 0u, 0u}) Cache.WriteBuffer(&V, 4);
      Cache.SetPosition(0);
      Map->LoadZoneCache(Cache);
    }
    Map->DefineTile(0, 1, Image(16, 8, [](int32_t, int32_t) { return White; }).get());
    Map->DefineItem(0, 1, Solid(4, 4, White).get(), {}, {}, {}, {}, 0, false, false);
    ASSERT_GT(Map->Zone(0)->TileAtlasWidth, Map->Zone(0)->TileAtlas->Width());
    Map->SetTile(0, 0, 0, 0, 1);
    Bake();
    EXPECT_EQ(TilePixel(0, 0, 0, 0), RefTilePixel(*Map, White, 0, 0, {}, 128));
    EXPECT_EQ(PixelAt(*Map->Zone(0)->ItemAtlas, 0, 0), RefTilePixel(*Map, White, 0, 0, {}, 128));
    TMemoryStream Saved;  // written at the recorded size, transparent past the surface
    Map->Zone(0)->SaveToStream(Saved, true);
    EXPECT_EQ(Saved.Size(), 12 + 20 + int64_t(Map->Zone(0)->TileAtlasWidth) * Map->Zone(0)->TileAtlasHeight * 2 +
                                12 + 8 + int64_t(Map->Zone(0)->ItemAtlasWidth) * Map->Zone(0)->ItemAtlasHeight * 2);
  }
}

TEST_F(BakeTest, AmbientOnlyCreatesLightsButNeverBakesThem) {
  MakeMap(2, 2);
  Map->UseAmbientOnly = true;
  const int16_t L = Map->AddLight(clWhite, 100, 16, 0, 8, 4, 0);
  Bake();
  EXPECT_EQ(L, 2);
  EXPECT_EQ(Light(L).NextTile, 0);
  EXPECT_EQ(Map->Cell(0, 0)->TileZones[0], 1);
  EXPECT_EQ(TilePixel(1, 0, 0, 0), 0);
  MakeMap(2, 2);
  Map->UseLighting = false;  // nothing at all
  Map->AddLight(clWhite, 100, 16, 0, 8, 4, 0);
  Bake();
  EXPECT_EQ(TilePixel(1, 0, 0, 0), White);
}

// ---- strips ----------------------------------------------------------------------------------

class StripBakeTest : public BakeTest {
 protected:
  // A white strip one sub-cell wide and 16 high whose depth line lies in cell (1, 1).
  TMapItem& AddStrip() {
    const uint16_t Anchors[] = {16, 16, 16, 16};
    Map->DefineItem(1, 1, Solid(4, 16, White).get(), Anchors, {}, {}, {}, 0, false, false);
    TMapItem* S = Map->AddItem(1, 1, 20, 8, 0, 0, false, true);
    EXPECT_NE(S, nullptr);
    EXPECT_EQ(S->Y, 8);
    return *S;
  }
  // Strip pixel (c, r) lit by one light: it must stand on the front side of the base line (here
  // a flat one: the light lies below the pixel's row).
  uint16_t RefStripPixel(const TMapItem& S, int32_t C, int32_t R, const std::vector<TRefLight>& Lights) {
    const int32_t Yb = S.Y - S.DepthAnchor + R;
    std::vector<TRefLight> Front;
    for (const TRefLight& L : Lights)
      if (Yb < L.Y) Front.push_back(TRefLight{L.X, L.Y, L.Z, L.Radius, L.Intensity, L.Color});
    // The strip rule measures from the pixel's own row and tests sight 4 pixels lower.
    int64_t Lv = 0;
    for (const TRefLight& L : Front) {
      const int32_t X = S.X + C;
      const double D = std::sqrt(double((L.X - X) * (L.X - X) + 4 * (L.Y - Yb) * (L.Y - Yb) + L.Z * L.Z));
      if (L.Radius <= 0 || L.Intensity <= 0 || D / L.Radius > 1 || !Map->CheckCollisionPath(L.X, L.Y, X, Yb + 4)) continue;
      Lv += (255 * int64_t((1 - D / L.Radius) * (L.Intensity / 100.0) * 256)) >> 8;
    }
    if (Lv == 255) return White;
    return uint16_t(std::min<int64_t>(31 * Lv / 256, 31) << 11 | std::min<int64_t>(63 * Lv / 256, 63) << 5 |
                    std::min<int64_t>(31 * Lv / 256, 31));
  }
  uint16_t CopyPixel(int32_t Zone, int32_t AtlasX, int32_t AtlasY, int32_t C, int32_t R) {
    return PixelAt(*Map->Zone(Zone)->ItemAtlas, AtlasX + C, AtlasY + R);
  }
};

TEST_F(StripBakeTest, StripInALitCellIsRedirectedToItsLitCopy) {
  MakeMap(2, 2);
  TMapItem& S = AddStrip();
  Map->SetCollisionMask(1, 0, 0x0F00);  // shades part of the strip
  const int16_t L = Map->AddLight(clWhite, 100, 16, 0, 8, 4, 0);
  Bake();
  EXPECT_EQ(S.Zone, L);
  EXPECT_EQ(S.AtlasX, 0);
  EXPECT_EQ(S.AtlasY, 0);
  EXPECT_EQ(Light(L).LitItems, std::vector<TMapItem*>{&S});
  EXPECT_EQ(Light(L).ItemAtlasWidth, 4);
  EXPECT_EQ(Light(L).ItemAtlasHeight, 16);
  int Lit = 0;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      const uint16_t P = CopyPixel(L, 0, 0, c, r);
      ASSERT_EQ(P, RefStripPixel(S, c, r, {{8, 4, 0, 16, 100}})) << c << "," << r;
      Lit += P != 0;
    }
  EXPECT_GT(Lit, 0);
  EXPECT_LT(Lit, 64);  // rows level with or below the light face away from it
}

TEST_F(StripBakeTest, StripOutsideEveryLightIsLeftAlone) {
  MakeMap(4, 4);
  TMapItem& S = AddStrip();
  Map->AddLight(clWhite, 100, 12, 0, 60, 28, 0);  // cells (3, 2) and (3, 3) only
  Bake();
  EXPECT_EQ(S.Zone, 1);
}

TEST_F(StripBakeTest, SteadyLightReachesOnlyTheFirstStateCopyOfAFlickeringStrip) {
  MakeMap(2, 2);
  TMapItem& S = AddStrip();
  Map->AddLight(clWhite, 100, 40, 0, 8, 4, 0);              // steady, baked first
  const int16_t F = Map->AddLight(clWhite, 100, 40, 3, 8, 4, 0);  // on and off
  Bake();
  const TLightZone& K = Light(F);
  EXPECT_EQ(S.Zone, F);
  ASSERT_EQ(K.StateWidth, 4);
  bool AnyLitFirst = false;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 4; ++c) {
      EXPECT_EQ(CopyPixel(F, S.AtlasX, S.AtlasY, c, r), 0);  // state 2: the flickering light is off
      AnyLitFirst |= CopyPixel(F, S.AtlasX - K.StateWidth, S.AtlasY, c, r) != 0;
    }
  EXPECT_TRUE(AnyLitFirst);
  // The tile pass instead keeps the steady light in every state.
  const TMapCell& C = *Map->Cell(0, 0);
  EXPECT_NE(TilePixel(F, C.Tiles[0], 8, 4), 0);
}

TEST_F(StripBakeTest, TwoFlickeringLightsShareAStripWithoutMixingTheirColumns) {
  // Reference: the four-state light alone.
  MakeMap(2, 2);
  TMapItem& Alone = AddStrip();
  SetRandomSeed(77);
  const int16_t A1 = Map->AddLight(clWhite, 100, 40, 1, 8, 4, 0);
  Bake();
  std::vector<uint16_t> Reference;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 4; ++c) Reference.push_back(CopyPixel(A1, Alone.AtlasX, Alone.AtlasY, c, r));

  MakeMap(2, 2);
  TMapItem& S = AddStrip();
  SetRandomSeed(77);
  const int16_t A = Map->AddLight(clWhite, 100, 40, 1, 8, 4, 0);  // four states
  const int16_t B = Map->AddLight(clWhite, 100, 40, 2, 8, 4, 0);  // three states, baked later
  Bake();
  // The light with more states owns every state of the strip.
  EXPECT_EQ(S.Zone, A);
  EXPECT_TRUE(Light(B).LitItems.empty());
  EXPECT_EQ(Light(B).ItemAtlasHeight, 0);
  EXPECT_EQ(Light(A).LitItems, std::vector<TMapItem*>{&S});
  // Its last state is lit from the original image by that light alone, not from a lit copy.
  size_t i = 0;
  for (int32_t r = 0; r < 16; ++r)
    for (int32_t c = 0; c < 4; ++c) ASSERT_EQ(CopyPixel(A, S.AtlasX, S.AtlasY, c, r), Reference[i++]);
  // Every state's copy sits StateWidth further left.
  EXPECT_EQ(S.AtlasX, 3 * Light(A).StateWidth);
}
}  // namespace
