// Little-endian numbers as every file the game reads and writes stores them, whatever the host's
// byte order: 16 and 32 bits, read from and written to a byte buffer, appended to a string, read
// from and written to a stream. The one place for byte order; no reader or writer spells it out.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Classes.h"

inline uint16_t GetLE16(const uint8_t* P) { return uint16_t(P[0] | (P[1] << 8)); }
inline uint32_t GetLE32(const uint8_t* P) {
  return uint32_t(P[0]) | (uint32_t(P[1]) << 8) | (uint32_t(P[2]) << 16) | (uint32_t(P[3]) << 24);
}

inline void PutLE16(uint8_t* P, uint16_t V) {
  P[0] = uint8_t(V);
  P[1] = uint8_t(V >> 8);
}
inline void PutLE32(uint8_t* P, uint32_t V) {
  for (int I = 0; I < 4; ++I) P[I] = uint8_t(V >> (8 * I));
}
// The same into a byte string (a file being built), at At or appended.
inline void PutLE16(std::string& S, size_t At, uint16_t V) { PutLE16(reinterpret_cast<uint8_t*>(S.data() + At), V); }
inline void PutLE32(std::string& S, size_t At, uint32_t V) { PutLE32(reinterpret_cast<uint8_t*>(S.data() + At), V); }
inline void AppendLE16(std::string& S, uint16_t V) { S.resize(S.size() + 2); PutLE16(S, S.size() - 2, V); }
inline void AppendLE32(std::string& S, uint32_t V) { S.resize(S.size() + 4); PutLE32(S, S.size() - 4, V); }

// From and to a stream: a short stream raises as ReadBuffer does.
inline uint16_t ReadLE16(TStream& Stream) {
  uint8_t B[2];
  Stream.ReadBuffer(B, 2);
  return GetLE16(B);
}
inline uint32_t ReadLE32(TStream& Stream) {
  uint8_t B[4];
  Stream.ReadBuffer(B, 4);
  return GetLE32(B);
}
inline void WriteLE16(TStream& Stream, uint16_t V) {
  uint8_t B[2];
  PutLE16(B, V);
  Stream.WriteBuffer(B, 2);
}
inline void WriteLE32(TStream& Stream, uint32_t V) {
  uint8_t B[4];
  PutLE32(B, V);
  Stream.WriteBuffer(B, 4);
}
