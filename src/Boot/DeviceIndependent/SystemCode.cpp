/*
 * Enters the core's native code module by module: InstallSystemCode is one straight run of install
 * calls, from the object framework's routines to those of the input layer. Each call hands over to
 * a module's own installer; InstallHiBootRoutines, for one, registers a table of routines by code,
 * the names the system image binds them by, and a list of image indexicals. The scheduler, the
 * user actor and the user run list belong to a boot and are made by HiBoot's steps, whereas the
 * code is entered once per program and stays entered across restarts.
 */
#include "Boot/DeviceIndependent/SystemCode.h"

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/DeviceIndependent/InputLayer.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/Condition.h"
#include "Underpinnings/Kernel/IndexedCollection.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/HashTables.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/NumberAndDataLists.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextHeap.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/ForeignByteOrdering.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/TracksMemoryManagerMoves.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/ClassNumberInstaller.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CanPreventReboot.h"
#include "Underpinnings/Packages/IndexicalInstaller.h"
#include "Underpinnings/Packages/InstallationQueue.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/BackupPackageContents.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/DebugSigns.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/NumeralIntrinsics.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Utilities/Diagnostics/Debug.h"

// Run this before the first boot and after SetInputLayer: the last call reads the layer's record
// as it stands then and skips a null pointer. With only installInputRoutines set, the input
// routines are entered and the test tools passed over. A layer set later gets no routines entered
// from here, though ShowBootFingerprint and HideBootFingerprint, which read the record at each
// call, still find it.
void InstallSystemCode() {
  InstallObjectFrameworkRoutines();
  // The class Debug: the start of a new log at every start, and in the
  // simulator its intrinsics.
  InstallDebugRoutines();
  InstallActorRoutines();
  InstallFixedListRoutines();
  InstallNumberAndDataListRoutines();
  InstallHashTablesRoutines();
  InstallStorageVolumeClusterRoutines();
  InstallPersistentClusterRoutines();
  InstallShadowTableRoutines();
  InstallCliqueTableRoutines();
  InstallDynamicInterchangeTableRoutines();
  InstallPackageExportTableRoutines();
  InstallVolumeImportTableRoutines();
  InstallObjectListRoutines();
  InstallHasIndexingRoutines();
  InstallListVariantRoutines();
  InstallSortedListRoutines();
  InstallClosedObjectHashTableRoutines();
  InstallClosedShadowedHashTableRoutines();
  InstallTextHeapRoutines();
  InstallObjectNameDictionaryRoutines();
  InstallBufferRoutines();
  InstallCachableRoutines();
  InstallSystemNumberFormatterRoutines();
  InstallNumeralIntrinsicRoutines();
  InstallDelayRoutines();
  InstallIdleRoutines();
  InstallCheckAbortRoutines();
  InstallDebugSignRoutines();
  InstallFillBoxToBoxRoutines();
  InstallDictionaryRoutines();
  InstallSharedBufferRoutines();
  InstallCacheRoutines();
  InstallConditionRoutines();
  InstallIndexedCollectionRoutines();
  // The scheduler object comes later: each attempt of HiBootSteps makes a new transient one and
  // puts it in iScheduler, after the actor stacks are reset and before the system classes
  // reinitialise, because a class's actor needs it.
  InstallSchedulerRoutines();
  InstallSemaphoreRoutines();
  // The user run list is made anew by ObjectInstallMethod, the first step of HiBootSteps, so it
  // exists by the time the system classes reinitialise and may ask for run-soon work.
  InstallRunSoonRoutines();
  InstallTimerRoutines();
  // Starting the exception server is a separate step, taken by Object_FinishHardwareInitialization
  // during the bring-up.
  InstallExceptionServerRoutines();
  InstallObjectRangeListRoutines();
  InstallFlattenerRoutines();
  InstallFrozenObjectWriterRoutines();
  InstallForeignByteOrderingRoutines();
  InstallCopyEngineRoutines();
  InstallDestroyingRoutines();
  InstallObjectEnumerationRoutines();
  InstallObjectCRCRoutines();
  InstallGarbageCollectorRoutines();
  InstallSharedObjectsRoutines();
  InstallObjectFlagsRoutines();
  InstallTracksMemoryManagerMovesRoutines();
  InstallBlockTrackerRoutines();
  InstallAutoPurgeableRoutines();
  InstallPackageClusterRoutines();
  InstallCodePackageClusterRoutines();
  InstallCodeHandlerRoutines();
  InstallPackageRestartRoutines();
  InstallPackageActivationRoutines();
  InstallCanPreventRebootRoutines();
  InstallPackageContentsRoutines();
  InstallBackupPackageContentsRoutines();
  InstallSystemRoutines();
  InstallBootRoutines();
  InstallInstallationQueueRoutines();
  InstallCanInstallSelfRoutines();
  InstallClassNumberInstallerRoutines();
  InstallIndexicalInstallerRoutines();
  // CreateUserActor is the last of HiBoot's steps, so the user actor is made only once the
  // scheduler and the system classes are set up.
  InstallUserActorRoutines();
  // This makes HiBoot reachable by its number and its name, but leaves the pointer gHiBoot alone:
  // a program that boots the whole core must also call UseHiBoot.
  InstallHiBootRoutines();
  InstallSupportsBackupRoutines();
  // The input layer's and the test tools', when the program installed them.
  InstallInputLayerRoutines();
}
