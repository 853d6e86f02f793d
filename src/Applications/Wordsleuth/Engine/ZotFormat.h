// The layout of the main dictionary's bytes, "Zot". All numbers are 32-bit
// big-endian.
//
//   header (32 bytes): "Zot1", word count, block count, index offset, index
//     size, longest block, longest word, 0
//   blocks, from offset 32: words front-coded, each a byte of the length it
//     shares with the word before it in the block (0 for the block's first),
//     a byte of the length of the rest, and the rest
//   index: per block its offset and the offset (from the index's start) of
//     its key; then the keys, each ending in a zero byte. A block's key is
//     the shortest start of its first word, folded to lower case, that sorts
//     after the last word of the block before (for the first block, its
//     first letter)
//
// Words are ASCII letters and apostrophes, sorted by their lower-case form
// and then by their bytes, so that the case forms of one word stand together;
// a block never splits them, so a word's forms are all in one block.
#pragma once

#include <cstdint>

namespace zot {

inline constexpr uint8_t kMagic[4] = {'Z', 'o', 't', '1'};
inline constexpr uint32_t kHeaderSize = 32;
inline constexpr uint32_t kWordCountOffset = 4;
inline constexpr uint32_t kBlockCountOffset = 8;
inline constexpr uint32_t kIndexOffsetOffset = 12;
inline constexpr uint32_t kIndexSizeOffset = 16;
inline constexpr uint32_t kLongestBlockOffset = 20;
inline constexpr uint32_t kLongestWordOffset = 24;
inline constexpr uint32_t kIndexEntrySize = 8;
// Longer words are left out: the engine checks words of at most this length.
inline constexpr uint32_t kLongestWord = 63;

constexpr bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsLetter(uint8_t c) { return IsUpper(c) || IsLower(c); }
constexpr uint8_t Folded(uint8_t c) { return IsUpper(c) ? uint8_t(c + 32) : c; }
constexpr bool IsWordByte(uint8_t c) { return IsLetter(c) || c == '\''; }

// Case classes of a word, as the system's word matching has them.
enum WordCase : uint8_t { kNoLetters = 0, kLower = 2, kUpper = 3, kMixed = 4, kCapitalised = 5 };

constexpr WordCase CaseOf(const uint8_t* word, uint32_t length) {
  bool any = false, allUpper = false, allLower = false, capitalised = false;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t c = word[i];
    if (!IsLetter(c)) continue;
    if (!any) {
      any = true;
      allUpper = IsUpper(c);
      allLower = !allUpper;
      capitalised = allUpper;
    } else if (IsUpper(c)) {
      allLower = capitalised = false;
    } else {
      allUpper = false;
    }
  }
  if (!any) return kNoLetters;
  if (allUpper) return kUpper;
  if (allLower) return kLower;
  return capitalised ? kCapitalised : kMixed;
}

// Whether a dictionary form `entry` stands for `word` (the same letters
// ignoring case): a lower-case entry takes any case but mixed, a capitalised
// or upper-case one also the lower-case form, a mixed one only itself.
constexpr bool CaseMatches(WordCase entry, WordCase word, bool identical) {
  if (identical) return true;
  if (entry == kMixed) return false;
  if (entry == word) return true;
  switch (entry) {
    case kUpper: return word == kLower;
    case kLower: return word == kUpper || word == kCapitalised;
    case kCapitalised: return word == kLower;
    case kNoLetters: return true;
    default: return false;
  }
}

}  // namespace zot
