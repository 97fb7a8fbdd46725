#include "tools/writers/DemoStory.h"

#include <stdexcept>

#include "base/strFunctions.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/IniWriter.h"

const char* const DemoStoryJournalPage = "keeper.jrn";
const char* const DemoStoryMessage = "keepermsg";
const char* const DemoStoryClockFlag = "keepertimeup";
// The cut scene's start script has the keeper speak; at its end his "onstory" event shows the strip
// for 60 frames, gives the journal and the watch their entries and starts a 5-second count-down
// whose end sets a flag, teaches the hero Slow Time and offers the powers of level 1. (The offer
// waits for the clock: a screen opened by a script that runs while a frame is drawn would be drawn
// over by that frame.)
const char* const DemoKeeperStory =
    "cutscene(keeper,the keeper,\"keeper.say(The city needs you.)\",12,60,\"keeper.causeevent(onstory)\");";
const char* const DemoKeeperStoryEvent =
    "loadcomicstrip(page1.bmp,0,0);loadcomicstrip(page2.bmp,400,0);loadcomicstrip(page3.bmp,200,300);"
    "showtimecomicstrip(60);journalentry(keeper.jrn);addmessage(keepermsg);"
    "setvisibleclock(0,5,\"gameaddflag(keepertimeup,true);addsuperpower(supertimeslow);buildpowerlist(1);"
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

void Words(TBitmap& B, int32_t X, int32_t Y, const std::string& Text, int32_t Size, TColor Colour) {
  TCanvas& Cv = *B.Canvas();
  Cv.Brush.Style = TBrushStyle::bsClear;
  Cv.Font.Name = "Comic Sans MS";
  Cv.Font.Size = Size;
  Cv.Font.Bold = true;
  Cv.Font.Color = Colour;
  Cv.TextOut(X, Y, Text);
}

// One zone of the city picture: a block with its name, and the zone's rectangle in map.dat.
struct TDemoZone {
  const char* Key;
  const char* Info;
  TRect Rect;
  const char* Map;
  const char* Start;
};
const TDemoZone Zones[] = {
    {"town", "THE TOWN SQUARE", TRect{140, 280, 248, 368}, "town.lvl", "towngate"},
    {"house", "THE KEEPER'S HOUSE", TRect{460, 150, 568, 238}, "house.lvl", "housestart"},
    {"lair", "THE EMBER WORKS", TRect{460, 430, 568, 518}, "lair.lvl", "lairstart"},
};
}  // namespace

Picture MakeDemoComicPanel(int Index) {
  static const TColor Pages[] = {RGB(250, 228, 170), RGB(190, 220, 250), RGB(230, 190, 240)};
  static const char* const Captions[] = {"Long ago...", "The city fell dark.", "Then came a hero!"};
  const int K = (Index - 1) % DemoComicPanelCount;
  auto B = Filled(400, 300, Pages[K]);
  Box(*B, TRect{0, 0, 400, 300}, Pages[K], clBlack);
  Box(*B, TRect{12, 12, 388, 60}, clWhite, clBlack);
  Words(*B, 24, 22, Captions[K], 14, clBlack);
  // A figure: a head and a body, placed apart on each page.
  TCanvas& Cv = *B->Canvas();
  Cv.Brush.Style = TBrushStyle::bsSolid;
  Cv.Brush.Color = RGB(60, 60, 140);
  Cv.Pen.Color = clBlack;
  const int32_t X = 120 + 80 * K;
  Cv.Ellipse(TRect{X, 100, X + 50, 150});
  Cv.Rectangle(TRect{X - 10, 150, X + 60, 270});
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
  for (const TDemoZone& Z : Zones) {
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
  for (const TDemoZone& Z : Zones) Ini.Key(Z.Key, Z.Info);
  Ini.Section("zonescript");
  for (const TDemoZone& Z : Zones)
    Ini.Key(Z.Key, std::string("forceloadmap(") + Z.Map + ",default," + Z.Start + ");");
  Ini.Section("zonerect");
  for (const TDemoZone& Z : Zones)
    Ini.Key(Z.Key, IntToStr(Z.Rect.Left) + "," + IntToStr(Z.Rect.Top) + "," + IntToStr(Z.Rect.Right) + "," +
                       IntToStr(Z.Rect.Bottom));
  Ini.Section("urhere");
  for (const TDemoZone& Z : Zones) Ini.Key(Z.Map, IntToStr(Z.Rect.Left + 20) + "," + IntToStr(Z.Rect.Bottom - 30));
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
