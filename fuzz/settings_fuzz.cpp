// Settings files from arbitrary bytes: every reader of "zarn.ini" must give values within its rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "control/Settings.h"
#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TMemIniFile Ini(TIniValues::Unquoted);  // as the game opens it
  Ini.SetText(std::string(reinterpret_cast<const char*>(Data), Size));
  const TStartupSettings S = ReadStartupSettings(Ini, "/game/");
  if (S.Interval < 1 || S.Interval > 1000 || S.SoundVolume < 0 || S.SoundVolume > 255 || S.Gamma < 10 ||
      S.Gamma > 511 || S.ArtPath.empty() || S.InterfacePath.empty())
    std::abort();
  const TKeyMap Keys = ReadHotKeys(Ini);
  for (TKeyAction A : Keys)
    if (static_cast<int32_t>(A) >= KeyActionCount && A != kaUnknown) std::abort();
  ReadIconSettings(Ini, "WatchIcon");
  ReadPowerBarSettings(Ini);
  ReadHealthBarSettings(Ini, 800, 600);
  MapDisplayName(Ini, "maps\\town.lvl");
  return 0;
}
