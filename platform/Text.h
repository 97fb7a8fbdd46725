// Text on bitmaps and surfaces: fonts by face name, size in points at 96 DPI, weight and colour,
// drawn through a TrueType rasteriser with free fonts of the same metrics as the faces the game
// names (Liberation for Arial, Times New Roman and Courier New, the Wine project's Tahoma, Comic
// Neue for Comic Sans MS; DejaVu as the fall-back).
//
// The game's face names map to font files in one table (Text.cpp);
// fonts are opened once per (file, pixel size, bold) and kept. Strings are 8-bit Windows-1252 text.
// Glyphs are antialiased unless the font asks for fqNonAntialiased, which text drawn on a
// key-coloured background needs (a smoothed edge would mix the key into the glyph's fringe).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/Types.h"

class TBitmap;
class TDDSurface;

// Raised when no font file can be found or opened, or the rasteriser fails to start.
class EFontError : public EPlatformError {
  using EPlatformError::EPlatformError;
};

struct TSize {
  int32_t cx = 0, cy = 0;
  bool operator==(const TSize&) const = default;
};

enum class TFontQuality { fqDefault, fqAntialiased, fqNonAntialiased };

struct TFont {
  std::string Name = "MS Sans Serif";
  int32_t Size = 8;          // points at 96 DPI
  bool Bold = false;
  TColor Color = clBlack;    // may be a system colour; turned into RGB when drawn
  TFontQuality Quality = TFontQuality::fqDefault;  // fqDefault smooths like fqAntialiased
  bool Smooth() const { return Quality != TFontQuality::fqNonAntialiased; }
};

// Pixel em height of a point size at 96 DPI, rounded as the platform's MulDiv(Points, 96, 72).
int32_t FontPixelHeight(int32_t Points);

// The font file a face name and weight use: the face's stand-ins from the table in order, the bold
// file when there is one (else the regular file, emboldened when drawn), falling back to DejaVu. Raises EFontError naming the face and the files tried when none exists.
std::string FontFileFor(const std::string& Face, bool Bold);
// The folder under which the table's relative font paths are looked up
// (default "/usr/share"). Tests point it elsewhere; cached fonts are dropped.
void SetFontFolder(const std::string& Folder);
std::string FontFolder();

// Width and height of a single line of text (the height is the font's line height, also for "").
TSize TextExtent(const TFont& Font, const std::string& Text);
int32_t TextLineHeight(const TFont& Font);

// A line of text rasterised as coverage values (0 = background, 255 = glyph), Width x Height,
// row by row. Non-antialiased text has only 0 and 255.
struct TTextImage {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Coverage;
  uint8_t At(int32_t X, int32_t Y) const { return Coverage[size_t(Y) * size_t(Width) + size_t(X)]; }
};
TTextImage RenderText(const TFont& Font, const std::string& Text);

// Lines of Text for a box MaxWidth wide: CR LF, LF or CR end a line; lines break at blanks; a word
// wider than the box stays whole on its own line (it overflows). An empty Text gives one empty line.
std::vector<std::string> WrapText(const TFont& Font, const std::string& Text, int32_t MaxWidth);
// The lines of Text split only at CR LF, LF or CR ("" gives one empty line).
std::vector<std::string> SplitTextLines(const std::string& Text);
// Where an item of Size starts so that it is centred in Room starting at 0 (may be negative).
inline int32_t CentreOffset(int32_t Room, int32_t Size) { return (Room - Size) / 2; }

// Text out at (X, Y) (the top left of the text's box). Opaque fills the text's extent with
// Background first; otherwise only glyph pixels change.
void TextOut(TBitmap& Target, int32_t X, int32_t Y, const std::string& Text, const TFont& Font,
             bool Opaque = false, TColor Background = clWhite);
void TextOut(TDDSurface& Target, int32_t X, int32_t Y, const std::string& Text, const TFont& Font,
             bool Opaque = false, TColor Background = clWhite);

// Windows-1252 bytes as UTF-8 for the rasteriser.
std::string Win1252ToUtf8(const std::string& Text);

// Closes every cached font and the rasteriser (the program calls it at shut-down; optional).
void ShutdownText();
