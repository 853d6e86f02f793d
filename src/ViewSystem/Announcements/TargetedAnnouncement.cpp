#include "ViewSystem/Announcements/TargetedAnnouncement.h"

#include "Underpinnings/ObjectFramework/FieldAccessors.h"

#define TAVEL_GENERATED_HEADER "TargetedAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {
constexpr uint32_t kTargetOffset = _TargetedAnnouncement_target_fixedOffset_;
}  // namespace

void TargetedAnnouncement_SetTarget(RAMReference announcement, RAMReference target) {
  WriteWordField(announcement, kTargetOffset, target.Value());
}

RAMReference TargetedAnnouncement_Target(RAMReference announcement) {
  return RAMReference(ReadWordField(announcement, kTargetOffset));
}
