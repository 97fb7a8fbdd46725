/*
 * Loads the C library, calls a function found in it by name, and checks that failed loads, lookups
 * and frees report failure through their results and the error text.
 */
#include "platform/Library.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Library, LoadsFindsAndFreesAnEntry) {
  TLibHandle Lib = LoadLibrary("libc.so.6");
  ASSERT_NE(Lib, nullptr) << LibraryErrorText();
  using StrLen = size_t (*)(const char*);
  // The lookup knows only the name, so this type must match the real signature of strlen.
  auto Entry = reinterpret_cast<StrLen>(GetProcAddress(Lib, "strlen"));
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry("four"), 4u);
  EXPECT_EQ(GetProcAddress(Lib, "NoSuchEntry"), nullptr);
  EXPECT_NE(LibraryErrorText().find("NoSuchEntry"), std::string::npos);
  EXPECT_TRUE(FreeLibrary(Lib));
}

TEST(Library, FailuresSayWhy) {
  EXPECT_EQ(LoadLibrary("/no/such/folder/vrx_none.so"), nullptr);
  EXPECT_NE(LibraryErrorText().find("vrx_none.so"), std::string::npos);
  EXPECT_EQ(LoadLibrary(""), nullptr);
  EXPECT_FALSE(LibraryErrorText().empty());
  EXPECT_EQ(GetProcAddress(nullptr, "StartupLibrary"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
