// JISBitmapGlyphData (superclass BitmapGlyphData): the glyphs of one size of
// a Japanese bitmap font, all of one width and height, drawn straight into
// a pixel map's words by OR (or, for 2-bit glyphs, the darker pixel).
// Fields (16 bytes): decodeTable (reference, nil for plain glyphs),
// glyphOffset (32-bit, bytes a plain glyph takes), glyphWidth, glyphHeight,
// glyphRowBytes, pixelDepth (16-bit each; 1 or 2 bits a pixel).
//
// Plain glyph n is the bytes n x glyphOffset onward of the extra data.
// Compressed, the extra data begins with a directory of big-endian 16-bit
// words: word 0 the byte offset B of glyph 0's bit stream, word n (n >= 1)
// (start of glyph n's stream - B) / 4. A stream is read from the most
// significant bit, and gives the glyph's bytes column by column, each byte
// from the decode tree chosen by the byte above it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace jis_glyph_data {
inline constexpr uint32_t kDecodeTable = 0, kGlyphOffset = 4, kGlyphWidth = 8, kGlyphHeight = 10;
inline constexpr uint32_t kGlyphRowBytes = 12, kPixelDepth = 14;
inline constexpr uint32_t kWords = 4;
// The one buffer compressed glyphs are decoded into.
inline constexpr uint32_t kDecodeBufferSize = 72;
}  // namespace jis_glyph_data

// One step through a decode tree: the node byte `node` given one bit of the
// stream either moves on by an offset from the node or ends with an output
// byte; nodes 0xF1 to 0xFF are invalid. `next(k)` answers the k-th byte
// after the node (1 or 2), read only when the node's form has it.
struct JISTreeStep {
  bool valid = true;
  bool output = false;
  uint32_t value = 0;  // the move, or the output byte
};
template <typename Next>
JISTreeStep JISDecodeTreeStep(uint32_t node, uint32_t bit, Next next) {
  auto move = [](uint32_t by) { return JISTreeStep{.valid = true, .output = false, .value = by}; };
  auto output = [](uint32_t byte) { return JISTreeStep{.valid = true, .output = true, .value = byte}; };
  if (node <= 0x3F) return move(bit == 0 ? (node >> 3) & 7 : node & 7);
  if (node <= 0x7F) return move(bit == 0 ? node & 0x3F : next(1));
  if (node <= 0x9F) return bit == 0 ? move(node & 0x1F) : output(next(1));
  if (node <= 0xBF) return bit == 0 ? output(next(1)) : move(node & 0x1F);
  if (node <= 0xCF) return bit == 0 ? move((node & 0xF) * 256 + next(1)) : output(next(2));
  if (node <= 0xDF) return bit == 0 ? output(next(2)) : move((node & 0xF) * 256 + next(1));
  if (node <= 0xEF) return move(bit == 0 ? (node & 0xF) * 64 + next(1) / 4 : (next(1) & 3) * 256 + next(2));
  if (node == 0xF0) return output(bit == 0 ? next(1) : next(2));
  return JISTreeStep{.valid = false, .output = false, .value = 0};
}

// Rows above the baseline.
constexpr uint32_t JISGlyphAscent(uint32_t glyphHeight) { return (3 * glyphHeight + 3) / 4; }

// Decodes the glyph whose stream starts at bit 0 of `stream` (`streamBytes`
// bytes of data from there on) into `out` (rowBytes x height bytes), with
// the decode table's extra data; stops at the end of the data or at a
// node outside the table (the rest stays 0). Answers the bits read.
uint32_t DecodeJISGlyph(Address decodeTable, uint32_t decodeTableBytes, Address stream, uint32_t streamBytes,
                        uint32_t rowBytes, uint32_t height, uint8_t* out);

void JISBitmapGlyphData_DrawGlyphs(RAMReference self, const uint16_t* glyphNumbers, uint32_t count, int32_t baseline,
                                   const int16_t* positions, RAMReference pixelMap);

std::span<const SystemMethod> JISBitmapGlyphDataOperations();
void InstallJISBitmapGlyphDataRoutines();
