/*
 * Runs TLog against real files in a temporary folder and compares the exact text it leaves there.
 * A test opens a log through the fixture, writes some lines, then reads the file back, either
 * whole or just the part below the header. The debug setting, taken from the parameters or the
 * settings file, decides the header's first line, the form of the stamps and whether lines are
 * counted. State outside the log object, such as the current level, the last stamp and the message
 * hook, outlives a test, so the fixture resets it.
 */
#include "base/LogFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/SysInfo.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProgramSeamStub.h"
#include "tests/support/TempFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// The time of day that begins every stamp.
const std::string Time = "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]";

class LogFileTest : public ::testing::Test {
 protected:
  // Both values live outside the fixture. A LastStampMs left over from an earlier test would give
  // the first stamp at level one an elapsed time.
  void SetUp() override {
    LastStampMs = 0;
    CurrDbgLvl = 0;
  }
  // The outside pointer and the hook are cleared before the log is destroyed, so neither can lead
  // to a dead object.
  void TearDown() override {
    Log = nullptr;
    ShowMessageLogHook = nullptr;
    Current.reset();
  }
  void WriteIni(const std::string& Text) { ASSERT_TRUE(WriteFileAtomic(IniPath, Text)); }
  TLog& Open(const std::vector<std::string>& Args) {
    // The old log must be gone before the new one is built, because a second log on the same file
    // aborts. Assigning the new object alone would construct it while the old one still held the
    // file.
    Current.reset();
    Current = std::make_unique<TLog>(LogPath, Args, IniPath);
    Log = Current.get();
    return *Current;
  }
  std::string Contents() {
    std::string Bytes;
    EXPECT_TRUE(ReadFileBytes(LogPath, Bytes));
    return Bytes;
  }
  // The lines written after the header.
  std::vector<std::string> Body() {
    std::string Text = Contents();
    const std::string End = " ===== End Of Header =====\r\n\r\n";
    size_t At = Text.find(End);
    EXPECT_NE(At, std::string::npos);
    return SplitCrLf(Text.substr(At + End.size()));
  }

  // Declaration order matters: the paths are built from Temp, and Current, declared last, is
  // destroyed first, which closes the log before the folder object goes.
  TTempFolder Temp{"zarn_log_"};
  const std::string Folder = Temp.Path + "/", LogPath = Folder + "Zarn.log", IniPath = Folder + "zarn.ini";
  std::unique_ptr<TLog> Current;
};

TEST_F(LogFileTest, HeaderWithoutDebugHasNoSettingLineNorVersionLines) {
  TLog& L = Open({});
  EXPECT_EQ(L.DebugLevel, 0);
  EXPECT_EQ(L.DebugGroup, 0);
  EXPECT_EQ(L.FileName, LogPath);
  std::string Text = Contents();
  std::vector<std::string> Lines = SplitCrLf(Text);
  // Twelve is the minimum the checks below need: the program name, the empty line above the block,
  // eight numbered lines, another empty line and the end marker.
  ASSERT_GE(Lines.size(), 12u);
  EXPECT_EQ(Lines[0], ExtractFileName(ExeName()));
  EXPECT_THAT(Text, Not(HasSubstr("TLog.ParseCommandLine")));
  EXPECT_THAT(Text, Not(HasSubstr("FileVersion:")));
  EXPECT_THAT(Text, Not(HasSubstr("Commandline:")));
  // The memory block: eight numbered lines, then an empty line and the end marker.
  const char* const Tails[] = {" = Size of 'MemoryStatus' record", "% memory in use",
                               " Total Physical Memory in bytes", " Available Physical Memory in bytes",
                               " Total Bytes of Paging File", " Available bytes in paging file",
                               " User Bytes of Address space", " Available User bytes of address space"};
  size_t First = 0;
  while (First < Lines.size() && Lines[First].find(Tails[0]) == std::string::npos) ++First;
  // Same as First + 10 <= Lines.size(), so index First + 9, the end marker, exists. It also stops
  // the test when the block was not found.
  ASSERT_LT(First + 10, Lines.size() + 1);
  EXPECT_EQ(Lines[First], "32 = Size of 'MemoryStatus' record");
  EXPECT_EQ(Lines[First - 1], "");  // the empty line under the notices
  for (int i = 0; i < 8; ++i) {
    const std::string& Line = Lines[First + i];
    std::string Tail = Tails[i];
    int32_t Number = 0;
    // The tail is checked first, so the subtraction cannot go below zero. For "32 = Size of
    // 'MemoryStatus' record" the rest is "32", and each figure has to parse as a 32-bit integer.
    EXPECT_TRUE(Line.ends_with(Tail) && TryStrToInt(Line.substr(0, Line.size() - Tail.size()), Number)) << Line;
  }
  EXPECT_EQ(Lines[First + 8], "");
  EXPECT_EQ(Lines[First + 9], " ===== End Of Header =====");
  EXPECT_TRUE(Text.ends_with(" ===== End Of Header =====\r\n\r\n"));
}

TEST_F(LogFileTest, HeaderWithDebugStartsWithTheSettingLineAndHasVersionLines) {
  // The version strings are shared by the whole process. They are put back right after Open,
  // before the first ASSERT can leave the test early; the header has been written by then.
  std::optional<std::string> OldVersion = VersionInfoString("FileVersion");
  std::optional<std::string> OldComments = VersionInfoString("Comments");
  SetVersionInfoString("FileVersion", "1.2.3");
  SetVersionInfoString("Comments", std::nullopt);
  Open({"debug=all"});
  SetVersionInfoString("FileVersion", OldVersion);
  SetVersionInfoString("Comments", OldComments);

  std::string Text = Contents();
  // ALL acts as 0xFFFF: the low two bits give level 3 and the remaining bits give group FFFC.
  const std::string Setting = "TLog.ParseCommandLine Debug Set, CurrDbgGroup = FFFC, RealCurrDbgLvl = 3\r\n\r\n";
  ASSERT_TRUE(Text.starts_with(Setting)) << Text;
  EXPECT_TRUE(Text.substr(Setting.size()).starts_with(ExtractFileName(ExeName()) + "\r\n"));
  EXPECT_THAT(Text, HasSubstr("\r\n\r\nFileVersion: 1.2.3\r\nProductVersion: "));
  EXPECT_THAT(Text, HasSubstr("\r\nComments: No Comments\r\n\r\nCommandline: \r\n" + CmdLine() + "\r\n\r\n32 = "));
}

// One row of the table: the inputs, and the level, group and setting line they must produce. A
// value splits into its low two bits (level) and the rest (group), so $7 gives 3 and 4, and 6
// gives 2 and 4.
struct TDebugCase {
  std::vector<std::string> Args;
  std::optional<int> IniDebug;  // [Settings] Debug, or no settings file
  uint16_t Level, Group;
  // True whenever a parameter contains the debug text, even with an unusable value, or when the
  // settings file supplies a nonzero one.
  bool SettingLine;
};

TEST_F(LogFileTest, DebugSettingFromParameterOrSettingsFile) {
  const TDebugCase Cases[] = {
      {{"DEBUG=ALL"}, std::nullopt, 3, 0xFFFC, true},
      {{"  debug=all "}, std::nullopt, 3, 0xFFFC, true},
      {{"DEBUG=$7"}, std::nullopt, 3, 4, true},
      {{"DEBUG=5"}, 2, 1, 4, true},
      {{"DEBUG=abc"}, 2, 2, 0, true},       // invalid: the settings decide, the line is still written
      {{"DEBUG=abc"}, std::nullopt, 0, 0, true},
      {{"DEBUG="}, 1, 1, 0, true},
      {{"DEBUG=0"}, 2, 2, 0, true},
      {{"DEBUG=65536"}, 1, 1, 0, true},     // 16 bits: 65536 is 0
      {{"DEBUG=-1"}, std::nullopt, 0, 0, true},
      {{}, std::nullopt, 0, 0, false},
      {{}, 0, 0, 0, false},
      {{}, 6, 2, 4, true},
      {{"-x", "/nodebug=2", "DEBUG=3"}, std::nullopt, 2, 0, true},  // the first one containing it decides
      {{"MODE=1,DEBUG=3"}, std::nullopt, 0, 0, true},  // the value is behind the first "=": invalid
  };
  for (const TDebugCase& C : Cases) {
    std::string Label = (C.Args.empty() ? std::string("<none>") : C.Args.back()) + " ini " +
                        (C.IniDebug ? std::to_string(*C.IniDebug) : std::string("-"));
    // Removes the previous row's settings, so a row without IniDebug really runs with no file.
    DeleteFile(IniPath);
    if (C.IniDebug) WriteIni("[Settings]\r\nDebug=" + std::to_string(*C.IniDebug) + "\r\n");
    TLog& L = Open(C.Args);
    EXPECT_EQ(L.DebugLevel, C.Level) << Label;
    EXPECT_EQ(L.DebugGroup, C.Group) << Label;
    // One digit is the minimum width, so group 0 is written as "0" and 0xFFFC as "FFFC".
    std::string Expected = "TLog.ParseCommandLine Debug Set, CurrDbgGroup = " + IntToHex(C.Group, 1) +
                           ", RealCurrDbgLvl = " + std::to_string(C.Level) + "\r\n\r\n";
    EXPECT_EQ(Contents().starts_with(Expected), C.SettingLine) << Label;
  }
}

TEST_F(LogFileTest, ReadOnlySettingsFileIsMadeWritableAndStillRead) {
  // Section and key are in lower case here, unlike in the table test above, so the lookup has to
  // ignore case.
  WriteIni("[settings]\r\ndebug=1\r\n");
  ASSERT_TRUE(SetReadOnlyAttr(IniPath));
  EXPECT_EQ(Open({}).DebugLevel, 1);
  EXPECT_FALSE(IsReadOnly(IniPath));
}

TEST_F(LogFileTest, LineShapesAtLevelZero) {
  TLog& L = Open({});
  L.Log("TSoundControl.Setup: failed");
  L.LogFmt("Main.FormShow", "bad %d of %s", {int64_t(3), std::string("x")});
  L.LogError("GlimraxInit boom");
  // %x gives upper-case digits: 255 becomes FF. This call marks its line "ERROR:", while LogError
  // writes "Error:".
  L.LogErrorFmt("Name", "code %x", {int64_t(255)});
  L.LogTextFmt("Prefix", "%8.8d", {int64_t(42)});
  L.LogText("Application terminated");
  L.LogFmt("Broken", "%d", {std::string("not a number")});  // a bad format loses the line only
  std::vector<std::string> Lines = Body();
  // Seven calls but six lines: the mismatched format at the end leaves nothing in the file and
  // throws nothing to the caller.
  ASSERT_EQ(Lines.size(), 6u);
  EXPECT_THAT(Lines[0], MatchesRegex(Time + ": TSoundControl\\.Setup: failed"));
  EXPECT_THAT(Lines[1], MatchesRegex(Time + ": Main\\.FormShow bad 3 of x"));
  EXPECT_THAT(Lines[2], MatchesRegex(Time + " \\*\\*\\* Error: GlimraxInit boom"));
  EXPECT_THAT(Lines[3], MatchesRegex(Time + " \\*\\*\\* ERROR: Name code FF"));
  EXPECT_EQ(Lines[4], "Prefix 00000042");
  EXPECT_EQ(Lines[5], "Application terminated");
  EXPECT_EQ(CurrDbgLvl, 0);
}

TEST_F(LogFileTest, StampsAtLevelOneShowTheFrameOrTheElapsedTime) {
  TLog& L = Open({"DEBUG=1"});
  TProgramSeamStub Program;
  L.Log("first");   // no elapsed time before the first measuring stamp
  L.Log("second");
  // A nonzero frame takes the place of the elapsed time in the stamp, padded to eight digits:
  // 00012345.
  Program.Frame = 12345;
  L.LogError("in play");
  L.Log("in play too");
  std::vector<std::string> Lines = Body();
  ASSERT_EQ(Lines.size(), 4u);
  EXPECT_THAT(Lines[0], MatchesRegex(Time + ": first"));
  EXPECT_THAT(Lines[1], MatchesRegex(Time + " \\+\\{[0-9]{8}\\}: second"));
  EXPECT_THAT(Lines[2], MatchesRegex(Time + " 00012345 \\*\\*\\* Error: in play"));
  EXPECT_THAT(Lines[3], MatchesRegex(Time + " 00012345: in play too"));
  EXPECT_EQ(CurrDbgLvl, 1);
  EXPECT_NE(LastStampMs, 0);
}

TEST_F(LogFileTest, EveryFourThousandNinetySixthLinePumpsMessagesEvenEmptyOnes) {
  TLog& L = Open({});
  TProgramSeamStub Program;
  const int& Pumps = Program.Pumps;
  // The exception must not leave the logging call, and counting has to go on afterwards, as the
  // second pump below shows.
  Program.OnPump = [] { throw std::runtime_error("a failing pump is swallowed"); };
  int64_t SizeBefore = L.Size();
  for (int i = 0; i < 4095; ++i) L.LogText("");
  EXPECT_EQ(L.Size(), SizeBefore);  // empty texts write nothing...
  EXPECT_EQ(Pumps, 0);
  L.LogText("");                    // ...but count: the 4096th line pumps
  EXPECT_EQ(Pumps, 1);
  // These bring the count from 4096 to 8191, one short of the next multiple, so the LogError call
  // is the one that pumps. Header lines are not counted.
  for (int i = 0; i < 4095; ++i) L.Log("x");
  EXPECT_EQ(Pumps, 1);
  L.LogError("8192nd");
  EXPECT_EQ(Pumps, 2);
  EXPECT_EQ(L.LineCount, 8192);
}

TEST_F(LogFileTest, PumpGoesThroughTheApplicationWhenNoHookIsSet) {
  TLog& L = Open({});
  TWindowHandle Window = 0;
  int Delivered = 0;
  Window = AllocateWindow([&](TMessage&) { ++Delivered; });
  // Posting only queues the message; the handler runs when something pumps.
  PostMessage(Window, WM_USER);
  {
    TApplication App;
    // Puts the count one short of 4096, so the single Log call below pumps while App exists and
    // delivers the queued message.
    L.LineCount = 4095;
    L.Log("pumps");
  }
  DeallocateWindow(Window);
  RestartMainThreadCalls();
  EXPECT_EQ(Delivered, 1);
}

TEST_F(LogFileTest, FlushGroupFlushesEveryLineAndNeverPumps) {
  // 4 has no low bits set, so the level is 0 and only the group is active. In this mode lines are
  // written but LineCount stands still, so 4096 is never reached.
  TLog& L = Open({"DEBUG=4"});
  EXPECT_EQ(L.DebugLevel, 0);
  EXPECT_EQ(L.DebugGroup, 4);
  TProgramSeamStub Program;
  const int& Pumps = Program.Pumps;
  L.LineCount = 4095;  // the next counted line would pump
  for (int i = 0; i < 10; ++i) L.LogText("line");
  EXPECT_EQ(Pumps, 0);
  EXPECT_EQ(L.LineCount, 4095);
  EXPECT_EQ(Body().size(), 10u);
}

TEST_F(LogFileTest, WhileTerminatingLevelThreeDropsEverythingAndLowerLevelsWrite) {
  // Each pass reopens the log, which starts the file afresh, and builds a new stub, so Quitting
  // from the first pass does not carry over.
  for (const char* Param : {"DEBUG=3", "DEBUG=2"}) {
    TLog& L = Open({Param});
    TProgramSeamStub Program;
    L.Log("running");
    Program.Quitting = true;
    L.LogText("Terminating application...");
    L.Log("late");
    // At level 3 only "running", logged before Quitting was set, remains; at level 2 all three
    // lines are there.
    size_t Expected = std::string(Param) == "DEBUG=3" ? 1u : 3u;
    EXPECT_EQ(Body().size(), Expected) << Param;
  }
}

TEST_F(LogFileTest, ASecondLogOnTheSameFileAbortsAndLeavesTheFirstIntact) {
  TLog& First = Open({});
  First.Log("first copy runs");
  First.Flush();
  std::string Before = Contents();
  // Built directly, because Open would first destroy the log that holds the file. DEBUG=ALL would
  // add a setting line, so unchanged contents show that the abort comes before anything is
  // truncated or written.
  EXPECT_THROW((void)std::make_unique<TLog>(LogPath, std::vector<std::string>{"DEBUG=ALL"}, IniPath), EAbort);
  EXPECT_EQ(Contents(), Before);
  First.Log("still writing");
  EXPECT_EQ(Body().size(), 2u);
}

TEST_F(LogFileTest, AFileThatCannotBeCreatedAborts) {
  // The parent folders do not exist, and the constructor does not create them.
  EXPECT_THROW((void)std::make_unique<TLog>(Folder + "missing/folder/Zarn.log", std::vector<std::string>{}, IniPath),
               EAbort);
}

TEST_F(LogFileTest, ShowMessageWritesToTheLog) {
  // With the hook cleared beforehand, the message can reach the file only through what Open sets
  // up.
  ShowMessageLogHook = nullptr;
  Open({});
  ShowMessage("EnsureLoaded :3");
  std::vector<std::string> Lines = Body();
  ASSERT_EQ(Lines.size(), 1u);
  EXPECT_THAT(Lines[0], HasSubstr(": EnsureLoaded :3"));
}

}  // namespace
