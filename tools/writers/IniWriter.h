// Writes ini texts: "[Section]" headers, "Key=Value" lines and "; comment" lines, CR LF line ends,
// in the order they were added. Adding to a section that already exists appends to it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class TIniWriter {
 public:
  TIniWriter& Section(const std::string& Name);  // the section the following keys go to
  TIniWriter& Key(const std::string& Name, const std::string& Value);
  TIniWriter& Key(const std::string& Name, long long Value);
  TIniWriter& Comment(const std::string& Text);

  std::string Text() const;
  // Writes the text to a game path (atomically, folders created). Raises std::runtime_error.
  void SaveToFile(const std::string& FileName) const;

 private:
  struct TSection {
    std::string Name;
    std::vector<std::string> Lines;
  };
  std::vector<TSection> Sections;  // a leading unnamed section holds lines added before any header
  size_t CurrentIndex = 0;
  TSection& Current();
};
