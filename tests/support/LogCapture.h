// The global Log on a file of its own, and reading what was written back.
#pragma once

#include <string>
#include <vector>

#include "base/LogFile.h"
#include "platform/Files.h"
#include "tests/support/TempFolder.h"

// The lines of a log text, split at "\r\n"; an unterminated tail is the last line.
inline std::vector<std::string> SplitCrLf(const std::string& Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  for (size_t At; (At = Text.find("\r\n", Start)) != std::string::npos; Start = At + 2)
    Lines.push_back(Text.substr(Start, At - Start));
  if (Start < Text.size()) Lines.push_back(Text.substr(Start));
  return Lines;
}

// A TLog on Name in Folder (the settings file "zarn.ini" of Folder, usually missing: level 0), set
// as the global Log while the object lives; the Log before it comes back afterwards.
class TLogCapture {
 public:
  explicit TLogCapture(const TTempFolder& Folder, const std::string& Name = "Zarn.log")
      : FileName(Folder.File(Name)), File(FileName, {}, Folder.File("zarn.ini")), Before(Log) {
    Log = &File;
  }
  ~TLogCapture() { Log = Before; }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  // Everything written so far, header included.
  std::string Text() {
    File.Flush();
    std::string Bytes;
    ReadFileBytes(FileName, Bytes);
    return Bytes;
  }

  const std::string FileName;
  TLog File;

 private:
  TLog* const Before;
};

// A captured log in a temporary folder of its own, for tests that need nothing else on disk.
class TTempLog {
 public:
  std::string Text() { return Capture.Text(); }

 private:
  TTempFolder Folder{"zarn_log_"};
  TLogCapture Capture{Folder};
};
