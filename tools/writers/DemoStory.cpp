#include "tools/writers/DemoStory.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "base/strFunctions.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/DemoArt.h"
#include "tools/writers/IniWriter.h"

const char* const DemoStoryJournalPage = "keeper.jrn";
const char* const DemoStoryMessage = "keepermsg";
const char* const DemoStoryClockFlag = "keepertimeup";
// The cut scene's start script has the keeper tell where the Ember King hides; at its end his
// "onstory" event shows the strip for 60 frames, gives the journal and the watch their entries,
// ticks the guard's objective and sets the next, and starts a 3-second count-down whose end sets a
// flag, has the keeper hand over his gift, teaches the hero Slow Time and offers the powers of
// level 1. (The offer waits for the clock: a screen opened by a script that runs while a frame is
// drawn would be drawn over by that frame.) His lines are say texts: a script's own words reach the
// balloon in lower case. Once his story is told he only wishes the hero luck: the story, its gift
// and its offer come once a game.
const char* const DemoKeeperStory =
    "ifgameflagexists(keeper_met);keeper.say([keeper.again]);else;"
    "cutscene(keeper,the keeper,\"keeper.say([keeper.story])\",12,100,\"keeper.causeevent(onstory)\");endif;";
const char* const DemoKeeperStoryEvent =
    "loadcomicstrip(page1.bmp,0,0);loadcomicstrip(page2.bmp,400,0);loadcomicstrip(page3.bmp,200,300);"
    "showtimecomicstrip(60);journalentry(keeper.jrn);addmessage(keepermsg);"
    "gameaddflag(keeper_met,1);removeobjective(mission1);addobjective(mission1done);addobjective(mission2);"
    "setvisibleclock(0,3,\"gameaddflag(keepertimeup,true);keeper.say([keeper.gift]);addsuperpower(supertimeslow);"
    "buildpowerlist(1);"
    "openpowerselector\",3);";

namespace {
using Picture = std::unique_ptr<TBitmap>;

Picture Filled(int32_t W, int32_t H, TColor C) {
  auto B = std::make_unique<TBitmap>(W, H);
  TCanvas& Cv = *B->Canvas();
  Cv.Brush.Color = C;
  Cv.FillRect(TRect{0, 0, W, H});
  return B;
}

void Box(TBitmap& B, const TRect& R, TColor Inside, TColor Edge) {
  TCanvas& Cv = *B.Canvas();
  Cv.Brush.Style = TBrushStyle::bsSolid;
  Cv.Brush.Color = Inside;
  Cv.Pen.Color = Edge;
  Cv.Rectangle(R);
}

// The strip's lettering: bold Comic Sans MS over what is drawn.
TCanvas& Lettering(TBitmap& B, int32_t Size, TColor Colour) {
  TCanvas& Cv = *B.Canvas();
  Cv.Brush.Style = TBrushStyle::bsClear;
  Cv.Font.Name = "Comic Sans MS";
  Cv.Font.Size = Size;
  Cv.Font.Bold = true;
  Cv.Font.Color = Colour;
  return Cv;
}

void Words(TBitmap& B, int32_t X, int32_t Y, const std::string& Text, int32_t Size, TColor Colour) {
  Lettering(B, Size, Colour).TextOut(X, Y, Text);
}

// A step of the story that a zone waits for: the test that it is done, and the say text of the
// hero's line while it is not.
struct TStoryStep {
  const char* Done;
  const char* NotYet;
};
// One zone of the city picture: a block with its name, the zone's rectangle in map.dat, the map
// it travels to and the steps it waits for, in the story's order.
struct TDemoZone {
  const char* Key;
  const char* Info;
  TRect Rect;
  const char* Map;
  const char* Start;
  std::vector<TStoryStep> Needs;
};
// The house waits for its key; the Ember Works for the watch's quest, the thug beaten and the
// keeper's story of where the Ember King hides.
const std::vector<TDemoZone>& Zones() {
  static const std::vector<TDemoZone> All = {
      {"town", "THE TOWN SQUARE", TRect{140, 280, 248, 368}, "town.lvl", "towngate", {}},
      {"house", "THE KEEPER'S HOUSE", TRect{460, 150, 568, 238}, "house.lvl", "housestart",
       {{"player.ifhasitem(house key)", DemoStoryNoKeyLine}}},
      {"lair", "THE EMBER WORKS", TRect{460, 430, 568, 518}, "lair.lvl", "lairstart",
       {{"ifgameflagexists(key_given)", DemoStoryNoQuestLine},
        {"ifgameflagexists(thug_beaten)", DemoStoryThugLine},
        {"ifgameflagexists(keeper_met)", DemoStoryNoWayLine}}},
  };
  return All;
}

// The zone's script: the journey once every step is done, else the hero's line on the first step
// still to do (and play goes on where it was).
std::string ZoneScript(const TDemoZone& Z) {
  std::string Script = std::string("forceloadmap(") + Z.Map + ",default," + Z.Start + ");";
  for (auto Step = Z.Needs.rbegin(); Step != Z.Needs.rend(); ++Step)
    Script = std::string(Step->Done) + ";" + Script + "else;player.say([" + Step->NotYet + "]);endif;";
  return Script;
}
}  // namespace

const char* const DemoStoryNoKeyLine = "hero.nokey";
const char* const DemoStoryNoQuestLine = "hero.noquest";
const char* const DemoStoryThugLine = "hero.thug";
const char* const DemoStoryNoWayLine = "hero.noway";

namespace {
// Words wrapped inside R.
void WrappedWords(TBitmap& B, TRect R, const std::string& Text, int32_t Size, TColor Colour) {
  Lettering(B, Size, Colour).DrawText(Text, R, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// A speech balloon: an oval with its words and a tail from its left edge to the speaker's mouth
// at (MX, MY), outlined in black where it leaves the oval.
void Balloon(TBitmap& B, const TRect& R, int32_t MX, int32_t MY, const std::string& Text) {
  TCanvas& Cv = *B.Canvas();
  Cv.Pen.Color = clBlack;
  Cv.Brush.Style = TBrushStyle::bsSolid;
  Cv.Brush.Color = clWhite;
  Cv.Ellipse(R);
  const double CX = (R.Left + R.Right) / 2.0, CY = (R.Top + R.Bottom) / 2.0, RX = (R.Right - R.Left) / 2.0,
               RY = (R.Bottom - R.Top) / 2.0;
  auto InOval = [&](double X, double Y, double Shrink) {
    const double U = (X - CX) / (RX - Shrink), V = (Y - CY) / (RY - Shrink);
    return U * U + V * V < 1;
  };
  const double RootX = R.Left + 16, RootY = CY + RY / 3, Dx = MX - RootX, Dy = MY - RootY;
  const double Len2 = Dx * Dx + Dy * Dy;
  for (int32_t Y = std::min<int32_t>(MY, int32_t(RootY)) - 10; Y <= std::max<int32_t>(MY, int32_t(RootY)) + 10; ++Y)
    for (int32_t X = MX - 2; X <= int32_t(RootX) + 10; ++X) {
      const double T = std::clamp(((X - RootX) * Dx + (Y - RootY) * Dy) / Len2, 0.0, 1.0);
      const double Ex = X - (RootX + T * Dx), Ey = Y - (RootY + T * Dy), D = std::sqrt(Ex * Ex + Ey * Ey);
      const double Half = 8 * (1 - T);
      if (D <= Half) {
        B.SetPixel(X, Y, clWhite);
      } else if (D <= Half + 1.2 && !InOval(X, Y, 1.5)) {
        B.SetPixel(X, Y, clBlack);
      }
    }
  WrappedWords(B, TRect{R.Left + 20, R.Top + 18, R.Right - 20, R.Bottom - 8}, Text, 10, clBlack);
}

// A brazier: a dark bowl on a post, its fire above.
void Brazier(TBitmap& B, int32_t X, int32_t Foot) {
  TCanvas& Cv = *B.Canvas();
  Cv.Pen.Color = clBlack;
  Cv.Brush.Style = TBrushStyle::bsSolid;
  Cv.Brush.Color = RGB(60, 50, 45);
  Cv.Rectangle(TRect{X - 4, Foot - 70, X + 4, Foot});
  Cv.Rectangle(TRect{X - 22, Foot - 84, X + 22, Foot - 66});
  const TColor Flames[] = {RGB(200, 40, 10), RGB(250, 130, 20), RGB(255, 220, 90)};
  for (int32_t K = 0; K < 3; ++K) {
    Cv.Brush.Color = Flames[K];
    Cv.Pen.Color = Flames[K];
    Cv.Ellipse(TRect{X - 18 + 6 * K, Foot - 130 + 12 * K, X + 18 - 6 * K, Foot - 80});
  }
}
}  // namespace

// The story as the keeper tells it: the Ember King at his works, the keeper sending the hero, the
// hero and Tam setting out. The people are the demo's own figures, twice their size on the map.
// The first caption is short: the keeper's count-down clock stands at the top of the screen.
Picture MakeDemoComicPanel(int Index) {
  static const TColor Pages[] = {RGB(250, 228, 170), RGB(190, 220, 250), RGB(230, 190, 240)};
  static const char* const Captions[] = {"The old Ember Works burn again.",
                                         "The keeper knows where their master hides.",
                                         "So the hero set out, and Tam beside."};
  const int K = (Index - 1) % DemoComicPanelCount;
  auto B = Filled(400, 300, Pages[K]);
  Box(*B, TRect{0, 0, 400, 300}, Pages[K], clBlack);
  // The ground the people stand on.
  Box(*B, TRect{1, 250, 399, 299}, K == 0 ? RGB(120, 96, 80) : RGB(170, 160, 140), K == 0 ? RGB(120, 96, 80) : RGB(170, 160, 140));
  constexpr int32_t Scale = 2, FootY = 270;  // the figures' feet on the ground
  const int32_t Top = FootY - HumanoidFootY * Scale;
  auto Figure = [&](const char* Sprite, int32_t Facing, int32_t FootX) {
    DrawDemoFigure(*B, Sprite, Facing, FootX - HumanoidFootX * Scale, Top, Scale);
  };
  if (K == 0) {
    Brazier(*B, 150, 262);
    Brazier(*B, 350, 262);
    Figure(DemoThug, 0, 250);  // the Ember King among his braziers
  } else if (K == 1) {
    Figure(DemoPeasant, 1, 100);  // the keeper, turned to the hero
    Figure(DemoHero, 7, 330);
    Balloon(*B, TRect{136, 70, 316, 162}, 114, 146, "He waits at the Ember Works. Go, and mind his fire!");
  } else {
    Figure(DemoHero, 0, 170);
    Figure(DemoCompanion, 0, 270);
  }
  Box(*B, TRect{12, 12, 388, 62}, clWhite, clBlack);
  WrappedWords(*B, TRect{20, 16, 380, 60}, Captions[K], 12, clBlack);
  return B;
}

Picture MakeDemoMovieBorder() {
  auto B = Filled(800, 50, clBlack);
  Box(*B, TRect{0, 48, 800, 50}, RGB(60, 60, 60), RGB(60, 60, 60));
  return B;
}

Picture MakeDemoMapScreen() {
  auto B = Filled(800, 600, RGB(200, 190, 160));  // the paper
  TCanvas& Cv = *B->Canvas();
  Cv.Brush.Color = RGB(150, 140, 120);  // the streets
  for (int32_t Y = 100; Y < 560; Y += 140) Cv.FillRect(TRect{40, Y, 760, Y + 24});
  for (int32_t X = 100; X < 760; X += 180) Cv.FillRect(TRect{X, 40, X + 24, 540});
  for (const TDemoZone& Z : Zones()) {
    Box(*B, Z.Rect, RGB(170, 110, 80), RGB(90, 50, 30));
    Words(*B, Z.Rect.Left + 8, Z.Rect.Top + 8, strProperCase(Z.Info), 9, clWhite);
  }
  Words(*B, 300, 560, "The City", 16, RGB(90, 70, 50));
  // The corner that closes the map.
  Box(*B, TRect{720, 517, 800, 600}, RGB(120, 40, 40), clBlack);
  Words(*B, 736, 550, "Back", 12, clWhite);
  return B;
}

Picture MakeDemoZoneHighlight() {
  auto B = Filled(108, 88, clFuchsia);
  TCanvas& Cv = *B->Canvas();
  Cv.Brush.Color = RGB(255, 230, 60);
  for (int32_t I = 0; I < 4; ++I) {
    Cv.FillRect(TRect{I, I, 108 - I, I + 1});
    Cv.FillRect(TRect{I, 87 - I, 108 - I, 88 - I});
    Cv.FillRect(TRect{I, I, I + 1, 88 - I});
    Cv.FillRect(TRect{107 - I, I, 108 - I, 88 - I});
  }
  return B;
}

std::string DemoMapDatText() {
  TIniWriter Ini;
  Ini.Section("zoneinfo");
  for (const TDemoZone& Z : Zones()) Ini.Key(Z.Key, Z.Info);
  Ini.Section("zonescript");
  for (const TDemoZone& Z : Zones()) Ini.Key(Z.Key, ZoneScript(Z));
  Ini.Section("zonerect");
  for (const TDemoZone& Z : Zones())
    Ini.Key(Z.Key, IntToStr(Z.Rect.Left) + "," + IntToStr(Z.Rect.Top) + "," + IntToStr(Z.Rect.Right) + "," +
                       IntToStr(Z.Rect.Bottom));
  Ini.Section("urhere");
  for (const TDemoZone& Z : Zones()) Ini.Key(Z.Map, IntToStr(Z.Rect.Left + 20) + "," + IntToStr(Z.Rect.Bottom - 30));
  return Ini.Text();
}

void WriteDemoStory(const std::string& GameDir) {
  const std::string Dir = IncludeTrailingBackslash(GameDir);
  for (int I = 1; I <= DemoComicPanelCount; ++I)
    WriteBmpFile(Dir + "popups\\page" + IntToStr(I) + ".bmp", *MakeDemoComicPanel(I));
  WriteBmpFile(Dir + "interface\\movieborder.bmp", *MakeDemoMovieBorder());
  WriteBmpFile(Dir + "interface\\MapScreen.bmp", *MakeDemoMapScreen());
  WriteBmpFile(Dir + "interface\\Transparent.bmp", *MakeDemoZoneHighlight());
  const std::string Data = Dir + "interface\\map.dat";
  ForceDirectories(ExtractFilePath(Data));
  if (!WriteFileAtomic(Data, DemoMapDatText())) throw std::runtime_error("cannot write " + Data);
}
