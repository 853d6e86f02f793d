// Writing the main dictionary's bytes from a word list, and reading its words
// back, on the host (ZotFormat.h has the layout).
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace zot {

// Blocks of about this many bytes keep a lookup's read small and the index
// within the engine's memory.
inline constexpr uint32_t kDefaultBlockTarget = 384;

// The words of a list, one a line, that the dictionary can hold: ASCII letters
// and apostrophes with at least one letter, at most kLongestWord long, sorted
// and without duplicates.
std::vector<std::string> DictionaryWords(std::istream& list);

// The dictionary's bytes; `words` need not be sorted.
std::vector<uint8_t> WriteZot(std::vector<std::string> words, uint32_t blockTarget = kDefaultBlockTarget);

// Calls `each` with every word of the bytes in order; false when they are not
// a well-formed dictionary (then `error` says why).
bool EachZotWord(const std::vector<uint8_t>& bytes, const std::function<void(std::string_view)>& each,
                 std::string* error);

// The dictionary's order: by lower-case form, then by bytes.
bool ZotOrder(std::string_view a, std::string_view b);

}  // namespace zot
