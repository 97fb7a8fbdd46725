/*
 * Keeps page names in order without repeats, and a cursor into them: adding puts the cursor on the
 * first new page and NextEntry moves it on. Failures while adding or clearing are logged and not
 * passed on.
 */
#include "control/AdventureLog.h"

#include "base/ErrorGuard.h"
#include "base/LogFile.h"
#include "base/strFunctions.h"

namespace {
void LogTagged(const char* Tag, const std::exception& E) {
  if (Log) Log->LogFmt(Tag, "%s", {std::string(E.what())});
}
}  // namespace

TAdventureLog::TAdventureLog() { Entries.CaseSensitive = false; }

TAdventureLog::~TAdventureLog() = default;

int32_t TAdventureLog::AddLogEntry(const std::string& List) {
  int32_t Result = -1;
  try {
    // With 3 pages kept, two new names land at 3 and 4: Index stays 3 and the result is 4.
    Index = Entries.Count();
    const int32_t Fields = strTokenCount(List, ',');
    for (int32_t I = 0; I < Fields; ++I) {
      const std::string Name = strTokenAt(List, ',', I);
      if (Entries.IndexOf(Name) < 0) Result = Entries.Add(Name);
    }
    if (Result < 0) --Index;
  } catch (const std::exception& E) {
    LogTagged("TAdventureLog.AddLogEntry", E);
  }
  return Result;
}

void TAdventureLog::Clear() {
  try {
    Entries.Clear();
  } catch (const std::exception& E) {
    LogTagged("TAdventureLog.Clear", E);
  }
}

void TAdventureLog::NextEntry(std::string& Name) {
  Name.clear();
  Guard("Error TAdventureLog.NextEntry:", [&] {
    if (Index < Entries.Count() - 1) Name = Entries[++Index];
  });
}
