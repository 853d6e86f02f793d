#include "ViewSystem/Announcements/AnnouncementRoutines.h"

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "ViewSystem/Announcements/Announcement.h"

namespace {

ArgumentWord AnnounceRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  Announcement_Announce(RAMReference(uint32_t(self)));
  return 0;
}

}  // namespace

void EnterAnnouncementRoutines() {
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kAnnouncement_Announce, &AnnounceRoutine);
  static const native_routine_table::RoutineName names[] = {
      {"Announcement_Announce", SystemRoutineCode::kAnnouncement_Announce},
  };
  native_routine_table::RegisterRoutineNames(names);
}
