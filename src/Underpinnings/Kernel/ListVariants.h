// Four variants of the object list and the sort-key mixin:
//   Collection (326)        an ObjectList that searches by equality: a text
//                           is matched by identical characters, anything
//                           else by asking the object IsEqual of each element
//   Set (258)               a Collection whose Include moves an object it
//                           holds to the end instead of adding it again
//   ConcatenatedList (447)  a read view over the lists of its field
//                           ComponentLists, in order
//   InfiniteList (538)      an ObjectList whose indices past the end give the
//                           last element
//   HasSortKeys (302)       CompareItems by a chosen attribute (SortKey,
//                           reversed by ReverseOrder), then by the secondary
//                           keys a class lists in SecondarySortKeys
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/OperationNumberList.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kCollectionClass{326};
inline constexpr ClassNumber kSetClass{258};
inline constexpr ClassNumber kConcatenatedListClass{447};
inline constexpr ClassNumber kInfiniteListClass{538};
inline constexpr ClassNumber kHasSortKeysClass{302};

inline constexpr OperationNumber kIncludeOperation{0x438};
inline constexpr OperationNumber kComponentListsOperation{0xaf1};
inline constexpr OperationNumber kCompareItemsOperation{0x2c4};
inline constexpr OperationNumber kSecondarySortKeysOperation{0x9a0};
inline constexpr OperationNumber kSortKeyOperation{0x4be};
inline constexpr OperationNumber kReverseOrderOperation{0x928};
inline constexpr OperationNumber kCompareItemsBySortKeyOperation{0x99f};

// The byte offset of ConcatenatedList's field ComponentLists.
inline constexpr uint32_t kComponentListsOffset = 0;

uint32_t Collection_FindAfter(RAMReference self, RAMReference object, uint32_t after);
void Set_Include(RAMReference self, RAMReference object);
uint32_t ConcatenatedList_Count(RAMReference self);
RAMReference ConcatenatedList_At(RAMReference self, uint32_t index);
void ConcatenatedList_Remove(RAMReference self, RAMReference object);
// The index at which component list k (from 1) begins.
uint32_t ConcatenatedList_SectionIndex(RAMReference self, uint32_t k);
uint32_t ConcatenatedList_NumberOfComponentLists(RAMReference self);
RAMReference InfiniteList_At(RAMReference self, uint32_t index);
int16_t HasSortKeys_CompareItems(RAMReference self, uint32_t index1, uint32_t index2, RAMReference item1,
                                 RAMReference item2);

// Enters the routines of the five classes.
void InstallListVariantRoutines();
