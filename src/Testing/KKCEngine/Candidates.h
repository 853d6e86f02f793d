// The candidates of a clause: listed from its words (dictionary strings,
// number forms, a reading run), without duplicates, ranked in table order,
// and written out as 16 bytes of information and a Shift JIS text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

inline constexpr unsigned kMaxCandidates = 255;
inline constexpr unsigned kCandidateInfoSize = 16;

// Lists the candidates of the clauses from `head` while their length is
// head's.
void BuildCandidateList(WorkArea* wp, ClauseRecord* head);
void AddClauseCandidates(WorkArea* wp, ClauseRecord* clause);
void AddCandidate(WorkArea* wp, ClauseRecord* clause, uint16_t offset, uint8_t form);
void OrderCandidates(WorkArea* wp);
// The entry of a clause's first candidate, as the conversion writes it.
void PickOutputCandidate(WorkArea* wp, ClauseRecord* clause);

// Writes the entry's 16 information bytes; out has room for them.
void WriteCandidateInfo(WorkArea* wp, const WorkArea::Candidate& entry, uint8_t* out);
// Writes the entry's text and its 0 (never past end); returns the position
// after the 0, or nil when it did not fit. The clause begins at
// wp->position in the internal reading and at wp->sjisPosition in Shift JIS.
uint8_t* WriteCandidateText(WorkArea* wp, const WorkArea::Candidate& entry, uint8_t* out, uint8_t* end);

// Lists the candidates of the first clause of a Shift JIS reading (at most
// 128 bytes of it): the first one goes to the start of the result buffer as
// a record (the clause's Shift JIS bytes, the information, the text and its
// 0). Returns the Shift JIS bytes the clause covers, 0 for no reading.
size_t list_candidates(WorkArea* wp, const uint8_t* sjis, size_t length, uint8_t* result, size_t size);
// Mode 0: the next candidate, after the last one of the clause's length
// those of the next shorter clause length; mode 1: straight to the shorter
// length. Returns the Shift JIS bytes covered, 0 when there is none (the
// current candidate is written again).
size_t next_candidate(WorkArea* wp, uint8_t* result, size_t size, unsigned mode);

// The Shift JIS bytes of `chars` reading characters from p.
size_t SjisBytes(const uint8_t* p, const uint8_t* end, unsigned chars);

}  // namespace kkc
