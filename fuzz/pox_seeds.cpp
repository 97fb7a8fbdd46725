// Starting files for pox_fuzz: every type code with a small header and frames, a character with
// actions and layers, and files without a marker or frames.
#include <string>

#include "base/RLESprite.h"
#include "fuzz/FuzzSupport.h"
#include "tools/writers/IniWriter.h"
#include "tools/writers/PoxWriter.h"

// Writes one small file per type code, then variants with a longer header, a missing marker or no
// frames. FuzzUseDriver has to succeed before the frames are built, so a failure there ends the
// run with 2 and no seeds.
int main(int argc, char** argv) {
  if (argc < 2 || !FuzzUseDriver(VRXMode565)) return 2;
  auto Frames = PoxBlockFrames(4, 8, 6, {RGB(200, 30, 30), RGB(30, 200, 30)}, 1);
  // The 8 by 6 size repeats the one given to PoxBlockFrames above.
  const std::string Small = TIniWriter().Section("Header").Key("ImageWidth", 8).Key("ImageHeight", 6).Text();
  for (const char* Code : {"ST", "CC", "DS", "TT", "PR", "SC", "LL", "II", "SP"})
    FuzzWriteSeed(argv[1], std::string(Code) + ".pox", PoxBytes(TPoxFile{Code, Small, Frames.get(), true, false}));
  std::string Character = Small + "Actions=Walk\r\nSpeed=3\r\n[Action Walk]\r\nMovementPerFrame=4\r\n";
  // Adds eight lines such as SSFrames=1,2,loop, which belong to [Action Walk] because the next
  // section starts only after the loop.
  for (const char* Facing : {"SS", "SE", "EE", "NE", "NN", "NW", "WW", "SW"})
    Character += std::string(Facing) + "Frames=1,2,loop\r\n";
  Character += "[Action Attack1]\r\nTriggerFrame=2\r\n[Layers]\r\nnaked=male\\body\r\nhead=\r\nweapon=sword\r\n";
  FuzzWriteSeed(argv[1], "character.pox", PoxBytes(TPoxFile{"CC", Character, Frames.get(), true, true}));
  FuzzWriteSeed(argv[1], "layered.pox", PoxBytes(TPoxFile{"LC", Character, nullptr, false, false}));
  FuzzWriteSeed(argv[1], "nomarker.pox", PoxBytes(TPoxFile{"SP", Small, Frames.get(), false, false}));
  FuzzWriteSeed(argv[1], "noframes.pox", PoxBytes(TPoxFile{"ST", Small, nullptr, true, false}));
  return 0;
}
