#include "Underpinnings/ObjectFramework/ObjectCluster.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ClusterClassWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

using namespace cluster_class_world;

constexpr ClassNumber kA{1390};
constexpr ClassNumber kB{1391};
constexpr ClassNumber kC{1392};

uint32_t RecordClass(ClassNumber classNumber, void* raw) {
  static_cast<std::vector<uint32_t>*>(raw)->push_back(classNumber.Value());
  return 0;
}

struct ClusterVisits {
  std::vector<uint32_t> clusters;
  uint32_t stopAt = 0;
};
uint32_t RecordCluster(RAMReference cluster, void* raw) {
  auto* visits = static_cast<ClusterVisits*>(raw);
  visits->clusters.push_back(cluster.Value());
  return cluster.Value() == visits->stopAt ? 0x55 : 0;
}

std::vector<RAMReference> gPackages;
std::vector<uint32_t> gPackageClassesAsked;
uint32_t EachTestPackage(ClassNumber classNumber, ClusterObjectFunction function, void* parameters) {
  gPackageClassesAsked.push_back(classNumber.Value());
  for (RAMReference package : gPackages)
    if (uint32_t answer = function(package, parameters)) return answer;
  return 0;
}

class ObjectClusterTest : public ::testing::Test {
 protected:
  ObjectClusterTest() {
    gPackages.clear();
    gPackageClassesAsked.clear();
    w.Add(kA, {.superclasses = {1}});
    w.Add(kB, {.superclasses = {1390}});
    w.Add(kC, {.superclasses = {1}});
  }

  std::vector<uint32_t> Classes(RAMReference cluster) {
    std::vector<uint32_t> seen;
    ObjectMethod(cluster.Value(), kEachClassOperation, Arguments(reinterpret_cast<ArgumentWord>(&RecordClass), &seen));
    return seen;
  }
  ObjectClusterFields Fields() { return ObjectClusterFields(w.transient); }

  ClusterClassWorld w;
};

TEST_F(ObjectClusterTest, EachClassWalksTheClassesInOrderAndSkipsEmptySlots) {
  EXPECT_EQ(Classes(w.transient), (std::vector<uint32_t>{1, 1390, 1391, 1392}));
  // A slot renumbering has emptied holds 0 and is passed over.
  uint32_t zero = 0;
  ObjectMethod(Fields().ScriptClassNumbers().Value(), kReplaceElementAtOperation, Arguments(2, &zero));
  EXPECT_EQ(Classes(w.transient), (std::vector<uint32_t>{1, 1391, 1392}));
  // A function's non-zero answer ends the walk and is its answer.
  auto stopAtSecond = [](ClassNumber, void* raw) -> uint32_t { return ++*static_cast<uint32_t*>(raw) == 2 ? 7 : 0; };
  uint32_t calls = 0;
  EXPECT_EQ(ObjectCluster_EachClass(w.transient, +stopAtSecond, &calls), 7u);
  EXPECT_EQ(calls, 2u);
  // A cluster without classes walks none.
  EXPECT_TRUE(Classes(w.NewObjectCluster()).empty());
}

TEST_F(ObjectClusterTest, RemovingAnUnlinkedClassDestroysBothClassObjectsAndClearsTheirSlots) {
  RAMReference unlinked = ObjectCluster_UnlinkedClassInClusterByNumber(w.transient, kB);
  RAMReference linked = Object_ClassFromNumber(kB);
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(kB);
  ASSERT_FALSE(unlinked.IsNil() || linked.IsNil() || abbreviated.IsNil());

  // Unknown numbers answer 0 and change nothing.
  for (uint32_t unknown : {0u, 1395u, 5000u})
    EXPECT_EQ(ObjectMethod(w.transient.Value(), kRemoveUnlinkedClassOperation, Arguments(unknown)), 0u) << unknown;
  EXPECT_EQ(Classes(w.transient), (std::vector<uint32_t>{1, 1390, 1391, 1392}));

  EXPECT_EQ(ObjectMethod(w.transient.Value(), kRemoveUnlinkedClassOperation, Arguments(kB.Value())), 1u);
  EXPECT_FALSE(Object_HasObject(unlinked.Value()));
  EXPECT_FALSE(Object_HasObject(linked.Value()));
  EXPECT_FALSE(Object_HasObject(abbreviated.Value()));
  EXPECT_TRUE(Object_ClassFromNumber(kB).IsNil());
  EXPECT_TRUE(Object_AbbreviatedClassFromNumber(kB).IsNil());
  EXPECT_TRUE(ObjectCluster_UnlinkedClassInClusterByNumber(w.transient, kB).IsNil());
  // The three lists lost the same element.
  EXPECT_EQ(Classes(w.transient), (std::vector<uint32_t>{1, 1390, 1392}));
  for (RAMReference list : {Fields().ScriptClasses(), Fields().ScriptClassNumbers(),
                            Fields().ScriptClassNumbersForRenumbering()})
    EXPECT_EQ(ClusterClassWorld::Send(list, kCountOperation), 3u);
  EXPECT_EQ(ObjectCluster_UnlinkedClassInClusterByNumber(w.transient, kC).Value(),
            ClusterClassWorld::Send(Fields().ScriptClasses(), kAtOperation, 3));
  // The class can be defined again.
  w.Add(kB, {.superclasses = {1390}});
  EXPECT_FALSE(Object_ClassFromNumber(kB).IsNil());

  // A number whose class object was not made by linking (a class of the
  // system image) keeps it when the cluster's class goes.
  RAMReference system = Object_ClassFromNumber(kFixedListClass);
  w.Add(kFixedListClass, {.superclasses = {1}});
  EXPECT_EQ(Object_ClassFromNumber(kFixedListClass), system);
  EXPECT_EQ(ObjectMethod(w.transient.Value(), kRemoveUnlinkedClassOperation, Arguments(kFixedListClass.Value())), 1u);
  EXPECT_EQ(Object_ClassFromNumber(kFixedListClass), system);
}

TEST_F(ObjectClusterTest, EachClusterVisitsTransientVolumesSystemAndPackagesInOrder) {
  RAMReference system = w.NewObjectCluster();
  RAMReference package1 = w.NewObjectCluster();
  RAMReference package2 = w.NewObjectCluster();
  systemCluster = system;
  gPackages = {package1, package2};
  SetEachPackageStandIn(&EachTestPackage);
  uint32_t volume = w.world.volume.Value();

  struct Case {
    const char* name;
    ClassNumber classNumber;
    std::vector<uint32_t> visited;
    std::vector<uint32_t> packageClass;  // the class the packages are walked for
  };
  const Case cases[] = {
      {"ObjectCluster", kObjectClusterClass,
       {w.transient.Value(), volume, system.Value(), package1.Value(), package2.Value()}, {1306}},
      {"PersistentCluster", kPersistentClusterClass, {volume, system.Value(), package1.Value(), package2.Value()},
       {1306}},
      {"StorageVolumeCluster", kStorageVolumeClusterClass, {volume}, {}},
      {"PackageCluster", kPackageClusterClass, {system.Value(), package1.Value(), package2.Value()}, {1306}},
      {"CodePackageCluster", kCodePackageClusterClass, {system.Value(), package1.Value(), package2.Value()}, {1307}},
      {"BlockCluster: a superclass of all", kBlockClusterClass,
       {volume, system.Value(), package1.Value(), package2.Value()}, {1306}},
      {"a class that is no cluster", ClassNumber(486), {}, {}},
  };
  for (const Case& c : cases) {
    ClusterVisits visits;
    gPackageClassesAsked.clear();
    EXPECT_EQ(ObjectCluster_EachCluster(c.classNumber, &RecordCluster, &visits), 0u) << c.name;
    EXPECT_EQ(visits.clusters, c.visited) << c.name;
    EXPECT_EQ(gPackageClassesAsked, c.packageClass) << c.name;
  }
  // The class operation of ObjectCluster; the first non-zero answer ends the walk.
  ClusterVisits visits{.clusters = {}, .stopAt = system.Value()};
  EXPECT_EQ(ClassMethod(kObjectClusterClass, kEachClusterClassOperation,
                        Arguments(reinterpret_cast<ArgumentWord>(&RecordCluster), &visits)),
            0x55u);
  EXPECT_EQ(visits.clusters, (std::vector<uint32_t>{w.transient.Value(), volume, system.Value()}));
}

// Without a stand-in the packages are those the system lists, so that the
// system commit and the boot's walks over persistent clusters reach them.
TEST_F(ObjectClusterTest, WithoutAStandInEachClusterWalksTheListedPackages) {
  RAMReference system = w.NewObjectCluster();
  RAMReference package = w.NewObjectCluster();
  systemCluster = system;
  SetEachPackageStandIn(nullptr);
  gAllPackagesList = ObjectList_NewNonOwningList();
  ObjectMethod(gAllPackagesList.Value(), kAddUniqueOperation, Arguments(package.Value()));
  ClusterVisits visits;
  EXPECT_EQ(ObjectCluster_EachCluster(kPersistentClusterClass, &RecordCluster, &visits), 0u);
  EXPECT_EQ(visits.clusters, (std::vector<uint32_t>{w.world.volume.Value(), system.Value(), package.Value()}));
  gAllPackagesList = nilObject;
}

TEST_F(ObjectClusterTest, UnlinkedClassesAreFoundInWhicheverClusterTheWalkReaches) {
  RAMReference package = w.NewObjectCluster(nullptr);
  gPackages = {package};
  SetEachPackageStandIn(&EachTestPackage);
  // A class of the package is linked from there, its superclass from the transient cluster.
  RAMReference unlinked = w.Unlinked({.superclasses = {1390}});
  w.AddUnlinked(package, ClassNumber(1393), unlinked);
  EXPECT_EQ(Object_UnlinkedClassFromNumber(ClassNumber(1393)), unlinked);
  EXPECT_FALSE(Object_ClassFromNumber(ClassNumber(1393)).IsNil());
  EXPECT_TRUE(Object_UnlinkedClassFromNumber(ClassNumber(1394)).IsNil());
  EXPECT_EQ(Classes(package), (std::vector<uint32_t>{1393}));
}

TEST_F(ObjectClusterTest, InitCreatesOnlyWhatIsMissing) {
  struct Case {
    const char* name;
    bool nilParameters;
    uint8_t names, sharing;
  };
  const Case cases[] = {
      {"nil parameters: everything", true, 1, 1},
      {"names only", false, 1, 0},
      {"sharing tables only", false, 0, 1},
      {"nothing", false, 0, 0},
  };
  for (const Case& c : cases) {
    NewObjectClusterParameters parameters{.block = {.sourceRoster = w.world.roster.GetAddress()},
                                          .createNameDictionary = c.names,
                                          .createSharingTables = c.sharing};
    RAMReference cluster = w.NewObjectCluster(c.nilParameters ? nullptr : &parameters);
    ObjectClusterFields fields(cluster);
    EXPECT_EQ(Object_HasObject(fields.NameDictionary().Value()), c.names != 0) << c.name;
    EXPECT_EQ(Object_HasObject(fields.SharedObjects().Value()), c.sharing != 0) << c.name;
    EXPECT_EQ(Object_HasObject(fields.SharedObjectReferenceCounts().Value()), c.sharing != 0) << c.name;
    EXPECT_TRUE(fields.ScriptClasses().IsNil()) << c.name;
    if (c.sharing) {
      EXPECT_EQ(Object_ClassNumberOfObject(fields.SharedObjects()), kObjectValueHashTableClass);
      EXPECT_EQ(Object_ClassNumberOfObject(fields.SharedObjectReferenceCounts()), kObjectKeyHashTableClass);
      EXPECT_EQ(Object_Cluster(fields.SharedObjects()), cluster);
    }
    // A second Init (as at every boot) keeps what is there and makes nothing new.
    std::array<uint32_t, ObjectClusterFields::fieldCount> before;
    for (uint32_t i = 0; i < before.size(); ++i) before[i] = fields.Field(20 + 4 * i).Value();
    ObjectMethod(cluster.Value(), kInitOperation, Arguments(c.nilParameters ? nullptr : &parameters));
    for (uint32_t i = 0; i < before.size(); ++i) EXPECT_EQ(fields.Field(20 + 4 * i).Value(), before[i]) << c.name;
  }
  // Init after the tables were lost makes them again, and only them.
  RAMReference cluster = w.NewObjectCluster();
  ObjectClusterFields fields(cluster);
  RAMReference dictionary = fields.NameDictionary();
  fields.SetField(ObjectClusterFields::sharedObjectsOffset, nilObject);
  ObjectMethod(cluster.Value(), kInitOperation, Arguments(0));
  EXPECT_TRUE(Object_HasObject(fields.SharedObjects().Value()));
  EXPECT_EQ(fields.NameDictionary(), dictionary);
}

TEST_F(ObjectClusterTest, AClusterAnnouncesItselfToItsVolumeWhenTheVolumeAnswers) {
  // The world's volume cluster as a storage volume cluster that takes the announcements.
  w.world.classes.DefineClass(kStorageVolumeClusterClass,
                              {.precedence = {1309, 1348, 1351, 1},
                               .operations = {NativeEntry(0x11d2, MethodCode<81>()), NativeEntry(0x11e6, MethodCode<82>())}});
  ClassWorldFixture::ClearCalls();
  RAMReference cluster = w.NewObjectCluster();
  ObjectMethod(cluster.Value(), kInitOperation, Arguments(0));
  ObjectMethod(cluster.Value(), kObjectFinalizeOperation);
  std::vector<int> methods;
  for (const RecordedCall& call : ClassWorldFixture::Calls()) {
    if (call.method != 81 && call.method != 82) continue;
    methods.push_back(call.method);
    EXPECT_EQ(call.receiver, w.world.volume.Value());
    EXPECT_EQ(call.arguments.words[0], cluster.Value());
  }
  // Once for each Init, once for Finalize.
  EXPECT_EQ(methods, (std::vector<int>{81, 81, 82}));
}

TEST_F(ObjectClusterTest, NamesGoToTheNameDictionary) {
  RAMReference dictionary = Fields().NameDictionary();
  ASSERT_TRUE(Object_HasObject(dictionary.Value()));
  RAMReference object = w.world.AddObject(w.transient, 8, ClassNumber(1));
  RAMReference name = w.world.AddObject(w.transient, 8, ClassNumber(1));
  ClassWorldFixture::ClearCalls();
  EXPECT_EQ(ObjectMethod(w.transient.Value(), kObjectNameOperation, Arguments(object.Value())), 72u);
  EXPECT_EQ(ObjectMethod(w.transient.Value(), kCommittedObjectNameOperation, Arguments(object.Value())), 71u);
  ObjectMethod(w.transient.Value(), kSetObjectNameOperation, Arguments(object.Value(), name.Value()));
  ObjectMethod(w.transient.Value(), kRemoveObjectOperation, Arguments(object.Value()));
  const auto& calls = ClassWorldFixture::Calls();
  ASSERT_EQ(calls.size(), 4u);
  const int expected[] = {72, 71, 74, 73};
  for (size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].method, expected[i]);
    EXPECT_EQ(calls[i].receiver, dictionary.Value());
    EXPECT_EQ(calls[i].arguments.words[0], object.Value());
  }
  EXPECT_EQ(calls[2].arguments.words[1], name.Value());
  // RemoveObject then destroyed the object.
  EXPECT_FALSE(Object_HasObject(object.Value()));
  // Without a dictionary there are no names.
  RAMReference bare = w.NewObjectCluster();
  ObjectClusterFields(bare).SetField(ObjectClusterFields::nameDictionaryOffset, nilObject);
  ClassWorldFixture::ClearCalls();
  EXPECT_EQ(ObjectCluster_ObjectName(bare, name), nilObject);
  ObjectCluster_SetObjectName(bare, name, name);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
}

TEST_F(ObjectClusterTest, ATemporaryClusterHandsOverItsFieldsAndDefinedClassesAreComponents) {
  RAMReference temporary = w.NewObjectCluster();
  ObjectClusterFields from(temporary);
  std::array<RAMReference, ObjectClusterFields::fieldCount> given;
  for (uint32_t i = 0; i < given.size(); ++i) {
    given[i] = w.world.AddObject(temporary, 4, ClassNumber(1));
    from.SetField(20 + 4 * i, given[i]);
  }
  RAMReference cluster = w.NewObjectCluster();
  ObjectMethod(cluster.Value(), kExtractDataFromTemporaryClusterOperation, Arguments(temporary.Value()));
  for (uint32_t i = 0; i < given.size(); ++i) {
    EXPECT_EQ(ObjectClusterFields(cluster).Field(20 + 4 * i), given[i]) << i;
    EXPECT_TRUE(from.Field(20 + 4 * i).IsNil()) << i;
  }

  ComponentRangeSet withClasses, withoutClasses;
  ObjectMethod(w.transient.Value(), kGetDefinedComponentNumbersOperation, Arguments(&withClasses, 0, 0));
  ObjectMethod(w.transient.Value(), kGetDefinedComponentNumbersOperation, Arguments(&withoutClasses, 0, 1));
  for (uint32_t k : {1u, 1390u, 1391u, 1392u}) {
    EXPECT_TRUE(withClasses.TestRange(dkClass, k, 1)) << k;
    EXPECT_FALSE(withoutClasses.TestRange(dkClass, k, 1)) << k;
  }
  EXPECT_FALSE(withClasses.TestRange(dkClass, 1393, 1));
}

}  // namespace
