/*
 * Draws the bitmaps of the load, options and credits screens and the defeat picture, and hands
 * them out by name. One table pairs each name with the function that draws it; the name list, the
 * single lookup and the writer all go through that table, so they agree on names and order. A
 * picture is drawn when it is asked for and belongs to the caller. Most full screens start from a
 * shared backdrop and lay panels, captions and buttons over it, later calls covering earlier ones,
 * while pressed buttons, arrows and knobs are small bitmaps of their own.
 */
#include "tools/writers/DemoScreens.h"

#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoFrontEnd.h"

namespace {

using namespace frontart;

// Well fills the sunken areas, Groove the tracks and idle buttons, and Lit the pressed buttons and
// arrows.
constexpr TColor Well = RGB(6, 8, 16), Groove = RGB(40, 46, 70), Lit = RGB(200, 150, 40);

// A button plate with its caption.
void Button(TBitmap& B, const TRect& R, const char* Text, TColor Face, TColor Edge, TColor TextColour) {
  // The face goes first because it fills the whole rectangle and would cover the edge and the
  // caption.
  FillRect(B, R, Face);
  Frame(B, R, Edge, 1);
  Label(B, R, Text, MakeFont("Arial", 11, true, TextColour));
}

// The title takes the rows from 20 to 80, so a screen built on this has to start its own drawing
// below that.
std::unique_ptr<TBitmap> Backdrop(const char* Title) {
  auto B = Blank(800, 600, Night);
  NightCity(*B, RGB(6, 8, 30), RGB(50, 26, 60), 420);
  Label(*B, TRect{0, 20, 800, 80}, Title, MakeFont("Times New Roman", 30, true, Gold), RGB(40, 10, 10));
  return B;
}

// ---- the load screen ----

std::unique_ptr<TBitmap> LoadScreen() {
  auto B = Backdrop("LOAD GAME");
  FillRect(*B, TRect{96, 110, 700, 490}, Plate);
  Frame(*B, TRect{96, 110, 700, 490}, PlateEdge, 2);
  FillRect(*B, TRect{110, 128, 377, 473}, Well);
  // The list's scroll bar: two squares for the arrows, 20 by 18, with a narrower track between
  // them from 144 to 459, which leaves a gap of a few pixels at both ends.
  FillRect(*B, TRect{387, 123, 407, 141}, Groove);
  FillRect(*B, TRect{387, 463, 407, 481}, Groove);
  FillRect(*B, TRect{390, 144, 404, 459}, Groove);
  FillRect(*B, TRect{446, 126, 676, 290}, Well);
  Frame(*B, TRect{446, 126, 676, 290}, PlateEdge, 1);
  FillRect(*B, TRect{448, 320, 676, 415}, Well);
  Button(*B, TRect{440, 443, 554, 467}, "Load", Groove, PlateEdge, Ink);
  Button(*B, TRect{564, 443, 679, 467}, "Cancel", Groove, PlateEdge, Ink);
  return B;
}

// The button fills its bitmap from edge to edge, so W and H are the size of the plate itself.
std::unique_ptr<TBitmap> LitButton(int32_t W, int32_t H, const char* Text) {
  auto B = Blank(W, H, Lit);
  Button(*B, TRect{0, 0, W, H}, Text, Lit, Gold, Night);
  return B;
}

// A pressed list arrow on the key, pointing up or down.
std::unique_ptr<TBitmap> ListArrow(bool Up) {
  auto B = Blank(27, 25, KeyA);
  FillRect(*B, TRect{4, 4, 24, 22}, Lit);
  // Builds a triangle from eight lines, each 2 * Row + 1 pixels wide and centred on x = 14, so
  // they grow from 1 to 15. The up arrow has its tip at y = 8 and its base at 15; the down arrow
  // has its tip at 17 and its base at 10.
  for (int32_t Row = 0; Row < 8; ++Row) {
    const int32_t Y = Up ? 8 + Row : 17 - Row;
    FillRect(*B, TRect{14 - Row, Y, 14 + Row + 1, Y + 1}, Night);
  }
  return B;
}

std::unique_ptr<TBitmap> ListKnob() {
  auto B = Blank(25, 8, Gold);
  Frame(*B, TRect{0, 0, 25, 8}, RGB(120, 80, 20), 1);
  return B;
}

// ---- the options screen ----

std::unique_ptr<TBitmap> OptionsScreen() {
  auto B = Backdrop("OPTIONS");
  // Y is the top of each bar's groove. The caption box, the 16 pixel groove and the 4 pixel line
  // inside it are all centred on Y + 8, so moving a bar means changing this number alone.
  const struct { int32_t Y; const char* Name; } Bars[] = {{105, "Music Volume"}, {148, "Sound Effects"}, {191, "Gamma"}};
  for (const auto& Bar : Bars) {
    Label(*B, TRect{250, Bar.Y - 4, 450, Bar.Y + 20}, Bar.Name, MakeFont("Arial", 12, true, Ink));
    FillRect(*B, TRect{463, Bar.Y, 700, Bar.Y + 16}, Groove);
    FillRect(*B, TRect{567, Bar.Y + 6, 697, Bar.Y + 10}, PlateEdge);
  }
  Label(*B, TRect{0, 290, 800, 330}, "Hot Keys", MakeFont("Times New Roman", 20, true, Gold));
  FillRect(*B, TRect{60, 330, 740, 552}, Plate);
  Frame(*B, TRect{60, 330, 740, 552}, PlateEdge, 1);
  Button(*B, TRect{44, 563, 179, 586}, "Back", Groove, PlateEdge, Ink);
  Button(*B, TRect{617, 563, 752, 586}, "Done", Groove, PlateEdge, Ink);
  return B;
}

std::unique_ptr<TBitmap> SliderKnob() {
  auto B = Blank(5, 15, Gold);
  FillRect(*B, TRect{2, 0, 3, 15}, RGB(120, 80, 20));
  return B;
}

std::unique_ptr<TBitmap> KeyFrame() {
  auto B = Blank(50, 28, Well);
  Frame(*B, TRect{0, 0, 50, 28}, Gold, 2);
  return B;
}

// ---- the credits and the defeat picture ----

std::unique_ptr<TBitmap> CreditsPage(int32_t Page) {
  // Page has to be 1 or 2, because Page - 1 indexes Lines below without a check.
  auto B = Backdrop(Page == 1 ? "CREDITS" : "CREDITS, CONTINUED");
  static const char* const Lines[2][6] = {
      {"Engine and game", "the Zarn team", "Pictures, sounds and music", "drawn and played by code",
       "Maps and scripts", "written by the demo builder"},
      {"Fonts", "Liberation, DejaVu and friends", "Libraries", "SDL2, Vorbis, mpg123, OpenMPT",
       "Thanks", "to everyone who plays"},
  };
  FillRect(*B, TRect{150, 120, 650, 440}, Plate);
  Frame(*B, TRect{150, 120, 650, 440}, PlateEdge, 2);
  // Even lines are headings, small and gold; odd lines are the text under them, larger and in ink.
  // Rows are 50 pixels apart, so the sixth takes 380 to 420 and still fits the panel, which ends
  // at 440. A seventh would not.
  for (int32_t I = 0; I < 6; ++I) {
    const bool Heading = I % 2 == 0;
    Label(*B, TRect{0, 130 + 50 * I, 800, 170 + 50 * I}, Lines[Page - 1][I],
          MakeFont("Times New Roman", Heading ? 14 : 18, true, Heading ? Gold : Ink));
  }
  Button(*B, TRect{44, 563, 179, 587}, "Leave", Groove, PlateEdge, Ink);
  Button(*B, TRect{617, 563, 752, 587}, Page == 1 ? "Next Page" : "Leave", Groove, PlateEdge, Ink);
  return B;
}

std::unique_ptr<TBitmap> Defeat() {
  auto B = Blank(800, 600, RGB(30, 4, 6));
  // The glow is laid down before the captions, which have to stay on top of it.
  Glow(*B, 400, 280, 300, RGB(110, 10, 10));
  Label(*B, TRect{0, 220, 800, 330}, "DEFEATED", MakeFont("Times New Roman", 64, true, RGB(230, 210, 200)), RGB(0, 0, 0));
  Label(*B, TRect{0, 360, 800, 400}, "the city will have to wait for another hero", MakeFont("Arial", 14, false, Ink));
  return B;
}

// Table entries are called without arguments, so drawing functions that need some are wrapped in
// lambdas that fix them. The order here is the order of the name list.
const TPictureMakers& Makers() {
  static const TPictureMakers M = {
      {"interface\\LoadGameUp.bmp", LoadScreen},
      {"interface\\LGLoad_d.bmp", [] { return LitButton(110, 26, "Load"); }},
      {"interface\\LGCancel_d.bmp", [] { return LitButton(114, 24, "Cancel"); }},
      {"interface\\ListTopArrow.bmp", [] { return ListArrow(true); }},
      {"interface\\ListBotArrow.bmp", [] { return ListArrow(false); }},
      {"interface\\ListSlider.bmp", ListKnob},
      {"interface\\MainMenuOptions.bmp", OptionsScreen},
      {"interface\\Slider.bmp", SliderKnob},
      {"interface\\HKeyFrme1.bmp", KeyFrame},
      {"interface\\CreditsPage1.bmp", [] { return CreditsPage(1); }},
      {"interface\\CreditsPage2.bmp", [] { return CreditsPage(2); }},
      {"interface\\defeat.bmp", Defeat},
  };
  return M;
}

}  // namespace

const std::vector<std::string>& DemoScreenPictureNames() {
  // Kept in a static so that the returned reference stays valid and the list is built only once.
  static const std::vector<std::string> Names = PictureNames(Makers());
  return Names;
}

std::unique_ptr<TBitmap> MakeScreenPicture(const std::string& Name) { return MakePicture(Makers(), Name); }

void WriteDemoScreens(const std::string& GameDir) { WritePictures(Makers(), GameDir); }
