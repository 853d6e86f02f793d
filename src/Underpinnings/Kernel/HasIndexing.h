// The iteration and indexing mixins that give every collection one protocol:
//   HasCount (42)     whether it has elements
//   HasIterator (65)  collecting, finding by name and making a name unique,
//                     all built on Each
//   HasIndexing (81)  walks and searches over Count and At
// A class gains them by naming the mixins and supplying Count and At.
//
// Walks (Each, EachAfter) re-read the elements by index through At and keep
// their current and end indices in CollectionIndex records on the running
// actor's chain, so that a collection that inserts or removes elements
// during a walk can adjust them (UpdateIteratorIndex): the walk then
// neither skips nor repeats an element and stops at the moved end.
//
// Names are texts; they are compared and searched through the text
// operations, by number (BuildingBlocks/Text answers them).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/BlockCluster.h"  // kEachOperation (0x1016)
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "HasCount.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasCountClass = HasCount_;
inline constexpr ClassNumber kHasIteratorClass{65};
inline constexpr ClassNumber kHasIndexingClass{81};

inline constexpr OperationNumber kHasElementsOperation{0xa7d};

inline constexpr OperationNumber kFindByNameOperation{0x100f};
inline constexpr OperationNumber kFirstNonNilOperation{0x1010};
inline constexpr OperationNumber kUniqueNameOperation{0x1012};
inline constexpr OperationNumber kCollectUniqueOperation{0x1013};
inline constexpr OperationNumber kCollectOperation{0x1014};

inline constexpr OperationNumber kSearchOperation{0x1015};
// kFindAfterOperation (0x1017) is in ObjectList.h.
inline constexpr OperationNumber kFirstOperation{0x1018};
inline constexpr OperationNumber kFindElementMatchingOperation{0x101a};
inline constexpr OperationNumber kSearchForExpansionOperation{0x101b};
inline constexpr OperationNumber kLastOperation{0x101c};
inline constexpr OperationNumber kFindElementMatchingInitialSubstringOperation{0x101e};
inline constexpr OperationNumber kFindEqualOperation{0x101f};
inline constexpr OperationNumber kFindSameChoiceOperation{0x1020};
inline constexpr OperationNumber kSearchByDirectIDOperation{0x1021};
inline constexpr OperationNumber kObjectAttributeAtOperation{0x1022};
inline constexpr OperationNumber kFindElementMatchingSubstringOperation{0x1023};
inline constexpr OperationNumber kUpdateIteratorIndexOperation{0x10e2};
inline constexpr OperationNumber kEachAfterOperation{0x10e3};

// What the searches ask of the elements.
inline constexpr OperationNumber kIsEqualOperation{0x498};
inline constexpr OperationNumber kIsSameChoiceOperation{0xff};

// A walk callback: gets each non-nil element; non-zero ends the walk and
// becomes its answer. Collect's callback answers an object to add, or nil.
using ObjectFunction = uint32_t (*)(RAMReference element, void* parameters);

// The two system lists SearchForExpansion consults (nil until bound).
extern RAMReference iCompanyNames;
extern RAMReference iContactsMasterList;

uint32_t HasIndexing_Each(RAMReference self, ObjectFunction function, void* parameters);
uint32_t HasIndexing_EachAfter(RAMReference self, uint32_t after, ObjectFunction function, void* parameters);
uint32_t HasIndexing_FindAfter(RAMReference self, RAMReference object, uint32_t after);
// Adds delta to every index of the running actor's walks over the
// collection that is at or above `at`.
void HasIndexing_UpdateIteratorIndex(RAMReference collection, uint32_t at, int32_t delta);
// The name searches; start 0 scans from the first element.
uint32_t HasIndexing_FindElementMatching(RAMReference self, RAMReference text, uint32_t start, bool useSearchName);
uint32_t HasIndexing_FindElementMatchingSubstring(RAMReference self, RAMReference text, uint32_t start,
                                                  bool useSearchName);
uint32_t HasIndexing_FindElementMatchingInitialSubstring(RAMReference self, RAMReference text, uint32_t start,
                                                         bool useSearchName, bool orNext);
// index: in/out, from 1.
RAMReference HasIndexing_SearchForExpansion(RAMReference self, RAMReference abbreviation, uint32_t* index);

RAMReference HasIterator_FindByName(RAMReference self, RAMReference text);
RAMReference HasIterator_FirstNonNil(RAMReference self);
bool HasIterator_UniqueName(RAMReference self, RAMReference text);
void HasIterator_Collect(RAMReference self, RAMReference collection, ObjectFunction function, void* parameters,
                         bool unique);

// Enters the routines of the three mixins.
void InstallHasIndexingRoutines();
