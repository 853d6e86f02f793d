// The bring-up sequence itself: from the choice of the main RAM heap to the
// compacted locators, with the stages it records on its way and the checks
// the simulator build makes at its entry and along it.
#include "Underpinnings/ObjectFramework/Loader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/HardwareInitialization.h"
#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PatchPackages.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference gAllPackagesList;

// The image's symbols are fixed by its link, not by a boot: host state that
// every restart keeps.
namespace {
SystemImageSymbols gSystemImageSymbols{};
// Each registered indexical's ROM locator in the image's symbols, looked up
// by name once and kept until the symbols or the registrations change: the
// boot binds them all on every restart, and the lookup by name goes through
// the whole table for each.
Address gRegisteredIndexicalLocators[kMaxImageIndexicals]{};
bool gRegisteredIndexicalLocatorsFound = false;
}  // namespace

void SetSystemImageSymbols(const SystemImageSymbols& symbols) {
  gSystemImageSymbols = symbols;
  gRegisteredIndexicalLocatorsFound = false;
}
const SystemImageSymbols& TheSystemImageSymbols() { return gSystemImageSymbols; }

const char* const kBootIndexicalNames[kBootIndexicalCount] = {
    "iCannotAllocateMemory", "iInternalMemory", "iInternalROMMemory", "iStorageCards",
    "iNewItemsGoHere",       "iSystem",         "iInputQueue",        "iCurrentScene",
    "iCardSlots",            "iBootScene",      "iStoreroom",         "iInstallationQueue",
    "iCurrentTimeDateOffset",
};

namespace {

constexpr std::string_view kIndexicalSymbolPrefix = "_locator_indexical_System_";

int BootIndexicalIndex(std::string_view name) {
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i)
    if (name == kBootIndexicalNames[i]) return int(i);
  return -1;
}

// The program's registered indexicals of the layers above the core: code
// the layers enter, as they enter their routines.
ImageIndexical gImageIndexicals[kMaxImageIndexicals]{};
uint32_t gImageIndexicalCount = 0;

}  // namespace

Address OtherIndexicalLocator(const SystemImageSymbols& symbols, std::string_view name) {
  // Every boot binds each registered indexical by name: a comparison that
  // stops at the first differing character, not one that measures every
  // entry's name first.
  if (name.empty() || name.size() > kMaxImageIndexicalName) return Address(0);
  for (uint32_t i = 0; i < symbols.otherIndexicalCount && i < kMaxImageIndexicals; ++i) {
    const char* other = symbols.otherIndexicals[i].name;
    size_t same = 0;
    while (same < name.size() && other[same] == name[same]) ++same;
    if (same == name.size() && other[same] == '\0') return symbols.otherIndexicals[i].locator;
  }
  return Address(0);
}

bool AddOtherIndexicalLocator(SystemImageSymbols& symbols, std::string_view name, Address locator) {
  if (name.empty() || name.size() > kMaxImageIndexicalName || symbols.otherIndexicalCount >= kMaxImageIndexicals)
    return false;
  NamedIndexicalLocator& entry = symbols.otherIndexicals[symbols.otherIndexicalCount++];
  std::memset(entry.name, 0, sizeof entry.name);
  std::memcpy(entry.name, name.data(), name.size());
  entry.locator = locator;
  return true;
}

std::optional<SystemImageSymbols> SystemImageSymbolsAt(Address base, const std::map<std::string, uint32_t>& symbols,
                                                       std::string* error) {
  auto refuse = [&](std::string reason) -> std::optional<SystemImageSymbols> {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
  };
  auto volume = symbols.find("_MulticodeSegment_");
  if (volume == symbols.end()) return refuse("the system image has no volume (_MulticodeSegment_)");
  SystemImageSymbols result{};
  result.multicodeSegment = base + volume->second;
  for (auto it = symbols.lower_bound(std::string(kIndexicalSymbolPrefix)); it != symbols.end(); ++it) {
    const std::string_view symbol = it->first;
    if (!symbol.starts_with(kIndexicalSymbolPrefix)) break;
    if (symbol.size() <= kIndexicalSymbolPrefix.size() + 1 || !symbol.ends_with('_')) continue;
    const std::string_view name = symbol.substr(kIndexicalSymbolPrefix.size(), symbol.size() - kIndexicalSymbolPrefix.size() - 1);
    const int boot = BootIndexicalIndex(name);
    if (boot >= 0) {
      result.indexicalLocators[boot] = base + it->second;
    } else if (!AddOtherIndexicalLocator(result, name, base + it->second)) {
      return refuse("the system image's indexical " + std::string(name) +
                    (name.size() > kMaxImageIndexicalName ? " has too long a name" : " is one more than the boot keeps"));
    }
  }
  return result;
}

bool RegisterImageIndexicals(std::span<const ImageIndexical> indexicals) {
  uint32_t added = 0;
  for (const ImageIndexical& entry : indexicals) {
    const std::string_view name = entry.name == nullptr ? std::string_view() : entry.name;
    if (name.empty() || name.size() > kMaxImageIndexicalName || entry.global == nullptr || BootIndexicalIndex(name) >= 0)
      return false;
    const bool known = std::any_of(gImageIndexicals, gImageIndexicals + gImageIndexicalCount,
                                   [&](const ImageIndexical& r) { return name == r.name; });
    if (!known) ++added;
  }
  // A full table would leave a whole layer's globals unbound without a
  // word, and the layer would fail far from here: say so.
  TAVEL_CHECK_TEXT(gImageIndexicalCount + added <= kMaxImageIndexicals, "the image's indexical table has room");
  if (gImageIndexicalCount + added > kMaxImageIndexicals) return false;
  gRegisteredIndexicalLocatorsFound = false;
  for (const ImageIndexical& entry : indexicals) {
    ImageIndexical* end = gImageIndexicals + gImageIndexicalCount;
    ImageIndexical* known =
        std::find_if(gImageIndexicals, end, [&](const ImageIndexical& r) { return std::string_view(entry.name) == r.name; });
    if (known == end) ++gImageIndexicalCount;
    *known = entry;
  }
  return true;
}

std::span<const ImageIndexical> RegisteredImageIndexicals() {
  return std::span<const ImageIndexical>(gImageIndexicals, gImageIndexicalCount);
}

bool PlaceSystemImageSegment(const std::vector<uint8_t>& segment, const std::map<std::string, uint32_t>& symbols,
                             std::string& error) {
  if (segment.size() > Board::kROMImage.size) {
    error = "the system image does not fit the ROM window";
    return false;
  }
  const Address base = Board::kROMImage.base;
  std::optional<SystemImageSymbols> found = SystemImageSymbolsAt(base, symbols, &error);
  if (!found) return false;
  if (found->multicodeSegment - base >= segment.size()) {
    error = "the system image has no volume (_MulticodeSegment_)";
    return false;
  }
  Board::AddressSpace::Clear(Board::kROMImage);
  Board::WriteBytes(base, segment.data(), uint32_t(segment.size()));
  SetSystemImageSymbols(*found);
  return true;
}

namespace {

using Stage = SystemBringupStage;

inline constexpr uint32_t kClassListBlockFlags = 0x08900000;
inline constexpr uint32_t kDirectDispatchListBlockFlags = 0x00900000;
inline constexpr uint32_t kDirectDispatchListLength = 12;
// The system's global pointer; the host build keeps no code ranges, so one
// value stands for all.
inline constexpr uint32_t kSystemGlobalPointer = 0;

void SetStage(Stage stage) { BringupStage::SetSystemStage(stage); }

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// Entry checks -----------------------------------------------------------------------------------

void CheckEntry(Address mainRAM, uint32_t mainRAMSize) {
  // Misaligned bounds would put every record of the heap askew: stop.
  if ((mainRAM.Value() & 7) != 0)
    TAVEL_FAIL_BOOT("((ulong)mainRAM & 7) == nil", "main RAM does not start on an 8-byte boundary");
  if ((mainRAMSize & 7) != 0)
    TAVEL_FAIL_BOOT("((ulong)mainRAMSize & 7) == nil", "main RAM's size is not a multiple of 8");
  TAVEL_CHECK_TEXT(MainRAMHeap().IsNil(), "mainRAMHeap == nil");
  TAVEL_CHECK_TEXT(mainRAMVolumeRoster.IsNil(), "mainRAMVolumeRoster == nil");
  TAVEL_CHECK_TEXT(mainROMVolumeRoster.IsNil(), "mainROMVolumeRoster == nil");
  TAVEL_CHECK_TEXT(systemCluster.IsNil(), "SystemCluster() == nilObject");
}

// The indexicals of the image ----------------------------------------------------------------------

RAMReference* const kIndexicalGlobals[kBootIndexicalCount] = {
    &iCannotAllocateMemory, &iInternalMemory, &iInternalROMMemory, &iStorageCards, &iNewItemsGoHere, &iSystem,
    &iInputQueue,           &iCurrentScene,   &iCardSlots,         &iBootScene,    &iStoreroom,      &iInstallationQueue,
    &iCurrentTimeDateOffset,
};

// The running reference of an indexical whose ROM locator is `locator`,
// through the RAM locators that stand for the system package's locators;
// nil for one the image has not.
RAMReference BoundIndexical(IntegrationROMVolumeProxy* rom, Address locators, Address locator) {
  if (locator.IsNil() || locator < locators) return nilObject;
  uint32_t romReference = 0x80000001u | (locator - locators);
  return rom->EarlyMakeFastUsableReference(EarlyGeneralReference(romReference));
}

// The image's indexicals: the boot's own, then those the layers above the
// core registered.
void BindImageIndexicals(IntegrationVolumeProxy* head) {
  auto* rom = static_cast<IntegrationROMVolumeProxy*>(FindMainROMIntegrationVolumeProxy(head));
  if (rom == nullptr) TAVEL_FAIL_BOOT("mainROMProxy != nil", "the system image was not accepted as a volume");
  const Address locators = rom->HeapLocatorsStart();
  for (uint32_t i = 0; i < kBootIndexicalCount; ++i)
    *kIndexicalGlobals[i] = BoundIndexical(rom, locators, gSystemImageSymbols.indexicalLocators[i]);
  const std::span<const ImageIndexical> registered = RegisteredImageIndexicals();
  if (!gRegisteredIndexicalLocatorsFound) {
    for (size_t i = 0; i < registered.size(); ++i)
      gRegisteredIndexicalLocators[i] = OtherIndexicalLocator(gSystemImageSymbols, registered[i].name);
    gRegisteredIndexicalLocatorsFound = true;
  }
  for (size_t i = 0; i < registered.size(); ++i)
    *registered[i].global = BoundIndexical(rom, locators, gRegisteredIndexicalLocators[i]);
}

// Steps ------------------------------------------------------------------------------------------

// Step 14: the running system's class tables from the system package. The
// class list and the direct dispatch list start empty but are made long
// enough for the system's classes and operations: until those classes are
// entered nothing can be sent to the transient cluster to resize them.
void MakeDispatcherTables() {
  if (!SystemClassLocatorsReadable())
    TAVEL_FAIL_BOOT("SystemClassLocatorsReadable()", "the system package's class locators lie outside memory");
  CreateMainAbbreviatedClassList();
  if (abbreviatedClassList.IsNil())
    TAVEL_FAIL_BOOT("abbreviatedClassList != nilObject", "no room for the abbreviated-class list");
  const uint32_t n = ReadWordField(systemCluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
  systemClassCount = n;  // the walks over the system classes go this far
  const uint32_t k =
      ReadWordField(systemCluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kIntrinsic));
  const uint32_t operations =
      ReadWordField(systemCluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kOperation));
  RAMHeap heap = MainRAMHeap();
  RAMReference list = heap.NewRelocatableBlock(4 + 4 * n, kClassListBlockFlags, transientCluster, kClassListClass);
  RAMReference direct =
      heap.NewRelocatableBlock(std::max(kDirectDispatchListLength, 4 + 8 * (operations + 1)),
                               kDirectDispatchListBlockFlags, transientCluster, kDirectDispatchListClass);
  if (list.IsNil() || direct.IsNil())
    TAVEL_FAIL_BOOT("classList != nilObject", "no room for the class list or the direct dispatch list");
  InitializeDispatcher(list, direct, k, kSystemGlobalPointer);
  SetupClassListPointer();
  RAMReference first(ReadWordField(systemCluster, PackageClusterFields::firstCompiledLocatorOffset));
  const Address firstUnlinked = LocatorAddressOf(first);
  AddLinkedClassesToClassList(ClassNumber(1), firstUnlinked + Locator::size * n, n);
  AddIntrinsicsToIntrinsicList(firstUnlinked, n);
}

// Step 16: the built-in memories contain the main volumes.
void FinishCreatingMainROMHeap() {
  VolumeRoster(mainROMVolumeRoster).SetContainer(Object_DirectID(iInternalROMMemory));
}
void FinishCreatingMainRAMHeap() {
  MainRAMHeap().SetVolumeRoster(mainRAMVolumeRoster);
  VolumeRoster(mainRAMVolumeRoster).SetContainer(Object_DirectID(iInternalMemory));
}

// Step 17.
void FinishCreatingMainStorageVolumeCluster(RAMReference newCluster, uint8_t warmBoot) {
  RAMVolumeRoster roster(mainRAMVolumeRoster);
  if (warmBoot)
    FinishInitializingStorageVolumeCluster(roster.VolumeCluster(), roster, MainRAMHeap(), true);
  else
    FinishInitializingStorageVolumeCluster(newCluster, roster, MainRAMHeap(), false);
}

// Step 18.
void FinishCreatingTransientCluster() {
  NewObjectClusterParameters parameters;
  parameters.block.sourceRoster = mainRAMVolumeRoster;
  parameters.block.isPackageCluster = 0;
  parameters.createNameDictionary = 1;
  parameters.createSharingTables = 1;
  Send(transientCluster, kInitClusterOperation, Arguments(HostWord(&parameters)));
}

// Step 20.
void AllocateOutOfMemoryException() {
  gOutOfMemoryException = Object_NewTransient(kOutOfMemoryExceptionClass, 0);
  SetUpOutOfMemoryIndexical();
}

// The failures the core raises are caught by identity, and the image's
// indexicals bind none of them: each boot makes its own object for each
// once objects can be made, so that a failure arrives as itself rather than
// as a Fail on nil (and a catch of one of them catches that one only: a nil
// match catches every failure). The last boot's objects were transient and
// are gone, so they are made anew every time. iCannotAllocateMemory is the
// out-of-memory exception made just before.
void MakeSystemExceptions() {
  RAMReference* const exceptions[] = {
      // The object runtime's.
      &iExceptionStackOverflow, &iSystemUnknownException, &iSilentException, &iSilentExceptionWithMessage,
      &iClassNotInstalled, &iCannotFindMixin, &iCannotFindObject, &iTryingToModifyUnmodifiableObject,
      &iCannotIntegrateVolume, &iCannotActivate, &iBadObjectFormat, &iRanOutOfClassNumbers,
      // The write protection's warnings.
      &iCannotAllocateRegion, &iCannotUseParameters, &iCannotFindRegion,
      // The kernel's lists, streams, semaphores, shared buffers and idle loop.
      &iCannotFindIndex, &iCannotFindElement, &iStreamError, &iSemaphoreTimeout, &iErrorConnectionTerminated,
      &iCannotContinueProcessing,
      // The frozen-object reader's and writer's, the volumes' and the patch
      // packages'.
      &iFlattenerDecodingError, &iModifiedWhileEncodingError, &iSendingROMPackageError, &iVolumeConflict,
      &iPatchPackageDecodingError, &iPatchPackageMemoryError};
  // Transient objects of main RAM: a locator compaction at this boot
  // renumbers the globals that name them.
  for (RAMReference* exception : exceptions) {
    *exception = Object_NewTransient(kObjectClass, 0);
    RegisterLocatorCompactionException(exception);
  }
}

}  // namespace

// Step 27 ----------------------------------------------------------------------------------------

uint32_t FindOnePackage(RAMReference cluster, void*) {
  if (cluster == systemCluster || !Object_Implements(cluster, kPackageClusterClass)) return 0;
  if (!BlockClusterFields(cluster).Keep()) return 0;
  Send(gAllPackagesList, kAddUniqueOperation, Arguments(cluster.Value()));
  return 0;
}

// What a reset interrupted, finished at boot: changes a cluster was told to
// delete; then a commit that was under way (finished), or else, after a
// stop that was not orderly, every uncommitted change (aborted).
uint32_t FinishDeletingChangesOne(RAMReference cluster, void*) {
  if (BlockClusterFields(cluster).DeleteChanges()) Send(cluster, kFinishDeletingChangesOperation);
  return 0;
}
uint32_t FinishCommittingOne(RAMReference cluster, void*) {
  Send(cluster, kCommitChangesOperation, Arguments(ArgumentWord(1)));
  return 0;
}
uint32_t FinishAbortingChangesOne(RAMReference cluster, void*) {
  Send(cluster, kFinishAbortingChangesOperation);
  return 0;
}
uint32_t FinishAbortingSharedObjectChangesOne(RAMReference cluster, void*) {
  Send(cluster, kFinishAbortingSharedObjectChangesOperation);
  return 0;
}
uint32_t RenumberOne(RAMReference cluster, void*) {
  Send(cluster, kFinishRenumberingContentsOperation);
  return 0;
}

namespace {

uint32_t EachPersistentCluster(uint32_t (*function)(RAMReference, void*)) {
  return uint32_t(ClassMethod(kPersistentClusterClass, kEachClusterClassOperation, Arguments(HostWord(function), 0)));
}

}  // namespace

void FinishInterruptedChanges(bool commitInProgress, bool abortingChangesNeeded) {
  [[maybe_unused]] uint32_t result = EachPersistentCluster(&FinishDeletingChangesOne);
  TAVEL_CHECK_TEXT(result == 0, "((EachCluster(((ClassNumber)1309), FinishDeletingChangesOne, 0))) == (0)");
  if (commitInProgress) {
    result = EachPersistentCluster(&FinishCommittingOne);
    TAVEL_CHECK_TEXT(result == 0, "((EachCluster(((ClassNumber)1309), FinishCommittingOne, 0))) == (0)");
  } else if (abortingChangesNeeded) {
    result = EachPersistentCluster(&FinishAbortingChangesOne);
    TAVEL_CHECK_TEXT(result == 0, "((EachCluster(((ClassNumber)1309), FinishAbortingChangesOne, 0))) == (0)");
  }
}

namespace {

uint32_t FinishLoadingOneCluster(RAMReference cluster, void*) {
  InitFromNewScope scope(cluster);
  Send(cluster, kInitOperation, Arguments(ArgumentWord(0)));
  if constexpr (kSimulatorBuild) {
    if (!scope.Reached()) {
      char text[96];
      std::snprintf(text, sizeof text, "did not inherit to Init from FinishLoadingOneCluster on %08x",
                    cluster.Value());
      ReportFailedCheck(__FILE__, __LINE__, text);
    }
  }
  return 0;
}

// Step 31: after an abort, the shared objects' changes are aborted too.
void FinishAbortingSharedObjectChangesIfNeeded(bool abortingChangesNeeded) {
  if (!abortingChangesNeeded) return;
  [[maybe_unused]] uint32_t result = EachPersistentCluster(&FinishAbortingSharedObjectChangesOne);
  TAVEL_CHECK_TEXT(result == 0, "((EachCluster(((ClassNumber)1309), FinishAbortingSharedObjectChangesOne, 0))) == (0)");
}

}  // namespace

void FinishLoadingClusters(const IntegrationVolumeRecord* records, uint32_t count, bool commitInProgress,
                           bool abortingChangesNeeded) {
  for (uint32_t i = 0; i < count; ++i) {
    const IntegrationVolumeRecord& record = records[i];
    // The main ROM record shares the main RAM heap: walk each heap once.
    if (!record.volumeOK || record.heap.IsNil() || (i == kROMVolumeIndex && record.heap.GetAddress() == records[0].heap.GetAddress())) continue;
    record.heap.EachHeapCluster(&FindOnePackage, nullptr);
  }
  FinishInterruptedChanges(commitInProgress, abortingChangesNeeded);
  if (commitInProgress) FinishCommitMarks(records, count);
  [[maybe_unused]] uint32_t result = EachPersistentCluster(&FinishLoadingOneCluster);
  TAVEL_CHECK_TEXT(result == 0, "((EachCluster(((ClassNumber)1309), FinishLoadingOneCluster, 0))) == (0)");
}

uint32_t RetrieveAbbreviatedClassesOne(VolumeRoster roster, void*) {
  RAMReference cluster = roster.VolumeCluster();
  if (!Object_HasObject(cluster.Value())) return 0;
  RAMReference container = roster.Container();
  bool low = Object_HasObject(container.Value()) && Send(container, kMemoryDeviceLowOnMemoryOperation) != 0;
  if (!low) Send(cluster, kRemoveUnusedClassesOperation);
  RetrieveAllAbbreviatedClassesFromVolume(cluster);
  return 0;
}

// The shared data structures' failed checks are the system's own: logged
// and reported as any failed check, after which the structure refuses the
// request and keeps its shape (rather than the process ending).
namespace {
void ReportDataStructureCheck(const char* text, const char* file, int line) {
  ReportFailedCheck(file, uint32_t(line), text);
}
}  // namespace

void InitObjectRuntime(Address mainRAM, uint32_t mainRAMSize, uint8_t* warmBoot) {
  SetAssertionReporter(&ReportDataStructureCheck);
  CheckEntry(mainRAM, mainRAMSize);
  // 1, 2: what a reset left of a backup or restore, and whether the boot
  // counts as warm.
  CheckForInterruptedBackup();
  *warmBoot = WarmBootByteForReason(VaultShutdownReason(), *warmBoot);

  // 3.
  IntegrationVolumeRecord records[kMaxIntegrationVolumes];
  records[kRAMVolumeIndex].volumeBase = mainRAM;
  records[kROMVolumeIndex].volumeBase = gSystemImageSymbols.multicodeSegment;
  uint32_t count = 2;
  CheckShutdownStateParams summary;
  RAMReference storageVolumeCluster;

  // 4, 5.
  ChooseMainRAMHeap({records, &summary, mainRAM, mainRAMSize, &storageVolumeCluster, warmBoot});
  if (MainRAMHeap().IsNil()) {
    records[kRAMVolumeIndex].volumeOK = 0;
    CheckMainVolumesIntegrated(records, *warmBoot);
  }
  // A heap taken over may hold the locator pages of a compaction a reset
  // cut: no locator is handed out before step 8 has finished it.
  SetBootTookKeptHeap(*warmBoot != 0);
  SetStage(Stage::kMemoryManagerReady);

  // 6, 7.
  records[kRAMVolumeIndex].heap = records[kROMVolumeIndex].heap = MainRAMHeap();
  CheckCardsPresent(*warmBoot, records, &count);
  for (uint32_t i = kFirstCardVolumeIndex; i < count; ++i) StartIntegratingExistingHeap(records[i], summary, kNilAddress);
  IntegrationProxies integration(CreateIntegrationProxies(count, records));
  IntegrationVolumeProxy* const proxies = integration.Head();
  SetStage(Stage::kVolumeProxiesReady);

  // 8, 9.
  LocatorCompactionLateResetRecovery(proxies);
  SetStage(Stage::kLocatorAllocationReady);
  if (*warmBoot) {
    for (uint32_t i = 0; i < count; ++i)
      if (i != kROMVolumeIndex) EarlyDeleteTransientBlocksForOneVolume(records[i], summary);
  }

  // 10, 11, 12.
  for (IntegrationVolumeProxy* proxy = proxies; proxy != nullptr; proxy = proxy->Next()) proxy->SecondaryInit();
  if (!*warmBoot) {
    ReserveLocatorsForROMPages(
        static_cast<IntegrationROMVolumeProxy*>(FindMainROMIntegrationVolumeProxy(proxies)));
  }
  CreateEarlyTransientCluster();
  AssignDefinedComponentsAndCreateShadowClusters(proxies);
  SetStage(Stage::kComponentRangesAssigned);

  // 13.
  mainRAMVolumeRoster = records[kRAMVolumeIndex].volumeRoster;
  mainROMVolumeRoster = records[kROMVolumeIndex].volumeRoster;
  systemCluster = FindPersistentCluster(proxies);
  TAVEL_CHECK_TEXT(!mainRAMVolumeRoster.IsNil(), "mainRAMVolumeRoster != nil");
  TAVEL_CHECK_TEXT(!mainROMVolumeRoster.IsNil(), "mainROMVolumeRoster != nil");
  TAVEL_CHECK_TEXT(!systemCluster.IsNil(), "SystemCluster() != nilObject");
  if (mainRAMVolumeRoster.IsNil() || mainROMVolumeRoster.IsNil() || systemCluster.IsNil()) {
    records[kRAMVolumeIndex].volumeOK &= uint8_t(!mainRAMVolumeRoster.IsNil());
    records[kROMVolumeIndex].volumeOK &= uint8_t(!mainROMVolumeRoster.IsNil() && !systemCluster.IsNil());
    CheckMainVolumesIntegrated(records, *warmBoot);
  }
  BindImageIndexicals(proxies);

  // 14.
  MakeDispatcherTables();
  SetStage(Stage::kLimitedSystemDispatch);

  // 15 to 21.
  InitializeNewHandler();
  FinishCreatingMainROMHeap();
  FinishCreatingMainRAMHeap();
  FinishCreatingMainStorageVolumeCluster(storageVolumeCluster, *warmBoot);
  FinishCreatingTransientCluster();
  Object_FinishHardwareInitialization(VaultShutdownReason());
  AllocateOutOfMemoryException();
  TAVEL_CHECK_TEXT(!gOutOfMemoryException.IsNil(), "gOutOfMemoryException != nilObject");
  MakeSystemExceptions();
  TAVEL_CHECK_TEXT(mainDynamicInterchangeTable.IsNil(), "!mainDynamicInterchangeTable");
  mainDynamicInterchangeTable = Object_NewTransient(kDynamicInterchangeTableClass, 0);

  // 22 to 25.
  IntegrateStorageVolumes(proxies);
  SetStage(Stage::kVolumesIntegrated);
  CleanUpIfNotIntegratedSucessfully(records, proxies, count);
  CheckMainVolumesIntegrated(records, *warmBoot);
  integration.Destroy();
  FinishInitializingCardStorageVolumeClusters();

  // 26, 27.
  gAllPackagesList = Object_NewTransient(kObjectListClass, 0);
  Send(gAllPackagesList, kClearOperation);
  TAVEL_CHECK_TEXT(!gAllPackagesList.IsNil(), "gAllPackagesList != nilObject");
  FinishLoadingClusters(records, count, summary.commitInProgress != 0, summary.abortingChangesNeeded != 0);
  SetStage(Stage::kDispatcherOn);

  // 28 to 30.
  Send(iSystem, kSetBootingOperation, Arguments(1));
  Send(iSystem, kSetShuttingDownOperation, Arguments(0));
  FinishCreatingContainers();
  [[maybe_unused]] uint32_t retrieved = EachRAMVolumeRoster(&RetrieveAbbreviatedClassesOne, nullptr);
  TAVEL_CHECK_TEXT(retrieved == 0, "((EachRAMVolumeRoster(RetrieveAbbreviatedClassesOne, 0))) == (0)");
  SetStage(Stage::kShadowingOn);

  // 31 to 34.
  FinishAbortingSharedObjectChangesIfNeeded(summary.abortingChangesNeeded != 0);
  RemoveUnusedVolumeImports();
  // A warm boot packs the locators its heaps carried over from the last
  // run. A boot that finishes a restore ("RS 2") does not: its main RAM
  // has just been rebuilt from the backup, not carried over.
  if (*warmBoot && VaultShutdownReason() != kRestoreSecondHalfReason) CompactLocators();
  TAVEL_CHECK_TEXT(!BringupStage::UserActorReady(), "!BringupStage::UserActorReady()");
  SetStage(Stage::kLocatorsCompacted);
}
