/*
 * Draws the wrist-link's pictures as bitmaps in memory and writes them out as BMP files. Small
 * helpers paint shapes and text on a canvas, page and sheet functions combine them, and a table
 * maps each file name to the function that draws it. AllMakers extends that table with two
 * pictures for each objective; the name list, the lookup and the writer all go through it, so a
 * new entry there is written without further changes. The tables are built on first use and hold
 * functions, so a picture is drawn only when it is asked for.
 */
#include "tools/writers/DemoWristLink.h"

#include <algorithm>
#include <functional>
#include <map>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "platform/Text.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoArt.h"

namespace {

using Picture = std::unique_ptr<TBitmap>;
// The two key colours serve different pictures: KeyF fills the watch's face and the grounds of the
// lamps and the check mark, KeyA the ground of the list arrows. A picture drawn with the wrong one
// would not be keyed as its neighbours are.
constexpr TColor KeyF = RGB(255, 0, 255), KeyA = RGB(0, 255, 255);
constexpr TColor Ink = RGB(236, 236, 224), Amber = RGB(255, 190, 60), Panel = RGB(16, 26, 40);
constexpr TColor PanelEdge = RGB(70, 120, 160), Lit = RGB(255, 230, 120);
// The page pictures lie at (170, 40) of the display: their own coordinates are display - (170, 40).
constexpr int32_t Px = 170, Py = 40;

// The right and bottom edges of R are not painted, so {0, 0, W, H} covers a W x H bitmap exactly.
// The canvas keeps its brush between calls, which is why each helper sets the one it needs.
void Fill(TBitmap& B, const TRect& R, TColor C) {
  TCanvas& Cv = *B.Canvas();
  Cv.Brush.Style = TBrushStyle::bsSolid;
  Cv.Brush.Color = C;
  Cv.FillRect(R);
}

Picture Blank(int32_t W, int32_t H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  Fill(*B, TRect{0, 0, W, H}, C);
  return B;
}

// Four fills, one pixel thick, lying inside R: for {0, 0, W, H} the last row painted is H - 1.
// Drawn before a later fill of the same area, the frame would be lost.
void Outline(TBitmap& B, const TRect& R, TColor C) {
  Fill(B, TRect{R.Left, R.Top, R.Right, R.Top + 1}, C);
  Fill(B, TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, C);
  Fill(B, TRect{R.Left, R.Top, R.Left + 1, R.Bottom}, C);
  Fill(B, TRect{R.Right - 1, R.Top, R.Right, R.Bottom}, C);
}

// Pixels of R outside the ellipse keep what was there; Lamp relies on this for its key-coloured
// corners.
void Oval(TBitmap& B, const TRect& R, TColor Inside, TColor Edge) {
  TCanvas& C = *B.Canvas();
  C.Brush.Style = TBrushStyle::bsSolid;
  C.Brush.Color = Inside;
  C.Pen.Color = Edge;
  C.Ellipse(R);
}

// Sets every font property it depends on, since the canvas is shared by successive calls. The
// clear brush leaves the ground between the letters as it was painted. Lines wrap at the width of
// R and start at its top, so callers centre a label vertically by choosing the top of R.
void Text(TBitmap& B, const TRect& R, const std::string& S, int32_t Size, TColor C, uint32_t Align = DT_CENTER) {
  TCanvas& Cv = *B.Canvas();
  Cv.Font.Name = "Arial";
  Cv.Font.Size = Size;
  Cv.Font.Bold = true;
  Cv.Font.Color = C;
  Cv.Font.Quality = TFontQuality::fqNonAntialiased;  // letters may touch a key colour
  Cv.Brush.Style = TBrushStyle::bsClear;
  // DrawText takes a rectangle it may change (VillainBio reads a measured height back that way),
  // so it gets a copy.
  TRect Box = R;
  Cv.DrawText(S, Box, Align | DT_WORDBREAK | DT_NOPREFIX);
}

// A display rectangle in a page picture's own coordinates.
TRect OnPage(int32_t L, int32_t T, int32_t R, int32_t Bo) { return TRect{L - Px, T - Py, R - Px, Bo - Py}; }

// ---- the watch ----

void Triangle(TBitmap& B, int32_t Cx, int32_t Cy, int32_t Half, int Direction, TColor C) {
  for (int32_t I = 0; I <= Half; ++I)
    for (int32_t J = -I; J <= I; ++J) {
      const int32_t A = Cy - Half / 2 + I, D = Cx + J;  // pointing up
      switch (Direction) {
        case 0: B.SetPixel(D, A, C); break;                      // up
        // Mirrors the row about Cy: with Cy = 550 and Half = 8, row 546 becomes 554, so the tip is
        // at the bottom.
        case 1: B.SetPixel(D, 2 * Cy - A, C); break;             // down
        case 2: B.SetPixel(Cx - Half / 2 + I, Cy + J, C); break;  // left
        default: B.SetPixel(Cx + Half / 2 - I, Cy + J, C); break;  // right
      }
    }
}

// Painted from back to front: the ovals of the body cover most of the strap, the bezel lies on
// them, and the face is cut last. Moving the face up would let the bezel paint over the key
// colour.
Picture Watch() {
  auto B = Blank(800, 600, RGB(22, 18, 30));
  Fill(*B, TRect{250, 0, 560, 600}, RGB(60, 40, 30));  // the strap
  for (int32_t Y = 8; Y < 600; Y += 24) Fill(*B, TRect{262, Y, 548, Y + 2}, RGB(80, 56, 40));
  Oval(*B, TRect{110, 0, 700, 600}, demowristlink::WatchMetal, RGB(50, 50, 50));
  Oval(*B, TRect{130, 12, 680, 588}, RGB(110, 110, 104), RGB(60, 60, 60));
  Fill(*B, TRect{160, 30, 648, 470}, RGB(30, 30, 34));  // the bezel
  // The hole is 468 x 420 with its corner at (Px, Py), the size of PagePanel and the origin OnPage
  // subtracts. The three have to change together.
  Fill(*B, TRect{170, 40, 638, 460}, KeyF);             // the face: the page shows through
  // The rim buttons, released.
  Fill(*B, TRect{376, 469, 430, 493}, RGB(70, 70, 70));
  Triangle(*B, 405, 482, 8, 0, Ink);
  Fill(*B, TRect{376, 538, 430, 562}, RGB(70, 70, 70));
  Triangle(*B, 405, 550, 8, 1, Ink);
  Fill(*B, TRect{280, 497, 330, 530}, RGB(70, 70, 70));
  Triangle(*B, 305, 514, 10, 2, Ink);
  Fill(*B, TRect{474, 497, 520, 530}, RGB(70, 70, 70));
  Triangle(*B, 499, 514, 10, 3, Ink);
  Fill(*B, TRect{351, 495, 459, 537}, RGB(50, 60, 80));
  Text(*B, TRect{351, 505, 459, 530}, "RETURN", 10, Ink);
  // The lamps, unlit.
  Oval(*B, TRect{670, 233, 746, 279}, RGB(30, 60, 30), RGB(20, 20, 20));
  // The label starts 13 rows below the top of its oval, as it does in Lamp.
  Text(*B, TRect{670, 246, 746, 270}, "MSG", 10, RGB(80, 110, 80));
  Oval(*B, TRect{64, 234, 140, 280}, RGB(70, 30, 30), RGB(20, 20, 20));
  Text(*B, TRect{64, 247, 140, 271}, "BIO", 10, RGB(120, 80, 80));
  return B;
}

// The same 76 x 46 size and label rows as the unlit lamps in Watch, so that a lit lamp laid over
// one covers it without the label shifting.
Picture Lamp(TColor C, const char* Label) {
  auto B = Blank(76, 46, KeyF);
  Oval(*B, TRect{0, 0, 76, 46}, C, RGB(20, 20, 20));
  Text(*B, TRect{0, 13, 76, 37}, Label, 10, RGB(10, 10, 10));
  return B;
}

// A negative Direction leaves the arrow out. Half the shorter side is the arrow's size: 20 x 16
// gives 8, and 44 x 27 gives 13, whose base runs from row 0 to row 26 and so just fits the
// picture.
Picture RimPressed(int32_t W, int32_t H, int Direction) {
  auto B = Blank(W, H, Lit);
  Outline(*B, TRect{0, 0, W, H}, RGB(120, 90, 20));
  if (Direction >= 0) Triangle(*B, W / 2, H / 2, std::min(W, H) / 2, Direction, RGB(40, 30, 10));
  return B;
}

// ---- the menu icons: 32 x 32, opaque ----

Picture MenuIcon(const char* Letter, TColor C) {
  auto B = Blank(32, 32, RGB(12, 12, 12));
  Oval(*B, TRect{1, 1, 31, 31}, C, Ink);
  Text(*B, TRect{0, 7, 32, 27}, Letter, 11, RGB(10, 10, 10));
  return B;
}

// ---- the pages ----

Picture PagePanel(const char* Title) {
  // Exactly the size of the watch's face hole; page contents are then placed in display
  // coordinates through OnPage.
  auto B = Blank(468, 420, Panel);
  Outline(*B, TRect{0, 0, 468, 420}, PanelEdge);
  Text(*B, TRect{0, 12, 468, 40}, Title, 14, Amber);
  return B;
}

void Button(TBitmap& B, const TRect& R, const char* Label) {
  Fill(B, R, RGB(40, 60, 90));
  Outline(B, R, PanelEdge);
  // The label's box begins 3 rows down because text is set from the top of its box, not centred in
  // height.
  Text(B, TRect{R.Left, R.Top + 3, R.Right, R.Bottom}, Label, 9, Ink);
}

void Track(TBitmap& B, const TRect& R) {
  Fill(B, R, RGB(8, 12, 20));
  Outline(B, R, PanelEdge);
}

// Only the fixed parts are drawn: empty list, slider track, button and empty boxes. The list at
// (185, 122) of the display lands at (15, 82) of the picture.
Picture LoadPage() {
  auto B = PagePanel("LOAD GAME");
  Fill(*B, OnPage(185, 122, 370, 409), RGB(0, 0, 0));
  Track(*B, OnPage(372, 125, 382, 414));
  Button(*B, OnPage(226, 420, 305, 441), "LOAD");
  Fill(*B, OnPage(394, 126, 620, 286), RGB(8, 12, 20));
  Text(*B, OnPage(394, 190, 620, 220), "no picture", 9, PanelEdge);
  Fill(*B, OnPage(489, 320, 618, 395), RGB(0, 0, 0));
  // Right-aligned to end at 486, three pixels short of the value box that starts at 489.
  Text(*B, OnPage(394, 320, 486, 340), "Name", 8, Ink, DT_RIGHT);
  Text(*B, OnPage(394, 347, 486, 367), "Level", 8, Ink, DT_RIGHT);
  Text(*B, OnPage(394, 376, 486, 396), "Map", 8, Ink, DT_RIGHT);
  return B;
}

Picture SavePage() {
  auto B = PagePanel("SAVE GAME");
  Fill(*B, OnPage(200, 120, 591, 407), RGB(6, 10, 16));
  Track(*B, OnPage(599, 124, 609, 413));
  Button(*B, OnPage(217, 418, 296, 440), "SAVE");
  Button(*B, OnPage(496, 418, 575, 440), "DELETE");
  return B;
}

Picture OptionsPage() {
  auto B = PagePanel("OPTIONS");
  const char* const Names[] = {"Music", "Sound effects", "Gamma"};
  // Tops of the rows on the display. Each track lies 5 to 10 rows below its top, so the first is
  // at 110 to 115. Names, Rows and the loop's count of 3 must stay in step.
  const int32_t Rows[] = {105, 148, 191};
  for (int I = 0; I < 3; ++I) {
    Text(*B, OnPage(190, Rows[I], 430, Rows[I] + 18), Names[I], 10, Ink, DT_LEFT);
    Track(*B, OnPage(442, Rows[I] + 5, 572, Rows[I] + 10));
  }
  Text(*B, OnPage(190, 240, 430, 260), "Comic hit words", 10, Ink, DT_LEFT);
  // Both boxes are left empty: the tick is a picture of its own (CheckMark), so the page itself
  // shows neither choice.
  for (int32_t X : {477, 555}) Track(*B, OnPage(X, 240, X + 20, 260));
  Text(*B, OnPage(500, 242, 550, 260), "on", 9, Ink, DT_LEFT);
  Text(*B, OnPage(578, 242, 630, 260), "off", 9, Ink, DT_LEFT);
  Button(*B, OnPage(185, 303, 286, 327), "KEYS");
  return B;
}

Picture KeysPage() {
  auto B = PagePanel("HOT KEYS");
  // This rectangle is in the picture's own coordinates, without OnPage: rows 390 to 412 of 420,
  // just above the lower frame.
  Text(*B, TRect{0, 390, 468, 412}, "click a key, then press a free one", 8, PanelEdge);
  return B;
}

Picture KeyFrame() {
  auto B = Blank(50, 28, RGB(40, 60, 90));
  Outline(*B, TRect{0, 0, 50, 28}, Ink);
  return B;
}

Picture CheckMark() {
  auto B = Blank(26, 21, KeyF);
  // Two strokes of 3 x 4 blocks: the short one falls one row every two columns, the long one rises
  // one row per column from where the first ends, up to row 3. Both stay inside 26 x 21.
  for (int32_t I = 0; I < 8; ++I) Fill(*B, TRect{4 + I, 10 + I / 2, 7 + I, 14 + I / 2}, RGB(230, 40, 40));
  for (int32_t I = 0; I < 12; ++I) Fill(*B, TRect{11 + I, 14 - I, 14 + I, 18 - I}, RGB(230, 40, 40));
  return B;
}

Picture Knob(int32_t W, int32_t H, TColor C) {
  auto B = Blank(W, H, C);
  Outline(*B, TRect{0, 0, W, H}, RGB(30, 30, 30));
  return B;
}

Picture ListArrow(bool Up) {
  auto B = Blank(10, 9, KeyA);
  // With Half = 4 around (5, 4) the arrow takes columns 1 to 9 and rows 2 to 6, inside the 10 x 9
  // picture.
  Triangle(*B, 5, 4, 4, Up ? 0 : 1, Lit);
  return B;
}

Picture LitButton(int32_t W, int32_t H, const char* Label) {
  auto B = Blank(W, H, Lit);
  Text(*B, TRect{0, 0, W, H}, Label, 8, RGB(30, 20, 0));
  return B;
}

// ---- the watch pictures ----

Picture Sheet(int32_t W, int32_t H, TColor Ground, const std::string& Title, const std::string& Body) {
  // The sheet does not grow with its text: a longer Body needs a larger H from the caller.
  // VillainBio measures its text instead.
  auto B = Blank(W, H, Ground);
  Outline(*B, TRect{0, 0, W, H}, Amber);
  Text(*B, TRect{10, 10, W - 10, 40}, Title, 14, Amber);
  Text(*B, TRect{16, 50, W - 16, H - 10}, Body, 10, Ink, DT_LEFT);
  return B;
}

// The villain's file: his picture in the left column, the text in the right one beside it, the
// sheet as tall as the text needs.
constexpr TRect BioPortrait{16, 50, 136, 200};
// The story's sheets cover the watch's whole face (shown from 15 rows above its top), so that the
// menu under them does not show through.
constexpr int32_t FaceWidth = 468, FaceHeight = 436;
// Leaves 12 pixels between the portrait's right edge (136) and the text, whose column then runs
// from 148 to 452.
constexpr int32_t BioTextLeft = 148, BioWidth = FaceWidth;

// Works in two passes: the text is measured in its column first, because the bitmap's height has
// to be known before it is created, and then everything is drawn.
Picture VillainBio() {
  const std::string Body = DemoVillainBioText();
  // The 2000 rows are only ample room for the text; the sheet's real height comes from the
  // measurement.
  const TRect Column{BioTextLeft, BioPortrait.Top, BioWidth - 16, BioPortrait.Top + 2000};
  int32_t TextBottom = 0;
  {
    // Ten rows are enough, as measuring draws nothing. Font name, size and weight must equal those
    // Text uses for the body below, or the lines would wrap differently and the height would be
    // wrong.
    TBitmap Measure(BioWidth, 10);
    TCanvas& Cv = *Measure.Canvas();
    Cv.Font.Name = "Arial";
    Cv.Font.Size = 10;
    Cv.Font.Bold = true;
    TRect R = Column;
    // DT_CALCRECT makes DrawText set R.Bottom to the end of the wrapped text instead of drawing
    // it. R is a copy, so Column stays whole for the real drawing.
    Cv.DrawText(Body, R, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    TextBottom = R.Bottom;
  }
  // The tallest need wins: the portrait asks for 216, the face for 436, and text ending at row 500
  // would give 516. While FaceHeight is 436 the portrait's term has no effect.
  const int32_t H = std::max({BioPortrait.Bottom + 16, TextBottom + 16, FaceHeight});
  auto B = Blank(BioWidth, H, RGB(40, 14, 18));
  Outline(*B, TRect{0, 0, BioWidth, H}, Amber);
  Text(*B, TRect{10, 20, BioWidth - 10, 50}, "THE EMBER KING", 14, Amber);
  // His picture: the figure the map shows, against the glow of his fires.
  Fill(*B, BioPortrait, RGB(70, 24, 12));
  // The glow goes over the ground and under the figure; the frame and the heading come last so
  // that the figure cannot cover them.
  Oval(*B, TRect{BioPortrait.Left + 10, BioPortrait.Top + 14, BioPortrait.Right - 10, BioPortrait.Bottom - 4},
       RGB(150, 60, 20), RGB(150, 60, 20));
  DrawDemoFigure(*B, DemoThug, 0, BioPortrait.Left + 12, BioPortrait.Top + 46, 1);
  Outline(*B, BioPortrait, Amber);
  Text(*B, TRect{BioPortrait.Left, BioPortrait.Top + 4, BioPortrait.Right, BioPortrait.Top + 40}, "WANTED", 10, Lit);
  Text(*B, Column, Body, 10, Ink, DT_LEFT);
  return B;
}

// A mission objective: a box beside its text, ticked once the objective is met.
Picture Objective(const std::string& Goal, bool Done) {
  auto B = Blank(FaceWidth, FaceHeight, RGB(20, 24, 40));
  Outline(*B, TRect{0, 0, FaceWidth, FaceHeight}, Amber);
  Text(*B, TRect{10, 20, FaceWidth - 10, 50}, "MISSION OBJECTIVE", 14, Amber);
  const TRect Check{20, 60, 60, 100};
  Fill(*B, Check, RGB(8, 12, 20));
  Outline(*B, Check, Ink);
  if (Done) {
    // The short stroke falls to row 87, where the long one starts and climbs two rows per column
    // to row 53, a little above the box. The colour constant already has TColor's byte order, so a
    // cast is enough.
    for (int32_t I = 0; I < 10; ++I) Fill(*B, TRect{26 + I, 78 + I, 31 + I, 84 + I}, TColor(demowristlink::ObjectiveTick));
    for (int32_t I = 0; I < 18; ++I) Fill(*B, TRect{36 + I, 87 - 2 * I, 41 + I, 93 - 2 * I}, TColor(demowristlink::ObjectiveTick));
    Text(*B, TRect{10, 110, 70, 130}, "DONE", 10, TColor(demowristlink::ObjectiveTick));
  }
  // The text starts at 76, clear of the box and of the word under it, which end at 60 and 70. A
  // met objective's text is greyed.
  Text(*B, TRect{76, 60, FaceWidth - 20, 200}, Goal, 11, Done ? RGB(150, 150, 140) : Ink, DT_LEFT);
  return B;
}

// Keys are full relative names with a backslash and must match a request exactly, case included.
// Each call of an entry draws a new bitmap.
const std::map<std::string, std::function<Picture()>>& Makers() {
  static const std::map<std::string, std::function<Picture()>> M = {
      {"interface\\Main.bmp", Watch},
      {"interface\\MessWaiting_Up.bmp", [] { return Lamp(TColor(demowristlink::MessageLamp), "MSG"); }},
      {"interface\\BioWaiting_Up.bmp", [] { return Lamp(RGB(240, 70, 60), "BIO"); }},
      {"interface\\MainNavUp_D.bmp", [] { return RimPressed(20, 16, 0); }},
      {"interface\\MainNavDn_D.bmp", [] { return RimPressed(20, 16, 1); }},
      {"interface\\MainNavL_D.bmp", [] { return RimPressed(44, 27, 2); }},
      {"interface\\MainNavR_D.bmp", [] { return RimPressed(44, 27, 3); }},
      {"interface\\MainNav_D.bmp", [] { return LitButton(64, 22, "RETURN"); }},
      {"interface\\MessIcon.bmp", [] { return MenuIcon("M", TColor(demowristlink::MenuIconColour)); }},
      {"interface\\BioIcon.bmp", [] { return MenuIcon("V", RGB(220, 90, 90)); }},
      {"interface\\MissIcon.bmp", [] { return MenuIcon("!", RGB(90, 200, 120)); }},
      {"interface\\LoadIcon.bmp", [] { return MenuIcon("L", RGB(120, 160, 230)); }},
      {"interface\\SaveIcon.bmp", [] { return MenuIcon("S", RGB(120, 160, 230)); }},
      {"interface\\OptIcon.bmp", [] { return MenuIcon("O", RGB(200, 200, 200)); }},
      {"interface\\RtrnGameIcon.bmp", [] { return MenuIcon("R", RGB(240, 210, 90)); }},
      {"interface\\ExitGameIcon.bmp", [] { return MenuIcon("X", RGB(230, 110, 60)); }},
      {"interface\\LoadWatch.bmp", LoadPage},
      {"interface\\LoadGmeWatch_D.bmp", [] { return LitButton(52, 22, "LOAD"); }},
      {"interface\\ScrlUp_D.bmp", [] { return ListArrow(true); }},
      {"interface\\ScrlDwn_D.bmp", [] { return ListArrow(false); }},
      {"interface\\ScrlSlid.bmp", [] { return Knob(10, 9, Amber); }},
      {"interface\\SaveGms.bmp", SavePage},
      {"interface\\SaveGm_D.bmp", [] { return LitButton(42, 14, "SAVE"); }},
      {"interface\\DeleteGm_D.bmp", [] { return LitButton(66, 14, "DELETE"); }},
      {"interface\\OptionsWatch.bmp", OptionsPage},
      {"interface\\ChckBx_Red.bmp", CheckMark},
      {"interface\\Slider.bmp", [] { return Knob(5, 15, Amber); }},
      {"interface\\KeysWatch.bmp", KeysPage},
      {"interface\\HKeyFrme1.bmp", KeyFrame},
      {"watch\\welcome.bmp",
       [] {
         return Sheet(420, 300, RGB(14, 30, 24), "MESSAGE",
                      "Welcome back, hero. The city is quiet tonight, too quiet. Keep your watch close: "
                      "we will call you the moment anything moves.");
       }},
      {"watch\\tipoff.bmp",
       [] {
         return Sheet(420, 260, RGB(14, 30, 24), "MESSAGE",
                      "A tip-off: strange lights in the old house behind the square. Take a look.");
       }},
      {std::string("watch\\") + DemoVillainBio + ".bmp", VillainBio},
      // The message the keeper's story sends ("keepermsg").
      {"watch\\keepermsg.bmp",
       [] {
         return Sheet(420, 260, RGB(14, 30, 24), "MESSAGE FROM THE KEEPER",
                      "The Ember King waits at the Ember Works. Open your street map and go there, and carry fire "
                      "of your own against his. Your journal has the rest.");
       }},
      {"watch\\gazette.bmp",
       [] { return Sheet(420, 320, RGB(200, 196, 180), "THE DAILY GAZETTE", "BLACKOUT HITS THE OLD TOWN"); }},
  };
  return M;
}

// The makers with the objectives' pictures, open and done.
const std::map<std::string, std::function<Picture()>>& AllMakers() {
  static const std::map<std::string, std::function<Picture()>> M = [] {
    std::map<std::string, std::function<Picture()>> All = Makers();
    for (const TDemoObjective& O : DemoObjectives()) {
      // Copied into a string and captured by value, because the lambdas outlive this loop.
      const std::string Goal = O.Goal;
      // Assignment replaces an entry of the same name, so an objective's id must differ from the
      // other "watch\" names. "mission1" yields "watch\mission1.bmp" and "watch\mission1done.bmp".
      All["watch\\" + std::string(O.Id) + ".bmp"] = [Goal] { return Objective(Goal, false); };
      All["watch\\" + std::string(O.Id) + "done.bmp"] = [Goal] { return Objective(Goal, true); };
    }
    return All;
  }();
  return M;
}

}  // namespace

const char* const DemoVillainBio = "emberking";

// The empty lines (CR LF twice) separate the paragraphs. A longer text makes VillainBio's sheet
// taller, with nothing else to adjust.
std::string DemoVillainBioText() {
  return "Calls himself the Ember King; his real name is unknown. The watch first heard of him the winter the "
         "ember works by the river shut down; "
         "by spring their furnaces burned again, and nobody had paid for the coal.\r\n\r\n"
         "Powers: he throws balls of fire from afar and strikes hard up close. Carry a fire power of your own "
         "and his flames will not take hold of you.\r\n\r\n"
         "His gang raids the north road for him; because of them the watch keeps the town gate shut.\r\n\r\n"
         "Where: the Ember Works, among his braziers. The keeper in the house behind the square knows the "
         "way.\r\n\r\n"
         "Wanted by the city watch. Do not face him alone.";
}

// An Id becomes part of a file name and of script calls, and no Id may equal another one with
// "done" added, or their pictures would collide in AllMakers.
const std::vector<TDemoObjective>& DemoObjectives() {
  static const std::vector<TDemoObjective> List = {
      {"watchcall", "Ask the gate guard what the watch needs of you."},
      {"mission1", "Find the keeper in the house behind the square: he knows where the Ember King hides. "
                   "The house key is in the strongbox by the crates."},
      {"mission2", "Stop the Ember King at the Ember Works (open the street map to go there)."},
  };
  return List;
}

// For "mission1" the result is "removeobjective(mission1);addobjective(mission1done);". Id is not
// checked here; only those in DemoObjectives have a ticked picture.
std::string DemoObjectiveDone(const std::string& Id) { return "removeobjective(" + Id + ");addobjective(" + Id + "done);"; }

const std::vector<std::string>& DemoWristLinkPictureNames() {
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> N;
    // The names come out in the map's sorted order, not in the order of the table.
    for (const auto& [Name, Make] : AllMakers()) N.push_back(Name);
    return N;
  }();
  return Names;
}

std::unique_ptr<TBitmap> MakeWristLinkPicture(const std::string& Name) {
  // Both calls return the same static map, which is why It can be compared with the second call's
  // end.
  const auto It = AllMakers().find(Name);
  return It == AllMakers().end() ? nullptr : It->second();
}

void WriteDemoWristLink(const std::string& GameDir) {
  const std::string Dir = IncludeTrailingBackslash(GameDir);
  // The dereference relies on the names coming from the same map the lookup uses, so null cannot
  // come back. One bitmap exists at a time, and if a write raises, the files written before it
  // remain.
  for (const std::string& Name : DemoWristLinkPictureNames()) WriteBmpFile(Dir + Name, *MakeWristLinkPicture(Name));
}
