// The storage volume cluster: the one cluster of each RAM volume that keeps
// what another system needs to read the volume (its abbreviated classes and
// its import table), and that is told when a cluster of the volume is made
// or finalized.
//
// AddCluster and RemoveCluster mark it and its volume's container as
// changed. Its abbreviated classes live in a ClassNumberKeyObjectValueHashTable
// made near it the first time a class outside the main ROM is stored on a
// volume set up for persistence; they are copies of the running system's,
// and a transient one in the system's list gives way to the copy.
//
// Its record: the block cluster's fields, the object cluster's six words,
// the persistent cluster's eight, then its own three words.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "PersistentCluster.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StorageVolumeCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// AddCluster and RemoveCluster are numbered with the object cluster, which
// sends them (ObjectCluster.h).

inline constexpr OperationNumber kStoreAbbreviatedClassOnVolumeOperation = operation_StoreAbbreviatedClassOnVolume;
inline constexpr OperationNumber kRemoveUnusedClassesOperation = operation_RemoveUnusedClasses;
inline constexpr OperationNumber kFindAbbreviatedClassOnVolumeOperation = operation_FindAbbreviatedClassOnVolume;

class StorageVolumeClusterFields {
 public:
  static constexpr RecordField<uint32_t> abbreviatedClassHashTableOffset{
      _StorageVolumeCluster_abbreviatedClassHashTable_fixedOffset_};
  static constexpr RecordField<uint32_t> volumeImportTableOffset{_StorageVolumeCluster_volumeImportTable_fixedOffset_};
  // The word of the three memory-state flags.
  static constexpr RecordField<uint32_t> memoryStateOffset{
      TAVEL_FIELD_BYTE(_StorageVolumeCluster_lowOnMemory_fixedOffset_)};
  static constexpr uint32_t size = kStorageVolumeClusterSize;

  constexpr explicit StorageVolumeClusterFields(RAMReference cluster) : cluster_(cluster) {}

  RAMReference CommittedTable() const;
  RAMReference AbbreviatedClassHashTable() const;

 private:
  RAMReference cluster_;
};

// The volume cluster's own fields follow the persistent cluster's.
static_assert(RecordFieldsFit(StorageVolumeClusterFields::size, PersistentClusterFields::commitCountOffset,
                              StorageVolumeClusterFields::abbreviatedClassHashTableOffset,
                              StorageVolumeClusterFields::volumeImportTableOffset,
                              StorageVolumeClusterFields::memoryStateOffset));
static_assert(StorageVolumeClusterFields::abbreviatedClassHashTableOffset == 76 &&
              StorageVolumeClusterFields::volumeImportTableOffset == 80 &&
              StorageVolumeClusterFields::memoryStateOffset == 84 && StorageVolumeClusterFields::size == 88);

// The memory state of a RAM volume: three flags in one word of its volume
// cluster, low on memory, a low-memory condition pending and out of memory,
// from the most significant bit.
inline constexpr uint32_t kVolumeLowOnMemory = 0x80000000u;
inline constexpr uint32_t kVolumePendingLowOnMemory = 0x40000000u;
inline constexpr uint32_t kVolumeOutOfMemory = 0x20000000u;
static_assert(TAVEL_FIELD_BIT(_StorageVolumeCluster_lowOnMemory_fixedOffset_) == 0 &&
              TAVEL_FIELD_BIT(_StorageVolumeCluster_pendingLowOnMemory_fixedOffset_) == 1 &&
              TAVEL_FIELD_BIT(_StorageVolumeCluster_outOfMemory_fixedOffset_) == 2);
// Of the volume the roster describes: a ROM volume, or one without a volume
// cluster, reads false and ignores changes.
//
// Setting a flag neither allocates, dispatches nor shadows: the heap sets
// the pending flag from inside an allocation that is failing, and recovery
// sets the others while the heap is out of memory. The word is stored
// straight into the cluster's current version (and into its committed
// version while the cluster has uncommitted changes), one aligned store
// each, with no change notice.
bool VolumeMemoryFlag(Address roster, uint32_t flag);
void SetVolumeMemoryFlag(Address roster, uint32_t flag, bool on);

// NoticeChange of the volume cluster, then of the container of its source
// roster's volume when that container holds an object. The cluster made is
// not kept anywhere.
void StorageVolumeCluster_AddCluster(RAMReference volumeCluster, RAMReference cluster);
// NoticeChange of the volume cluster and of its volume's container.
void StorageVolumeCluster_RemoveCluster(RAMReference volumeCluster, RAMReference cluster);
// Makes sure the volume keeps an abbreviated class for the class number:
// not on the main RAM volume for a class of the main ROM, nothing on a
// volume not yet set up for persistence (no table, no committed table),
// one entry per class. A transient abbreviated class in the running
// system's list gives way to the volume's copy.
void StorageVolumeCluster_StoreAbbreviatedClassOnVolume(RAMReference volumeCluster, ClassNumber classNumber);
// The persistent cluster's Init; nil parameters make the roster of the
// volume that holds the cluster its source and shadow roster, with no name
// dictionary and no sharing tables.
void StorageVolumeCluster_Init(RAMReference volumeCluster, ArgumentWord parameters);
// Sets up a new volume's cluster: initialised over the heap's roster,
// kept after a commit, and carrying the classes of the volume's own
// bookkeeping objects.
void InitStorageVolumeCluster(RAMReference volumeCluster, RAMHeap heap);
// The volume's abbreviated class for the class number, or nil.
RAMReference StorageVolumeCluster_FindAbbreviatedClassOnVolume(RAMReference volumeCluster, ClassNumber classNumber);

// Turns a class ID stored in an object's locator into the class number it
// stands for, 0 when it cannot.
using ClassIDResolver = ClassNumber (*)(ClassID id);
// Drops the abbreviated classes that no object of the volume's heap is an
// instance of (destroying them; an emptied table goes too), and the script
// classes of the heap's kept clusters that have no instance. An object
// stored with a class ID that cannot be resolved keeps every class.
void StorageVolumeCluster_RemoveUnusedClasses(RAMReference volumeCluster, ClassIDResolver resolver);

// Gives each of the volume's abbreviated classes to the running system;
// true without a table, false at the first that the system refuses or
// holds differently.
bool RetrieveAllAbbreviatedClassesFromVolume(RAMReference volumeCluster);

// The main ROM's class count, below which the main RAM volume keeps no
// classes. A stand-in set by the bring-up (and tests) until the system
// package cluster's record is read for it.
void SetMainROMClassCount(uint32_t count);
uint32_t MainROMClassCount();

// Enters the routines of StorageVolumeCluster's operations.
void InstallStorageVolumeClusterRoutines();
