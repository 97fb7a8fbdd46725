#include "tools/writers/DemoCharacter.h"

#include <functional>
#include <map>
#include <stdexcept>

#include "base/VRX.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoFrontEnd.h"
#include "tools/writers/PoxWriter.h"

using namespace frontart;

namespace {

constexpr TColor KeyF = RGB(255, 0, 255), KeyA = RGB(0, 255, 255);
constexpr TColor Ink = RGB(236, 232, 220), Gold = RGB(255, 206, 84);
constexpr TColor Panel = RGB(24, 30, 64), PanelEdge = RGB(120, 140, 210), Well = RGB(0, 0, 0);
constexpr TColor Lit = RGB(150, 70, 30);

// A framed button with its caption.
void Button(TBitmap& B, const TRect& R, const char* Text, TColor Fill = RGB(50, 60, 110)) {
  FillRect(B, R, Fill);
  Frame(B, R, PanelEdge, 1);
  Label(B, R, Text, MakeFont("Arial", 9, true, Ink));
}

// A lit button picture W x H with its caption.
std::unique_ptr<TBitmap> LitButton(int32_t W, int32_t H, const char* Text) {
  auto B = Blank(W, H, Lit);
  Frame(*B, TRect{0, 0, W, H}, Gold, 1);
  Label(*B, TRect{0, 0, W, H}, Text, MakeFont("Arial", 9, true, Gold));
  return B;
}

// An arrow picture pointing up or down (or left, right), W x H, on Key.
std::unique_ptr<TBitmap> ArrowPicture(int32_t W, int32_t H, char Way, TColor Key, TColor Fill) {
  auto B = Blank(W, H, Key);
  for (int32_t Y = 0; Y < H; ++Y)
    for (int32_t X = 0; X < W; ++X) {
      const int32_t Cx = W / 2, Cy = H / 2;
      bool In = false;
      if (Way == 'u') In = Y >= 3 && Y < H - 3 && std::abs(X - Cx) <= (Y - 3) / 2;
      if (Way == 'd') In = Y >= 3 && Y < H - 3 && std::abs(X - Cx) <= (H - 4 - Y) / 2;
      if (Way == 'l') In = X >= 3 && X < W - 3 && std::abs(Y - Cy) <= (X - 3) / 2;
      if (Way == 'r') In = X >= 3 && X < W - 3 && std::abs(Y - Cy) <= (W - 4 - X) / 2;
      if (In) B->SetPixel(X, Y, Fill);
    }
  return B;
}

// An arrow button as it stands, a pale arrow on the button's own colour, at (X, Y), W x H (the
// pressed look is a picture of its own, drawn over it while the button is held).
void ArrowButton(TBitmap& B, int32_t X, int32_t Y, int32_t W, int32_t H, char Way, TColor Fill) {
  B.Canvas()->Draw(X, Y, *ArrowPicture(W, H, Way, Fill, Ink));
}

// The parts both character screens share: name box, difficulties, power slots, the buttons.
void CharacterMenuParts(TBitmap& B, const char* Title) {
  Label(B, TRect{0, 20, 800, 70}, Title, MakeFont("Times New Roman", 26, true, Gold), RGB(30, 10, 10));
  Label(B, TRect{70, 74, 355, 94}, "Name", MakeFont("Arial", 9, true, Ink));
  FillRect(B, TRect{70, 96, 355, 120}, Well);
  Frame(B, TRect{68, 94, 357, 122}, PanelEdge, 1);
  const char* const Levels[3] = {"Don't Hurt Me", "I'm Ready", "Bring It On"};
  const int32_t LevelY[3] = {388, 423, 457};
  for (int32_t I = 0; I < 3; ++I) Button(B, TRect{63, LevelY[I], 203, LevelY[I] + 30}, Levels[I]);
  for (int32_t X : {303, 358, 413}) {
    FillRect(B, TRect{X, 389, X + 48, 437}, Well);
    Frame(B, TRect{X - 2, 387, X + 50, 439}, PanelEdge, 1);
  }
  Button(B, TRect{281, 458, 484, 480}, "Choose Super Powers");
  FillRect(B, TRect{571, 365, 718, 492}, RGB(12, 14, 30));
  Frame(B, TRect{569, 363, 720, 494}, PanelEdge, 1);
  FillRect(B, TRect{65, 512, 733, 536}, Well);
  Button(B, TRect{44, 564, 177, 586}, "Cancel");
  Button(B, TRect{617, 564, 751, 586}, "Done");
}

std::unique_ptr<TBitmap> CreationBack() {
  auto B = Blank(800, 600, Panel);
  FillGradient(*B, TRect{0, 0, 800, 600}, RGB(20, 26, 60), RGB(8, 10, 24), true);
  CharacterMenuParts(*B, "Create Your Hero");
  Button(*B, TRect{62, 152, 202, 182}, "Male");
  Button(*B, TRect{63, 188, 197, 205}, "Body Colour");
  Button(*B, TRect{63, 222, 197, 245}, "Hair Colour");
  Button(*B, TRect{63, 256, 197, 279}, "Accent Colour");
  Button(*B, TRect{63, 290, 197, 313}, "Costume Colour");
  const char* const Rows[3] = {"Costume", "Accent", "Accessory"};
  const int32_t RowY[3] = {186, 222, 257};
  for (int32_t I = 0; I < 3; ++I) {
    const int32_t Y = RowY[I];
    Label(*B, TRect{331, Y, 436, Y + 22}, Rows[I], MakeFont("Arial", 9, true, Ink));
    ArrowButton(*B, 309, Y, 22, 22, 'l', RGB(50, 60, 110));
    ArrowButton(*B, 436, Y + 1, 22, 22, 'r', RGB(50, 60, 110));
  }
  FillRect(*B, TRect{570, 170, 718, 300}, RGB(12, 14, 30));
  Frame(*B, TRect{568, 168, 720, 302}, PanelEdge, 1);
  return B;
}

std::unique_ptr<TBitmap> SelectionBack() {
  auto B = Blank(800, 600, Panel);
  FillGradient(*B, TRect{0, 0, 800, 600}, RGB(26, 20, 56), RGB(10, 8, 24), true);
  CharacterMenuParts(*B, "Choose a Hero");
  FillRect(*B, TRect{67, 160, 330, 307}, Well);
  Frame(*B, TRect{65, 158, 332, 309}, PanelEdge, 1);
  FillRect(*B, TRect{332, 159, 356, 311}, RGB(40, 46, 90));
  ArrowButton(*B, 332, 159, 24, 21, 'u', RGB(40, 46, 90));
  ArrowButton(*B, 332, 288, 24, 23, 'd', RGB(40, 46, 90));
  FillRect(*B, TRect{573, 169, 719, 296}, RGB(12, 14, 30));
  Frame(*B, TRect{571, 167, 721, 298}, PanelEdge, 1);
  return B;
}

std::unique_ptr<TBitmap> Pick3() {
  auto B = Blank(498, 210, Panel);
  Frame(*B, TRect{0, 0, 498, 210}, PanelEdge, 2);
  Label(*B, TRect{0, 2, 498, 20}, "Pick Three Super Powers", MakeFont("Arial", 10, true, Gold));
  Button(*B, TRect{550 - 143, 435 - 267, 600 - 143, 451 - 267}, "Close");
  return B;
}

std::unique_ptr<TBitmap> ColorPick() {
  auto B = Blank(300, 250, Panel);
  Frame(*B, TRect{0, 0, 300, 250}, PanelEdge, 2);
  Label(*B, TRect{0, 2, 300, 20}, "Pick a Colour", MakeFont("Arial", 10, true, Gold));
  Button(*B, TRect{410 - 205, 290 - 116, 453 - 205, 319 - 116}, "OK");
  return B;
}

std::unique_ptr<TBitmap> Creating() {
  auto B = Blank(320, 80, Panel);
  Frame(*B, TRect{0, 0, 320, 80}, Gold, 2);
  Label(*B, TRect{0, 0, 320, 80}, "Creating your hero...", MakeFont("Times New Roman", 18, true, Gold));
  return B;
}

std::unique_ptr<TBitmap> CostumeArrows() {
  auto B = Blank(44, 22, KeyF);
  B->Canvas()->Draw(0, 0, *ArrowPicture(22, 22, 'l', KeyF, Gold));
  B->Canvas()->Draw(22, 0, *ArrowPicture(22, 22, 'r', KeyF, Gold));
  return B;
}

std::unique_ptr<TBitmap> PowerSelectDialog() {
  auto B = Blank(530, 338, Panel);
  Frame(*B, TRect{0, 0, 530, 338}, PanelEdge, 3);
  Label(*B, TRect{0, 20, 530, 60}, "A New Super Power", MakeFont("Times New Roman", 20, true, Gold));
  FillRect(*B, TRect{28, 73, 481, 282}, Well);
  FillRect(*B, TRect{482, 75, 504, 283}, RGB(40, 46, 90));
  ArrowButton(*B, 482, 74, 22, 22, 'u', RGB(40, 46, 90));
  ArrowButton(*B, 482, 261, 22, 22, 'd', RGB(40, 46, 90));
  Button(*B, TRect{404, 293, 484, 321}, "OK");
  return B;
}

// A journal page: parchment with its text; the second leaves a window of aqua onto the first.
// A journal page: its title, three lines in a hand, and the page button; Window leaves an aqua
// (see-through) hole that shows the page under it.
std::unique_ptr<TBitmap> JournalPage(const char* Title, const char* const (&Lines)[3], const char* ButtonText,
                                     bool Window = false) {
  auto B = Blank(800, 600, RGB(222, 204, 160));
  Frame(*B, TRect{10, 10, 790, 590}, RGB(120, 80, 40), 4);
  const TFont Hand = MakeFont("Times New Roman", 16, false, RGB(60, 36, 20));
  Label(*B, TRect{0, 40, 800, 90}, Title, MakeFont("Times New Roman", 26, true, RGB(90, 40, 20)));
  for (int32_t I = 0; I < 3; ++I) Label(*B, TRect{0, 150 + 40 * I, 800, 186 + 40 * I}, Lines[I], Hand);
  if (Window) FillRect(*B, TRect{560, 360, 760, 520}, KeyA);
  Button(*B, TRect{721, 571, 799, 598}, ButtonText);
  return B;
}

std::unique_ptr<TBitmap> JournalPage(int32_t Number) {
  static const char* const Lines[2][3] = {{"The city sleeps, and something stirs below it.", "Powers woke in me tonight.",
                                           "I will find out why."},
                                          {"The watch guards the square, the folk go about their day.",
                                           "Someone there knows more than they say.", "Time to walk the streets."}};
  return Number == 1 ? JournalPage("The Journal of a Hero", Lines[0], "Next")
                     : JournalPage("The City Waits", Lines[1], "Close", true);
}

// The ending's two pages, shown when the story is over.
std::unique_ptr<TBitmap> EndingPage(int32_t Number) {
  static const char* const Lines[2][3] = {{"The Ember King has fallen, and his fires are out.",
                                           "The works lie quiet; the bandits are scattered.", "The city breathes again."},
                                          {"The watch opens the gate, the folk come out to the square.",
                                           "Tam says there will be other nights like this one.", "I will be ready."}};
  return Number == 1 ? JournalPage("The Fires Go Out", Lines[0], "Next") : JournalPage("Morning", Lines[1], "Close");
}

const std::map<std::string, std::function<std::unique_ptr<TBitmap>()>>& Makers() {
  static const std::map<std::string, std::function<std::unique_ptr<TBitmap>()>> M = {
      {"interface\\Choose_D.bmp", [] { return LitButton(209, 33, "Choose Super Powers"); }},
      {"interface\\DontHurt_D.bmp", [] { return LitButton(140, 30, "Don't Hurt Me"); }},
      {"interface\\Ready_D.bmp", [] { return LitButton(140, 30, "I'm Ready"); }},
      {"interface\\Bring_D.bmp", [] { return LitButton(140, 30, "Bring It On"); }},
      {"interface\\Pick3.bmp", Pick3},
      {"interface\\creating.bmp", Creating},
      {"interface\\NewGameUp2.bmp", CreationBack},
      {"interface\\ColorPick.bmp", ColorPick},
      // Mid grey, the player's clothes' own: a swatch shows the colour they take on (and its tint
      // up to twice over unclipped: on white every tint above 100 per cent would be full).
      {"interface\\WhiteSq.bmp", [] { return Blank(34, 34, KitTintableGrey); }},
      {"interface\\Costm_D.bmp", [] { return LitButton(140, 30, "Costume Colour"); }},
      {"interface\\Acc_D.bmp", [] { return LitButton(140, 30, "Accent Colour"); }},
      {"interface\\Base_D.bmp", [] { return LitButton(140, 30, "Body Colour"); }},
      {"interface\\Hair_D.bmp", [] { return LitButton(140, 30, "Hair Colour"); }},
      {"interface\\MaleFem_D.bmp", [] { return LitButton(140, 30, "Female"); }},
      {"interface\\CostAccLeftRight_D.bmp", CostumeArrows},
      {"interface\\CharaList.bmp", SelectionBack},
      {"interface\\ListTopArrow.bmp", [] { return ArrowPicture(27, 25, 'u', KeyA, Gold); }},
      {"interface\\ListBotArrow.bmp", [] { return ArrowPicture(27, 25, 'd', KeyA, Gold); }},
      {"interface\\ListSlider.bmp", [] { return LitButton(25, 8, ""); }},
      {"interface\\PwrSelect.bmp", PowerSelectDialog},
      {"interface\\PwrSelectScrlUp_D.bmp", [] { return ArrowPicture(22, 22, 'u', KeyF, Gold); }},
      {"interface\\PwrSelectScrlDwn_D.bmp", [] { return ArrowPicture(22, 22, 'd', KeyF, Gold); }},
      {"interface\\PwrSelectSlider.bmp", [] { return LitButton(22, 7, ""); }},
      {"journal\\Page01.bmp", [] { return JournalPage(1); }},
      {"journal\\Page02.bmp", [] { return JournalPage(2); }},
      // The ending's pages ([Settings] Ending names them without the extension).
      {"journal\\ending1.jrn", [] { return EndingPage(1); }},
      {"journal\\ending2.jrn", [] { return EndingPage(2); }},
  };
  return M;
}

const char* const PaletteSectionNames[4] = {"body", "costume", "hair", "accent"};

}  // namespace

const std::vector<std::string>& DemoCharacterPictureNames() {
  static const std::vector<std::string> Names = [] {
    std::vector<std::string> N;
    for (const auto& [Name, Make] : Makers()) N.push_back(Name);
    return N;
  }();
  return Names;
}

std::unique_ptr<TBitmap> MakeCharacterPicture(const std::string& Name) {
  const auto It = Makers().find(Name);
  return It == Makers().end() ? nullptr : It->second();
}

// Swatch 4 (the one every palette starts on) is plain for the body and hair, and for the clothes'
// palettes (costume, accent) the kit's tunic blue on their grey: a new hero starts dressed as
// before. The others walk round a wheel of eight hues, each palette from its own starting hue, the
// first two rows bright and the last two darker, so that no two swatches of a palette are alike.
TDemoSwatch DemoSwatch(const std::string& Section, int32_t N) {
  if (N == 4 && (SameText(Section, "costume") || SameText(Section, "accent"))) {
    const auto Percent = [](int32_t Of, int32_t On) { return (Of * 100 + On / 2) / On; };
    return {Percent(GetRValue(KitTunicBlue), GetRValue(KitTintableGrey)),
            Percent(GetGValue(KitTunicBlue), GetGValue(KitTintableGrey)),
            Percent(GetBValue(KitTunicBlue), GetBValue(KitTintableGrey))};
  }
  if (N == 4) return {100, 100, 100};
  static const int32_t Offsets[4] = {0, 5, 2, 7};  // body, costume, hair, accent
  int32_t Offset = 0;
  for (int32_t I = 0; I < 4; ++I)
    if (SameText(Section, PaletteSectionNames[I])) Offset = Offsets[I];
  const int32_t Hue = (N + Offset) % 8;
  static const TDemoSwatch Wheel[8] = {{190, 40, 40}, {190, 110, 30}, {180, 170, 30}, {40, 170, 50},
                                       {40, 160, 170}, {50, 60, 190}, {120, 50, 190}, {170, 50, 170}};
  TDemoSwatch S = Wheel[Hue];
  const int32_t Shade = N > 8 ? 60 : 100;  // the second half darker
  return {S.Red * Shade / 100, S.Green * Shade / 100, S.Blue * Shade / 100};
}

std::string DemoColorsText() {
  std::string Text;
  for (const char* Section : PaletteSectionNames) {
    Text += std::string("[") + Section + "]\r\n";
    for (int32_t N = 1; N <= 16; ++N) {
      const TDemoSwatch S = DemoSwatch(Section, N);
      const std::string K = IntToStr(N);
      Text += K + "red=" + IntToStr(S.Red) + "\r\n" + K + "green=" + IntToStr(S.Green) + "\r\n" + K + "blue=" +
              IntToStr(S.Blue) + "\r\n";
    }
  }
  return Text;
}

void WriteDemoCharacter(const std::string& GameDir) {
  const std::string Dir = IncludeTrailingBackslash(GameDir);
  for (const std::string& Name : DemoCharacterPictureNames()) WriteBmpFile(Dir + Name, *MakeCharacterPicture(Name));
  if (!WriteFileAtomic(Dir + "interface\\colors.dat", DemoColorsText()))
    throw std::runtime_error("cannot write interface\\colors.dat");
  // The player's template: the header of the flattened look (the writer puts the gender third).
  if (!WriteFileAtomic(Dir + "engine\\playerdata\\playertemplate.dat", HumanoidHeader()))
    throw std::runtime_error("cannot write engine\\playerdata\\playertemplate.dat");
  const bool OwnDriver = !DriverHandle;
  if (OwnDriver && !VRXInit(GameDir)) throw std::runtime_error("no effects driver in " + GameDir);
  try {
    for (const char* Body : {"MalePlayer", "FemalePlayer"}) {
      const std::string Folder = std::string(Body) + "Layers";
      for (const TArtResource& R : KitPlayerLayers(Folder)) WritePoxFile(Dir + R.Name, R.Pox());
      const std::string Gender = Body[0] == 'M' ? "Male" : "Female";
      TArtResource Player = KitLayeredCharacter("engine\\playerdata\\" + std::string(Body) + ".pox", Folder);
      Player.Header = "[Header]\r\nGender=" + Gender + "\r\n" + Player.Header.substr(Player.Header.find("\r\n") + 2);
      WritePoxFile(Dir + Player.Name, Player.Pox());
    }
  } catch (...) {
    if (OwnDriver) VRXShutDown();
    throw;
  }
  if (OwnDriver) VRXShutDown();
}
