// The objects a cluster holds, as the frozen-package tests compare them:
// every attached RAM object of the cluster but the cluster itself and its
// shadow tables, in locator order.
#pragma once

#include <algorithm>
#include <vector>

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"

inline std::vector<RAMReference> ObjectsOf(RAMReference cluster) {
  std::vector<RAMReference> objects;
  DirectoryOf(BlockCluster_TargetHeap(cluster))
      .EachLocatorInCluster(
          [](RAMReference r, void* p) -> uint32_t {
            Locator l = Locator::Of(r);
            ClassNumber k = Object_ClassNumberOfObject(r);
            if (l.Kind() == Locator::kFastDispatchedRAM && k != kShadowTableClass && k != kPristineTableClass)
              static_cast<std::vector<RAMReference>*>(p)->push_back(r);
            return 0;
          },
          cluster, &objects);
  std::erase(objects, cluster);
  return objects;
}
