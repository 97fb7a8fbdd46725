// Loading a shared object (an effects driver) and finding its entries.
#pragma once

#include <string>

using TLibHandle = void*;

// nullptr on failure; LibraryErrorText() then says why.
TLibHandle LoadLibrary(const std::string& FileName);
void* GetProcAddress(TLibHandle Lib, const std::string& Name);  // nullptr when absent
bool FreeLibrary(TLibHandle Lib);
// The text of the last failure of the three functions above on this thread ("" when none).
std::string LibraryErrorText();
