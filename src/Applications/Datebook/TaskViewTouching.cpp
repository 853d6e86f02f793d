/*
 * Handles what is dropped on the task view and taps on its day page. A drop goes by the object's
 * class to the proxy or the stamp path; both first find what lies under the dot, then answer
 * without a change when really is false, and otherwise change the item and destroy the dropped
 * object. A touch finds the row under its start, makes that item current and, once it proves a
 * tap, moves the item, ticks it or opens its card. Changes of date go through the datebook's
 * scheduling before the view's list is rebuilt.
 */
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
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Controls/StampSounds.h"
#include "ViewSystem/Drawing/Eraser.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotChangeTaskDateAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotEditLockedTaskAnnouncement;

namespace {

using namespace datebook_view_asking;

void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

// A nil announcement is passed over, so before the image binds the two above, the honk alone marks
// a refusal.
void Announce(RAMReference announcement) {
  if (Exists(announcement)) Send(announcement, kAnnounceOperation);
}

// The zones of a row: the times and marks at its left, the checkbox up to
// the picture column.
constexpr int32_t kDetailZone = 9472, kPictureColumn = 32000;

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
  // Both ends are read before either is written, since the distance between them must be the old
  // one. A series from 100 to 110 dropped on 205 runs from 205 to 215. The sum is made in 64 bits
  // so that it cannot overflow, then held between the new start and kNoDate.
  const int64_t start = Task_IndexedDate(task, kStartDate), stop = Task_IndexedDate(task, kStopDate);
  Task_SetIndexedDate(task, date, kStartDate);
  Task_SetIndexedDate(task, int32_t(std::clamp<int64_t>(date + (stop - start), date, kNoDate)), kStopDate);
}

bool SwallowProxy(RAMReference self, RAMReference proxy, Dot dot, bool really) {
  int32_t date = 0;
  if (!TaskView_DotToDate(self, dot, &date)) return false;
  if (!really) return true;
  const RAMReference task = TaskProxy_Target(proxy);
  // The item is read out and the target cleared before the proxy is destroyed. From here the drop
  // counts as taken, even when the item no longer exists.
  TaskProxy_SetTarget(proxy, nilObject);
  Discard(proxy);
  if (!Task_Exists(task)) return true;
  if (task_fields::Get(task, task_fields::Flag::kLocked)) {
    // A locked item dropped on its own day passes silently. In either case it is still scheduled
    // and revealed below, as a moved one is.
    if (date != Task_IndexedDate(task, kDate)) {
      Honk();
      Announce(iCannotChangeTaskDateAnnouncement);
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
  // The picture has to be fetched while the stamp still exists, so the stamp is discarded last.
  task_fields::SetImageField(task, RAMReference(Send(stamp, operation_Image)));
  Send(self, operation_DirtyContent);
  Discard(stamp);
  return true;
}

// Option-tapped, an unticked to-do moves to tomorrow when dated today,
// else to today; a ticked one stays.
void MoveToDo(RAMReference self, RAMReference task) {
  if (task_fields::Get(task, task_fields::Flag::kChecked)) return;
  const int32_t today = LocalDate();
  stamp_sounds::PlaySound(IndexicalByName("iOrvikSound"));
  // With today as 500, an item dated 500 goes to 501, while one dated 498 or 510 goes to 500.
  Task_SetIndexedDate(task, Task_IndexedDate(task, kDate) == today ? today + 1 : today, kDate);
  if (Exists(iDatebook)) Datebook_ScheduleTask(iDatebook, task);
  TaskView_UpdateTaskList(self);
  Send(self, operation_DirtyContent);
}

}  // namespace

void TaskView_DisplayCurrentTask(RAMReference self) {
  if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
  Dot corner{};
  // Without a known corner just the zoom is left out; the card opens all the same.
  if (TaskView_TaskCorner(self, iCurrentTask, &corner)) {
    Box content{};
    Viewable_ContentBox(self, &content);
    const Box row{content.left, corner.v, content.right, corner.v + TaskView_TaskHeight(self, iCurrentTask)};
    ZoomBoxToBox(&row, nullptr, true, false);
  }
  if (Task_Exists(iCurrentTask)) Task_GoTo(iCurrentTask);
}

void TaskView_TouchDay(RAMReference self, RAMReference touchInput) {
  Dot start{};
  TouchInput_StartPoint(touchInput, &start);
  const RAMReference task = TaskView_HitTestTasks(self, start);
  if (!Task_Exists(task)) {
    Honk();
    return;
  }
  iCurrentTask = task;
  if (Viewable_WaitTouchKind(self, touchInput) != kTouchTap) return;
  if (task_fields::Get(task, task_fields::Flag::kLocked)) {
    Honk();
    Announce(iCannotEditLockedTaskAnnouncement);
    return;
  }
  Box content{};
  Viewable_ContentBox(self, &content);
  Dot corner{};
  TaskView_TaskCorner(self, task, &corner);
  // A to-do with a time of its own does not count as having a checkbox here, so a tap anywhere on
  // its row opens it.
  const bool checkbox = task_fields::Get(task, task_fields::Flag::kHasCheckbox) &&
                        Task_IndexedTime(task, 1) == kUnspecificTime;
  // The left edge is measured from the content box and the right one from the row's corner. With
  // both at 0, a start at 9472 opens the item, 9473 to 32000 reach the checkbox, and 32001 opens
  // it again.
  if (checkbox && start.h > content.left + kDetailZone && start.h <= corner.h + kPictureColumn) {
    if (TouchInput_StartOptionKey(touchInput)) {
      MoveToDo(self, task);
    } else {
      stamp_sounds::PlaySound(IndexicalByName("iSwitchSound"));
      Task_SetChecked(task, !task_fields::Get(task, task_fields::Flag::kChecked));
      Send(self, operation_DirtyContent);
    }
    return;
  }
  stamp_sounds::PlaySound(iTouchSound);
  TaskView_DisplayCurrentTask(self);
}

bool TaskView_Swallow(RAMReference self, RAMReference coupon, Dot dot, bool really) {
  if (!Exists(coupon)) return false;
  if (Object_Implements(coupon, kTaskProxyClassNumber)) return SwallowProxy(self, coupon, dot, really);
  // The eraser falls through to the refusal below, like an object of any other class.
  if (Object_Implements(coupon, kStampClass) && coupon != iEraser) return SwallowStamp(self, coupon, dot, really);
  return false;
}

void InstallTaskViewTouchingIndexicals() {
  static const ImageIndexical kIndexicals[] = {
      {"iCannotChangeTaskDateAnnouncement", &iCannotChangeTaskDateAnnouncement},
      {"iCannotEditLockedTaskAnnouncement", &iCannotEditLockedTaskAnnouncement}};
  RegisterImageIndexicals(kIndexicals);
}
