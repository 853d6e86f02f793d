// DatedWordList (class 349): an object list of words with a use stamp per
// word in `dates`, an integer list parallel to the words, made on first
// need. Fields: limit (most words kept), dates, autoAdd.
//
// A use stamp is the day number (16 bits, 0 before day 0) above the time
// of day in units of two seconds. The day half passes 65,535 in April
// 2038; stamps are compared with their day halves as serial numbers
// modulo 65,536 (the later of two days is the one less than half the
// range ahead), so that the stamps written until then keep their order
// and the newest words are not taken for the oldest after it.
//
// Adding a word at an index gives it the current stamp at the same index;
// while the list holds more words than its limit the word with the oldest
// stamp (the first of equals) is removed and destroyed.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kDatedWordListClass{349};

uint32_t CompressedDateTime(int32_t date, uint32_t time);
uint32_t CompressedDateTimeNow();
// Whether stamp a is older than stamp b.
bool StampIsOlder(uint32_t a, uint32_t b);

uint32_t DatedWordList_Limit(RAMReference self);
void DatedWordList_SetLimit(RAMReference self, uint32_t limit);
// The stamp of the word at the index (from 1); 0 without a dates list.
uint32_t DatedWordList_StampAt(RAMReference self, uint32_t index);
void DatedWordList_RefreshDate(RAMReference self, uint32_t index);
// The index of the oldest word; 1 without a dates list, 0 when empty.
uint32_t DatedWordList_OldestIndex(RAMReference self);

std::span<const SystemMethod> DatedWordListOperations();
void InstallDatedWordListRoutines();
