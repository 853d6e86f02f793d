// The blitter's record of one transfer and its line procedures: the
// routines that combine one raster row of a source, a mask or a pattern
// with a destination row, a 32-bit word at a time, under the run program of
// the band (the run list of MaskRuns.h: skips, unmasked segments, masked
// segments with one mask word per data word).
//
// Pixel words are read and stored through the memory API, most significant
// byte first. The bitwise operations (copy, exclusive-or, or, and) work on
// bit patterns at every depth; the grey operations (highlight, darken,
// lighten) read 2-bit pixels as levels 0 (white) to 3 (black), all sixteen
// pixels of a word at once. The shifting procedures read their shifted
// operand as a bit stream rotated left by modeRot, one word ahead.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

struct BitBlitVars;

// A line procedure of CopyPixels and MatchPixels, of MaskPixels, of
// FillMask; a conversion of one source row into a buffer (rotation in bits,
// word count minus one); the fetcher of a raster source.
using BlitLineFunction = void (*)(BitBlitVars* vars, Address source, Address destination);
using MaskFunction = void (*)(BitBlitVars* vars, Address source, Address mask, Address destination);
using FillFunction = void (*)(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
using ScaleFunction = void (*)(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);

// One source of a transfer (A: the source of CopyPixels and MatchPixels,
// the mask of MaskPixels and FillMask; B: the image of MaskPixels).
struct BlitSource {
  RAMReference pixelMap;
  PixelBox originalBox;  // the raster box before word alignment, for ReadPixels
  RasterState state;     // read: the row address (an offset while unlocked)
  uint32_t readBase = 0;
  ScaleFunction scaleProc = nullptr;
  uint16_t scaleDbra = 0;
  int16_t scaleRot = 0;
  ReadRasterFunction getProc = nullptr;
  Address getWrite, getRead;
  Address bufWrite, bufRead;
};

struct BitBlitVars {
  BlitLineFunction blitProc = nullptr;
  MaskFunction maskProc = nullptr;
  FillFunction fillProc = nullptr;
  BlitSource a;
  BlitSource b;
  RAMReference dstPixels;
  RAMReference dstPixelsBuffer;
  uint32_t dstPixelsOffset = 0;
  PixelBox originalDstBox;
  uint32_t dstWriteBase = 0;
  uint32_t dstWrite = 0;  // the current row (an offset from the block while unlocked)
  Address clipRuns;
  uint16_t modeDbra = 0;
  int16_t modeRot = 0;
  int16_t dstRow = 0;
  int16_t dstPower = 0;
  int16_t blitVert = 0;
  uint32_t matchColor = 0;
  uint32_t well[4] = {};
};

// The transfer modes' fields.
inline constexpr uint32_t kTransferOperationMask = 3;
inline constexpr uint32_t kTransferBitwise = 4;
inline constexpr uint32_t kTransferDrawsNothing = 8 | 16;

// Walks a run program over one row: row.Skip(bytes) for every skip (the
// first entry included), row.BeginSpan() and row.EndSpan() around each span
// of adjacent segments, row.Solid(words) for an unmasked segment and
// row.Masked(mask) for each word of a masked one.
template <class Row>
inline void WalkRunProgram(Address runs, Row& row) {
  row.Skip(Board::Load32(runs));
  runs += 4;
  for (;;) {
    uint32_t entry = Board::Load32(runs);
    runs += 4;
    bool masked = (entry & 0x80000000u) != 0;
    row.BeginSpan();
    for (;;) {
      uint32_t words = (entry & 0xFFFF) + 1;
      if (masked) {
        for (uint32_t i = 0; i < words; ++i, runs += 4) row.Masked(Board::Load32(runs));
      } else {
        row.Solid(words);
      }
      entry = Board::Load32(runs);
      runs += 4;
      if ((entry & 0x80000000u) == 0) break;
      masked = !masked;
    }
    row.EndSpan();
    if (entry == 0) return;
    row.Skip(entry);
  }
}

// Whether the run program is a single unmasked segment: a first skip, then
// `words` words copied whole, then the end. Every row of a band takes the
// same program, so an aligned copy can find this once per band.
inline bool IsSingleSolidSegment(Address runs, uint32_t& skip, uint32_t& words) {
  uint32_t entry = Board::Load32(runs + 4);
  if ((entry & 0x80000000u) != 0 || Board::Load32(runs + 8) != 0) return false;
  skip = Board::Load32(runs);
  words = (entry & 0xFFFF) + 1;
  return true;
}

// The line procedures, by transfer: copy, exclusive-or, or, and, then the
// three grey operations of 2-bit maps.
void CopyBlit(BitBlitVars* vars, Address source, Address destination);
void XorBlit(BitBlitVars* vars, Address source, Address destination);
void OrBlit(BitBlitVars* vars, Address source, Address destination);
void AndBlit(BitBlitVars* vars, Address source, Address destination);
void Hilite2Blit(BitBlitVars* vars, Address source, Address destination);
void Dark2Blit(BitBlitVars* vars, Address source, Address destination);
void Lite2Blit(BitBlitVars* vars, Address source, Address destination);
void ShiftCopyBlit(BitBlitVars* vars, Address source, Address destination);
void ShiftXorBlit(BitBlitVars* vars, Address source, Address destination);
void ShiftOrBlit(BitBlitVars* vars, Address source, Address destination);
void ShiftAndBlit(BitBlitVars* vars, Address source, Address destination);

void CopyMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void XorMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void OrMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void AndMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void Hilite2Mask(BitBlitVars* vars, Address source, Address mask, Address destination);
void Dark2Mask(BitBlitVars* vars, Address source, Address mask, Address destination);
void Lite2Mask(BitBlitVars* vars, Address source, Address mask, Address destination);
void ShiftCopyMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void ShiftXorMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void ShiftOrMask(BitBlitVars* vars, Address source, Address mask, Address destination);
void ShiftAndMask(BitBlitVars* vars, Address source, Address mask, Address destination);

void CopyFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void XorFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void OrFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void AndFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void Hilite2Fill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void Dark2Fill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void Lite2Fill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void ShiftCopyFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void ShiftXorFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void ShiftOrFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);
void ShiftAndFill(BitBlitVars* vars, uint32_t colour, Address mask, Address destination);

// The grey rules' word forms, on sixteen 2-bit pixels: highlight swaps 0
// and v and keeps the rest; darken adds and saturates at 3; lighten
// (taking the source itself) gives max(d + s - 3, 0) where mask has bits.
uint32_t Hilite2Word(uint32_t d, uint32_t v);
uint32_t Dark2Word(uint32_t d, uint32_t v);
uint32_t Lite2Word(uint32_t d, uint32_t s, uint32_t mask = 0xFFFFFFFFu);

// The choice by transfer mode and destination power: the aligned procedure
// (null where the mode has none at that depth: a grey operation on a
// destination of other than 1 or 2 bits), the shifting one (bitwise only).
BlitLineFunction ChooseBlitLine(uint32_t mode, int16_t power);
BlitLineFunction ChooseShiftBlitLine(uint32_t mode);
MaskFunction ChooseMaskLine(uint32_t mode, int16_t power);
MaskFunction ChooseShiftMaskLine(uint32_t mode);
FillFunction ChooseFillLine(uint32_t mode, int16_t power);
FillFunction ChooseShiftFillLine(uint32_t mode);
// Whether the mode takes a grey operation at this power (so that a rotated
// source needs an aligned copy first).
bool IsGreyTransfer(uint32_t mode, int16_t power);
