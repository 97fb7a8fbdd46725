#include "control/Program.h"

#include <csignal>

#include "base/globalDeclare.h"
#include "control/mainwindow/AniDemo.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"
#include "platform/SysInfo.h"

namespace {

const char* const InstanceLockName = "MorvaskZarnik";

// An interrupt or a termination request closes the window as its close box would: the log gets
// its shut-down lines. Only a flag is set here; the window's sound tick acts on it.
extern "C" void OnStopSignal(int) { RequestStop(); }

class TStopSignals {
 public:
  TStopSignals() {
    Interrupt = std::signal(SIGINT, OnStopSignal);
    Terminate = std::signal(SIGTERM, OnStopSignal);
  }
  ~TStopSignals() {
    std::signal(SIGINT, Interrupt == SIG_ERR ? SIG_DFL : Interrupt);
    std::signal(SIGTERM, Terminate == SIG_ERR ? SIG_DFL : Terminate);
  }
  TStopSignals(const TStopSignals&) = delete;
  TStopSignals& operator=(const TStopSignals&) = delete;

 private:
  void (*Interrupt)(int);
  void (*Terminate)(int);
};

}  // namespace

int TZarnProgram::Run() {
  GamePath = ExeFolder();
  // Another copy holds the log: this one ends without a word.
  if (!CreateMainLog()) return 0;
  bool EndedWell = true;
  {
    TSingleInstance Instance(InstanceLockName);
    if (Instance.Acquire()) EndedWell = RunMainWindow();
  }
  FreeMainLog();
  return EndedWell ? 0 : 1;
}

bool TZarnProgram::RunMainWindow() {
  TStopSignals Signals;
  TApplication App;
  Application = &App;
  App.Title = "Zarnik";
  bool EndedWell = false;
  {
    TfrmMain Form;
    Form.FormShow();
    if (!Form.Closing) App.Run();
    EndedWell = !Form.ProgramFailed;
    Form.FreeAll();
  }
  Application = nullptr;
  return EndedWell;
}
