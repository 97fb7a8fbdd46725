// The response-condition language and the text substitutions over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/TalkFuzzWorld.h"

// Runs one text through the condition tests, parenthesis stripping, substitutions and say-text
// parsing in turn, in a world built once and reset for each input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TTalkFuzzWorld World;
  World.Reset();
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  IsRspCndTrue(World.Guard, Text);
  RemoveOuterParens(Text);
  CheckGGOOne(World.Guard, Text);
  CheckFlagAll(World.Guard, Text);
  // The length picks the gender: 7 bytes give "male", 8 "female".
  World.Hero->Gender = Size % 2 ? "male" : "female";
  SubstituteAll(Text);
  TColor Color = 0;
  std::string Line;
  ParseSayText(World.Guard, Text, Color, Line);
  return 0;
}
