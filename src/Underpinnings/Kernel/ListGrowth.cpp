#include "Underpinnings/Kernel/ListGrowth.h"

#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

constexpr KnownSend kClusterSends[] = {
    {kSetObjectSizeInClusterOperation, SystemRoutineCode::BlockClusterCode(16)},
};
// One check for every grower: lists grow in their table's cluster.
constinit KnownSends gKnownClusterResizeSends{kClusterSends};

// SetObjectSize's own routine for a list read without a hitch: the list is
// its own direct ID, so the cluster found here is the one the routine sends
// to and the one the cluster's check looks up again.
void SetSizeInOwnCluster(RAMReference list, uint32_t newSize) {
  const RAMReference cluster = Object_ShallowCluster(list);
  if (!cluster.IsNil() && gKnownClusterResizeSends.Hold(cluster)) {
    BlockCluster_SetObjectSizeInCluster(cluster, list, newSize, true, cluster);
    return;
  }
  Object_SetObjectSize(list, newSize);
}

uint32_t SentCount(RAMReference list) { return uint32_t(TAVEL_OBJECT_METHOD(list.Value(), kCountOperation)); }
void SendSetCount(RAMReference list, uint32_t count) {
  TAVEL_OBJECT_METHOD(list.Value(), kSetCountOperation, Arguments(count));
}

}  // namespace

bool ListGrowth::ReadPlain(RAMReference list, PlainList& plain) {
  return sends_.Hold(list) && FixedListReadPlain(list, plain);
}

uint32_t ListGrowth::GrowTo(RAMReference list, uint32_t count) {
  PlainList plain;
  if (!ReadPlain(list, plain)) {
    const uint32_t had = SentCount(list);
    if (had < count) SendSetCount(list, count);
    return had;
  }
  if (plain.count < count) FixedListGrowPlain(plain, count, &SetSizeInOwnCluster);
  return plain.count;
}

uint32_t ListGrowth::GrowByOne(RAMReference list) {
  PlainList plain;
  if (!ReadPlain(list, plain)) {
    const uint32_t count = SentCount(list) + 1;
    SendSetCount(list, count);
    return count;
  }
  FixedListGrowPlain(plain, plain.count + 1, &SetSizeInOwnCluster);
  return plain.count + 1;
}
