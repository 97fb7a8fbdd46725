// Writes conversation files ("conversations\" + name) and say-text files ("SayText.ini" and the
// files that "[file\section]" names) as the conversation window and the speech commands read them.
// Empty fields are left out, so a test writes only what it means.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct TConversationResponse {
  std::string Text{};       // RspTxt<n>: must not be empty (the list stops at the first empty one)
  std::string Condition{};  // RspCnd<n>: "" = always offered
  std::string Next{};       // NxtLn<n>: "" = the conversation ends after the script
  std::string Script{};     // Script<n>
};

struct TConversationSection {
  std::string Name{};
  std::string Say{};
  std::string Script{};   // run on entering the section
  std::string Special{};  // "GUID|script"
  std::vector<TConversationResponse> Responses{};
  std::string Closing{};  // RspDflt ("none": no closing response)
  std::string Back{};     // RspBack
};

struct TConversationFile {
  std::string Else{};                                       // [root] Else
  bool Random = false;                                    // [root] random
  std::vector<std::pair<std::string, std::string>> Starts{};  // [root] say<n> (condition), goto<n>
  std::string Default{};                                    // [root] Default
  std::string Image{};                                      // [CharacterID] Image
  std::vector<TConversationSection> Sections{};

  std::string Text() const;
  void SaveToFile(const std::string& FileName) const;  // a game path; raises std::runtime_error
};

struct TSayTextEntry {
  std::string Condition{};  // RspCnd<n>: must not be empty
  std::string Text{};       // RspTxt<n>
  std::string Script{};     // Script<n>
  std::string Color{};      // Color<n>: a colour name or number
};

struct TSayTextSection {
  std::string Name{};
  std::string Default{};  // RspDflt
  std::vector<TSayTextEntry> Entries{};
};

std::string SayTextFileText(const std::vector<TSayTextSection>& Sections);
void SaveSayTextFile(const std::string& FileName, const std::vector<TSayTextSection>& Sections);
