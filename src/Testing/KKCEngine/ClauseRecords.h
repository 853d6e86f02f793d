// Forming the clauses that begin at the current position: each word with
// its conjugation endings and chains of ancillary words up to a possible
// clause boundary, and a reading run when no word gives a clause.
#pragma once

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

inline constexpr unsigned kMaxClauseLength = 64;
inline constexpr unsigned kMatchStackSize = 32;
inline constexpr unsigned kMaxChainDepth = 10;

// Builds the clause list at the position from the word list.
void BuildClauses(WorkArea* wp);
// When no clause was built: a reading run replaces the word list.
void NoWordFallback(WorkArea* wp);
// Adds a clause of the word ending at q with the class at its end.
void MakeClause(WorkArea* wp, WordRecord* word, const uint8_t* q, unsigned rightClass, unsigned strength,
                unsigned flag);

}  // namespace kkc
