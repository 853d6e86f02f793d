#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"

#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

// The record's state byte lies at its offset 16: the first byte of the
// heap-information word 4 after the record's first.
constexpr uint32_t kStateWord = VolumeHeapInfo::locatorCompactionInfoWord + 16 / 4;

// The states the two halves of a run pass through, by their numbers: the
// reference renumbering (1 to 5) is resumed late, the moves of locators
// and pages (6 to 9) early, when the heap is attached.
constexpr uint8_t kFirstLateState = 1;   // 1
constexpr uint8_t kLastLateState = 5;    // 3C

}  // namespace

uint8_t LocatorCompactionStateOfVolume(const SimpleVolumeProxy& volume) {
  return uint8_t(SimpleVolumeProxy::GetLimitedArrayWord(volume.GetAttribute(vaHeapInfo), kStateWord) >> 24);
}

bool LocatorCompactionLateRecoveryNeeded(const SimpleVolumeProxy& volume) {
  uint8_t state = LocatorCompactionStateOfVolume(volume);
  return state >= kFirstLateState && state <= kLastLateState;
}

void LocatorCompactionLateResetRecovery(IntegrationVolumeProxy* firstProxy) {
  if (firstProxy == nullptr || !LocatorCompactionLateRecoveryNeeded(*firstProxy)) return;
  TAVEL_FAIL_BOOT("!NeedResetRecovery(false, state)",
                  "a locator compaction was cut off while it renumbered references; resuming it is not built yet");
}

void CompactLocators() {
  TAVEL_CHECK_TEXT(!BringupStage::UserActorReady(), "!BringupStage::UserActorReady()");
}
