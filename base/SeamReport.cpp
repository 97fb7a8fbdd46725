/*
 * Turns a runtime type into a bare class name for the seam list: demangled first, then cut.
 */
#include "base/SeamReport.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "base/ProgramSeam.h"

std::string SeamClassName(const std::type_info& Type) {
  int Status = 0;
  // The demangler allocates its result with malloc, so the pointer must release it with free.
  std::unique_ptr<char, decltype(&std::free)> Plain(abi::__cxa_demangle(Type.name(), nullptr, nullptr, &Status),
                                                   &std::free);
  std::string Name = Status == 0 && Plain ? std::string(Plain.get()) : std::string(Type.name());
  // The last part of "(anonymous namespace)::TCharacterOrders" or "zarn::TLayer": past the last
  // "::" that stands outside template arguments.
  int Depth = 0;
  size_t From = 0;
  for (size_t I = 0; I + 1 < Name.size(); ++I) {
    if (Name[I] == '<') ++Depth;
    if (Name[I] == '>') --Depth;
    // For a::B<c::D> From stays at 3, giving B<c::D>, as the inner :: is at depth 1.
    if (Depth == 0 && Name[I] == ':' && Name[I + 1] == ':') From = I + 2;
  }
  return Name.substr(From);
}

void ReportBaseSeams(TSeamStates& States) { AddSeam(States, "ProgramSeam", ProgramSeam); }
