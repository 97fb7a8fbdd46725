// Starting inputs for properties_fuzz: property lines of each kind, symbol references, titles.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "objects/character/StatModifier.h"
#include "tools/writers/IniWriter.h"
#include "tools/writers/DemoItems.h"
#include "tools/writers/TextTableWriter.h"

// Writes seeds that each lean on one use properties_fuzz makes of its input: object properties,
// maps/symbols.ini, the item database or the titles table. The fuzzer feeds the same bytes to all
// of them, so a seed meant for one is odd input for the rest.
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string Dir = argv[1];
  FuzzWriteSeed(Dir, "character.txt",
                "guid=Guard01\r\nposition=10,20,0\r\nhitpoints=150\r\nhit=4x\r\naimode=combat\r\n"
                "titles=veteran,brawler\r\nflags=\"a b\",c\r\nmyenemies=gang,thugs\r\nlockedequipment=chest1\r\n"
                "equipment.weapon=club\r\ncharactername=charactername.guard\r\nframe=3\r\nfacing=ne\r\n");
  TIniWriter Symbols;
  // Name holds a reference to K in place of a plain value, so a reference to Name leads on to
  // another.
  Symbols.Section("S").Key("K", "4").Key("Name", "#S.K#");
  FuzzWriteSeed(Dir, "symbols.txt", Symbols.Text() + "localv=#S.K# tail\r\nlocalw=#S.Name\r\nlocalx=#\r\n");
  TStatModifier M;
  M.Slot[smHitPoints] = 20;
  FuzzWriteSeed(Dir, "titles.txt", TitleLine("Veteran", M) + "\r\n|\r\n\r\nX|a|b|-2147483648\r\n");
  // invx is the largest signed 32-bit number, so adding a positive width to it in that type
  // overflows.
  FuzzWriteSeed(Dir, "items.txt", DemoItemTable() + "rock|invw=40|invh=-3|invx=2147483647|gridwidth=99\r\n");
  FuzzWriteSeed(Dir, "container.txt",
                "keyname=key\r\nclosed=false\r\ngridwidth=40\r\ngridheight=$10\r\ninventory.listofitems=a,,b\r\n"
                "name=charactername.chest\r\nbdisableopen=true\r\nslot=[weapon][shield]\r\nrange=-5\r\n");
  return 0;
}
