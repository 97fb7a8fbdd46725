// BMP files of every kind from arbitrary bytes: the decoder must refuse what is bad, never read
// outside the bytes, and give a picture whose every pixel can be read.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "platform/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemoryStream Stream;
  FuzzFill(Stream, Data, Size);
  TBitmap Picture;
  try {
    Picture.LoadFromStream(Stream);
  } catch (const std::exception&) {
    return 0;
  }
  uint32_t Sum = 0;
  for (int32_t Y = 0; Y < Picture.Height(); ++Y)
    for (int32_t X = 0; X < Picture.Width(); ++X) Sum += Picture.Pixel(X, Y);
  return Sum == 0x12345678 ? 0 : 0;
}
