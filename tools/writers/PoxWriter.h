// Writes art resource files (".pox") of every type the reader knows: the magic, the type code, CR
// LF, the header text (its length first, except for the layered character type "LC"), the image
// marker and the frames as a run-length sprite stream.
//
// Frames are built by the selected effects driver (VRXInit or GlimraxLoadDriver first), from a
// sheet of equal cells or from pixel grids; magenta ($FF00FF) is transparent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class TBitmap;
class TRLESprite;

struct TPoxFile {
  std::string TypeCode = "SP";        // ST CC LC DS TT PR SC LL II SP (any two letters are written)
  std::string Header;                 // the ini text
  const TRLESprite* Frames = nullptr; // nullptr: an empty sprite stream
  bool ImageMarker = true;            // "BB" before the frames (never for "LC")
  bool TrailingMarker = false;        // a second "BB" after the stream, as the player writer adds
};

// The file's bytes.
std::string PoxBytes(const TPoxFile& File);
// Writes the file (folders made as needed); raises EFCreateError when it cannot.
void WritePoxFile(const std::string& Path, const TPoxFile& File);

// Frames from the FrameWidth x FrameHeight cells of Sheet, row by row.
std::unique_ptr<TRLESprite> PoxFramesFromSheet(const TBitmap& Sheet, int32_t FrameWidth, int32_t FrameHeight);
// Frames from pixel grids of Width x Height colours each, row by row.
std::unique_ptr<TRLESprite> PoxFramesFromGrids(const std::vector<std::vector<TColor>>& Grids, int32_t Width,
                                               int32_t Height);
// Count frames of Width x Height, frame i a filled rectangle of Colors[i % size] inset by Inset
// pixels (the rest transparent): quick art for fixtures.
std::unique_ptr<TRLESprite> PoxBlockFrames(int32_t Count, int32_t Width, int32_t Height,
                                           const std::vector<TColor>& Colors, int32_t Inset = 0);
