// Speech and thought balloons: a balloon is rendered once, when the speech starts, into a surface
// sized to its text (wrapped to 128 pixels and centred), framed by eight pieces of a construction
// set: four corners and four edge tiles repeated along the sides, the size rounded up to whole
// tiles. The sets are "word" for speech and "thought" for thoughts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/ObjectSeams.h"
#include "platform/Display.h"
#include "platform/Text.h"
#include "platform/Types.h"

class TBalloonConstructionSet {
 public:
  // Loads "interface\" + SetName + "topleft.bmp", "topexpansion.bmp", "topright.bmp",
  // "rightexpansion.bmp", "bottomright.bmp", "bottomexpansion.bmp", "bottomleft.bmp",
  // "leftexpansion.bmp", and takes the piece sizes from them.
  explicit TBalloonConstructionSet(const std::string& SetName);
  TBalloonConstructionSet(const TBalloonConstructionSet&) = delete;
  TBalloonConstructionSet& operator=(const TBalloonConstructionSet&) = delete;

  void RestoreSurfaces();
  // A new balloon surface at least Width x Height, keyed on fuchsia, white inside its frame;
  // Width and Height become the size it chose. Surface stays null when none can be made.
  void BuildBalloon(int32_t& Width, int32_t& Height, std::unique_ptr<TDDSurface>& Surface) const;

  int32_t CornerWidth = 0, CornerHeight = 0;
  int32_t EdgeTileWidth = 0;
  int32_t RowHeight = 0;
  int32_t SideTileWidth = 0, SideTileHeight = 0;
  std::string SetName;
  std::unique_ptr<TDDSurface> TopLeft, TopExpansion, TopRight, RightExpansion, BottomRight, BottomExpansion,
      BottomLeft, LeftExpansion;
};

extern TBalloonConstructionSet* WordBalloonSet;
extern TBalloonConstructionSet* ThoughtBalloonSet;

// The objects' balloon as a set renders it. The words are "Comic Sans MS" 10 point bold in Color.
class TSetBalloon : public TBalloon {
 public:
  TSetBalloon(const TBalloonConstructionSet& Set, const std::string& Text, TColor Color);
  // The balloon with its top-left corner at (X, Y), cut to the surface; wholly off it, nothing.
  // An open conversation window is drawn after it and shades what lies under its panels.
  void Draw(int32_t X, int32_t Y, TDDSurface* Surface) override;

  std::unique_ptr<TDDSurface> Surface;
  int32_t Width = 0;
  const TBalloonConstructionSet* BalloonSet;

 private:
  void Render(const std::string& Text, TColor Color);
};

class TWordBalloon : public TSetBalloon {
 public:
  TWordBalloon(const std::string& Text, TColor Color) : TSetBalloon(*WordBalloonSet, Text, Color) {}
};
class TThoughtBalloon : public TSetBalloon {
 public:
  TThoughtBalloon(const std::string& Text, TColor Color) : TSetBalloon(*ThoughtBalloonSet, Text, Color) {}
};

// The size of the words of Text wrapped to 128 pixels: the widest line (a single word wider than
// 128 widens it) and the lines' height.
TSize BalloonTextSize(const std::string& Text);

// What the objects ask for when they speak or think: a balloon of the matching set, none while
// that set is missing.
class TBalloonMaker : public IBalloonMaker {
 public:
  std::unique_ptr<TBalloon> WordBalloon(const std::string& Text, TColor Color) override;
  std::unique_ptr<TBalloon> ThoughtBalloon(const std::string& Text, TColor Color) override;
};

// Every object of the balloon list draws and counts down its balloon, from the last entry to the
// first (an object leaves the list when its balloon ends).
void UpdateBalloons();
