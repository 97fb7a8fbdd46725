// The environment as the back-end choices read it: through an injectable lookup, so tests pass
// their own, and with the continuous-integration rule stated once.
#pragma once

#include <functional>

// Reads an environment variable; nullptr when unset.
using TEnvLookup = std::function<const char*(const char* Name)>;

// The process environment (getenv).
const char* SystemEnv(const char* Name);

// CI = "true" (any case): the run has neither a screen nor a sound card to use.
bool RunsUnderCI(const TEnvLookup& Env);
