// Writes ".pox" art resource files.
#include "tools/writers/PoxWriter.h"

#include <stdexcept>

#include "base/RLESprite.h"
#include "platform/Classes.h"
#include "platform/ByteOrder.h"
#include "platform/Files.h"
#include "platform/Graphics.h"

namespace {


}  // namespace

// Frames is only borrowed, so the sprite must outlive the call.
std::string PoxBytes(const TPoxFile& File) {
  if (File.TypeCode.size() != 2) throw std::invalid_argument("a type code has two letters");
  std::string Out = "POXA" + File.TypeCode + "\r\n";
  // No length precedes the header here, and Frames and both marker flags are ignored.
  if (File.TypeCode == "LC") return Out + File.Header;  // the header runs to the end; no image
  // Counts the bytes of the header text, so a 300-byte header is preceded by 2C 01 00 00.
  AppendLE32(Out, uint32_t(File.Header.size()));
  Out += File.Header;
  if (File.ImageMarker) Out += "BB";
  TMemoryStream Stream;
  if (File.Frames) {
    File.Frames->SaveToStream(Stream);
  } else {
    // Without frames the stream is still eight zero bytes rather than nothing.
    WriteLE32(Stream, 0);
    WriteLE32(Stream, 0);
  }
  Out.append(reinterpret_cast<const char*>(Stream.Memory()), size_t(Stream.Size()));
  if (File.TrailingMarker) Out += "BB";
  return Out;
}

void WritePoxFile(const std::string& Path, const TPoxFile& File) {
  // PoxBytes runs first, so a bad type code raises std::invalid_argument before a file is written.
  if (!WriteFileAtomic(Path, PoxBytes(File))) throw EFCreateError("Cannot create file \"" + Path + "\"");
}

std::unique_ptr<TRLESprite> PoxFramesFromSheet(const TBitmap& Sheet, int32_t FrameWidth, int32_t FrameHeight) {
  auto Sprite = std::make_unique<TRLESprite>();
  Sprite->LoadFromBitmap(Sheet, FrameWidth, FrameHeight, clFuchsia);
  return Sprite;
}

std::unique_ptr<TRLESprite> PoxFramesFromGrids(const std::vector<std::vector<TColor>>& Grids, int32_t Width,
                                               int32_t Height) {
  // Lays the grids side by side in one row of cells, so frame order follows grid order: with Width
  // 10, grid 2 starts at X 20.
  TBitmap Sheet(Width * int32_t(Grids.size()), Height);
  for (size_t F = 0; F < Grids.size(); ++F) {
    if (Grids[F].size() != size_t(Width) * size_t(Height)) throw std::invalid_argument("grid size");
    for (int32_t Y = 0; Y < Height; ++Y)
      for (int32_t X = 0; X < Width; ++X)
        Sheet.SetPixel(int32_t(F) * Width + X, Y, Grids[F][size_t(Y) * Width + X]);
  }
  return PoxFramesFromSheet(Sheet, Width, Height);
}

std::unique_ptr<TRLESprite> PoxBlockFrames(int32_t Count, int32_t Width, int32_t Height,
                                           const std::vector<TColor>& Colors, int32_t Inset) {
  // Pixels the loops leave alone stay clFuchsia, which is transparent. Width 8 with Inset 2 fills
  // columns 2 to 5. Colors needs at least one entry when Count is above 0, since its size is the
  // divisor.
  std::vector<std::vector<TColor>> Grids(size_t(Count), std::vector<TColor>(size_t(Width) * size_t(Height), clFuchsia));
  for (int32_t F = 0; F < Count; ++F)
    for (int32_t Y = Inset; Y < Height - Inset; ++Y)
      for (int32_t X = Inset; X < Width - Inset; ++X)
        Grids[size_t(F)][size_t(Y) * Width + X] = Colors[size_t(F) % Colors.size()];
  return PoxFramesFromGrids(Grids, Width, Height);
}
