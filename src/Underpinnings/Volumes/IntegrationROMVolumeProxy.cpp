/*
 * Serves a volume whose objects stay in ROM while it is integrated: it decodes the volume's stored
 * references, makes a proxy for each package cluster it recognises, and gives RAM locator pages to
 * the clusters that may change. Construction works from the image alone and resolves references to
 * ROM locators. InitVolumeRoster then creates the roster, stores it in the volume record and runs
 * AllocateRAMLocators, which gives the roster its page indirections. From then on the fast
 * reference conversion goes through the roster, while the slow one still names the ROM locator, so
 * results obtained before and after that point can differ. Defects found on the way clear initOK
 * or mark the integration as failed.
 */
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

#include "Platform/Board/SystemGlobals.h"

#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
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

// The low three bits must be exactly 001: 0x80000121 passes, while a foreign reference, ending in
// 011, does not.
bool IsROMForm(uint32_t value) { return (value & 7) == 1; }

}  // namespace

TAVEL_SYSTEM_GLOBAL constinit Address systemRAMLocators;

// The base constructor has already set heapLocatorsStart, on which every reference conversion
// below depends, so nothing is read once initOK is false.
IntegrationROMVolumeProxy::IntegrationROMVolumeProxy(IntegrationVolumeRecord* record, bool createClusterProxies)
    : IntegrationVolumeProxy(record) {
  volumeProxyKind = kROMVolumeProxy;
  if (!initOK) return;
  Address heapInfo = GetAttribute(vaHeapInfo);
  // Rounds up to whole pages: 600 bytes of locators give (600 + 255) / 256 = 3 pages.
  nHeapPages = (GetLimitedArrayWord(heapInfo, VolumeHeapInfo::locatorsSizeWord) + kPageBytes - 1) / kPageBytes;
  heapSize = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::heapSizeWord);
  // Runs before the roots are turned into references, and needs nHeapPages to be set.
  if (!LocatorsNameSoundBlocks()) {
    SetIntegrationFailed();
    return;
  }
  Address roots = GetAttribute(vaVolumeRoots);
  // Roots are kept in slow form because no roster exists yet; a root word of 0 passes through
  // unchanged and stays nil.
  auto root = [&](uint32_t word) {
    return EarlyMakeSlowUsableReference(EarlyGeneralReference(GetLimitedArrayWord(roots, word)));
  };
  storageVolumeCluster = root(VolumeRoots::storageVolumeClusterWord);
  pageDirectory = root(VolumeRoots::pageDirectoryWord);
  clusterList = root(VolumeRoots::clusterListWord);
  // A volume without a readable cluster list is still accepted here; it just ends up with no
  // cluster proxies.
  if (!createClusterProxies || !IsUsableReference(clusterList) || EarlyPeekBytes(clusterList).IsNil()) return;
  uint32_t count = EarlyClusterListCount(clusterList);
  clusterProxies.reserve(count);
  for (uint32_t i = 1; i <= count; ++i) {
    uint32_t element = EarlyClusterListElement(clusterList, i);
    // An element stored as a plain locator offset is taken as its ROM form.
    if ((element & 1) == 0) element |= 0x80000001u;
    // With the two marker bits added, a plain offset such as 0x120 has become 0x80000121, which
    // converts to the locator 0x120 bytes into the locator area. The cluster proxy receives both
    // this usable reference and the stored form.
    RAMReference cluster = EarlyMakeSlowUsableReference(EarlyGeneralReference(element));
    uint32_t c = EarlyClassSelectorOfObject(cluster).Value();
    // Stays null for a cluster of any class not tested below, and such a cluster gets no proxy.
    // AllocateRAMLocators later leaves its pages in ROM for that reason.
    IntegrationClusterProxy* proxy = nullptr;
    if (c == kPackageClusterClass.Value()) {
      proxy = new IntegrationROMPackageClusterProxy(this, cluster, element);
    } else if (c == kCodePackageClusterClass.Value() || c == kPatchPackageClusterClass.Value()) {
      proxy = new IntegrationROMCodePackageClusterProxy(this, cluster, element);
    } else if (c == kSystemPackageClusterClass.Value()) {
      // The fixed component counts come from this cluster, and they are in place before its proxy
      // is constructed.
      ReadHighestFixedComponents(cluster);
      proxy = new IntegrationSystemPackageClusterProxy(this, cluster, element);
    }
    if (proxy != nullptr) AdoptClusterProxy(proxy);
  }
}

bool IntegrationROMVolumeProxy::LocatorsNameSoundBlocks() {
  // Whole pages are checked, so when the locator area does not end on a page boundary the slots
  // after its end in the last page must be sound as well.
  const uint32_t locators = nHeapPages * (kPageBytes / Locator::size);
  for (uint32_t i = 0; i < locators; ++i)
    if (!EarlyBlockIsSound(ReferenceOfLocator(heapLocatorsStart + Locator::size * i))) return false;
  return true;
}

// The mask drops the top bit and the low three bits, leaving the byte offset: 0x80000121 gives
// heapLocatorsStart + 0x120. Values in any other form, 0 and foreign references included, come
// back unchanged.
RAMReference IntegrationROMVolumeProxy::EarlyMakeSlowUsableReference(EarlyGeneralReference reference) {
  uint32_t value = reference.Value();
  if (!IsROMForm(value)) return RAMReference(value);
  return ReferenceOfLocator(heapLocatorsStart + (value & 0x7FFFFFF8u));
}

// Even values are taken as already usable, so 0 stays nil. Odd ones go to the roster, which covers
// foreign references as well as the volume's own; the result can be a RAM locator once the page
// indirections are set.
RAMReference IntegrationROMVolumeProxy::EarlyMakeFastUsableReference(EarlyGeneralReference reference) {
  uint32_t value = reference.Value();
  if ((value & 1) == 0) return RAMReference(value);
  ROMVolumeRoster roster(volumeRecord->volumeRoster);
  // Before the roster exists no page has a RAM page: the ROM locator stands.
  if (roster.IsNil()) return EarlyMakeSlowUsableReference(reference);
  return roster.MakeROMReferenceUsable(ROMReference(value));
}

// The reverse of the slow conversion. A usable reference lies 4 bytes past the start of its
// locator, so heapLocatorsStart + 4 + 0x120 gives the offset 0x120 and the stored form 0x80000121.
// Nil gives 0 in both results, without the marker bits.
void IntegrationROMVolumeProxy::EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                                           EarlyGeneralReference& second) {
  second = EarlyGeneralReference(reference.Value());
  first = EarlyGeneralReference(
      reference.IsNil() ? 0 : (reference.Value() - (heapLocatorsStart.Value() + 4)) | 0x80000001u);
}

// Expects a slow reference of this volume, since the distance is measured from the ROM locators:
// an offset of 0x120 is 288 bytes, hence page 1. A reference to a RAM page has to be measured
// against the target heap's array, as TranslatePageIndex does.
int32_t IntegrationROMVolumeProxy::PageIndexFromUsableReference(RAMReference reference) const {
  if (reference.IsNil()) return -1;
  return int32_t((reference.Value() - heapLocatorsStart.Value() - 4) / kPageBytes);
}

// Turns a ROM page number into the target heap's page number by asking the roster where the page's
// first locator now lives. It gives useful answers only after SetUpPageIndirections. An index of
// -1 becomes reference 0 and so comes back as -1.
int32_t IntegrationROMVolumeProxy::TranslatePageIndex(int32_t index) {
  RAMReference reference = FastUsableReferenceFromPageIndex(index);
  if (reference.IsNil()) return -1;
  // A page left in ROM has no RAM page: its locators lie outside the
  // target heap's locator array.
  uint32_t array = targetHeap.LocatorArray().Value() + 4;
  uint32_t pages = DirectoryOf(targetHeap).NumLocatorPages();
  // The lower bound is tested first because the subtraction is unsigned and would wrap. A
  // reference 0x300 bytes past the first one in the array belongs to page 3.
  if (reference.Value() < array || reference.Value() - array >= kPageBytes * pages) return -1;
  return int32_t((reference.Value() - array) / kPageBytes);
}

// A chain 4, 5, 6, 9 calls the function twice, with the locators of three pages from page 4 and
// then of one page from page 9. False has two meanings: the function stopped the walk, which
// leaves initOK alone, or the chain was damaged, which clears it. Runs before the damage have
// already been passed on.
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
      // The step count spans all runs, so a chain that loops also ends: with 5 pages, 2, 3, 2, 3,
      // 2 is followed and the sixth step fails. Negative links other than -1 count as damage.
      if (page < 0 || uint32_t(page) >= nHeapPages || ++steps > nHeapPages) return damaged();
      Address entryAddress = directory + PageDirectoryEntry::size * uint32_t(page);
      // Tested inside the loop, so a cluster whose chain is empty succeeds even when the volume
      // has no page directory.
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

// Whether the reference leads to a RAM object whose header can be read:
// the cluster list of a heap a reset interrupted may name a locator that no
// longer holds one, and such an entry is passed over, not raised on.
bool IntegrationROMVolumeProxy::HoldsReadableRAMObject(RAMReference reference) {
  if (!IsUsableReference(reference)) return false;
  Address locator = LocatorAddressOf(reference);
  if (!EarlyBytesAccessible(locator, Locator::size)) return false;
  Locator l(locator);
  if (l.Kind() != Locator::kFastDispatchedRAM) return false;
  Address data = l.BlockPointer();
  // The header occupies the eight bytes before the block pointer; a pointer below 8 would wrap
  // around in the subtraction, so it is refused first.
  return data.Value() >= 8 && EarlyBytesAccessible(data - 8, 8);
}

RAMReference IntegrationROMVolumeProxy::FindCorrespondingRAMCluster(RAMReference romCluster) {
  if (targetHeap.IsNil()) return nilObject;
  RAMReference list = targetHeap.ClusterList();
  if (!HoldsReadableRAMObject(list) || EarlyPeekBytes(list).IsNil()) return nilObject;
  uint32_t id1 = EarlyReadWordField(romCluster, PackageClusterFields::uniqueIntegrationID1Offset);
  uint32_t id2 = EarlyReadWordField(romCluster, PackageClusterFields::uniqueIntegrationID2Offset);
  uint32_t count = EarlyClusterListCount(list);
  for (uint32_t i = 1; i <= count; ++i) {
    // Elements of the target heap's list are used as they are, without the ROM form handling the
    // constructor applies to the volume's own list.
    RAMReference cluster(EarlyClusterListElement(list, i));
    if (!HoldsReadableRAMObject(cluster) || EarlyPeekBytes(cluster).IsNil()) continue;
    // Only clusters flagged as standing for a ROM cluster can match; one with equal identifiers
    // but without the flag is passed over.
    if (EarlyReadBitFieldLSB0(cluster, BlockClusterFields::flagsOffset, BlockClusterFields::kIsROMClusterBit) == 0) continue;
    if (EarlyReadWordField(cluster, PackageClusterFields::uniqueIntegrationID1Offset) == id1 &&
        EarlyReadWordField(cluster, PackageClusterFields::uniqueIntegrationID2Offset) == id2)
      return cluster;
  }
  return nilObject;
}

// The order matters: the roster must be in the record before AllocateRAMLocators, whose reference
// conversions look it up there. If the roster cannot be made, the record keeps the nil address the
// base constructor gave it.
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
  // Kept in the proxy because AllocateDomesticComponentNumbers tests the same bits later.
  optimizedDomesticComponents = word(VolumeROMLinkage::optimizedDomesticComponentsWord);
  ROMVolumeRoster::SimpleIDMapSetup setups[3];
  for (uint32_t k = 1; k <= 3; ++k) {
    ROMVolumeRoster::SimpleIDMapSetup& setup = setups[k - 1];
    // Kind k uses bit k + 1 and the linkage words 2k + 1 and 2k + 2: kind 1 has bit 2 and words 3
    // and 4, kind 3 has bit 4 and words 7 and 8. A set bit means no number range is reserved, as
    // the stored numbers are used directly.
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
  // The first ROM roster made becomes the main one; later ROM volumes leave it in place.
  if (mainROMVolumeRoster.IsNil()) mainROMVolumeRoster = roster.GetAddress();
  AllocateRAMLocators();
  roster.SetVolumeCluster(storageVolumeCluster);
  // Linked last, after the maps, the page indirections and the volume cluster have been handed
  // over.
  roster.LinkNewRoster();
}

void IntegrationROMVolumeProxy::AllocateDomesticComponentNumbers(NonObjectComponentKind kind, ComponentBases& bases) {
  // Optimized kinds keep their stored numbers, so old and new base are equal.
  if ((optimizedDomesticComponents >> (kind + 1)) & 1) {
    bases.newBase = bases.base1;
  } else if (kind != ckClass) {
    ROMVolumeRoster roster(volumeRecord->volumeRoster);
    // Drops the two marker bits of a stored ID and adds the rest to the roster's base: 0xC0000005
    // with a base of 0x400 gives 0x405. The roster's maps must be set up by then.
    bases.newBase = roster.DomesticIDBase(kind).Value() + (bases.base1 & 0x3FFFFFFFu);
    bases.base1 = bases.newBase;
  } else {
    // Unlike the other kinds, base1 keeps the stored class ID, because SetUpComponentIDs later
    // pairs it with newBase in the roster.
    bases.newBase = AllocateComponentNumberRange(ckClass, bases.count).Value();
  }
}

void IntegrationROMVolumeProxy::AllocateRAMLocators() {
  Address directory = EarlyBeginReadPageDirectory();
  // The whole directory is checked once here, so romEntry can read any page below nHeapPages
  // without a check of its own.
  if (directory.IsNil() || !EarlyBytesAccessible(directory, PageDirectoryEntry::size * nHeapPages)) {
    initOK = false;
    return;
  }
  auto romEntry = [&](uint32_t page) { return PageDirectoryEntry(directory + PageDirectoryEntry::size * page); };
  // 1. Runs: a page whose keep-with-next flag is set joins the next one's.
  std::vector<PageMappingRecord> records;
  std::vector<uint32_t> firstPages;
  for (uint32_t page = 0, first = 0; page < nHeapPages; ++page) {
    // With five pages and the flag set on pages 1 and 2, the runs are 0, 1 to 3, and 4. On the
    // volume's last page the flag is ignored, otherwise the final run would never be recorded.
    if ((romEntry(page).Flags() & PageDirectoryEntry::keepWithNext) && page + 1 < nHeapPages) continue;
    records.push_back({.nPages = page - first + 1,
                       .ramPages = kNilAddress,
                       .romPages = heapLocatorsStart + kPageBytes * first,
                       .allocateNew = false});
    firstPages.push_back(first);
    first = page + 1;
  }
  // 2. Who owns each run's last page.
  std::vector<IntegrationROMClusterProxy*> owners(records.size(), nullptr);
  bool anyReintegrated = false;
  for (size_t r = 0; r < records.size(); ++r) {
    uint32_t last = firstPages[r] + records[r].nPages - 1;
    // Slow form is required, since LookupClusterProxy compares with each proxy's slow cluster.
    RAMReference cluster = EarlyMakeSlowUsableReference(EarlyGeneralReference(romEntry(last).Cluster().Value()));
    auto* proxy = static_cast<IntegrationROMClusterProxy*>(LookupClusterProxy(cluster));
    if (proxy == nullptr) {
      records[r].ramPages = records[r].romPages;
    } else if (proxy->Reintegrated()) {
      anyReintegrated = true;
      // A run the surviving cluster has no page for gets a nil RAM address, which step 4 replaces
      // by the ROM pages.
      int32_t page = proxy->FindShadowPage(ROMReferenceFromPageIndex(int32_t(firstPages[r])));
      records[r].ramPages =
          page < 0 ? kNilAddress : DirectoryOf(targetHeap).LocatorFromPageIndex(page).GetAddress();
    } else {
      records[r].allocateNew = true;
      owners[r] = proxy;
    }
  }
  // 3. A cold boot reserved the ROM's pages for the storage volume cluster
  // of the target heap; only those pages go (others may be kept clusters').
  LocatorPageDirectory ramDirectory = DirectoryOf(targetHeap);
  if (!anyReintegrated) {
    RAMReference reservation = VolumeRoster(targetHeap.VolumeRoster()).IsNil()
                                   ? nilObject
                                   : VolumeRoster(targetHeap.VolumeRoster()).VolumeCluster();
    uint32_t ramPages = ramDirectory.NumLocatorPages();
    // Page 0 is never deleted, and without a reservation nothing is.
    for (uint32_t page = 1; page < nHeapPages && page < ramPages; ++page)
      if (!reservation.IsNil() && ramDirectory.PageDirectoryEntryFromIndex(int32_t(page)).Cluster() == reservation)
        ramDirectory.DeleteClusterPage(int32_t(page));
  }
  // 4. RAM pages, and the roster's indirections to them.
  targetHeap.AllocateLocatorPages(records.data(), uint32_t(records.size()));
  std::vector<ROMVolumeRoster::PageMappingRecord> indirections;
  // A run without RAM pages is mapped to its own ROM pages, so every run has a usable address in
  // the roster.
  for (const PageMappingRecord& record : records)
    indirections.push_back({record.nPages, record.ramPages.IsNil() ? record.romPages : record.ramPages,
                            record.romPages, uint8_t(record.allocateNew)});
  ROMVolumeRoster roster(volumeRecord->volumeRoster);
  // Later steps rely on this: the owner reference and the translated page links in step 7 go
  // through these indirections.
  roster.SetUpPageIndirections(indirections.data(), uint32_t(indirections.size()));
  // 5. The shadow clusters, in run order.
  for (IntegrationROMClusterProxy* owner : owners)
    if (owner != nullptr) owner->AllocateShadowCluster();
  // 6.
  if (records.size() > 1) systemRAMLocators = records[1].ramPages;
  // 7. The RAM pages take the ROM locators in RAM form and the ROM entries.
  for (size_t r = 0; r < records.size(); ++r) {
    // Passes over runs that stay in ROM, runs taken from a reintegrated cluster, whose pages must
    // keep their contents, and runs that got no pages.
    if (!records[r].allocateNew || records[r].ramPages.IsNil()) continue;
    RAMReference owner =
        EarlyMakeFastUsableReference(EarlyGeneralReference(romEntry(firstPages[r]).Cluster().Value()));
    int32_t firstRAMPage = ramDirectory.PageIndexFromLocator(Locator(records[r].ramPages));
    for (uint32_t p = 0; p < records[r].nPages; ++p) {
      uint32_t romPage = firstPages[r] + p;
      for (uint32_t i = 0; i < 32; ++i) {
        Locator from(records[r].romPages + kPageBytes * p + 8 * i);
        Locator to(records[r].ramPages + kPageBytes * p + 8 * i);
        // The slot of the owning cluster itself is left alone, so the copy does not replace that
        // cluster's own locator.
        if (to.Reference() == owner) continue;
        from.CopyROMSlowLocatorToRAM(to, volumeImage, *this);
      }
      PageDirectoryEntry from = romEntry(romPage);
      PageDirectoryEntry to = ramDirectory.PageDirectoryEntryFromIndex(firstRAMPage + int32_t(p));
      to.SetCluster(owner);
      to.SetFlags(uint16_t((from.Flags() & ~0xB000u) | PageDirectoryEntry::immovable));
      to.LinkFreeLocators(ramDirectory.LocatorFromPageIndex(firstRAMPage + int32_t(p)));
      // Links may lead to a run not yet copied, which works because all indirections already
      // exist. A link to a page left in ROM becomes -1, as does a missing one.
      auto translate = [&](int32_t index) { return index < 0 ? -1 : TranslatePageIndex(index); };
      to.SetNextClusterPageIndex(translate(from.NextClusterPageIndex()));
      to.SetPrevClusterPageIndex(translate(from.PrevClusterPageIndex()));
      to.SetSourceLocalReference(from.SourceLocalReference());
    }
  }
  // Owned pages in front of the first immovable page become immovable too. With page 0 owned, page
  // 1 unowned and page 2 immovable, page 0 is marked, page 1 is skipped and the loop stops at page
  // 2.
  for (uint32_t page = 0; page < ramDirectory.NumLocatorPages(); ++page) {
    PageDirectoryEntry entry = ramDirectory.PageDirectoryEntryFromIndex(int32_t(page));
    if (entry.Cluster().IsNil()) continue;
    if (entry.Immovable()) break;
    entry.SetImmovable(true);
  }
  EarlyEndReadPageDirectory();
}
