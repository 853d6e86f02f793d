/*
 * Checks that sweeping a volume for unused classes also removes script classes without instances
 * from the clusters on it, provided the cluster carries the keep flag. The same sweep runs before
 * and after the flag is set, so the flag alone accounts for the difference.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClusterClassWorld.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "TestSupport/OpenHostFaults.h"

namespace {

// Reads the list through its operations; positions run from 1 to count, so an empty list gives an
// empty vector.
std::vector<uint32_t> ScriptClassNumbers(RAMReference cluster) {
  std::vector<uint32_t> numbers;
  RAMReference list = ObjectClusterFields(cluster).ScriptClassNumbers();
  uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    numbers.push_back(uint32_t(ObjectMethod(list.Value(), kClassNumberAtOperation, Arguments(i))));
  return numbers;
}
uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }

// Script classes of a kept cluster of the volume: 1395 and 1397 have no
// instance on the volume; 1396 and Object have one each.
TEST(StorageVolumeScriptClasses, AScriptClassWithoutInstancesLeavesBothListsOfAKeptCluster) {
  TAVEL_SKIP_WHERE_SCRIPT_CLASS_NUMBERS_SWAP();
  cluster_class_world::ClusterClassWorld w;
  BlockClusterFields(w.world.volume).SetSourceRoster(w.world.roster.GetAddress());
  RAMReference kept = w.transient;
  for (uint32_t number : {1395u, 1396u, 1397u}) w.Add(ClassNumber(number), {.superclasses = {1}});
  w.world.AddObject(kept, 8, ClassNumber(1));
  RAMReference instance = w.world.AddObject(kept, 8, ClassNumber(1));
  // The object is made as an Object and then relabelled by replacing the class bits of its
  // locator. The other object keeps class 1 in use.
  Locator::Of(instance).SetFlagsAndClass((Locator::Of(instance).FlagsAndClass() & ~Locator::classMask) | 1396);
  std::vector<uint32_t> before = ScriptClassNumbers(kept);

  // Without the keep bit the cluster's classes stay.
  StorageVolumeCluster_RemoveUnusedClasses(w.world.volume, nullptr);
  EXPECT_EQ(ScriptClassNumbers(kept), before);

  BlockClusterFields(kept).SetFlags(BlockClusterFields(kept).Flags() | BlockClusterFields::kKeep);
  StorageVolumeCluster_RemoveUnusedClasses(w.world.volume, nullptr);
  // The list of numbers and the list of classes must shrink together, so both are checked, and
  // then the lookup by number for a class that stayed and one that went.
  EXPECT_EQ(ScriptClassNumbers(kept), (std::vector<uint32_t>{1, 1396}));
  EXPECT_EQ(Count(ObjectClusterFields(kept).ScriptClasses()), 2u);
  EXPECT_FALSE(ObjectCluster_UnlinkedClassInClusterByNumber(kept, ClassNumber(1396)).IsNil());
  EXPECT_TRUE(ObjectCluster_UnlinkedClassInClusterByNumber(kept, ClassNumber(1395)).IsNil());
}

}  // namespace
