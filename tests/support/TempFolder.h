// A fresh folder of its own under the test temporary folder, deleted with everything in it when
// the object goes. Tests write their fixtures here.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/Files.h"

class TTempFolder {
 public:
  // Prefix + random letters. Raises when no folder can be made, which fails the test before it
  // could write anywhere else.
  explicit TTempFolder(const std::string& Prefix) : Path(Make(Prefix)) {}
  ~TTempFolder() { DeleteTree(Path, testing::TempDir()); }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  // Where Name (a file or a sub-folder) lives in the folder.
  std::string File(const std::string& Name) const { return Path + "/" + Name; }
  // Writes a small file in the folder, making sub-folders as needed; its path.
  std::string Write(const std::string& Name, const std::string& Bytes) const {
    const std::string Target = File(Name);
    EXPECT_TRUE(WriteFileAtomic(Target, Bytes)) << Target;
    return Target;
  }

  const std::string Path;  // the folder's real path, without a trailing "/"

 private:
  static std::string Make(const std::string& Prefix) {
    std::string Made = CreateUniqueFolder(testing::TempDir(), Prefix);
    if (Made.empty()) throw std::runtime_error("cannot make a temporary folder in " + testing::TempDir());
    return Made;
  }
};
