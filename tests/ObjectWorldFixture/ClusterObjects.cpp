#include "ObjectWorldFixture/ClusterObjects.h"

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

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
