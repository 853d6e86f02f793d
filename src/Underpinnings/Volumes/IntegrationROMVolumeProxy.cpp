#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationROMClusterProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"
#include "Underpinnings/Volumes/VolumeRoots.h"

namespace {

constexpr uint32_t kPageBytes = 256;
constexpr uint32_t kIsROMClusterBit = 5;  // BlockClusterFields::kIsROMCluster

bool IsROMForm(uint32_t value) { return (value & 7) == 1; }

}  // namespace

IntegrationROMVolumeProxy::IntegrationROMVolumeProxy(IntegrationVolumeRecord* record, bool createClusterProxies)
    : IntegrationVolumeProxy(record) {
  volumeProxyKind = kROMVolumeProxy;
  if (!initOK) return;
  Address heapInfo = GetAttribute(vaHeapInfo);
  nHeapPages = (GetLimitedArrayWord(heapInfo, VolumeHeapInfo::locatorsSizeWord) + kPageBytes - 1) / kPageBytes;
  heapSize = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::heapSizeWord);
  Address roots = GetAttribute(vaVolumeRoots);
  auto root = [&](uint32_t word) {
    return EarlyMakeSlowUsableReference(EarlyGeneralReference(GetLimitedArrayWord(roots, word)));
  };
  storageVolumeCluster = root(VolumeRoots::storageVolumeClusterWord);
  pageDirectory = root(VolumeRoots::pageDirectoryWord);
  clusterList = root(VolumeRoots::clusterListWord);
  if (!createClusterProxies || !IsUsableReference(clusterList) || EarlyPeekBytes(clusterList).IsNil()) return;
  uint32_t count = EarlyClusterListCount(clusterList);
  clusterProxies.reserve(count);
  for (uint32_t i = 1; i <= count; ++i) {
    uint32_t element = EarlyClusterListElement(clusterList, i);
    // An element stored as a plain locator offset is taken as its ROM form.
    if ((element & 1) == 0) element |= 0x80000001u;
    RAMReference cluster = EarlyMakeSlowUsableReference(EarlyGeneralReference(element));
    uint32_t c = EarlyClassSelectorOfObject(cluster).Value();
    IntegrationClusterProxy* proxy = nullptr;
    if (c == kPackageClusterClass.Value()) {
      proxy = new IntegrationROMPackageClusterProxy(this, cluster, element);
    } else if (c == kCodePackageClusterClass.Value() || c == kPatchPackageClusterClass.Value()) {
      proxy = new IntegrationROMCodePackageClusterProxy(this, cluster, element);
    } else if (c == kSystemPackageClusterClass.Value()) {
      ReadHighestFixedComponents(cluster);
      proxy = new IntegrationSystemPackageClusterProxy(this, cluster, element);
    }
    if (proxy != nullptr) AdoptClusterProxy(proxy);
  }
}

RAMReference IntegrationROMVolumeProxy::EarlyMakeSlowUsableReference(EarlyGeneralReference reference) {
  uint32_t value = reference.Value();
  if (!IsROMForm(value)) return RAMReference(value);
  return ReferenceOfLocator(heapLocatorsStart + (value & 0x7FFFFFF8u));
}

RAMReference IntegrationROMVolumeProxy::EarlyMakeFastUsableReference(EarlyGeneralReference reference) {
  uint32_t value = reference.Value();
  if ((value & 1) == 0) return RAMReference(value);
  ROMVolumeRoster roster(volumeRecord->volumeRoster);
  // Before the roster exists no page has a RAM page: the ROM locator stands.
  if (roster.IsNil()) return EarlyMakeSlowUsableReference(reference);
  return roster.MakeROMReferenceUsable(ROMReference(value));
}

void IntegrationROMVolumeProxy::EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                                           EarlyGeneralReference& second) {
  second = EarlyGeneralReference(reference.Value());
  first = EarlyGeneralReference(
      reference.IsNil() ? 0 : (reference.Value() - (heapLocatorsStart.Value() + 4)) | 0x80000001u);
}

int32_t IntegrationROMVolumeProxy::PageIndexFromUsableReference(RAMReference reference) const {
  if (reference.IsNil()) return -1;
  return int32_t((reference.Value() - heapLocatorsStart.Value() - 4) / kPageBytes);
}

int32_t IntegrationROMVolumeProxy::TranslatePageIndex(int32_t index) {
  RAMReference reference = FastUsableReferenceFromPageIndex(index);
  if (reference.IsNil()) return -1;
  return int32_t((reference.Value() - 4 - targetHeap.LocatorArray().Value()) / kPageBytes);
}

bool IntegrationROMVolumeProxy::EarlyEachClusterLocatorRange(RAMReference cluster, ClusterLocatorRangeFunction function,
                                                             void* parameters) {
  Address directory = EarlyBeginReadPageDirectory();
  int32_t page = int32_t(EarlyReadWordField(cluster, BlockClusterFields::firstPageIndexOffset));
  uint32_t steps = 0;
  auto damaged = [&] {
    initOK = false;
    return false;
  };
  while (page != -1) {
    int32_t first = page;
    uint32_t pages = 0;
    // Follow the chain while each next page is one above the last.
    for (;;) {
      if (page < 0 || uint32_t(page) >= nHeapPages || ++steps > nHeapPages) return damaged();
      Address entryAddress = directory + PageDirectoryEntry::size * uint32_t(page);
      if (directory.IsNil() || !EarlyBytesAccessible(entryAddress, PageDirectoryEntry::size)) return damaged();
      ++pages;
      int32_t next = PageDirectoryEntry(entryAddress).NextClusterPageIndex();
      page = next;
      if (next != first + int32_t(pages)) break;
    }
    RAMReference firstLocator = ReferenceOfLocator(heapLocatorsStart + kPageBytes * uint32_t(first));
    if (!function(firstLocator, kLocatorsPerPage * pages, parameters)) return false;
  }
  return true;
}

RAMReference IntegrationROMVolumeProxy::FindCorrespondingRAMCluster(RAMReference romCluster) {
  if (targetHeap.IsNil()) return nilObject;
  RAMReference list = targetHeap.ClusterList();
  if (!IsUsableReference(list) || EarlyPeekBytes(list).IsNil()) return nilObject;
  uint32_t id1 = EarlyReadWordField(romCluster, PackageClusterFields::uniqueIntegrationID1Offset);
  uint32_t id2 = EarlyReadWordField(romCluster, PackageClusterFields::uniqueIntegrationID2Offset);
  uint32_t count = EarlyClusterListCount(list);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference cluster(EarlyClusterListElement(list, i));
    if (!IsUsableReference(cluster) || EarlyPeekBytes(cluster).IsNil()) continue;
    if (EarlyReadBitFieldLSB0(cluster, BlockClusterFields::flagsOffset, kIsROMClusterBit) == 0) continue;
    if (EarlyReadWordField(cluster, PackageClusterFields::uniqueIntegrationID1Offset) == id1 &&
        EarlyReadWordField(cluster, PackageClusterFields::uniqueIntegrationID2Offset) == id2)
      return cluster;
  }
  return nilObject;
}

void IntegrationROMVolumeProxy::InitVolumeRoster() {
  ROMVolumeRoster roster = ROMVolumeRoster::New({.heap = RAMHeap(),
                                                 .volumeBase = volumeImage,
                                                 .volumeEnd = volumeImageEnd,
                                                 .heapBegin = heapLocatorsStart,
                                                 .heapEnd = heapLocatorsStart + heapSize,
                                                 .container = nilObject,
                                                 .volumeCluster = nilObject});
  if (roster.IsNil()) {
    initOK = false;
    return;
  }
  volumeRecord->volumeRoster = roster.GetAddress();
  Address linkage = GetAttribute(vaROMLinkage);
  auto word = [&](uint32_t index) { return GetLimitedArrayWord(linkage, index); };
  optimizedDomesticComponents = word(VolumeROMLinkage::optimizedDomesticComponentsWord);
  ROMVolumeRoster::SimpleIDMapSetup setups[3];
  for (uint32_t k = 1; k <= 3; ++k) {
    ROMVolumeRoster::SimpleIDMapSetup& setup = setups[k - 1];
    if ((optimizedDomesticComponents >> (k + 1)) & 1) {
      setup.nDomesticIDs = 0;
      setup.domesticIDBase = ComponentNumber(0);
    } else {
      setup.nDomesticIDs = word(2 * k + 1);
      setup.domesticIDBase = AllocateComponentNumberRange(NonObjectComponentKind(k), setup.nDomesticIDs);
    }
    setup.nForeignIDCliqueNumbers = word(2 * k + 2);
  }
  uint32_t nClassIDs = (optimizedDomesticComponents & 2) ? 0 : word(VolumeROMLinkage::nClassIDsWord);
  roster.SetUpRosterMaps(nHeapPages, word(VolumeROMLinkage::nForeignReferencesWord), nClassIDs, setups,
                         optimizedDomesticComponents);
  if (mainROMVolumeRoster.IsNil()) mainROMVolumeRoster = roster.GetAddress();
  // The ROM pages of package clusters get RAM pages with the shadow
  // clusters; until then every locator stays in ROM.
  roster.SetVolumeCluster(storageVolumeCluster);
  roster.LinkNewRoster();
}

void IntegrationROMVolumeProxy::AllocateDomesticComponentNumbers(NonObjectComponentKind kind, ComponentBases& bases) {
  if ((optimizedDomesticComponents >> (kind + 1)) & 1) {
    bases.newBase = bases.base1;
  } else if (kind != ckClass) {
    ROMVolumeRoster roster(volumeRecord->volumeRoster);
    bases.newBase = roster.DomesticIDBase(kind).Value() + (bases.base1 & 0x3FFFFFFFu);
    bases.base1 = bases.newBase;
  } else {
    bases.newBase = AllocateComponentNumberRange(ckClass, bases.count).Value();
  }
}
