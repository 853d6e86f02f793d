// A persistent cluster's import collection: the components that its changed
// objects refer to and nothing declares are recorded on the volume, by the
// clique that exports them, once per clique range; and what the system
// commit records that way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImportWorld.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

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
    Object_SetAbbreviatedClassEntry(kHolderClass, abbreviated);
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

  RAMReference NewKeptCluster(uint8_t flags, ClassNumber k = kPersistentClusterClass) {
    NewPersistentClusterParameters parameters;
    parameters.object.block.sourceRoster = w.world.roster.GetAddress();
    parameters.object.createNameDictionary = 0;
    parameters.object.createSharingTables = 0;
    parameters.shadowRoster = w.world.roster.GetAddress();
    RAMReference c(uint32_t(ClassMethod(k, kNewClusterClassOperation,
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

// Gives the package the name "Pkg".
void NamePackage(ImportWorld& w, RAMReference package) {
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
}
const std::vector<uint8_t> kPackageNameBytes{6, 0, 'P', 0, 'k', 0, 'g'};

TEST_F(CollectImportsTest, TheImportCarriesTheNameOfThePackageThatDefinesTheComponent) {
  NamePackage(w, package);

  Holding(cluster, indexical);
  Collect(cluster);
  ASSERT_TRUE(Imported(dkLocator, indexical.Value()));
  RAMReference table = ReadReferenceField(w.world.volume, StorageVolumeClusterFields::volumeImportTableOffset);
  std::vector<std::vector<uint8_t>> names;
  VolumeImportTable_EachVolumeImport(table, &RecordPackageName, &names);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], kPackageNameBytes);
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

// The system commit as the running system makes it: the RAM volume's
// storage volume cluster set up as a new volume's (its shadow tables, and
// the table of the abbreviated classes it keeps), the packages listed in
// gAllPackagesList, the system object's commit operation.
class SystemCommitImportsTest : public CollectImportsTest {
 protected:
  SystemCommitImportsTest() {
    InstallSystemRoutines();
    w.world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    w.world.SetFixedWords(kClassNumberKeyObjectValueHashTableClass, ClassNumberKeyObjectValueHashTableFields::size / 4);
    InitStorageVolumeCluster(w.world.volume, w.world.heap);
    w.world.heap.SetVolumeShutdownState(kAbnormalShutdown);
    gAllPackagesList = ObjectList_NewNonOwningList();
    List(package);
    receiving = NewPackageCluster();
    List(receiving);
  }
  ~SystemCommitImportsTest() override { gPackageName = nilObject; }

  // A package cluster made whole (its shadow tables), kept after commits.
  RAMReference NewPackageCluster() {
    return NewKeptCluster(BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit, kPackageClusterClass);
  }
  static void List(RAMReference c) { ObjectMethod(gAllPackagesList.Value(), kAddUniqueOperation, Arguments(c.Value())); }
  static void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

  struct Import {
    uint8_t kind;
    std::vector<uint8_t> clique;
    uint32_t index, quantity, component;
    std::vector<uint8_t> packageName;
    friend bool operator==(const Import&, const Import&) = default;
  };
  static uint32_t RecordImport(uint8_t kind, const uint8_t* clique, uint32_t index, uint32_t quantity, uint32_t,
                               uint32_t component, uint32_t, uint32_t, const uint8_t* packageName, void* parameters) {
    static_cast<std::vector<Import>*>(parameters)->push_back({kind, std::vector<uint8_t>(clique, clique + 1 + clique[0]),
                                                              index, quantity, component,
                                                              std::vector<uint8_t>(packageName, packageName + 1 + packageName[0])});
    return 1;  // go on
  }
  std::vector<Import> Imports() const {
    std::vector<Import> imports;
    RAMReference table = ReadReferenceField(w.world.volume, StorageVolumeClusterFields::volumeImportTableOffset);
    VolumeImportTable_EachVolumeImport(table, &RecordImport, &imports);
    return imports;
  }
  const Import* Find(uint8_t kind) const {
    for (const Import& i : imports_)
      if (i.kind == kind) return &i;
    return nullptr;
  }

  RAMReference receiving;
  std::vector<Import> imports_;
};

TEST_F(SystemCommitImportsTest, TheCommitRecordsTheExportedRangesTheChangesUseWithTheDefiningPackagesName) {
  NamePackage(w, package);
  RAMReference holder = Holding(receiving, indexical);
  RAMReference thing = NewObject(receiving, 0, kExportedClass);
  ASSERT_TRUE(Imports().empty());

  CommitAll();
  imports_ = Imports();
  ASSERT_EQ(imports_.size(), 2u);
  // The class comes from no code package here, so it carries no name.
  const Import expected[] = {{dkLocator, Name("Refs"), 0, 1, indexical.Value(), kPackageNameBytes},
                             {dkClass, Name("Things"), 0, 4, kExportedClass.Value(), {0}}};
  for (const Import& e : expected) {
    const Import* found = Find(e.kind);
    ASSERT_NE(found, nullptr) << uint32_t(e.kind);
    EXPECT_EQ(*found, e) << uint32_t(e.kind);
  }
  // The same commit committed the changes and left the volume marked as
  // running again.
  for (RAMReference object : {holder, thing}) EXPECT_EQ(Locator::Of(object).Generation(), Locator::kGenerationCommitted);
  EXPECT_EQ(Board::Load32(w.world.heap.ShutdownStateAddress()), uint32_t(kAbnormalShutdown));

  // Committed objects are not looked at again, and a new change that uses
  // the same range adds no second import.
  Holding(receiving, indexical);
  CommitAll();
  EXPECT_EQ(Imports().size(), 2u);
}

// A package that is not kept after commits is neither committed nor asked
// for imports; one that is but is not listed is not reached by the commit.
TEST_F(SystemCommitImportsTest, OnlyListedPackagesKeptAfterCommitsRecordImports) {
  struct Case {
    const char* name;
    bool listed, keptAfterCommit;
  };
  for (const Case& c : {Case{"not kept after commits", true, false}, Case{"not listed", false, true}}) {
    SCOPED_TRACE(c.name);
    RAMReference other = NewPackageCluster();
    if (c.listed) List(other);
    if (!c.keptAfterCommit) BlockClusterFields(other).SetFlags(BlockClusterFields::kKeep);
    RAMReference holder = Holding(other, indexical);
    CommitAll();
    EXPECT_TRUE(Imports().empty());
    EXPECT_EQ(Locator::Of(holder).Generation(), Locator::kGenerationUncommitted);
  }
}

}  // namespace
