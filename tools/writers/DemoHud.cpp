/*
 * Draws each picture in memory with canvas calls and writes the whole set to disk as bitmaps. A
 * name drives everything: WriteDemoHud walks the list of names, MakeHudPicture maps each one to a
 * drawing function, and the result goes to the file writer. Most drawing functions start from a
 * fuchsia bitmap and paint over it from back to front, so whatever stays unpainted keeps the key
 * colour. Sheets lay their cells side by side, and a cell is chosen by its x offset alone.
 */
#include "tools/writers/DemoHud.h"

#include <functional>
#include <map>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/BmpWriter.h"

namespace {

using Picture = std::unique_ptr<TBitmap>;

Picture Keyed(int32_t Width, int32_t Height) {
  auto Bitmap = std::make_unique<TBitmap>(Width, Height);
  TCanvas& C = *Bitmap->Canvas();
  C.Brush.Color = clFuchsia;
  C.FillRect(Rect(0, 0, Width, Height));
  return Bitmap;
}

// Sets the solid style each time because Label leaves the same canvas's brush clear. R's right and
// bottom are exclusive, so a one-pixel row is Y to Y + 1.
void Fill(TBitmap& B, const TRect& R, TColor Color) {
  TCanvas& C = *B.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = Color;
  C.FillRect(R);
}

void Oval(TBitmap& B, const TRect& R, TColor Inside, TColor Outline) {
  TCanvas& C = *B.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = Inside;
  C.Pen.Color = Outline;
  C.Ellipse(R);
}

void Label(TBitmap& B, const TRect& R, const std::string& Text, int32_t Size, TColor Color) {
  TCanvas& C = *B.Canvas();
  C.Font.Name = "Arial";
  C.Font.Size = Size;
  C.Font.Bold = true;
  C.Font.Color = Color;
  // Smoothed edges would blend with fuchsia into shades that no longer equal the key and would
  // show as a pink fringe.
  C.Font.Quality = TFontQuality::fqNonAntialiased;  // the letters may touch the key
  // A clear brush keeps the text's background from being painted as a box over the burst behind
  // it.
  C.Brush.Style = TBrushStyle::bsClear;
  TRect Box = R;
  C.DrawText(Text, Box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// ---- the health meter: three 48 x 120 cells, power column, hit column, empty frame ----
constexpr int32_t ColumnTop = 6, ColumnBottom = 113;
// Relative to a cell's left edge and shared by the columns and the frame, so a column laid over
// the frame fits its slot. Each is 13 pixels wide and 107 high, rows 6 to 112.
const TRect PowerSlot = Rect(8, ColumnTop, 21, ColumnBottom), HitSlot = Rect(27, ColumnTop, 40, ColumnBottom);

void Column(TBitmap& B, int32_t CellX, const TRect& Slot, TColor Color) {
  for (int32_t Y = Slot.Top; Y < Slot.Bottom; ++Y) {
    // Lighter towards the top, so the level reads at a glance.
    const int32_t Shade = 40 * (Slot.Bottom - Y) / (Slot.Bottom - Slot.Top);
    // The clamp comes before the narrowing to a byte. Shade runs from 40 in the top row to 0 in
    // the bottom one, so HitColumn's red of 224 would reach 264 at the top and wrap to 8; it stays
    // at 255 instead.
    const TColor Row = RGB(uint8_t(std::min(255, int32_t(GetRValue(Color)) + Shade)),
                           uint8_t(std::min(255, int32_t(GetGValue(Color)) + Shade)),
                           uint8_t(std::min(255, int32_t(GetBValue(Color)) + Shade)));
    Fill(B, Rect(CellX + Slot.Left, Y, CellX + Slot.Right, Y + 1), Row);
  }
}

Picture PowerMeter() {
  Picture B = Keyed(144, 120);
  Column(*B, 0, PowerSlot, demohud::PowerColumn);
  Column(*B, 48, HitSlot, demohud::HitColumn);
  // The frame: a dark case with two sunken slots.
  Fill(*B, Rect(96 + 4, 2, 96 + 44, 118), RGB(70, 70, 80));
  Fill(*B, Rect(96 + 5, 3, 96 + 43, 117), RGB(110, 110, 125));
  // The dark slots reach one pixel past the columns on every side, which leaves a thin rim around
  // a full column. They are painted last, over the case.
  Fill(*B, Rect(96 + PowerSlot.Left - 1, ColumnTop - 1, 96 + PowerSlot.Right + 1, ColumnBottom + 1), RGB(20, 20, 25));
  Fill(*B, Rect(96 + HitSlot.Left - 1, ColumnTop - 1, 96 + HitSlot.Right + 1, ColumnBottom + 1), RGB(20, 20, 25));
  return B;
}

// ---- the icons: cell 0 normal, cell 1 the flash ----
Picture WatchIconPicture() {
  Picture B = Keyed(96, 48);
  for (int32_t Cell = 0; Cell < 2; ++Cell) {
    const int32_t X = 48 * Cell;
    // Drawn before the face, which covers its middle, so that only the ends show above and below.
    Fill(*B, Rect(X + 18, 2, X + 30, 46), RGB(60, 40, 30));  // the strap
    Oval(*B, Rect(X + 6, 6, X + 42, 42), Cell ? demohud::WatchFlash : demohud::WatchFace, RGB(40, 40, 40));
    Fill(*B, Rect(X + 23, 13, X + 25, 25), RGB(30, 30, 30));  // the hands
    Fill(*B, Rect(X + 23, 23, X + 33, 25), RGB(30, 30, 30));
  }
  return B;
}

Picture MapIconPicture() {
  Picture B = Keyed(96, 48);
  for (int32_t Cell = 0; Cell < 2; ++Cell) {
    const int32_t X = 48 * Cell;
    Fill(*B, Rect(X + 5, 8, X + 43, 40), RGB(60, 50, 40));
    Fill(*B, Rect(X + 6, 9, X + 42, 39), Cell ? demohud::MapFlash : demohud::MapPaper);
    Fill(*B, Rect(X + 6, 22, X + 42, 24), RGB(90, 90, 90));  // roads
    Fill(*B, Rect(X + 20, 9, X + 22, 39), RGB(90, 90, 90));
    Oval(*B, Rect(X + 28, 13, X + 36, 21), RGB(220, 30, 30), RGB(120, 0, 0));  // you are here
  }
  return B;
}

// Every other pixel dark: a disabled icon looks greyed and still shows through.
Picture MaskPicture() {
  Picture B = Keyed(48, 48);
  // Odd rows start one pixel later, which makes a checkerboard instead of stripes: row 0 paints x
  // = 0, 2, 4 and row 1 paints 1, 3, 5. The pixels between keep the key.
  for (int32_t Y = 0; Y < 48; ++Y)
    for (int32_t X = (Y & 1); X < 48; X += 2) B->SetPixel(X, Y, RGB(40, 40, 40));
  return B;
}

// ---- the hit words: 60 x 60 cells, kinds 2 to 6 in use ----
const char* const HitWords[] = {"OOF!", "BAP!", "POW!", "BAM!", "ZAP!", "WHAM!", "BIFF!"};

Picture CheeseSheet() {
  Picture B = Keyed(420, 60);
  // The seven kinds must agree with the number of HitWords and with the sheet's width, 7 * 60 =
  // 420.
  for (int32_t Kind = 0; Kind < 7; ++Kind) {
    const int32_t X = 60 * Kind;
    Oval(*B, Rect(X + 2, 8, X + 58, 52), RGB(200, 0, 0), RGB(200, 0, 0));
    // Three pixels smaller on every side than the red oval, which remains visible as a ring.
    Oval(*B, Rect(X + 5, 11, X + 55, 49), demohud::WordBurst, demohud::WordBurst);
    Label(*B, Rect(X, 10, X + 60, 50), HitWords[Kind], 10, RGB(200, 0, 0));
  }
  return B;
}

Picture ModeIcon() {
  Picture B = Keyed(96, 48);
  Oval(*B, Rect(4, 8, 44, 40), demohud::WordBurst, RGB(200, 0, 0));
  Label(*B, Rect(0, 8, 48, 40), "POW", 8, RGB(200, 0, 0));
  Oval(*B, Rect(52, 8, 92, 40), RGB(150, 150, 150), RGB(90, 90, 90));
  Label(*B, Rect(48, 8, 96, 40), "off", 8, RGB(60, 60, 60));
  return B;
}

// ---- the balloon pieces: corners 16 x 16, top and bottom tiles 8 x 16, side tiles 16 x 8 ----
constexpr int32_t Corner = 16, Edge = 8;

// A corner: the quarter of a rounded white box with its outline, the outside keyed.
Picture BalloonCorner(bool Right, bool Bottom, TColor Line) {
  Picture B = Keyed(Corner, Corner);
  // The oval is twice the tile's size and shifted so that just the wanted quarter lands on the
  // bitmap; the rest is clipped. The top right corner, for example, draws it from (-16, 0) to (16,
  // 32).
  const int32_t CX = Right ? -Corner : 0, CY = Bottom ? -Corner : 0;
  Oval(*B, Rect(CX, CY, CX + 2 * Corner, CY + 2 * Corner), clWhite, Line);
  // A second outline one pixel further in thickens the line to match the two-pixel line of the
  // edge tiles.
  Oval(*B, Rect(CX + 1, CY + 1, CX + 2 * Corner - 1, CY + 2 * Corner - 1), clWhite, Line);
  return B;
}

// An edge tile: white with a two-pixel line along its outer side.
Picture BalloonEdge(int32_t Width, int32_t Height, const TRect& LineAt, TColor Line, bool Dotted) {
  auto B = std::make_unique<TBitmap>(Width, Height);  // white
  // Dotting inks the first half of the line along its longer direction. A top tile's 8 x 2 line
  // becomes 4 x 2, so repeated tiles show four pixels of line, then four of white.
  if (Dotted)
    Fill(*B, LineAt.Width() > LineAt.Height() ? Rect(LineAt.Left, LineAt.Top, LineAt.Left + Width / 2, LineAt.Bottom)
                                              : Rect(LineAt.Left, LineAt.Top, LineAt.Right, LineAt.Top + Height / 2),
         Line);
  else
    Fill(*B, LineAt, Line);
  return B;
}

// Thought balloons differ in their grey line and dotted edges; their corners stay unbroken. An
// unknown piece gives null.
Picture BalloonPiece(const std::string& Piece, bool Thought) {
  const TColor Line = Thought ? RGB(110, 110, 110) : demohud::BalloonLine;
  if (Piece == "topleft") return BalloonCorner(false, false, Line);
  if (Piece == "topright") return BalloonCorner(true, false, Line);
  if (Piece == "bottomright") return BalloonCorner(true, true, Line);
  if (Piece == "bottomleft") return BalloonCorner(false, true, Line);
  if (Piece == "topexpansion") return BalloonEdge(Edge, Corner, Rect(0, 0, Edge, 2), Line, Thought);
  if (Piece == "bottomexpansion") return BalloonEdge(Edge, Corner, Rect(0, Corner - 2, Edge, Corner), Line, Thought);
  if (Piece == "leftexpansion") return BalloonEdge(Corner, Edge, Rect(0, 0, 2, Edge), Line, Thought);
  if (Piece == "rightexpansion") return BalloonEdge(Corner, Edge, Rect(Corner - 2, 0, Corner, Edge), Line, Thought);
  return nullptr;
}

// A gun's bullet, two by two pixels: a silver grain on black (black is its transparent colour).
Picture Bullet() {
  auto B = std::make_unique<TBitmap>(2, 2);
  Fill(*B, Rect(0, 0, 2, 2), clBlack);
  Fill(*B, Rect(0, 0, 1, 1), RGB(192, 192, 192));
  return B;
}

// Each entry must be a piece BalloonPiece knows, spelled the same, since WriteDemoHud uses the
// resulting picture without a null check.
const char* const BalloonPieces[] = {"topleft",    "topexpansion",    "topright",   "rightexpansion",
                                     "bottomright", "bottomexpansion", "bottomleft", "leftexpansion"};

}  // namespace

// Seven fixed names, then the eight pieces of each balloon set, 23 in all. A name added here needs
// a matching case in MakeHudPicture.
std::vector<std::string> DemoHudPictureNames() {
  std::vector<std::string> Names = {"powermeter.bmp", "WatchIcon.bmp", "MapIcon.bmp", "mask.bmp",
                                    "cheese.bmp",     "smcheese.bmp", "bullet.bmp"};
  for (const char* Set : {"word", "thought"})
    for (const char* Piece : BalloonPieces) Names.push_back(std::string(Set) + Piece + ".bmp");
  return Names;
}

std::unique_ptr<TBitmap> MakeHudPicture(const std::string& Name) {
  static const std::map<std::string, std::function<Picture()>> Fixed = {
      {"powermeter.bmp", PowerMeter}, {"WatchIcon.bmp", WatchIconPicture}, {"MapIcon.bmp", MapIconPicture},
      {"mask.bmp", MaskPicture},      {"cheese.bmp", CheeseSheet},         {"smcheese.bmp", ModeIcon},
      {"bullet.bmp", Bullet}};
  if (auto It = Fixed.find(Name); It != Fixed.end()) return It->second();
  for (const char* Set : {"word", "thought"}) {
    const std::string Prefix = Set;
    // The size test demands at least one character between prefix and extension, so "word.bmp"
    // falls through to null. From "wordtopleft.bmp", 15 characters, the piece is the 15 - 4 - 4 =
    // 7 after the prefix: "topleft".
    if (Name.rfind(Prefix, 0) == 0 && Name.size() > Prefix.size() + 4 && Name.ends_with(".bmp"))
      return BalloonPiece(Name.substr(Prefix.size(), Name.size() - Prefix.size() - 4), Prefix == "thought");
  }
  return nullptr;
}

void WriteDemoHud(const std::string& GameDir) {
  const std::string Dir = IncludeTrailingBackslash(GameDir) + "interface\\";
  // Each picture is a temporary that lives until its file is written, so one at a time is held in
  // memory.
  for (const std::string& Name : DemoHudPictureNames()) WriteBmpFile(Dir + Name, *MakeHudPicture(Name));
}
