// Starting texts for ini_fuzz.
#include "fuzz/FuzzSupport.h"
#include "fuzz/IniWalk.h"

// Numbers the texts of IniSeedTexts from 0 and writes them into folder argv[1].
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int N = 0;
  for (const std::string& Text : IniSeedTexts()) FuzzWriteSeed(argv[1], "ini" + std::to_string(N++), Text);
  return 0;
}
