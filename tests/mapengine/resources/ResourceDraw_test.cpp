// Drawing figures through their resources onto a small 16-bit back buffer with the real driver:
// placement, the blob shadow, light silhouettes, blending, tints, the vision looks and outlines,
// and the cast, inventory and door looks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "base/DXUtil.h"
#include "mapengine/resources/StaticResources.h"
#include "tests/mapengine/resources/ResourceFixtures.h"

namespace {

using resfixtures::ResourceTestBase;
using resfixtures::TTestCanvas;

constexpr TColor Red = RGB(248, 0, 0), Green = RGB(0, 252, 0), White = RGB(255, 255, 255);
const uint16_t RedPx = ColorTo16(Red, TPixelFormat::pf565);

struct TChannels {
  int R, G, B;
};
TChannels Split(uint16_t P) { return {P >> 11, (P >> 5) & 63, P & 31}; }
// The background 0x8410 splits into 16, 32, 16 in raw 5-6-5 units, where red and blue run to 31
// and green to 63. The sums in the tests below use these units.
const TChannels Grey = Split(TTestCanvas::Background);

// A figure that is a character with a look of its own, as the game objects will be.
class TTestCharacter : public TAniFigure, public ICharacterState, public ISpriteLook, public IDoorState {
 public:
  TTestCharacter() : TAniFigure(100, 100, 0, 1, true) {}
  bool IsDead() const override { return Dead; }
  bool IsDown() const override { return false; }
  bool IsCasting() const override { return false; }
  int32_t RecoveryCount() const override { return 0; }
  TResource* CastResource() const override { return nullptr; }
  TResource* EquipmentLayer(int32_t) const override { return nullptr; }
  // The query is lower-cased but the set is not, so tests must put names into Powers in lower
  // case.
  bool HasActivePower(const std::string& Name) const override { return Powers.count(LowerCase(Name)) > 0; }
  void RenderEffects(const TBitPlaneDesc&) override {}
  TFigureLook GetLook() const override { return Look; }
  int32_t LastShownFrame() const override { return DoorFrame; }
  ICharacterState* CharacterState() override { return this; }
  const ISpriteLook* SpriteLook() const override { return this; }
  const IDoorState* DoorState() const override { return this; }

  bool Dead = false;
  std::set<std::string> Powers;
  TFigureLook Look;
  int32_t DoorFrame = 1;
};

class TTestGame : public IGameSeam {
 public:
  TAniFigure* Player = nullptr;
  TAniFigure* PlayerFigure() const override { return Player; }
};

class ResourceDrawTest : public ResourceTestBase {
 protected:
  void SetUp() override {
    ResourceTestBase::SetUp();
    // The view origin is added to the screen position, so the image starts at 10 + 2 = 12 across
    // and 5 + 3 = 8 down. The foot follows from the offsets: 12 + 4 = 16 and 8 + 15 = 23.
    Canvas = std::make_unique<TTestCanvas>(64, 48, TPoint{2, 3});
    FigureCanvas = Canvas.get();
    GameSeam = &Game;
    // The figure's image covers (12..19, 8..23) of the canvas; its foot point is (16, 23).
    Figure.ScreenX = 10;
    Figure.ScreenY = 5;
    Figure.OffsetX = 4;
    Figure.OffsetY = 15;
    Figure.ImageWidth = 8;
    Figure.ImageHeight = 16;
  }
  std::unique_ptr<TResource> Art(const std::string& Code, const std::string& Extra, std::vector<TColor> Colors = {Red},
                                 int32_t Inset = 0) {
    std::unique_ptr<TRLESprite> Frames = Blocks(int32_t(Colors.size()), 8, 16, Colors, Inset);
    // Extra follows the header keys directly, so its lines belong to [Header] until it opens a
    // section of its own.
    const std::string Header = "[Header]\r\nImageWidth=8\r\nImageHeight=16\r\n" + Extra;
    WriteArt("art.pox", TPoxFile{Code, Header, Frames.get()});
    return OpenResource("art");
  }
  bool InImage(int32_t X, int32_t Y) { return X >= 12 && X < 20 && Y >= 8 && Y < 24; }

  std::unique_ptr<TTestCanvas> Canvas;
  TTestGame Game;
  TTestCharacter Figure;
};

TEST_F(ResourceDrawTest, TheFrameLandsAtTheDrawPosition) {
  std::unique_ptr<TResource> R = Art("SP", "Shadow=none\r\n", {Green, Red});
  Figure.Frame = 2;
  Figure.SetResource(R.get());
  Figure.Render();
  for (int32_t Y = 0; Y < 48; ++Y)
    for (int32_t X = 0; X < 64; ++X)
      ASSERT_EQ(Canvas->At(X, Y), InImage(X, Y) ? RedPx : TTestCanvas::Background) << X << "," << Y;
  EXPECT_FALSE(Canvas->Surface->Locked());
}

TEST_F(ResourceDrawTest, NothingIsDrawnWithoutAFrameVisibilityOrCanvas) {
  std::unique_ptr<TResource> R = Art("SP", "Shadow=none\r\n");
  Figure.Frame = 0;
  R->Draw(&Figure);
  Figure.Frame = 1;
  Figure.Visible = false;
  R->Draw(&Figure);
  R->Draw(nullptr);
  Figure.Visible = true;
  FigureCanvas = nullptr;
  R->Draw(&Figure);
  EXPECT_EQ(Canvas->Changed(), 0);
  Figure.ScreenX = -5;  // partly off the screen: clipped
  Figure.ScreenY = 40;
  FigureCanvas = Canvas.get();
  R->Draw(&Figure);
  // The image now starts at -5 + 2 = -3 and 40 + 3 = 43, so columns 0..4 and rows 43..47 of the 64
  // x 48 canvas remain.
  EXPECT_EQ(Canvas->Changed(), 5 * 5);
}

TEST_F(ResourceDrawTest, BlobShadowStrengthFollowsTheShadowKind) {
  std::unique_ptr<TDDSurface> Blob = std::make_unique<TDDSurface>(74, 40, TPixelFormat::pf565);
  // RGB 64 becomes 8, 16, 8 in 5-6-5, so full strength takes 16 units of green and half strength
  // 8. The last two columns hold 0, which the colour key below makes transparent.
  for (int32_t Y = 0; Y < 40; ++Y)
    for (int32_t X = 0; X < 74; ++X) Blob->Row(Y)[X] = (X >= 72) ? 0 : ColorTo16(RGB(64, 64, 64), TPixelFormat::pf565);
  const TDDColorKey Black{0, 0};
  Blob->SetColorKey(DDCKEY_SRCBLT, &Black);
  ShadowBlob = Blob.get();
  PlotShadows = true;
  struct TCase {
    const char* Shadow;
    int32_t Mode;
    int Darkened;  // green channel units taken off the background at (40, 30)
  } Cases[] = {
      {"simple", 0, 16}, {"yes", 0, 0}, {"", 3, 8}, {"none", 3, 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Shadow) + " mode " + IntToStr(C.Mode));
    ShadowMode = C.Mode;
    // Shadows darken what is already there, so without a refill the cases would add up. Green ends
    // at 32 - 16 = 16 for the simple blob and at 32 - 8 = 24 for the empty value in mode 3.
    Canvas->Fill(TTestCanvas::Background);
    std::unique_ptr<TResource> R = Art("SP", std::string("Shadow=") + C.Shadow + "\r\n");
    R->Draw(&Figure);
    EXPECT_EQ(Grey.G - Split(Canvas->At(40, 30)).G, C.Darkened);
    // Column 50 must hit the opaque blob columns 0..71 and column 52 the keyed ones, 72 and 73.
    // That puts the blob's left edge at -20 or -21, partly off the canvas.
    EXPECT_EQ(Grey.G - Split(Canvas->At(50, 30)).G, C.Darkened);
    EXPECT_EQ(Canvas->At(52, 30), TTestCanvas::Background) << "the blob's keyed columns";
    EXPECT_EQ(Canvas->At(16, 20), RedPx) << "the figure is drawn over its shadow";
  }
  PlotShadows = false;
  Canvas->Fill(TTestCanvas::Background);
  Art("SP", "Shadow=simple\r\n")->Draw(&Figure);
  EXPECT_EQ(Canvas->At(40, 30), TTestCanvas::Background);
}

TEST_F(ResourceDrawTest, TheFiguresOwnBlendingWeighsTheFrame) {
  std::unique_ptr<TResource> R = Art("SP", "Shadow=none\r\nBlend=add\r\n");
  // The figure's own mode 1 wins over the file's Blend=add: red is (31 * 50 + 16 * 50) / 100 = 23
  // and green falls to 32 * 50 / 100 = 16. Adding would have left green at 32.
  Figure.Look.BlendMode = 1;
  Figure.Look.BlendAmount = 50;
  R->Draw(&Figure);
  EXPECT_EQ(Split(Canvas->At(16, 16)).R, (31 * 50 + Grey.R * 50) / 100);
  EXPECT_EQ(Split(Canvas->At(16, 16)).G, Grey.G * 50 / 100);
  Figure.Look.BlendMode = 9;
  Figure.Look.BlendAmount = 100;
  Canvas->Fill(TTestCanvas::Background);
  R->Draw(&Figure);
  EXPECT_EQ(Split(Canvas->At(16, 16)).R, 31);
  EXPECT_EQ(Split(Canvas->At(16, 16)).G, Grey.G) << "added onto the background";
  Figure.Look.BlendMode = 10;  // subtract is drawn plain
  // The canvas is not refilled: a plain draw replaces the pixel, while a true subtraction would
  // have taken red to 0 and left green alone.
  R->Draw(&Figure);
  EXPECT_EQ(Canvas->At(16, 16), RedPx);
}

TEST_F(ResourceDrawTest, LightAndInfravisionTintLitFigures) {
  std::unique_ptr<TResource> R = Art("SP", "Shadow=none\r\n", {White});
  Figure.UseLighting = true;
  Figure.LightR = 255;
  Figure.LightG = 0;
  Figure.LightB = 100;
  Figure.Look.TintB = -200;  // the sum is raised to 0
  R->Draw(&Figure);
  EXPECT_EQ(Canvas->At(16, 16), RedPx);

  TTestCharacter Player;
  Player.Powers = {"superinfravision"};
  Game.Player = &Player;
  R->Draw(&Figure);  // 300, 100, 100: 117 %, 39 %, 39 %
  // The percentages come from dividing by 255: 300 * 100 / 255 = 117 and 100 * 100 / 255 = 39. Red
  // is capped at 31, green is 63 * 39 / 100 = 24 and blue 31 * 39 / 100 = 12.
  const TChannels C = Split(Canvas->At(16, 16));
  EXPECT_EQ(C.R, 31);
  EXPECT_EQ(C.G, 63 * 39 / 100);
  EXPECT_EQ(C.B, 31 * 39 / 100);
  Game.Player = &Figure;
  Figure.Powers = {"superinfravision"};
  R->Draw(&Figure);
  EXPECT_EQ(Canvas->At(16, 16), RedPx) << "the player himself keeps his light";
}

TEST_F(ResourceDrawTest, HighlightAndSenseDrawAnOutline) {
  std::unique_ptr<TResource> R = Art("SP", "Shadow=none\r\n");
  const TColor Yellow = RGB(248, 252, 0);
  Figure.Highlighted = true;
  Figure.HighlightColor = Yellow;
  R->Draw(&Figure);
  EXPECT_EQ(Canvas->At(11, 12), ColorTo16(Yellow, TPixelFormat::pf565));
  EXPECT_EQ(Canvas->At(20, 12), ColorTo16(Yellow, TPixelFormat::pf565));
  EXPECT_EQ(Canvas->At(16, 12), RedPx);
  EXPECT_EQ(Canvas->At(10, 12), TTestCanvas::Background);

  Figure.Highlighted = false;
  TTestCharacter Player;
  Player.Powers = {"supersense"};
  Game.Player = &Player;
  Canvas->Fill(TTestCanvas::Background);
  R->Draw(&Figure);
  // TColor keeps blue in its high byte, so 0xFF0000 is blue and not red.
  EXPECT_EQ(Canvas->At(11, 12), ColorTo16(0xFF0000, TPixelFormat::pf565)) << "a blue outline";
  EXPECT_EQ(Canvas->At(16, 12), RedPx);
}

// A dynamic-shadow character with the eight facing scripts of one action.
class ResourceShadowTest : public ResourceDrawTest {
 protected:
  std::unique_ptr<TResource> Character(bool Block = true) {
    std::string Lines = "Actions=Stand\r\n[Action Stand]\r\n";
    // A light's sector picks a facing counted from SS, so sector 4, a light straight above, needs
    // the fifth script, NN. With Block off only the first exists.
    for (const char* F : {"SS", "SE", "EE", "NE", "NN", "NW", "WW", "SW"})
      if (Block || std::string(F) == "SS") Lines += std::string(F) + "Frames=1\r\n";
    std::unique_ptr<TResource> R = Art("SP", Lines);
    Figure.SetResource(R.get());
    Figure.PlayScript1("StandSS", 1, emLoop);
    Figure.UpDateScript();
    return R;
  }
  void DrawLitFrom(TResource& R, int32_t LX, int32_t LY) {
    Canvas->Fill(TTestCanvas::Background);
    // The figure hands the light to its resource, so R must be the one set on the figure. The
    // position is in map coordinates, like the figure's (100, 100). Drawing empties the list, so
    // the light is added anew before each draw.
    Figure.AddLight(0, LX, LY, 0, 1.0, 100);
    R.Draw(&Figure);
    EXPECT_EQ(R.LightCount, 0) << "the lights serve one draw";
  }
  void SetUp() override {
    ResourceDrawTest::SetUp();
    PlotShadows = true;
    ShadowMode = 3;  // no sun, and no blob without a blob surface
  }
};

TEST_F(ResourceShadowTest, ALightAboveCastsTheSilhouetteDownTheScreen) {
  std::unique_ptr<TResource> R = Character();
  DrawLitFrom(*R, 100, 50);  // bearing 180
  // The light is 50 above the figure, so the shadow falls below the foot row 23. At half of 16
  // rows it is about 8 long, which covers row 26 but not row 40. Green there is 32 / 2 = 16.
  EXPECT_EQ(Split(Canvas->At(16, 26)).G, Grey.G / 2) << "half the background under the shadow";
  EXPECT_EQ(Canvas->At(16, 20), RedPx);
  EXPECT_EQ(Canvas->At(16, 40), TTestCanvas::Background) << "half the figure's height long";

  Figure.Dead = true;
  DrawLitFrom(*R, 100, 50);
  EXPECT_EQ(Canvas->At(16, 26), TTestCanvas::Background) << "the dead cast no silhouette";
  Figure.Dead = false;
  DrawLitFrom(*R, 100, 100);
  // Just the 128 pixels of the image differ from the grey, so a single shadow pixel outside it
  // would break the count.
  EXPECT_EQ(Canvas->Changed(), 8 * 16) << "a light at the foot point casts none";
  PlotShadows = false;
  DrawLitFrom(*R, 100, 50);
  EXPECT_EQ(Canvas->Changed(), 8 * 16);
}

TEST_F(ResourceShadowTest, ActionsThatAreNoBlockOfEightCastNone) {
  std::unique_ptr<TResource> R = Character(false);
  DrawLitFrom(*R, 100, 50);  // sector 4 is past the one script
  EXPECT_EQ(Canvas->Changed(), 8 * 16);
  // The script block is complete this time and the light is the same, so the missing character
  // state is what holds the shadow back.
  TAniFigure Plain(100, 100, 0, 1, true);  // not a character
  Plain.ScreenX = 10;
  Plain.ScreenY = 5;
  std::unique_ptr<TResource> Block = Character();
  Plain.SetResource(Block.get());
  Plain.PlayScript1("StandSS", 1, emLoop);
  Plain.UpDateScript();
  Canvas->Fill(TTestCanvas::Background);
  Plain.AddLight(0, 100, 50, 0, 1.0, 100);
  Plain.Render();
  EXPECT_EQ(Canvas->Changed(), 8 * 16);
}

TEST_F(ResourceDrawTest, CastInventoryAndDoorLooks) {
  std::unique_ptr<TResource> Cast = Art("SC", "", {Red, Green});
  // A cast picks its image by ScriptPos; Frame is still 1 and would have given red. Green becomes
  // 32 + 63, held at 63, and red stays at 16.
  Figure.ScriptPos = 2;
  Cast->Draw(&Figure);
  EXPECT_EQ(Split(Canvas->At(16, 16)).G, 63) << "image 2 added";
  EXPECT_EQ(Split(Canvas->At(16, 16)).R, Grey.R);

  std::unique_ptr<TResource> Inventory = Art("II", "", {Red, Green});
  Figure.Frame = 2;
  Canvas->Fill(TTestCanvas::Background);
  Inventory->Draw(&Figure);
  EXPECT_EQ(Canvas->At(16, 16), RedPx) << "always image 1";

  // The inset of 2 makes the solid part start at 12 + 2 = 14, so its outline lies at column 13,
  // inside the image area. Column 16 stays grey because the body itself is not drawn.
  std::unique_ptr<TResource> Door = Art("DS", "", {Green, Red}, 2);
  Canvas->Fill(TTestCanvas::Background);
  Door->Draw(&Figure);
  EXPECT_EQ(Canvas->Changed(), 0) << "a door is drawn as map items";
  Figure.Highlighted = true;
  Figure.HighlightColor = Red;
  Figure.DoorFrame = 2;
  Door->Draw(&Figure);
  EXPECT_EQ(Canvas->At(13, 12), RedPx) << "the outline of the door's last frame";
  EXPECT_EQ(Canvas->At(16, 12), TTestCanvas::Background);
}

}  // namespace
