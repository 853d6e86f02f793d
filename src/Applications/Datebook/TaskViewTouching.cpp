#include "Applications/Datebook/TaskViewTouching.h"

#include <algorithm>

#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskProxy.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Datebook/TaskViewDayPage.h"
#include "Applications/Datebook/TaskViewWeekMonth.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotChangeTaskDateAnnouncement;

namespace {

using namespace datebook_view_asking;

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

void Discard(RAMReference coupon) {
  Viewable_Unlink(coupon);
  Object_Destroy(coupon);
}

// The item on the drop date: a single item or an exception (or a series
// without end) takes the date itself; any other series moves its range.
void Redate(RAMReference task, int32_t date) {
  const uint32_t status = task_fields::RepeatStatus(task);
  if (status == kRepeatNone || status == kRepeatException ||
      (status == kRepeatMaster && task_fields::Get(task, task_fields::Flag::kRepeatsAreForever))) {
    Task_SetIndexedDate(task, date, kDate);
    return;
  }
  const int64_t start = Task_IndexedDate(task, kStartDate), stop = Task_IndexedDate(task, kStopDate);
  Task_SetIndexedDate(task, date, kStartDate);
  Task_SetIndexedDate(task, int32_t(std::clamp<int64_t>(date + (stop - start), date, kNoDate)), kStopDate);
}

bool SwallowProxy(RAMReference self, RAMReference proxy, Dot dot, bool really) {
  int32_t date = 0;
  if (!TaskView_DotToDate(self, dot, &date)) return false;
  if (!really) return true;
  const RAMReference task = TaskProxy_Target(proxy);
  TaskProxy_SetTarget(proxy, nilObject);
  Discard(proxy);
  if (!Task_Exists(task)) return true;
  if (task_fields::Get(task, task_fields::Flag::kLocked)) {
    if (date != Task_IndexedDate(task, kDate)) {
      Honk();
      if (Exists(iCannotChangeTaskDateAnnouncement)) Send(iCannotChangeTaskDateAnnouncement, kAnnounceOperation);
    }
  } else {
    Redate(task, date);
  }
  if (Exists(iDatebook)) Datebook_ScheduleTask(iDatebook, task);
  TaskView_UpdateTaskList(self);
  TaskView_RevealTask(self, task);
  return true;
}

bool SwallowStamp(RAMReference self, RAMReference stamp, Dot dot, bool really) {
  const RAMReference task = TaskView_HitTestTasks(self, dot);
  if (!Task_Exists(task)) return false;
  if (!really) return true;
  task_fields::SetImageField(task, RAMReference(Send(stamp, operation_Image)));
  Send(self, operation_DirtyContent);
  Discard(stamp);
  return true;
}

}  // namespace

bool TaskView_Swallow(RAMReference self, RAMReference coupon, Dot dot, bool really) {
  if (!Exists(coupon)) return false;
  if (Object_Implements(coupon, kTaskProxyClassNumber)) return SwallowProxy(self, coupon, dot, really);
  if (Object_Implements(coupon, kStampClass) && coupon != iEraser) return SwallowStamp(self, coupon, dot, really);
  return false;
}

void InstallTaskViewTouchingIndexicals() {
  static const ImageIndexical kIndexicals[] = {
      {"iCannotChangeTaskDateAnnouncement", &iCannotChangeTaskDateAnnouncement}};
  RegisterImageIndexicals(kIndexicals);
}
