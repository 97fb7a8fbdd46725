// Starting archives for pak_fuzz: an empty one, one entry, several entries with folders.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "tools/writers/PakWriter.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  FuzzWriteSeed(Dir, "empty.ag", BuildPak({}));
  FuzzWriteSeed(Dir, "one.ag", BuildPak({{"a.txt", "hello"}}));
  FuzzWriteSeed(Dir, "folders.ag", BuildPak({{"art/x.pox", std::string(300, 'x')}, {"maps\\m.lvl", "m"}, {"b", ""}}));
  return 0;
}
