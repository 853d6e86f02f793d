#include "ViewSystem/Announcements/AnnouncementRoutines.h"

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ClassRowCodeWords.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/TargetedAnnouncement.h"

namespace {

using namespace native_routine_table;

using SystemRoutineCode::kAnnouncement_Announce;
using SystemRoutineCode::kAnnouncement_Retract;
using SystemRoutineCode::kAnnouncement_RetractList;
using SystemRoutineCode::kTargetedAnnouncement_SetTarget;

const Routine kRoutines[] = {
    {kAnnouncement_Announce,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Announcement_Announce(Ref(self));
       return 0;
     }},
    {kAnnouncement_Retract,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Announcement_Retract(Ref(self));
       return 0;
     }},
    {kAnnouncement_RetractList,
     [](ArgumentWord list, A, uint32_t) -> ArgumentWord {
       Announcement_RetractList(Ref(list));
       return 0;
     }},
    {kTargetedAnnouncement_SetTarget,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       TargetedAnnouncement_SetTarget(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

// The system image binds each native method and intrinsic by its
// "Class_Name" name.
const RoutineName kRoutineNames[] = {
    {"Announcement_Announce", kAnnouncement_Announce},
    {"Announcement_Retract", kAnnouncement_Retract},
    {"Announcement_RetractList", kAnnouncement_RetractList},
    {"TargetedAnnouncement_SetTarget", kTargetedAnnouncement_SetTarget},
};

}  // namespace

void EnterAnnouncementRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
