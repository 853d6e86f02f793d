// The task record and its series: the record's layout against bytes
// written out by hand, the small fields that are kept equal across a
// series, the holder of notes and lists, setting the holder's own notes
// object, the location change of an occurrence, and fresh identities.
#include "Applications/Datebook/Task.h"

#include <gtest/gtest.h>

#include <vector>

#include "Applications/Datebook/TaskAlarms.h"
#include "Applications/Datebook/TaskDates.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TaskWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using namespace task_world;
using namespace task_fields;

// Checks the task record from two sides: the raw bytes and bits of its fixed part, and the
// functions that spread a change over a series. The series tests share one shape: a master and its
// occurrences are made, a change is made mostly through one occurrence, and the fields of the
// others are read to see where it was stored. Notes and lists belong to the master, while small
// fields are copied to each member. The fixture's datebook records notices and the schedule, so a
// test can also check what was reported and how often.
class TaskTest : public ::testing::Test, public TaskWorld {
 protected:
  // The record's 72 bytes.
  std::vector<uint8_t> Bytes(RAMReference task) {
    std::vector<uint8_t> bytes;
    // Reads the fixed part byte by byte, so the result shows the order of the bytes in memory and
    // does not depend on the byte order of the machine running the test.
    for (uint32_t i = 0; i < 4 * kTaskFixedWords; ++i) bytes.push_back(uint8_t(ReadByteField(task, i)));
    return bytes;
  }
};

TEST_F(TaskTest, TheRecordHasTheFieldsInTheirOrderAndWidths) {
  // The task is created directly, with no dates or times filled in, so a field that is not set
  // below must read as zero in the expected bytes.
  RAMReference task = Object_NewNear(kTaskClass, cluster, 0);
  SetAppointmentID(task, 0x01020304);
  SetStartDate(task, 0x11121314);
  SetStopDate(task, kNoDate);
  SetStartTime(task, kUnspecificTime);
  task_fields::SetDuration(task, 0x21222324);
  // The mode, alarm, priority and uncertainty fields take two bytes each. Two different digits per
  // byte would reveal a swap or a field of the wrong width.
  SetRepeatModeField(task, 0x3132);
  Task_SetIntegerField(task, uint32_t(IntegerTaskField::kAlarmMode), 0x4142);
  // A negative value checks the sign: -2 is stored in 16 bits as FF FE and must come back as -2,
  // not as 65534.
  Task_SetIntegerField(task, uint32_t(IntegerTaskField::kPriority), uint32_t(-2));
  Task_SetIntegerField(task, uint32_t(IntegerTaskField::kUncertainty), 0x5152);
  // Flags are packed from the top of each byte down, in declaration order.
  Set(task, Flag::kHasSpecificTime, true);    // byte 64, 0x80
  // The first and last flag of a byte are set together, so byte 64 reads 0x80 + 0x01 = 0x81. A
  // shift by one place would move a bit into the next byte or out of this one.
  Set(task, Flag::kNoExceptions, true);       // byte 64, 0x01
  Set(task, Flag::kOnlyRepeatYearly, true);   // byte 65, 0x80
  Set(task, Flag::kExceptionalTime, true);    // byte 65, 0x01
  Set(task, Flag::kUndeletableTask, true);    // byte 66, 0x10
  // The repeat status has a byte of its own, byte 67, right after the three flag bytes.
  SetRepeatStatusField(task, kRepeatException);
  const std::vector<uint8_t> bytes = Bytes(task);
  const std::vector<uint8_t> expected = {
      0x01, 0x02, 0x03, 0x04,  // appointmentID
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // requester, participants, taskText, description
      0x11, 0x12, 0x13, 0x14,  // startDate
      0x7F, 0xFF, 0xFF, 0xFF,  // stopDate
      0xFF, 0xFF, 0xFF, 0xFF,  // startTime
      0x21, 0x22, 0x23, 0x24,  // duration
      0x31, 0x32, 0x41, 0x42, 0xFF, 0xFE, 0x51, 0x52,  // repeatMode, alarmMode, priority, uncertainty
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // image ... editorViewables
      0x81, 0x81, 0x10,        // the flags
      0x03,                    // repeatStatus
      0, 0, 0, 0,              // taskEditor
  };
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(Priority(task), -2);
}

// Each flag the task's own accessors set is the one the automatic getter of
// its field reads at the generated header's place, and no other.
TEST_F(TaskTest, EachFlagIsWhereTheAutomaticAccessorsReadIt) {
  // A flag and its place in the record. The header's macro expands to two values, byte and bit,
  // which fill the last two members, so a row needs to name just the macro.
  struct Case {
    Flag flag;
    uint32_t byte, bit;
  };
  const Case cases[] = {
      {Flag::kHasSpecificTime, _Task_hasSpecificTime_fixedOffset_},
      {Flag::kHasCheckbox, _Task_hasCheckbox_fixedOffset_},
      {Flag::kChecked, _Task_checked_fixedOffset_},
      {Flag::kUpdateMaster, _Task_updateMaster_fixedOffset_},
      {Flag::kDefaultStopDate, _Task_defaultStopDate_fixedOffset_},
      {Flag::kWholeDaysOnly, _Task_wholeDaysOnly_fixedOffset_},
      {Flag::kRepeatsAreForever, _Task_repeatsAreForever_fixedOffset_},
      {Flag::kNoExceptions, _Task_noExceptions_fixedOffset_},
      {Flag::kOnlyRepeatYearly, _Task_onlyRepeatYearly_fixedOffset_},
      {Flag::kPossessiveEntity, _Task_possessiveEntity_fixedOffset_},
      {Flag::kDontPurge, _Task_dontPurge_fixedOffset_},
      {Flag::kDontChangeParticipants, _Task_dontChangeParticipants_fixedOffset_},
      {Flag::kLocked, _Task_locked_fixedOffset_},
      {Flag::kSingleEntity, _Task_singleEntity_fixedOffset_},
      {Flag::kExceptionalDate, _Task_exceptionalDate_fixedOffset_},
      {Flag::kExceptionalTime, _Task_exceptionalTime_fixedOffset_},
      {Flag::kExceptionalLocation, _Task_exceptionalLocation_fixedOffset_},
      {Flag::kExceptionalParticipants, _Task_exceptionalParticipants_fixedOffset_},
      {Flag::kMakeAlternativeHoliday, _Task_makeAlternativeHoliday_fixedOffset_},
      {Flag::kUndeletableTask, _Task_undeletableTask_fixedOffset_},
  };
  const RAMReference task = Object_NewNear(kTaskClass, cluster, 0);
  for (const Case& set : cases) {
    // All flags are cleared first, so a bit left over from the previous round cannot hide a flag
    // stored in the wrong place.
    for (const Case& c : cases) Set(task, c.flag, false);
    Set(task, set.flag, true);
    // Each of the 20 flags is read for each flag set, 400 reads in all, so two flags that share a
    // bit are found as well.
    for (const Case& c : cases)
      EXPECT_EQ(AutomaticBitGet(task, c.byte, c.bit), &c == &set) << "flag " << uint32_t(set.flag) << " read as " << uint32_t(c.flag);
    // The other direction: the bit is cleared through the automatic accessor, and the task's own
    // getter must see it. Both therefore use the same place for writing too.
    AutomaticBitSet(task, set.byte, set.bit, false);
    EXPECT_FALSE(Get(task, set.flag)) << uint32_t(set.flag);
  }
}

TEST_F(TaskTest, SmallFieldsSetOnAnExceptionHoldAcrossTheSeries) {
  // A setter, a getter and two values: what is passed in and what must be stored. They differ for
  // flags set by number, where any non-zero value counts as true. The value 0x100 is there because
  // its low byte is zero, so cutting it down to a byte would wrongly store false.
  struct Row {
    const char* what;
    void (*set)(RAMReference, uint32_t);
    uint32_t (*get)(RAMReference);
    uint32_t value, stored;
  };
  const Row rows[] = {
      {"alarm mode", [](RAMReference t, uint32_t v) { Task_SetAlarmMode(t, v); }, AlarmMode, 3, 3},
      {"priority", [](RAMReference t, uint32_t v) { Task_SetPriority(t, int32_t(v)); },
       [](RAMReference t) { return uint32_t(Priority(t)); }, 1, 1},
      {"uncertainty", [](RAMReference t, uint32_t v) { Task_SetUncertainty(t, v); }, Uncertainty, 2, 2},
      {"locked", [](RAMReference t, uint32_t v) { Task_SetLocked(t, v != 0); },
       [](RAMReference t) { return uint32_t(Get(t, Flag::kLocked)); }, 1, 1},
      {"dontPurge", [](RAMReference t, uint32_t v) { Task_SetDontPurge(t, v != 0); },
       [](RAMReference t) { return uint32_t(Get(t, Flag::kDontPurge)); }, 1, 1},
      {"field 3 by number, any non-zero value",
       [](RAMReference t, uint32_t v) { Task_SetIntegerFieldAcrossRepeats(t, 3, v); },
       [](RAMReference t) { return uint32_t(Get(t, Flag::kDontPurge)); }, 0x100, 1},
      {"field 8 by number", [](RAMReference t, uint32_t v) { Task_SetIntegerFieldAcrossRepeats(t, 8, v); },
       [](RAMReference t) { return uint32_t(Get(t, Flag::kExceptionalParticipants)); }, 7, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row gets a new series, so a value set by one row cannot make the next one pass.
    RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
    RAMReference first = NewOccurrence(master, Date(2027, 1, 13), true);
    RAMReference second = NewOccurrence(master, Date(2027, 1, 20), true);
    // The change is made on one exception, not on the master. It has to go up to the master and
    // from there to the other exception as well.
    row.set(first, row.value);
    EXPECT_EQ(row.get(master), row.stored);
    EXPECT_EQ(row.get(first), row.stored);
    EXPECT_EQ(row.get(second), row.stored);
  }
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference exception = NewOccurrence(master, Date(2027, 1, 13), true);
  const std::vector<uint8_t> before = Bytes(master), exceptionBefore = Bytes(exception);
  // Number 9 is not a field that can be set across a series. Comparing the whole record before and
  // after shows that nothing else was written by mistake.
  Task_SetIntegerFieldAcrossRepeats(exception, 9, 1);
  EXPECT_EQ(Bytes(master), before);
  EXPECT_EQ(Bytes(exception), exceptionBefore);
}

TEST_F(TaskTest, SeriesListsAndNotesAreHeldByTheMaster) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference instance = NewOccurrence(master, Date(2027, 1, 13), false);
  RAMReference exception = NewOccurrence(master, Date(2027, 1, 20), true);
  RAMReference notes = NewThing(5);
  // Notes set through an exception are stored in the master, and the exception's own field stays
  // nil. An instance of the same series then finds them through the master.
  EXPECT_TRUE(Task_SetMasterOrSelfField(exception, uint32_t(TaskField::kNotes), notes, false));
  EXPECT_EQ(NotesField(master), notes);
  EXPECT_TRUE(NotesField(exception).IsNil());
  EXPECT_EQ(Task_GetMasterOrSelfField(instance, uint32_t(TaskField::kNotes)), notes);
  // The same value again stores nothing; an unknown field is none.
  EXPECT_FALSE(Task_SetMasterOrSelfField(instance, uint32_t(TaskField::kNotes), notes, false));
  // Field 3 is refused even though the value is a valid object, and reading it gives nil.
  EXPECT_FALSE(Task_SetMasterOrSelfField(instance, 3, notes, false));
  EXPECT_TRUE(Task_GetMasterOrSelfField(instance, 3).IsNil());
}

TEST_F(TaskTest, SettingASeriesListFillsTheMastersOwnListAndDropsWhatIsGone) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference exception = NewOccurrence(master, Date(2027, 1, 13), true);
  const auto newList = [] { return RAMReference(uint32_t(ClassMethod(kObjectListClass, kNewClassOperation, Arguments(0)))); };
  RAMReference given = newList();
  RAMReference kept = NewThing(1), gone = NewThing(2);
  for (RAMReference element : {kept, gone}) ObjectMethod(given.Value(), kAddLastOperation, Arguments(element.Value()));
  // Destroyed after it was added, so the given list still holds a reference to an object that no
  // longer exists.
  Object_Destroy(gone);
  // The contents are taken over into a list owned by the master, without the destroyed element.
  // The given list stays separate, so the caller keeps it.
  Task_SetAttachments(exception, given);
  const RAMReference held = AttachmentsField(master);
  ASSERT_TRUE(Task_Exists(held));
  EXPECT_NE(held, given);
  EXPECT_TRUE(AttachmentsField(exception).IsNil());
  ASSERT_EQ(list_calls::Count(held), 1u);
  // Checks that the survivor is the right one: the element made with 1, not the destroyed one made
  // with 2.
  EXPECT_EQ(ReadWordField(list_calls::At(held, 1), 0), 1u);
  // The change is stored in the master, but the notice names the exception through which it was
  // made. The general update follows after it.
  EXPECT_EQ(datebook.notices, (std::vector<Notice>{{"ItemChanged", exception.Value()}, {"UpdateTimedActions", 0}}));
  // Setting it again reuses the held list; an empty one leaves none.
  Task_SetAttachments(exception, given);
  EXPECT_EQ(AttachmentsField(master), held);
  // An empty list is not kept. The field becomes nil and the list held until now is destroyed, so
  // the exception, which looks at its master, has no attachments either.
  Task_SetAttachments(master, newList());
  EXPECT_TRUE(AttachmentsField(master).IsNil());
  EXPECT_FALSE(Object_HasObject(held.Value()));
  EXPECT_FALSE(Task_HasAttachments(exception));
}

TEST_F(TaskTest, CopyingTheHoldersOwnNotesKeepsThem) {
  // Destroying the current value before copying the new one would copy a
  // destroyed object when both are the same.
  RAMReference task = NewTask(Date(2027, 3, 15));
  RAMReference notes = NewThing(0x4E4F5445);
  Task_SetMasterOrSelfField(task, uint32_t(TaskField::kNotes), notes, false);
  // The holder is given the object it already holds, this time with true, which asks for a copy.
  // This is not treated as "the same value again": a new object with the same contents takes its
  // place, and the old one is destroyed.
  EXPECT_TRUE(Task_SetMasterOrSelfField(task, uint32_t(TaskField::kNotes), notes, true));
  const RAMReference now = NotesField(task);
  ASSERT_TRUE(Task_Exists(now));
  EXPECT_NE(now, notes);
  EXPECT_EQ(ReadWordField(now, 0), 0x4E4F5445u);
  EXPECT_FALSE(Object_HasObject(notes.Value()));
}

TEST_F(TaskTest, ATimeChangeOfAnOccurrenceMakesAnExceptionOrMovesTheSeries) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference notes = NewThing(1);
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kNotes), notes, false);
  RAMReference instance = NewOccurrence(master, Date(2027, 1, 13), false);
  // The first half: a plain series, where a new time belongs to this occurrence alone. It becomes
  // an exception with its own time but still finds its notes through the master, whose time is
  // unchanged.
  Task_SetIndexedTime(instance, 9 * 3600000u, 1);
  EXPECT_EQ(RepeatStatus(instance), kRepeatException);
  EXPECT_TRUE(Get(instance, Flag::kExceptionalTime));
  EXPECT_EQ(Task_GetMasterOrSelfField(instance, uint32_t(TaskField::kNotes)), notes);
  EXPECT_FALSE(Get(master, Flag::kHasSpecificTime));

  // Without exceptions the series takes the time, and so does every
  // exception that did not change its own.
  RAMReference strict = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  Set(strict, Flag::kNoExceptions, true);
  RAMReference untouched = NewOccurrence(strict, Date(2027, 1, 20), true);
  RAMReference own = NewOccurrence(strict, Date(2027, 1, 27), true);
  // Marks this exception as having a time of its own. It has no specific time yet, so it must
  // still read kUnspecificTime after the series has moved to 9:00.
  Set(own, Flag::kExceptionalTime, true);
  RAMReference occurrence = NewOccurrence(strict, Date(2027, 1, 13), false);
  Task_SetIndexedTime(occurrence, 9 * 3600000u, 1);
  EXPECT_EQ(RepeatStatus(occurrence), kRepeatInstance);
  EXPECT_EQ(Task_IndexedTime(strict, 1), 9 * 3600000u);
  EXPECT_EQ(Task_IndexedTime(untouched, 1), 9 * 3600000u);
  EXPECT_EQ(Task_IndexedTime(own, 1), kUnspecificTime);
  // The occurrence imposes its date too: the series starts at the latest
  // date up to it with its pattern, its stop date keeping its distance.
  EXPECT_EQ(StartDate(strict), Date(2027, 1, 13));
  // The start moved by one week, from 6 to 13 January, so the stop moves from 30 June to 7 July.
  EXPECT_EQ(StopDate(strict), Date(2027, 7, 7));
}

TEST_F(TaskTest, FreshIdentitiesAreConsecutiveAndOwnedOnlyWithAnOwner) {
  RAMReference first = NewTask(Date(2027, 3, 15)), second = NewTask(Date(2027, 3, 16));
  Task_ResetRequesterAndID(first);
  Task_ResetRequesterAndID(second);
  // Numbers come from the datebook's seed, which is 1000 at the start of the test and goes up by
  // one for each identity. After two of them the next number to give out is 1002.
  EXPECT_EQ(AppointmentID(first), 1000u);
  EXPECT_EQ(AppointmentID(second), 1001u);
  EXPECT_EQ(datebook.seed, 1002u);
  // There is no current user yet, so the items get numbers but no requester.
  EXPECT_TRUE(RequesterField(first).IsNil());
  EXPECT_FALSE(Task_SameRequesterAndID(first, second));

  RAMReference owner = NewThing(0);
  // With a current user set, a fresh identity also records that user as the requester.
  iCurrentUser = owner;
  Task_ResetRequesterAndID(first);
  EXPECT_EQ(RequesterField(first), owner);
  // Both parts are copied, since two items count as the same when number and requester agree.
  SetAppointmentID(second, AppointmentID(first));
  SetRequesterField(second, owner);
  EXPECT_TRUE(Task_SameRequesterAndID(first, second));
}

TEST_F(TaskTest, CheckingTellsTheDatebookOnlyOfAChange) {
  RAMReference task = NewTask(Date(2027, 3, 15));
  Task_SetChecked(task, true);
  // The second call sets the value already there, so the list of notices must still hold a single
  // entry.
  Task_SetChecked(task, true);
  EXPECT_EQ(datebook.notices, (std::vector<Notice>{{"ItemChanged", task.Value()}}));
  EXPECT_TRUE(Task_CanDelete(task));
  // The record stores the opposite of what the function takes: forbidding deletion sets
  // kUndeletableTask. A new item has the flag clear and can be deleted.
  Task_SetCanDelete(task, false);
  EXPECT_FALSE(Task_CanDelete(task));
  EXPECT_TRUE(Get(task, Flag::kUndeletableTask));
}

TEST_F(TaskTest, DestroyingAMasterDestroysItsExceptionsAndForgetsTheCurrentTask) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference first = NewOccurrence(master, Date(2027, 1, 13), true);
  RAMReference second = NewOccurrence(master, Date(2027, 1, 20), true);
  RAMReference viewables(uint32_t(ClassMethod(kObjectListClass, kNewClassOperation, Arguments(0))));
  RAMReference viewable = NewThing(3);
  ObjectMethod(viewables.Value(), kAddLastOperation, Arguments(viewable.Value()));
  // The viewables are held by the master, although the current task is one of its exceptions. The
  // test shows that both the list and its element go with the series.
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables), viewables, false);
  // The current task is an exception, not the master, so clearing it depends on the master
  // destroying its exceptions too.
  iCurrentTask = first;
  Object_Destroy(master);
  // The current task's master took its editor viewables with it.
  EXPECT_FALSE(Object_HasObject(viewables.Value()));
  EXPECT_FALSE(Object_HasObject(viewable.Value()));
  EXPECT_FALSE(Object_HasObject(first.Value()));
  EXPECT_FALSE(Object_HasObject(second.Value()));
  EXPECT_TRUE(iCurrentTask.IsNil());
  // One notice for each member destroyed: the master and its two exceptions.
  EXPECT_EQ(datebook.Count("ForgetTask"), 3u);
  EXPECT_TRUE(datebook.scheduled.empty());
}

TEST_F(TaskTest, TheClassDispatchesItsOperations) {
  RAMReference task = NewTask(Date(2027, 3, 15));
  // Goes through the object system with an operation number instead of calling the function
  // directly, which shows that the class has the operation connected to the right function with
  // its arguments in the right order.
  ObjectMethod(task.Value(), operation_SetIndexedTime, Arguments(8 * 3600000u, 1u));
  EXPECT_EQ(uint32_t(ObjectMethod(task.Value(), operation_IndexedTime, Arguments(1u))), 8 * 3600000u);
  // The result comes back as an unsigned word, so it is converted to a signed day number before it
  // is compared.
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(task.Value(), operation_IndexedDate, Arguments(kDate)))), Date(2027, 3, 15));
  // This operation answers no for a plain new item, although Task_CanDelete answers yes for one,
  // so the two must not be taken for each other.
  EXPECT_EQ(uint32_t(ObjectMethod(task.Value(), operation_CanDeleteAtWill)), 0u);
}

}  // namespace
