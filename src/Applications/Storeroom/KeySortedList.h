// KeySortedList: a sorted object list ordered by a sort key chosen among its
// columns: TinyImage (the kind of item), ContentDescription, DateAsText or
// SizeInKBytes. Fields, in order: sortKey (an operation selector),
// cachedSizes (an IntegerList of the elements' destroy sizes),
// cachedDescriptions (an ObjectList of copies of their descriptions, may be
// nil) and the bit reverseOrder. Both side lists keep one entry per element
// in the elements' order: every addition, removal, reversal, swap and
// clearing is applied to them first.
//
// The element being added has its size and description computed once, before
// the addition (AddAt, and AddSorted, which places it first), and kept in
// three globals, so that the comparisons made while it is placed find them
// there; elements already in the list are compared by
// their cached entries. Without a sort key every pair compares equal, so the
// list keeps the order of its additions.
//
// A size that runs out of memory is kept as 1 and shown as "--"; an element
// whose class is not installed counts as size 0, has no description, and is
// described by the missing package it needs, or told to be unpacked.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "KeySortedList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kKeySortedListClass = KeySortedList_;  // provisional
// The classes the kind-of-item key sorts by: a telecard, a name card and a
// note card (and their subclasses) by these classes.
inline constexpr ClassNumber kKeySortedTelecardClass{543};
inline constexpr ClassNumber kKeySortedNameCardClass{2370};  // provisional, as the view system has it
inline constexpr ClassNumber kKeySortedNoteCardClass = NoteCard_;  // provisional
// The fixed words: sortKey, cachedSizes, cachedDescriptions, the bits.
inline constexpr uint32_t kKeySortedListFixedWords = 4;
// Undated items sort as the latest.
inline constexpr int32_t kUndatedDate = 0x7FFFFFFF;
// The size kept for an element whose size ran out of memory.
inline constexpr uint32_t kUnknownSize = 1;

// Texts of the system image (nil until bound).
extern RAMReference iLargeUnknownSize;                // "--"
extern RAMReference iItemDependsOnPackageText;        // "requires the missing package ‘/name/’"
extern RAMReference iScriptClassInPackedDescription;  // "touch ‘unpack’ to identify this item"
// The package activation's iPackageActivationErrorsMapping gives the name.

// The element being added (nil outside AddAt) and its values.
extern RAMReference cachedListElement;
extern uint32_t cachedDestroySize;
extern RAMReference cachedDescription;

namespace key_sorted_list_fields {
inline constexpr uint32_t kSortKey = _KeySortedList_sortKey_fixedOffset_;
inline constexpr uint32_t kCachedSizes = _KeySortedList_cachedSizes_fixedOffset_;
inline constexpr uint32_t kCachedDescriptions = _KeySortedList_cachedDescriptions_fixedOffset_;
}  // namespace key_sorted_list_fields

RAMReference KeySortedList_CachedSizes(RAMReference self);
RAMReference KeySortedList_CachedDescriptions(RAMReference self);

// The size of an item: the one being added from the globals, an element
// (index not 0) from the cache, any other item computed (0 when its class is
// not installed, 1 when it runs out of memory).
uint32_t KeySortedList_FastDestroySize(RAMReference self, uint32_t index, RAMReference item);
// The description, the same way; nil when the class is not installed. The
// answer belongs to the list (or to the caller for a computed one).
RAMReference KeySortedList_FastContentDescription(RAMReference self, uint32_t index, RAMReference item,
                                                   bool* computed = nullptr);

int16_t KeySortedList_CompareItemsBySortKey(RAMReference self, uint32_t index1, uint32_t index2, RAMReference item1,
                                            RAMReference item2, uint32_t key);
// A new text for the attribute of element index.
RAMReference KeySortedList_ObjectAttributeAt(RAMReference self, uint32_t index, uint32_t attribute);

// An item's date and time sent: a telecard's DateSent, a task's first
// indexed date (and time, when it has a specific one), else undated.
void GetDateAndTimeSent(RAMReference item, int32_t& date, uint32_t& time);

std::span<const SystemMethod> KeySortedListOperations();
void InstallKeySortedListRoutines();
