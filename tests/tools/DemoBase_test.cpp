// The demo's settings name the map a new game begins on, the town its maps step writes: the game
// itself names none.
#include "tools/writers/DemoBase.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Profile.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/DemoMaps.h"

namespace {

TEST(DemoBase, TheSettingsNameTheTownAsTheFirstMap) {
  TTempFolder Temp("demobase_");
  WriteDemoBase(Temp.Path);
  EXPECT_EQ(ReadProfileString(Temp.File(DemoIniName), "Settings", "StartFile", ""), DemoTownMap);
}

}  // namespace
