// The art kit's map art: floor and diamond tiles, walls, a pillar, a crate, a door and a fireball.
//
// Map art is seen at the isometric angle of the tiles: a ground step of one pixel across is half a
// pixel down, heights go straight up the picture. Light comes from the upper left, so faces turned
// to the south-west are the brightest and those turned to the south-east darker.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/ArtKitRaster.h"

using namespace artkit;

namespace {

constexpr int32_t SubCellWidth = 16, SubCellHeight = 8, StripWidth = 64, BlockHeight = 32;

std::string Line(const std::string& Key, const std::string& Value) { return Key + "=" + Value + "\r\n"; }
std::string Line(const std::string& Key, int32_t Value) { return Line(Key, IntToStr(Value)); }

std::string Joined(const std::vector<int32_t>& Values) {
  std::string Text;
  for (int32_t V : Values) Text += (Text.empty() ? "" : ",") + IntToStr(V);
  return Text;
}

// The collision words of an item W x H: one per 64-pixel strip and 32-pixel block, block rows from
// the bottom up, strips from the left; bit j + 4 i for the sub-cell in column j and row i (from the
// bottom) of its block. Blocked decides from a sub-cell's centre in picture coordinates.
std::string MaskList(int32_t W, int32_t H, const std::function<bool(double X, double Y)>& Blocked) {
  const int32_t Strips = (W + StripWidth - 1) / StripWidth, Blocks = (H + BlockHeight - 1) / BlockHeight;
  std::vector<int32_t> Words;
  for (int32_t B = 0; B < Blocks; ++B)
    for (int32_t S = 0; S < Strips; ++S) {
      int32_t Word = 0;
      for (int32_t I = 0; I < 4; ++I)
        for (int32_t J = 0; J < 4; ++J) {
          const double X = (4 * S + J) * SubCellWidth + SubCellWidth / 2.0;
          const double Y = H - (4 * B + I) * SubCellHeight - SubCellHeight / 2.0;
          if (Y >= 0 && Blocked(X, Y)) Word |= 1 << (J + 4 * I);
        }
      Words.push_back(Word);
    }
  return Joined(Words);
}

// The depth anchor of every 16-pixel column: the picture row of the item's foot there.
std::string AnchorList(int32_t W, const std::function<double(double X)>& FootRow) {
  std::vector<int32_t> Anchors;
  for (int32_t C = 0; C * SubCellWidth < W; ++C) Anchors.push_back(int32_t(std::lround(FootRow(C * SubCellWidth + 8.0))));
  return Joined(Anchors);
}

TPointD Pt(double X, double Y) { return {X, Y}; }
TPointD operator+(TPointD A, TPointD B) { return {A.X + B.X, A.Y + B.Y}; }
TPointD operator-(TPointD A, TPointD B) { return {A.X - B.X, A.Y - B.Y}; }
TPointD operator*(TPointD A, double K) { return {A.X * K, A.Y * K}; }

// ---- textures ----

TColor Grainy(TColor Base, int32_t X, int32_t Y, uint32_t Seed, double Amount) {
  return Scaled(Base, 1 - Amount + 2 * Amount * Noise(X, Y, Seed));
}

// Courses of stone blocks on a face: S along it and T up it, in pixels.
TColor Masonry(double S, double T, int32_t X, int32_t Y, double Shade, uint32_t Seed) {
  constexpr TColor Stone = RGB(150, 144, 132), Mortar = RGB(88, 84, 78);
  const int32_t Course = int32_t(std::floor(T / 12));
  const double Shift = (Course % 2) ? 10 : 0;
  const int32_t Brick = int32_t(std::floor((S + Shift) / 20));
  const bool Joint = std::fmod(T, 12.0) < 1.2 || std::fmod(S + Shift, 20.0) < 1.2;
  if (Joint) return Scaled(Mortar, Shade);
  const double BrickShade = 0.9 + 0.2 * Noise(Brick, Course, Seed);
  return Grainy(Scaled(Stone, Shade * BrickShade), X, Y, Seed + 1, 0.05);
}

// Planks running along S, T across them, framed by a darker border.
TColor Planks(double S, double T, double LengthS, double LengthT, int32_t X, int32_t Y, double Shade, uint32_t Seed) {
  constexpr TColor Wood = RGB(156, 110, 62), Dark = RGB(92, 60, 32);
  const bool Border = S * LengthS < 2 || (1 - S) * LengthS < 2 || T * LengthT < 2 || (1 - T) * LengthT < 2;
  if (Border) return Scaled(Dark, Shade);
  const int32_t Plank = int32_t(std::floor(T * LengthT / 6));
  if (std::fmod(T * LengthT, 6.0) < 1) return Scaled(Dark, Shade * 1.1);
  return Grainy(Scaled(Wood, Shade * (0.92 + 0.16 * Noise(Plank, 0, Seed))), X, Y, Seed + 3, 0.06);
}

// ---- floor tiles ----

TKitPicture FloorPicture(TKitFloor Floor, int32_t Variant) {
  TKitPicture P(KitTileWidth, KitTileHeight);
  const uint32_t Seed = 101 + 17 * uint32_t(Variant) + 1000 * uint32_t(Floor);
  for (int32_t Y = 0; Y < KitTileHeight; ++Y)
    for (int32_t X = 0; X < KitTileWidth; ++X) {
      TColor C;
      if (Floor == TKitFloor::Stone) {
        // Flags laid as diamonds: one in the middle of the cell, quarters of four more in its corners.
        const double U = (X + 0.5 - 32) / 32, V = (Y + 0.5 - 16) / 16, E = std::fabs(U) + std::fabs(V);
        const bool Inner = E < 1;
        const double U2 = Inner ? U : U - (U < 0 ? -1 : 1), V2 = Inner ? V : V - (V < 0 ? -1 : 1);
        const double Own = std::fabs(U2) + std::fabs(V2);  // 0 in the flag's middle, 1 on its edge
        const double Shade = Inner ? 0.9 + 0.2 * Noise(Variant, 7, 55) : 1.0;
        C = Grainy(Scaled(RGB(150, 144, 130), Shade), X, Y, Seed, 0.06);
        if (Own > 0.84) C = Scaled(C, V2 < 0 ? 1.12 : 0.84);  // bevelled edges
        if (std::fabs(E - 1) * 14.3 < 0.8) C = RGB(86, 82, 76);
      } else if (Floor == TKitFloor::Grass) {
        const double N = Noise(X, Y, Seed);
        C = Grainy(RGB(70, 128, 52), X, Y, Seed + 1, 0.12);
        if (N > 0.93) C = RGB(104, 162, 72);
        if (N < 0.04) C = RGB(48, 92, 40);
      } else {
        const double N = Noise(X, Y, Seed);
        C = Grainy(RGB(128, 100, 70), X, Y, Seed + 1, 0.1);
        if (N > 0.975) C = RGB(156, 146, 130);
      }
      P.At(X, Y) = NotKey(C);
    }
  return P;
}

// The diamond pieces: grass over part of a 64 x 32 diamond, bounded by lines through its middle
// parallel to its edges.
enum TPieceEdge { peNE, peSE, peSW, peNW };
struct TPiece {
  const char* Key;
  int Kind;  // 0 centre, 1 edge, 2 outer corner, 3 inner corner
  TPieceEdge A, B;
};
constexpr TPiece Pieces[] = {
    {"Center", 0, peNE, peNE},      {"EECornerOut", 2, peNE, peSE}, {"NEEdge", 1, peNE, peNE},
    {"NNCornerOut", 2, peNE, peNW}, {"NWEdge", 1, peNW, peNW},      {"WWCornerOut", 2, peNW, peSW},
    {"SWEdge", 1, peSW, peSW},      {"SSCornerOut", 2, peSE, peSW}, {"SEEdge", 1, peSE, peSE},
    {"EECornerIn", 3, peNE, peSE},  {"NNCornerIn", 3, peNE, peNW},  {"WWCornerIn", 3, peNW, peSW},
    {"SSCornerIn", 3, peSE, peSW},
};

double TowardsEdge(TPieceEdge E, double U, double V) {
  const double Su = (E == peNE || E == peSE) ? 1 : -1, Sv = (E == peSE || E == peSW) ? 1 : -1;
  return (Su * U + Sv * V) / std::sqrt(2.0);
}

TKitPicture DiamondPicture(const TPiece& Piece, int32_t Variant) {
  TKitPicture P(KitTileWidth, KitTileHeight);
  const uint32_t Seed = 7001 + 13 * uint32_t(Variant);
  for (int32_t Y = 0; Y < KitTileHeight; ++Y)
    for (int32_t X = 0; X < KitTileWidth; ++X) {
      const double U = (X + 0.5 - 32) / 32, V = (Y + 0.5 - 16) / 16;
      if (std::fabs(U) + std::fabs(V) > 1) continue;
      const double Rag = (Noise(X / 3, Y / 2, Seed) - 0.5) * 0.14;
      const double A = TowardsEdge(Piece.A, U, V) - 0.18 - Rag, B = TowardsEdge(Piece.B, U, V) - 0.18 - Rag;
      double Inside = 1;  // > 0: grass; small: the fringe
      if (Piece.Kind == 1) Inside = -A;
      if (Piece.Kind == 2) Inside = std::min(-A, -B);
      if (Piece.Kind == 3) Inside = std::max(-A, -B);
      if (Inside < 0) continue;
      TColor C = Grainy(RGB(78, 138, 56), X, Y, Seed, 0.12);
      if (Noise(X, Y, Seed + 5) > 0.93) C = RGB(110, 168, 76);
      if (Inside < 0.06) C = Scaled(C, 0.72);
      P.At(X, Y) = NotKey(C);
    }
  return P;
}

// ---- walls ----

constexpr int32_t WallHeight = 72, WallLength = 64, WallWidth = 72, WallImageHeight = WallHeight + 36;
// A low wall, knee-high to the people, for the sides of a room nearest the viewer.
constexpr int32_t LowWallHeight = 16;

// The "/" wall: its back foot runs along the cell's diagonal from (0, H - 4) to (64, H - 36), its
// front foot 6 pixels across and 3 down. Mirrored, the "\" wall.
// Height is how far the wall rises above its foot (a low wall's image is as much shorter).
struct TWallShape {
  bool Mirror;
  int32_t Height = WallHeight;
  int32_t ImageHeight() const { return Height + (WallImageHeight - WallHeight); }
  double Mx(double X) const { return Mirror ? WallWidth - X : X; }
  TPointD P(double X, double Y) const { return {Mx(X), Y}; }
  TPointD V(double X, double Y) const { return {Mirror ? -X : X, Y}; }
  double FrontFoot(double X) const {  // picture row of the front foot at column X
    const double U = std::clamp(Mx(X), 6.0, 70.0);
    return ImageHeight() - 1 - (U - 6) / 2;
  }
  double BackFoot(double X) const { return FrontFoot(X) - 3 - 3; }
};

TKitPicture WallPicture(const TWallShape& W, uint32_t Seed) {
  TKitPicture P(WallWidth, W.ImageHeight());
  const double H = W.ImageHeight(), Front = W.Mirror ? 1.0 : 0.8, Cap = W.Mirror ? 0.74 : 0.96;
  const TPointD Along = W.V(WallLength, -WallLength / 2.0), Across = W.V(6, 3), Up = W.V(0, W.Height);
  const TPointD BackTop = W.P(0, H - 4 - W.Height), FrontTop = W.P(6, H - 1 - W.Height);
  FillParallelogram(P, BackTop, Across, Up, [&](double S, double T, int32_t X, int32_t Y) {
    return Masonry(S * 6, (1 - T) * W.Height, X, Y, Cap, Seed);
  });
  FillParallelogram(P, FrontTop, Along, Up, [&](double S, double T, int32_t X, int32_t Y) {
    return Masonry(S * 72, (1 - T) * W.Height, X, Y, Front, Seed);
  });
  FillParallelogram(P, BackTop, Along, Across, [&](double, double, int32_t X, int32_t Y) {
    return Grainy(RGB(170, 164, 150), X, Y, Seed + 9, 0.06);
  });
  DrawEdges(P, 0.7);
  return P;
}

std::string StaticHeader(int32_t W, int32_t H, const std::string& Lighting, const std::string& Mask,
                         const std::string& Anchors) {
  std::string Text = "[Header]\r\n" + Line("ImageWidth", W) + Line("ImageHeight", H);
  if (!Lighting.empty()) Text += Line("UseLighting", Lighting);
  return Text + Line("CollisionMask", Mask) + Line("LineOfSightMask", Mask) + Line("DepthAnchors", Anchors) +
         Line("LightPoints", "XX") + Line("XRayable", "no");
}

// A box standing on the ground, seen from the south: its foot is the diamond Left, Front, Right,
// Back (picture coordinates) and it is Height tall.
struct TBox {
  TPointD Left, Front, Right, Back;
  double Height;
};

void DrawBox(TKitPicture& P, const TBox& B, const std::function<TColor(int Face, double S, double T, int32_t X, int32_t Y)>& Paint) {
  const TPointD Up{0, B.Height};
  const TPointD Lift{0, -B.Height};
  FillParallelogram(P, B.Left + Lift, B.Front - B.Left, Up, [&](double S, double T, int32_t X, int32_t Y) {
    return Paint(0, S, T, X, Y);
  });
  FillParallelogram(P, B.Front + Lift, B.Right - B.Front, Up, [&](double S, double T, int32_t X, int32_t Y) {
    return Paint(1, S, T, X, Y);
  });
  FillParallelogram(P, B.Left + Lift, B.Front - B.Left, B.Back - B.Left, [&](double S, double T, int32_t X, int32_t Y) {
    return Paint(2, S, T, X, Y);
  });
}

double FaceShade(int Face) { return Face == 0 ? 1.0 : Face == 1 ? 0.76 : 1.14; }

TArtResource StaticResource(const std::string& Name, const TKitPicture& Picture, const std::string& Header) {
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "ST";
  R.Header = Header;
  R.Frames = KitFrames({Picture});
  return R;
}

// ---- the fireball ----

constexpr int32_t BallSize = 48, BallFrames = 4, BlastFrames = 6;

TColor Fire(double Heat) {  // 0: nothing, 1: white hot
  Heat = std::clamp(Heat, 0.0, 1.0);
  return RGB(uint8_t(255 * std::min(1.0, Heat * 1.6)), uint8_t(255 * std::clamp(Heat * 1.3 - 0.25, 0.0, 1.0)),
             uint8_t(255 * std::clamp(Heat * 1.4 - 0.8, 0.0, 1.0)));
}

TKitPicture FireballPicture(int32_t Facing, int32_t Frame) {
  TKitPicture P(BallSize, BallSize);
  const double A = Radians(Facing * 45.0);
  const double Dx = std::sin(A), Dy = std::cos(A) * 0.5, Len = std::sqrt(Dx * Dx + Dy * Dy);
  const double Tx = -Dx / Len, Ty = -Dy / Len;  // the tail trails behind the flight
  for (int32_t Y = 0; Y < BallSize; ++Y)
    for (int32_t X = 0; X < BallSize; ++X) {
      const double Px = X + 0.5 - BallSize / 2.0, Py = Y + 0.5 - BallSize / 2.0;
      double Heat = std::max(0.0, 1 - std::sqrt(Px * Px + Py * Py) / 7.5);
      for (int32_t K = 1; K <= 5; ++K) {  // puffs of the tail
        const double Wobble = (Noise(K, Frame, 91 + uint32_t(Facing)) - 0.5) * 2.5;
        const double Cx = Tx * 3.2 * K - Ty * Wobble, Cy = Ty * 3.2 * K + Tx * Wobble, R = 6.0 - 0.8 * K;
        const double D = std::sqrt((Px - Cx) * (Px - Cx) + (Py - Cy) * (Py - Cy));
        Heat = std::max(Heat, (1 - D / R) * (0.8 - 0.11 * K));
      }
      Heat *= 0.85 + 0.3 * Noise(X, Y, 300 + uint32_t(Frame));
      if (Heat > 0.06) P.At(X, Y) = NotKey(Fire(Heat));
    }
  return P;
}

TKitPicture BlastPicture(int32_t Frame) {
  TKitPicture P(BallSize, BallSize);
  const double Radius = 5 + 3.4 * Frame, Fade = 1 - Frame / double(BlastFrames);
  for (int32_t Y = 0; Y < BallSize; ++Y)
    for (int32_t X = 0; X < BallSize; ++X) {
      const double Px = X + 0.5 - BallSize / 2.0, Py = (Y + 0.5 - BallSize / 2.0) * 1.5;
      const double D = std::sqrt(Px * Px + Py * Py);
      const double Ring = std::max(0.0, 1 - std::fabs(D - Radius) / 4.5), Core = std::max(0.0, 1 - D / Radius) * 0.6;
      const double Heat = std::max(Ring, Core) * Fade * (0.75 + 0.5 * Noise(X, Y, 500 + uint32_t(Frame)));
      if (Heat > 0.06) P.At(X, Y) = NotKey(Fire(Heat));
    }
  return P;
}

}  // namespace

TArtResource KitFloorTiles(const std::string& Name, TKitFloor Floor, int32_t Variants) {
  std::vector<TKitPicture> Pictures;
  for (int32_t V = 0; V < Variants; ++V) Pictures.push_back(FloorPicture(Floor, V));
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "TT";
  R.Header = "[Header]\r\n" + Line("ImageWidth", KitTileWidth) + Line("ImageHeight", KitTileHeight);
  R.Frames = KitFrames(Pictures);
  return R;
}

TArtResource KitDiamondTiles(const std::string& Name) {
  std::vector<TKitPicture> Pictures;
  std::string List = "[ImageList]\r\n";
  for (const TPiece& Piece : Pieces) {
    const int32_t Count = Piece.Kind == 0 ? 2 : 1;
    std::vector<int32_t> Frames;
    for (int32_t V = 0; V < Count; ++V) {
      Pictures.push_back(DiamondPicture(Piece, V));
      Frames.push_back(int32_t(Pictures.size()));
    }
    List += Line(Piece.Key, Joined(Frames));
  }
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "TT";
  R.Header = "[Header]\r\n" + Line("ImageWidth", KitTileWidth) + Line("ImageHeight", KitTileHeight) + List;
  R.Frames = KitFrames(Pictures);
  return R;
}

TArtResource KitWall(const std::string& Name, TKitWall Kind) {
  const bool Low = Kind == TKitWall::LowAlongNE || Kind == TKitWall::LowAlongNW || Kind == TKitWall::LowPillar;
  if (Kind == TKitWall::Pillar || Kind == TKitWall::LowPillar) {
    // A low post stands a little above the low walls it ends.
    const int32_t Tall = Low ? LowWallHeight + 6 : 76;
    const int32_t W = 24, H = Tall + 12;
    const TBox B{Pt(1, H - 6.5), Pt(12, H - 1), Pt(23, H - 6.5), Pt(12, H - 12), double(Tall)};
    TKitPicture P(W, H);
    DrawBox(P, B, [&](int Face, double S, double T, int32_t X, int32_t Y) {
      return Face == 2 ? Grainy(RGB(172, 166, 152), X, Y, 31, 0.06) : Masonry(S * 12, (1 - T) * Tall, X, Y, FaceShade(Face), 33);
    });
    DrawEdges(P, 0.7);
    const std::string Mask = MaskList(W, H, [&](double X, double Y) {
      return X >= B.Left.X && X <= B.Right.X && Y >= B.Back.Y && Y <= B.Front.Y;
    });
    return StaticResource(Name, P, StaticHeader(W, H, "vert", Mask, AnchorList(W, [H](double) { return H - 6.0; })));
  }
  const bool NW = Kind == TKitWall::AlongNW || Kind == TKitWall::LowAlongNW;
  const TWallShape Shape{NW, Low ? LowWallHeight : WallHeight};
  // The masks cover the foot itself and nothing around it: the strip lighting looks for sight to a
  // point just in front of each strip's foot, which a wider mask would hide behind the wall.
  const std::string Mask = MaskList(WallWidth, Shape.ImageHeight(), [&](double X, double Y) {
    const double U = Shape.Mx(X);
    return U >= 0 && U <= 70 && Y >= Shape.BackFoot(X) && Y <= Shape.FrontFoot(X);
  });
  const std::string Anchors = AnchorList(WallWidth, [&](double X) { return Shape.FrontFoot(X); });
  return StaticResource(Name, WallPicture(Shape, NW ? 41 : 43),
                        StaticHeader(WallWidth, Shape.ImageHeight(), "vert", Mask, Anchors));
}

// A box's static resource: its mask the box's foot, its depth anchor a row above the picture's foot.
TArtResource BoxResource(const std::string& Name, const TKitPicture& P, const TBox& B) {
  const int32_t W = P.Width, H = P.Height;
  const std::string Mask = MaskList(W, H, [&](double X, double Y) {
    return X >= B.Left.X && X <= B.Right.X && Y >= B.Back.Y && Y <= B.Front.Y;
  });
  return StaticResource(Name, P, StaticHeader(W, H, "", Mask, AnchorList(W, [H](double) { return H - 9.0; })));
}

TArtResource KitCrate(const std::string& Name) {
  constexpr int32_t W = 40, H = 46;
  const TBox B{Pt(3, H - 9.5), Pt(20, H - 1), Pt(37, H - 9.5), Pt(20, H - 18), 26};
  TKitPicture P(W, H);
  DrawBox(P, B, [](int Face, double S, double T, int32_t X, int32_t Y) {
    return Planks(S, T, 19, Face == 2 ? 19 : 26, X, Y, FaceShade(Face), 61 + uint32_t(Face));
  });
  DrawEdges(P, 0.65);
  return BoxResource(Name, P, B);
}

TArtResource KitStrongbox(const std::string& Name) {
  constexpr int32_t W = 40, H = 34;
  constexpr TColor Iron = RGB(70, 74, 82), Brass = RGB(214, 170, 60);
  const TBox B{Pt(2, H - 10.5), Pt(22, H - 1), Pt(38, H - 9), Pt(18, H - 18.5), 15};
  TKitPicture P(W, H);
  DrawBox(P, B, [&](int Face, double S, double T, int32_t X, int32_t Y) {
    // Iron at the edges and in two bands round the box, over a darker, stained oak.
    const double Along = Face == 2 ? T : S;
    const bool Edge = S < 0.08 || S > 0.92 || T < 0.1 || T > 0.9;
    if (Edge || std::fabs(Along - 0.3) < 0.06 || std::fabs(Along - 0.7) < 0.06) return Grainy(Scaled(Iron, FaceShade(Face)), X, Y, 67, 0.08);
    // The lock plate in the middle of the front, its keyhole dark.
    if (Face == 0 && std::fabs(S - 0.5) < 0.11 && T < 0.6 && T > 0.15)
      return std::fabs(S - 0.5) < 0.03 && T > 0.25 && T < 0.45 ? RGB(20, 16, 10) : Scaled(Brass, 1.05);
    return Scaled(Planks(S, T, 20, Face == 2 ? 18 : 15, X, Y, FaceShade(Face), 63 + uint32_t(Face)), 0.62);
  });
  DrawEdges(P, 0.6);
  return BoxResource(Name, P, B);
}

// A closed door stops walkers by its figure's circle alone: the circle spans its doorway (half the
// wall piece's length, rows counting double), so that nobody slips past it beside the door.
constexpr int32_t DoorCollisionRadius = 42;

TArtResource KitDoor(const std::string& Name, bool AlongNW) {
  const TWallShape Shape{AlongNW};
  const double H = WallImageHeight;
  const TPointD Along = Pt(WallLength, -WallLength / 2.0), Across = Pt(6, 3);
  auto OnWall = [&](double U, double Depth) {  // a foot point U of the way along the wall, Depth across
    return Pt(0, H - 4) + Along * U + Across * Depth;
  };
  std::vector<TKitPicture> Pictures;
  std::string Anchors = "[DepthAnchors]\r\n", XRay = "[XRayable]\r\n";
  for (int32_t F = 0; F < 4; ++F) {
    TKitPicture P(WallWidth, WallImageHeight);
    // The panel hangs on the right post and swings back through the opening.
    const double Phi = Radians(F * 29.0);
    const double Wx = -std::cos(Phi) - std::sin(Phi), Wz = std::cos(Phi) - std::sin(Phi);  // ground, x and 2y
    const double Length = 0.7 * WallLength;  // on the screen, across
    const TPointD Hinge = OnWall(0.85, 0.5), Panel = Pt(Wx * Length, Wz * Length / 2);
    const double Shade = 0.8 + 0.25 * std::sin(Phi);
    FillParallelogram(P, Hinge - Pt(0, 58), Panel, Pt(0, 58), [&](double S, double T, int32_t X, int32_t Y) {
      if (std::fabs(T - 0.25) < 0.04 || std::fabs(T - 0.75) < 0.04) return Scaled(RGB(70, 70, 76), Shade);
      if (std::fabs(S - 0.85) < 0.05 && std::fabs(T - 0.5) < 0.05) return RGB(214, 176, 60);
      return Planks(T, S, 58, 45, X, Y, Shade, 71);
    });
    for (double U : {0.03, 0.85}) {  // the posts
      const TBox Post{OnWall(U, 0), OnWall(U, 1), OnWall(U + 0.12, 1), OnWall(U + 0.12, 0), double(WallHeight)};
      DrawBox(P, Post, [](int Face, double S, double T, int32_t X, int32_t Y) {
        return Masonry(S * 10, (1 - T) * WallHeight, X, Y, FaceShade(Face), 45);
      });
    }
    FillParallelogram(P, OnWall(0.03, 1) - Pt(0, WallHeight), Along * 0.94, Pt(0, 12), [&](double S, double, int32_t X, int32_t Y) {
      return Masonry(S * 60, 6, X, Y, 0.8, 47);
    });
    FillParallelogram(P, OnWall(0.03, 0) - Pt(0, WallHeight), Along * 0.94, Across, [&](double, double, int32_t X, int32_t Y) {
      return Grainy(RGB(170, 164, 150), X, Y, 49, 0.06);
    });
    DrawEdges(P, 0.7);
    // Drawn along "/"; along "\" its mirror image.
    if (AlongNW)
      for (int32_t Y = 0; Y < P.Height; ++Y) std::reverse(P.Pixels.begin() + Y * P.Width, P.Pixels.begin() + (Y + 1) * P.Width);
    Pictures.push_back(std::move(P));
    Anchors += Line("Frame" + IntToStr(F + 1), AnchorList(WallWidth, [&](double X) { return Shape.FrontFoot(X); }));
    XRay += Line("Frame" + IntToStr(F + 1), "no");
  }
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "DS";
  R.Header = "[Header]\r\n" + Line("ImageWidth", WallWidth) + Line("ImageHeight", WallImageHeight) +
             Line("GameClassType", "multiimage") + Line("UseLighting", "vert") + Line("CollisionRadius", DoorCollisionRadius) +
             Line("CollisionOffset", int32_t(Shape.Mx(38))) + Line("CollisionHeight", int32_t(Shape.FrontFoot(Shape.Mx(38)))) +
             Line("Highlightable", "yes") + Line("Actions", "Open,Close") + Anchors + XRay +
             "[Action Open]\r\nFrames=1,2,3,4,end\r\n[Action Close]\r\nFrames=4,3,2,1,end\r\n";
  R.Frames = KitFrames(Pictures);
  return R;
}

TArtResource KitProjectile(const std::string& Name) {
  std::vector<TKitPicture> Pictures;
  for (int32_t F = 0; F < 8; ++F)
    for (int32_t K = 0; K < BallFrames; ++K) Pictures.push_back(FireballPicture(F, K));
  for (int32_t K = 0; K < BlastFrames; ++K) Pictures.push_back(BlastPicture(K));
  std::string Fly = "[Action Default]\r\n", Blast = "[Action Explode]\r\nFrameMultiplier=2\r\nTriggerFrame=1\r\n";
  std::string BlastFrameList;
  for (int32_t K = 0; K < BlastFrames; ++K) BlastFrameList += IntToStr(8 * BallFrames + K + 1) + ",";
  for (int32_t F = 0; F < 8; ++F) {
    std::string Frames;
    for (int32_t K = 0; K < BallFrames; ++K) Frames += IntToStr(F * BallFrames + K + 1) + ",";
    Fly += Line(std::string(KitFacingName(F)) + "Frames", Frames + "loop");
    Blast += Line(std::string(KitFacingName(F)) + "Frames", BlastFrameList + "end");
  }
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "PR";
  R.Header = "[Header]\r\n" + Line("ImageWidth", BallSize) + Line("ImageHeight", BallSize) + Line("Blend", "add") +
             Line("Shadow", "no") + Line("UseLighting", "none") + Line("CollisionRadius", 6) +
             Line("CollisionOffset", BallSize / 2) + Line("CollisionHeight", BallSize / 2) + Line("Speed", 10) +
             Line("Actions", "Default,Explode") + Fly + Blast;
  R.Frames = KitFrames(Pictures);
  return R;
}

namespace {
constexpr int32_t FlashFrames = 8;

// A ring round the feet that climbs to the head, brightest at its front edge, fading as it rises.
TKitPicture FlashPicture(int32_t Frame) {
  TKitPicture P(HumanoidWidth, HumanoidHeight);
  const double Rise = HumanoidFootY - Frame * 9.0, Fade = 1 - Frame / double(FlashFrames + 1);
  for (int32_t Y = 0; Y < HumanoidHeight; ++Y)
    for (int32_t X = 0; X < HumanoidWidth; ++X) {
      const double Px = (X + 0.5 - HumanoidFootX) / 30.0, Py = (Y + 0.5 - Rise) / 9.0;
      const double D = std::sqrt(Px * Px + Py * Py);
      const double Glow = std::max(0.0, 1 - std::fabs(D - 1) * 3.5) * Fade;
      if (Glow > 0.08)
        P.At(X, Y) = NotKey(RGB(uint8_t(120 * Glow), uint8_t(200 * Glow), uint8_t(std::min(255.0, 280 * Glow))));
    }
  return P;
}
}  // namespace

TArtResource KitActivationEffect(const std::string& Name) {
  std::vector<TKitPicture> Pictures;
  std::string Frames;
  for (int32_t K = 0; K < FlashFrames; ++K) {
    Pictures.push_back(FlashPicture(K));
    Frames += IntToStr(K + 1) + ",";
  }
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "SP";
  R.Header = "[Header]\r\n" + Line("ImageWidth", HumanoidWidth) + Line("ImageHeight", HumanoidHeight) +
             Line("Blend", "add") + Line("Shadow", "no") + Line("UseLighting", "none") +
             Line("FramesPerFacing", FlashFrames) + Line("FrameMultiplier", 2) + Line("Actions", "Default") +
             "[Action Default]\r\n" + Line("Frames", Frames + "end");
  R.Frames = KitFrames(Pictures);
  return R;
}
