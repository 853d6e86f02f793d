/*
 * Checks how a proxy over one cluster in RAM renumbers that cluster's script classes when old and
 * new numbers overlap. The fixture builds a volume header, a record and a volume proxy over a test
 * world, and each test then makes its own cluster proxy. In the renumbering tests control runs
 * from SecondaryInit through AssignDefinedSelectors to the calls that read or change base 1 (the
 * number in use) and base 2 (the old number while a move is under way). The numbering counters are
 * globals, so the fixture resets them for each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "TestSupport/OpenHostFaults.h"

namespace {

std::vector<uint32_t> Numbers(RAMReference list) {
  // The list counts from 1, so entry i lands at index i - 1 and lines up with the proxy's script
  // class indices, which start at 0.
  std::vector<uint32_t> numbers;
  uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    numbers.push_back(uint32_t(ObjectMethod(list.Value(), kClassNumberAtOperation, Arguments(i))));
  return numbers;
}

// The cluster world's heap as a RAM volume, and the transient cluster with
// two script classes, 1390 and 1391, placed in its lists.
class IntegrationRAMClusterProxyTest : public ::testing::Test {
 protected:
  // The header and the record's two fields are filled before the volume proxy is made, because it
  // is handed the record's address. The placing order matters too: 1390 then 1391 become the last
  // two script classes, which the tests reach as n - 2 and n - 1.
  IntegrationRAMClusterProxyTest() {
    InitRAMVolumeHeader(w.world.region, ClusterWorld::kRecordsSize + 0x80000, w.world.heap, w.world.volume);
    record.volumeBase = w.world.region;
    record.heap = w.world.heap;
    volume = new IntegrationRAMVolumeProxy(&record, false);
    cluster = w.transient;
    w.Place(ClassNumber(1390), {.superclasses = {1}});
    w.Place(ClassNumber(1391), {.superclasses = {1}});
    // Counts left by an earlier test would shift the new numbers, and the tests expect exact ones.
    std::fill(std::begin(nextAvailableComponentNumbers), std::end(nextAvailableComponentNumbers), 0);
    // New class numbers start one above 1390.
    InitComponentNumbersWorldBases(1390, 100, 100, 100);
  }
  // The body runs before the members are destroyed, so the proxy goes while the record and the
  // world still exist.
  ~IntegrationRAMClusterProxyTest() override { delete volume; }

  cluster_class_world::ClusterClassWorld w;
  IntegrationVolumeRecord record;
  IntegrationRAMVolumeProxy* volume = nullptr;
  RAMReference cluster;
};

TEST_F(IntegrationRAMClusterProxyTest, ScriptClassesMovingOntoEachOtherGoThroughInterimNumbers) {
  TAVEL_SKIP_WHERE_SCRIPT_CLASS_NUMBERS_SWAP();
  ASSERT_TRUE(volume->InitOK());
  IntegrationRAMPersistentClusterProxy proxy(volume, cluster);
  ASSERT_TRUE(proxy.InitOK());
  proxy.SecondaryInit();
  // The world's own class comes first; then the two placed here.
  std::vector<uint32_t> old = Numbers(ObjectClusterFields(cluster).ScriptClassNumbers());
  ASSERT_EQ(proxy.NumScriptClasses(), old.size());
  ASSERT_GE(old.size(), 2u);
  const uint32_t n = proxy.NumScriptClasses();
  EXPECT_EQ(proxy.ScriptClassBase1(n - 2), 1390u);
  EXPECT_EQ(proxy.ScriptClassBase1(n - 1), 1391u);
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(proxy.ScriptClassBase2(i), 0u);
  proxy.AssignDefinedSelectors();
  const uint32_t base = proxy.ScriptClassesNewBase();
  // With three classes the new numbers are 1391, 1392 and 1393, in list order: the world's own
  // class takes 1391, 1390 becomes 1392 and 1391 becomes 1393.
  EXPECT_EQ(base, 1391u);
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(proxy.NewValueForNonObjectComponent(dkClass, old[i]), base + i);
  // A number the cluster does not define yields 0.
  EXPECT_EQ(proxy.NewValueForNonObjectComponent(dkClass, 1389), 0u);

  ComponentRangeSet oldSet, newSet, combined;
  proxy.AddOldAndNewComponentsToRangeSets(oldSet, newSet);
  EXPECT_TRUE(oldSet.TestRange(dkClass, 1390, 1));
  EXPECT_FALSE(oldSet.TestRange(dkClass, base + n - 1, 1));
  EXPECT_TRUE(newSet.TestRange(dkClass, base + n - 1, 1));
  // The union is built before the bases are set up; the interim numbers checked below lie in
  // neither the old nor the new set.
  combined.Merge(oldSet);
  combined.Merge(newSet);
  ComponentRangeMap interim(true);
  // 1391 is an old and a new number: the move of 1391 and the move onto
  // 1391 collide and go to interim numbers; 1390 goes straight to its new one.
  EXPECT_TRUE(proxy.SetUpComponentBasesForPass2(oldSet, newSet, interim, combined));
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(proxy.ScriptClassBase2(i), old[i]);
  for (uint32_t i : {0u, n - 1}) {
    EXPECT_FALSE(oldSet.TestRange(dkClass, proxy.ScriptClassBase1(i), 1)) << i;
    EXPECT_FALSE(newSet.TestRange(dkClass, proxy.ScriptClassBase1(i), 1)) << i;
    // The interim map is keyed by the final number, not the old one: 1391 and 1393 each lead to
    // the interim number standing in for them, while 1392, which needs none, gives 0.
    EXPECT_EQ(interim.Map(dkClass, base + i), proxy.ScriptClassBase1(i));
  }
  EXPECT_NE(proxy.ScriptClassBase1(0), proxy.ScriptClassBase1(n - 1));
  EXPECT_EQ(proxy.ScriptClassBase1(n - 2), base + n - 2);
  EXPECT_EQ(interim.Map(dkClass, base + n - 2), 0u);
  // A number matching base 2 gives the same new number as base 1.
  EXPECT_EQ(proxy.NewValueForNonObjectComponent(dkClass, 1390), base + n - 2);
  EXPECT_EQ(proxy.NewValueForNonObjectComponent(dkClass, proxy.ScriptClassBase1(n - 1)), base + n - 1);

  // Written back: base 2 into the renumbering list, base 1 into the numbers.
  proxy.WriteComponentBases();
  // Read back from the cluster itself, so this checks what was stored and not the proxy's own
  // copy.
  ObjectClusterFields fields(cluster);
  std::vector<uint32_t> base1s, base2s;
  for (uint32_t i = 0; i < n; ++i) {
    base1s.push_back(proxy.ScriptClassBase1(i));
    base2s.push_back(proxy.ScriptClassBase2(i));
  }
  EXPECT_EQ(Numbers(fields.ScriptClassNumbers()), base1s);
  EXPECT_EQ(Numbers(fields.ScriptClassNumbersForRenumbering()), base2s);

  // Pass 3 turns the interim base 1 values into the final numbers and returns true because some
  // changed; a second call finds nothing left to move and returns false.
  EXPECT_TRUE(proxy.SetUpComponentBasesForPass3());
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(proxy.ScriptClassBase1(i), base + i);
  EXPECT_FALSE(proxy.SetUpComponentBasesForPass3());
  proxy.ForgetComponentBase2();
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(proxy.ScriptClassBase2(i), 0u);
}

TEST_F(IntegrationRAMClusterProxyTest, MappingBackWithoutBase2AddsOnlyIdentities) {
  TAVEL_SKIP_WHERE_SCRIPT_CLASS_NUMBERS_SWAP();
  IntegrationRAMPersistentClusterProxy proxy(volume, cluster);
  proxy.SecondaryInit();
  proxy.AssignDefinedSelectors();
  const uint32_t n = proxy.NumScriptClasses();
  ComponentRangeMap toBase1(true), toNew(true);
  // No pass 2 has run, so each base 2 is still 0 and adds no entry of its own; base 1 simply maps
  // to itself.
  proxy.AddDefinedComponentsToRangeMap(toBase1, kMapBases1And2ToBase1);
  proxy.AddDefinedComponentsToRangeMap(toNew, kMapBase1ToNew);
  EXPECT_EQ(toBase1.Map(dkClass, 1390), 1390u);
  EXPECT_EQ(toBase1.Map(dkClass, 1391), 1391u);
  // With three classes, 1390 maps to 1392 and 1391 to 1393.
  EXPECT_EQ(toNew.Map(dkClass, 1390), proxy.ScriptClassesNewBase() + n - 2);
  EXPECT_EQ(toNew.Map(dkClass, 1391), proxy.ScriptClassesNewBase() + n - 1);
  // The cluster's own locator maps to itself: the volume lies where it was written.
  EXPECT_EQ(toNew.Map(dkLocator, cluster.Value()), cluster.Value());
  EXPECT_EQ(toBase1.Map(dkLocator, cluster.Value()), cluster.Value());
}

TEST_F(IntegrationRAMClusterProxyTest, AClusterWithoutScriptClassListsMapsOnlyItsLocators) {
  RAMReference plain = w.NewObjectCluster();
  IntegrationRAMPersistentClusterProxy proxy(volume, plain);
  ASSERT_TRUE(proxy.InitOK());
  proxy.SecondaryInit();
  EXPECT_EQ(proxy.NumScriptClasses(), 0u);
  std::vector<uint32_t> kinds;
  proxy.EarlyEachDefinedComponentSelector(
      [](DynamicInterchangeKind kind, uint32_t, uint32_t, void* p) {
        static_cast<std::vector<uint32_t>*>(p)->push_back(kind);
        return true;
      },
      &kinds);
  // Without this an enumeration that reported nothing would pass the loop below unnoticed.
  ASSERT_FALSE(kinds.empty());
  for (uint32_t kind : kinds) EXPECT_EQ(kind, uint32_t(dkLocator));
}

TEST_F(IntegrationRAMClusterProxyTest, TheStorageVolumeClusterIsRejected) {
  // The volume's own cluster is refused through InitOK, so a caller has to ask before using the
  // proxy.
  IntegrationRAMClusterProxy proxy(volume, w.world.volume);
  EXPECT_FALSE(proxy.InitOK());
}

}  // namespace
