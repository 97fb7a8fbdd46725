// Starting inputs for colors_fuzz: the demo's palettes whole, cut short, and with odd lines (keys
// before any section, numbers out of range or not numbers, a section twice, CR-only line ends).
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/DemoCharacter.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Whole = DemoColorsText();
  FuzzWriteSeed(argv[1], "whole.dat", Whole);
  FuzzWriteSeed(argv[1], "cut.dat", Whole.substr(0, Whole.size() / 3));
  FuzzWriteSeed(argv[1], "odd.dat",
                "1red=5\r\n[BODY]\r\n1red=-99999999999\r\n1green=x\r\n1blue=\r\n16red=2147483647\r\n[body]\r\n"
                "2red=7\r[hair]\r17red=1\r\n0blue=3\r\n=4\r\n");
  FuzzWriteSeed(argv[1], "empty.dat", "");
  return 0;
}
