/*
 * Finds a class's fixed format by locating its abbreviated class and decoding that object's extra
 * bytes. The constructor settles once where answers come from: it works out the cut-off and the
 * first ROM locator and rehashes the volume's table, and the lookups rely on all three. A lookup
 * compares the class number with the cut-off and goes either to the ROM's locators or to the
 * volume's hash table. References that come through a proxy pass ReachesObject before their bytes
 * are read, so a nil, unreadable or unattached one ends as a plain false.
 */
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace {

constexpr uint32_t kLocatorBytes = 8;
// Room for the entries of any class-number table; a table claiming larger
// entries is taken as damaged.
constexpr uint32_t kMaxEntryBytes = 64;

uint32_t LocatorKind(uint32_t flags) { return (flags & Locator::kindMask) >> Locator::kindPos; }

bool IsObjectKind(uint32_t kind) {
  return kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM ||
         kind == Locator::kFastDispatchedROMSlow;
}

// Whether the proxy can reach an object through the reference: its locator
// lies where the proxy may read and holds an object, directly or through
// one indirect locator.
bool ReachesObject(IntegrationVolumeProxy& proxy, RAMReference reference) {
  // The first pass may land on an indirect locator, and the second must then land on an object.
  // Two indirect locators in a row therefore give false, and a loop of them cannot hang the walk.
  for (int hops = 0; hops < 2; ++hops) {
    if (reference.IsNil()) return false;
    Address locator = LocatorAddressOf(reference);
    // The range check has to come before the load, since the reference may come from damaged
    // volume data.
    if (!proxy.EarlyBytesAccessible(locator, kLocatorBytes)) return false;
    uint32_t kind = LocatorKind(Board::Load32(locator));
    if (IsObjectKind(kind)) return true;
    if (kind != Locator::kIndirect && kind != Locator::kIndirectSlow) return false;
    reference = proxy.EarlySlowDereferenceAnyIndirectReference(reference);
  }
  return false;
}

// An abbreviated class has no fields: its extra data start its block.
bool ExtractFrom(IntegrationVolumeProxy& proxy, RAMReference abbreviated, ObjectFixedFormat& format) {
  if (!ReachesObject(proxy, abbreviated)) return false;
  uint32_t size = EarlyObjectSize(proxy, abbreviated);
  // Without extra bytes there is nothing to decode, and the caller's format stays as it was.
  if (size == 0) return false;
  ExtractFixedFormat(proxy.EarlyPeekBytes(abbreviated), size, format);
  return true;
}

}  // namespace

uint32_t RunningSystemMainROMCount(CodeComponentKind kind) {
  // The tests go from reference to kind to class, because the block may be read as a package
  // cluster record only once all three hold.
  if (!IsUsableReference(systemCluster)) return 0;
  const uint32_t flags = Locator::Of(systemCluster).FlagsAndClass();
  if (Locator::KindOf(flags) != Locator::kFastDispatchedRAM ||
      uint32_t(Locator::ClassSelectorOf(flags)) != kSystemPackageClusterClass.Value())
    return 0;
  return SystemPackageClusterRecord(Locator::Of(systemCluster).BlockPointer()).MainROMCount(kind);
}

EarlyClassSummaryCache::EarlyClassSummaryCache(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* volume,
                                               bool useROM)
    : volumeProxy(volume), mainROMVolumeProxy(mainROM) {
  uint32_t cutoff = MainROMClassCount();
  if (mainROM != nullptr) {
    RAMReference system = mainROM->SystemPackageCluster();
    // With a ROM proxy the default count is dropped. If the ROM's system cluster cannot be reached
    // the cut-off stays 0, and the volume's table answers for every class.
    cutoff = 0;
    if (ReachesObject(*mainROM, system)) {
      cutoff = mainROM->EarlyReadWordField(system, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind::kClass));
      uint32_t n = mainROM->EarlyReadWordField(system, CodePackageClusterFields::CountOffset(CodeComponentKind::kClass));
      RAMReference first = mainROM->EarlyMakeSlowUsableReference(
          EarlyGeneralReference(mainROM->EarlyReadWordField(system, PackageClusterFields::firstCompiledLocatorOffset)));
      // Skips the n unlinked and n linked class locators of 8 bytes each: with n = 100, class 1's
      // abbreviated locator lies 1600 bytes past the first compiled locator.
      if (!first.IsNil()) firstLocatorForROMAbbreviatedClass = LocatorAddressOf(first) + 2 * kLocatorBytes * n;
    }
  }
  // A volume linked alone into the running system (a card) has no ROM
  // proxy beside it: the running system's classes stand for the ROM's.
  if (mainROM == nullptr && BringupStage::SystemStage() >= SystemBringupStage::kLocatorsCompacted) {
    if (uint32_t count = RunningSystemMainROMCount(CodeComponentKind::kClass); count != 0) {
      cutoff = count;
      // Overrides the caller's argument. A count of 0 leaves both the argument and the default
      // cut-off in force.
      useROM = true;
    }
  }
  // A cut-off of 0 turns the ROM path off altogether, since class number 0 is refused before the
  // comparison.
  useROMCutoffPoint = useROM ? cutoff : 0;
  RAMReference table = volume->ClassSummaryList();
  if (!table.IsNil() && volume->EarlyBytesAccessible(LocatorAddressOf(table), kLocatorBytes) &&
      LocatorKind(Board::Load32(LocatorAddressOf(table))) == Locator::kFastDispatchedRAM)
    EarlyRehashClassNumberKeyObjectValueHashTable(*volume, volume->StorageVolumeCluster(), table);
}

bool EarlyClassSummaryCache::LookupFixedFormat(ClassSelector selector, ObjectFixedFormat& format) const {
  // Cleared first, so that each false return leaves an empty format.
  format = ObjectFixedFormat();
  if (selector.IsID() || selector.Value() == 0) return false;
  uint32_t c = selector.Value();
  // With a cut-off of 200, class 200 is looked up in the ROM and class 201 in the volume.
  return c <= useROMCutoffPoint ? LookupInROM(c, format) : LookupInVolume(c, format);
}

bool EarlyClassSummaryCache::LookupInROM(uint32_t c, ObjectFixedFormat& format) const {
  if (mainROMVolumeProxy == nullptr) {
    RAMReference abbreviated = Object_AbbreviatedClassFromNumber(ClassNumber(c));
    uint32_t size = abbreviated.IsNil() ? 0 : Object_ObjectSize(abbreviated);
    if (size == 0) return false;
    ExtractFixedFormat(PeekFlavor(abbreviated), size, format);
    return true;
  }
  if (firstLocatorForROMAbbreviatedClass.IsNil()) return false;
  // A large class number must not wrap around onto another locator.
  uint64_t end = uint64_t(firstLocatorForROMAbbreviatedClass.Value()) + uint64_t(kLocatorBytes) * c;
  // The sum is the end of locator c, one locator past its start, so the whole locator must lie
  // within 32 bits.
  if (end > UINT32_MAX) return false;
  Address locator = firstLocatorForROMAbbreviatedClass + kLocatorBytes * (c - 1);
  // A missing class has an unattached locator.
  return ExtractFrom(*mainROMVolumeProxy, ReferenceOfLocator(locator), format);
}

bool EarlyClassSummaryCache::LookupInVolume(uint32_t c, ObjectFixedFormat& format) const {
  RAMReference table = volumeProxy->ClassSummaryList();
  if (!ReachesObject(*volumeProxy, table)) return false;
  uint32_t entrySize = volumeProxy->EarlyReadWordField(table, HashTableFields::hashEntrySizeOffset);
  // The lower bound covers the value word read at offset 4, and the upper bound keeps the entry
  // within the stack buffer.
  if (entrySize < 8 || entrySize > kMaxEntryBytes) return false;
  uint8_t entry[kMaxEntryBytes] = {};
  if (!EarlyClassNumberKeyObjectValueHashTableFindMatchingHashEntry(*volumeProxy, volumeProxy->StorageVolumeCluster(),
                                                                    table, c, entry))
    return false;
  uint32_t stored = LoadEntryWord(entry + 4);
  // The stored word is in the volume's own form, so the proxy turns it into a usable reference
  // before it is followed.
  return ExtractFrom(*volumeProxy, volumeProxy->EarlyMakeFastUsableReference(EarlyGeneralReference(stored)), format);
}
