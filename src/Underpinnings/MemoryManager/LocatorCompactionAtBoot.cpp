#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

// The record's state byte lies at its offset 16: the first byte of the
// heap-information word 4 after the record's first.
constexpr uint32_t kStateWord = VolumeHeapInfo::locatorCompactionInfoWord + 16 / 4;

// The states the two halves of a run pass through, by their numbers: the
// reference renumbering (1 to 5) is resumed late, the moves of locators
// and pages (6 to 9) early, when the heap is attached.
constexpr uint8_t kFirstLateState = 1;   // 1
constexpr uint8_t kLastLateState = 5;    // 3C

LocatorCompactionInfo RecordOfVolume(const SimpleVolumeProxy& volume) {
  return LocatorCompactionRecordInHeapInfo(volume.GetAttribute(vaHeapInfo));
}

// While a run lasts the block movers send no move notices.
class InLocatorCompaction {
 public:
  InLocatorCompaction() { inLocatorCompaction = 1; }
  ~InLocatorCompaction() { inLocatorCompaction = 0; }
  InLocatorCompaction(const InLocatorCompaction&) = delete;
  InLocatorCompaction& operator=(const InLocatorCompaction&) = delete;
};

// The run over the volumes set up, then what it may have changed under
// the dispatcher: the class list's and the direct-dispatch list's places
// are read again and the method caches (which hold references) emptied.
bool CompactLocatorsCommon() {
  bool finished;
  {
    InLocatorCompaction running;
    finished = PerformLocatorCompaction(false);
  }
  if (!classList.IsNil()) SetupClassListPointer();
  if (!directDispatchObjectList.IsNil()) SetupDirectDispatchObjectListPointer();
  FlushClassMethodCache();
  FlushObjectMethodCache();
  return finished;
}

// The main ROM's abbreviated classes while the late recovery lasts: at that
// point of a boot the system's list is not made yet, and without it the
// objects' fixed parts would show no references to renumber. The ROM's
// system package holds one locator per class of the main ROM after its
// compiled classes (the unlinked ones, then the linked ones).
TAVEL_SYSTEM_GLOBAL constinit IntegrationVolumeProxy* recoveryROM = nullptr;
TAVEL_SYSTEM_GLOBAL constinit Address recoveryROMAbbreviatedClasses = kNilAddress;  // class 1's locator
TAVEL_SYSTEM_GLOBAL constinit uint32_t recoveryROMClassCount = 0;

Address ROMAbbreviatedClassData(ClassNumber classNumber) {
  uint32_t c = classNumber.Value();
  if (recoveryROM == nullptr || c == 0 || c > recoveryROMClassCount) return kNilAddress;
  RAMReference abbreviated = ReferenceOfLocator(recoveryROMAbbreviatedClasses + Locator::size * (c - 1));
  Locator::ObjectKind kind = Locator::Of(abbreviated).Kind();
  if (kind != Locator::kFastDispatchedROM && kind != Locator::kFastDispatchedROMSlow &&
      kind != Locator::kFastDispatchedRAM)
    return kNilAddress;
  return recoveryROM->EarlyPeekBytes(abbreviated);
}

class ROMFormatsWhileRecovering {
 public:
  explicit ROMFormatsWhileRecovering(IntegrationVolumeProxy* head) {
    IntegrationVolumeProxy* rom = FindMainROMIntegrationVolumeProxy(head);
    if (rom == nullptr || !IsUsableReference(rom->SystemPackageCluster())) return;
    RAMReference cluster = rom->SystemPackageCluster();
    uint32_t classes =
        rom->EarlyReadWordField(cluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kClass));
    uint32_t compiled = rom->EarlyReadWordField(cluster, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
    RAMReference first = rom->EarlyMakeSlowUsableReference(
        EarlyGeneralReference(rom->EarlyReadWordField(cluster, PackageClusterFields::firstCompiledLocatorOffset)));
    if (!IsUsableReference(first)) return;
    recoveryROM = rom;
    recoveryROMAbbreviatedClasses = LocatorAddressOf(first) + 2 * Locator::size * compiled;
    recoveryROMClassCount = classes;
    Object_SetEarlyAbbreviatedClassSource(&ROMAbbreviatedClassData);
  }
  ~ROMFormatsWhileRecovering() {
    Object_SetEarlyAbbreviatedClassSource(nullptr);
    recoveryROM = nullptr;
    recoveryROMAbbreviatedClasses = kNilAddress;
    recoveryROMClassCount = 0;
  }
  ROMFormatsWhileRecovering(const ROMFormatsWhileRecovering&) = delete;
  ROMFormatsWhileRecovering& operator=(const ROMFormatsWhileRecovering&) = delete;
};

// One volume of the run per roster of the chain, from the main RAM roster
// on; a ROM volume takes part with the main RAM heap, whose pages hold its
// locators. At most four: the rosters beyond are reported and their
// volumes left as they are. False when a RAM volume still names a state
// (the recoveries finish every interrupted run before this) or the main
// RAM volume has no record: then nothing is compacted.
bool SetUpVolumesFromRosters() {
  locatorCompactionNumVolumes = 0;
  for (VolumeRoster roster(mainRAMVolumeRoster); !roster.IsNil(); roster = roster.NextRoster()) {
    if (locatorCompactionNumVolumes == kMaxLocatorCompactionVolumes) {
      TAVEL_CHECK_TEXT(false, "numVolumes < maxVolumes");
      break;
    }
    LocatorCompactionData lcd{};
    if (roster.Kind() == kROMRoster) {
      lcd.heap = MainRAMHeap().GetAddress();
      lcd.roster = roster.GetAddress();
      lcd.isROM = true;
    } else {
      RAMHeap heap(roster.GetHeap().GetAddress());
      LocatorCompactionInfo record(heap.IsNil() ? kNilAddress : heap.GetLocatorCompactionInfoInVolumeHeader());
      if (record.GetAddress().IsNil()) continue;
      if (record.State() != kLocatorCompactionStateNone) {
        TAVEL_CHECK_TEXT(false, "done with locator compaction, state of volume does not agree");
        locatorCompactionNumVolumes = 0;
        return false;
      }
      lcd = LocatorCompactionDataForHeap(heap, record, roster.GetAddress());
    }
    locatorCompactionVolumes[locatorCompactionNumVolumes++] = lcd;
  }
  bool mainTakesPart = locatorCompactionNumVolumes != 0 && !locatorCompactionVolumes[0].isROM &&
                       locatorCompactionVolumes[0].roster == mainRAMVolumeRoster;
  if (!mainTakesPart) locatorCompactionNumVolumes = 0;
  return mainTakesPart;
}

}  // namespace

uint8_t LocatorCompactionStateOfVolume(const SimpleVolumeProxy& volume) {
  return uint8_t(SimpleVolumeProxy::GetLimitedArrayWord(volume.GetAttribute(vaHeapInfo), kStateWord) >> 24);
}

bool LocatorCompactionLateRecoveryNeeded(const SimpleVolumeProxy& volume) {
  uint8_t state = LocatorCompactionStateOfVolume(volume);
  return state >= kFirstLateState && state <= kLastLateState;
}

void LocatorCompactionLateResetRecovery(IntegrationVolumeProxy* firstProxy) {
  if (firstProxy == nullptr || !LocatorCompactionLateRecoveryNeeded(*firstProxy)) return;
  // The run covers the volumes of these proxies alone: at boot every volume
  // present, for a card its own. A proxy's roster lets the lookups by
  // address see its volume while the run lasts; the first one becomes the
  // main RAM roster when there is none yet (at boot), and is taken out
  // again afterwards, since the bring-up makes the rosters later.
  bool suppliedMainRoster = mainRAMVolumeRoster.IsNil();
  locatorCompactionNumVolumes = 0;
  for (IntegrationVolumeProxy* proxy = firstProxy; proxy != nullptr; proxy = proxy->Next()) {
    // This build renumbers nothing a ROM volume holds: it takes no part.
    if (proxy->Kind() != kRAMVolumeProxy) continue;
    if (locatorCompactionNumVolumes == kMaxLocatorCompactionVolumes) {
      TAVEL_CHECK_TEXT(false, "numVolumes < maxVolumes");
      break;
    }
    LocatorCompactionInfo record = RecordOfVolume(*proxy);
    if (record.GetAddress().IsNil()) continue;
    proxy->InitVolumeRoster();
    if (proxy->GetVolumeRoster().IsNil()) continue;
    locatorCompactionVolumes[locatorCompactionNumVolumes++] =
        LocatorCompactionDataForHeap(proxy->TargetHeap(), record, proxy->GetVolumeRoster());
  }
  // The first volume's record says where the run stands; without its
  // roster the run cannot be resumed, and renumbering half-way would leave
  // objects known under two identities.
  bool firstSetUp = locatorCompactionNumVolumes != 0 &&
                    locatorCompactionVolumes[0].info == RecordOfVolume(*firstProxy).GetAddress();
  bool finished = false;
  if (firstSetUp) {
    ROMFormatsWhileRecovering formats(firstProxy);
    finished = CompactLocatorsCommon();
  }
  locatorCompactionNumVolumes = 0;
  for (IntegrationVolumeProxy* proxy = firstProxy; proxy != nullptr; proxy = proxy->Next()) {
    if (proxy->Kind() != kRAMVolumeProxy || proxy->GetVolumeRoster().IsNil()) continue;
    RAMVolumeRoster(proxy->GetVolumeRoster()).Delete();
    proxy->VolumeRecord()->volumeRoster = kNilAddress;
    proxy->TargetHeap().SetVolumeRoster(kNilAddress);
  }
  if (suppliedMainRoster) {
    mainRAMVolumeRoster = mainROMVolumeRoster = kNilAddress;
    volumeRostersTail = ramVolumeRostersTail = romVolumeRostersTail = kNilAddress;
  }
  if (!finished)
    TAVEL_FAIL_BOOT("!NeedResetRecovery(false, state)",
                    "a locator compaction cut off while it renumbered references could not be finished");
}

void CompactLocators() {
  TAVEL_CHECK_TEXT(!BringupStage::UserActorReady(), "!BringupStage::UserActorReady()");
  if (mainRAMVolumeRoster.IsNil() || !SetUpVolumesFromRosters()) return;
  RAMReference table = mainDynamicInterchangeTable;
  if (!table.IsNil())
    locatorCompactionInterchangeEntries = RAMReference(Board::Load32(
        Locator::Of(table).DereferenceIfIndirect() + HashTableFields::hashEntriesOffset));
  CompactLocatorsCommon();
  locatorCompactionInterchangeEntries = nilObject;
  locatorCompactionNumVolumes = 0;
  // Its inverse index is keyed by the references the run renumbered.
  if (!mainDynamicInterchangeTable.IsNil()) ObjectMethod(mainDynamicInterchangeTable.Value(), kFixInverseTableOperation);
}
