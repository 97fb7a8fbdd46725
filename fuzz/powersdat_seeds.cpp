// Starting inputs for powersdat_fuzz: the demo's description file whole, cut short, and with odd
// lines (no section, blank keys, a second "powers" section, CR-only line ends).
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/DemoPowers.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Whole = DemoPowerDescriptions();
  FuzzWriteSeed(argv[1], "whole.dat", Whole);
  FuzzWriteSeed(argv[1], "cut.dat", Whole.substr(0, Whole.size() / 3));
  FuzzWriteSeed(argv[1], "odd.dat",
                "superspeed=before any section\r\n[powers]\r\n=no key\r\nsuperesp\r\n[POWERS]\r\nsuperesp=again\r\n"
                "[other]\r\nsuperfrenzy=elsewhere\r");
  FuzzWriteSeed(argv[1], "empty.dat", "");
  return 0;
}
