// The frozen form: the byte format in which packages and lists of loose
// objects leave and enter an object world (package files, the desktop link,
// beams, mail). Everything in it outside object data is a big-endian word;
// attributes and frozen objects begin on 4-byte boundaries.
//
// This header holds the format's constants and small value views of its
// header words; the reader (Flattener.h) and the writers use them.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/FrozenHeaderWords.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"

// The second word of a stream of loose objects (a package's is
// kFrozenPackageTag) and the version word, which every stream carries.
inline constexpr uint32_t kFrozenObjectListTag = 0x54434F4F;
inline constexpr uint32_t kFlattenerVersion = 152;

// Bounds the sender cannot pass.
inline constexpr uint32_t kMaxReferenceRangeSize = 10000;
inline constexpr uint32_t kMaxImportCount = 5000;
inline constexpr uint32_t kMaxFrozenObjectLength = 0xFFFFFF;

// Sizes of the format's padded pieces, in bytes.
constexpr uint32_t FrozenPadding(uint32_t bytes) { return (4 - (bytes & 3)) & 3; }
constexpr uint32_t FrozenPadded(uint32_t bytes) { return bytes + FrozenPadding(bytes); }
// Two length bytes and their characters.
constexpr uint32_t AlignedStringPairSize(uint32_t first, uint32_t second) {
  return FrozenPadded(2 + first + second);
}
// A 16-bit count and that many 16-bit characters.
constexpr uint32_t CountedUnicodeSize(uint32_t characters) { return FrozenPadded(2 + 2 * characters); }
// An abbreviated class after its class number: the count byte and the
// format nibbles, two to a byte.
constexpr uint32_t FrozenAbbreviationSize(uint32_t fixedWords) {
  return FrozenPadded(1 + (fixedWords + 1) / 2);
}

// The nibble that ends a list of word formats; 0 to 14 are WordFormat values.
inline constexpr uint32_t kFrozenFormatEndSentinel = 15;

// The word format a frozen nibble names; false for the end sentinel.
constexpr bool FrozenNibbleWordFormat(uint32_t nibble, WordFormat& format) {
  if (nibble > weakObjectWord) return false;
  format = static_cast<WordFormat>(nibble);
  return true;
}

// The step between consecutive components of the kind in a range: 8 for
// references (consecutive locators), 1 for numbers.
constexpr uint32_t FrozenComponentStep(uint32_t kind) { return kind == dkLocator ? 8 : 1; }
