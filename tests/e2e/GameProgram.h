// Runs the built game program on a demo game folder written afresh into a temporary folder, and
// reads what it wrote to "Zarn.log".
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Display.h"
#include "platform/Files.h"
#include "platform/Graphics.h"
#include "platform/Profile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/DemoFrontEnd.h"

extern char** environ;

namespace gameprogram {

namespace fs = std::filesystem;

inline const std::string BuiltGame = std::string(ZARN_GAME_DIR) + "/zarn";
inline const std::string BuiltDriver = std::string(ZARN_GAME_DIR) + "/vrx_soft.so";
inline const std::string DemoBuilder = std::string(ZARN_GAME_DIR) + "/../zarn_demo";
// The seed of every game run that names none.
inline const std::string DefaultSeed = "seed=1";

// A stamped line "HH:MM:SS: text" (a frame or elapsed-time stamp may follow the time).
inline bool IsStampedLine(const std::string& Line, const std::string& Text) {
  return Line.size() > Text.size() + 2 && Line.compare(Line.size() - Text.size(), Text.size(), Text) == 0 &&
         Line.compare(Line.size() - Text.size() - 2, 2, ": ") == 0;
}

// How many times What occurs in Text (the log's lines of one kind).
inline size_t CountOf(const std::string& Text, const std::string& What) {
  size_t N = 0;
  for (size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1)) ++N;
  return N;
}

// The pixels inside Box within Tolerance of Colour in each channel (a screenshot went through 16 bits).
inline int CountNear(const TBitmap& Shot, TRect Box, TColor Colour, int Tolerance = 12) {
  int N = 0;
  for (int32_t y = Box.Top; y < Box.Bottom; ++y)
    for (int32_t x = Box.Left; x < Box.Right; ++x) {
      const TColor P = Shot.Pixel(x, y);
      N += std::abs(GetRValue(P) - GetRValue(Colour)) <= Tolerance &&
           std::abs(GetGValue(P) - GetGValue(Colour)) <= Tolerance &&
           std::abs(GetBValue(P) - GetBValue(Colour)) <= Tolerance;
    }
  return N;
}

// Shot shows Picture (as the demo drew it, through the display's 16 bits) at each of Points.
inline void ExpectShowsPicture(const TBitmap& Shot, const TBitmap& Picture, const std::vector<TPoint>& Points,
                               const std::string& What, int Tolerance = 4) {
  for (TPoint P : Points) {
    const TColor Want = ColorFrom16(ColorTo16(Picture.Pixel(P.X, P.Y), TPixelFormat::pf565), TPixelFormat::pf565);
    EXPECT_EQ(CountNear(Shot, Rect(P.X, P.Y, P.X + 1, P.Y + 1), Want, Tolerance), 1)
        << What << " at " << P.X << "," << P.Y;
  }
}

// Shot shows the main menu's cover as the demo drew it, at full brightness.
inline void ExpectTheMainMenu(const TBitmap& Shot) {
  ExpectShowsPicture(Shot, *MakeFrontEndPicture("interface\\QuelvaneCover2.bmp"),
                     {{100, 100}, {400, 150}, {700, 300}, {340, 488}}, "the menu");
}

class GameProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(BuiltGame) && fs::exists(BuiltDriver) && fs::exists(DemoBuilder))
        << "build the targets zarn, vrx_soft and zarn_demo first (" << BuiltGame << ", " << DemoBuilder << ")";
    fs::create_directory(Runtime);
    // The demo builder draws the art with the game folder's effects driver.
    fs::copy_file(BuiltDriver, Game + "vrx_soft.so");
    ASSERT_EQ(Run(DemoBuilder, {Game}), 0);
    fs::copy_file(BuiltGame, Game + "zarn");
  }

  // Starts Program headless and silent, with its own lock folder (so parallel tests do not meet at
  // the single-instance lock), from "/" (the game folder must not depend on the working folder).
  // The game is seeded with DefaultSeed unless Args name their own "seed=": every run draws alike.
  pid_t Start(const std::string& Program, const std::vector<std::string>& Args) {
    std::vector<std::string> Env;
    const std::vector<std::string> Dropped = {"XDG_RUNTIME_DIR=", "ZARN_DISPLAY=", "ZARN_SOUND=", "DISPLAY=",
                                              "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "CI="};
    for (char** E = environ; *E; ++E) {
      const std::string V = *E;
      bool Keep = true;
      for (size_t I = 0; I < Dropped.size(); ++I)
        if (V.rfind(Dropped[I], 0) == 0 && (I < 3 || WithoutDisplay)) Keep = false;
      if (Keep) Env.push_back(V);
    }
    Env.push_back("XDG_RUNTIME_DIR=" + Runtime);
    if (!WithoutDisplay) Env.push_back("ZARN_DISPLAY=headless");
    Env.push_back("ZARN_SOUND=silent");
    for (const std::string& Extra : ExtraEnv) {  // later entries win
      const std::string Name = Extra.substr(0, Extra.find('=') + 1);
      std::erase_if(Env, [&](const std::string& V) { return V.rfind(Name, 0) == 0; });
      Env.push_back(Extra);
    }
    std::vector<std::string> Argv = {Program};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    const bool Seeded =
        std::any_of(Args.begin(), Args.end(), [](const std::string& A) { return A.rfind("seed=", 0) == 0; });
    if (fs::path(Program).filename() == "zarn" && !Seeded) Argv.push_back(DefaultSeed);
    std::vector<char*> ArgP, EnvP;
    for (std::string& A : Argv) ArgP.push_back(A.data());
    for (std::string& E : Env) EnvP.push_back(E.data());
    ArgP.push_back(nullptr);
    EnvP.push_back(nullptr);
    const pid_t Child = ::fork();
    if (Child == 0) {
      if (::chdir("/") != 0) ::_exit(126);
      if (!StderrFile.empty()) {
        const int Fd = ::open(StderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (Fd >= 0) ::dup2(Fd, 2);
      }
      ::execve(ArgP[0], ArgP.data(), EnvP.data());
      ::_exit(127);
    }
    return Child;
  }
  // Waits for the child to end; its exit code (-1 when it was killed). While it runs, Poll is
  // called now and then. A hung program is killed far beyond any normal run.
  int Wait(pid_t Child, const std::string& Program, const std::function<void()>& Poll = nullptr) {
    if (Child < 0) return -1;
    auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(RunTimeLimit);
    int Status = 0;
    while (::waitpid(Child, &Status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > Deadline) {
        ::kill(Child, SIGKILL);
        ::waitpid(Child, &Status, 0);
        ADD_FAILURE() << Program << " did not end";
        return -1;
      }
      if (Poll) Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  }
  int Run(const std::string& Program, const std::vector<std::string>& Args) {
    return Wait(Start(Program, Args), Program);
  }
  int RunGame(const std::vector<std::string>& Args = {}) { return Run(Game + "zarn", Args); }

  std::string LogText() {
    std::string Text;
    EXPECT_TRUE(ReadFileBytes(Game + "Zarn.log", Text));
    return Text;
  }
  // The lines after the header.
  std::vector<std::string> BodyLines() {
    std::string Text;
    ReadFileBytes(Game + "Zarn.log", Text);
    std::vector<std::string> Body;
    bool InBody = false;
    for (const std::string& L : SplitCrLf(Text)) {
      if (InBody && !L.empty()) Body.push_back(L);
      if (L.find("===== End Of Header =====") != std::string::npos) InBody = true;
    }
    return Body;
  }
  bool HasStampedLine(const std::string& Text) {
    for (const std::string& L : BodyLines())
      if (IsStampedLine(L, Text)) return true;
    return false;
  }
  // Checks that Texts appear as stamped lines in this order.
  void ExpectStampedInOrder(const std::vector<std::string>& Texts) {
    std::vector<std::string> Body = BodyLines();
    size_t At = 0;
    for (const std::string& Text : Texts) {
      while (At < Body.size() && !IsStampedLine(Body[At], Text)) ++At;
      EXPECT_LT(At, Body.size()) << "missing or out of order: " << Text << "\nlog:\n" << LogText();
    }
  }
  void ExpectShutDownLines() {
    std::vector<std::string> Body = BodyLines();
    ASSERT_GE(Body.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(Body.end() - 3, Body.end()),
              (std::vector<std::string>{"Terminating application...", "Terminating application...",
                                        "Application terminated"}));
  }

  // The game logs every blow and spell (the "where" lines then carry damage and power used).
  void LogCombat() { ASSERT_TRUE(WriteProfileString(Game + "zarn.ini", "Settings", "LogCombat", "true")); }
  // A screenshot's file in the game folder, and the picture read back from it.
  std::string Shot(const std::string& Name) const { return Game + Name + ".bmp"; }
  std::unique_ptr<TBitmap> Picture(const std::string& Name) const {
    auto B = std::make_unique<TBitmap>();
    B->LoadFromFile(Shot(Name));
    return B;
  }

  // How long a run may take before it counts as hung and is killed.
  int RunTimeLimit = 120;
  // "NAME=value" entries that replace or add to the environment of the started programs.
  std::vector<std::string> ExtraEnv;
  // A machine without a display, and headless not asked for (the default: headless asked for).
  bool WithoutDisplay = false;
  std::string StderrFile;  // where the program's terminal lines go ("" : the test's own stderr)

  TTempFolder Temp{"zarn_e2e_"};
  const std::string Game = fs::canonical(Temp.Path).string() + "/", Runtime = Game + "run/";
};

}  // namespace gameprogram
