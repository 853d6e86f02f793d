// Class Task (170): one item of the datebook. An appointment has a start
// time and a duration, an event covers whole days, a multi-day event is an
// event repeating daily or on weekdays between its start and stop dates,
// and a to-do has a checkbox and rolls forward until it is checked.
//
// A repeating item is one master holding the rule (repeatStatus 1); the
// occurrences are instance copies of it (2) made on demand and never
// scheduled; an occurrence changed or cancelled on its own is an exception
// (3), scheduled, pointing at its master and recording in its four
// exceptional flags which groups of fields differ. Notes, attachments,
// editor viewables and the what text are held by the master for its
// instances and exceptions; alarm mode, priority, uncertainty, locked and
// dontPurge are kept equal across a series; everything else is each task's.
//
// The task asks the datebook bound to iDatebook (TaskDatebook.h) about
// scheduling, exceptions and occurrences at every change.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "Task.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTaskClass = Task_;
inline constexpr uint32_t kTaskFixedWords = 18;

inline constexpr int32_t kNoDate = 0x7FFFFFFF;
inline constexpr uint32_t kUnspecificTime = 0xFFFFFFFF;
inline constexpr uint32_t kDayInMillisecs = 86400000;

// repeatStatus
inline constexpr uint32_t kRepeatNone = 0;
inline constexpr uint32_t kRepeatMaster = 1;
inline constexpr uint32_t kRepeatInstance = 2;
inline constexpr uint32_t kRepeatException = 3;

// The list and text fields held by the series.
enum class TaskField : uint32_t { kAttachments = 0, kEditorViewables = 1, kNotes = 2 };
// The small fields set one by one: 0 to 2 are 16-bit values, 3 to 8 flags.
enum class IntegerTaskField : uint32_t {
  kAlarmMode = 0,
  kPriority = 1,
  kUncertainty = 2,
  kDontPurge = 3,
  kLocked = 4,
  kExceptionalDate = 5,
  kExceptionalTime = 6,
  kExceptionalLocation = 7,
  kExceptionalParticipants = 8,
};

// The record handed to each exception when a field is set across a series.
struct SetOneIntegerFieldParams {
  uint32_t newValue;
  uint8_t fieldNumber;
};

// Defined with the view system's globals (SpecialButton), which reads it too.
extern RAMReference iCurrentTask;

// The stored record, field by field.
namespace task_fields {
uint32_t AppointmentID(RAMReference task);
void SetAppointmentID(RAMReference task, uint32_t id);
RAMReference RequesterField(RAMReference task);
void SetRequesterField(RAMReference task, RAMReference contact);
RAMReference Participants(RAMReference task);
void SetParticipants(RAMReference task, RAMReference list);
RAMReference TaskText(RAMReference task);
void SetTaskText(RAMReference task, RAMReference text);
RAMReference Description(RAMReference task);
void SetDescription(RAMReference task, RAMReference text);
int32_t StartDate(RAMReference task);
void SetStartDate(RAMReference task, int32_t date);
int32_t StopDate(RAMReference task);
void SetStopDate(RAMReference task, int32_t date);
uint32_t StartTime(RAMReference task);
void SetStartTime(RAMReference task, uint32_t time);
uint32_t Duration(RAMReference task);
void SetDuration(RAMReference task, uint32_t duration);
uint32_t RepeatModeField(RAMReference task);
void SetRepeatModeField(RAMReference task, uint32_t mode);
uint32_t AlarmMode(RAMReference task);
int32_t Priority(RAMReference task);
uint32_t Uncertainty(RAMReference task);
RAMReference ImageField(RAMReference task);
void SetImageField(RAMReference task, RAMReference image);
RAMReference Master(RAMReference task);
void SetMaster(RAMReference task, RAMReference master);
RAMReference NotesField(RAMReference task);
RAMReference AttachmentsField(RAMReference task);
RAMReference EditorViewablesField(RAMReference task);
uint32_t RepeatStatus(RAMReference task);
void SetRepeatStatusField(RAMReference task, uint32_t status);
RAMReference TaskEditorField(RAMReference task);
void SetTaskEditor(RAMReference task, RAMReference editor);

// The one-bit flags, in the record's order.
enum class Flag : uint32_t {
  kHasSpecificTime,
  kHasCheckbox,
  kChecked,
  kUpdateMaster,
  kDefaultStopDate,
  kWholeDaysOnly,
  kRepeatsAreForever,
  kNoExceptions,
  kOnlyRepeatYearly,
  kPossessiveEntity,
  kDontPurge,
  kDontChangeParticipants,
  kLocked,
  kSingleEntity,
  kExceptionalDate,
  kExceptionalTime,
  kExceptionalLocation,
  kExceptionalParticipants,
  kMakeAlternativeHoliday,
  kUndeletableTask,
};
bool Get(RAMReference task, Flag flag);
void Set(RAMReference task, Flag flag, bool value);
}  // namespace task_fields

bool Task_Exists(RAMReference object);

// The holder of notes, attachments, editor viewables and the what text:
// the master for an instance or exception, else the task.
RAMReference Task_Holder(RAMReference task);
// nil for a field number outside TaskField.
RAMReference Task_GetMasterOrSelfField(RAMReference task, uint32_t field);
// With copying, the value is copied near the holder first and the old value
// destroyed afterwards (so the holder's own value may be handed in).
// Answers whether anything was stored; false for an unknown field.
bool Task_SetMasterOrSelfField(RAMReference task, uint32_t field, RAMReference value, bool copy);

// Field numbers outside IntegerTaskField change nothing.
void Task_SetIntegerField(RAMReference task, uint32_t field, uint32_t value);
void Task_SetIntegerFieldAcrossRepeats(RAMReference task, uint32_t field, uint32_t value);
// After a change of time, location or participants: an instance becomes an
// exception with the flag of the field, or, with updateMaster or
// noExceptions, imposes itself on the series.
void Task_UpdateMasterOrMakeException(RAMReference task, uint32_t field);

uint32_t Task_Count(RAMReference task);
bool Task_CanDelete(RAMReference task);
void Task_SetCanDelete(RAMReference task, bool canDelete);
void Task_SetPriority(RAMReference task, int32_t priority);
void Task_SetUncertainty(RAMReference task, uint32_t uncertainty);
void Task_SetLocked(RAMReference task, bool locked);
void Task_SetDontPurge(RAMReference task, bool dontPurge);
void Task_SetChecked(RAMReference task, bool checked);
void Task_SetRepeatStatus(RAMReference task, uint32_t status);
void Task_SetDuration(RAMReference task, uint32_t duration);
// A fresh identity: the datebook's change seed as the appointment number
// (the seed then one more), the current user as requester when the device
// has an owner, else nil.
void Task_ResetRequesterAndID(RAMReference task);
bool Task_SameRequesterAndID(RAMReference task, RAMReference other);

// A copy of the series' list (nil without one).
RAMReference Task_SeriesListCopy(RAMReference task, uint32_t field);
// The holder's list (made near the task when missing, else emptied) takes
// the given list's elements, each made usable from it and the gone ones
// left out; an empty result is destroyed and nil stored.
void Task_SetMasterOrSelfListField(RAMReference task, RAMReference list, uint32_t field);
void Task_SetAttachments(RAMReference task, RAMReference list);
void Task_SetEditorViewables(RAMReference task, RAMReference list);
bool Task_HasAttachments(RAMReference task);
bool Task_HasEditorViewables(RAMReference task);
// RemoveInvalidEntries on the participants, attachments and editor
// viewables of the task and of its master.
void Task_CleanTaskLists(RAMReference task);
// False for an instance (never reinstalled by itself), else the inherited
// answer.
bool Task_NeedsInstallEntry(RAMReference task);
// The item becomes the current one and its editor card, when it names
// one, goes to it. (Showing it in the day view comes with the datebook's
// scene.)
void Task_GoTo(RAMReference task);
// A master destroys its exceptions; the participants are emptied and the
// editor dropped; the current task (or its master) gives up its editor
// viewables and stops being current; the datebook forgets the task.
void Task_Finalize(RAMReference task);

class IntrinsicTable;

std::span<const SystemMethod> TaskOperations();
void InstallTaskRoutines();
// DefaultStopDate and ChangeMasterDateToMatchInstance.
void EnterTaskIntrinsics(IntrinsicTable table);
