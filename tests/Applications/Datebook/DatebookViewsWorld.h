// The datebook's views on the booted linked image: the device powered on,
// the drawing state and the current item kept, and the items a test
// schedules cancelled again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace datebook_views {

constexpr uint32_t kHour = 3600000, kMinute = 60000;
constexpr uint32_t At(uint32_t hours, uint32_t minutes = 0) { return hours * kHour + minutes * kMinute; }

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

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, savedTask_;
  std::vector<RAMReference> tasks_;
};

}  // namespace datebook_views
