// The conversation reader over arbitrary files: the input is written as a conversation file and as
// the say-text file, the conversation is opened with the guard, and rows chosen by the input's own
// bytes are clicked (section and response scripts run through the real interpreter), then the
// window is drawn; then each section name is looked up as a say-text line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/TalkFuzzWorld.h"
#include "platform/Display.h"

namespace {
constexpr int MaxClicks = 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TTalkFuzzWorld World;
  static TDDSurface Back(800, 600, TPixelFormat::pf565);
  World.Reset();
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  WriteFileAtomic(GamePath + "conversations/fuzz.cnv", Text);
  WriteFileAtomic(GamePath + "conversations/SayText.ini", Text);

  BeginConverse(World.Guard, "fuzz.cnv");
  TConversation& Window = *ConversationWindow;
  for (int I = 0; I < MaxClicks && Window.Active; ++I) {
    const int32_t Rows = Window.ResponseTargets.Count();
    const int32_t Row = Rows == 0 ? 0 : int32_t(Data[size_t(I) % (Size ? Size : 1)] % uint8_t(Rows + 1));
    Window.MouseMoved(300, ConversationLayout::RowTop + ConversationLayout::RowHeight * Row + 2);
    Window.Clicked(300, 0, 0, TMouseButton::mbLeft);
  }
  Window.Draw(Back);
  if (Window.Active) Window.EndConversation();

  TMemIniFile File;
  File.SetText(Text);
  TStringList Sections;
  File.ReadSections(Sections);
  TColor Color = 0;
  std::string Line;
  for (int32_t I = 0; I < Sections.Count() && I < 8; ++I) ParseSayText(World.Guard, "[" + Sections[I] + "]", Color, Line);
  return 0;
}
