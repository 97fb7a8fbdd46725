/*
 * Reads environment variables and answers the CI question, where an unset variable means no.
 */
#include "platform/Environment.h"

#include <cstdlib>

#include "platform/SysUtils.h"

const char* SystemEnv(const char* Name) { return std::getenv(Name); }

bool RunsUnderCI(const TEnvLookup& Env) {
  const char* CI = Env("CI");
  return CI && SameText(CI, "true");
}
