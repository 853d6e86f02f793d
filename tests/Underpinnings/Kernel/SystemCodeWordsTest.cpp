// Every routine of the system has a code word of its own: modules take their
// code words from blocks of one index space, and two blocks that overlap
// would make one module's methods run another's routines. The installers
// are run one after the other on an emptied table; none may replace a
// routine that an earlier one entered.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Boot/PlatformSpecification.h"
#include "Boot/SystemRoutines/SystemRoutines.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/FlipAndRotate.h"
#include "BuildingBlocks/Graphics/FloodFill.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathShapes.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/ImagePixels.h"
#include "BuildingBlocks/Graphics/IndirectPixelMap.h"
#include "BuildingBlocks/Graphics/IndirectPixels.h"
#include "BuildingBlocks/Graphics/NonRelocatablePixels.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ScreenPixels.h"
#include "BuildingBlocks/Graphics/ShrinkGray.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "BuildingBlocks/Graphics/UpsideDownPixelMap.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "Input/TouchscreenSampling.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/ObjectFramework/ScriptedMethod.h"
#include "Underpinnings/ObjectFramework/UnattachedReferences.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "Communications/Streams/StreamRoutines.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Input/InputRoutines.h"
#include "Input/TouchServer.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/DebugSigns.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/Condition.h"
#include "Underpinnings/Kernel/IndexedCollection.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/ClosedShadowedHashTable.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTables.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/NumberAndDataLists.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/NumeralIntrinsics.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextHeap.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/ForeignByteOrdering.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/CanPreventReboot.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/IndexicalInstaller.h"
#include "Underpinnings/Packages/InstallationQueue.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/DateTimeFormatter.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include "ViewSystem/ListViews/ListViewsRoutines.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Border.h"
#include "ViewSystem/ViewFramework/BorderLine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "Utilities/QualityAssurance/TestTools.h"

namespace {

using Installer = std::pair<const char*, void (*)()>;

// Each entry pairs a label for the failure messages with the function that registers one module's
// routines. The first test runs them in this order, so when two of them clash the later one is
// reported and the earlier one is named as the owner. A module has to be listed here for that test
// to look at it.
const std::vector<Installer>& Installers() {
  // Built on the first call and kept for the rest of the process, so the reference handed out
  // stays valid and callers can loop over it without copying the pairs.
  static const std::vector<Installer> installers = {
      {"ObjectFramework", InstallObjectFrameworkRoutines},
      {"Actor", InstallActorRoutines},
      {"RunSoon", InstallRunSoonRoutines},
      {"Semaphore", InstallSemaphoreRoutines},
      {"FixedList", InstallFixedListRoutines},
      {"NumberAndDataLists", InstallNumberAndDataListRoutines},
      {"ObjectList", InstallObjectListRoutines},
      {"HasIndexing", InstallHasIndexingRoutines},
      {"ListVariants", InstallListVariantRoutines},
      {"SortedList", InstallSortedListRoutines},
      {"Scheduler", InstallSchedulerRoutines},
      {"ClosedObjectHashTable", InstallClosedObjectHashTableRoutines},
      {"ClosedShadowedHashTable", InstallClosedShadowedHashTableRoutines},
      {"TextHeap", InstallTextHeapRoutines},
      {"ObjectNameDictionary", InstallObjectNameDictionaryRoutines},
      {"Buffer", InstallBufferRoutines},
      {"Cachable", InstallCachableRoutines},
      {"SystemNumberFormatter", InstallSystemNumberFormatterRoutines},
      {"NumeralIntrinsics", InstallNumeralIntrinsicRoutines},
      {"Delays", InstallDelayRoutines},
      {"Idle", InstallIdleRoutines},
      {"CheckAbort", InstallCheckAbortRoutines},
      {"DebugSigns", InstallDebugSignRoutines},
      {"FillBoxToBox", InstallFillBoxToBoxRoutines},
      {"Dictionary", InstallDictionaryRoutines},
      {"SharedBuffer", InstallSharedBufferRoutines},
      {"Cache", InstallCacheRoutines},
      {"Condition", InstallConditionRoutines},
      {"IndexedCollection", InstallIndexedCollectionRoutines},
      {"HashTables", InstallHashTablesRoutines},
      {"StorageVolumeCluster", InstallStorageVolumeClusterRoutines},
      {"PersistentCluster", InstallPersistentClusterRoutines},
      {"ShadowTable", InstallShadowTableRoutines},
      {"CliqueTable", InstallCliqueTableRoutines},
      {"DynamicInterchangeTable", InstallDynamicInterchangeTableRoutines},
      {"PackageExportTable", InstallPackageExportTableRoutines},
      {"VolumeImportTable", InstallVolumeImportTableRoutines},
      {"ProtectionServer", InstallProtectionServerRoutines},
      {"Text", InstallTextRoutines},
      {"SystemTextComparison", InstallSystemTextComparisonRoutines},
      {"Measurement", InstallMeasurementRoutines},
      {"Path", InstallPathRoutines},
      {"Pixels", InstallPixelsRoutines},
      {"NonRelocatablePixels", InstallNonRelocatablePixelsRoutines},
      {"ScreenPixels", InstallScreenPixelsRoutines},
      {"IndirectPixels", InstallIndirectPixelsRoutines},
      {"ImagePixels", InstallImagePixelsRoutines},
      {"PixelMap", InstallPixelMapRoutines},
      {"PathShapes", InstallPathShapeRoutines},
      {"Fills", InstallFillRoutines},
      {"FloodFill", InstallFloodFillRoutines},
      {"FlipAndRotate", InstallFlipAndRotateRoutines},
      {"ShrinkGray", InstallShrinkGrayRoutines},
      {"Zoomer", InstallZoomerRoutines},
      {"Blitter", InstallBlitterRoutines},
      {"Canvas", InstallCanvasRoutines},
      {"Image", InstallImageRoutines},
      {"BorderImage", InstallBorderImageRoutines},
      {"Border", InstallBorderRoutines},
      {"BorderLine", InstallBorderLineRoutines},
      {"IndirectPixelMap", InstallIndirectPixelMapRoutines},
      {"UpsideDownPixelMap", InstallUpsideDownPixelMapRoutines},
      {"Transcoder", InstallTranscoderRoutines},
      {"Timer", InstallTimerRoutines},
      {"System", InstallSystemRoutines},
      {"MemoryDevice", InstallMemoryDeviceRoutines},
      {"Boot", InstallBootRoutines},
      {"Streams", InstallStreamRoutines},
      {"ObjectRangeList", InstallObjectRangeListRoutines},
      {"Flattener", InstallFlattenerRoutines},
      {"ForeignByteOrdering", InstallForeignByteOrderingRoutines},
      {"CopyEngine", InstallCopyEngineRoutines},
      {"Destroying", InstallDestroyingRoutines},
      {"ObjectEnumeration", InstallObjectEnumerationRoutines},
      {"ObjectCRC", InstallObjectCRCRoutines},
      {"Script", InstallScriptRoutines},
      {"UnattachedReference", InstallUnattachedReferenceRoutines},
      {"GarbageCollector", InstallGarbageCollectorRoutines},
      {"SharedObjects", InstallSharedObjectsRoutines},
      {"PackageCluster", InstallPackageClusterRoutines},
      {"CodePackageCluster", InstallCodePackageClusterRoutines},
      {"CanPreventReboot", InstallCanPreventRebootRoutines},
      {"PackageContents", InstallPackageContentsRoutines},
      {"Input", InstallInputRoutines},
      {"Scene", EnterSceneRoutines},
      {"Viewable", EnterViewableRoutines},
      {"Tool", EnterToolRoutines},
      {"DateTime", InstallDateTimeRoutines},
      {"Time", InstallTimeRoutines},
      {"GregorianCalendar", InstallGregorianCalendarRoutines},
      {"TimedEvents", InstallTimedEventRoutines},
      {"DateTimeFormatter", InstallDateTimeFormatterRoutines},
      {"TextMapping", InstallTextMappingRoutines},
      {"TouchServer", InstallTouchServerRoutines},
      {"TouchSampling", InstallTouchSamplingRoutines},
      {"InstallationQueue", InstallInstallationQueueRoutines},
      {"CanInstallSelf", InstallCanInstallSelfRoutines},
      {"IndexicalInstaller", InstallIndexicalInstallerRoutines},
      {"UserActor", InstallUserActorRoutines},
      {"HiBoot", InstallHiBootRoutines},
      {"SupportsBackup", InstallSupportsBackupRoutines},
      {"TestTools", InstallTestToolRoutines},
      {"Controls", EnterControlsRoutines},
      {"ListViews", EnterListViewsRoutines},
      {"NameBar", EnterNameBarRoutines},
      {"Windows", EnterWindowsRoutines},
      {"ControlBar", EnterControlBarRoutines},
      {"Cards", EnterCardsRoutines},
  };
  return installers;
}

// Reads the table entry for a plain index, so that the state before and after an installer can be
// compared entry by entry.
NativeRoutine RoutineAt(uint32_t index) { return NativeCodeTable::Routine(SystemCode(index)); }

// Runs the installers on one table that is not emptied in between, since a clash shows only while
// the earlier module's routine is still in place. For each installer it takes a snapshot, runs it
// and compares the entries with the snapshot. Two checks are needed: a refused entry leaves the
// table as it was and shows only in the debug log, while an overwritten one shows in the
// comparison.
TEST(SystemCodeWordsTest, NoInstallerReplacesARoutineOfAnother) {
  // The table outlives a single test, so routines left by earlier tests in the same process could
  // otherwise be taken for clashes.
  for (uint32_t index = 0; index < kDirectSystemRoutines; ++index)
    NativeCodeTable::RegisterSystemRoutine(SystemCode(index), nullptr);
  // What an empty entry reads as is taken from the table itself and not assumed to be null. Index
  // 0 serves because every entry has just been cleared in the same way, and it has to be read
  // before the first installer runs, as that one may fill it.
  const NativeRoutine empty = RoutineAt(0);

  // Maps a code word to the label of the installer that last changed it. It is filled only from
  // the differences found below, so its size is the number of different code words entered.
  std::map<uint32_t, std::string> owner;
  for (const auto& [name, install] : Installers()) {
    // Made anew for each installer, because what the previous ones entered belongs to the starting
    // state of the next.
    std::vector<NativeRoutine> before(kDirectSystemRoutines);
    for (uint32_t index = 0; index < kDirectSystemRoutines; ++index) before[index] = RoutineAt(index);
    // Emptied just before the call, so that a line found afterwards comes from this installer and
    // is reported under its name. Lines are picked out by their wording, so the text searched for
    // has to stay the same as the text the table logs; otherwise this check finds nothing and
    // passes.
    ClearDebugLog();
    install();
    // The table refuses a routine for a word another one holds, and says so.
    for (const std::string& line : DebugLogLines())
      if (line.find("is taken again by") != std::string::npos) ADD_FAILURE() << name << ": " << line;
    // The whole range is compared because an installer does not tell which code words it uses. If
    // it enters three routines at empty words, three entries differ and the rest are skipped.
    for (uint32_t index = 0; index < kDirectSystemRoutines; ++index) {
      NativeRoutine now = RoutineAt(index);
      // Entering the very routine that a word already holds changes nothing, so it does not count
      // as a clash here and the word stays with its owner.
      if (now == before[index]) continue;
      // Suppose one installer fills word 12 and a later one changes it: before[12] then differs
      // from empty, and owner[12] still holds the first one's label. The table started out empty,
      // so a routine found in the snapshot was entered by an earlier installer and its word has an
      // owner on record.
      if (before[index] != empty)
        ADD_FAILURE() << name << " replaces the routine that " << owner[index] << " entered at code word "
                      << index;
      // Set only after the message above has used the old label. After a clash the word passes to
      // the newer module, so a third one that changes it is reported against the second.
      owner[index] = name;
    }
  }
  // Guards against a pass that proves nothing, since installers that entered no routines could not
  // clash. The bound is a floor of 501 different words, so adding modules does not upset it.
  EXPECT_GT(owner.size(), 500u) << "the installers entered fewer routines than the system has";
}

// What the simulator and the device program enter for the image's classes,
// as a whole: the list above names the core's installers one by one, this
// one catches a word taken twice among all the modules'.
TEST(SystemCodeWordsTest, TheSystemsRoutinesTakeNoWordTwice) {
  // This test relies on log lines alone, so with a table that logs nothing it would pass without
  // having checked anything. GTEST_SKIP returns from the test here, before the table is touched.
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build's table refuses an entry without saying so";
  for (uint32_t index = 0; index < kDirectSystemRoutines; ++index)
    NativeCodeTable::RegisterSystemRoutine(SystemCode(index), nullptr);
  // Placed after the emptying and before the entering, so that the log holds only what
  // EnterSystemRoutines causes.
  ClearDebugLog();
  // The modules are entered in one call, so there is no installer label to add to a failure; the
  // logged line has to speak for itself. No snapshot is compared either, so a clash is seen only
  // if it reaches the log.
  EnterSystemRoutines();
  // Two kinds of line count: a word that already has a routine, and a word outside the table. Each
  // such line is a failure of its own that does not end the test, so a single run shows them all.
  for (const std::string& line : DebugLogLines())
    if (line.find("is taken again by") != std::string::npos || line.find("is out of range") != std::string::npos)
      ADD_FAILURE() << line;
}

}  // namespace
