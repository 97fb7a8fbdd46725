// The program's path, arguments and version texts, and the machine's memory figures.
#include "platform/SysInfo.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/SysUtils.h"

#ifndef ZARN_FILE_VERSION
// The #ifndef guard lets a build pass its own version text with -D; this literal serves only when
// none was given.
#define ZARN_FILE_VERSION "0.1.0.0"
#endif
#ifndef ZARN_PRODUCT_VERSION
#define ZARN_PRODUCT_VERSION "0.1"
#endif
#ifndef ZARN_COMMENTS
#define ZARN_COMMENTS "Zarn for Linux"
#endif

namespace {

// Guards both the argument list and the version overrides. It is not recursive, so code holding it
// must not call ExeName or another function here that locks it.
std::mutex InfoMutex;

// Returns a reference into shared state, so callers hold InfoMutex for as long as they use it.
std::vector<std::string>& Arguments() {
  static std::vector<std::string> Args;
  return Args;
}

// An entry holding nullopt differs from no entry: it hides the compiled-in text, while a missing
// entry lets it through.
std::map<std::string, std::optional<std::string>>& VersionOverrides() {
  static std::map<std::string, std::optional<std::string>> Values;
  return Values;
}

// For example, say "hi" becomes "say ""hi""", and an empty argument becomes a bare pair of quotes
// so that it still shows in the joined line.
std::string QuoteArgument(const std::string& A) {
  if (!A.empty() && A.find_first_of(" \t\"") == std::string::npos) return A;
  std::string Q = "\"";
  for (char C : A) {
    if (C == '"') Q += '"';
    Q += C;
  }
  return Q + "\"";
}

// 3 GiB is 3221225472 bytes, above the int32 range, so it comes out as 2147483647.
int32_t Clamp32(uint64_t V) { return V > uint64_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(V); }

// A "Name:   123 kB" line of a /proc file, in bytes; -1 when absent.
int64_t ProcKilobytes(const char* File, const char* Name) {
  FILE* F = std::fopen(File, "r");
  if (!F) return -1;
  char Line[256];
  int64_t Value = -1;
  size_t Len = std::strlen(Name);
  while (std::fgets(Line, sizeof Line, F)) {
    // Requiring the colon stops a name that is only the beginning of a longer one from matching.
    // After an equal strncmp, Line[Len] is at worst the terminating zero, so the read stays inside
    // the buffer.
    if (std::strncmp(Line, Name, Len) == 0 && Line[Len] == ':') {
      long long Kb = 0;
      if (std::sscanf(Line + Len + 1, "%lld", &Kb) == 1) Value = static_cast<int64_t>(Kb) * 1024;
      break;
    }
  }
  std::fclose(F);
  return Value;
}

}  // namespace

void SetCommandLine(int argc, const char* const* argv) {
  std::lock_guard<std::mutex> Lock(InfoMutex);
  // The strings are copied, and an argc of zero or less leaves an empty list.
  Arguments().assign(argv, argv + (argc > 0 ? argc : 0));
}

int ParamCount() {
  std::lock_guard<std::mutex> Lock(InfoMutex);
  return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1;
}

std::string ParamStr(int Index) {
  // ExeName may take InfoMutex itself, so this call has to come before the lock below.
  if (Index == 0) return ExeName();
  std::lock_guard<std::mutex> Lock(InfoMutex);
  const auto& Args = Arguments();
  return Index > 0 && Index < static_cast<int>(Args.size()) ? Args[Index] : std::string();
}

std::string CmdLine() {
  std::lock_guard<std::mutex> Lock(InfoMutex);
  std::string S;
  // QuoteArgument never returns an empty text, so S is empty only before the first argument and
  // each later one gets its blank.
  for (const std::string& A : Arguments()) S += (S.empty() ? "" : " ") + QuoteArgument(A);
  return S;
}

std::string ExeName() {
  char Buf[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. If the
  // link can't be read, the stored argv[0] stands in.
  ssize_t N = ::readlink("/proc/self/exe", Buf, sizeof Buf - 1);
  if (N > 0) return std::string(Buf, static_cast<size_t>(N));
  std::lock_guard<std::mutex> Lock(InfoMutex);
  return Arguments().empty() ? std::string() : Arguments()[0];
}

std::string ExeFolder() {
  std::string Folder = ExtractFilePath(ExeName());
  // A bare program name has no folder part; "./" keeps the result usable as a prefix for file
  // names.
  return Folder.empty() ? "./" : Folder;
}

std::optional<std::string> VersionInfoString(const std::string& Name) {
  {
    // The inner block ends the lock as soon as the override has been looked up; the compiled-in
    // texts need none.
    std::lock_guard<std::mutex> Lock(InfoMutex);
    auto It = VersionOverrides().find(Name);
    if (It != VersionOverrides().end()) return It->second;
  }
  if (Name == "FileVersion") return std::string(ZARN_FILE_VERSION);
  if (Name == "ProductVersion") return std::string(ZARN_PRODUCT_VERSION);
  if (Name == "Comments") return std::string(ZARN_COMMENTS);
  return std::nullopt;
}

void SetVersionInfoString(const std::string& Name, std::optional<std::string> Value) {
  std::lock_guard<std::mutex> Lock(InfoMutex);
  VersionOverrides()[Name] = std::move(Value);
}

// Physical memory and swap from sysinfo(2) ("available" as the kernel estimates it); the paging
// file is memory plus swap, as the commit limit was; the address space is this process's limit.
void GlobalMemoryStatus(TMemoryStatus& Status) {
  // Resetting first means a failed sysinfo call leaves zeros, with dwLength still 32, and not the
  // caller's old figures.
  Status = TMemoryStatus{};
  struct sysinfo Info {};
  if (::sysinfo(&Info) != 0) return;
  const uint64_t Unit = Info.mem_unit ? Info.mem_unit : 1;
  const uint64_t TotalPhys = uint64_t(Info.totalram) * Unit;
  int64_t Available = ProcKilobytes("/proc/meminfo", "MemAvailable");
  // Where the MemAvailable line can't be read, free memory plus buffers is used in its place.
  const uint64_t AvailPhys = Available >= 0 ? uint64_t(Available) : uint64_t(Info.freeram + Info.bufferram) * Unit;
  const uint64_t TotalSwap = uint64_t(Info.totalswap) * Unit;
  const uint64_t FreeSwap = uint64_t(Info.freeswap) * Unit;

  struct rlimit Limit {};
  uint64_t TotalVirtual = (::getrlimit(RLIMIT_AS, &Limit) == 0 && Limit.rlim_cur != RLIM_INFINITY)
                              ? uint64_t(Limit.rlim_cur) : uint64_t(1) << 47;
  int64_t Used = ProcKilobytes("/proc/self/status", "VmSize");
  // An unknown usage, or one at or above the limit, gives 0, so the unsigned subtraction can't
  // wrap.
  uint64_t AvailVirtual = Used >= 0 && uint64_t(Used) < TotalVirtual ? TotalVirtual - uint64_t(Used) : 0;

  Status.dwLength = 32;
  // The min keeps the subtraction from wrapping if the available figure exceeds the total. With 8
  // GiB in all and 2 GiB available the load is 6 * 100 / 8 = 75.
  Status.dwMemoryLoad =
      TotalPhys ? static_cast<int32_t>((TotalPhys - std::min(AvailPhys, TotalPhys)) * 100 / TotalPhys) : 0;
  Status.dwTotalPhys = Clamp32(TotalPhys);
  Status.dwAvailPhys = Clamp32(AvailPhys);
  // The sums are formed in 64 bits and clamped afterwards; adding clamped values could overflow
  // int32.
  Status.dwTotalPageFile = Clamp32(TotalPhys + TotalSwap);
  Status.dwAvailPageFile = Clamp32(AvailPhys + FreeSwap);
  Status.dwTotalVirtual = Clamp32(TotalVirtual);
  Status.dwAvailVirtual = Clamp32(AvailVirtual);
}
