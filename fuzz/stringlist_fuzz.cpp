// String lists from arbitrary bytes: text split into lines, comma and delimited text, a list
// file loaded from disk, each turned back into text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Classes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  TStringList Lines;
  Lines.SetText(Text);
  Lines.Text();
  Lines.CommaText();
  TStringList Comma;
  Comma.SetCommaText(Text);
  Comma.CommaText();
  TStringList Bars;
  Bars.SetDelimitedText('|', Text);
  Bars.DelimitedText('|');
  TStringList File;
  try {
    File.LoadFromFile(FuzzWriteInput("stringlist_fuzz.txt", Data, Size));
  } catch (const std::exception&) {
  }
  return 0;
}
