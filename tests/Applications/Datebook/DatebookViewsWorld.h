// The datebook's views on the booted linked image: the device powered on,
// the drawing state and the current item kept, and the items a test
// schedules cancelled again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskList.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

#include "SystemNumbers.h"

namespace datebook_views {

constexpr uint32_t kHour = 3600000, kMinute = 60000;
constexpr uint32_t At(uint32_t hours, uint32_t minutes = 0) { return hours * kHour + minutes * kMinute; }

inline int32_t Date(uint32_t year, uint32_t month, uint32_t day) {
  DateIntegers d{};
  d.day = day;
  d.month = month;
  d.year = year;
  return PackDate(d);
}

class DatebookViewsWorld : public ::testing::Test {
 protected:
  static constexpr int32_t kDay = 40000;

  DatebookViewsWorld() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    savedTask_ = iCurrentTask;
  }
  ~DatebookViewsWorld() override {
    for (RAMReference task : tasks_)
      if (Task_Exists(task) && Datebook_IsScheduled(iDatebook, task)) Datebook_CancelTask(iDatebook, task);
    iCurrentTask = savedTask_;
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }

  // An item on the day, untimed; scheduled when asked.
  RAMReference NewItem(int32_t date, bool schedule = true) {
    const RAMReference task = Object_NewTransient(kTaskClass, 0);
    task_fields::SetStartDate(task, date);
    task_fields::SetStopDate(task, date);
    task_fields::SetStartTime(task, kUnspecificTime);
    if (schedule) {
      Datebook_ScheduleTask(iDatebook, task);
      tasks_.push_back(task);
    }
    return task;
  }
  // A scheduled appointment on the day from start to end.
  RAMReference NewAppointment(int32_t date, uint32_t start, uint32_t end) {
    const RAMReference task = NewItem(date, false);
    Task_SetIndexedTime(task, start, 1);
    Task_SetIndexedTime(task, end, 2);
    Datebook_ScheduleTask(iDatebook, task);
    tasks_.push_back(task);
    return task;
  }

  // A scheduled weekly series from the date.
  RAMReference NewSeries(int32_t date) {
    const RAMReference master = NewItem(date, false);
    Task_SetRepeatMode(master, kWeekly);
    Datebook_ScheduleTask(iDatebook, master);
    tasks_.push_back(master);
    return master;
  }
  // The one occurrence the datebook makes on the date (nil when not one).
  static RAMReference OccurrenceOn(int32_t date) {
    const RAMReference list = TaskList_NewNear(iDatebook);
    TaskList_SetIndexedDate(list, date, kStartDate);
    TaskList_SetIndexedDate(list, date, kStopDate);
    Send(iDatebook, operation_Tasks, Arguments(list.Value()));
    return list_calls::Count(list) == 1 ? list_calls::At(list, 1) : nilObject;
  }
  // The occurrence on the date moved to start at the time on its own: an
  // exception of its series.
  static RAMReference MovedOccurrence(int32_t date, uint32_t start) {
    const RAMReference occurrence = OccurrenceOn(date);
    if (occurrence.IsNil()) return nilObject;
    task_fields::Set(occurrence, task_fields::Flag::kUpdateMaster, false);
    Task_SetIndexedTime(occurrence, start, 1);
    return occurrence;
  }

  // The view drawn into a picture of the size (pixels); a PNG of it when
  // pictures are asked for.
  static std::vector<uint32_t> DrawnPixels(RAMReference view, int32_t width, int32_t height, const std::string& picture) {
    const RAMReference canvas = map_pixels::NewMap(width, height);
    SetCurrentCanvas(canvas);
    SetCurrentClip(nilObject);
    Send(view, operation_Draw);
    SetCurrentCanvas(nilObject);
    const std::vector<uint32_t> pixels = map_pixels::Pixels(canvas, width, height);
    map_pixels::Picture(picture, pixels, width, height);
    return pixels;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, savedTask_;
  std::vector<RAMReference> tasks_;
};

}  // namespace datebook_views
