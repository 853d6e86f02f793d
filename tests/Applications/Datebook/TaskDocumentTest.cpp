// The task as a document: new items from prototypes (a series starting on
// the new date, a to-do with its limit a year on, today for kNoDate), an
// occurrence converted to a single item, and an exception copied into the
// system with its series.
#include "Applications/Datebook/TaskDocument.h"

#include <gtest/gtest.h>

#include <vector>

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "TaskWorld.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

using namespace task_world;
using namespace task_fields;

class TaskDocumentTest : public ::testing::Test, public TaskWorld {
 protected:
  TaskDocumentTest() { SetLocalDateAndTime(Date(2027, 5, 10), 8 * 3600000u); }
};

TEST_F(TaskDocumentTest, ANewTaskFromAWeeklyPrototypeStartsItsSeriesOnTheDate) {
  RAMReference prototype = NewTask(Date(2020, 1, 1), Date(2021, 1, 1));
  SetRepeatModeField(prototype, kWeekly);
  SetRepeatStatusField(prototype, kRepeatMaster);
  Set(prototype, Flag::kDefaultStopDate, true);
  Set(prototype, Flag::kLocked, true);
  RAMReference task = Task_NewTask(prototype, cluster, Date(2027, 6, 2));
  ASSERT_NE(task, prototype);
  EXPECT_EQ(RepeatStatus(task), kRepeatMaster);
  EXPECT_EQ(RepeatModeField(task), kWeekly);
  EXPECT_EQ(StartDate(task), Date(2027, 6, 2));
  EXPECT_EQ(StopDate(task), Date(2028, 6, 2));
  EXPECT_FALSE(Get(task, Flag::kLocked));
  EXPECT_EQ(AppointmentID(task), 1000u);
  // The prototype is as it was.
  EXPECT_EQ(StartDate(prototype), Date(2020, 1, 1));
  EXPECT_TRUE(Get(prototype, Flag::kLocked));
}

TEST_F(TaskDocumentTest, ANewToDoIsUncheckedWithItsLimitAYearOn) {
  RAMReference prototype = NewTask(Date(2020, 1, 1), Date(2021, 1, 1));
  Set(prototype, Flag::kHasCheckbox, true);
  Set(prototype, Flag::kChecked, true);
  RAMReference task = Task_NewTask(prototype, cluster, Date(2027, 6, 2));
  EXPECT_TRUE(Get(task, Flag::kHasCheckbox));
  EXPECT_FALSE(Get(task, Flag::kChecked));
  EXPECT_EQ(StartDate(task), Date(2027, 6, 2));
  EXPECT_EQ(StopDate(task), Date(2028, 6, 2));
  EXPECT_EQ(RepeatStatus(task), kRepeatNone);
}

TEST_F(TaskDocumentTest, NoDateMeansToday) {
  RAMReference prototype = NewTask(Date(2020, 1, 1));
  RAMReference task = Task_NewTask(prototype, cluster, kNoDate);
  EXPECT_EQ(StartDate(task), Date(2027, 5, 10));
  // The prototype's own date gives a plain copy.
  RAMReference same = Task_NewTask(prototype, cluster, Date(2020, 1, 1));
  EXPECT_EQ(StartDate(same), Date(2020, 1, 1));
}

TEST_F(TaskDocumentTest, ACancelledExceptionStandsAloneOnTheCancelledDate) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference notes = NewThing(0x6E6F7465);
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kNotes), notes, false);
  Task_SetIntegerField(master, uint32_t(IntegerTaskField::kLocked), 1);
  RAMReference cancelled = NewOccurrence(master, Date(2027, 1, 13), true);
  SetStartDate(cancelled, kNoDate);
  Task_ConvertToStandalone(cancelled);
  EXPECT_EQ(StartDate(cancelled), Date(2027, 1, 13));
  EXPECT_EQ(StopDate(cancelled), kNoDate);
  EXPECT_EQ(RepeatStatus(cancelled), kRepeatNone);
  EXPECT_TRUE(Master(cancelled).IsNil());
  EXPECT_FALSE(Get(cancelled, Flag::kLocked));
  // Its own copy of the series' notes; the master keeps its own.
  const RAMReference own = NotesField(cancelled);
  ASSERT_TRUE(Task_Exists(own));
  EXPECT_NE(own, notes);
  EXPECT_EQ(ReadWordField(own, 0), 0x6E6F7465u);
  EXPECT_EQ(NotesField(master), notes);
}

TEST_F(TaskDocumentTest, CopyingAnExceptionIntoTheSystemBringsItsWholeSeries) {
  const RAMReference savedSystemCluster = systemCluster;
  systemCluster = world.NewCluster();
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  Task_SetIntegerField(master, uint32_t(IntegerTaskField::kLocked), 1);
  RAMReference first = NewOccurrence(master, Date(2027, 1, 13), true);
  RAMReference second = NewOccurrence(master, Date(2027, 1, 20), true);
  iCurrentTask = first;
  const size_t scheduledBefore = datebook.scheduled.size();
  RAMReference copy = Task_CopyIntoSystem(first);
  const RAMReference newMaster = Master(copy);
  ASSERT_TRUE(Task_Exists(newMaster));
  EXPECT_NE(newMaster, master);
  EXPECT_EQ(RepeatStatus(newMaster), kRepeatMaster);
  // The master copy and the copies of both exceptions, the exception's own
  // copy standing for it: three more scheduled, each numbered as the series.
  EXPECT_EQ(datebook.scheduled.size(), scheduledBefore + 3);
  std::vector<uint32_t> series;
  for (uint32_t scheduled : datebook.scheduled) {
    const RAMReference t(scheduled);
    if (t == newMaster || Master(t) == newMaster) series.push_back(scheduled);
  }
  EXPECT_EQ(series.size(), 3u);
  for (uint32_t member : series) {
    EXPECT_EQ(AppointmentID(RAMReference(member)), AppointmentID(copy));
    EXPECT_EQ(RequesterField(RAMReference(member)), RequesterField(copy));
  }
  const auto hasSecondsDate = [&] {
    for (uint32_t member : series)
      if (member != newMaster.Value() && StartDate(RAMReference(member)) == StartDate(second)) return true;
    return false;
  };
  EXPECT_TRUE(hasSecondsDate());
  EXPECT_EQ(iCurrentTask, copy);
  // The copies are unlocked; the source series keeps its lock.
  EXPECT_FALSE(Get(copy, Flag::kLocked));
  EXPECT_FALSE(Get(newMaster, Flag::kLocked));
  EXPECT_TRUE(Get(master, Flag::kLocked));
  EXPECT_TRUE(Get(second, Flag::kLocked));
  systemCluster = savedSystemCluster;
}

}  // namespace
