// Giving a closed package's imported numbers their real values: the map
// from the numbers its volume stores imports under to the exports', the
// renumbering of the package's objects through it, the answer naming the
// shared-object table whose object was shadowed, and activation doing both
// before the package's exports are entered.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../Volumes/ImportWorld.h"
#include "ClassWorldFixture/CliqueTableWorld.h"
#include "PackageWorld.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClusterRenumbering.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageResolution.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"

namespace {

using import_world::ImportWorld;

std::vector<uint8_t> Clique(const std::string& text) { return CliqueTableWorld::Name(text); }

// Stored (imaginary) class numbers from 1600 on; the exports give 500 on.
constexpr uint32_t kStored = 1600;
constexpr uint32_t kReal = 500;

class PackageResolutionTest : public ::testing::Test, public ImportWorld {
 protected:
  PackageResolutionTest() {
    for (uint32_t base : {kStored, kReal})
      for (uint32_t c = base; c < base + 4; ++c) {
        world.classes.DefineClass(ClassNumber(c), {.precedence = {1}});
        world.SetFixedWords(ClassNumber(c), 1);
      }
    package = NewPackage(false);
  }

  void Import(uint8_t kind, const std::string& clique, uint32_t quantity, uint32_t index, uint32_t component) {
    std::vector<uint8_t> name = Clique(clique), from{0};
    ObjectMethod(importTable.Value(), kInsertImportRangeOperation,
                 Arguments(uint32_t(kind), HostWord(name.data()), quantity, index, component, HostWord(from.data())));
  }
  RAMReference ObjectOfClass(uint32_t classNumber) {
    return world.heap.NewRelocatableBlock(4, 0, package, ClassNumber(classNumber));
  }
  // An indexical of the package that stands for the target.
  RAMReference IndexicalTo(RAMReference target) {
    Locator locator = world.heap.AllocateLocator(import_world::kPlainClass, package);
    locator.SetFlagsAndClass((uint32_t(Locator::kIndirect) << Locator::kindPos) | import_world::kPlainClass.Value());
    locator.SetData(target.Value());
    return locator.Reference();
  }
  static uint32_t ClassOf(RAMReference object) {
    return uint32_t(Locator::ClassSelectorOf(Locator::Of(object).FlagsAndClass()));
  }
  // Objects of the stored classes 1600 ... 1603, in that order.
  std::vector<RAMReference> StoredObjects() {
    std::vector<RAMReference> objects;
    for (uint32_t c = kStored; c < kStored + 4; ++c) objects.push_back(ObjectOfClass(c));
    return objects;
  }
  static std::vector<uint32_t> Classes(const std::vector<RAMReference>& objects) {
    std::vector<uint32_t> classes;
    for (RAMReference object : objects) classes.push_back(ClassOf(object));
    return classes;
  }

  RAMReference package;
};

TEST_F(PackageResolutionTest, OnlyTheIndicesAnExportReachesTakeItsNumbers) {
  struct Case {
    const char* what;
    uint32_t index, quantity;  // of the import, stored from 1600
    uint32_t exported;         // the export's quantity, from 500
    DynamicInterchangeState state;
    std::vector<uint32_t> classes;  // of the objects of 1600 ... 1603 afterwards
  };
  const Case cases[] = {
      {"the export covers the first two", 0, 4, 2, dsExport, {500, 501, 1602, 1603}},
      {"the export covers all", 0, 4, 4, dsExport, {500, 501, 502, 503}},
      {"an import from index 1 on", 1, 3, 2, dsExport, {501, 1601, 1602, 1603}},
      {"an import from past the export", 2, 2, 2, dsExport, {1600, 1601, 1602, 1603}},
      {"a tentative export is no export", 0, 4, 4, dsTentative, {1600, 1601, 1602, 1603}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mainDynamicInterchangeTable = NewObject(kDynamicInterchangeTableClass);
    importTable = NewObject(kRAMVolumeImportTableClass);
    WriteReferenceField(world.volume, StorageVolumeClusterFields::volumeImportTableOffset, importTable);
    package = NewPackage(false);
    Import(dkClass, "Chess", c.quantity, c.index, kStored);
    // A tentative export has no numbers yet.
    ASSERT_TRUE(MainAddExport(dkClass, Clique("Chess").data(), c.exported, c.state == dsExport ? kReal : 0, c.state));
    const std::vector<RAMReference> objects = StoredObjects();
    EXPECT_EQ(PackageCluster_ResolveImaginaryComponentNumbers(package, true), 0u);
    EXPECT_EQ(Classes(objects), c.classes);
  }
}

TEST_F(PackageResolutionTest, AnIndexicalToAnImportedObjectComesToLeadToTheExportedOne) {
  const RAMReference imaginary = Outside(), real = Outside();
  Import(dkLocator, "Board", 1, 0, imaginary.Value());
  ASSERT_TRUE(MainAddExport(dkLocator, Clique("Board").data(), 1, real.Value(), dsExport));
  const RAMReference indexical = IndexicalTo(imaginary), other = IndexicalTo(Outside());
  const uint32_t otherTarget = Locator::Of(other).Data();
  PackageCluster_ResolveImaginaryComponentNumbers(package, true);
  EXPECT_EQ(Locator::Of(indexical).Data(), real.Value());
  EXPECT_EQ(Locator::Of(other).Data(), otherTarget);
}

TEST_F(PackageResolutionTest, AClassMappedToZeroTakesItsObjectOutOfTheClusterButNeverTheClusterItself) {
  const std::vector<RAMReference> objects = StoredObjects();
  // An identity map walks nothing.
  BlockCluster_RenumberComponentsInCluster(package, ComponentRangeMap(false));
  EXPECT_EQ(Classes(objects), (std::vector<uint32_t>{1600, 1601, 1602, 1603}));

  ComponentRangeMap keepTwo(true);
  keepTwo.AddRange(dkClass, kStored, 1, kStored);
  keepTwo.AddRange(dkClass, kStored + 1, 1, kReal);
  BlockCluster_RenumberComponentsInCluster(package, keepTwo);
  EXPECT_EQ(ClassOf(objects[0]), kStored);
  EXPECT_EQ(ClassOf(objects[1]), kReal);
  for (size_t i : {2u, 3u}) EXPECT_EQ(Locator::Of(objects[i]).Kind(), Locator::kUnattached) << i;
  EXPECT_EQ(Locator::Of(package).Kind(), Locator::kFastDispatchedRAM);
}

TEST_F(PackageResolutionTest, ActivatingGivesThePackagesImportsTheirRealNumbersBeforeItsExportsAreEntered) {
  Import(dkClass, "Chess", 2, 0, kStored);
  ASSERT_TRUE(MainAddExport(dkClass, Clique("Chess").data(), 2, kReal, dsExport));
  const std::vector<RAMReference> objects = {ObjectOfClass(kStored), ObjectOfClass(kStored + 1)};
  // Its own export of a clique whose numbers overlap the stored ones.
  Export(package, dkClass, "Own", 1, kStored + 2);
  PackageCluster_ActivatePackage(package);
  EXPECT_TRUE(PackageCluster_Active(package));
  EXPECT_EQ(Classes(objects), (std::vector<uint32_t>{kReal, kReal + 1}));
  uint32_t quantity = 0, first = 0;
  EXPECT_EQ(MainFindExport(dkClass, import_world::Name("Own").data(), quantity, first), dsExport);
  EXPECT_EQ(first, kStored + 2);
}

// The answer tells the caller whether a shared object of the package was
// changed (shadowed): 1 for one of its current shared objects, 2 for one of
// the originals, whose saved versions then take the class numbers of their
// current ones. A persistent package, whose objects shadow when changed;
// the changes are the class-number changes a renumbering makes, made before
// the call (its map here changes nothing, so only they are seen).
class ResolutionSharedObjectsTest : public ::testing::Test, public package_test::PackageWorld {
 protected:
  static constexpr ClassNumber kRenumbered{1550};

  ResolutionSharedObjectsTest() {
    world.classes.DefineClass(ClassNumber(600), {.precedence = {1}});
    world.classes.DefineClass(kRenumbered, {.precedence = {1}});
    world.SetFixedWords(kDataListClass, kDataListFixedSize / 4);
    world.SetFixedWords(kHashTableClass, HashTableFields::size / 4);
    for (RAMReference* exception : {&iCannotFindIndex, &iCannotFindElement, &iCannotUseParameters})
      *exception = world.classes.World().NewObject(ClassNumber(600), 8);
    // The objects and the commits below are the package's.
    cluster = package;
  }
  ~ResolutionSharedObjectsTest() override {
    for (RAMReference* exception : {&iCannotFindIndex, &iCannotFindElement, &iCannotUseParameters})
      *exception = nilObject;
  }

  // A hash table (of the plain cluster, so it never shadows) whose entries
  // hold the objects as values.
  RAMReference TableOf(const std::vector<RAMReference>& objects) {
    const RAMReference table(uint32_t(ClassMethod(kHashTableClass, kNewClassOperation, Arguments(ArgumentWord(0)))));
    uint32_t key = 0;
    for (RAMReference object : objects) {
      uint8_t entry[8];
      StoreEntryWord(entry, ++key);
      StoreEntryWord(entry + 4, object.Value());
      persistent_test::Send(table, kAddHashEntryOperation, HostWord(entry));
    }
    return table;
  }
  static uint32_t Flags(RAMReference object) { return Locator::Of(object).FlagsAndClass(); }
};

TEST_F(ResolutionSharedObjectsTest, TheAnswerNamesTheTableOfTheShadowedSharedObject) {
  struct Case {
    const char* what;
    bool currentTable, pristineTable;  // each holds its own object
    bool changeCurrent, changeOriginal;
    uint32_t answer;
  };
  const Case cases[] = {
      {"no tables, changes made", false, false, true, true, 0},
      {"both tables, nothing changed", true, true, false, false, 0},
      {"a changed object outside the tables", false, false, true, false, 0},
      {"a shared object changed", true, false, true, false, 1},
      {"a shared object changed, the original unchanged", true, true, true, false, 1},
      {"an original changed", false, true, false, true, 2},
      {"both changed", true, true, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference current = NewCommitted(1)[0];
    const RAMReference original = NewOriginal(300);
    const RAMReference currentTable = c.currentTable ? TableOf({current}) : nilObject;
    const RAMReference pristineTable = c.pristineTable ? TableOf({original}) : nilObject;
    WriteReferenceField(package, ObjectClusterFields::sharedObjectsOffset, currentTable);
    WriteReferenceField(package, PersistentClusterFields::pristineSharedObjectsOffset, pristineTable);
    if (c.changeCurrent) Object_SetClassNumber(current, kRenumbered);
    if (c.changeOriginal) Object_SetClassNumber(original, kRenumbered);
    const RAMReference saved = ShadowTable_FindOldGeneration(Pristine(), original);
    ASSERT_EQ(saved.IsNil(), !c.changeOriginal);
    const uint32_t savedFlags = saved.IsNil() ? 0 : Flags(saved);
    EXPECT_EQ(PackageCluster_ResolveImaginaryComponentNumbers(package, false), c.answer);
    if (!saved.IsNil()) {
      // Only answer 2 gives the saved version the class number; its other
      // flags stay.
      constexpr uint32_t kClassBits = 0xFFFFF;
      EXPECT_EQ(Flags(saved) & kClassBits, c.answer == 2 ? kRenumbered.Value() : persistent_test::kThingClass.Value());
      EXPECT_EQ(Flags(saved) & ~kClassBits, savedFlags & ~kClassBits);
    }
    Commit();
  }
}

}  // namespace
