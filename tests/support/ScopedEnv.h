// An environment variable set for as long as the object lives, then put back as it was (unset
// again when it was unset).
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TScopedEnv {
 public:
  TScopedEnv(const std::string& Name, const std::string& Value) : Name(Name), Before(Get(Name)) {
    ::setenv(Name.c_str(), Value.c_str(), 1);
  }
  ~TScopedEnv() {
    if (Before) ::setenv(Name.c_str(), Before->c_str(), 1);
    else ::unsetenv(Name.c_str());
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  static std::optional<std::string> Get(const std::string& Name) {
    const char* Value = std::getenv(Name.c_str());
    return Value ? std::optional<std::string>(Value) : std::nullopt;
  }
  const std::string Name;
  const std::optional<std::string> Before;
};
