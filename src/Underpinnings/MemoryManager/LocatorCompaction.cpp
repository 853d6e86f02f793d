#include "Underpinnings/MemoryManager/LocatorCompaction.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

constexpr uint32_t kLastKnownState = kLocatorCompactionState4B;
// The record's last word in the heap information.
constexpr uint32_t kRecordLastWord =
    VolumeHeapInfo::locatorCompactionInfoWord + VolumeHeapInfo::kLocatorCompactionInfoWords - 1;

}  // namespace

bool NeedResetRecovery(bool early, uint32_t state) {
  if (state == kLocatorCompactionStateNone || state > kLastKnownState) return false;
  bool lateHalf = state <= kLocatorCompactionState3C;
  return early ? !lateHalf : lateHalf;
}

bool LocatorCompactionEarlyResetRecovery(RAMHeap, const PrimordialHeapProxy& proxy) {
  Address info = proxy.GetAttribute(vaHeapInfo);
  // A heap information too short for the record never recorded a run.
  if (SimpleVolumeProxy::GetLimitedArrayWordAddress(info, kRecordLastWord).IsNil()) return true;
  LocatorCompactionInfo record(SimpleVolumeProxy::GetLimitedArrayWordAddress(info, VolumeHeapInfo::locatorCompactionInfoWord));
  uint32_t state = record.State();
  if (state > kLastKnownState) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "unknown locator compaction state");
    return true;
  }
  if (!NeedResetRecovery(true, state)) return true;
  if constexpr (kSimulatorBuild)
    ReportFailedCheck(__FILE__, __LINE__, "locator compaction interrupted in its page layout: cannot be resumed");
  return false;
}
