// "interface\map.dat" from arbitrary bytes, read as the street map reads it (from the art folder,
// when the screen is made, and its marker at every opening), and each of its lines taken as a map
// label; the markers and labels are drawn onto a map picture as the screen draws them: the zones,
// markers and labels are then whatever the text gives, never a crash, an overflow or a read
// outside the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/globalDeclare.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "screens/story/StreetMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Folder = [] {
    const std::string Dir = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-mapdat/";
    ForceDirectories(Dir + "interface");
    ArtPath = GamePath = Dir;
    return Dir;
  }();
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  WriteFileAtomic(Folder + "interface/map.dat", Text);
  TStreetMap Map;
  for (int32_t Y = -8; Y < 620; Y += 37)
    for (int32_t X = -8; X < 820; X += 41)
      if (Map.FindZoneAt(X, Y) && TooltipCase(Map.CurrentZone.Info).size() != Map.CurrentZone.Info.size()) std::abort();
  TMemIniFile Ini;
  Ini.SetText(Text);
  static TBitmap Picture(200, 150);
  TPoint At;
  for (const char* Name : {"town.lvl", "maps\\docks.lvl", "", "\\"})
    if (ReadYouAreHere(Ini, Name, At)) DrawYouAreHere(Picture, At);
  TStringList Lines;
  Lines.SetText(Text);
  std::string Name;
  for (int I = 0; I < Lines.Count() && I < 64; ++I)
    if (ParseMapLabel(Lines[I], Name, At)) DrawMapLabel(Picture, Lines[I]);
  return 0;
}
