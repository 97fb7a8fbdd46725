// Starting pictures for bmp_fuzz: one small picture in every kind the writer knows, bottom-up and
// top-down, with the short and the long header.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/BmpWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TBitmap Picture(7, 5);
  FillChecker(Picture, 2, RGB(255, 0, 255), RGB(20, 200, 40));
  Picture.SetPixel(3, 2, RGB(10, 20, 230));
  const TBmpKind Kinds[] = {TBmpKind::bk1Bit,     TBmpKind::bk4Bit,     TBmpKind::bk8Bit,
                            TBmpKind::bk4BitRLE,  TBmpKind::bk8BitRLE,  TBmpKind::bk16Bit555,
                            TBmpKind::bk16Bit565, TBmpKind::bk24Bit,    TBmpKind::bk32Bit};
  int N = 0;
  for (TBmpKind Kind : Kinds)
    for (int Variant = 0; Variant < 3; ++Variant) {
      TBmpOptions O;
      O.Kind = Kind;
      O.TopDown = Variant == 1 && Kind != TBmpKind::bk4BitRLE && Kind != TBmpKind::bk8BitRLE;
      O.V5Header = Variant == 2;
      try {
        TBitmap Shown(7, 5);
        Shown.Assign(Picture);
        if (Kind == TBmpKind::bk1Bit) FillChecker(Shown, 2, clBlack, clWhite);
        FuzzWriteSeed(argv[1], "pic" + std::to_string(N++) + ".bmp", BmpBytes(Shown, O));
      } catch (const std::exception&) {
      }
    }
  return 0;
}
