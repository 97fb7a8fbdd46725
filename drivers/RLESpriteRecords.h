// The records the engine and an effects driver exchange, and the driver's call contract.
//
// A driver is a shared object "vrx_*.so" exporting StartupLibrary, which returns a table of at
// least VRXEntryCount entries. Every entry takes six pointer-sized values and returns six in the
// same array: values that are addresses (plane memory, frame data, records, texts) must hold a
// pointer on 64-bit systems, so the gate is pointer-sized; signed values travel sign-extended.
// An entry returns 0 on success; on failure anything else, with the address of a zero-terminated
// error text in the fifth value. This header is shared with the drivers and must stay plain.
#pragma once

#include <cstddef>
#include <cstdint>

// Pixel modes of the driver and of plane descriptions.
constexpr int32_t VRXMode555 = 1;
constexpr int32_t VRXMode565 = 2;
constexpr int32_t VRXMode888 = 3;  // a value of the contract; no driver here draws in it

// A 16-bit pixel plane: the top row at Bits, Pitch bytes from row to row.
struct TBitPlaneDesc {
  uint16_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Format = 0;   // VRXMode555 or VRXMode565
  int32_t Pitch = 0;    // bytes
  // A destination is drawn into at (X - OffsetX, Y - OffsetY). A source plane drawn as a shadow
  // names its ground point this way (see the driver's FORMAT.md); otherwise 0.
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
};

// One run-length frame: seven words that describe it (the driver's) and its data.
struct TRLEFrameHeader {
  uint32_t Words[7] = {};
  uint8_t* Data = nullptr;  // the frame's run-length bytes inside the sprite's one data block
};
// In a stream a header is eight 32-bit words, the eighth being the data position.
constexpr uint32_t RLEStreamHeaderSize = 32;

// Effect modes of the draw entries.
constexpr int32_t beNormal = 0;
constexpr int32_t beMono = 2;
constexpr int32_t beBlend = 4;
constexpr int32_t beShadow = 100;
constexpr int32_t beColorize = 2048;
constexpr int32_t beOutline = 8192;      // outline and the plane
constexpr int32_t beOutlineOnly = 8194;  // the outline alone

// The effect record of the draw entries: 32-bit words; only the fields of Mode carry meaning.
struct TBlitEffect {
  int32_t Mode = beNormal;     // word 0
  int32_t A = 0;               // word 1: source amount, per cent (blend, shadow)
  int32_t B = 0;               // word 2: destination amount, per cent (blend, shadow)
  int32_t Unused3 = 0;
  uint8_t Blue = 0, Green = 0, Red = 0, Unused4 = 0;  // word 4: the colour (one colour, outline)
  int32_t Unused5 = 0;
  int32_t Amount[3] = {};      // words 6..8: colourise amounts of red, green, blue, per cent
  int32_t Base[3] = {};        // words 9..11: colourise destination amounts, per cent
  int32_t Unused12 = 0, Unused13 = 0;
  int32_t Direction = 0;       // word 14: shadow direction in degrees
  int32_t LengthScale = 0;     // word 15: what Length is counted in (100: per cent)
  int32_t Length = 0;          // word 16: shadow length
};
static_assert(offsetof(TBlitEffect, Blue) == 16 && offsetof(TBlitEffect, Amount) == 24 &&
              offsetof(TBlitEffect, Base) == 36 && offsetof(TBlitEffect, Direction) == 56 &&
              offsetof(TBlitEffect, Length) == 64, "effect record words");

// The driver's entries by number.
constexpr int32_t VRXIdentify = 0;
constexpr int32_t VRXStart = 1;
constexpr int32_t VRXStop = 2;
constexpr int32_t VRXBuildFrame = 3;
constexpr int32_t VRXConvertFrame = 4;
constexpr int32_t VRXDrawFrame = 6;
constexpr int32_t VRXDrawBitPlane = 9;
constexpr int32_t VRXConvertColor = 12;
constexpr int32_t VRXEntryCount = 13;

using TVRXEntry = int32_t (*)(uintptr_t* Values);  // Values: six in, six out

// What a driver may say of itself when it is identified: the engine passes the address of a
// 32-bit word, cleared, as the identify entry's 2nd value, and a driver sets the bits of what it
// does beyond the family's contract. A driver that knows nothing of them leaves the word alone.
// The build entry writes no more than its 3rd value says (when that is not 0) and fails instead:
// the engine may then build a frame in one call into a buffer of its own choosing.
constexpr uint32_t VRXHonoursBuildBound = 1;

using TVRXStartup = const TVRXEntry* (*)();
constexpr const char* VRXStartupName = "StartupLibrary";
constexpr const char* VRXFamilyName = "Glimmerax";  // every driver's identification text begins so

// The size of the work buffer the engine hands a driver at start.
constexpr size_t VRXWorkBufferSize = 96000;
