/*
 * Checks that the 16 and 32 bit helpers put the low byte first in strings, raw buffers and memory
 * streams.
 */
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

TEST(ByteOrder, NumbersAreStoredLeastSignificantByteFirst) {
  std::string S;
  AppendLE16(S, 0x1234);
  AppendLE32(S, 0xA1B2C3D4u);
  EXPECT_EQ(S, std::string("\x34\x12\xD4\xC3\xB2\xA1", 6));
  const auto* P = reinterpret_cast<const uint8_t*>(S.data());
  EXPECT_EQ(GetLE16(P), 0x1234);
  EXPECT_EQ(GetLE32(P + 2), 0xA1B2C3D4u);  // the top bit set survives as unsigned
  PutLE32(S, 2, 7);
  EXPECT_EQ(GetLE32(P + 2), 7u);
}

TEST(ByteOrder, StreamsReadWhatWasWrittenAndRaiseWhenShort) {
  TMemoryStream M;
  WriteLE16(M, 0xBEEF);
  WriteLE32(M, 0x80000001u);
  M.SetPosition(0);
  EXPECT_EQ(ReadLE16(M), 0xBEEF);
  EXPECT_EQ(ReadLE32(M), 0x80000001u);
  // Six bytes were written, so a four byte read from here finds only two.
  M.SetPosition(4);
  EXPECT_THROW(ReadLE32(M), std::exception);
}
