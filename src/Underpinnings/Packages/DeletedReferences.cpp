/*
 * Two passes share one filter word, the wanted heap's address or 0 for no filter: persistent
 * clusters are walked first, then RAM heaps, each callback reading the word through its parameters
 * pointer.
 */
#include "Underpinnings/Packages/DeletedReferences.h"

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/UnattachedReferences.h"
#include "Underpinnings/ObjectFramework/World.h"

uint32_t cleanReferencesToDeletedCalls = 0;

namespace {

uint32_t CleanCluster(RAMReference cluster, void* parameters) {
  uint32_t heap = *static_cast<const uint32_t*>(parameters);
  // With 0 wanted, the test short-circuits and the cluster is cleaned without being asked for its
  // target heap.
  if (heap != 0 && uint32_t(ObjectMethod(cluster.Value(), kTargetHeapOperation)) != heap) return 0;
  ObjectMethod(cluster.Value(), kCleanReferencesToUnattachedObjectsOperation);
  return 0;
}

bool FinishHeap(Heap heap, void* parameters) {
  uint32_t wanted = *static_cast<const uint32_t*>(parameters);
  // A heap that doesn't match gives the same true as a finished one, so the result doesn't tell
  // them apart.
  if (wanted != 0 && heap.GetAddress().Value() != wanted) return true;
  RAMHeap ram(heap.GetAddress());
  ram.FinishEarlyDeletingTransient();
  DirectoryOf(ram).ReturnFreePagesToEmergencyBuffer();
  return true;
}

}  // namespace

void CleanReferencesToDeleted(RAMReference heap) {
  ++cleanReferencesToDeletedCalls;
  // Both walks receive a pointer to this local, so their callbacks must not run after the function
  // returns.
  uint32_t wanted = heap.Value();
  ClassMethod(kPersistentClusterClass, kEachClusterClassOperation, Arguments(HostWord(&CleanCluster), HostWord(&wanted)));
  EachRAMHeap(&FinishHeap, &wanted);
}
