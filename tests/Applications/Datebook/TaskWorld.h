// Test support: a time world with the task class entered and iDatebook
// bound to a small recording datebook. The datebook keeps the scheduled
// tasks and each master's exceptions, hands out the change seed, answers
// occurrences by the master's clamped rule between its start and stop
// dates, and records every notice it is sent (operation and task) so that
// tests can check what a change told it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TaskTimeWorld.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "Applications/Datebook/TaskDates.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace task_world {

// Tests can compare whole notice lists in order, because equality covers both the operation's text
// and the task's reference value. An operation that names no task is entered with task 0.
struct Notice {
  std::string what;
  uint32_t task;
  bool operator==(const Notice&) const = default;
};

// Tasks are held by raw reference value, so the lists record identity only and keep no object
// alive.
struct RecordingDatebook {
  std::vector<Notice> notices;
  std::vector<uint32_t> scheduled;
  std::map<uint32_t, std::vector<uint32_t>> exceptions;  // by master
  uint32_t seed = 1000;
  // These bounds are only what MinDate and MaxDate answer; the NearestInstanceDate routine below
  // clamps to the master's own start and stop instead.
  int32_t minDate = -100000, maxDate = 200000;

  // Every copy of the task goes, from the schedule and from each master's list. A list kept under
  // the task's own value, when it is itself a master, stays.
  void Forget(uint32_t task) {
    scheduled.erase(std::remove(scheduled.begin(), scheduled.end(), task), scheduled.end());
    for (auto& [master, list] : exceptions) list.erase(std::remove(list.begin(), list.end(), task), list.end());
  }
  size_t Count(const std::string& what) const {
    return size_t(std::count_if(notices.begin(), notices.end(), [&](const Notice& n) { return n.what == what; }));
  }
};

// The routines in DefineDatebook are captureless lambdas, so they reach the recorder through this
// pointer. There is one for the whole test program: a second TaskWorld alive at the same time
// would take it over, and the end of either would set it to null.
inline RecordingDatebook* gDatebook = nullptr;

// A plain object of two words, standing for notes, texts and contacts.
inline constexpr ClassNumber kThingClass{2244};  // provisional test class
// An attachment that counts the timed actions it is sent.
inline constexpr ClassNumber kActingThingClass{2245};  // provisional test class
inline uint32_t gActed = 0;

// Asks TaskWorld for the datebook itself in place of the recording one.
struct RealDatebook {};

class TaskWorld {
 public:
  TaskWorld() : TaskWorld(false) {}
  explicit TaskWorld(RealDatebook) : TaskWorld(true) {}

 private:
  // The order matters: classes are defined before any object is made of them, and gDatebook points
  // at a fresh recorder before iDatebook can be sent anything. With the real datebook the recorder
  // is still reset, and NewMaster and NewOccurrence still write to it, not to the real one.
  explicit TaskWorld(bool real) : environment(NewTimeEnvironment()), world(environment->World()) {
    using namespace native_routine_table;
    InstallTaskRoutines();
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TaskOperations()) operations.push_back(m.Entry());
    // The task and, after it, its mixins as far as this world has them.
    world.classes.DefineClass(kHasTimedActionClassNumber, {.precedence = {1}});
    world.SetFixedWords(kHasTimedActionClassNumber, 0);
    world.classes.DefineClass(kTaskClass, {.precedence = {kHasTimedActionClassNumber.Value(), 1}, .operations = operations});
    world.SetFixedWords(kTaskClass, kTaskFixedWords);
    world.classes.DefineClass(kThingClass, {.precedence = {1}});
    world.SetFixedWords(kThingClass, 2);
    // The code must stay apart from those DefineDatebook hands out upward from 34560; its thirteen
    // rows end at 34572.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(34590), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      ++gActed;
      return 0;
    });
    world.classes.DefineClass(kActingThingClass,
                              {.precedence = {kHasTimedActionClassNumber.Value(), 1},
                               .operations = {NativeEntry(operation_TimedAction.Value(), SystemCode(34590))}});
    world.SetFixedWords(kActingThingClass, 0);
    if (real)
      environment->DefineDatebookClasses();
    else
      DefineDatebook();
    cluster = world.NewCluster();
    environment->BindOffset();
    datebook = RecordingDatebook{};
    gDatebook = &datebook;
    gActed = 0;
    iDatebook = Object_NewNear(kDatebookClass, cluster, 0);
    iCurrentUser = nilObject;
  }

 public:
  // The body runs before the members are destroyed, so the globals let go of this world's objects
  // and recorder while these still exist.
  ~TaskWorld() {
    iDatebook = nilObject;
    iCurrentTask = nilObject;
    iCurrentUser = nilObject;
    gDatebook = nullptr;
  }

  static constexpr ClassNumber kHasTimedActionClassNumber = ClassNumber(HasTimedAction_);

  // The task is not entered in the schedule, so IsScheduled answers 0 for it until ScheduleTask is
  // sent or a test adds it to the list.
  RAMReference NewTask(int32_t start, int32_t stop = kNoDate) {
    RAMReference task = Object_NewNear(kTaskClass, cluster, 0);
    task_fields::SetStartDate(task, start);
    task_fields::SetStopDate(task, stop);
    task_fields::SetStartTime(task, kUnspecificTime);
    return task;
  }
  RAMReference NewThing(uint32_t value) {
    RAMReference thing = Object_NewNear(kThingClass, cluster, 0);
    WriteWordField(thing, 0, value);
    return thing;
  }
  // A scheduled master with the mode from start to stop.
  RAMReference NewMaster(uint32_t mode, int32_t start, int32_t stop) {
    // The master goes straight into the schedule list, without ScheduleTask, so the setup leaves
    // no notice for a test to trip over.
    RAMReference master = NewTask(start, stop);
    task_fields::SetRepeatModeField(master, mode);
    task_fields::SetRepeatStatusField(master, kRepeatMaster);
    datebook.scheduled.push_back(master.Value());
    return master;
  }
  // An occurrence of the master on the date: an instance, or, scheduled
  // and entered among the master's, an exception.
  RAMReference NewOccurrence(RAMReference master, int32_t date, bool exception) {
    // Copying the master brings along its repeat mode, but also its status and its whole date
    // range. Those are overwritten below, so that the occurrence is no second master and covers
    // one day only.
    RAMReference task = Object_CopyNear(master, master);
    task_fields::SetMaster(task, master);
    task_fields::SetStartDate(task, date);
    task_fields::SetStopDate(task, date);
    task_fields::SetRepeatStatusField(task, exception ? kRepeatException : kRepeatInstance);
    if (exception) {
      // The same two entries are made as by the SetTaskException routine, but without a notice.
      datebook.exceptions[master.Value()].push_back(task.Value());
      datebook.scheduled.push_back(task.Value());
    }
    return task;
  }
  // The arguments turn round on the way: Date(2000, 2, 1) calls PackDate(1, 2, 2000).
  static int32_t Date(uint32_t year, uint32_t month, uint32_t day) { return PackDate(day, month, year); }

  // Must be declared before world, which the constructor binds to a part of it; members are
  // initialized in declaration order.
  std::unique_ptr<TimeEnvironment> environment;
  ClusterWorld& world;
  RAMReference cluster;
  RecordingDatebook datebook;

 private:
  void DefineDatebook() {
    using namespace native_routine_table;
    struct Row {
      OperationNumber number;
      NativeRoutine routine;
    };
    static const Row rows[] = {
        {operation_ItemChanged, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           gDatebook->notices.push_back({"ItemChanged", W(a.words[0])});
           return 0;
         }},
        {operation_UpdateTimedActions, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
           gDatebook->notices.push_back({"UpdateTimedActions", 0});
           return 0;
         }},
        {operation_EachException, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           const auto function = reinterpret_cast<EachExceptionFunction>(a.words[1]);
           // The walk goes over a copy, since the function may send ForgetTask or SetTaskException
           // and so change the list under it. An exception removed meanwhile is still visited. A
           // master without exceptions gets an empty list and the answer 0; a nonzero result from
           // the function ends the walk and is passed back.
           const std::vector<uint32_t> list = gDatebook->exceptions[W(a.words[0])];
           for (uint32_t exception : list)
             if (uint32_t stop = function(RAMReference(exception), P<void>(a.words[2])); stop != 0) return stop;
           return 0;
         }},
        {operation_NearestInstanceDate, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           const RAMReference master = Ref(a.words[0]);
           // Dates and direction travel as unsigned words and are turned back to signed here, as
           // both may be negative.
           const int32_t date = int32_t(W(a.words[1])), direction = int32_t(W(a.words[2]));
           const int32_t start = task_fields::StartDate(master), stop = task_fields::StopDate(master);
           // Clamping keeps the search inside the master's range. With start 100, stop 200 and
           // date 50, forward searches 100 to 200, while backward gets 100 to 50, which holds no
           // date.
           const auto forward = [&] { return Task_NearestMatchingTaskDate(master, std::max(date, start), stop, true, start, true); };
           const auto backward = [&] { return Task_NearestMatchingTaskDate(master, start, std::min(date, stop), false, start, true); };
           if (direction > 0) return uint32_t(forward());
           if (direction < 0) return uint32_t(backward());
           // Direction 0 asks for the nearer side. For date 10 with 7 before and 12 after, 2 is
           // less than 3 and 12 wins; with 8 and 12 the distances tie and the earlier date, 8, is
           // returned. If neither side has one, the answer is kNoDate. The distances are taken in
           // 64 bits so that they cannot overflow.
           const int32_t after = forward(), before = backward();
           if (before == kNoDate) return uint32_t(after);
           if (after == kNoDate) return uint32_t(before);
           return uint32_t(int64_t(after) - date < int64_t(date) - before ? after : before);
         }},
        {operation_ScheduleTask, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           gDatebook->notices.push_back({"ScheduleTask", W(a.words[0])});
           // No check for duplicates: a task scheduled twice stands twice, and CancelTask or
           // ForgetTask takes out both.
           gDatebook->scheduled.push_back(W(a.words[0]));
           return 0;
         }},
        {operation_IsScheduled, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           const auto& s = gDatebook->scheduled;
           return std::find(s.begin(), s.end(), W(a.words[0])) != s.end();
         }},
        {operation_CancelTask, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           gDatebook->notices.push_back({"CancelTask", W(a.words[0])});
           // Only the schedule is touched; a cancelled exception stays in its master's list,
           // unlike one that is forgotten.
           auto& s = gDatebook->scheduled;
           s.erase(std::remove(s.begin(), s.end(), W(a.words[0])), s.end());
           return 0;
         }},
        {operation_SetTaskException, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           const RAMReference task = Ref(a.words[0]);
           const bool exceptional = W(a.words[1]) != 0;
           gDatebook->notices.push_back({exceptional ? "SetTaskException true" : "SetTaskException false", task.Value()});
           // The notice is recorded in any case, but only an instance is promoted. Its status then
           // changes, so a second call with true adds no duplicate entries. A call with false
           // changes nothing but the notices.
           if (exceptional && task_fields::RepeatStatus(task) == kRepeatInstance) {
             task_fields::SetRepeatStatusField(task, kRepeatException);
             task_fields::SetStopDate(task, task_fields::StartDate(task));
             gDatebook->exceptions[task_fields::Master(task).Value()].push_back(task.Value());
             gDatebook->scheduled.push_back(task.Value());
           }
           return 0;
         }},
        {operation_ChangeSeed, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gDatebook->seed; }},
        {operation_SetChangeSeed, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           gDatebook->seed = W(a.words[0]);
           return 0;
         }},
        {operation_MinDate, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(gDatebook->minDate); }},
        {operation_MaxDate, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(gDatebook->maxDate); }},
        {operation_ForgetTask, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
           gDatebook->notices.push_back({"ForgetTask", W(a.words[0])});
           gDatebook->Forget(W(a.words[0]));
           return 0;
         }},
    };
    std::vector<MethodEntry> operations;
    for (uint32_t i = 0; i < std::size(rows); ++i) {
      // The routine and its method entry must carry the same code, which follows from the row's
      // position. The later sort cannot part them, since each entry holds its own code.
      NativeCodeTable::RegisterSystemRoutine(SystemCode(34560 + i), rows[i].routine);
      operations.push_back(NativeEntry(rows[i].number.Value(), SystemCode(34560 + i)));
    }
    // Orders the entries by operation number alone, masking off the other bits of the word, so the
    // rows above may stand in any order.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) {
                return (a.word0 & MethodEntry::operationNumberMask) < (b.word0 & MethodEntry::operationNumberMask);
              });
    // The object itself has no fields; all state lives in the recorder behind gDatebook.
    world.classes.DefineClass(kDatebookClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kDatebookClass, 0);
  }
};

}  // namespace task_world
