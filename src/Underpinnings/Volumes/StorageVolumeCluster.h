// The storage volume cluster: the one cluster of each RAM volume that keeps
// what another system needs to read the volume (its abbreviated classes and
// its import table), and that is told when a cluster of the volume is made
// or finalized.
//
// So far it does what making and finalizing clusters need of it: AddCluster
// and RemoveCluster mark it and its volume's container as changed, and
// StoreAbbreviatedClassOnVolume stores nothing on a volume that is not set
// up for persistence (no table, no committed table) -- the only kind there
// is until persistent clusters are made. Keeping classes in the table comes
// with the persistent store.
//
// Its record: the block cluster's fields, the object cluster's six words,
// the persistent cluster's eight, then its own three words.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kAddClusterOperation{0x11d2};
inline constexpr OperationNumber kStoreAbbreviatedClassOnVolumeOperation{0x11da};
inline constexpr OperationNumber kRemoveClusterOperation{0x11e6};

class StorageVolumeClusterFields {
 public:
  static constexpr uint32_t persistentFieldsOffset = BlockClusterFields::size + 6 * 4;
  static constexpr uint32_t committedTableOffset = persistentFieldsOffset + 4;
  static constexpr uint32_t abbreviatedClassHashTableOffset = persistentFieldsOffset + 8 * 4;
  static constexpr uint32_t volumeImportTableOffset = abbreviatedClassHashTableOffset + 4;
  static constexpr uint32_t memoryStateOffset = volumeImportTableOffset + 4;
  static constexpr uint32_t size = memoryStateOffset + 4;
  static_assert(size == kStorageVolumeClusterSize);

  constexpr explicit StorageVolumeClusterFields(RAMReference cluster) : cluster_(cluster) {}

  RAMReference CommittedTable() const;
  RAMReference AbbreviatedClassHashTable() const;

 private:
  RAMReference cluster_;
};

// NoticeChange of the volume cluster, then of the container of its source
// roster's volume when that container holds an object. The cluster made is
// not kept anywhere.
void StorageVolumeCluster_AddCluster(RAMReference volumeCluster, RAMReference cluster);
// NoticeChange of the volume cluster and of its volume's container.
void StorageVolumeCluster_RemoveCluster(RAMReference volumeCluster, RAMReference cluster);
// Makes sure the volume keeps an abbreviated class for the class number.
void StorageVolumeCluster_StoreAbbreviatedClassOnVolume(RAMReference volumeCluster, ClassNumber classNumber);

// Enters the routines of StorageVolumeCluster's operations.
void InstallStorageVolumeClusterRoutines();
