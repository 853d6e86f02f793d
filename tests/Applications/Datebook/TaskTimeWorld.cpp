/*
 * Builds the world the task tests run in and gives them plain functions to work on it. Environment
 * inherits TimeWorld privately, so callers see only the TimeEnvironment interface that
 * NewTimeEnvironment returns. DefineDatebookClasses has to run before FireDueEvents or
 * PendingEventsFor, because it sets iTimedEvents, the list both of them use.
 */
#include "TaskTimeWorld.h"

#include "../../BuildingBlocks/Time/TimeWorld.h"
#include "Applications/Datebook/Datebook.h"
#include "Applications/Datebook/TaskList.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"

namespace task_world {
namespace {

class Environment : public TimeEnvironment, private TimeWorld {
 public:
  ClusterWorld& World() override { return world; }
  void BindOffset() override { TimeWorld::BindOffset(); }
  void DefineDatebookClasses() override {
    EnterTimedEventClasses(world);
    InstallDatebookRoutines();
    InstallTaskListRoutines();
    // A task list is a sorted object list, as the system's list of timed
    // events is.
    DefineClassWithMethods(world, TaskListClass(), {143, 20, 81, 65, 486, 1}, TaskListOperations(), kTaskListFixedWords);
    DefineClassWithMethods(world, kDatebookClass, {kHasTimedActionClass.Value(), 1}, DatebookOperations(), kDatebookFixedWords);
    // Made after the class definitions above, since an object can't be created from a class the
    // world doesn't know yet.
    iTimedEvents = Object_New(kTimedEventListClass, 0);
  }
};

}  // namespace

std::unique_ptr<TimeEnvironment> NewTimeEnvironment() { return std::make_unique<Environment>(); }
int32_t PackDate(uint32_t day, uint32_t month, uint32_t year) { return TimeClasses::Pack(day, month, year); }

void DefineClassWithMethods(ClusterWorld& world, ClassNumber number, std::vector<uint32_t> precedence,
                            std::span<const SystemMethod> methods, uint32_t words) {
  std::vector<MethodEntry> operations;
  for (const SystemMethod& m : methods) operations.push_back(m.Entry());
  world.classes.DefineClass(number, {.precedence = precedence, .operations = operations});
  world.SetFixedWords(number, words);
}

void FireDueEvents() { TimedEventList_TriggerDueEvents(iTimedEvents); }

std::vector<std::pair<int32_t, uint32_t>> PendingEventsFor(uint32_t target) {
  std::vector<std::pair<int32_t, uint32_t>> found;
  // List positions start at 1, so the loop includes the count itself. Events for other targets are
  // skipped, and the rest keep the list's order.
  for (uint32_t i = 1, n = list_calls::Count(iTimedEvents); i <= n; ++i) {
    const RAMReference event = list_calls::At(iTimedEvents, i);
    if (TimedEvent_Data(event).Value() != target) continue;
    const RAMReference moment = TimedEvent_EventTime(event);
    found.emplace_back(Time_Days(moment), Time_Milliseconds(moment));
  }
  return found;
}

void SetClock(int32_t date, uint32_t time) { SetLocalDateAndTime(date, time); }

}  // namespace task_world
