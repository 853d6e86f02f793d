// Converting a whole reading: at each position the clause is chosen by
// looking one clause ahead and scoring, kept pending, and written out with
// its first candidate when a sentence ends, when 16 are pending, or at the
// end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

inline constexpr unsigned kMaxPending = 16;

// Converts a Shift JIS reading into clause records in the result buffer (the
// reading's Shift JIS bytes, 16 bytes of information, the text and its 0;
// a final 0). Returns the reading bytes the records cover; 0 (and a lone 0
// in the buffer) for a reading of more than 256 characters.
size_t convert_yomi(WorkArea* wp, const uint8_t* sjis, size_t length, uint8_t* result, size_t size);

ClauseRecord* ChooseClause(WorkArea* wp);
int ClauseScore(WorkArea* wp, const ClauseRecord* k, const ClauseRecord* after);
bool FlushOldest(WorkArea* wp);
void FlushAll(WorkArea* wp);
void OutputClause(WorkArea* wp, unsigned i);

}  // namespace kkc
