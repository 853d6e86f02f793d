// Wk7KKCEngine (class 2569, provisional): the kana-kanji engine. A match
// makes one segment of the reading (the hint's range, or all of it) whose
// candidates are the lexicon's words for that reading, the first two at
// once; a rematch of that segment with no boundary change adds the next
// two and answers false once all are given; a rematch of any other segment
// or with a delta answers true and changes nothing; accepting answers true.
// A reading the lexicon lacks has itself as its one candidate.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kWk7KKCEngineClass{2569};
// Candidates a match gives, and a rematch adds.
inline constexpr uint32_t kKKCCandidatesAtOnce = 2;

void InstallWk7KKCEngineRoutines();
