// Text through SDL2_ttf: the face table, the font cache, measuring, rasterising and wrapping.
#include "platform/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

namespace {

// ---- faces and files ----

struct TFaceFiles {
  const char* Regular;
  const char* Bold;
};
// The free fonts made to stand in for the faces the game names, with the same metrics where one
// exists, in the order they are tried; paths are relative to the font folder (/usr/share). Every
// face falls back to DejaVu Sans last. Debian: fonts-liberation2, fonts-wine, fonts-comic-neue,
// fonts-dejavu-core (scripts/deps.sh installs them).
const TFaceFiles LiberationSans{"fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                "fonts/truetype/liberation2/LiberationSans-Bold.ttf"};
const TFaceFiles LiberationSerif{"fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                                 "fonts/truetype/liberation2/LiberationSerif-Bold.ttf"};
const TFaceFiles LiberationMono{"fonts/truetype/liberation2/LiberationMono-Regular.ttf",
                                "fonts/truetype/liberation2/LiberationMono-Bold.ttf"};
const TFaceFiles WineTahoma{"wine/fonts/tahoma.ttf", "wine/fonts/tahomabd.ttf"};
const TFaceFiles ComicNeue{"fonts/opentype/comic-neue/ComicNeue-Regular.otf",
                           "fonts/opentype/comic-neue/ComicNeue-Bold.otf"};
const TFaceFiles DejaVuSerif{"fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"};
const TFaceFiles DejaVuMono{"fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
const TFaceFiles DejaVuSans{"fonts/truetype/dejavu/DejaVuSans.ttf", "fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};

struct TFaceEntry {
  const char* Face;
  std::vector<const TFaceFiles*> Files;  // DejaVu Sans follows
};
// The one table of faces. A face not named here is drawn as Arial.
const std::vector<TFaceEntry>& FaceTable() {
  // Holds pointers to the constants above, so those must keep static lifetime.
  static const std::vector<TFaceEntry> Table = {
      {"Arial", {&LiberationSans}},
      {"MS Sans Serif", {&LiberationSans}},
      {"Tahoma", {&WineTahoma, &LiberationSans}},
      {"Times New Roman", {&LiberationSerif, &DejaVuSerif}},
      {"Courier New", {&LiberationMono, &DejaVuMono}},
      {"Comic Sans MS", {&ComicNeue}},
  };
  return Table;
}

// Starts from Arial's files, which a matching entry replaces, and puts DejaVu Sans last. "tahoma"
// therefore gives the Wine Tahoma, Liberation Sans and DejaVu Sans files, in that order.
std::vector<const TFaceFiles*> FilesOf(const std::string& Face) {
  std::vector<const TFaceFiles*> Files = {&LiberationSans};
  for (const TFaceEntry& E : FaceTable())
    if (SameText(Face, E.Face)) Files = E.Files;
  Files.push_back(&DejaVuSans);
  return Files;
}

struct TFontChoice {
  std::string File;
  bool Embolden = false;  // a bold font drawn from a regular file
};

// ---- the rasteriser's state: started on first use, fonts cached by (file, pixel size, bold) ----

struct TTextState {
  // Guards every field below, and is held during the calls into the font library that use a cached
  // font. It is not recursive, so a function holding it must not call TextExtent or the other
  // public text functions that lock.
  std::mutex Lock;
  std::string Folder = "/usr/share";
  // True while one successful TTF_Init is still to be matched by a TTF_Quit.
  bool Started = false;
  // The bold flag belongs in the key because an emboldened font carries its style on the open
  // handle. One regular file at one size can thus be open twice, plain and emboldened.
  std::map<std::tuple<std::string, int32_t, bool>, TTF_Font*> Fonts;

  // The caller holds Lock. Pointers handed out by OpenFont are dead afterwards, which is why they
  // are used only under the lock.
  void CloseFonts() {
    for (auto& [Key, F] : Fonts) TTF_CloseFont(F);
    Fonts.clear();
  }
};

TTextState& State() {
  static TTextState* S = new TTextState;  // made on first use, lives to the end of the program
  return *S;
}

std::string Join(const std::string& Folder, const char* Rel) {
  return Folder.empty() || Folder.back() == '/' ? Folder + Rel : Folder + "/" + Rel;
}

bool IsFile(const std::string& Path) {
  // The error-code form returns false for a missing or unreadable path, where the other form could
  // throw.
  std::error_code E;
  return std::filesystem::is_regular_file(Path, E);
}

// With Bold set, the bold files of the whole list are tried before any regular one. A true bold of
// a fallback face therefore wins over an emboldened regular of the wanted face.
TFontChoice ChooseFont(const std::string& Folder, const std::string& Face, bool Bold) {
  const std::vector<const TFaceFiles*> Order = FilesOf(Face);
  std::string Tried;
  if (Bold)
    for (const TFaceFiles* F : Order) {
      std::string P = Join(Folder, F->Bold);
      if (IsFile(P)) return {P, false};
      Tried += " " + P;
    }
  for (const TFaceFiles* F : Order) {
    std::string P = Join(Folder, F->Regular);
    // Reaching this point with Bold set means no bold file was found, so the flag doubles as the
    // request to embolden.
    if (IsFile(P)) return {P, Bold};
    Tried += " " + P;
  }
  // Tried lists the paths in the order they were looked for, so the message shows what has to be
  // installed or where the folder is wrong.
  throw EFontError("No font file for \"" + Face + "\"" + (Bold ? " bold" : "") + "; tried" + Tried);
}

// The open font for a TFont (the caller holds the state's lock).
TTF_Font* OpenFont(TTextState& S, const TFont& Font) {
  // If the start fails, Started stays false and the next call tries again.
  if (!S.Started) {
    if (TTF_Init() != 0)  // counted: pairs with the TTF_Quit of ShutdownText
      throw EFontError(std::string("Cannot start the font rasteriser: ") + TTF_GetError());
    S.Started = true;
  }
  // The files are looked up on every call, before the cache, since the chosen path is part of the
  // key.
  const TFontChoice Choice = ChooseFont(S.Folder, Font.Name, Font.Bold);
  const int32_t Px = FontPixelHeight(Font.Size);
  const auto Key = std::make_tuple(Choice.File, Px, Font.Bold);
  auto It = S.Fonts.find(Key);
  if (It != S.Fonts.end()) return It->second;
  TTF_Font* F = TTF_OpenFont(Choice.File.c_str(), Px);
  if (!F) throw EFontError("Cannot open font file \"" + Choice.File + "\": " + TTF_GetError());
  if (Choice.Embolden) TTF_SetFontStyle(F, TTF_STYLE_BOLD);
  // Stored only once open and styled, so a failed open leaves nothing behind in the cache.
  S.Fonts.emplace(Key, F);
  return F;
}

// The text as the rasteriser takes it: UTF-8, control characters (line breaks included) left out.
std::string Printable(const std::string& Text) {
  std::string S;
  S.reserve(Text.size());
  // The cast matters: with a signed char, letters above 127 would be negative and dropped along
  // with the control characters. A tab is removed without leaving a blank, so "a", tab, "b"
  // becomes "ab".
  for (char C : Text)
    if (uint8_t(C) >= 32) S += C;
  return Win1252ToUtf8(S);
}

TSize Measure(TTF_Font* F, const std::string& Utf8) {
  int W = 0, H = 0;
  if (TTF_SizeUTF8(F, Utf8.c_str(), &W, &H) != 0) throw EFontError(std::string("Cannot measure text: ") + TTF_GetError());
  // The height is the font's own and not the measured H, so lines in one font are equally high
  // whatever they contain.
  return {W, TTF_FontHeight(F)};
}

}  // namespace

int32_t FontPixelHeight(int32_t Points) {
  // Widened to 64 bits before negating, because the lowest int32 has no positive counterpart. The
  // sign itself has no effect on the result.
  const int64_t P = Points < 0 ? -int64_t(Points) : Points;
  // Adding 36, half the divisor, rounds to the nearest pixel: 10 points give 996 / 72 = 13 and 8
  // points give 804 / 72 = 11. Size 0 still yields 1.
  return std::max<int32_t>(1, int32_t((P * 96 + 36) / 72));
}

std::string FontFileFor(const std::string& Face, bool Bold) {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  // Only chooses the path: no font is opened and the rasteriser isn't started. Throws EFontError
  // when no candidate exists.
  return ChooseFont(S.Folder, Face, Bold).File;
}

void SetFontFolder(const std::string& Folder) {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  // The cached fonts are keyed by paths under the old folder. The new folder isn't checked here; a
  // wrong one shows as EFontError at the next use of a font.
  S.CloseFonts();
  S.Folder = Folder;
}

std::string FontFolder() {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  return S.Folder;
}

TSize TextExtent(const TFont& Font, const std::string& Text) {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  return Measure(OpenFont(S, Font), Printable(Text));
}

int32_t TextLineHeight(const TFont& Font) {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  return TTF_FontHeight(OpenFont(S, Font));
}

TTextImage RenderText(const TFont& Font, const std::string& Text) {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  TTF_Font* F = OpenFont(S, Font);
  const std::string Utf8 = Printable(Text);
  TTextImage Image;
  Image.Height = TTF_FontHeight(F);
  // The library refuses to render a text of zero width, so an empty one returns early with width 0
  // and the font's line height.
  if (Utf8.empty()) return Image;
  const SDL_Color White{255, 255, 255, 255};
  // White is used because only the coverage is kept. The blended surface carries it as alpha, the
  // solid one as palette indexes of one byte per pixel.
  SDL_Surface* Glyphs = Font.Smooth() ? TTF_RenderUTF8_Blended(F, Utf8.c_str(), White)
                                      : TTF_RenderUTF8_Solid(F, Utf8.c_str(), White);
  if (!Glyphs) throw EFontError(std::string("Cannot draw text: ") + TTF_GetError());
  // The loop below takes alpha from the top byte of a 32-bit pixel, which holds only for this
  // format.
  if (Font.Smooth() && Glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* Converted = SDL_ConvertSurfaceFormat(Glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    // Freed before the result is tested, so the throw below leaks nothing.
    SDL_FreeSurface(Glyphs);
    if (!Converted) throw EFontError(std::string("Cannot draw text: ") + SDL_GetError());
    Glyphs = Converted;
  }
  SDL_LockSurface(Glyphs);
  Image.Width = Glyphs->w;
  Image.Height = Glyphs->h;
  Image.Coverage.resize(size_t(Image.Width) * size_t(Image.Height));
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    // Rows are stepped by pitch, which may be larger than the visible width because of padding;
    // Coverage is packed without any.
    const uint8_t* Row = static_cast<const uint8_t*>(Glyphs->pixels) + size_t(Y) * size_t(Glyphs->pitch);
    uint8_t* Out = Image.Coverage.data() + size_t(Y) * size_t(Image.Width);
    for (int32_t X = 0; X < Image.Width; ++X) {
      if (Font.Smooth()) {
        uint32_t P;
        std::memcpy(&P, Row + 4 * X, 4);
        Out[X] = uint8_t(P >> 24);
      } else {
        Out[X] = Row[X] != 0 ? 255 : 0;  // index 0 is the background of a solid rendering
      }
    }
  }
  SDL_UnlockSurface(Glyphs);
  SDL_FreeSurface(Glyphs);
  return Image;
}

std::vector<std::string> SplitTextLines(const std::string& Text) {
  // Starting with one line means an empty text gives one empty line, and a break at the end gives
  // an empty last line.
  std::vector<std::string> Lines(1);
  for (size_t I = 0; I < Text.size(); ++I) {
    const char C = Text[I];
    if (C == '\r' || C == '\n') {
      // A carriage return directly followed by a line feed is one break; in the opposite order
      // they count as two.
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
      Lines.emplace_back();
    } else {
      Lines.back() += C;
    }
  }
  return Lines;
}

// Fills each line greedily, paragraph by paragraph. It must be called without the state's lock,
// because TextExtent takes it for every candidate.
std::vector<std::string> WrapText(const TFont& Font, const std::string& Text, int32_t MaxWidth) {
  std::vector<std::string> Lines;
  for (const std::string& Para : SplitTextLines(Text)) {
    // The loop below would add nothing for an empty paragraph, so its blank line is kept here.
    if (Para.empty()) {
      Lines.emplace_back();
      continue;
    }
    size_t Start = 0;
    while (Start < Para.size()) {
      // The longest run of whole words from Start that fits; the first word always goes in.
      size_t End = std::string::npos;
      size_t Next = Start;
      // Suppose "aa bb" fits and "aa bb cc" doesn't. End moves to 2, then 5, and the candidate at
      // 8 breaks the loop, so the line is "aa bb" and the next one starts at "cc".
      while (true) {
        size_t Blank = Para.find(' ', Next);
        size_t Candidate = Blank == std::string::npos ? Para.size() : Blank;
        // The first candidate is taken unmeasured, so a word wider than MaxWidth gets a line of
        // its own and runs over the edge; it is never split.
        if (End != std::string::npos && TextExtent(Font, Para.substr(Start, Candidate - Start)).cx > MaxWidth) break;
        End = Candidate;
        if (Blank == std::string::npos) break;
        Next = Blank + 1;
      }
      Lines.push_back(Para.substr(Start, End - Start));
      // End equals Start only when a blank stands at Start, and the skip below moves past that, so
      // each round advances and the loop ends.
      Start = End;
      while (Start < Para.size() && Para[Start] == ' ') ++Start;  // the blanks at a break vanish
    }
  }
  return Lines;
}

namespace {
template <class TTarget>
void TextOutOn(TTarget& Target, int32_t X, int32_t Y, const std::string& Text, const TFont& Font, bool Opaque,
               TColor Background) {
  // The font and brush must be set before TextOut, which is given only the position and the text.
  TCanvas Canvas(Target);
  Canvas.Font = Font;
  Canvas.Brush.Style = Opaque ? TBrushStyle::bsSolid : TBrushStyle::bsClear;
  Canvas.Brush.Color = Background;
  Canvas.TextOut(X, Y, Text);
}
}  // namespace

void TextOut(TBitmap& Target, int32_t X, int32_t Y, const std::string& Text, const TFont& Font, bool Opaque,
             TColor Background) {
  TextOutOn(Target, X, Y, Text, Font, Opaque, Background);
}

void TextOut(TDDSurface& Target, int32_t X, int32_t Y, const std::string& Text, const TFont& Font, bool Opaque,
             TColor Background) {
  TextOutOn(Target, X, Y, Text, Font, Opaque, Background);
}

std::string Win1252ToUtf8(const std::string& Text) {
  // Code points of $80-$9F; the five unassigned bytes keep their own value.
  static const uint16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string Out;
  Out.reserve(Text.size());
  for (char Ch : Text) {
    const uint8_t B = uint8_t(Ch);
    // Only 0x80 to 0x9F go through the table; every other byte is its own code point.
    const uint32_t C = (B >= 0x80 && B < 0xA0) ? High[B - 0x80] : B;
    if (C < 0x80) {
      Out += char(C);
    } else if (C < 0x800) {
      // Two bytes: 0xE9 becomes C3 A9.
      Out += char(0xC0 | (C >> 6));
      Out += char(0x80 | (C & 0x3F));
    } else {
      // Three bytes are the most needed, as the table's values fit in 16 bits: 0x80 maps to 0x20AC
      // and becomes E2 82 AC.
      Out += char(0xE0 | (C >> 12));
      Out += char(0x80 | ((C >> 6) & 0x3F));
      Out += char(0x80 | (C & 0x3F));
    }
  }
  return Out;
}

void ShutdownText() {
  TTextState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  // Open fonts must be closed while the library is still running, so this comes before TTF_Quit.
  S.CloseFonts();
  if (S.Started) TTF_Quit();
  // Cleared so that a second call doesn't quit again and a later text call starts the rasteriser
  // afresh.
  S.Started = false;
}
