// The example package Garden as its Makefile builds it over the system's
// installed definitions, read into the simulator booted from the image the
// build links: one package, named as its contents say, whose classes are
// found as the system finds them and whose objects are the ones its object
// definitions give, the bed listing both roses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/PackageFiles.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"

namespace {

using C = CodePackageClusterFields;

constexpr uint32_t kGardenClasses = 3;  // Plant, Rose and the class of the rose with a script
constexpr ClassNumber kUnlinkedClassWithInstances{1303};
constexpr ClassNumber kUnlinkedScriptClass{1304};

uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
RAMReference At(RAMReference list, uint32_t position) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(position))));
}

std::vector<RAMReference> ObjectsOfClass(RAMReference cluster, ClassNumber classNumber) {
  struct Walk {
    ClassNumber classNumber;
    std::vector<RAMReference> found;
  } walk{classNumber, {}};
  DirectoryOf(BlockCluster_TargetHeap(cluster))
      .EachLocatorInCluster(
          [](RAMReference r, void* p) -> uint32_t {
            auto* w = static_cast<Walk*>(p);
            if (Locator::Of(r).Kind() == Locator::kFastDispatchedRAM && Object_ClassNumberOfObject(r) == w->classNumber)
              w->found.push_back(r);
            return 0;
          },
          cluster, &walk);
  return walk.found;
}

class ExamplePackageTest : public ::testing::Test {
 protected:
  ExamplePackageTest() {
    ResetPackageAssociations();
    PowerOnSimulatedDevice();
  }
  ~ExamplePackageTest() override { ResetPackageAssociations(); }

  SimulatorWorld world;
};

TEST_F(ExamplePackageTest, TheExampleReadsInWithItsClassesAndItsBedOfRoses) {
  ClearDebugLog();
  const RAMReference list = LoadPackageFile(TAVEL_EXAMPLE_PACKAGE, false);
  ASSERT_EQ(Count(list), 1u);
  const RAMReference package = At(list, 1);
  EXPECT_EQ(PackageFileName(package), "Garden");
  EXPECT_EQ(DebugLogLines(), std::vector<std::string>{}) << "no check failed and nothing was noted";

  // Its classes under the numbers the reader gave its range, each an
  // unlinked class of the cluster; the objects of each.
  ASSERT_EQ(ReadWordField(package, C::CountOffset(CodeComponentKind::kClass)), kGardenClasses);
  const uint32_t first = ReadWordField(package, C::Base1Offset(CodeComponentKind::kClass));
  ASSERT_NE(first, 0u);
  std::vector<RAMReference> plants;
  uint32_t scriptClasses = 0;
  for (uint32_t number = first; number < first + kGardenClasses; ++number) {
    const RAMReference unlinked(
        uint32_t(ObjectMethod(package.Value(), kUnlinkedClassInClusterByNumberOperation, Arguments(number))));
    ASSERT_FALSE(unlinked.IsNil()) << "class " << number;
    EXPECT_EQ(Object_Cluster(unlinked), package);
    const ClassNumber kind = Object_ClassNumberOfObject(unlinked);
    EXPECT_TRUE(kind == kUnlinkedClassWithInstances || kind == kUnlinkedScriptClass) << kind.Value();
    if (kind == kUnlinkedScriptClass) ++scriptClasses;
    for (RAMReference object : ObjectsOfClass(package, ClassNumber(number))) plants.push_back(object);
  }
  EXPECT_EQ(scriptClasses, 1u) << "the rose that grows by its own script";
  ASSERT_EQ(plants.size(), 2u) << "the rose and the bud";

  // The bed: the one object list of the package (the script's constant
  // pool holds another) whose elements are the roses, in either order.
  const std::vector<std::vector<RAMReference>> orders = {plants, {plants[1], plants[0]}};
  uint32_t beds = 0;
  for (RAMReference candidate : ObjectsOfClass(package, kObjectListClass)) {
    if (Count(candidate) != 2) continue;
    const std::vector<RAMReference> listed = {At(candidate, 1), At(candidate, 2)};
    if (listed == orders[0] || listed == orders[1]) ++beds;
  }
  EXPECT_EQ(beds, 1u);
}

}  // namespace
