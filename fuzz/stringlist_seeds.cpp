// Starting texts for stringlist_fuzz: lines, quoted comma text, delimited text.
#include "fuzz/FuzzSupport.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FuzzWriteSeed(argv[1], "lines", "one\r\ntwo\nthree\r\n\r\nlast");
  FuzzWriteSeed(argv[1], "comma", "a,b c,\"quoted, with blanks\",\"\"\"inner\"\"\",,end");
  FuzzWriteSeed(argv[1], "bars", "Walk|Run|\"a|b\"|");
  return 0;
}
