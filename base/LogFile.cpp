#include "base/LogFile.h"

#include <chrono>
#include <ctime>

#include "base/ProgramSeam.h"
#include "base/fileFunctions.h"
#include "platform/Messages.h"
#include "platform/Profile.h"
#include "platform/SysInfo.h"

TLog* Log = nullptr;
int32_t CurrDbgLvl = 0;
int32_t LastStampMs = 0;

namespace {

const char* const CRLF = "\r\n";
constexpr int32_t MsPerDay = 24 * 60 * 60 * 1000;
constexpr uint16_t FlushGroupBit = 4;
constexpr uint16_t PumpEvery = 4096;

// The product's notice lines, written under the program's name at the top of every log.
const char* const NoticeLines[] = {
    "Zarn - isometric action role-playing game engine",
    "This file is written afresh at every start of the program.",
};

struct TTimeOfDay {
  std::string Text;     // "HH:MM:SS"
  int32_t MsOfDay = 0;  // milliseconds since midnight
};

// One reading of the wall clock, so the text and the milliseconds belong to the same instant.
TTimeOfDay Now() {
  using namespace std::chrono;
  auto Stamp = system_clock::now();
  std::time_t Seconds = system_clock::to_time_t(Stamp);
  auto Ms = duration_cast<milliseconds>(Stamp.time_since_epoch()).count() % 1000;
  std::tm Local{};
  localtime_r(&Seconds, &Local);
  TTimeOfDay Result;
  Result.Text = Format("%2.2d:%2.2d:%2.2d", {int64_t(Local.tm_hour), int64_t(Local.tm_min), int64_t(Local.tm_sec)});
  Result.MsOfDay = ((Local.tm_hour * 60 + Local.tm_min) * 60 + Local.tm_sec) * 1000 + int32_t(Ms);
  return Result;
}

bool ApplicationTerminating() {
  if (ProgramSeam) return ProgramSeam->Terminating();
  return Application && Application->Terminated;
}

void PumpMessages() {
  if (ProgramSeam) ProgramSeam->ProcessMessages();
  else if (Application) Application->ProcessMessages();
}

uint32_t ViewFrameCounter() { return ProgramSeam ? ProgramSeam->FrameCounter() : 0; }

// "DEBUG=" value: a number (decimal, "$" hexadecimal) or "ALL"; false when invalid.
bool ParseDebugValue(const std::string& Text, uint16_t& Value) {
  if (Text.empty()) return false;
  if ((Text[0] >= '0' && Text[0] <= '9') || Text[0] == '$') {
    int32_t Number = 0;
    if (!TryStrToInt(Text, Number)) return false;
    Value = static_cast<uint16_t>(Number);
    return true;
  }
  if (Text == "ALL") {
    Value = 0xFFFF;
    return true;
  }
  return false;
}

// The settings file is prepared for writing first (its folder made, a read-only bit cleared), as
// every file the program may later write back.
uint16_t ReadDebugSetting(const std::string& IniFile) {
  try {
    PrepareFileForWrite(IniFile);
    return static_cast<uint16_t>(ReadProfileInteger(IniFile, "Settings", "Debug", 0));
  } catch (...) {
    return 0;  // an unreadable settings file gives level 0
  }
}

}  // namespace

TLog::TLog(const std::string& FileName, const std::vector<std::string>& Args, const std::string& IniFile) try
    : TFileStream(FileName, uint32_t(fmCreate) | uint32_t(fmShareExclusive)), FileName(FileName) {
  if (!ShowMessageLogHook)
    ShowMessageLogHook = [](const std::string& Text) {
      if (::Log) ::Log->Log(Text);
    };
  ParseCommandLine(Args, IniFile);
  WriteHeader(Args);
} catch (...) {
  // The file is held by another copy of the program or cannot be made: fail without a message.
  throw EAbort("");
}

void TLog::ParseCommandLine(const std::vector<std::string>& Args, const std::string& IniFile) {
  bool Found = false;
  uint16_t Value = 0;
  for (const std::string& Arg : Args) {
    std::string Param = Trim(UpperCase(Arg));
    if (Param.find("DEBUG=") == std::string::npos) continue;
    Found = true;
    if (!ParseDebugValue(Trim(Param.substr(Param.find('=') + 1)), Value)) Value = 0;
    break;
  }
  if (Value == 0) Value = ReadDebugSetting(IniFile);
  DebugLevel = Value & 3;
  DebugGroup = Value & 0xFFFC;
  if (Found || Value != 0) {
    std::string Line = "TLog.ParseCommandLine" +
                       Format(" Debug Set, CurrDbgGroup = %x, RealCurrDbgLvl = %d",
                              {int64_t(DebugGroup), int64_t(DebugLevel)}) +
                       CRLF + CRLF;
    try {
      WriteBuffer(Line.data(), static_cast<int64_t>(Line.size()));
    } catch (...) {
    }
  }
}

void TLog::WriteHeader(const std::vector<std::string>& /*Args*/) {
  try {
    auto Put = [this](const std::string& Text) {
      std::string Line = Text + CRLF;
      WriteBuffer(Line.data(), static_cast<int64_t>(Line.size()));
    };
    Put(ExtractFileName(ExeName()));
    for (const char* Notice : NoticeLines) Put(Notice);
    Put("");
    if (DebugLevel > 0) {
      Put("FileVersion: " + VersionInfoString("FileVersion").value_or("VersionError"));
      Put("ProductVersion: " + VersionInfoString("ProductVersion").value_or("VersionError"));
      Put("Comments: " + VersionInfoString("Comments").value_or("No Comments"));
      Put("");
      Put("Commandline: ");
      Put(CmdLine());
      Put("");
    }
    TMemoryStatus MemoryStatus;
    MemoryStatus.dwLength = 32;
    GlobalMemoryStatus(MemoryStatus);
    Put(IntToStr(MemoryStatus.dwLength) + " = Size of 'MemoryStatus' record");
    Put(IntToStr(MemoryStatus.dwMemoryLoad) + "% memory in use");
    Put(IntToStr(MemoryStatus.dwTotalPhys) + " Total Physical Memory in bytes");
    Put(IntToStr(MemoryStatus.dwAvailPhys) + " Available Physical Memory in bytes");
    Put(IntToStr(MemoryStatus.dwTotalPageFile) + " Total Bytes of Paging File");
    Put(IntToStr(MemoryStatus.dwAvailPageFile) + " Available bytes in paging file");
    Put(IntToStr(MemoryStatus.dwTotalVirtual) + " User Bytes of Address space");
    Put(IntToStr(MemoryStatus.dwAvailVirtual) + " Available User bytes of address space");
    Put("");
    Put(" ===== End Of Header =====");
    Put("");
  } catch (...) {
  }
}

std::string TLog::Stamp() {
  TTimeOfDay Time = Now();
  std::string Result = Time.Text;
  if (CurrDbgLvl >= 1) {
    uint32_t Frame = ViewFrameCounter();
    if (Frame != 0) {
      Result += Format(" %8.8d", {int64_t(Frame)});
    } else {
      if (LastStampMs != 0) {
        int32_t Elapsed = Time.MsOfDay - LastStampMs;
        if (Elapsed < 0) Elapsed += MsPerDay;  // the previous stamp was before midnight
        Result += Format(" +{%8.8d}", {int64_t(Elapsed)});
      }
      LastStampMs = Time.MsOfDay;
    }
  }
  return Result;
}

// Write steps 3 to 5 (the caller did steps 1 and 2). Stamped lines get the time stamp in front
// of Body. An empty unstamped Body writes nothing but still counts as a line.
void TLog::WriteLine(const std::string& Body, bool Stamped) {
  try {
    std::string Line = Stamped ? Stamp() + Body : Body;
    if (!Line.empty()) {
      Line += CRLF;
      WriteBuffer(Line.data(), static_cast<int64_t>(Line.size()));
    }
    if (DebugGroup & FlushGroupBit) {
      FlushToDisk();
    } else if (++LineCount % PumpEvery == 0) {
      try {
        PumpMessages();
      } catch (...) {
      }
    }
  } catch (...) {
  }
}

namespace {
// Write steps 1 and 2: copy the debug setting (all but LogText) and drop everything at level 3
// or more while the application terminates.
bool Refresh(TLog& L, bool CopySetting) {
  if (CopySetting) {
    CurrDbgLvl = L.DebugLevel;
    L.CurrDbgGroup = L.DebugGroup;
  }
  return !(CurrDbgLvl >= 3 && ApplicationTerminating());
}

// The text of a formatted operation; a bad format or argument loses the line, never raises.
bool TryFormat(const std::string& Fmt, std::initializer_list<TVarRec> Args, std::string& Out) {
  try {
    Out = Format(Fmt, Args);
    return true;
  } catch (...) {
    return false;
  }
}
}  // namespace

void TLog::Log(const std::string& Msg) {
  if (Refresh(*this, true)) WriteLine(": " + Msg, true);
}

void TLog::LogFmt(const std::string& Name, const std::string& Fmt, std::initializer_list<TVarRec> Args) {
  std::string Text;
  if (Refresh(*this, true) && TryFormat(Fmt, Args, Text)) WriteLine(": " + Name + " " + Text, true);
}

void TLog::LogError(const std::string& Msg) {
  if (Refresh(*this, true)) WriteLine(" *** Error: " + Msg, true);
}

void TLog::LogErrorFmt(const std::string& Name, const std::string& Fmt, std::initializer_list<TVarRec> Args) {
  std::string Text;
  if (Refresh(*this, true) && TryFormat(Fmt, Args, Text)) WriteLine(" *** ERROR: " + Name + " " + Text, true);
}

void TLog::LogTextFmt(const std::string& Prefix, const std::string& Fmt, std::initializer_list<TVarRec> Args) {
  std::string Text;
  if (Refresh(*this, true) && TryFormat(Fmt, Args, Text)) WriteLine(Prefix + " " + Text, false);
}

void TLog::LogText(const std::string& Msg) {
  if (Refresh(*this, false)) WriteLine(Msg, false);
}

void TLog::Flush() {
  try {
    FlushToDisk();
  } catch (...) {
  }
}
