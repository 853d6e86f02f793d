// The object list (class 20): a fixed list of 4-byte object references with
// the indexing and iteration protocol of HasIndexing. Whether the list owns
// its elements is its word format: 13 (strong, the initial one) owns them,
// 14 (weak) does not.
//
// A list that lives in ROM holds its ROM volume's own form of references;
// the references the volume imports are stored with 3 in their low three
// bits, so searching such a list translates the reference sought through
// the volume's import map (at most once per search, and only when the list
// holds an imported word).
//
// Ephemeral lists come from the system's ephemeral pool of lists
// (EphemeralPools.h) and go back to it when the actor that took them has its
// ephemerals recycled.
//
// The plain functions on lists in heap blocks are in ObjectListBlocks.h.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#define TAVEL_GENERATED_HEADER "ObjectList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

class EarlyVolumeProxy;

inline constexpr ClassNumber kObjectListClass = ObjectList_;

inline constexpr OperationNumber kAtOperation{0xe};
inline constexpr OperationNumber kRemoveOperation{0x14};
inline constexpr OperationNumber kAddFirstOperation{0x4f};
inline constexpr OperationNumber kAddLastOperation{0x50};
inline constexpr OperationNumber kAddAtOperation{0xe1};
inline constexpr OperationNumber kReplaceAtOperation{0xe2};
inline constexpr OperationNumber kPopOperation{0x149};
inline constexpr OperationNumber kPushOperation{0x14c};
inline constexpr OperationNumber kAppendListUniqueOperation{0x165};
inline constexpr OperationNumber kDestroyContentsOperation{0x231};
inline constexpr OperationNumber kMakeChoiceListOperation{0x260};
inline constexpr OperationNumber kAppendListOperation{0x5f0};
inline constexpr OperationNumber kRemoveInvalidEntriesOperation{0x849};
inline constexpr OperationNumber kOwnsElementsOperation{0x93e};
inline constexpr OperationNumber kSetOwnsElementsOperation{0x93f};
inline constexpr OperationNumber kCanFileIntoFileCabinetOperation{0x9a8};
inline constexpr OperationNumber kFileToOperation{0x9c4};
inline constexpr OperationNumber kInstallIntoOperation{0xbd8};
inline constexpr OperationNumber kAddToOperation{0xf83};
inline constexpr OperationNumber kAddUniqueOperation{0xf84};
inline constexpr OperationNumber kFindAfterOperation{0x1017};
// Sent to an object once a list installed it.
inline constexpr OperationNumber kInstallingIntoOperation{0x4c};

inline constexpr IntrinsicNumber kFindEqualIndexicalIntrinsic{0x11d};
inline constexpr IntrinsicNumber kNewListIntrinsic{0x141};
inline constexpr IntrinsicNumber kNewNonOwningListIntrinsic{0x142};
inline constexpr IntrinsicNumber kCopyListIntrinsic{0x176};
inline constexpr IntrinsicNumber kNewEphemeralListIntrinsic{0x177};

// What FileTo asks of a storage device first (its class and operations).
inline constexpr ClassNumber kContainerDeviceClass{72};

// The word formats of object lists.
inline constexpr uint32_t kOwningListFormat = 13;
inline constexpr uint32_t kNonOwningListFormat = 14;

// ObjectList's own methods (callers send the operations instead).
RAMReference ObjectList_At(RAMReference self, uint32_t index);
// At for a caller that holds the count Count answers now (its own routine
// reached, nothing since that could change the list): the same element,
// without sending Count again.
RAMReference ObjectList_AtWithin(RAMReference self, uint32_t index, uint32_t count);
void ObjectList_Remove(RAMReference self, RAMReference object);
RAMReference ObjectList_Pop(RAMReference self);
void ObjectList_DestroyContents(RAMReference self);
void ObjectList_RemoveInvalidEntries(RAMReference self);
bool ObjectList_OwnsElements(RAMReference self);
void ObjectList_SetOwnsElements(RAMReference self, bool owns);
uint32_t ObjectList_FindAfter(RAMReference self, RAMReference object, uint32_t after);
// element: the host address of the 4 bytes of the reference sought.
uint32_t ObjectList_FindElementAfter(RAMReference self, const uint8_t* element, uint32_t after);
// The same search for a caller that has just read the list's count through
// its own Count routine.
uint32_t ObjectList_FindElementAfterWithin(RAMReference self, const uint8_t* element, uint32_t after, uint32_t count);
void ObjectList_MakeValid(RAMReference self);

// The intrinsics.
RAMReference ObjectList_NewList();
RAMReference ObjectList_NewNonOwningList();
RAMReference ObjectList_NewEphemeralList();
RAMReference ObjectList_CopyList(RAMReference list);
RAMReference ObjectList_FindEqualIndexical(RAMReference list, RAMReference object);

// The early readers, for lists of a volume being integrated (lists of
// class ObjectList and the abbreviated class list: no fixed fields).
uint32_t EarlyObjectListCount(EarlyVolumeProxy& volume, RAMReference list);
// The raw stored word; 0 for index 0, past the count, or unreadable.
uint32_t EarlyRawObjectListAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t index);

// Enters the routines of ObjectList's operations and intrinsics.
void InstallObjectListRoutines();
