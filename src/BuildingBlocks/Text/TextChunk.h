// Walking a text's byte stream in chunks.
//
// The stream of a text in the stream form (the extra data after the style
// list) is a sequence of chunks told apart by their first byte:
//   0x00-0x7F  7-bit run: this byte and every following byte below 0x80,
//              each one character
//   0x81-0xBF  16-bit run of (byte AND 0x3F) characters, two bytes each,
//              most significant first
//   0x80       16-bit run whose count is in the next two bytes
//   0xC0-0xCF  style change to (byte AND 0x3F)
//   0xD0-0xFF  style change to the index in the next two bytes
// A walker record (TextChunk) belongs to its caller; the one-entry chunk
// cache remembers the chunk last found, for whichever text, and is a hint
// only: it is used while its owner and its text's extra size still match.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr int8_t kNoTextChunk = 0;
inline constexpr int8_t k7BitTextChunk = 2;
inline constexpr int8_t k16BitTextChunk = 4;
inline constexpr int8_t kStyleChunk = 8;
// Walk masks.
inline constexpr uint32_t kCharacterChunks = 6;
inline constexpr uint32_t kStyleChunks = 8;
inline constexpr uint32_t kAllChunks = 14;

struct TextChunk {
  TextRange characterRange;
  uint32_t byteStart = 0;   // in the extra data, the style list included
  uint32_t byteLength = 0;
  uint32_t textOffset = 0;  // from the chunk's start to its first character
  uint16_t startStyle = 0;
  uint16_t endStyle = 0;
  uint32_t totalBytes = 0;  // the text's extra size when the walk began
  uint16_t numStyles = 0;
  int8_t chunkType = kNoTextChunk;

  uint32_t ByteEnd() const { return byteStart + byteLength; }
  uint32_t CharacterEnd() const { return characterRange.start + characterRange.length; }
  bool HasCharacters() const { return (chunkType & kCharacterChunks) != 0; }
};

// The number of style slots of a stream-form text (0 without a list).
uint16_t TextStyleCount(RAMReference text);

// Classifies the chunk at the record's byteStart, the bytes of the extra
// data given by byteAt(position); a chunk running past totalBytes is cut
// there.
template <typename ByteAt>
void ClassifyChunkBytes(const ByteAt& byteAt, TextChunk& chunk) {
  uint32_t at = chunk.byteStart;
  uint32_t left = chunk.totalBytes - at;
  uint8_t first = byteAt(at);
  chunk.endStyle = chunk.startStyle;
  chunk.textOffset = 0;
  if (first < 0x80) {
    uint32_t n = 1;
    while (n < left && byteAt(at + n) < 0x80) ++n;
    chunk.chunkType = k7BitTextChunk;
    chunk.characterRange.length = chunk.byteLength = n;
  } else if (first < 0xC0) {
    uint32_t header = 1;
    uint32_t n = first & 0x3F;
    if (n == 0) {
      header = 3;
      n = left >= 3 ? uint16_t(byteAt(at + 1) << 8 | byteAt(at + 2)) : 0;
    }
    // A run cut short by the end of the stream keeps its whole characters
    // and ends there.
    if (header > left) header = left;
    uint32_t fit = (left - header) / 2;
    bool cut = n > fit;
    if (cut) n = fit;
    chunk.chunkType = k16BitTextChunk;
    chunk.textOffset = header;
    chunk.characterRange.length = n;
    chunk.byteLength = cut ? left : header + 2 * n;
  } else {
    uint32_t n = first & 0x3F;
    chunk.chunkType = kStyleChunk;
    chunk.characterRange.length = 0;
    if (n < 16) {
      chunk.byteLength = 1;
      chunk.endStyle = uint16_t(n);
    } else if (left >= 3) {
      chunk.byteLength = 3;
      chunk.endStyle = uint16_t(byteAt(at + 1) << 8 | byteAt(at + 2));
    } else {
      chunk.byteLength = left;  // cut: changes nothing
    }
  }
}

// Classifies the chunk at the record's byteStart of the text's extra data;
// a chunk running past totalBytes is cut there.
void ClassifyChunk(Address extra, TextChunk& chunk);
void BeforeFirstChunk(RAMReference text, TextChunk& chunk);
// Advances to the next chunk of a kind in the mask; false at the end, with
// the start of characterRange the text's length and startStyle the style in
// effect there.
bool NextChunk(RAMReference text, uint32_t mask, TextChunk& chunk);
// A 7-bit run is trimmed to begin at the position; other chunks stay.
void AdjustTextChunk(uint32_t position, TextChunk& chunk);
// The character chunk with start <= position < end.
bool ChunkContainingCharacter(RAMReference text, uint32_t position, TextChunk& chunk);
// The first chunk of the mask with start <= point <= end (at a boundary the
// earlier chunk).
bool ChunkContainingPoint(RAMReference text, uint32_t point, uint32_t mask, TextChunk& chunk);

// Forgets the cached chunk when it is the text's (nil: whichever it is).
void InvalidateChunkCache(RAMReference owner = nilObject);
