// Starting inputs for mapdat_fuzz: the demo's street-map data whole, cut short, and with odd
// entries (repeated keys, a bad rectangle, more than the zone table holds, labels and markers that
// are no numbers or lie at the ends of the integers).
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/DemoStory.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Whole = DemoMapDatText();
  FuzzWriteSeed(argv[1], "whole.dat", Whole);
  FuzzWriteSeed(argv[1], "cut.dat", Whole.substr(0, Whole.size() / 2));
  std::string Many = "[zonerect]\r\n";
  for (int I = 0; I < 40; ++I) Many += "z" + std::to_string(I) + "=" + std::to_string(I * 20) + ",0,-5,2147483647\r\n";
  FuzzWriteSeed(argv[1], "many.dat", Many);
  FuzzWriteSeed(argv[1], "odd.dat",
                "[zoneinfo]\r\na=one\r\na=two\r\n=none\r\n[zonerect]\r\na=1,2,3\r\nb=x,y,z,w\r\n"
                "[urhere]\r\ntown.lvl=9\r\ndocks.lvl=,\r\nwarehouse=300|150\r\n");
  FuzzWriteSeed(argv[1], "far.dat",
                "[urhere]\r\ntown.lvl=2147483647,-2147483648\r\nfar=2147483647|0\r\nnear=799|599\r\n"
                "west=-2147483648|5\r\n");
  FuzzWriteSeed(argv[1], "empty.dat", "");
  return 0;
}
