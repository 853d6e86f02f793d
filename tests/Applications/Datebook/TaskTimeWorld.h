// The time world of the task tests, kept behind a function: the time
// world's headers bring in the system's class header, whose operations
// share names with the task's, so the two never meet in one file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace task_world {

class TimeEnvironment {
 public:
  virtual ~TimeEnvironment() = default;
  virtual ClusterWorld& World() = 0;
  // The clock's offset object bound with offset 0.
  virtual void BindOffset() = 0;
  // The datebook, its task lists and the timed events entered, with an
  // empty system list of timed events (bound to iTimedEvents) that no
  // timer serves: FireDueEvents does what its timer's trigger would.
  virtual void DefineDatebookClasses() = 0;
};

// Defines the class in the world with the precedence, the methods and
// that many fixed words.
void DefineClassWithMethods(ClusterWorld& world, ClassNumber number, std::vector<uint32_t> precedence,
                            std::span<const SystemMethod> methods, uint32_t words);
void FireDueEvents();
// The moments (date, milliseconds) of the pending events for the target.
std::vector<std::pair<int32_t, uint32_t>> PendingEventsFor(uint32_t target);
void SetClock(int32_t date, uint32_t time);

std::unique_ptr<TimeEnvironment> NewTimeEnvironment();
int32_t PackDate(uint32_t day, uint32_t month, uint32_t year);

}  // namespace task_world
