// Finding the words that can begin a clause at the current position: the
// dictionary's words (also after a prefix お, ご or だい), the numbers with
// their counter words, and the words lengthened by a suffix word.
#pragma once

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

inline constexpr unsigned kAdmitClass200 = 0x02;  // mode bit
inline constexpr uint8_t kSearchOnlyClass = 200;
inline constexpr uint8_t kNumberClass = 0x1E;

// Builds the word list at wp->position (mode 3 converting, 0 listing).
void SearchWords(WorkArea* wp, unsigned mode);
// Adds the dictionary's words at the position (after wp->prefixLength
// characters of prefix).
void DictionaryWords(WorkArea* wp, unsigned mode);
// Adds the numbers at the position as word records.
void NumberWordRecords(WorkArea* wp);

// The suffix entry a suffixed word carries (nil for none).
const uint8_t* SuffixEntry(const WorkArea* wp, const WordRecord* w);

}  // namespace kkc
