// The street map: the city map the player opens during play. One full-screen picture of the city
// with the map labels scripts have added and a "You Are Here!" marker for the current map, and up
// to 25 rectangular zones. The zone under the pointer is highlighted with its description in a
// yellow tooltip; a click on a zone closes the map and runs the zone's script with the player as
// sender (usually a map change); the bottom-right corner and Esc close it without a choice.
//
// The zones and the markers come from "interface\map.dat" (art folder first, then the interface
// archive), an ini text: [zoneinfo] name=description, [zonescript] key=script and
// [zonerect] key=left,top,right,bottom, matched by their position in each section (the k-th
// entry of each is zone k), and [urhere] mapfile=x,y. Results: 4 back to the game, 2 a zone was
// chosen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Profile.h"
#include "platform/Types.h"
#include "screens/FullScreenInterface.h"

constexpr int32_t StreetZoneCount = 25;
constexpr uint8_t StreetMapBack = 4, StreetMapZoneChosen = 2;

struct TStreetZone {
  std::string Name;
  std::string Info;
  std::string Script;
  TRect ZoneRect{0, 0, 0, 0};
};
using TStreetZones = std::array<TStreetZone, StreetZoneCount>;

// The zones of a map.dat text. A rectangle that is not four integers ends the reading of the
// rectangles there (the zones read so far keep theirs); entries past the 25th are left out.
void ReadStreetZones(const TMemIniFile& Ini, TStreetZones& Zones);
// The [urhere] point of the map MapName (only its file part counts): false when its entry is
// empty; a missing entry is (0, 0). A value that is not two integers is false as well.
bool ReadYouAreHere(const TMemIniFile& Ini, const std::string& MapName, TPoint& At);
// A label "name=x|y" of the game state: false when x or y is not an integer.
bool ParseMapLabel(const std::string& Label, std::string& Name, TPoint& At);
// The label's red dot at (x, y) of Picture and its name, capitalised, beside it (Tahoma 8, red on
// white), cut at the picture's edges: false, and nothing drawn, when Label is not a label or no
// part of the dot and the name would fall on the picture.
bool DrawMapLabel(TBitmap& Picture, const std::string& Label);
// The marker's green dot at At and "You Are Here!" beside it, in the canvas's font as it stands,
// cut at the edges; false, and nothing drawn, when none of it would fall on the picture.
bool DrawYouAreHere(TBitmap& Picture, TPoint At);
// The tooltip's text: lower case, each letter after a run of delimiters (controls, blanks and
// the punctuation the tooltip breaks at) upper case.
std::string TooltipCase(const std::string& Text);
// The tooltip's top-left corner for the pointer at (X, Y): below-right of it, or above it near
// the bottom of the screen.
TPoint TooltipPlace(int32_t X, int32_t Y);

class TStreetMap : public TFullScreenInterface {
 public:
  TStreetMap();  // the zones are read now, once
  ~TStreetMap() override;

  std::unique_ptr<TDDSurface> DXMap;           // the picture with labels and marker, keyed aqua
  std::unique_ptr<TDDSurface> DXZoneHighlight;  // "interface\Transparent.bmp", keyed fuchsia
  uint8_t State = 0;  // 2 while the pointer is over a zone
  TStreetZone CurrentZone;
  TStreetZones Zones;
  // Called after a chosen zone's script has run (the screen is closed by then).
  TNotifyEvent OnZoneScriptDone;

  void PopulateZones();
  void Init() override;
  void LoadSurfaces() override;
  void FreeSurfaces() override;
  void UpdateTheScreen(int32_t X, int32_t Y) override;
  // The first zone holding (X, Y) becomes CurrentZone (its name and description capitalised).
  bool FindZoneAt(int32_t X, int32_t Y);
  void MouseMove(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX, int32_t MapY) override;
  void MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t MapX,
               int32_t MapY) override;
  void KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) override;

 private:
  void DrawHighLight();
  void DrawToolTip(int32_t X, int32_t Y);
  void DrawLabels(TBitmap& Picture);
};

extern TStreetMap* StreetMapScreen;  // made with the screens; nullptr outside
