// Starting conditions and lines for condition_fuzz.
#include <string>

#include "fuzz/FuzzSupport.h"

// Writes each text in Seeds to the folder named by the first argument, or returns 2 when there is
// none.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  const char* Seeds[] = {
      "all(flg(a,b):ggo(c))",
      "one(flg(x,!y)); all(ggo(^off,!none))",
      "ALL ( FLG(a) ) ;; one()",
      "all(ggo(a,,b)):one(flg(",
      "%playername% says %he|she% and %HE|SHE% 100%",
      "[guard.say3]",
      "[extra\\greet]",
  };
  // Numbers the files, from seed0.txt to seed6.txt.
  int N = 0;
  for (const char* Seed : Seeds) FuzzWriteSeed(Dir, "seed" + std::to_string(N++) + ".txt", Seed);
  return 0;
}
