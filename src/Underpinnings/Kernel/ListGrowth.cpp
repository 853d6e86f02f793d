#include "Underpinnings/Kernel/ListGrowth.h"

#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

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
// GrowTo through the sends; answers the count the list had.
uint32_t SendGrowTo(RAMReference list, uint32_t count) {
  const uint32_t had = SentCount(list);
  if (had < count) SendSetCount(list, count);
  return had;
}

}  // namespace

// Inline in each growth, as it was with one.
[[gnu::always_inline]] inline bool ListGrowth::ReadPlain(RAMReference list, PlainList& plain) {
  return sends_.Hold(list) && FixedListReadPlain(list, plain);
}

uint32_t ListGrowth::GrowTo(RAMReference list, uint32_t count) {
  PlainList plain;
  if (!ReadPlain(list, plain)) return SendGrowTo(list, count);
  ListInPlace grown;
  if (plain.count < count) FixedListGrowPlain(plain, count, &SetSizeInOwnCluster, grown);
  return plain.count;
}

bool ListGrowth::GrowToAndRead(RAMReference list, uint32_t count, ListInPlace& grown) {
  PlainList plain;
  if (!ReadPlain(list, plain)) {
    SendGrowTo(list, count);
    return false;
  }
  // A list long enough already is left to the edit to find.
  return plain.count < count && FixedListGrowPlain(plain, count, &SetSizeInOwnCluster, grown);
}

uint32_t ListGrowth::GrowByOne(RAMReference list) {
  PlainList plain;
  if (!ReadPlain(list, plain)) {
    const uint32_t count = SentCount(list) + 1;
    SendSetCount(list, count);
    return count;
  }
  ListInPlace grown;
  FixedListGrowPlain(plain, plain.count + 1, &SetSizeInOwnCluster, grown);
  return plain.count + 1;
}
