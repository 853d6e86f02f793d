// A persistent cluster's import collection: the components that its changed
// objects refer to and nothing declares are recorded on the volume, by the
// clique that exports them, once per clique range.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

using namespace import_world;

// A class of one strong object word, and one exported by a clique.
constexpr ClassNumber kHolderClass{1390};
constexpr ClassNumber kExportedClass{1391};
constexpr OperationNumber kCollectImportsOperation{0x126c};

class CollectImportsTest : public ::testing::Test {
 protected:
  CollectImportsTest() {
    w.world.SetFixedWords(kPersistentClusterClass, PersistentClusterFields::size / 4);
    for (ClassNumber c : {kHolderClass, kExportedClass}) w.world.classes.DefineClass(c, {.precedence = {1}});
    // The holder's one word holds a strong reference.
    RAMReference abbreviated = w.world.classes.World().NewObject(ClassNumber(1127), 2);
    Board::Store8(Locator::Of(abbreviated).BlockPointer(), 1);
    Board::Store8(Locator::Of(abbreviated).BlockPointer() + 1, uint8_t(strongObjectWord << 4));
    Board::Store32(Locator::Of(abbreviatedClassList).BlockPointer() + 4 * kHolderClass.Value(), abbreviated.Value());
    w.world.SetFixedWords(kExportedClass, 0);
    BlockClusterFields(w.world.volume).SetSourceRoster(w.world.roster.GetAddress());
    cluster = NewKeptCluster(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
    // A package whose indexical is exported.
    package = w.NewPackage();
    indexical = w.world.heap.AllocateLocator(kPlainClass, package).Reference();
    Locator::Of(indexical).SetFlagsAndClass(uint32_t(Locator::kIndirect) << Locator::kindPos);
    Locator::Of(indexical).SetData(w.Outside().Value());
    Export(dkLocator, "Refs", 1, indexical.Value());
    Export(dkClass, "Things", 4, kExportedClass.Value());
  }

  RAMReference NewKeptCluster(uint8_t flags) {
    NewPersistentClusterParameters parameters;
    parameters.object.block.sourceRoster = w.world.roster.GetAddress();
    parameters.object.createNameDictionary = 0;
    parameters.object.createSharingTables = 0;
    parameters.shadowRoster = w.world.roster.GetAddress();
    RAMReference c(uint32_t(ClassMethod(kPersistentClusterClass, kNewClusterClassOperation,
                                        Arguments(w.world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(c.IsNil());
    BlockClusterFields(c).SetFlags(flags);
    return c;
  }
  void Export(DynamicInterchangeKind kind, const std::string& clique, uint32_t quantity, uint32_t first) {
    std::vector<uint8_t> name = Name(clique);
    ASSERT_TRUE(MainAddExport(uint8_t(kind), name.data(), quantity, first, dsExport));
  }
  // A new object of the cluster, made whole (an incomplete one is never walked).
  RAMReference NewObject(RAMReference c, uint32_t size, ClassNumber k) {
    RAMReference object = w.world.AddObject(c, size, k);
    CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetIncomplete(false);
    return object;
  }
  RAMReference Holding(RAMReference c, RAMReference target) {
    RAMReference holder = NewObject(c, 4, kHolderClass);
    Board::Store32(Locator::Of(holder).BlockPointer(), target.Value());
    return holder;
  }
  void Collect(RAMReference c, const ComponentRangeSet* transient = nullptr) {
    ObjectMethod(c.Value(), kCollectImportsOperation, Arguments(transient));
  }
  bool Imported(DynamicInterchangeKind kind, uint32_t n) const {
    return w.world.roster.ImportedComponents().TestRange(kind, n, 1);
  }

  RAMReference OrdinaryObject() { return w.Holder(package, kPlainClass, 0); }

  ImportWorld w;
  RAMReference cluster, package, indexical;
};

TEST_F(CollectImportsTest, ChangedObjectsImportTheExportedIndexicalsAndClassesTheyUse) {
  Holding(cluster, indexical);
  NewObject(cluster, 0, kExportedClass);
  // One still being made is not looked at.
  RAMReference incomplete = w.world.AddObject(cluster, 4, kHolderClass);
  Board::Store32(Locator::Of(incomplete).BlockPointer(), OrdinaryObject().Value());
  ASSERT_FALSE(Imported(dkLocator, indexical.Value()));
  Collect(cluster);
  EXPECT_TRUE(Imported(dkLocator, indexical.Value()));
  // The whole clique range of the class, not the one number.
  EXPECT_TRUE(Imported(dkClass, kExportedClass.Value()));
  EXPECT_TRUE(Imported(dkClass, kExportedClass.Value() + 3));
  EXPECT_FALSE(Imported(dkClass, kExportedClass.Value() + 4));
  // The holder's own class is the cluster's to define, exported by nobody.
  EXPECT_FALSE(Imported(dkClass, kHolderClass.Value()));
}

TEST_F(CollectImportsTest, NothingIsImportedThatIsDeclaredUnchangedOrNotKeptAfterCommit) {
  struct Case {
    const char* name;
    bool keptAfterCommit, committedFirst, transientDefinesIt, toIndexical;
  };
  const Case cases[] = {
      {"a reference to an ordinary object", true, false, false, false},
      {"a committed object, unchanged since", true, true, false, true},
      {"a cluster not kept after commits", false, false, false, true},
      {"an indexical the transient cluster defines", true, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RAMReference c = NewKeptCluster(BlockClusterFields::kKeep | (k.keptAfterCommit ? BlockClusterFields::kKeepAfterCommit : 0));
    RAMReference target = k.toIndexical ? indexical : OrdinaryObject();
    Holding(c, target);
    if (k.committedFirst) ObjectMethod(c.Value(), kCommitChangesOperation, Arguments(0u));
    ComponentRangeSet transient;
    transient.AddRange(dkLocator, target.Value(), 1);
    Collect(c, k.transientDefinesIt ? &transient : nullptr);
    EXPECT_FALSE(Imported(dkLocator, target.Value()));
  }
}

// A package that answers its Name: the package name goes with the import.
constexpr ClassNumber kNamedPackageClass{1392};
constexpr ClassNumber kNameTextClass{1393};
RAMReference gPackageName;
ArgumentWord AnswerPackageName(ArgumentWord, const ArgumentWords&, uint32_t) { return gPackageName.Value(); }

uint32_t RecordPackageName(uint8_t, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                           const uint8_t* packageName, void* parameters) {
  static_cast<std::vector<std::vector<uint8_t>>*>(parameters)->emplace_back(packageName, packageName + 1 + packageName[0]);
  return 0;
}

TEST_F(CollectImportsTest, TheImportCarriesTheNameOfThePackageThatDefinesTheComponent) {
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4340), &AnswerPackageName);
  w.world.classes.DefineClass(kNamedPackageClass,
                              {.precedence = {kPackageClusterClass.Value(), 1}, .operations = {NativeEntry(0x105b, SystemCode(4340))}});
  w.world.classes.DefineClass(kNameTextClass, {.precedence = {1}});
  w.world.SetFixedWords(kNameTextClass, 0);
  // The text's characters, two bytes each, high byte first.
  gPackageName = w.world.AddObject(w.world.volume, 6, kNameTextClass);
  const uint8_t characters[] = {0, 'P', 0, 'k', 0, 'g'};
  for (uint32_t i = 0; i < 6; ++i) Board::Store8(Object_PeekExtra(gPackageName) + i, characters[i]);
  Object_SetClassNumber(package, kNamedPackageClass);

  Holding(cluster, indexical);
  Collect(cluster);
  ASSERT_TRUE(Imported(dkLocator, indexical.Value()));
  RAMReference table = ReadReferenceField(w.world.volume, StorageVolumeClusterFields::volumeImportTableOffset);
  std::vector<std::vector<uint8_t>> names;
  VolumeImportTable_EachVolumeImport(table, &RecordPackageName, &names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], (std::vector<uint8_t>{6, 0, 'P', 0, 'k', 0, 'g'}));
  gPackageName = nilObject;
}

// A cluster record laid out without its Init (no tables) collects nothing
// and does not fail.
TEST_F(CollectImportsTest, AClusterWithoutShadowTablesCollectsNothing) {
  RAMReference raw = w.NewPackage();
  BlockClusterFields(raw).SetFlags(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
  Collect(raw);
  EXPECT_FALSE(Imported(dkLocator, indexical.Value()));
}

}  // namespace
