// The single-instance lock: flock on a file named after the mutex.
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string SafeLockName(const std::string& Name) {
  std::string S;
  for (char C : Name) {
    bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
                 C == '_' || C == '.';
    S += Plain ? C : '_';
  }
  if (S.empty() || S[0] == '.') S.insert(0, "_");  // never "", "." or ".."
  return S;
}

}  // namespace

std::string RuntimeFolder() {
  const char* Dir = std::getenv("XDG_RUNTIME_DIR");
  struct stat St {};
  if (Dir && *Dir == '/' && ::stat(Dir, &St) == 0 && S_ISDIR(St.st_mode)) {
    std::string S = Dir;
    return S.back() == '/' ? S : S + "/";
  }
  return "/tmp/";
}

TSingleInstance::TSingleInstance(const std::string& Name)
    : FLockFileName(RuntimeFolder() + SafeLockName(Name) + ".lock") {}

TSingleInstance::~TSingleInstance() { Release(); }

// The lock file is left in place when released: removing it would let two processes lock two
// different files of the same name.
bool TSingleInstance::Acquire() {
  if (Fd >= 0) return true;
  int F = ::open(FLockFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (F < 0) return false;
  if (::flock(F, LOCK_EX | LOCK_NB) != 0) {
    ::close(F);
    return false;
  }
  Fd = F;
  return true;
}

void TSingleInstance::Release() {
  if (Fd < 0) return;
  ::flock(Fd, LOCK_UN);
  ::close(Fd);
  Fd = -1;
}
