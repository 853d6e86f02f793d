/*
 * Walks a text's byte stream one chunk at a time, carrying the character position and the style in
 * effect from each chunk to the next in the caller's record. BeforeFirstChunk sets the record up,
 * NextChunk advances it, and the two searches resume from the cached chunk when it does not lie
 * beyond the target, or else start over. NextChunk caches each chunk it returns, so nearby lookups
 * in one text avoid a walk from the beginning.
 */
#include "BuildingBlocks/Text/TextChunk.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit RAMReference gCachedChunkOwner;
TAVEL_SYSTEM_GLOBAL constinit TextChunk gCachedChunk;

void CacheChunk(RAMReference text, const TextChunk& chunk) {
  gCachedChunkOwner = text;
  gCachedChunk = chunk;
}

// The cached chunk, when it is the text's and the text has not changed size
// since (every change of a text's bytes empties the cache, but a text
// restored by an aborted change is not told).
bool ChunkFromCache(RAMReference text, TextChunk& chunk) {
  if (gCachedChunkOwner.IsNil() || gCachedChunkOwner != text) return false;
  if (gCachedChunk.totalBytes != Object_ExtraSize(text)) {
    InvalidateChunkCache();
    return false;
  }
  chunk = gCachedChunk;
  return true;
}

}  // namespace

// Clearing the owner is enough: the chunk left behind is not read while the owner is nil.
void InvalidateChunkCache(RAMReference owner) {
  if (owner.IsNil() || owner == gCachedChunkOwner) gCachedChunkOwner = nilObject;
}

uint16_t TextStyleCount(RAMReference text) {
  ObjectExtraListFormat format;
  Object_ExtraListFormat(text, format);
  return uint16_t(format.numElements);
}

void ClassifyChunk(Address extra, TextChunk& chunk) {
  const uint32_t at = chunk.byteStart;
  const uint32_t left = chunk.totalBytes - at;
  if (at >= chunk.totalBytes || Board::Load8(extra + at) >= 0x80) {
    ClassifyChunkBytes([extra](uint32_t at) { return Board::Load8(extra + at); }, chunk);
    return;
  }
  // A run of 7-bit characters, often the whole text, is measured eight
  // bytes at a time once its words are aligned: it ends at the first byte
  // with its top bit set.
  const Address run = extra + at;
  uint32_t n = 1;
  while (n < left && ((run + n).Value() & 3) != 0 && Board::Load8(run + n) < 0x80) ++n;
  // The eight-byte step needs eight bytes left, so it never reads past totalBytes. An aligned run
  // of 13 characters before a style byte goes 1, 4 by single bytes, 12 by one step, then 13 by the
  // last loop.
  while (n + 8 <= left) {
    uint64_t word;
    Board::ReadBytes(run + n, &word, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
    n += 8;
  }
  while (n + 4 <= left && (Board::Load32(run + n) & 0x80808080u) == 0) n += 4;
  while (n < left && Board::Load8(run + n) < 0x80) ++n;
  chunk.endStyle = chunk.startStyle;
  chunk.textOffset = 0;
  chunk.chunkType = k7BitTextChunk;
  chunk.characterRange.length = chunk.byteLength = n;
}

void BeforeFirstChunk(RAMReference text, TextChunk& chunk) {
  chunk = TextChunk{};
  chunk.numStyles = TextStyleCount(text);
  // The record becomes an empty chunk at the end of the style list, four bytes per slot, so the
  // first NextChunk adds zero and lands on the first stream byte.
  chunk.byteStart = 4 * uint32_t(chunk.numStyles);
  chunk.totalBytes = Object_ExtraSize(text);
}

bool NextChunk(RAMReference text, uint32_t mask, TextChunk& chunk) {
  Address extra = Object_PeekExtra(text);
  for (;;) {
    chunk.byteStart += chunk.byteLength;
    chunk.characterRange.start += chunk.characterRange.length;
    // Chunks outside the mask are still passed through here, so a skipped style change reaches the
    // characters after it.
    chunk.startStyle = chunk.endStyle;
    if (chunk.byteStart >= chunk.totalBytes) {
      // Zero lengths keep the record in place, so a further call answers false again.
      chunk.byteLength = 0;
      chunk.characterRange.length = 0;
      chunk.chunkType = kNoTextChunk;
      return false;
    }
    ClassifyChunk(extra, chunk);
    if ((uint32_t(chunk.chunkType) & mask) != 0) {
      CacheChunk(text, chunk);
      return true;
    }
  }
}

void AdjustTextChunk(uint32_t position, TextChunk& chunk) {
  if (chunk.chunkType != k7BitTextChunk || position <= chunk.characterRange.start) return;
  // One byte is one character here, so the same skip serves both ranges and both ends stay put;
  // NextChunk still continues correctly from a trimmed record.
  uint32_t skip = position - chunk.characterRange.start;
  if (skip > chunk.characterRange.length) skip = chunk.characterRange.length;
  chunk.characterRange.start += skip;
  chunk.characterRange.length -= skip;
  chunk.byteStart += skip;
  chunk.byteLength -= skip;
}

bool ChunkContainingCharacter(RAMReference text, uint32_t position, TextChunk& chunk) {
  auto contains = [&](const TextChunk& c) {
    return c.HasCharacters() && c.characterRange.start <= position && position < c.CharacterEnd();
  };
  if (ChunkFromCache(text, chunk)) {
    if (contains(chunk)) {
      AdjustTextChunk(position, chunk);
      return true;
    }
    // Chunks can only be walked forwards, so a position before the cached chunk needs a fresh
    // start.
    if (position < chunk.characterRange.start) BeforeFirstChunk(text, chunk);
  } else {
    BeforeFirstChunk(text, chunk);
  }
  while (NextChunk(text, kCharacterChunks, chunk)) {
    if (contains(chunk)) {
      AdjustTextChunk(position, chunk);
      return true;
    }
  }
  return false;
}

bool ChunkContainingPoint(RAMReference text, uint32_t point, uint32_t mask, TextChunk& chunk) {
  auto contains = [&](const TextChunk& c) { return c.characterRange.start <= point && point <= c.CharacterEnd(); };
  if (ChunkFromCache(text, chunk)) {
    // The start is excluded because an earlier chunk may end at the point and must win. With a
    // cached run starting at character 5, point 5 restarts the walk to find the run ending there.
    if ((uint32_t(chunk.chunkType) & mask) != 0 && chunk.characterRange.start < point && point <= chunk.CharacterEnd()) {
      AdjustTextChunk(point, chunk);
      return true;
    }
    if (chunk.characterRange.start >= point) BeforeFirstChunk(text, chunk);
  } else {
    BeforeFirstChunk(text, chunk);
  }
  while (NextChunk(text, mask, chunk)) {
    if (contains(chunk)) {
      AdjustTextChunk(point, chunk);
      return true;
    }
  }
  return false;
}
