// A log on a fresh temporary file for the surface helpers' tests: set as the global Log while the
// object lives, its text readable at any time.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/LogFile.h"
#include "platform/Files.h"

class TSurfaceTestLog {
 public:
  TSurfaceTestLog() {
    Folder = testing::TempDir() + "zarn_gdi_" + std::to_string(::getpid()) + "_" +
             testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    ForceDirectories(Folder);
    File = std::make_unique<TLog>(Folder + "Zarn.log", std::vector<std::string>{}, Folder + "zarn.ini");
    Log = File.get();
  }
  ~TSurfaceTestLog() {
    Log = nullptr;
    File.reset();
    DeleteTree(Folder, testing::TempDir());
  }
  std::string Text() {
    File->Flush();
    std::string S;
    ReadFileBytes(Folder + "Zarn.log", S);
    return S;
  }

 private:
  std::string Folder;
  std::unique_ptr<TLog> File;
};
