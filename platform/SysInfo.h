// Facts about the running program and the machine, for the log header and the game folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Keeps main's arguments (argv[0] included); call once at the start of main.
void SetCommandLine(int argc, const char* const* argv);
int ParamCount();                      // arguments after the program name
std::string ParamStr(int Index);       // 0: the executable's path; "" past the end
// The whole command line: the arguments joined with blanks, each with blanks, tabs, quotes or
// nothing in it double-quoted (inner quotes doubled).
std::string CmdLine();

std::string ExeName();     // the executable's real path (/proc/self/exe)
std::string ExeFolder();   // its folder, ending in "/"

// Version texts compiled into the program; nullopt when absent (the caller uses its defaults).
// Names: "FileVersion", "ProductVersion", "Comments".
std::optional<std::string> VersionInfoString(const std::string& Name);
// Tests and builds that know better may set (or clear with nullopt) a value.
void SetVersionInfoString(const std::string& Name, std::optional<std::string> Value);

// The memory-status record as the 32-bit platform filled it: every field a signed 32-bit value
// (quantities above the int32 range are clamped to 2147483647).
struct TMemoryStatus {
  int32_t dwLength = 32;
  int32_t dwMemoryLoad = 0;     // percent of physical memory in use
  int32_t dwTotalPhys = 0;
  int32_t dwAvailPhys = 0;
  int32_t dwTotalPageFile = 0;
  int32_t dwAvailPageFile = 0;
  int32_t dwTotalVirtual = 0;
  int32_t dwAvailVirtual = 0;
};
void GlobalMemoryStatus(TMemoryStatus& Status);
