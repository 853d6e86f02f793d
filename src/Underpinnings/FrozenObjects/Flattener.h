// Flattener (class 771): the object that one read of a frozen stream works
// in, made in the transient cluster for the call and destroyed at its end,
// and the class whose class operations are the system's way to read frozen
// object lists, packages and single objects.
//
// The object holds the read's world-side state: the flags, the receiving
// cluster and volume roster, the heap table (an ObjectRangeList of every
// locator the stream announced, in stream order) with the count of its
// entries already served, the caller's out list and the next position in
// it, the decoded objects' list and the classes heap's two lists. The maps
// and sets of component numbers are host tables of the decoding itself
// (their pointer fields stay 0): they name numbers, not blocks, so no
// compaction can leave them stale.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kFlattenerClass{771};

// Fields, in their order, one word each (the writer's among them).
namespace flattener_fields {
inline constexpr uint32_t kIsPackage = 0;
inline constexpr uint32_t kHasPristine = 4;
inline constexpr uint32_t kIncludeChanges = 8;
inline constexpr uint32_t kCluster = 12;
inline constexpr uint32_t kVolumeRoster = 16;
inline constexpr uint32_t kCommitCount = 20;
inline constexpr uint32_t kChecksum = 24;
inline constexpr uint32_t kHeapTable = 28;
inline constexpr uint32_t kProcessedCount = 32;
inline constexpr uint32_t kHeapTableMasksList = 36;
inline constexpr uint32_t kDefinedComponentsTable = 40;
inline constexpr uint32_t kClassesTable = 44;
inline constexpr uint32_t kSharedTable = 48;
inline constexpr uint32_t kCodeAttributeBuffer = 52;
inline constexpr uint32_t kGlobalDataInitAttributeBuffer = 56;
inline constexpr uint32_t kMethodInformationBuffer = 60;
inline constexpr uint32_t kOutReferencesList = 64;
inline constexpr uint32_t kFirstUnresolvedOutReference = 68;
inline constexpr uint32_t kTranslatedComponentsTable = 72;
inline constexpr uint32_t kObjectsList = 76;
inline constexpr uint32_t kUnresolvedComponentsTable = 80;
inline constexpr uint32_t kComponentsTranslationTable = 84;
inline constexpr uint32_t kNoSendReferencesTable = 88;
inline constexpr uint32_t kScriptClassesList = 92;
inline constexpr uint32_t kScriptClassNumbersList = 96;
inline constexpr uint32_t kCodeType = 100;
inline constexpr uint32_t kCodeIsForDebugSystem = 104;
inline constexpr uint32_t kFixedWords = 27;
}  // namespace flattener_fields

// The class operations. ReadFrozenPackage and ReadFrozenObjectList have
// the system's numbers; the others' numbers are provisional until the
// system's are known.
inline constexpr ClassOperationNumber kReadFrozenPackageClassOperation{0x1e};
inline constexpr ClassOperationNumber kReadFrozenObjectListClassOperation{0x20};
inline constexpr ClassOperationNumber kReadFrozenObjectListWithoutHeaderClassOperation{0x13f0};
inline constexpr ClassOperationNumber kReadFrozenObjectListWithFailAnnouncementsClassOperation{0x13f1};
inline constexpr ClassOperationNumber kReadFrozenObjectListWithoutHeaderWithFailAnnouncementsClassOperation{0x13f2};
inline constexpr ClassOperationNumber kReadFrozenPackageWithoutHeaderClassOperation{0x13f3};
inline constexpr ClassOperationNumber kReadFrozenPackageWithFailAnnouncementsClassOperation{0x13f4};
inline constexpr ClassOperationNumber kReadFrozenPackageWithoutHeaderWithFailAnnouncementsClassOperation{0x13f5};
inline constexpr ClassOperationNumber kReadFrozenObjectClassOperation{0x13f6};
inline constexpr ClassOperationNumber kWriteFrozenObjectListClassOperation{0x13f7};  // (stream, list, out list)
// (stream, list, out list, announcement, raise again)
inline constexpr ClassOperationNumber kWriteFrozenObjectListWithFailAnnouncementsClassOperation{0x13f8};
inline constexpr ClassOperationNumber kWriteFrozenObjectOwnedListClassOperation{0x13f9};  // (stream, object)
inline constexpr ClassOperationNumber kWriteFrozenPackageClassOperation{0x13fa};  // (stream, package, changes)
// (stream, package, changes, modified announcement, other announcement, raise again)
inline constexpr ClassOperationNumber kWriteFrozenPackageWithFailAnnouncementsClassOperation{0x13fb};
inline constexpr ClassOperationNumber kWriteFrozenObjectClassOperation{0x13fc};  // (stream, object, parameters)

struct NewFlattenerParameters {
  uint32_t isPackage;
  uint32_t decoding;
};

// Init: sets isPackage and makes the heap table near the flattener (for a
// write, the flagged kind); for decoding, starts the out list at position 1. Finalize destroys the
// tables Init made. Flattener_New makes one in the transient cluster (in a
// world without one, the current cluster) and Flattener_Destroy finalizes
// it and gives back its block and locator.
void Flattener_Init(RAMReference self, const NewFlattenerParameters& parameters);
void Flattener_Finalize(RAMReference self);
RAMReference Flattener_New(const NewFlattenerParameters& parameters);
void Flattener_Destroy(RAMReference flattener);

// Gives back an object a read made for its own use (a table, the decoded
// objects' list before it is copied): its block and its locator.
void DestroyFlattenerTransient(RAMReference object);

class FrozenInput;
// One frozen object read without any mapping (ReadFrozenObject with nil
// parameters): a new object of the header's own class near `near`, with
// prohibit-writes and extra-is-list from the header, its carried name given
// to it (when its cluster keeps names), sized to its length and filled; the
// padding after it is left in the stream. Answers nil at a
// zero header word. A header of another kind, a class without an
// abbreviation, or a length outside the class's fixed size and the
// format's limit fails the decoding; after any failure the object is gone.
RAMReference Flattener_ReadFrozenObject(FrozenInput& input, RAMReference near);

void InstallFlattenerRoutines();
