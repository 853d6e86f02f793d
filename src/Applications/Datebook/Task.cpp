/*
 * Stores a datebook task's fields and carries its changes through a repeating series. Attachments,
 * editor viewables and notes live on one holder, the master when an instance or exception still
 * has one, and are read and written through it; some integer settings are instead written to the
 * task, its master and each exception. Setters that alter what the datebook shows report to it
 * after the fields are written. The closing tables bind operations, plain accessors and two
 * intrinsics to code words by their position, and the last function registers the routines of the
 * datebook's classes.
 */
#include "Applications/Datebook/Task.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "Applications/Datebook/AppointmentScene.h"
#include "Applications/Datebook/DateButton.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/DatebookIcon.h"
#include "Applications/Datebook/DatebookScene.h"
#include "Applications/Datebook/PurgeableTaskViewEnclosures.h"
#include "Applications/Datebook/TodayButton.h"
#include "Applications/Datebook/TaskTextMapping.h"
#include "Applications/Datebook/DatebookSearchResult.h"
#include "Applications/Datebook/DatebookRoutines.h"
#include "Applications/Datebook/MasterFromExceptionButton.h"
#include "Applications/Datebook/MoonPhaseList.h"
#include "Applications/Datebook/QuickEntryField.h"
#include "Applications/Datebook/ScheduleBar.h"
#include "Applications/Datebook/ScheduleBarInterval.h"
#include "Applications/Datebook/TaskView.h"
#include "Applications/Datebook/SpecialRepeatingTask.h"
#include "Applications/Datebook/TaskList.h"
#include "Applications/Datebook/TaskAlarms.h"
#include "Applications/Datebook/TaskAnnotation.h"
#include "Applications/Datebook/TaskDateChooser.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskDocument.h"
#include "Applications/Datebook/TaskEditor.h"
#include "Applications/Datebook/TaskOwner.h"
#include "Applications/Datebook/TaskProxy.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace task_fields {
namespace {

// The asserts below pin the generated layout to the offsets this code counts on, so a changed
// class definition stops the build instead of shifting fields silently.
constexpr uint32_t kFlagsOffset = 64;
static_assert(_Task_appointmentID_fixedOffset_ == 0);
static_assert(_Task_startDate_fixedOffset_ == 20);
static_assert(_Task_repeatMode_fixedOffset_ == 36);
static_assert(_Task_editorViewables_fixedOffset_ == 60);
static_assert(_Task_repeatStatus_fixedOffset_ == 67);
static_assert(_Task_taskEditor_fixedOffset_ == 68);
static_assert(_Task_fixedOffset_ + _Task_leafSize_ == 4 * kTaskFixedWords);

// The flags fill bytes 64 to 66, each byte from its most significant bit down,
// as the object compiler packs them.
constexpr uint32_t kFlagPlace[][2] = {
    {TAVEL_BIT_FIELD(_Task_hasSpecificTime_fixedOffset_)},        {TAVEL_BIT_FIELD(_Task_hasCheckbox_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_checked_fixedOffset_)},                {TAVEL_BIT_FIELD(_Task_updateMaster_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_defaultStopDate_fixedOffset_)},        {TAVEL_BIT_FIELD(_Task_wholeDaysOnly_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_repeatsAreForever_fixedOffset_)},      {TAVEL_BIT_FIELD(_Task_noExceptions_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_onlyRepeatYearly_fixedOffset_)},       {TAVEL_BIT_FIELD(_Task_possessiveEntity_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_dontPurge_fixedOffset_)},              {TAVEL_BIT_FIELD(_Task_dontChangeParticipants_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_locked_fixedOffset_)},                 {TAVEL_BIT_FIELD(_Task_singleEntity_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_exceptionalDate_fixedOffset_)},        {TAVEL_BIT_FIELD(_Task_exceptionalTime_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_exceptionalLocation_fixedOffset_)},    {TAVEL_BIT_FIELD(_Task_exceptionalParticipants_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Task_makeAlternativeHoliday_fixedOffset_)}, {TAVEL_BIT_FIELD(_Task_undeletableTask_fixedOffset_)},
};
// The table is indexed by the Flag value, so its rows must keep the enumeration's order. The
// assert notices a missing row, but not two rows that changed places.
static_assert(std::size(kFlagPlace) == uint32_t(Flag::kUndeletableTask) + 1);
static_assert(kFlagPlace[0][0] == kFlagsOffset);

RAMReference Ref(RAMReference task, uint32_t offset) { return ReadReferenceField(task, offset); }
// Stores the bare reference: nothing is copied, and the old value is not destroyed. Callers that
// replace an owned object must deal with the old one themselves.
void SetRef(RAMReference task, uint32_t offset, RAMReference value) { WriteWordField(task, offset, value.Value()); }

}  // namespace

uint32_t AppointmentID(RAMReference t) { return ReadWordField(t, _Task_appointmentID_fixedOffset_); }
void SetAppointmentID(RAMReference t, uint32_t id) { WriteWordField(t, _Task_appointmentID_fixedOffset_, id); }
RAMReference RequesterField(RAMReference t) { return Ref(t, _Task_requester_fixedOffset_); }
void SetRequesterField(RAMReference t, RAMReference c) { SetRef(t, _Task_requester_fixedOffset_, c); }
RAMReference Participants(RAMReference t) { return Ref(t, _Task_participants_fixedOffset_); }
void SetParticipants(RAMReference t, RAMReference l) { SetRef(t, _Task_participants_fixedOffset_, l); }
RAMReference TaskText(RAMReference t) { return Ref(t, _Task_taskText_fixedOffset_); }
void SetTaskText(RAMReference t, RAMReference x) { SetRef(t, _Task_taskText_fixedOffset_, x); }
RAMReference Description(RAMReference t) { return Ref(t, _Task_description_fixedOffset_); }
void SetDescription(RAMReference t, RAMReference x) { SetRef(t, _Task_description_fixedOffset_, x); }
int32_t StartDate(RAMReference t) { return int32_t(ReadWordField(t, _Task_startDate_fixedOffset_)); }
void SetStartDate(RAMReference t, int32_t d) { WriteWordField(t, _Task_startDate_fixedOffset_, uint32_t(d)); }
int32_t StopDate(RAMReference t) { return int32_t(ReadWordField(t, _Task_stopDate_fixedOffset_)); }
void SetStopDate(RAMReference t, int32_t d) { WriteWordField(t, _Task_stopDate_fixedOffset_, uint32_t(d)); }
uint32_t StartTime(RAMReference t) { return ReadWordField(t, _Task_startTime_fixedOffset_); }
void SetStartTime(RAMReference t, uint32_t v) { WriteWordField(t, _Task_startTime_fixedOffset_, v); }
uint32_t Duration(RAMReference t) { return ReadWordField(t, _Task_duration_fixedOffset_); }
void SetDuration(RAMReference t, uint32_t v) { WriteWordField(t, _Task_duration_fixedOffset_, v); }
// Read without a sign, so the special series' mode compares equal to 0xFFFF.
uint32_t RepeatModeField(RAMReference t) { return ReadHalfwordField(t, _Task_repeatMode_fixedOffset_); }
void SetRepeatModeField(RAMReference t, uint32_t m) { WriteHalfwordField(t, _Task_repeatMode_fixedOffset_, m); }
uint32_t AlarmMode(RAMReference t) { return ReadHalfwordField(t, _Task_alarmMode_fixedOffset_); }
// The halfword is sign-extended: a stored 0xFFFF reads as -1, unlike the alarm mode and
// uncertainty beside it, which stay unsigned.
int32_t Priority(RAMReference t) { return int16_t(ReadHalfwordField(t, _Task_priority_fixedOffset_)); }
uint32_t Uncertainty(RAMReference t) { return ReadHalfwordField(t, _Task_uncertainty_fixedOffset_); }
RAMReference ImageField(RAMReference t) { return Ref(t, _Task_image_fixedOffset_); }
void SetImageField(RAMReference t, RAMReference i) { SetRef(t, _Task_image_fixedOffset_, i); }
RAMReference Master(RAMReference t) { return Ref(t, _Task_master_fixedOffset_); }
void SetMaster(RAMReference t, RAMReference m) { SetRef(t, _Task_master_fixedOffset_, m); }
RAMReference NotesField(RAMReference t) { return Ref(t, _Task_notes_fixedOffset_); }
RAMReference AttachmentsField(RAMReference t) { return Ref(t, _Task_attachments_fixedOffset_); }
RAMReference EditorViewablesField(RAMReference t) { return Ref(t, _Task_editorViewables_fixedOffset_); }
uint32_t RepeatStatus(RAMReference t) { return ReadByteField(t, _Task_repeatStatus_fixedOffset_); }
// The status has byte 67 to itself, directly after the three flag bytes, so writing it leaves the
// flags alone.
void SetRepeatStatusField(RAMReference t, uint32_t s) { WriteByteField(t, _Task_repeatStatus_fixedOffset_, s); }
RAMReference TaskEditorField(RAMReference t) { return Ref(t, _Task_taskEditor_fixedOffset_); }
void SetTaskEditor(RAMReference t, RAMReference e) { SetRef(t, _Task_taskEditor_fixedOffset_, e); }

// The first number of a place is the byte offset and the second the bit within it; Set uses the
// same pair, so both always meet the same bit.
bool Get(RAMReference t, Flag flag) {
  const auto& place = kFlagPlace[uint32_t(flag)];
  return ReadBitField(t, place[0], place[1]) != 0;
}
void Set(RAMReference t, Flag flag, bool value) {
  const auto& place = kFlagPlace[uint32_t(flag)];
  WriteBitField(t, place[0], place[1], value ? 1 : 0);
}

}  // namespace task_fields

using namespace task_fields;

// A reference can be non-nil and still name an object that is gone, so both tests are needed
// before a field of it is read.
bool Task_Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

namespace {

// Indexed by TaskField, so the order here must follow that enumeration. The number of entries is
// also the bound that rejects unknown field numbers in the getter and the setter below.
constexpr uint32_t kSeriesFieldOffsets[] = {_Task_attachments_fixedOffset_, _Task_editorViewables_fixedOffset_,
                                            _Task_notes_fixedOffset_};

// The master for a task of a series, the task itself for a master and a
// single item.
RAMReference SeriesMaster(RAMReference task) {
  // Statuses are ordered: from kRepeatInstance upward a task belongs to a master. If that master
  // no longer exists, the task stands for itself.
  if (RepeatStatus(task) >= kRepeatInstance && Task_Exists(Master(task))) return Master(task);
  return task;
}

// Called by EachException for one exception at a time. The data points to parameters on the
// caller's stack, so it must not be kept after the walk.
uint32_t SetOneIntegerField(RAMReference exception, void* data) {
  const auto& params = *static_cast<const SetOneIntegerFieldParams*>(data);
  Task_SetIntegerField(exception, params.fieldNumber, params.newValue);
  return 0;
}

}  // namespace

// Chooses whose slots carry the lists and notes shared by a series. An instance thus reads and
// writes its master's attachments, and a change made through one occurrence shows in the others
// that share the master.
RAMReference Task_Holder(RAMReference task) {
  if (RepeatStatus(task) >= kRepeatInstance && Task_Exists(Master(task))) return Master(task);
  return task;
}

// An unknown field number answers nil, the same as an empty slot.
RAMReference Task_GetMasterOrSelfField(RAMReference task, uint32_t field) {
  if (field >= std::size(kSeriesFieldOffsets)) return nilObject;
  return ReadReferenceField(Task_Holder(task), kSeriesFieldOffsets[field]);
}

// With copy set, the holder gets its own copy, the old value is destroyed and the answer is true.
// Without it the reference itself is stored, the old value is left to the caller, and the answer
// tells whether the slot changed.
bool Task_SetMasterOrSelfField(RAMReference task, uint32_t field, RAMReference value, bool copy) {
  if (field >= std::size(kSeriesFieldOffsets)) return false;
  const RAMReference holder = Task_Holder(task);
  const uint32_t offset = kSeriesFieldOffsets[field];
  const RAMReference current = ReadReferenceField(holder, offset);
  if (copy) {
    // The copy is made before the old value goes: the value handed in may
    // be the current one.
    const RAMReference made = Task_Exists(value) ? Object_CopyNear(value, holder) : nilObject;
    // The slot gets its new value before the old object is destroyed, so it does not refer to a
    // destroyed object in between. A value that does not exist stores nil.
    WriteWordField(holder, offset, made.Value());
    if (Task_Exists(current)) Object_Destroy(current);
    return true;
  }
  // Storing the value already there is no change, and the answer false says so.
  if (value == current) return false;
  WriteWordField(holder, offset, value.Value());
  return true;
}

// Writes one field of this task alone, without a notice to the datebook. Numbers that match no
// case are ignored.
void Task_SetIntegerField(RAMReference task, uint32_t field, uint32_t value) {
  switch (IntegerTaskField(field)) {
    case IntegerTaskField::kAlarmMode:
      // The field is a halfword, so the value is cut to 16 bits: 0x10002 is stored as 2.
      WriteHalfwordField(task, _Task_alarmMode_fixedOffset_, value & 0xFFFF);
      return;
    case IntegerTaskField::kPriority:
      WriteHalfwordField(task, _Task_priority_fixedOffset_, value & 0xFFFF);
      return;
    case IntegerTaskField::kUncertainty:
      WriteHalfwordField(task, _Task_uncertainty_fixedOffset_, value & 0xFFFF);
      return;
    case IntegerTaskField::kDontPurge:
      // A flag takes any nonzero value as set, so 2 and 1 have the same effect.
      return Set(task, Flag::kDontPurge, value != 0);
    case IntegerTaskField::kLocked:
      return Set(task, Flag::kLocked, value != 0);
    case IntegerTaskField::kExceptionalDate:
      return Set(task, Flag::kExceptionalDate, value != 0);
    case IntegerTaskField::kExceptionalTime:
      return Set(task, Flag::kExceptionalTime, value != 0);
    case IntegerTaskField::kExceptionalLocation:
      return Set(task, Flag::kExceptionalLocation, value != 0);
    case IntegerTaskField::kExceptionalParticipants:
      return Set(task, Flag::kExceptionalParticipants, value != 0);
  }
}

// Writes the task first, then its master, then the master's exceptions. Locking one exception
// therefore locks the whole series, and the exception is simply written twice with the same value.
void Task_SetIntegerFieldAcrossRepeats(RAMReference task, uint32_t field, uint32_t value) {
  Task_SetIntegerField(task, field, value);
  // A single item has no master and no exceptions to visit.
  if (RepeatStatus(task) == kRepeatNone) return;
  // Called on the master itself, this answers the same task, so the walk over the exceptions
  // always starts from the series' master when it exists.
  const RAMReference master = SeriesMaster(task);
  Task_SetIntegerField(master, field, value);
  SetOneIntegerFieldParams params{value, uint8_t(field)};
  task_datebook::EachException(master, SetOneIntegerField, &params);
}

// Decides what an edit to one occurrence means: either the series takes over the change, or the
// occurrence leaves the pattern. Tasks with a status other than kRepeatInstance, an existing
// exception among them, return at once.
void Task_UpdateMasterOrMakeException(RAMReference task, uint32_t field) {
  if (RepeatStatus(task) != kRepeatInstance) return;
  // Either flag is enough: updateMaster asks for the series to follow, and noExceptions rules out
  // the other outcome.
  if (Get(task, Flag::kUpdateMaster) || Get(task, Flag::kNoExceptions)) {
    Task_RedefineMaster(task);
    return;
  }
  task_datebook::SetTaskException(task, true);
  // The field is expected to be one of the exceptional marks: with kExceptionalTime this sets the
  // flag that says the time departs from the master's.
  Task_SetIntegerField(task, field, 1);
}

// Counts the participants, and a task without a list counts 0.
uint32_t Task_Count(RAMReference task) {
  const RAMReference list = Participants(task);
  return Task_Exists(list) ? list_calls::Count(list) : 0;
}

// The flag is stored the other way round, so a task whose flag is clear can be deleted; the setter
// inverts its argument to match.
bool Task_CanDelete(RAMReference task) { return !Get(task, Flag::kUndeletableTask); }
void Task_SetCanDelete(RAMReference task, bool canDelete) { Set(task, Flag::kUndeletableTask, !canDelete); }

void Task_SetPriority(RAMReference task, int32_t priority) {
  // The priority passes through an unsigned word and is cut to 16 bits: -1 becomes 0xFFFFFFFF, is
  // stored as 0xFFFF, and reads back as -1.
  Task_SetIntegerFieldAcrossRepeats(task, uint32_t(IntegerTaskField::kPriority), uint32_t(priority));
  // Comes after the whole series is written, so whoever reacts to the notice finds the new value
  // everywhere.
  task_datebook::ItemChanged(task);
}
void Task_SetUncertainty(RAMReference task, uint32_t uncertainty) {
  Task_SetIntegerFieldAcrossRepeats(task, uint32_t(IntegerTaskField::kUncertainty), uncertainty);
  task_datebook::ItemChanged(task);
}
// Reaches the series like the priority does, but sends no change notice; the same goes for
// dontPurge.
void Task_SetLocked(RAMReference task, bool locked) {
  Task_SetIntegerFieldAcrossRepeats(task, uint32_t(IntegerTaskField::kLocked), locked);
}
void Task_SetDontPurge(RAMReference task, bool dontPurge) {
  Task_SetIntegerFieldAcrossRepeats(task, uint32_t(IntegerTaskField::kDontPurge), dontPurge);
}

void Task_SetChecked(RAMReference task, bool checked) {
  // Setting the same state again sends no change notice. The mark belongs to this task alone and
  // is not passed to the master or the exceptions.
  if (Get(task, Flag::kChecked) == checked) return;
  Set(task, Flag::kChecked, checked);
  task_datebook::ItemChanged(task);
}

void Task_SetRepeatStatus(RAMReference task, uint32_t status) {
  if (RepeatStatus(task) == status) return;
  // Written before the package entry is removed, since Task_NeedsInstallEntry reads this status
  // and answers false for an instance.
  SetRepeatStatusField(task, status);
  // An instance is never reinstalled by itself: its package forgets it.
  if (status == kRepeatInstance && !Object_NearBuiltIn(task))
    if (const RAMReference contents = PackageContentsOf(task); !contents.IsNil())
      PackageContents_RemoveInstallEntriesFor(contents, task);
}

// A plain store: neither the series nor the datebook hears of it.
void Task_SetDuration(RAMReference task, uint32_t duration) { task_fields::SetDuration(task, duration); }

// Gives the task a fresh identity. The seed is used and then advanced, so with a seed of 41 this
// task gets 41 and the next one 42.
void Task_ResetRequesterAndID(RAMReference task) {
  const uint32_t seed = task_datebook::ChangeSeed();
  SetAppointmentID(task, seed);
  task_datebook::SetChangeSeed(seed + 1);
  const bool owned = TaskDeviceHasOwner();
  // The current user stands as requester only when the device has an owner; otherwise the field is
  // nil.
  SetRequesterField(task, owned ? iCurrentUser : nilObject);
}

bool Task_SameRequesterAndID(RAMReference task, RAMReference other) {
  // The number comes from a running seed, so it identifies a task only together with its
  // requester.
  return AppointmentID(task) == AppointmentID(other) && RequesterField(task) == RequesterField(other);
}


// Hands out a copy of the list, so adding to or removing from the result does not alter the task.
// A changed list has to be given back through the matching setter.
RAMReference Task_SeriesListCopy(RAMReference task, uint32_t field) {
  const RAMReference list = Task_GetMasterOrSelfField(task, field);
  return Task_Exists(list) ? ObjectList_CopyList(list) : nilObject;
}

// Fills the holder's own list from the one handed in instead of adopting it. A missing own list is
// created, and a different one is emptied and refilled; if the list handed in is the own one, it
// keeps its entries and only has them checked.
void Task_SetMasterOrSelfListField(RAMReference task, RAMReference list, uint32_t field) {
  // Compared with the argument by identity below: clearing the own list when it is also the source
  // would lose the entries about to be stored.
  RAMReference own = Task_GetMasterOrSelfField(task, field);
  if (!Task_Exists(own))
    own = Object_NewNear(kObjectListClass, task, 0);
  else if (own != list)
    ObjectMethod(own.Value(), kClearOperation);
  if (Task_Exists(list) && own != list) ObjectMethod(own.Value(), kAppendListOperation, Arguments(list.Value()));
  const uint32_t count = list_calls::Count(own);
  // An empty result, including one from a nil list, is kept as a nil slot. The slot is cleared
  // first and the list destroyed after, so the field does not point to a destroyed list.
  if (count == 0) {
    Task_SetMasterOrSelfField(task, field, nilObject, false);
    Object_Destroy(own);
    return;
  }
  // Every element usable from the list: gone ones out, the rest
  // modifiable near it.
  for (uint32_t position = count; position >= 1; --position) {
    const RAMReference element = list_calls::At(own, position);
    if (!Task_Exists(element)) {
      list_calls::RemoveAt(own, position);
      continue;
    }
    const RAMReference usable = Object_MakeModifiableNear(element, own);
    // Replaced at the same position, so the order of the list is kept. An element that was already
    // usable comes back as itself and needs no write.
    if (usable != element) ObjectMethod(own.Value(), kReplaceAtOperation, Arguments(position, usable.Value()));
  }
  // Needed for a list created above, which no slot refers to yet. For a list that was already the
  // holder's, this changes nothing.
  Task_SetMasterOrSelfField(task, field, own, false);
}

void Task_SetAttachments(RAMReference task, RAMReference list) {
  Task_SetMasterOrSelfListField(task, list, uint32_t(TaskField::kAttachments));
  task_datebook::ItemChanged(task);
  // Follows the change notice, when the list is already stored, so the timed actions are worked
  // out from the new attachments.
  task_datebook::UpdateTimedActions();
}

// Unlike a change of attachments, this sends no item notice and only brings the timed actions up
// to date.
void Task_SetEditorViewables(RAMReference task, RAMReference list) {
  Task_SetMasterOrSelfListField(task, list, uint32_t(TaskField::kEditorViewables));
  task_datebook::UpdateTimedActions();
}

bool Task_HasAttachments(RAMReference task) {
  const RAMReference list = Task_GetMasterOrSelfField(task, uint32_t(TaskField::kAttachments));
  // A list can exist without entries, so its presence alone does not answer the question.
  // Instances answer for their master, because the list is read from the holder.
  return Task_Exists(list) && list_calls::Count(list) != 0;
}
bool Task_HasEditorViewables(RAMReference task) {
  const RAMReference list = Task_GetMasterOrSelfField(task, uint32_t(TaskField::kEditorViewables));
  return Task_Exists(list) && list_calls::Count(list) != 0;
}

// Works on the raw fields of the task and of its master, not through the holder, because each has
// its own participants list and may have slots of its own filled.
void Task_CleanTaskLists(RAMReference task) {
  const auto clean = [](RAMReference list) {
    if (Task_Exists(list)) ObjectMethod(list.Value(), kRemoveInvalidEntriesOperation);
  };
  // The master is nil for a single item and is skipped by the test below.
  for (RAMReference one : {task, Master(task)}) {
    if (!Task_Exists(one)) continue;
    clean(Participants(one));
    clean(AttachmentsField(one));
    clean(EditorViewablesField(one));
  }
}

// An instance is not installed on its own, so it answers false without asking further. The other
// statuses get the inherited answer.
bool Task_NeedsInstallEntry(RAMReference task) {
  if (RepeatStatus(task) == kRepeatInstance) return false;
  return InheritedObjectMethod(kTaskClass, task.Value(), operation_NeedsInstallEntry) != 0;
}

namespace {
// Tests each exception first, since the master's record may still name one that is gone.
uint32_t DestroyOneException(RAMReference exception, void*) {
  if (Task_Exists(exception)) Object_Destroy(exception);
  return 0;
}
}  // namespace

void Task_GoTo(RAMReference task) {
  // Set before the editor is asked, so that code run by its GoTo already finds this task as the
  // current one. Task_Finalize clears it again.
  iCurrentTask = task;
  const RAMReference editor = TaskEditorField(task);
  if (Task_Exists(editor)) ObjectMethod(editor.Value(), operation_GoTo);
}

// Undoes the task's ties in order: exceptions of a master, participants, editor, current task, the
// datebook's record. The inherited finalizer comes last, because the steps before it still read
// the task's fields.
void Task_Finalize(RAMReference task) {
  if (RepeatStatus(task) == kRepeatMaster) task_datebook::EachException(task, DestroyOneException, nullptr);
  const RAMReference participants = Participants(task);
  // Only empties the list; the participants themselves are not destroyed here.
  if (Task_Exists(participants)) ObjectMethod(participants.Value(), kClearOperation);
  SetTaskEditor(task, nilObject);
  // The current task may be this one or an instance of it. In both cases the global would be left
  // naming a task without its support, so it is cleared below.
  if (!iCurrentTask.IsNil() && (iCurrentTask == task || Master(iCurrentTask) == task)) {
    const RAMReference viewables = EditorViewablesField(Task_Holder(task));
    if (Task_Exists(viewables)) {
      // Taken out whole rather than emptied through the list setter, so the
      // list can go with its contents.
      Task_SetMasterOrSelfField(task, uint32_t(TaskField::kEditorViewables), nilObject, false);
      // The contents go before the list, because the list is the way to reach them.
      ObjectMethod(viewables.Value(), kDestroyContentsOperation);
      Object_Destroy(viewables);
    }
    iCurrentTask = nilObject;
  }
  // Done while the task still exists, ahead of the inherited finalizer.
  task_datebook::ForgetTask(task);
  InheritedObjectMethod(kTaskClass, task.Value(), operation_Finalize);
}

namespace {

using namespace native_routine_table;

// The task's code words: 34200 on.
constexpr CodeWord TaskCode(uint32_t slot) { return SystemCode(34200) + slot; }

// Gives setter entries their result: the comma operator runs the setter, drops its void, and
// answers 0.
ArgumentWord Done() { return 0; }

// The position of a row is its slot, so it fixes both the code word TaskCode(i) and the name
// kNames[i]. A row put in the middle moves the code words of the rows after it; new rows belong at
// the end, together with their names.
constexpr std::pair<OperationNumber, NativeRoutine> kOperations[] = {
    {operation_Count, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_Count(Ref(s)); }},
    {operation_CanDelete, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_CanDelete(Ref(s)); }},
    {operation_SetCanDelete,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetCanDelete(Ref(s), W(a.words[0]) != 0), Done(); }},
    {operation_SetDuration,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetDuration(Ref(s), W(a.words[0])), Done(); }},
    {operation_IndexedDate, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Dates are signed but travel in unsigned words; the caller turns the word back, so a
       // negative date survives the trip.
       return uint32_t(Task_IndexedDate(Ref(s), W(a.words[0])));
     }},
    {operation_SetIndexedDate, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetIndexedDate(Ref(s), int32_t(W(a.words[0])), W(a.words[1])), Done();
     }},
    {operation_RepeatMode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_RepeatMode(Ref(s)); }},
    {operation_SetRepeatMode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetRepeatMode(Ref(s), W(a.words[0])), Done(); }},
    {operation_SetLocked,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetLocked(Ref(s), W(a.words[0]) != 0), Done(); }},
    {operation_SetPriority, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetPriority(Ref(s), int32_t(W(a.words[0]))), Done();
     }},
    {operation_IndexedTime,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_IndexedTime(Ref(s), W(a.words[0])); }},
    {operation_SetIndexedTime, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetIndexedTime(Ref(s), W(a.words[0]), W(a.words[1])), Done();
     }},
    {operation_SetChecked,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetChecked(Ref(s), W(a.words[0]) != 0), Done(); }},
    {operation_NearestAlarm, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The routine fills host variables first, and they are then copied out through the caller's
       // pointers. A zero pointer word means the caller does not want that result.
       int32_t date = kNoDate;
       uint32_t time = 0;
       const bool found = Task_NearestAlarm(Ref(s), int32_t(W(a.words[0])), W(a.words[1]), date, time);
       // The copy does not depend on the answer, so a caller must look at the returned truth value
       // before using the date and time.
       if (a.words[2] != 0) *P<int32_t>(a.words[2]) = date;
       if (a.words[3] != 0) *P<uint32_t>(a.words[3]) = time;
       return found;
     }},
    {operation_SetHasSpecificTime, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetHasSpecificTime(Ref(s), W(a.words[0]) != 0), Done();
     }},
    {operation_SetAlarmMode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetAlarmMode(Ref(s), W(a.words[0])), Done(); }},
    {operation_SetRepeatStatus,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetRepeatStatus(Ref(s), W(a.words[0])), Done(); }},
    {operation_YearlyRepeatMode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_YearlyRepeatMode(Ref(s)); }},
    {operation_SetYearlyRepeatMode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetYearlyRepeatMode(Ref(s), W(a.words[0])), Done();
     }},
    {operation_RedefineMaster, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_RedefineMaster(Ref(s)), Done(); }},
    {operation_MakeLikeMaster, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_MakeLikeMaster(Ref(s)), Done(); }},
    {operation_SetHasCheckbox, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetHasCheckbox(Ref(s), W(a.words[0]) != 0), Done();
     }},
    {operation_SetUncertainty,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetUncertainty(Ref(s), W(a.words[0])), Done(); }},
    {operation_SetDontPurge,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetDontPurge(Ref(s), W(a.words[0]) != 0), Done(); }},
    {operation_ResetRequesterAndID,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_ResetRequesterAndID(Ref(s)), Done(); }},
    {operation_SameRequesterAndID,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SameRequesterAndID(Ref(s), Ref(a.words[0])); }},
    {operation_CrossesMidnight, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_CrossesMidnight(Ref(s)); }},
    {operation_NearestMatchingTaskDate, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument words are low, high, forward, anchor and clamp. The special series takes the
       // same operation with the same layout, so a change here has to be made there too.
       return uint32_t(Task_NearestMatchingTaskDate(Ref(s), int32_t(W(a.words[0])), int32_t(W(a.words[1])),
                                                    W(a.words[2]) != 0, int32_t(W(a.words[3])), W(a.words[4]) != 0));
     }},
    {operation_CanDeleteAtWill, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_HasAttachments, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_HasAttachments(Ref(s)); }},
    {operation_HasEditorViewables,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_HasEditorViewables(Ref(s)); }},
    {operation_CleanTaskLists, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_CleanTaskLists(Ref(s)), Done(); }},
    {operation_InstalledReceiver, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDatebook.Value(); }},
    {operation_DefaultInstallLocation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDatebook.Value(); }},
    {operation_DefaultReceiverForSelf, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iDatebook.Value(); }},
    {operation_NeedsInstallEntry, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_NeedsInstallEntry(Ref(s)); }},
    {operation_ConvertToStandalone,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_ConvertToStandalone(Ref(s)), Done(); }},
    {operation_NewTask, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_NewTask(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))).Value();
     }},
    {operation_CopyIntoSystem, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_CopyIntoSystem(Ref(s)).Value(); }},
    {operation_Attachments, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Task_SeriesListCopy(Ref(s), uint32_t(TaskField::kAttachments)).Value();
     }},
    {operation_SetAttachments,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Task_SetAttachments(Ref(s), Ref(a.words[0])), Done(); }},
    {operation_EditorViewables, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Task_SeriesListCopy(Ref(s), uint32_t(TaskField::kEditorViewables)).Value();
     }},
    {operation_SetEditorViewables, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Task_SetEditorViewables(Ref(s), Ref(a.words[0])), Done();
     }},
    {operation_GoTo, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_GoTo(Ref(s)), Done(); }},
    {operation_Finalize, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_Finalize(Ref(s)), Done(); }},
    {operation_TimedAction, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Task_TimedAction(Ref(s)), Done(); }},
};
// Runs parallel to kOperations. The assert below compares only the lengths, so a swapped pair
// would register routines under each other's names without an error.
constexpr const char* kNames[] = {
    "Task_Count",         "Task_CanDelete",        "Task_SetCanDelete",          "Task_SetDuration",
    "Task_IndexedDate",   "Task_SetIndexedDate",   "Task_RepeatMode",            "Task_SetRepeatMode",
    "Task_SetLocked",     "Task_SetPriority",      "Task_IndexedTime",           "Task_SetIndexedTime",
    "Task_SetChecked",    "Task_NearestAlarm",     "Task_SetHasSpecificTime",    "Task_SetAlarmMode",
    "Task_SetRepeatStatus", "Task_YearlyRepeatMode", "Task_SetYearlyRepeatMode", "Task_RedefineMaster",
    "Task_MakeLikeMaster", "Task_SetHasCheckbox",  "Task_SetUncertainty",        "Task_SetDontPurge",
    "Task_ResetRequesterAndID", "Task_SameRequesterAndID", "Task_CrossesMidnight", "Task_NearestMatchingTaskDate",
    "Task_CanDeleteAtWill", "Task_HasAttachments", "Task_HasEditorViewables", "Task_CleanTaskLists",
    "Task_InstalledReceiver", "Task_DefaultInstallLocation", "Task_DefaultReceiverForSelf", "Task_NeedsInstallEntry",
    "Task_ConvertToStandalone", "Task_NewTask", "Task_CopyIntoSystem", "Task_Attachments", "Task_SetAttachments",
    "Task_EditorViewables", "Task_SetEditorViewables", "Task_GoTo", "Task_Finalize", "Task_TimedAction",
};
static_assert(std::size(kNames) == std::size(kOperations));


// The automatic accessors: a field read or written, nothing else.
#define TASK_GETTER(op, expr) {operation_##op, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return expr(Ref(s)); }}
// Answers 0 or 1, as Get turns the stored bit into a truth value.
#define TASK_FLAG(op, flag) {operation_##op, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Get(Ref(s), Flag::flag); }}
// For setters that take a reference. SetAppointmentID takes a plain number and is therefore
// written out in the table.
#define TASK_SETTER(op, expr) \
  {operation_##op, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return expr(Ref(s), Ref(a.words[0])), Done(); }}
// TASK_GETTER returns its expression as a plain number; entries that answer a reference use this
// to get its word.
uint32_t ValueOf(RAMReference r) { return r.Value(); }
// As with the operations, the position decides the code word, here counted from kAccessorSlots:
// the first accessor has slot 60, code word 34260.
constexpr std::pair<OperationNumber, NativeRoutine> kAccessors[] = {
    TASK_GETTER(AppointmentID, AppointmentID),
    {operation_SetAppointmentID, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SetAppointmentID(Ref(s), W(a.words[0])), Done();
     }},
    {operation_Participants, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ValueOf(Participants(Ref(s))); }},
    TASK_SETTER(SetParticipants, SetParticipants),
    TASK_GETTER(Duration, task_fields::Duration),
    TASK_GETTER(RepeatStatus, RepeatStatus),
    {operation_Master, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ValueOf(Master(Ref(s))); }},
    TASK_SETTER(SetMaster, SetMaster),
    TASK_GETTER(AlarmMode, AlarmMode),
    {operation_Priority, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Priority(Ref(s))); }},
    TASK_GETTER(Uncertainty, Uncertainty),
    TASK_FLAG(HasSpecificTime, kHasSpecificTime),
    TASK_FLAG(HasCheckbox, kHasCheckbox),
    TASK_FLAG(Checked, kChecked),
    TASK_FLAG(NoExceptions, kNoExceptions),
    TASK_FLAG(WholeDaysOnly, kWholeDaysOnly),
    TASK_FLAG(RepeatsAreForever, kRepeatsAreForever),
    TASK_FLAG(DontChangeParticipants, kDontChangeParticipants),
    TASK_FLAG(MakeAlternativeHoliday, kMakeAlternativeHoliday),
    TASK_FLAG(Locked, kLocked),
    TASK_FLAG(DontPurge, kDontPurge),
    TASK_SETTER(SetTaskEditor, SetTaskEditor),
};
constexpr const char* kAccessorNames[] = {
    "Task_AppointmentID", "Task_SetAppointmentID", "Task_Participants", "Task_SetParticipants", "Task_Duration",
    "Task_RepeatStatus", "Task_Master", "Task_SetMaster", "Task_AlarmMode", "Task_Priority", "Task_Uncertainty",
    "Task_HasSpecificTime", "Task_HasCheckbox", "Task_Checked", "Task_NoExceptions", "Task_WholeDaysOnly",
    "Task_RepeatsAreForever", "Task_DontChangeParticipants", "Task_MakeAlternativeHoliday", "Task_Locked",
    "Task_DontPurge", "Task_SetTaskEditor",
};
// Checks the lengths only; the order of names and accessors has to be kept by hand.
static_assert(std::size(kAccessorNames) == std::size(kAccessors));
#undef TASK_GETTER
#undef TASK_FLAG
#undef TASK_SETTER

// Code words of the intrinsics follow the operations'.
constexpr uint32_t kAccessorSlots = 60;
// Slots 0 to 59 are for operations, 60 to 99 for accessors, and 100 on for intrinsics.
constexpr uint32_t kIntrinsicSlots = 100;
// The unused slots between the groups let a table grow without moving the code words of the next
// group; the assert stops the build once a group would run into its neighbour.
static_assert(std::size(kOperations) <= kAccessorSlots && kAccessorSlots + std::size(kAccessors) <= kIntrinsicSlots);

}  // namespace

// Joins both tables into one list built at compile time. The array is static, so the span handed
// out stays valid after the return.
std::span<const SystemMethod> TaskOperations() {
  static constexpr auto entries = [] {
    constexpr uint32_t own = std::size(kOperations);
    std::array<SystemMethod, own + std::size(kAccessors)> made{};
    for (uint32_t i = 0; i < own; ++i) made[i] = {kOperations[i].first.Value(), kNativeMethodKind, TaskCode(i)};
    for (uint32_t i = 0; i < std::size(kAccessors); ++i)
      made[own + i] = {kAccessors[i].first.Value(), kNativeMethodKind, TaskCode(kAccessorSlots + i)};
    // Sorted by operation number only after the code words are assigned, so each entry keeps the
    // word of its table position: the row at index 2 still leads to TaskCode(2) wherever it ends
    // up.
    std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
    return made;
  }();
  return entries;
}

// Uses the same slot arithmetic as TaskOperations, and the two must stay in step: an entry is of
// use only if its code word has a routine registered here.
void InstallTaskRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(TaskCode(i), kOperations[i].second);
    NativeCodeTable::RegisterRoutineName(kNames[i], TaskCode(i));
  }
  for (uint32_t i = 0; i < std::size(kAccessors); ++i) {
    NativeCodeTable::RegisterSystemRoutine(TaskCode(kAccessorSlots + i), kAccessors[i].second);
    NativeCodeTable::RegisterRoutineName(kAccessorNames[i], TaskCode(kAccessorSlots + i));
  }
  // The intrinsics belong to no operation table, so they are registered one by one. Their first
  // word is the task, or the master for the second, in the place where a method has its self.
  NativeCodeTable::RegisterSystemRoutine(TaskCode(kIntrinsicSlots), [](ArgumentWord t, A, uint32_t) -> ArgumentWord {
    return uint32_t(Task_DefaultStopDate(Ref(t)));
  });
  NativeCodeTable::RegisterSystemRoutine(TaskCode(kIntrinsicSlots + 1), [](ArgumentWord m, A a, uint32_t) -> ArgumentWord {
    return Task_ChangeMasterDateToMatchInstance(Ref(m), Ref(a.words[0])), Done();
  });
  NativeCodeTable::RegisterRoutineName("Task_DefaultStopDate", TaskCode(kIntrinsicSlots));
  NativeCodeTable::RegisterRoutineName("Task_ChangeMasterDateToMatchInstance", TaskCode(kIntrinsicSlots + 1));
}

void EnterTaskIntrinsics(IntrinsicTable table) {
  // These slots must match the two registered in InstallTaskRoutines, which is why both count from
  // kIntrinsicSlots.
  constexpr std::pair<IntrinsicNumber, uint32_t> kIntrinsics[] = {
      {intrinsic_DefaultStopDate, kIntrinsicSlots}, {intrinsic_ChangeMasterDateToMatchInstance, kIntrinsicSlots + 1}};
  for (const auto& [number, slot] : kIntrinsics) {
    // Without a table, or with one too short for the number, the intrinsic is left out. A number
    // equal to the count is accepted, so entries are numbered from 1.
    if (table.IsNil() || number.Value() > table.Count()) continue;
    // An entry pairs the code word with the register value cached for it.
    table.SetEntry(number.Value(), TransitionVector{TaskCode(slot), CachedRegisterForCodeMethod(TaskCode(slot))});
  }
}

// iDatebook and iCurrentTask are host globals of the view system, which
// binds them to the image's indexicals.
void EnterDatebookRoutines() {
  // Each call registers the routines of one class. The intrinsics are not entered here, since they
  // need a table and go through EnterTaskIntrinsics.
  InstallTaskRoutines();
  InstallDatebookRoutines();
  InstallTaskListRoutines();
  InstallSpecialRepeatingTaskRoutines();
  InstallMoonPhaseListRoutines();
  InstallScheduleBarRoutines();
  InstallScheduleBarIntervalRoutines();
  InstallDateButtonRoutines();
  InstallTaskDateChooserRoutines();
  InstallMasterFromExceptionButtonRoutines();
  InstallDatebookIconRoutines();
  InstallQuickEntryFieldRoutines();
  InstallTaskEditorRoutines();
  InstallTaskAnnotationRoutines();
  InstallAppointmentSceneRoutines();
  InstallTaskProxyRoutines();
  InstallDatebookSearchResultRoutines();
  InstallDatebookSceneRoutines();
  InstallTaskViewRoutines();
  InstallPurgeableTaskViewEnclosuresRoutines();
  InstallTodayButtonRoutines();
  InstallTaskTextMappingRoutines();
}
