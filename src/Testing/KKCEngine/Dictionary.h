// The conversion dictionary: binding its bytes to the work area, finding the
// segment of a reading by its index keys, and walking the entries whose
// readings begin the reading at the current position. The bytes are read in
// place after each bind; nothing is decoded ahead.
#pragma once

#include <cstdint>
#include <span>

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

// The descriptor's routines; each works on KKCWorkPtr()'s work area.
void getmidx(DictionaryDescriptor* dict);
void getmofs(DictionaryDescriptor* dict);
void getmdic(DictionaryDescriptor* dict, int segment);

void CountSegments(DictionaryDescriptor* dict);
void BuildOffsetTable(DictionaryDescriptor* dict);

// The dictionaries' bytes, as locked for reading, one span a dictionary.
using DictionarySpans = std::span<const std::span<const uint8_t>>;

// Run once when the work area is set up.
void FirstBindDictionaries(WorkArea* wp, DictionarySpans dictionaries);
// Before each core call: records where the dictionaries are now.
void BindDictionaries(WorkArea* wp, DictionarySpans dictionaries);

bool SelectDictionary(WorkArea* wp, int dicid);
const uint8_t* IndexKey(WorkArea* wp, int i);
int FindSegment(WorkArea* wp, int first, int length);
// Resets the entry search for the reading at wp->position.
void ResetEntrySearch(WorkArea* wp);
// The next entry whose reading begins the reading at the position; nil when
// there is none. Entries come from the shortest reading to the longest.
const uint8_t* NextEntry(WorkArea* wp, const uint8_t* previous);
void BuildCommonStrings(WorkArea* wp);

// An entry's parts.
unsigned EntryLength(const uint8_t* entry);
unsigned EntryShared(const uint8_t* entry);
unsigned EntryOwn(const uint8_t* entry);
// The first word record of an entry (its class byte).
const uint8_t* EntryRecords(const uint8_t* entry);

}  // namespace kkc
