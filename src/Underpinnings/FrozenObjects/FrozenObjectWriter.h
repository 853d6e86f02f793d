// Writing frozen object lists: the listed objects leave the object world as
// a stream of the frozen format, with the tables a receiver needs to map
// their references and component numbers onto its own world.
//
// The writer decides what goes out: the listed objects themselves, the
// objects of the caller's out list as out references, components of other
// packages' exported cliques as imports; a strong reference to anything
// else is withheld (written as 0), a weak one keeps its value. It refuses to
// finish a stream whose objects changed while it ran: an object found
// uncommitted, or a checksum of every written object that differs at the
// end from the one taken before the first byte, fails the write with
// iModifiedWhileEncodingError.
//
// The Flattener and its tables live only for the call and are destroyed on
// every path; the write changes nothing in the object world.
#pragma once

#include <cstdint>

#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/ObjectFramework/References.h"

// Heap table flags: which heap a range goes to (bits 4-5, and one-hot in
// bits 20-23, so that a mask selects one heap) and which version of its
// objects is written (bits 1-2).
namespace frozen_heap_table_flags {
inline constexpr uint32_t kPackageCluster = 0x200013;
inline constexpr uint32_t kPackagePristine = 0x200012;
inline constexpr uint32_t kPackageCommitted = 0x200014;
inline constexpr uint32_t kPackageCommittedAfterPristine = 0x100004;
inline constexpr uint32_t kClassesHeap = 0x400020;
inline constexpr uint32_t kOutputHeap = 0x800030;
inline constexpr uint32_t kPackageHeapMask = 0x200010;
inline constexpr uint32_t kLaterGenerationHeapMask = 0x100000;
}  // namespace frozen_heap_table_flags

enum WhichVersionKind : uint32_t { kCurrentVersion = 0, kTakePristineVersion = 1, kTakeCommittedVersion = 2 };

// What one frozen object is written with: the references withheld (null
// when none), whether the stream is a package's, and the heap entry whose
// version is written (nil: the object itself).
class ComponentRangeSet;
struct WriteFrozenObjectParameters {
  const ComponentRangeSet* noSendTable = nullptr;
  bool isPackage = false;
  RAMReference latestReference = nilObject;
};

// A run of `count` consecutive locators as (first, count) pairs of a
// range-structured addressing table, none longer than the format allows.
void Flattener_WriteReferenceRangePairs(FrozenOutput& output, RAMReference first, uint32_t count);

// The header word an object freezes to.
uint32_t Flattener_FreezeHeader(RAMReference object, const WriteFrozenObjectParameters& parameters);
// One frozen object: its header and, by kind, its length, name and data
// (withheld references zeroed in their chunk) or its target.
void Flattener_WriteFrozenObject(FrozenOutput& output, RAMReference object,
                                 const WriteFrozenObjectParameters* parameters = nullptr);

// The list's objects, with `outList` (or nil) naming objects the receiver
// supplies. Stream failures pass through; iModifiedWhileEncodingError when
// an object changed during the write.
void Flattener_WriteFrozenObjectList(FrozenOutput& output, RAMReference list, RAMReference outList);
void Flattener_WriteFrozenObjectList(RAMReference stream, RAMReference list, RAMReference outList);

// As above; iModifiedWhileEncodingError alone is caught: the announcement
// is announced when not nil, and the failure raised again when asked or
// when there is no announcement.
void Flattener_WriteFrozenObjectListWithFailAnnouncements(FrozenOutput& output, RAMReference list,
                                                          RAMReference outList, RAMReference announcement,
                                                          bool raiseAgain);

// The object with every object it owns, without an out list.
void Flattener_WriteFrozenObjectOwnedList(FrozenOutput& output, RAMReference object);
void Flattener_WriteFrozenObjectOwnedList(RAMReference stream, RAMReference object);

// The package cluster with its objects, its defined components and its
// imports: its pristine objects, and with `includeChanges` a second heap of
// their committed versions (a package without pristine objects sends its
// committed ones either way). The cluster's own tables stay behind. A
// package in ROM fails with iSendingROMPackageError; a commit of the
// package during the write fails it with iModifiedWhileEncodingError.
void Flattener_WriteFrozenPackage(FrozenOutput& output, RAMReference package, bool includeChanges);
void Flattener_WriteFrozenPackage(RAMReference stream, RAMReference package, bool includeChanges);
// As above; iModifiedWhileEncodingError picks the first announcement and
// iSendingROMPackageError the second, every other failure passes.
void Flattener_WriteFrozenPackageWithFailAnnouncements(FrozenOutput& output, RAMReference package,
                                                       bool includeChanges, RAMReference modifiedAnnouncement,
                                                       RAMReference otherAnnouncement, bool raiseAgain);

void InstallFrozenObjectWriterRoutines();
