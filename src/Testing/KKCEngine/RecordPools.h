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

// Gives back the records of the current clause and word lists and clears
// the four list heads.
void ReleaseRecords(WorkArea* wp);

}  // namespace kkc
