// Starting inputs for gallery_fuzz: the demo gallery's files, names in other letter cases, names
// with blanks, dots and back-slashes, and files that are not ".pox".
#include <string>

#include "fuzz/FuzzSupport.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FuzzWriteSeed(argv[1], "demo.txt", "Hero.pox\nzarnik.pox\nzarnika.pox\n");
  FuzzWriteSeed(argv[1], "cases.txt", "ZARNIK.POX\nBob.pox\nbob.pox\nBOB.Pox\n");
  FuzzWriteSeed(argv[1], "odd.txt", " lead.pox\ntrail .pox\n..pox\na\\b.pox\n.pox\nnotes.txt\nx.pox.bak\n");
  return 0;
}
