// Starting streams for rle_fuzz: sprites built by the driver in 5-6-5 (so loading converts them),
// from blocks and from a sheet with holes, each followed by a few plane bytes.
#include <string>

#include "base/RLESprite.h"
#include "fuzz/FuzzSupport.h"
#include "tools/writers/PoxWriter.h"

namespace {
std::string Saved(const TRLESprite& S) {
  TMemoryStream M;
  S.SaveToStream(M);
  return std::string(reinterpret_cast<const char*>(M.Memory()), size_t(M.Size()));
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || !FuzzUseDriver(VRXMode565)) return 2;
  const std::string Plane = std::string("\x05\x04\xfe\x03\x50\x32\x10\x01", 8) + std::string(40, '\x7c');
  FuzzWriteSeed(argv[1], "empty.rle", Saved(TRLESprite()) + Plane);
  auto Blocks = PoxBlockFrames(3, 9, 7, {RGB(200, 10, 10), RGB(10, 200, 10), RGB(0, 0, 250)}, 1);
  FuzzWriteSeed(argv[1], "blocks.rle", Saved(*Blocks) + Plane);
  std::vector<TColor> Grid;
  for (int I = 0; I < 6 * 5; ++I) Grid.push_back(I % 4 == 0 ? RGB(255, 0, 255) : RGB(I * 8, 255 - I * 8, 40));
  auto Holes = PoxFramesFromGrids({Grid, Grid}, 6, 5);
  FuzzWriteSeed(argv[1], "holes.rle", Saved(*Holes));
  return 0;
}
