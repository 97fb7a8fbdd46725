// The player gallery from arbitrary file names: the input's lines become files of the gallery
// folder (names that are not one file name are left out, as no file could have them), and the
// gallery screen's list is read from the folder. It always starts with the built-in hero, lists each
// name once, and every name it lists gives a gallery file inside the folder or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "control/NewGame.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Files.h"
#include "platform/SysUtils.h"
#include "screens/character/CharacterSelection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Root = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-gallery";
  const std::string Folder = Root + "/playergallery";
  ForceDirectories(Root);
  DeleteTree(Folder, Root);
  ForceDirectories(Folder);
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  size_t Files = 0;
  for (size_t From = 0; From < Text.size() && Files < 64;) {
    const size_t End = std::min(Text.find('\n', From), Text.size());
    const std::string Name = Text.substr(From, End - From);
    From = End + 1;
    if (Name.empty() || Name.size() > 200 || Name == "." || Name == ".." ||
        Name.find_first_of(std::string("/\0", 2)) != std::string::npos)
      continue;
    WriteFileAtomic(Folder + "/" + Name, "x");
    ++Files;
  }
  const std::vector<std::string> Names = GalleryNames(Folder);
  if (Names.empty() || Names.front() != "Zarnik") std::abort();
  for (size_t I = 0; I < Names.size(); ++I) {
    for (size_t J = 0; J < I; ++J)
      if (SameText(Names[I], Names[J])) std::abort();
    const std::string File = GalleryFileOf(Names[I]);
    if (!File.empty() && (File.rfind("playergallery\\", 0) != 0 || File.find('/') != std::string::npos ||
                          File.find('\\', 14) != std::string::npos))
      std::abort();
  }
  DeleteTree(Folder, Root);
  return 0;
}
