// Sorted lists: the mixin SortedList (143) keeps an object list in the order
// of the class's CompareItems(index1, index2, item1, item2) -> signed 16
// (negative: item1 first). Additions go where a binary search puts them,
// after every element that compares equal, so equal items keep the order
// they came in; MakeSorted sorts in place with a three-way (fat-pivot)
// quicksort over median-of-three pivots, ranges of at most 9 elements by
// insertion sort. Every move is a SwapElements of single elements, and the
// busy cursor is driven per search step, per insertion-sort comparison and
// per partition swap: the order of comparisons and swaps is part of the
// behaviour.
//
// Two comparisons come with it: AlphabeticalList (293) by the elements' sort
// names, NumericalList (645) by an integer attribute chosen at run time
// (fields sortKey, then the bits reverseOrder and signedCompare), through
// HasSortKeys.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

inline constexpr ClassNumber kSortedListClass{143};
inline constexpr ClassNumber kAlphabeticalListClass{293};
inline constexpr ClassNumber kNumericalListClass{645};

inline constexpr OperationNumber kSortedOperation{0xcf8};
inline constexpr OperationNumber kAddSortedOperation{0xf82};
inline constexpr OperationNumber kSearchForMatchOperation{0xf85};
inline constexpr OperationNumber kFindItemOperation{0xf86};
inline constexpr OperationNumber kMakeSortedOperation{0xf87};
inline constexpr OperationNumber kItemChangedOperation{0xf88};
inline constexpr OperationNumber kAcclimatizeOperation{0x107b};
inline constexpr OperationNumber kSetSortKeyOperation{0x4bf};
inline constexpr OperationNumber kSetReverseOrderOperation{0x929};
inline constexpr OperationNumber kSignedCompareOperation{0xc71};
inline constexpr OperationNumber kSetSignedCompareOperation{0xc72};

inline constexpr IntrinsicNumber kCompareTextElementsIntrinsic{0x19f};
// TouchInput's, driven by long loops.

// The system's default sort order (nil until a locale binds it).
extern RAMReference iDefaultSortOrder;

bool SortedList_Sorted(RAMReference self);
uint32_t SortedList_AddSorted(RAMReference self, RAMReference item);
uint32_t SortedList_SearchForMatch(RAMReference self, RAMReference item);
// Binary search among the first count elements: index is where the item
// goes (after its equals); true when the element before it compares equal.
bool SortedList_FindItem(RAMReference self, uint32_t count, RAMReference item, uint32_t* index);
void SortedList_MakeSorted(RAMReference self);
void SortedList_ItemChanged(RAMReference self, RAMReference item);
int16_t CompareTextElements(RAMReference a, RAMReference b);
int16_t NumericalList_CompareItemsBySortKey(RAMReference self, RAMReference item1, RAMReference item2, uint32_t key);

// Enters the routines of the three classes.
void InstallSortedListRoutines();
