/*
 * Ties an announcement to one object and retracts it when that object is destroyed. SetTarget
 * keeps the observation and the target field in step, Notice compares the object it is told about
 * with that field, and RetractWithoutHiding ends the tie. The target should be changed through
 * SetTarget alone, or the old object would stay observed.
 */
#include "ViewSystem/Announcements/TargetedAnnouncement.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"

#define TAVEL_GENERATED_HEADER "TargetedAnnouncement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

using namespace announcements_asking;

namespace {
constexpr uint32_t kTargetOffset = _TargetedAnnouncement_target_fixedOffset_;
constexpr uint32_t kFieldsEnd = _TargetedAnnouncement_fixedOffset_ + _TargetedAnnouncement_leafSize_;

// An announcement too small for the field (a damaged image) is left alone.
bool HasTargetField(RAMReference announcement) {
  return Exists(announcement) &&
         Object_FixedSize(Object_IsIndexical(announcement) ? Object_DirectID(announcement) : announcement) >= kFieldsEnd;
}
// Registers or removes the observation under this class's number, so both directions must pass the
// same one. A nil or vanished object is skipped.
void Observe(RAMReference announcement, RAMReference object, bool on) {
  if (!Exists(object)) return;
  Send(announcement, kObserveOperation,
       Arguments(uint32_t(kTargetedAnnouncementClass.Value()), object.Value(), on ? 1u : 0u));
}
}  // namespace

void TargetedAnnouncement_SetTarget(RAMReference announcement, RAMReference target) {
  if (!HasTargetField(announcement)) return;
  // The old target is released while the field still names it. Setting the same target again turns
  // observation off and then on, so it ends up observed.
  Observe(announcement, TargetedAnnouncement_Target(announcement), false);
  Observe(announcement, target, true);
  WriteWordField(announcement, kTargetOffset, target.Value());
}

RAMReference TargetedAnnouncement_Target(RAMReference announcement) {
  return HasTargetField(announcement) ? RAMReference(ReadWordField(announcement, kTargetOffset)) : nilObject;
}

void TargetedAnnouncement_Notice(RAMReference announcement, RAMReference object, bool destroyed) {
  const RAMReference target = TargetedAnnouncement_Target(announcement);
  // Direct IDs are compared, so an indexical and its object match. Notices that are not about
  // destruction only go on to the inherited method.
  if (destroyed && !target.IsNil() && Object_DirectID(object) == Object_DirectID(target))
    Send(announcement, operation_Retract);
  // Checked after the retraction, in case the announcement no longer exists by then.
  if (Exists(announcement))
    InheritedObjectMethod(kTargetedAnnouncementClass, announcement.Value(), kNoticeOperation,
                          Arguments(object.Value(), destroyed ? 1u : 0u));
}

void TargetedAnnouncement_RetractWithoutHiding(RAMReference announcement) {
  // Letting go of the target first means that its later destruction no longer reaches this
  // announcement.
  TargetedAnnouncement_SetTarget(announcement, nilObject);
  InheritedObjectMethod(kTargetedAnnouncementClass, announcement.Value(), operation_RetractWithoutHiding);
}
