/*
 * Checks that a named lock has one holder at a time, between two objects as well as two processes,
 * and that its file stays in the runtime folder whatever the name.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SysUtils.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  TTempFolder Temp{"runtime"};
  const std::string Dir = Temp.Path;
  TScopedEnv RuntimeFolder{"XDG_RUNTIME_DIR", Dir};
};

// Another process's attempt, as a second copy of the program would make it.
bool AcquiredInChild(const std::string& Name) {
  pid_t Pid = ::fork();
  if (Pid == 0) {
    // The child leaves by _exit, so it never runs the fixture's destructors or the test program's
    // exit handlers.
    TSingleInstance Other(Name);
    ::_exit(Other.Acquire() ? 0 : 1);
  }
  int Status = 0;
  ::waitpid(Pid, &Status, 0);
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

TEST_F(SingleInstanceTest, SecondHolderIsRefusedUntilRelease) {
  TSingleInstance First("Zarn Mutex");
  EXPECT_EQ(First.LockFileName(), Dir + "/Zarn_Mutex.lock");
  ASSERT_TRUE(First.Acquire());
  EXPECT_TRUE(First.Acquire());  // already held
  EXPECT_FALSE(AcquiredInChild("Zarn Mutex"));
  TSingleInstance Second("Zarn Mutex");
  EXPECT_FALSE(Second.Acquire());
  EXPECT_TRUE(AcquiredInChild("Other"));
  First.Release();
  EXPECT_TRUE(Second.Acquire());
}

TEST_F(SingleInstanceTest, NameCannotLeaveTheRuntimeFolder) {
  TSingleInstance Odd("../../etc/x");
  EXPECT_EQ(ExtractFilePath(Odd.LockFileName()), Dir + "/");
  // Each slash becomes "_", and a further "_" goes in front of the leading dot.
  EXPECT_EQ(ExtractFileName(Odd.LockFileName()), "_.._.._etc_x.lock");
}

}  // namespace
