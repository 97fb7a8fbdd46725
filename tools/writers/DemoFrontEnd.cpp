/*
 * Paints a game's title screens, menu, cursor sheet, message box and loading picture in memory and
 * saves them as bitmap files. Small painting helpers (fills, frames, text, a night sky, a glow)
 * work directly on a bitmap, and each picture function layers them from back to front, so the
 * order of calls decides what stays visible. One table ties each file name to the function that
 * paints it. Listing the names, making one picture and writing the whole set all go through that
 * table, so a new entry reaches all three.
 */
#include "tools/writers/DemoFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "tools/writers/BmpWriter.h"

namespace frontart {

// Sets the whole brush before filling, because Label leaves the same canvas with a clear brush and
// a fill relying on the old state could paint nothing. Right and bottom are exclusive here, as the
// callers' boxes assume.
void FillRect(TBitmap& B, const TRect& R, TColor C) {
  TCanvas& Cv = *B.Canvas();
  Cv.Brush.Bitmap = nullptr;
  Cv.Brush.Style = TBrushStyle::bsSolid;
  Cv.Brush.Color = C;
  Cv.FillRect(R);
}

// Draws Thickness nested one-pixel outlines, each a step further in, so the border grows inward
// and never leaves R. A thickness of 2 on a box 0 to 314 wide covers columns 0, 1, 312 and 313.
// Zero draws nothing.
void Frame(TBitmap& B, const TRect& R, TColor C, int32_t Thickness) {
  for (int32_t I = 0; I < Thickness; ++I) {
    FillRect(B, TRect{R.Left + I, R.Top + I, R.Right - I, R.Top + I + 1}, C);
    FillRect(B, TRect{R.Left + I, R.Bottom - I - 1, R.Right - I, R.Bottom - I}, C);
    FillRect(B, TRect{R.Left + I, R.Top + I, R.Left + I + 1, R.Bottom - I}, C);
    FillRect(B, TRect{R.Right - I - 1, R.Top + I, R.Right - I, R.Bottom - I}, C);
  }
}

TFont MakeFont(const char* Face, int32_t Size, bool Bold, TColor Color, bool Smooth) {
  TFont F;
  F.Name = Face;
  F.Size = Size;
  F.Bold = Bold;
  F.Color = Color;
  F.Quality = Smooth ? TFontQuality::fqAntialiased : TFontQuality::fqNonAntialiased;
  return F;
}

// Centres the text by its measured size, so the font must be on the canvas before TextExtent is
// called. The clear brush keeps the background visible between the letters.
void Label(TBitmap& B, const TRect& Box, const std::string& Text, const TFont& Font, TColor Shadow) {
  TCanvas& C = *B.Canvas();
  C.Font = Font;
  C.Brush.Style = TBrushStyle::bsClear;
  const TSize S = C.TextExtent(Text);
  const int32_t X = Box.Left + CentreOffset(Box.Width(), S.cx), Y = Box.Top + CentreOffset(Box.Height(), S.cy);
  // The shadow goes down first, two pixels right and below, so that the text proper covers it;
  // clNone leaves it out.
  if (Shadow != clNone) {
    C.Font.Color = Shadow;
    C.TextOut(X + 2, Y + 2, Text);
    C.Font.Color = Font.Color;
  }
  C.TextOut(X, Y, Text);
}

std::unique_ptr<TBitmap> Blank(int32_t W, int32_t H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  FillRect(*B, TRect{0, 0, W, H}, C);
  return B;
}


// A night sky with stars and a skyline of lit windows along the bottom, the same at every call.
void NightCity(TBitmap& B, TColor Top, TColor Horizon, int32_t SkylineTop) {
  // The gradient covers the whole bitmap, so it has to come before the stars and towers.
  FillGradient(B, TRect{0, 0, B.Width(), B.Height()}, Top, Horizon, true);
  // The fixed seed makes the picture repeatable. Every star, tower and window draws from this one
  // sequence, so adding or removing a single Next() call changes everything painted after it.
  uint32_t Seed = 12345;
  // A linear congruential generator that wraps at 32 bits. It hands out bits 16 to 30, giving 0 to
  // 32767, because the low bits of such a generator repeat after short cycles.
  auto Next = [&] { return Seed = Seed * 1103515245u + 12345u, (Seed >> 16) & 0x7FFF; };
  for (int32_t I = 0; I < 140; ++I) {
    // Both remainders need a bitmap width and a SkylineTop above zero. Stars fall in rows 0 to
    // SkylineTop - 1, and those that land behind a tower are painted over below.
    const int32_t X = int32_t(Next() % uint32_t(B.Width())), Y = int32_t(Next() % uint32_t(SkylineTop));
    const uint8_t V = uint8_t(150 + Next() % 100);
    B.SetPixel(X, Y, RGB(V, V, uint8_t(std::min(255, V + 20))));
  }
  // Towers run left to right, 40 to 99 pixels wide with gaps of 0 to 7, and the last is cut at the
  // right edge. With a height of 600 and SkylineTop 420, a tower top lies at 600 - 105 - H,
  // between rows 276 and 435.
  for (int32_t X = 0; X < B.Width();) {
    const int32_t W = 40 + int32_t(Next() % 60), H = 60 + int32_t(Next() % 160);
    const TRect Tower{X, B.Height() - SkylineTop / 4 - H, std::min(B.Width(), X + W), B.Height()};
    FillRect(B, Tower, RGB(14, 16, 30));
    // Windows sit on a 12 by 14 grid inside a margin, and about one in three is lit. A tower cut
    // to 14 pixels or less gets none.
    for (int32_t Wy = Tower.Top + 8; Wy < Tower.Bottom - 8; Wy += 14)
      for (int32_t Wx = Tower.Left + 6; Wx < Tower.Right - 8; Wx += 12)
        if (Next() % 3 == 0) FillRect(B, TRect{Wx, Wy, Wx + 5, Wy + 7}, RGB(230, 190, 90));
    X += W + int32_t(Next() % 8);
  }
}

// A round glow of Colour, strongest at (Cx, Cy), added to what is there.
void Glow(TBitmap& B, int32_t Cx, int32_t Cy, int32_t Radius, TColor Colour) {
  // The loops are clipped to the bitmap, so a glow may hang over its edge. A radius of zero gives
  // no passes and so no division by zero.
  for (int32_t Y = std::max(0, Cy - Radius); Y < std::min(B.Height(), Cy + Radius); ++Y)
    for (int32_t X = std::max(0, Cx - Radius); X < std::min(B.Width(), Cx + Radius); ++X) {
      const double D = std::hypot(X - Cx, Y - Cy) / Radius;
      if (D >= 1) continue;
      // Squaring makes the glow fade gently into the picture at its rim: halfway out, A is 0.25,
      // so a channel of 80 adds 20.
      const double A = (1 - D) * (1 - D);
      const TColor P = B.Pixel(X, Y);
      // The cap keeps a bright sum from wrapping round when it is narrowed to eight bits.
      auto Mix = [&](int32_t Base, int32_t Add) { return uint8_t(std::min(250, int32_t(Base + Add * A))); };
      B.SetPixel(X, Y, RGB(Mix(GetRValue(P), GetRValue(Colour)), Mix(GetGValue(P), GetGValue(Colour)),
                           Mix(GetBValue(P), GetBValue(Colour))));
    }
}

std::vector<std::string> PictureNames(const TPictureMakers& Makers) {
  std::vector<std::string> Names;
  for (const auto& [Name, Make] : Makers) Names.push_back(Name);
  return Names;
}

// Runs the maker afresh at each call and hands the new bitmap to the caller; an unknown name gives
// null.
std::unique_ptr<TBitmap> MakePicture(const TPictureMakers& Makers, const std::string& Name) {
  const auto It = Makers.find(Name);
  return It == Makers.end() ? nullptr : It->second();
}

// The table's names already hold their subfolder, so they are joined straight onto the game
// folder. Each bitmap is freed once its file is written, so only one is held at a time.
void WritePictures(const TPictureMakers& Makers, const std::string& GameDir) {
  for (const auto& [Name, Make] : Makers) WriteBmpFile(IncludeTrailingBackslash(GameDir) + Name, *Make());
}

}  // namespace frontart

namespace {

using namespace frontart;

std::unique_ptr<TBitmap> TitleSplash() {
  auto B = Blank(800, 600, Night);
  NightCity(*B, RGB(8, 10, 40), RGB(90, 40, 90), 420);
  Glow(*B, 400, 230, 260, RGB(90, 60, 20));
  Label(*B, TRect{0, 150, 800, 290}, "ZARN", MakeFont("Times New Roman", 96, true, Gold), RGB(40, 10, 10));
  Label(*B, TRect{0, 300, 800, 340}, "a super-powered adventure in the city", MakeFont("Arial", 18, false, Ink));
  Label(*B, TRect{0, 540, 800, 580}, "press a key or click to go on", MakeFont("Arial", 12, false, RGB(170, 170, 200)));
  return B;
}

std::unique_ptr<TBitmap> StudioSplash() {
  auto B = Blank(800, 600, RGB(6, 6, 10));
  Glow(*B, 400, 260, 200, RGB(30, 90, 160));
  // Eight circles of radius 96 to 103 make the band. Half-degree steps keep neighbouring points
  // less than a pixel apart even on the outermost (103 * pi / 360 is about 0.9).
  for (int32_t R = 96; R < 104; ++R)
    for (int32_t A = 0; A < 720; ++A) {
      const double T = A * 3.14159265 / 360;
      B->SetPixel(400 + int32_t(R * std::cos(T)), 260 + int32_t(R * std::sin(T)), RGB(200, 220, 250));
    }
  Label(*B, TRect{300, 160, 500, 360}, "Z", MakeFont("Times New Roman", 110, true, RGB(200, 220, 250)));
  Label(*B, TRect{0, 390, 800, 440}, "ZARN ENGINE", MakeFont("Arial", 28, true, Ink));
  Label(*B, TRect{0, 440, 800, 470}, "free software, drawn by code", MakeFont("Arial", 12, false, RGB(150, 160, 190)));
  return B;
}

// The index ties a caption to its row in CaptionYs and to the number passed to RollOver in the
// table, so the three must stay in the same order.
const char* const CaptionTexts[5] = {"New Game", "Load Game", "Options", "Credits", "Exit"};
constexpr int32_t CaptionW = 126, CaptionH = 30;
constexpr int32_t CaptionYs[5] = {409, 447, 485, 523, 560};

// The menu's cover: the captions in plain ink where the roll-overs light them.
std::unique_ptr<TBitmap> Cover() {
  auto B = Blank(800, 600, Night);
  NightCity(*B, RGB(6, 8, 30), RGB(60, 30, 70), 400);
  Glow(*B, 400, 170, 220, RGB(80, 50, 20));
  Label(*B, TRect{0, 90, 800, 230}, "ZARN", MakeFont("Times New Roman", 80, true, Gold), RGB(40, 10, 10));
  FillRect(*B, TRect{317, 396, 483, 598}, RGB(16, 20, 44));
  Frame(*B, TRect{317, 396, 483, 598}, PlateEdge, 2);
  // Same box size, font and text as RollOver, so a lit caption laid at this position covers the
  // plain one letter for letter.
  for (int32_t I = 0; I < 5; ++I)
    Label(*B, TRect{337, CaptionYs[I], 337 + CaptionW, CaptionYs[I] + CaptionH}, CaptionTexts[I],
          MakeFont("Times New Roman", 14, true, Ink));
  return B;
}

// A lit caption: an opaque plate with the caption in gold.
std::unique_ptr<TBitmap> RollOver(int32_t Index) {
  auto B = Blank(CaptionW, CaptionH, Plate);
  Frame(*B, TRect{0, 0, CaptionW, CaptionH}, Gold, 1);
  Label(*B, TRect{0, 0, CaptionW, CaptionH}, CaptionTexts[Index], MakeFont("Times New Roman", 14, true, Gold));
  return B;
}

// The sub-menu panel (drawn at 230, 250) and its two highlights, which sit exactly over the
// panel's two labels.
const TRect CreateLabel{75, 24, 75 + 193, 24 + 21}, SelectLabel{29, 75, 29 + 282, 75 + 23};
// Shared by the panel and its highlights, so that the wording cannot drift apart.
const char* const CreateText = "Create a New Hero";
const char* const SelectText = "Choose a Hero from the Gallery";

std::unique_ptr<TBitmap> SubMenu() {
  auto B = Blank(339, 116, Plate);
  Frame(*B, TRect{0, 0, 339, 116}, PlateEdge, 3);
  // The corners take the key colour after the frame is drawn, since the frame would otherwise
  // cover them.
  B->SetPixel(0, 0, KeyA);
  B->SetPixel(338, 0, KeyA);
  B->SetPixel(0, 115, KeyA);
  B->SetPixel(338, 115, KeyA);
  FillRect(*B, TRect{20, 56, 319, 58}, PlateEdge);
  Label(*B, CreateLabel, CreateText, MakeFont("Arial", 12, true, Ink));
  Label(*B, SelectLabel, SelectText, MakeFont("Arial", 12, true, Ink));
  return B;
}

// Takes only the size from Box and draws from 0, 0. Centring the same text and font in an equal
// box puts the letters where SubMenu has them.
std::unique_ptr<TBitmap> SubMenuHighlight(const TRect& Box, const char* Text) {
  auto B = Blank(Box.Width(), Box.Height(), RGB(70, 40, 20));
  Label(*B, TRect{0, 0, Box.Width(), Box.Height()}, Text, MakeFont("Arial", 12, true, Gold));
  return B;
}

// Six cells a row of 32 x 32 on the key: 0 the arrow, 1 cross hairs, 2 an open hand, 3 the watch,
// 4 a busy dial, 5 the map-exit arrow; the others are tinted arrows.
void Arrow(TBitmap& B, int32_t Ox, int32_t Oy, TColor Fill) {
  // The head widens by two pixels every three rows, from one pixel at the tip to 15 in row 21.
  for (int32_t Y = 0; Y < 22; ++Y)
    for (int32_t X = 0; X <= Y * 2 / 3 && X < 16; ++X) {
      const bool Edge = X == 0 || X == Y * 2 / 3 || Y == 21;
      B.SetPixel(Ox + X, Oy + Y, Edge ? RGB(0, 0, 0) : Fill);
    }
  // The tail slides one pixel right every three rows. It starts at row 16, over the head, so it
  // breaks through the dark base line and joins the two.
  for (int32_t Y = 16; Y < 28; ++Y)
    for (int32_t X = 6; X < 10; ++X) B.SetPixel(Ox + X + (Y - 16) / 3, Oy + Y, (X == 6 || X == 9) ? RGB(0, 0, 0) : Fill);
}

// Compares squared distances, which avoids roots; both radii are inclusive. R0 of 0 gives a filled
// disc, which the hand and the watch use.
void Ring(TBitmap& B, int32_t Cx, int32_t Cy, int32_t R0, int32_t R1, TColor C) {
  for (int32_t Y = -R1; Y <= R1; ++Y)
    for (int32_t X = -R1; X <= R1; ++X) {
      const int32_t D2 = X * X + Y * Y;
      if (D2 >= R0 * R0 && D2 <= R1 * R1) B.SetPixel(Cx + X, Cy + Y, C);
    }
}

std::unique_ptr<TBitmap> CursorSheet() {
  auto B = Blank(192, 96, KeyF);
  // Cells count along the rows: cell 8 starts at 64, 32. What is drawn for a cell must stay inside
  // its 32 by 32 square, or it would show up in a neighbour.
  for (int32_t Cell = 0; Cell < 18; ++Cell) {
    const int32_t Ox = (Cell % 6) * 32, Oy = (Cell / 6) * 32;
    switch (Cell) {
      case 0: Arrow(*B, Ox + 1, Oy + 1, RGB(250, 250, 240)); break;
      case 1:
        Ring(*B, Ox + 16, Oy + 16, 9, 11, RGB(240, 60, 40));
        FillRect(*B, TRect{Ox + 15, Oy + 2, Ox + 17, Oy + 30}, RGB(240, 60, 40));
        FillRect(*B, TRect{Ox + 2, Oy + 15, Ox + 30, Oy + 17}, RGB(240, 60, 40));
        break;
      case 2:
        Ring(*B, Ox + 16, Oy + 18, 0, 9, RGB(120, 200, 250));
        for (int32_t F = 0; F < 4; ++F) FillRect(*B, TRect{Ox + 8 + F * 5, Oy + 3, Ox + 11 + F * 5, Oy + 14}, RGB(120, 200, 250));
        break;
      case 3:
        // Painted from the back: strap, case, dial, then the hand, each covering part of the one
        // before.
        FillRect(*B, TRect{Ox + 11, Oy + 1, Ox + 21, Oy + 31}, RGB(60, 60, 70));
        Ring(*B, Ox + 16, Oy + 16, 0, 9, RGB(200, 200, 210));
        Ring(*B, Ox + 16, Oy + 16, 0, 7, RGB(20, 60, 40));
        FillRect(*B, TRect{Ox + 16, Oy + 11, Ox + 17, Oy + 17}, RGB(120, 250, 150));
        break;
      case 4:
        Ring(*B, Ox + 16, Oy + 16, 8, 12, RGB(250, 200, 60));
        break;
      case 5:
        FillRect(*B, TRect{Ox + 14, Oy + 4, Ox + 30, Oy + 28}, RGB(120, 80, 40));
        Frame(*B, TRect{Ox + 14, Oy + 4, Ox + 30, Oy + 28}, RGB(0, 0, 0), 1);
        // The arrow comes last because it overlaps the left edge of the door.
        Arrow(*B, Ox + 1, Oy + 1, RGB(120, 250, 120));
        break;
      // For cells 6 to 17 red climbs from 120 to 230 and blue falls from 202 to 114, so each tint
      // differs and stays within a byte.
      default: Arrow(*B, Ox + 1, Oy + 1, RGB(60 + Cell * 10, 160, 250 - Cell * 8)); break;
    }
  }
  return B;
}

// The message box: a steel frame, the text well (filled by the game) and three buttons.
std::unique_ptr<TBitmap> MessageBox() {
  auto B = Blank(314, 172, RGB(46, 52, 70));
  FillGradient(*B, TRect{0, 0, 314, 172}, RGB(70, 78, 104), RGB(30, 34, 48), true);
  Frame(*B, TRect{0, 0, 314, 172}, RGB(170, 180, 210), 2);
  FillRect(*B, TRect{6, 6, 308, 140}, RGB(0, 0, 0));
  // The buttons reach down to the last row, 171, so they cover the box's own frame there and must
  // be drawn after it.
  const struct { int32_t X; const char* Text; } Buttons[] = {{23, "Yes"}, {118, "OK"}, {212, "No"}};
  for (const auto& Bt : Buttons) {
    const TRect R{Bt.X, 150, Bt.X + 79, 172};
    FillGradient(*B, R, RGB(110, 120, 170), RGB(50, 60, 110), true);
    Frame(*B, R, RGB(210, 215, 240), 1);
    Label(*B, R, Bt.Text, MakeFont("Tahoma", 10, true, Ink));
  }
  B->SetPixel(0, 0, KeyF);
  B->SetPixel(313, 0, KeyF);
  B->SetPixel(0, 171, KeyF);
  B->SetPixel(313, 171, KeyF);
  return B;
}

// Every other pixel the key: the picture under the box shows through at half its pixels.
std::unique_ptr<TBitmap> DimmingTile() {
  // An even size with one-pixel squares lets copies laid side by side continue the pattern without
  // a seam.
  auto B = std::make_unique<TBitmap>(8, 8);
  FillChecker(*B, 1, KeyF, RGB(8, 8, 16));
  return B;
}

std::unique_ptr<TBitmap> LoadingPicture() {
  auto B = Blank(800, 600, Night);
  NightCity(*B, RGB(4, 6, 24), RGB(40, 24, 60), 380);
  Label(*B, TRect{0, 230, 800, 330}, "Loading...", MakeFont("Times New Roman", 40, true, Gold), RGB(30, 10, 10));
  FillRect(*B, TRect{0, 588, 800, 600}, RGB(20, 20, 30));
  return B;
}

// Built once, at the first call. It holds functions rather than bitmaps, so asking for the names
// paints nothing. Each key is both the name to look up and the path below the game folder.
const TPictureMakers& Makers() {
  static const TPictureMakers M = {
      {"interface\\Splash1.bmp", TitleSplash},
      {"interface\\Splash.bmp", StudioSplash},
      {"interface\\QuelvaneCover2.bmp", Cover},
      {"interface\\NewGameRollOver.bmp", [] { return RollOver(0); }},
      {"interface\\LoadGameRollOver.bmp", [] { return RollOver(1); }},
      {"interface\\OptionsRollOver.bmp", [] { return RollOver(2); }},
      {"interface\\CreditsRollover.bmp", [] { return RollOver(3); }},
      {"interface\\ExitRollover.bmp", [] { return RollOver(4); }},
      {"interface\\select.bmp", SubMenu},
      {"interface\\create_d.bmp", [] { return SubMenuHighlight(CreateLabel, CreateText); }},
      {"interface\\select_d.bmp", [] { return SubMenuHighlight(SelectLabel, SelectText); }},
      {"interface\\cursorsheet.bmp", CursorSheet},
      {"interface\\YesNoOK.bmp", MessageBox},
      {"interface\\smMask.bmp", DimmingTile},
      {"transition\\loading.bmp", LoadingPicture},
  };
  return M;
}

}  // namespace

// The list is kept for the rest of the run, so callers may hold on to the reference.
const std::vector<std::string>& DemoFrontEndPictureNames() {
  static const std::vector<std::string> Names = PictureNames(Makers());
  return Names;
}

std::unique_ptr<TBitmap> MakeFrontEndPicture(const std::string& Name) { return MakePicture(Makers(), Name); }

void WriteDemoFrontEnd(const std::string& GameDir) { WritePictures(Makers(), GameDir); }
