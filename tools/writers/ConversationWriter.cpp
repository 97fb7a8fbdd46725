/*
 * Turns conversations and say-texts held in memory into INI files. Two builders walk the
 * structures and fill an INI writer, opening each section before adding its keys. The public
 * functions run a builder and then either return the text or save it, so both ways give the same
 * content. Lists become keys numbered from 1, and most optional fields are dropped when empty.
 */
#include "tools/writers/ConversationWriter.h"

#include "tools/writers/IniWriter.h"

namespace {
void KeyUnlessEmpty(TIniWriter& Ini, const std::string& Name, const std::string& Value) {
  if (!Value.empty()) Ini.Key(Name, Value);
}

TIniWriter ConversationIni(const TConversationFile& File) {
  TIniWriter Ini;
  Ini.Section("root");
  KeyUnlessEmpty(Ini, "Else", File.Else);
  if (File.Random) Ini.Key("random", "true");
  // No count is written when there are no starts.
  if (!File.Starts.empty()) Ini.Key("count", static_cast<long long>(File.Starts.size()));
  for (size_t I = 0; I < File.Starts.size(); ++I) {
    const std::string N = std::to_string(I + 1);
    // Both keys of a start are written even when empty, so each number keeps its pair.
    Ini.Key("say" + N, File.Starts[I].first).Key("goto" + N, File.Starts[I].second);
  }
  KeyUnlessEmpty(Ini, "Default", File.Default);
  if (!File.Image.empty()) Ini.Section("CharacterID").Key("Image", File.Image);
  for (const TConversationSection& Section : File.Sections) {
    Ini.Section(Section.Name);
    KeyUnlessEmpty(Ini, "Say", Section.Say);
    KeyUnlessEmpty(Ini, "script", Section.Script);
    KeyUnlessEmpty(Ini, "special", Section.Special);
    for (size_t I = 0; I < Section.Responses.size(); ++I) {
      const TConversationResponse& R = Section.Responses[I];
      const std::string N = std::to_string(I + 1);
      // Written unconditionally, unlike the response's other keys. Numbers follow the position in
      // the list, so an empty text is not skipped and later responses do not move up.
      Ini.Key("RspTxt" + N, R.Text);
      KeyUnlessEmpty(Ini, "RspCnd" + N, R.Condition);
      KeyUnlessEmpty(Ini, "NxtLn" + N, R.Next);
      KeyUnlessEmpty(Ini, "Script" + N, R.Script);
    }
    KeyUnlessEmpty(Ini, "RspDflt", Section.Closing);
    KeyUnlessEmpty(Ini, "RspBack", Section.Back);
  }
  return Ini;
}

TIniWriter SayTextIni(const std::vector<TSayTextSection>& Sections) {
  TIniWriter Ini;
  for (const TSayTextSection& Section : Sections) {
    Ini.Section(Section.Name);
    KeyUnlessEmpty(Ini, "RspDflt", Section.Default);
    for (size_t I = 0; I < Section.Entries.size(); ++I) {
      const TSayTextEntry& E = Section.Entries[I];
      const std::string N = std::to_string(I + 1);
      // Here the condition is the key that is written in any case and the text is optional, the
      // reverse of a conversation's responses.
      Ini.Key("RspCnd" + N, E.Condition);
      KeyUnlessEmpty(Ini, "RspTxt" + N, E.Text);
      KeyUnlessEmpty(Ini, "Script" + N, E.Script);
      KeyUnlessEmpty(Ini, "Color" + N, E.Color);
    }
  }
  return Ini;
}
}  // namespace

std::string TConversationFile::Text() const { return ConversationIni(*this).Text(); }

void TConversationFile::SaveToFile(const std::string& FileName) const { ConversationIni(*this).SaveToFile(FileName); }

std::string SayTextFileText(const std::vector<TSayTextSection>& Sections) { return SayTextIni(Sections).Text(); }

void SaveSayTextFile(const std::string& FileName, const std::vector<TSayTextSection>& Sections) {
  SayTextIni(Sections).SaveToFile(FileName);
}
