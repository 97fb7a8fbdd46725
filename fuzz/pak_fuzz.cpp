// Archive directories and entries from arbitrary bytes: the reader must log and leave out what is bad.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/dtPakFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Path = FuzzWriteInput("pak_fuzz.ag", Data, Size);
  TPakFile Pak;
  Pak.Open(Path);
  for (int i = 0; i < Pak.Count(); ++i) {
    TPakStream Stream = Pak.GetEntryByName(Pak.Entry(i)->Name);
    if (Stream) Stream->Size();
  }
  return 0;
}
