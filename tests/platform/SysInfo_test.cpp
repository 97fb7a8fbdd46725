/*
 * Installs an argument list, reads it back as parameters and as one command line, then checks the
 * running program's path, its version texts and its memory figures. The command line and the
 * version texts are process-wide settings, so a value set in one test stays for the next.
 */
#include "platform/SysInfo.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/Files.h"

namespace {

TEST(SysInfo, CommandLineKeepsArgumentsAndQuotesBlanks) {
  const char* Argv[] = {"/opt/zarn/zarn", "debug=all", "two words", "say \"hi\"", ""};
  // The count of 5 includes the program itself, hence a ParamCount of 4. In the joined line an
  // argument with a blank is quoted, an inner quote is doubled and an empty argument becomes a
  // bare pair of quotes.
  SetCommandLine(5, Argv);
  EXPECT_EQ(ParamCount(), 4);
  EXPECT_EQ(ParamStr(1), "debug=all");
  EXPECT_EQ(ParamStr(4), "");
  EXPECT_EQ(ParamStr(5), "");
  EXPECT_EQ(CmdLine(), "/opt/zarn/zarn debug=all \"two words\" \"say \"\"hi\"\"\" \"\"");
  SetCommandLine(0, nullptr);
  EXPECT_EQ(ParamCount(), 0);
}

TEST(SysInfo, ExecutableAndItsFolder) {
  EXPECT_EQ(ExeName().substr(ExeName().rfind('/') + 1), program_invocation_short_name);
  EXPECT_EQ(ExeName()[0], '/');
  EXPECT_TRUE(FileExists(ExeName()));
  std::string Folder = ExeFolder();
  ASSERT_FALSE(Folder.empty());
  EXPECT_EQ(Folder.back(), '/');
  EXPECT_EQ(Folder + ExeName().substr(Folder.size()), ExeName());
  EXPECT_EQ(ParamStr(0), ExeName());
}

TEST(SysInfo, VersionTextsCanBeAbsent) {
  EXPECT_TRUE(VersionInfoString("FileVersion").has_value());
  EXPECT_TRUE(VersionInfoString("ProductVersion").has_value());
  EXPECT_FALSE(VersionInfoString("LegalTrademarks").has_value());
  SetVersionInfoString("Comments", std::nullopt);
  EXPECT_FALSE(VersionInfoString("Comments").has_value());
  SetVersionInfoString("Comments", "a build");
  EXPECT_EQ(VersionInfoString("Comments").value_or(""), "a build");
}

TEST(SysInfo, MemoryStatusFitsTheSigned32BitRecord) {
  TMemoryStatus M;
  // Zeroed first, so the 32 read later must come from the call.
  M.dwLength = 0;
  GlobalMemoryStatus(M);
  EXPECT_EQ(M.dwLength, 32);
  EXPECT_GE(M.dwMemoryLoad, 0);
  EXPECT_LE(M.dwMemoryLoad, 100);
  EXPECT_GT(M.dwTotalPhys, 0);
  EXPECT_GE(M.dwAvailPhys, 0);
  EXPECT_LE(M.dwAvailPhys, M.dwTotalPhys);
  EXPECT_GE(M.dwTotalPageFile, M.dwTotalPhys);
  EXPECT_GT(M.dwTotalVirtual, 0);
  EXPECT_LE(M.dwAvailVirtual, M.dwTotalVirtual);
}

}  // namespace
