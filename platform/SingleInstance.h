// The named mutex that keeps a second copy of the program from starting: an advisory lock on a
// file named after it in the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp).
#pragma once

#include <string>

class TSingleInstance {
 public:
  explicit TSingleInstance(const std::string& Name);  // Name: letters, digits, "-", "_", "."; others become "_"
  ~TSingleInstance();
  TSingleInstance(const TSingleInstance&) = delete;
  TSingleInstance& operator=(const TSingleInstance&) = delete;

  // True when this object holds the lock (also when it already held it); false when another
  // process (or another object of this process) holds it or the lock file cannot be made.
  bool Acquire();
  void Release();
  bool Held() const { return Fd >= 0; }
  const std::string& LockFileName() const { return FLockFileName; }

 private:
  std::string FLockFileName;
  int Fd = -1;
};

// The folder of lock files: $XDG_RUNTIME_DIR when set and a folder, else /tmp; ends with "/".
std::string RuntimeFolder();
