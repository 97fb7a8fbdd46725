// Shared set-up of the power bar tests: a headless display to make the bar's surfaces with, the
// demo's bar pictures in a game folder of its own, the power registry made afresh (its powers are
// singletons whose flags and counters persist), and a bar made on demand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/globalDeclare.h"
#include "mapengine/view/AniView.h"
#include "objects/Character.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/display/HeadlessBackend.h"
#include "powers/PowerClasses.h"
#include "powers/PowersLayer.h"
#include "powers/SuperPowers.h"
#include "screens/hud/ZarnInterface.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/DemoPowers.h"

class BarTest : public testing::Test {
 protected:
  void SetUp() override {
    GamePath = ArtPath = Folder.Path + "/";
    auto Backend = std::make_unique<THeadlessBackend>(2);
    Display = std::make_unique<TDirectDraw>(TPixelFormat::pf565, std::move(Backend));
    ASSERT_EQ(Display->SetDisplayMode(800, 600, 16), DD_OK);
    ASSERT_EQ(Display->CreatePrimary(Front, Back), DD_OK);
    lpDD = Display.get();
    WritePowerBarPictures(Folder.File("interface"));
    InstallPowersLayer();
    InitSuperPowers();
  }
  void TearDown() override {
    if (PowerBar == Bar.get()) PowerBar = nullptr;
    Bar.reset();
    ClearSupperPowers();
    RemovePowersLayer();
    lpDD = nullptr;
    GamePath.clear();
    ArtPath.clear();
  }
  // A shown bar read from the settings; a bar made after another starts from the defaults again
  // (the first wrote its place back when it went).
  TZarnInterface& MakeBar(const std::vector<TPowers*>& Powers) {
    if (Bar) {
      Bar.reset();
      DeleteFile(Folder.File("zarn.ini"));
    }
    Bar = std::make_unique<TZarnInterface>();
    PowerBar = Bar.get();
    for (TPowers* P : Powers) Bar->AddPower(P);
    Bar->UpdatePowers();
    Bar->Visible = true;
    return *Bar;
  }
  std::string Logged() { return Capture.Text(); }

  TTempFolder Folder{"zarn_bar_"};
  TLogCapture Capture{Folder};
  std::unique_ptr<TDirectDraw> Display;
  TDDSurface *Front = nullptr, *Back = nullptr;
  std::unique_ptr<TZarnInterface> Bar;
};
