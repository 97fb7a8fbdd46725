// The drawn walking figure: a sheet of frames painted with simple shapes, turned into a resource
// with standing and walking scripts for the eight facings, and the figure that plays them.
#include <algorithm>
#include <cmath>

#include "base/RLESprite.h"
#include "mapengine/resources/Resource.h"
#include "mapengine/resources/StringIniFile.h"
#include "platform/Graphics.h"
#include "tools/writers/MapWriter.h"


namespace {

// Also the sheet's column count: the painter's cells and the frame numbers in WalkerHeader both
// depend on it.
constexpr int32_t StepsPerFacing = 5;  // a standing frame and four walking frames
constexpr double Pi = 3.14159265358979323846;

uint8_t Channel(int32_t V) { return uint8_t(std::clamp(V, 0, 255)); }
TColor Shade(TColor C, int32_t Delta) {
  return RGB(Channel(GetRValue(C) + Delta), Channel(GetGValue(C) + Delta), Channel(GetBValue(C) + Delta));
}

// Paints one frame into its cell of the sheet.
class TFramePainter {
 public:
  TFramePainter(TBitmap& ASheet, int32_t CellX, int32_t CellY) : Sheet(ASheet), Ox(CellX), Oy(CellY) {}

  // Tests pixel centres against the ellipse; the loop bounds are one pixel wider because the
  // conversion to int truncates. The shade runs from about +22 at the left edge to -22 at the
  // right, as if lit from the left.
  void Ellipse(double Cx, double Cy, double Rx, double Ry, TColor C) {
    for (int32_t y = int32_t(Cy - Ry) - 1; y <= int32_t(Cy + Ry) + 1; ++y)
      for (int32_t x = int32_t(Cx - Rx) - 1; x <= int32_t(Cx + Rx) + 1; ++x) {
        const double Dx = (x + 0.5 - Cx) / Rx, Dy = (y + 0.5 - Cy) / Ry;
        if (Dx * Dx + Dy * Dy <= 1) Put(x, y, Shade(C, int32_t(-Dx * 22)));
      }
  }
  // Covers every pixel the box touches, so fractional edges widen it: 21.5 to 26.5 paints x =
  // 21..26, six pixels.
  void Box(double X0, double Y0, double X1, double Y1, TColor C) {
    for (int32_t y = int32_t(std::floor(Y0)); y < int32_t(std::ceil(Y1)); ++y)
      for (int32_t x = int32_t(std::floor(X0)); x < int32_t(std::ceil(X1)); ++x) Put(x, y, C);
  }
  // A dark rim around everything painted, so the figure stands out from the floor.
  void Outline() {
    // The painted pixels are recorded before any rim is drawn. Testing the sheet directly would
    // count fresh rim pixels as figure and let the rim spread across the cell.
    std::vector<bool> Solid(size_t(WalkerWidth * WalkerHeight));
    for (int32_t y = 0; y < WalkerHeight; ++y)
      for (int32_t x = 0; x < WalkerWidth; ++x) Solid[size_t(y * WalkerWidth + x)] = Sheet.Pixel(Ox + x, Oy + y) != clFuchsia;
    // Positions outside the cell count as empty, so neighbouring frames cannot affect this one's
    // rim.
    auto At = [&](int32_t x, int32_t y) {
      return x >= 0 && y >= 0 && x < WalkerWidth && y < WalkerHeight && Solid[size_t(y * WalkerWidth + x)];
    };
    for (int32_t y = 0; y < WalkerHeight; ++y)
      for (int32_t x = 0; x < WalkerWidth; ++x)
        if (!At(x, y) && (At(x - 1, y) || At(x + 1, y) || At(x, y - 1) || At(x, y + 1)))
          Sheet.SetPixel(Ox + x, Oy + y, RGB(20, 16, 24));
  }

 private:
  TBitmap& Sheet;
  int32_t Ox, Oy;
  void Put(int32_t X, int32_t Y, TColor C) {
    // Keeps shapes out of the neighbouring cells and leaves a one-pixel margin in which the rim
    // can still be drawn.
    if (X >= 1 && Y >= 1 && X < WalkerWidth - 1 && Y < WalkerHeight - 1) Sheet.SetPixel(Ox + X, Oy + Y, C);
  }
};

// Sheet row f (a place in ScriptFacingOrder) looks along (sin a, cos a) on the screen, a = f x 45 degrees (0 = towards the viewer).
void PaintWalker(TBitmap& Sheet, int32_t Facing, int32_t Step, TColor Body, TColor Head) {
  TFramePainter P(Sheet, Step * WalkerWidth, Facing * WalkerHeight);
  // Sx is the sideways part of the heading and Cy the part towards the viewer: row 0 gives (0, 1),
  // row 2 gives (1, 0), a profile to the right, and row 4 gives (0, -1), the back view.
  const double A = Facing * Pi / 4, Sx = std::sin(A), Cy = std::cos(A);
  // Steps 1 to 4 give 0, 5, 0 and -5, so the legs pass through the neutral pose between the two
  // strides.
  const double Swing = Step == 0 ? 0 : std::sin((Step - 1) * Pi / 2) * 5;
  const double Cx = WalkerWidth / 2.0, Foot = WalkerFootY;
  const TColor Skin = RGB(226, 184, 150), Legs = Shade(Body, -60), Shoes = RGB(60, 40, 30);
  const double Spread = 2 + 3 * std::abs(Cy);  // legs apart seen from the front, together from the side
  // The far leg and arm first, then the body, then the near ones.
  for (int Side : {-1, 1}) {
    // Side flips the sign, so the legs always swing in opposition. In profile the swing moves a
    // leg sideways; seen from the front or back it becomes a lift of up to 3 pixels. For row 0,
    // step 2, the Side 1 leg has Offset 5 and rises by 3, while the other gets a negative value
    // that max turns into 0.
    const double Offset = Side * Swing;
    const double Lx = Cx + Side * Spread + Offset * Sx, Lift = std::max(0.0, Offset * Cy) * 0.6;
    P.Box(Lx - 2.5, 50, Lx + 2.5, Foot - 2 - Lift, Legs);
    P.Ellipse(Lx + Sx * 1.5, Foot - 2 - Lift, 3.5, 2, Shoes);
  }
  // The body is 9 pixels to each side from the front or back and 6 in profile.
  const double Half = 6 + 3 * std::abs(Cy);
  P.Ellipse(Cx, 40, Half, 13, Body);
  P.Box(Cx - Half + 1, 46, Cx + Half - 1, 52, Shade(Body, -35));  // belt
  for (int Side : {-1, 1}) {
    // The arm moves against the leg of the same side, hence the minus signs. From the front with
    // Swing 5, one hand ends at 48 and the other at 52.
    const double Ax = Cx + Side * (Half + 1) - Side * Swing * Sx * 0.5, Reach = 50 - Side * Swing * Cy * 0.4;
    P.Box(Ax - 2, 31, Ax + 2, Reach, Shade(Body, 18));
    P.Ellipse(Ax, Reach, 2.5, 2.5, Skin);
  }
  const double Hx = Cx + Sx * 2;
  // The three rows that look away (3, 4 and 5) get a head wholly in the hair colour. The order
  // matters: head, then hair over it, then the eyes.
  P.Ellipse(Hx, 20, 8, 9, Cy < -0.3 ? Head : Skin);
  // Subtracting Sx * 2 undoes the head's shift, so the hair stays centred on the body while the
  // face leans towards the heading.
  P.Ellipse(Hx - Sx * 2, 15 + (Cy < 0 ? 2 : 0), 8.5, 5.5, Head);  // hair
  if (Cy > -0.3) {
    for (int Side : {-1, 1}) {
      const double Ex = Hx + Sx * 3 + Side * 3 * std::abs(Cy);
      // In profile both eyes would land on practically the same spot, so only the one on the
      // heading's side is drawn.
      if (std::abs(Sx) < 0.9 || Side == (Sx > 0 ? 1 : -1)) P.Box(Ex - 1, 21, Ex + 1, 23, RGB(30, 30, 50));
    }
  }
  // Must come last, since the rim is worked out from the finished pixels.
  P.Outline();
}

std::string WalkerHeader() {
  std::string Text = "[Header]\nImageWidth=" + std::to_string(WalkerWidth) + "\nImageHeight=" +
                     std::to_string(WalkerHeight) + "\nCollisionRadius=" + std::to_string(WalkerRadius) +
                     "\nSpeed=4\nActions=Stand,Walk\nHighlightable=yes\nShadow=no\nFrameMultiplier=3\n";
  for (const char* Action : {"Stand", "Walk"}) {
    Text += std::string("[Action ") + Action + "]\n";
    if (std::string(Action) == "Walk") Text += "MovementPerFrame=4\n";
    for (int32_t f = 0; f < 8; ++f) {
      // Frames are numbered from 1, row by row through the sheet. Row 2 starts at 11, so it stands
      // on frame 11 and walks on 12 to 15.
      const int32_t First = f * StepsPerFacing + 1;
      Text += std::string(FacingNames[ScriptFacingOrder[f]]) + "Frames=";  // sheet row f turns f x 45 degrees
      if (std::string(Action) == "Stand")
        Text += std::to_string(First) + ",loop\n";
      else
        Text += std::to_string(First + 1) + "," + std::to_string(First + 2) + "," + std::to_string(First + 3) + "," +
                std::to_string(First + 4) + ",loop\n";
    }
  }
  return Text;
}

}  // namespace

std::unique_ptr<TResource> MakeWalkerResource(TColor Body, TColor Head) {
  TBitmap Sheet(StepsPerFacing * WalkerWidth, 8 * WalkerHeight);
  // The background must be filled before painting: Outline takes anything that isn't this colour
  // as figure, and the sprite below is loaded with the same colour as its key.
  for (int32_t y = 0; y < Sheet.Height(); ++y)
    for (int32_t x = 0; x < Sheet.Width(); ++x) Sheet.SetPixel(x, y, clFuchsia);
  for (int32_t f = 0; f < 8; ++f)
    for (int32_t s = 0; s < StepsPerFacing; ++s) PaintWalker(Sheet, f, s, Body, Head);
  auto R = std::make_unique<TResource>();
  TStringIniFile Ini(WalkerHeader());
  R->LoadData(Ini);
  R->Image = std::make_unique<TRLESprite>();
  R->Image->LoadFromBitmap(Sheet, WalkerWidth, WalkerHeight, clFuchsia);
  // Set by hand, because the resource is built in memory and not read from a file.
  R->Loaded = true;
  R->FileName = "walker";
  return R;
}

TWalkerFigure::TWalkerFigure(TResource* AResource, int32_t X, int32_t Y) : TAniFigure(X, Y, 0, 1, true) {
  SetResource(AResource);
  ImageWidth = WalkerWidth;
  ImageHeight = WalkerHeight;
  // The same point PaintWalker builds the figure around, its middle column and foot row, so these
  // must change together with the drawing.
  OffsetX = WalkerWidth / 2;
  OffsetY = WalkerFootY;
  // Without a resource the fallbacks, radius 12 and speed 4, equal the values WalkerHeader writes.
  CollisionRadius = AResource ? AResource->CollisionRadius : WalkerRadius;
  CollisionRect = Rect(10, 4, WalkerWidth - 10, WalkerFootY + 2);
  Speed = AResource ? float(AResource->Speed) : 4.0f;
  UseLighting = AResource ? AResource->UseLighting : true;
  Highlightable = true;
  if (AResource) PlayScript1("StandSS", 1, emLoop);
  // Restarts the walking script only when the facing changed or another script is playing, so a
  // new target in the same direction doesn't jerk the walk back to its first frame. The handler
  // captures this, so it is tied to the object's address.
  OnNewDirection = [this](TAniFigure*, int32_t TX, int32_t TY) {
    const int32_t Old = Facing;
    FaceTowards(TX, TY);
    const TScript* Walking = Resource ? Resource->GetScript(std::string("Walk") + FacingNames[Facing]) : nullptr;
    const bool AlreadyWalking = Walking && Resource->ScriptAt(ScriptIndex) == Walking;
    if (Resource && (Old != Facing || !AlreadyWalking)) PlayScript1(std::string("Walk") + FacingNames[Facing], 1, emLoop);
  };
  OnStop = [this](TAniFigure*) {
    if (Resource) PlayScript1(std::string("Stand") + FacingNames[Facing], 1, emLoop);
  };
}

void TWalkerFigure::FaceTowards(int32_t TX, int32_t TY) {
  // There is no direction to one's own position, so the old facing is kept.
  if (TX == X && TY == Y) return;
  Facing = FacingTowards(X, Y, TX, TY);
}
