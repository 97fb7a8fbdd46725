// Starting trigger scripts for exitscript_fuzz: exits with and without arguments, and none.
#include <string>

#include "fuzz/FuzzSupport.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  FuzzWriteSeed(Dir, "exit.txt", "LoadMap(house.lvl,default,door,,SS)");
  FuzzWriteSeed(Dir, "short.txt", "say(hi); loadmap(cellar)");
  FuzzWriteSeed(Dir, "climb.txt", "loadmap(..\\..\\etc\\passwd,x)");
  FuzzWriteSeed(Dir, "none.txt", "if(hasflag(x)) say(no)");
  return 0;
}
