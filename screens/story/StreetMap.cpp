/*
 * Shows the city map as one composed picture and turns the pointer's place into a zone. The
 * constructor reads the zones; Init then builds the surfaces, with labels and marker painted into
 * the map bitmap first, so later redraws just blit them. A mouse move puts the zone found into
 * CurrentZone, sets State to 2 and redraws at once. A mouse release looks the zone up afresh,
 * closes the screen and then runs the script.
 */
#include "screens/story/StreetMap.h"

#include <algorithm>

#include "base/DXUtil.h"
#include "base/ErrorGuard.h"
#include "base/PAKControl.h"
#include "base/globalDeclare.h"
#include "base/strFunctions.h"
#include "control/mainwindow/AniDemo.h"
#include "control/MainLog.h"
#include "control/state/GlobalGameControl.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "objects/ObjectSeams.h"
#include "platform/Graphics.h"
#include "platform/SysUtils.h"
#include "screens/hud/HudArt.h"

TStreetMap* StreetMapScreen = nullptr;

namespace {
const char* const MapDataName = "interface\\map.dat";
constexpr TColor Aqua = 0xFFFF00, Yellow = 0x00FFFF, Red = 0x0000FF, Green = 0x008000;
constexpr TRect ExitCorner{720, 517, 800, 600};
constexpr int32_t HighlightWidth = 108, HighlightHeight = 88;
constexpr int32_t TipWidth = 125, TipHeight = 75;
constexpr int32_t TipBelowLimit = 509;

// The right and bottom edges lie outside, so a zone still at its default 0, 0, 0, 0 rectangle
// holds no point and cannot be hit.
bool Inside(const TRect& R, int32_t X, int32_t Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// The entries of Section in file order, each with the value of its key (a repeated key gets the
// value of its first entry); at most the zone table's size.
std::vector<std::pair<std::string, std::string>> SectionEntries(const TMemIniFile& Ini, const char* Section) {
  TStringList Keys;
  Ini.ReadSection(Section, Keys);
  std::vector<std::pair<std::string, std::string>> Entries;
  // This cap keeps the unchecked Zones[K++] of ReadStreetZones inside the array when a section has
  // more than 25 keys.
  for (int I = 0; I < Keys.Count() && I < StreetZoneCount; ++I)
    Entries.emplace_back(Keys[I], Ini.ReadString(Section, Keys[I], ""));
  return Entries;
}

bool ParseRect(const std::string& Text, TRect& R) {
  int32_t F[4];
  for (int I = 0; I < 4; ++I)
    if (!TryStrToInt(Trim(strTokenAt(Text, ',', I)), F[I])) return false;
  R = TRect{F[0], F[1], F[2], F[3]};
  return true;
}

// At.X may already be changed when the second number fails, so At counts only after a true result.
bool ParsePoint(const std::string& Text, char Delim, TPoint& At) {
  return TryStrToInt(Trim(strTokenAt(Text, Delim, 0)), At.X) && TryStrToInt(Trim(strTokenAt(Text, Delim, 1)), At.Y);
}

// The apostrophe (39) is not a delimiter, so "don't" becomes "Don't", while an opening bracket
// (40) or a hyphen (45) makes the next letter a capital.
bool IsTooltipDelimiter(unsigned char C) {
  return C <= 34 || (C >= 40 && C <= 47) || (C >= 58 && C <= 63) || (C >= 91 && C <= 94) || (C >= 123 && C <= 125);
}

void LoadMapData(TMemIniFile& Ini) { LoadStringFromPAK(Ini, InterfacePak, ArtPath, MapDataName); }

void DrawDot(TCanvas& Canvas, TPoint At, TColor Colour) {
  Canvas.Brush.Color = Colour;
  Canvas.Ellipse(TRect{At.X - 2, At.Y - 2, At.X + 5, At.Y + 5});
}

// A mark is its dot, (x - 2, y - 2)-(x + 5, y + 5), and its text from (x + 5, y): whether any of
// it falls on the picture, worked out wide, since a place near the ends of the integers would not
// stay a place once the dot and the text are put around it. A mark partly off the picture is drawn
// cut at its edge.
bool MarkShows(const TCanvas& Canvas, TPoint At, const std::string& Text) {
  // Measured in the canvas's current font, so the font must be set before this is asked.
  const TSize Words = Canvas.TextExtent(Text);
  const int64_t X = At.X, Y = At.Y;
  const int64_t Left = X - 2, Top = Y - 2;
  // With At.X = -10 and a text 40 wide, Left is -12 and Right 35, so the mark can show; with At.X
  // = -50 Right is -5 and it cannot.
  const int64_t Right = std::max(X + 5, X + 5 + Words.cx), Bottom = std::max(Y + 5, Y + Words.cy);
  return Right > 0 && Bottom > 0 && Left < Canvas.Width() && Top < Canvas.Height();
}

// A dot with its text beside it on a white box; false, and nothing drawn, when none of it would
// fall on the picture.
bool DrawMark(TCanvas& Canvas, TPoint At, TColor Colour, const std::string& Text) {
  if (!MarkShows(Canvas, At, Text)) return false;
  DrawDot(Canvas, At, Colour);
  // TextOut fills the text's box with the brush, which DrawDot left in the dot's colour.
  Canvas.Brush.Color = clWhite;
  Canvas.TextOut(At.X + 5, At.Y, Text);
  return true;
}
}  // namespace

// Each section counts from zone 0 again and writes just its own fields, so a short section leaves
// those fields of the later zones as they were.
void ReadStreetZones(const TMemIniFile& Ini, TStreetZones& Zones) {
  int K = 0;
  for (const auto& [Key, Value] : SectionEntries(Ini, "zoneinfo")) {
    Zones[K].Name = Key;
    Zones[K++].Info = Value;
  }
  K = 0;
  for (const auto& Entry : SectionEntries(Ini, "zonescript")) Zones[K++].Script = Entry.second;
  K = 0;
  for (const auto& Entry : SectionEntries(Ini, "zonerect")) {
    TRect R;
    // Names, descriptions and scripts are in by now. A bad third rectangle stops the reading at
    // zone 2: in a fresh table that zone and the later ones keep empty rectangles.
    if (!ParseRect(Entry.second, R)) throw EConvertError("'" + Entry.second + "' is not a zone rectangle");
    Zones[K++].ZoneRect = R;
  }
}

bool ReadYouAreHere(const TMemIniFile& Ini, const std::string& MapName, TPoint& At) {
  const std::string Value = Ini.ReadString("urhere", ExtractFileName(MapName), "0,0");
  if (Value.empty()) return false;
  return ParsePoint(Value, ',', At);
}

bool ParseMapLabel(const std::string& Label, std::string& Name, TPoint& At) {
  // The first "=" splits the label: "Bank=120|85" gives the name Bank and the point (120, 85).
  const size_t Eq = Label.find('=');
  if (Eq == std::string::npos) return false;
  Name = Label.substr(0, Eq);
  return ParsePoint(Label.substr(Eq + 1), '|', At);
}

std::string TooltipCase(const std::string& Text) {
  std::string Result = LowerCase(Text);
  bool AfterDelimiter = true;
  for (char& C : Result) {
    const bool Delimiter = IsTooltipDelimiter(static_cast<unsigned char>(C));
    if (!Delimiter && AfterDelimiter && IsLowerAlpha(C)) C = UpCaseChar(C);
    AfterDelimiter = Delimiter;
  }
  return Result;
}

// At Y = 508 the 75-pixel tip spans 517 to 592 and fits the 600-pixel screen; from 509 on it goes
// above the pointer, there 432 to 507.
TPoint TooltipPlace(int32_t X, int32_t Y) { return Y < TipBelowLimit ? TPoint{X + 22, Y + 9} : TPoint{X, Y - 77}; }

// ---- the screen ----

TStreetMap::TStreetMap() {
  Guard("TStreetMap.Create", [&] {
    CurrentZone.Script.clear();
    PopulateZones();
  });
}

TStreetMap::~TStreetMap() {
  Guard("TStreetMap.Destroy", [&] { ReleaseIfActive(); });
}

void TStreetMap::PopulateZones() {
  Guard("Error TStreetMap.PopulateZones : ", [&] {
    TMemIniFile Ini;
    LoadMapData(Ini);
    ReadStreetZones(Ini, Zones);
  });
}

void TStreetMap::Init() {
  TFullScreenInterface::Init();
  LoadSurfaces();
  // The surfaces must be loaded before this first redraw. The pointer place 0, 0 matters to the
  // tooltip alone, which is drawn in State 2.
  UpdateTheScreen(0, 0);
}

bool DrawMapLabel(TBitmap& Picture, const std::string& Label) {
  std::string Name;
  TPoint At;
  if (!ParseMapLabel(Label, Name, At)) return false;
  TCanvas& Canvas = *Picture.Canvas();
  // The font set here stays on the canvas, and DrawYouAreHere writes with it when it follows on
  // the same picture.
  Canvas.Font.Name = "Tahoma";
  Canvas.Font.Size = 8;
  Canvas.Font.Color = Red;
  return DrawMark(Canvas, At, Red, strCapitalised(Name));
}

bool DrawYouAreHere(TBitmap& Picture, TPoint At) { return DrawMark(*Picture.Canvas(), At, Green, "You Are Here!"); }

// A damaged saved label is left out; one with nothing of it on the picture is left out with a
// line in the log.
void TStreetMap::DrawLabels(TBitmap& Picture) {
  if (MasterControlObject) {
    const TStringList& Labels = MasterControlObject->Labels;
    for (int I = 0; I < Labels.Count(); ++I) {
      std::string Name;
      TPoint At;
      // DrawMapLabel returns false both for a damaged label and for one off the picture; parsing
      // first leaves just the second case to be logged.
      if (ParseMapLabel(Labels[I], Name, At) && !DrawMapLabel(Picture, Labels[I]))
        LogLine("*** Error: the map label \"" + Labels[I] + "\" lies off the map");
    }
  }
  TMemIniFile Ini;
  LoadMapData(Ini);
  const std::string MapName = frmMain ? frmMain->CurrentMapName : std::string();
  TPoint Here;
  if (ReadYouAreHere(Ini, MapName, Here) && !DrawYouAreHere(Picture, Here))
    LogLine("*** Error: the You Are Here! marker of " + MapName + " lies off the map");
}

void TStreetMap::LoadSurfaces() {
  Guard("TStreetMap.LoadSurfaces", [&] {
    DXMap.reset();
    // Without its picture the map has no surface: its blit fails (logged) at every redraw, and the
    // zones, the corner and Esc still answer.
    TBitmap Picture;
    if (LoadInterfaceBitmap(Picture, "interface\\MapScreen.bmp")) {
      // The labels go in before DDGetImage makes the surface from the bitmap, so a label added
      // later appears after the next LoadSurfaces.
      DrawLabels(Picture);
      if (lpDD) DDGetImage(lpDD, &Picture, Aqua, true, DXMap);
    }
    DXZoneHighlight = LoadInterfacePicture("Transparent.bmp");
  });
}

void TStreetMap::FreeSurfaces() {
  DXMap.reset();
  DXZoneHighlight.reset();
}

void TStreetMap::UpdateTheScreen(int32_t X, int32_t Y) {
  Guard("Error TStreetMap.UpdateTheScreen :", [&] {
    DrawElement(DXMap.get(), 0, 0, TRect{0, 0, 800, 600}, "Error TStreetMap.UpdateTheScreen : ");
    // Drawn over the map and before ShowComposed, the tooltip last so that it covers the
    // highlight.
    if (State == 2) {
      DrawHighLight();
      DrawToolTip(X, Y);
    }
    ShowComposed("Error TStreetMap.UpdateTheScreen - Flip : ");
    // A redraw that no mouse move asked for therefore shows the plain map until the pointer moves
    // again.
    State = 0;
  });
}

void TStreetMap::DrawHighLight() {
  // The highlight has a fixed size of 108 by 88 from the zone's top-left corner, whatever the
  // zone's own width and height.
  const HRESULT R = BlitKeyedClipped(lpDDSBack, CurrentZone.ZoneRect.Left, CurrentZone.ZoneRect.Top,
                                     DXZoneHighlight.get(), TRect{0, 0, HighlightWidth, HighlightHeight});
  if (R != DD_OK && DXZoneHighlight) LogLine("Error TStreetMap.DrawHighLight : " + DDErrorString(R));
}

void TStreetMap::DrawToolTip(int32_t X, int32_t Y) {
  Guard("Error TStreetMap.DrawToolTip : ", [&] {
    TBitmap Tip(TipWidth, TipHeight);
    TCanvas& Canvas = TextBoxCanvas(Tip, Yellow, "Tahoma", 8, true, clBlack);
    TRect Area{2, 2, TipWidth - 2, TipHeight - 2};
    // DT_NOPREFIX keeps an "&" in a description from being taken as an underline mark; the words
    // wrap within 121 by 71 pixels.
    Canvas.DrawText(TooltipCase(CurrentZone.Info), Area, DT_WORDBREAK | DT_NOPREFIX);
    std::unique_ptr<TDDSurface> Surface;
    if (lpDD) DDGetImage(lpDD, &Tip, Aqua, true, Surface);
    const TPoint At = TooltipPlace(X, Y);
    BlitKeyedClipped(lpDDSBack, At.X, At.Y, Surface.get(), TRect{0, 0, TipWidth, TipHeight});
  });
}

// Where zones overlap, the lower index wins. On a miss CurrentZone keeps the last zone found, so
// callers must go by the result.
bool TStreetMap::FindZoneAt(int32_t X, int32_t Y) {
  for (const TStreetZone& Zone : Zones) {
    if (!Inside(Zone.ZoneRect, X, Y)) continue;
    CurrentZone.Name = strCapitalised(Zone.Name);
    CurrentZone.Info = strCapitalised(Zone.Info);
    CurrentZone.Script = Zone.Script;
    CurrentZone.ZoneRect = Zone.ZoneRect;
    return true;
  }
  return false;
}

void TStreetMap::MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) {
  Guard("Error TStreetMap.MouseMove :", [&] {
    TFullScreenInterface::MouseMove(Sender, Shift, X, Y, MapX, MapY);
    State = FindZoneAt(X, Y) ? 2 : 0;
    UpdateTheScreen(X, Y);
  });
}

void TStreetMap::MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y,
                         int32_t MapX, int32_t MapY) {
  Guard("Error TStreetMap.MouseDown :", [&] {
    TFullScreenInterface::MouseUp(Sender, Button, Shift, X, Y, MapX, MapY);
    // Tested before the zones, so the corner closes the map even where a zone reaches into it.
    if (Inside(ExitCorner, X, Y)) {
      ExitCode = StreetMapBack;
      Close();
    } else if (FindZoneAt(X, Y)) {
      // The screen is released by the close callback before the zone's script runs.
      const std::string Script = CurrentZone.Script;
      ExitCode = StreetMapZoneChosen;
      Close();
      RunScript(Player, Script);
      const TNotifyEvent Done = OnZoneScriptDone;
      if (Done) Done(this);
    } else {
      State = 0;
    }
  });
}

void TStreetMap::KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssAlt) return;
  Guard("Error TStreetMap.KeyDown :", [&] {
    TFullScreenInterface::KeyDown(Sender, Key, Shift);
    // Key goes to the base handler by reference, so this tests the value that handler leaves in
    // it.
    if (Key != 27) return;
    ExitCode = StreetMapBack;
    Close();
  });
}
