// A V.42bis dictionary at a block offset: a tree of strings, one word an
// entry (character, a link to the next sibling or, in the last sibling, to
// the parent, a link to the first child or, when childless, to the parent,
// and the no-children and last-sibling flags). Entries 3 to 258 are the
// roots (the characters); 0 to 2 and unused entries hold 0.
#pragma once

#include <cstdint>

// Clears the dictionary to its roots; C1 = 259, no string, nothing created.
void InitDictionary(uint32_t dictionary);
// Runs the string matching over the bytes: each ended string's codeword
// goes to the list of halves at the block offset codewords (as many as
// bytes at most), and the entry string + character is added where the
// rules allow. Returns the number of codewords.
int32_t MatchString(int32_t count, const uint8_t* bytes, uint32_t codewords, uint32_t dictionary);

namespace v42bis_dictionary {
uint32_t Entry(uint32_t dictionary, uint32_t index);
inline uint8_t Character(uint32_t entry) { return uint8_t(entry); }
// The parent of an entry in use (0 for a root); bounded by the capacity.
uint32_t Parent(uint32_t dictionary, uint32_t index);
}  // namespace v42bis_dictionary
