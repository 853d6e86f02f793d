#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/World.h"

RAMReference StorageVolumeClusterFields::CommittedTable() const {
  return ReadReferenceField(cluster_, committedTableOffset);
}

RAMReference StorageVolumeClusterFields::AbbreviatedClassHashTable() const {
  return ReadReferenceField(cluster_, abbreviatedClassHashTableOffset);
}

namespace {

// The container of the volume the cluster's source roster stands for; nil
// without a roster.
RAMReference VolumeContainerOf(RAMReference volumeCluster) {
  VolumeRoster roster(BlockClusterFields(volumeCluster).SourceRoster());
  return roster.IsNil() ? nilObject : roster.Container();
}

}  // namespace

void StorageVolumeCluster_AddCluster(RAMReference volumeCluster, RAMReference) {
  Object_NoticeChange(volumeCluster);
  RAMReference container = VolumeContainerOf(volumeCluster);
  if (Object_HasObject(container.Value())) Object_NoticeChange(container);
}

void StorageVolumeCluster_RemoveCluster(RAMReference volumeCluster, RAMReference) {
  Object_NoticeChange(volumeCluster);
  Object_NoticeChange(VolumeContainerOf(volumeCluster));
}

void StorageVolumeCluster_StoreAbbreviatedClassOnVolume(RAMReference volumeCluster, ClassNumber) {
  // A volume not yet set up for persistence (no table, no committed table)
  // keeps no classes: whoever sets it up stores the classes of its objects
  // then. Only the persistent store makes volumes of the other kind, and
  // enters their classes in the table.
  StorageVolumeClusterFields fields(volumeCluster);
  TAVEL_CHECK_TEXT(fields.AbbreviatedClassHashTable().IsNil() && fields.CommittedTable().IsNil(),
                   "StoreAbbreviatedClassOnVolume on a volume set up for persistence");
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kStorageVolumeCluster_AddCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_AddCluster(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kStorageVolumeCluster_StoreAbbreviatedClassOnVolume,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_StoreAbbreviatedClassOnVolume(Ref(self), ClassNumber(uint32_t(a.words[0])));
       return 0;
     }},
    {kStorageVolumeCluster_RemoveCluster,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageVolumeCluster_RemoveCluster(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

}  // namespace

void InstallStorageVolumeClusterRoutines() {
  RegisterSystemRoutines(kRoutines);
}
