// The load screen's list from arbitrary bytes: the text before the first NUL is a save's
// "game.idx", the rest its thumbnail "image.bmp". Opening the screen, moving over it, choosing the
// save and paging the list must show what is damaged and never read out of bounds; so must the
// wrist-link load page's details of the save.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/globalDeclare.h"
#include "fuzz/FuzzSupport.h"
#include "mapengine/view/AniView.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/display/HeadlessBackend.h"
#include "screens/frontend/LoadGame.h"
#include "screens/wristlink/VScrollWLScreen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const std::string Dir = [] {
    const std::string D = "/tmp/zarn-fuzz-" + std::to_string(getpid()) + "-loadlist/";
    ForceDirectories(D + "savegames/fuzz");
    ForceDirectories(D + "savegames/other");
    return D;
  }();
  static std::unique_ptr<TAniView> View = [] {
    auto V = std::make_unique<TAniView>();
    V->InitDX(0, 800, 600, 16, std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::make_unique<THeadlessBackend>()));
    Game = V.get();
    return V;
  }();
  GamePath = Dir;
  ArtPath = Dir;
  const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
  const size_t Nul = Bytes.find('\0');
  FuzzWriteFile(Dir + "savegames/fuzz/game.idx", Bytes.substr(0, Nul));
  FuzzWriteFile(Dir + "savegames/fuzz/image.bmp", Nul == std::string::npos ? std::string() : Bytes.substr(Nul + 1));
  TLoadGame Screen;
  Screen.Init();
  Screen.MouseMove(nullptr, 0, 200, 150, 0, 0);
  uint16_t Key = VK_DOWN;
  Screen.KeyDown(nullptr, Key, 0);
  Key = VK_RETURN;
  Screen.KeyDown(nullptr, Key, 0);
  Screen.Release();
  TLoadGameWLScreen Page;
  Page.LoadGameDetails("fuzz");
  return 0;
}
