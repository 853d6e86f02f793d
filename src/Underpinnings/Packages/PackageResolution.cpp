/*
 * Builds a ComponentRangeMap from the import table of the package's volume and applies it to the
 * package's cluster, then looks in the shadow tables to learn whether shared objects now have
 * saved versions. That result alone decides whether changes are committed and saved locators
 * patched. The small static functions are callbacks for walks and table iterations, so whatever
 * they fill (a map, a set, a vector) reaches them as an untyped pointer that must match the cast
 * inside.
 */
#include "Underpinnings/Packages/PackageResolution.h"

#include <vector>

#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ClusterRenumbering.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/ImportNumberings.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

// The volume is found through the address of the package's block. A missing roster or volume
// cluster gives nil, which ImaginaryComponentNumbersMap takes as having no imports to map.
RAMReference ImportTableOf(RAMReference package) {
  const VolumeRoster roster = FindVolumeRosterByAddress(Locator::Of(package).BlockPointer());
  if (roster.IsNil()) return nilObject;
  const RAMReference volumeCluster = roster.VolumeCluster();
  if (volumeCluster.IsNil()) return nilObject;
  return ReadReferenceField(volumeCluster, StorageVolumeClusterFields::volumeImportTableOffset);
}

// One import: the part of each numbering below the export's quantity goes
// to the export's numbers for those indices.
uint32_t MapImportOntoExport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                             uint32_t quantity1, uint32_t component, uint32_t component1, uint32_t component2,
                             const uint8_t*, void* parameters) {
  auto& map = *static_cast<ComponentRangeMap*>(parameters);
  uint32_t exported = 0, first = 0;
  // An import that no export answers adds nothing to the map.
  if (MainFindExport(kind, cliqueName, exported, first) != dsExport) return 1;
  const uint32_t scale = ImportScale(kind);
  EachImportNumbering(index, quantity, quantity1, component, component1, component2,
                      [&](uint32_t stored, uint32_t firstIndex, uint32_t count) {
                        // Runs starting at or past the exported quantity are dropped here, which
                        // also keeps the unsigned subtraction below from wrapping.
                        if (firstIndex >= exported) return;
                        // With 10 exported indices, a run of 5 from index 8 is cut to min(5, 10 -
                        // 8) = 2 numbers, mapped from first + 8 * scale onwards.
                        map.AddRange(DynamicInterchangeKind(kind), stored, std::min(count, exported - firstIndex),
                                     first + firstIndex * scale);
                      });
  return 1;
}

// Answers 0 so that the walk over the active packages goes on to the next one.
uint32_t AddDefinedComponents(RAMReference cluster, void* set) {
  // A cluster whose heap is not known (no roster of this boot) has no
  // locator pages to walk: a walk there would follow whatever lies at 0.
  const uint32_t includeLocators = BlockCluster_TargetHeap(cluster).IsNil() ? 0 : 1;
  ObjectMethod(cluster.Value(), kGetDefinedComponentNumbersOperation, Arguments(set, includeLocators, 0u));
  return 0;
}

uint32_t AddClusterLocator(RAMReference cluster, void* set) {
  static_cast<ComponentRangeSet*>(set)->AddRange(dkLocator, cluster.Value(), 1);
  return 0;
}

// `last` belongs to the range, hence the + 1: with a step of 4, first 100 and last 112 give 12 / 4
// + 1 = 4 numbers. The target equals the start, so each number maps onto itself.
uint8_t AddIdentity(DynamicInterchangeKind kind, uint32_t first, uint32_t last, void* map) {
  const uint32_t step = ImportScale(kind);
  static_cast<ComponentRangeMap*>(map)->AddRange(kind, first, (last - first) / step + 1, first);
  return 1;
}

// The package is added by itself because the walk of active packages passes over it while it is
// not yet active.
void AddRealComponents(RAMReference package, ComponentRangeMap& map) {
  ComponentRangeSet real;
  AddDefinedComponents(package, &real);
  ObjectCluster_EachCluster(kPackageClusterClass, &AddClusterLocator, &real);
  PackageCluster_EachActivePackage(kPackageClusterClass, &AddDefinedComponents, &real);
  real.EachRangeForEveryKind(&AddIdentity, &map, nullptr, nullptr);
}

// References are copied into a vector, so the shadow lookups later run outside the hash table's
// own iteration.
uint32_t CollectObject(uint32_t, HashEntryAccess entry, void* objects) {
  static_cast<std::vector<RAMReference>*>(objects)->push_back(RAMReference(entry.Word(4)));
  return 1;
}

// The objects a cluster's shared-object table holds; none when the field
// names no hash table (a package's field may hold anything it was read with,
// and walking another object as a table would read past its block).
std::vector<RAMReference> SharedObjectsOf(RAMReference table) {
  std::vector<RAMReference> objects;
  // The order of the tests matters: the class is asked only of a reference that is known to name
  // an existing object.
  if (!table.IsNil() && Object_HasObject(table.Value()) && Object_Implements(table, kHashTableClass))
    ObjectMethod(table.Value(), kEachHashEntryOperation,
                 Arguments(0, reinterpret_cast<ArgumentWord>(&CollectObject), &objects));
  return objects;
}

// The saved version of the object, in the committed or the pristine table.
RAMReference OldGenerationOf(RAMReference package, RAMReference object) {
  // The committed table is asked first, so its saved version wins when both tables have one; a nil
  // table is skipped.
  for (RAMReference table : {PersistentCluster_CommittedTable(package), PersistentCluster_PristineTable(package)}) {
    if (table.IsNil()) continue;
    if (RAMReference old = ShadowTable_FindOldGeneration(table, object); !old.IsNil()) return old;
  }
  return nilObject;
}

bool AnyShadowed(RAMReference package, const std::vector<RAMReference>& objects) {
  for (RAMReference object : objects)
    if (!OldGenerationOf(package, object).IsNil()) return true;
  return false;
}

// The originals keep their flags but take the class number their current
// versions were given.
void CopyClassNumbersToOriginals(RAMReference package, const std::vector<RAMReference>& objects) {
  // The class number fills the low 20 bits. Original flags 0x80300012 and a current class of 0x45
  // give 0x80300045; the upper bits of the current version are ignored.
  constexpr uint32_t kClassBits = 0xFFFFF;
  for (RAMReference object : objects) {
    const RAMReference old = OldGenerationOf(package, object);
    // An object without a saved version has nothing to patch, and one that no longer exists has no
    // class number to give.
    if (old.IsNil() || !Object_HasObject(object.Value())) continue;
    const Locator original = Locator::Of(old);
    const uint32_t flags = original.FlagsAndClass();
    const uint32_t renumbered = (flags & ~kClassBits) | (Locator::Of(object).FlagsAndClass() & kClassBits);
    if (renumbered != flags) original.SetFlagsAndClass(renumbered);
  }
}

// With iSystem nil nothing is committed, yet the caller carries on and answers as usual.
void CommitAllChanges() {
  if (!iSystem.IsNil()) ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
}

}  // namespace

// Without an import table and with `full` false the map comes back empty.
ComponentRangeMap ImaginaryComponentNumbersMap(RAMReference package, bool full) {
  ComponentRangeMap map(false);
  if (const RAMReference imports = ImportTableOf(package); !imports.IsNil())
    VolumeImportTable_EachVolumeImport(imports, &MapImportOntoExport, &map);
  if (full) AddRealComponents(package, map);
  return map;
}

uint32_t PackageCluster_ResolveImaginaryComponentNumbers(RAMReference package, bool full) {
  // Without a heap of this boot the package has no objects to renumber.
  if (BlockCluster_TargetHeap(package).IsNil()) return 0;
  const ComponentRangeMap map = ImaginaryComponentNumbersMap(package, full);
  BlockCluster_RenumberComponentsInCluster(package, map);
  // Read after the renumbering, so that versions saved while it wrote to the objects are found.
  const std::vector<RAMReference> originals =
      SharedObjectsOf(ReadReferenceField(package, PersistentClusterFields::pristineSharedObjectsOffset));
  uint32_t answer = 0;
  // The original table is tested first and the current one only when that finds nothing, so 2 wins
  // when both hold shadowed objects.
  if (AnyShadowed(package, originals))
    answer = 2;
  else if (AnyShadowed(package, SharedObjectsOf(ObjectClusterFields(package).SharedObjects())))
    answer = 1;
  if (answer == 0) return 0;
  CommitAllChanges();
  if (answer == 2) {
    // Looks the saved versions up again after the commit, and so works on what the tables hold
    // then, not on what AnyShadowed saw. The housekeepers follow once the class numbers are in
    // place.
    CopyClassNumbersToOriginals(package, originals);
    PersistentCluster_TargetHeap(package).RunHousekeepersOnHeap();
  }
  return answer;
}
