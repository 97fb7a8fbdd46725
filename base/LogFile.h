// The program's one log file. Every unit writes its progress lines, warnings and caught errors here.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

class TLog : public TFileStream {
 public:
  // Creates or truncates FileName exclusively; raises EAbort when it cannot (another copy runs).
  // Args are the command-line parameters without the program name; IniFile is the settings file
  // read for [Settings] Debug when no "DEBUG=" parameter decides.
  TLog(const std::string& FileName, const std::vector<std::string>& Args, const std::string& IniFile);
  ~TLog() override = default;

  void Log(const std::string& Msg);
  void LogFmt(const std::string& Name, const std::string& Fmt, std::initializer_list<TVarRec> Args = {});
  void LogError(const std::string& Msg);
  void LogErrorFmt(const std::string& Name, const std::string& Fmt, std::initializer_list<TVarRec> Args = {});
  void LogTextFmt(const std::string& Prefix, const std::string& Fmt, std::initializer_list<TVarRec> Args = {});
  void LogText(const std::string& Msg);
  void Flush();

  uint16_t LineCount = 0;
  uint16_t DebugLevel = 0;
  uint16_t DebugGroup = 0;
  std::string FileName;
  uint16_t CurrDbgGroup = 0;

 private:
  void ParseCommandLine(const std::vector<std::string>& Args, const std::string& IniFile);
  void WriteHeader(const std::vector<std::string>& Args);
  void WriteLine(const std::string& Line, bool Stamped);
  std::string Stamp();
};

extern TLog* Log;            // created first and freed last by the program
extern int32_t CurrDbgLvl;   // the debug level as last copied from Log
extern int32_t LastStampMs;  // milliseconds since midnight of the last elapsed-time stamp

