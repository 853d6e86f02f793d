// The two fixed pools of word and clause records in the work area: the core
// takes its records from them and never from a heap while it converts.
#pragma once

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

// The first free record in pool order, marked in use; nil when all 128 are.
WordRecord* NewWordRecord(WorkArea* wp);
ClauseRecord* NewClauseRecord(WorkArea* wp);

// Nothing for nil; a record outside the pool, not in use, or freed with the
// count at 0 is reported and left alone.
void FreeWordRecord(WorkArea* wp, WordRecord* p);
void FreeClauseRecord(WorkArea* wp, ClauseRecord* p);

// Frees every clause record of the list, each uncounted from its word.
void ReleaseClauseList(WorkArea* wp, ClauseRecord* list);
// Frees every word record of the list; each must no longer be counted.
void ReleaseWordList(WorkArea* wp, WordRecord* list);

// A word record of length L for the current word list, filled from the
// template (zeros without one) and inserted after every word of length L or
// more. With the pool empty, pending clauses are written out while that
// helps; then the list's shortest word is reused when it is shorter than L,
// no clause counts it and no walk stands on it. Nil when none can be had.
WordRecord* AllocWord(WorkArea* wp, unsigned length, const WordRecord* templ);
// A zeroed clause record of length L for the current clause list, inserted
// before the first clause shorter than L or of length L whose word has class
// 0xBD; the shortest clause is reused as for words (its word uncounted).
ClauseRecord* AllocClause(WorkArea* wp, unsigned length);

// Gives every record of both pools back and clears every list: what a new
// conversion or listing starts from.
void ReleaseAllRecords(WorkArea* wp);

// Gives back the records of the current clause and word lists and clears
// the four list heads.
void ReleaseRecords(WorkArea* wp);

}  // namespace kkc
