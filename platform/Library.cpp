// Shared objects through the dynamic loader.
#include "platform/Library.h"

#include <dlfcn.h>

#include "platform/Files.h"

namespace {

thread_local std::string LastError;

void NoteError(const std::string& Fallback) {
  const char* Text = ::dlerror();
  LastError = Text ? Text : Fallback;
}

}  // namespace

// A name with a folder is a game path and goes through the resolver; a bare name is left to the
// loader's search (system libraries).
TLibHandle LoadLibrary(const std::string& FileName) {
  LastError.clear();
  if (FileName.empty()) {
    LastError = "no library name";
    return nullptr;
  }
  bool HasFolder = FileName.find_first_of("\\/") != std::string::npos;
  std::string Real = HasFolder ? ResolvePath(FileName) : FileName;
  ::dlerror();
  void* Lib = ::dlopen(Real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!Lib) NoteError("cannot load " + Real);
  return Lib;
}

void* GetProcAddress(TLibHandle Lib, const std::string& Name) {
  LastError.clear();
  if (!Lib) {
    LastError = "no library";
    return nullptr;
  }
  ::dlerror();
  void* Entry = ::dlsym(Lib, Name.c_str());
  if (!Entry) NoteError("no entry " + Name);
  return Entry;
}

bool FreeLibrary(TLibHandle Lib) {
  LastError.clear();
  if (!Lib) return false;
  if (::dlclose(Lib) == 0) return true;
  NoteError("cannot free the library");
  return false;
}

std::string LibraryErrorText() { return LastError; }
