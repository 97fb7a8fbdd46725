// Writes BMP files of the kinds the game's art may come in, for fixtures and generated art, plus a
// few drawing helpers for generated pictures. The picture is a TBitmap (draw on its canvas).
#pragma once

#include <string>

#include "platform/Graphics.h"

enum class TBmpKind {
  bk1Bit, bk4Bit, bk8Bit,  // paletted: the picture's colours in order of first use (too many raise)
  bk4BitRLE, bk8BitRLE,    // run-length paletted
  bk16Bit555,              // 16-bit, no masks (5-5-5)
  bk16Bit565,              // 16-bit with bit-field masks 5-6-5
  bk24Bit, bk32Bit,
};

struct TBmpOptions {
  TBmpKind Kind = TBmpKind::bk24Bit;
  bool TopDown = false;   // rows stored top first (negative height); not for the run-length kinds
  bool V5Header = false;  // the 124-byte header (bit-field masks inside it) instead of the 40-byte one
};

// The file's bytes. Raises std::invalid_argument for a picture the kind cannot hold.
std::string BmpBytes(const TBitmap& Picture, const TBmpOptions& Options = {});
// Writes the file (folders made as needed); raises EFCreateError when it cannot.
void WriteBmpFile(const std::string& Path, const TBitmap& Picture, const TBmpOptions& Options = {});

// Generated-art helpers.
void FillGradient(TBitmap& Picture, const TRect& Area, TColor From, TColor To, bool Vertical);
void FillChecker(TBitmap& Picture, int32_t Cell, TColor A, TColor B);
