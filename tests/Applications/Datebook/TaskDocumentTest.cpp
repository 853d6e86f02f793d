// The task as a document: new items from prototypes (a series starting on
// the new date, a to-do with its limit a year on, today for kNoDate) and an
// occurrence converted to a single item.
#include "Applications/Datebook/TaskDocument.h"

#include <gtest/gtest.h>

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "TaskWorld.h"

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

}  // namespace
