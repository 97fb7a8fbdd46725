// The one error-guard idiom: run a body, and on failure write one line to the log and carry on.
//
//   Guard("Error TSoundControl.PlayWave: ", [&] { ... });        // Log(text + message)
//   GuardError("TRLESprite.Draw ", [&] { ... });                  // LogError(text + message)
//   GuardTag("Main.FormShow", [&] { ... });                       // LogFmt(tag, message)
//   GuardErrorTag("TAStar.Create", [&] { ... });                  // LogErrorFmt(tag, message)
//
// Each returns true when the body finished, false when it raised. Bodies that return a value use
// the ...Value forms, which give Fallback on failure.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "base/LogFile.h"

namespace guard_detail {
inline std::string CurrentMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown exception";
  }
}
enum class TGuardLine { Plain, Error, Tag, ErrorTag };
inline void Write(TGuardLine Kind, std::string_view AText, const std::string& Message) {
  if (!Log) return;
  const std::string Text(AText);
  switch (Kind) {
    case TGuardLine::Plain: Log->Log(Text + Message); break;
    case TGuardLine::Error: Log->LogError(Text + Message); break;
    case TGuardLine::Tag: Log->LogFmt(Text, Message); break;
    case TGuardLine::ErrorTag: Log->LogErrorFmt(Text, Message); break;
  }
}
template <class F>
bool Run(TGuardLine Kind, std::string_view Text, F&& Body) {
  try {
    std::forward<F>(Body)();
    return true;
  } catch (...) {
    Write(Kind, Text, CurrentMessage());
    return false;
  }
}
template <class T, class F>
T RunValue(TGuardLine Kind, std::string_view Text, T Fallback, F&& Body) {
  try {
    return std::forward<F>(Body)();
  } catch (...) {
    Write(Kind, Text, CurrentMessage());
    return Fallback;
  }
}
}  // namespace guard_detail

template <class F> bool Guard(std::string_view Text, F&& Body) {
  return guard_detail::Run(guard_detail::TGuardLine::Plain, Text, std::forward<F>(Body));
}
template <class F> bool GuardError(std::string_view Text, F&& Body) {
  return guard_detail::Run(guard_detail::TGuardLine::Error, Text, std::forward<F>(Body));
}
template <class F> bool GuardTag(std::string_view Tag, F&& Body) {
  return guard_detail::Run(guard_detail::TGuardLine::Tag, Tag, std::forward<F>(Body));
}
template <class F> bool GuardErrorTag(std::string_view Tag, F&& Body) {
  return guard_detail::Run(guard_detail::TGuardLine::ErrorTag, Tag, std::forward<F>(Body));
}
template <class T, class F> T GuardValue(std::string_view Text, T Fallback, F&& Body) {
  return guard_detail::RunValue(guard_detail::TGuardLine::Plain, Text, std::move(Fallback), std::forward<F>(Body));
}
template <class T, class F> T GuardErrorValue(std::string_view Text, T Fallback, F&& Body) {
  return guard_detail::RunValue(guard_detail::TGuardLine::Error, Text, std::move(Fallback), std::forward<F>(Body));
}
template <class T, class F> T GuardTagValue(std::string_view Tag, T Fallback, F&& Body) {
  return guard_detail::RunValue(guard_detail::TGuardLine::Tag, Tag, std::move(Fallback), std::forward<F>(Body));
}
