#include "ViewSystem/Announcements/Announcement.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#define TAVEL_GENERATED_HEADER "Announcement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
// The windows that stand for announcements are views (of the view
// framework, which this library does not link): they go down by Hide, sent
// by its number.
#include "SystemNumbers.h"

static_assert(kRetractOperation == operation_Retract);

TAVEL_SYSTEM_GLOBAL constinit RAMReference gAnnouncementRecord[kAnnouncementRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gAnnouncementCount = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gOnShow[kAnnouncementRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gPutOnShow = 0;

namespace {

// An announcement is on show under the object itself, however it was
// reached.
RAMReference* OnShowEntry(RAMReference announcement) {
  announcement = Object_DirectID(announcement);
  for (RAMReference& entry : gOnShow)
    if (!entry.IsNil() && entry == announcement) return &entry;
  return nullptr;
}

void TakeBack(RAMReference entry) {
  if (Object_Implements(entry, Viewable_)) {
    if (ObjectMethod(entry.Value(), operation_OnScreen) != 0) ObjectMethod(entry.Value(), operation_Hide);
  } else if (Object_Implements(entry, Announcement_)) {
    ObjectMethod(entry.Value(), kRetractOperation);
  }
}

}  // namespace

void Announcement_Announce(RAMReference announcement) {
  gAnnouncementRecord[gAnnouncementCount % kAnnouncementRecordSize] = announcement;
  ++gAnnouncementCount;
  if (OnShowEntry(announcement) != nullptr) return;
  for (RAMReference& entry : gOnShow)
    if (entry.IsNil()) {
      entry = Object_DirectID(announcement);
      return;
    }
  gOnShow[gPutOnShow++ % kAnnouncementRecordSize] = Object_DirectID(announcement);
}

void Announcement_Retract(RAMReference announcement) {
  if (RAMReference* entry = OnShowEntry(announcement)) *entry = nilObject;
}

void Announcement_RetractList(RAMReference list) {
  if (!Object_HasObject(list.Value())) return;
  const uint32_t count = list_calls::Count(list);
  for (uint32_t position = 1; position <= count; ++position) {
    const RAMReference entry = list_calls::At(list, position);
    if (Object_HasObject(entry.Value())) TakeBack(entry);
  }
}

uint32_t AnnouncementsMade() {
  return gAnnouncementCount < kAnnouncementRecordSize ? gAnnouncementCount : kAnnouncementRecordSize;
}

RAMReference AnnouncementMade(uint32_t index) {
  if (index >= AnnouncementsMade()) return nilObject;
  uint32_t first = gAnnouncementCount - AnnouncementsMade();
  return gAnnouncementRecord[(first + index) % kAnnouncementRecordSize];
}

bool AnnouncementOnShow(RAMReference announcement) {
  return !announcement.IsNil() && OnShowEntry(announcement) != nullptr;
}
