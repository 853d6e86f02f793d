// The spelling engine: checks 8-bit text against the main dictionary and
// suggests corrections for a word. It keeps its state in the spell context
// (the first 112 bytes of the caller's 336-byte block), reads the dictionary
// only through the host's file services and takes its memory only from the
// host's memory blocks, within the RAM configuration it is opened with.
//
// A word is known when the dictionary holds a form of it that stands for it
// under the system's case rules. Corrections are known words one edit away
// (a transposition, then deletions, substitutions and insertions, each kind
// in alphabetical order), and words two edits away when that gives fewer
// than 12; a capitalised or upper-case word gets them in its own case.
#pragma once

#include <cstdint>

namespace spell_engine {

inline constexpr uint32_t kContextBlockSize = 336;
inline constexpr uint32_t kSpellContextSize = 112;
// The alternatives record: eight 32-bit words.
inline constexpr uint32_t kAltNum = 0, kNumAlts = 4, kVector = 8, kCorrectWord = 12, kVectorSize = 16,
                          kMethods = 20, kCurrMethod = 24, kCallerField = 28;
// The most alternatives one request offers.
inline constexpr uint32_t kMostAlternatives = 24;

// Answer 0 when the dictionary is open; non-zero when the file is missing,
// malformed or needs more memory than `ramConfiguration` bytes.
int32_t OpenMainDictionary(uint32_t context, uint32_t name, int32_t ramConfiguration);
int32_t CloseMainDictionary(uint32_t context);
// Non-zero when a word of the `count` bytes at `text` is unknown; then its
// offset from `text` and its length are in the outputs.
int32_t SpellTextBlock(uint32_t context, uint32_t text, int32_t count, int32_t* wordStart, int32_t* wordLength,
                       int32_t* unused, uint32_t userDictionary);
// Fills the alternatives record's vector (addresses of zero-terminated
// words) and vectorSize; answers the number of alternatives.
int32_t DoCorrections(uint32_t context, uint32_t word, uint32_t alternatives, uint32_t userDictionary);

}  // namespace spell_engine
