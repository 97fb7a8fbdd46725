// The layers of a composite read straight from their run-length frames, without drawing them into
// a plane: a body's pixels taken from the frontmost layer that covers each, a silhouette's filled
// in one colour, and rows of marked pixels written out as a frame's runs.
//
// Rows of pixels and marks are given by their first element; a mask row holds bit X for column X
// and one word more than its columns need, which stays clear.
#pragma once

#include <array>
#include <cstdint>

#include "base/RLESprite.h"
#include "mapengine/characterart/CharacterResourceComposites.h"
#include "platform/Types.h"

// A layer of a composite's image whose runs can be read: their pieces (plane coordinates, drawn at
// the plane's corner) and the frame's data they lie in.
struct TRunLayer {
  const TRunPiece* Pieces = nullptr;
  uint32_t Count = 0;
  const uint8_t* Data = nullptr;
};
struct TRunLayers {
  std::array<TRunLayer, MaxLayerStack> Layers;
  int32_t Count = 0;
};

// The words of a mask row for Width columns.
inline uint32_t MaskWords(uint32_t Width) { return (Width + 63) / 64 + 1; }

// Each pixel the layers' runs cover, taken from the frontmost layer (the last) that covers it, put
// into Pixels (Union's pixels, Union.Width() to a row) and marked in Mask (MaskWords to a row,
// cleared by the caller). Union holds every run. Pixels that no run covers are left as they were.
void MergeLayerRuns(const TRunLayers& Layers, const TRect& Union, uint16_t* Pixels, uint64_t* Mask);
// Every pixel of Pixels (Box's pixels, Box.Width() to a row) that a run of the layers covers
// becomes Pixel, every other one Key. Box holds every run.
void FillLayerRuns(const TRunLayers& Layers, const TRect& Box, uint16_t Pixel, uint16_t Key, uint16_t* Pixels);
// The stretches of marked pixels of a row of Width columns, left to right, added to the writer's
// current row as its runs, their pixels taken from Row.
void WriteMarkedRuns(TRunFrameWriter& Writer, const uint16_t* Row, const uint64_t* Mask, uint32_t Width);

// Whether runs are copied 32 pixels a move where the processor can (else by the plain copies).
extern bool CopyRunsInBlocks;
