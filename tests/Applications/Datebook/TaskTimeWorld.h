// The time world of the task tests, kept behind a function: the time
// world's headers bring in the system's class header, whose operations
// share names with the task's, so the two never meet in one file.
#pragma once

#include <cstdint>
#include <memory>

#include "ClassWorldFixture/ClusterWorld.h"

namespace task_world {

class TimeEnvironment {
 public:
  virtual ~TimeEnvironment() = default;
  virtual ClusterWorld& World() = 0;
  // The clock's offset object bound with offset 0.
  virtual void BindOffset() = 0;
};

std::unique_ptr<TimeEnvironment> NewTimeEnvironment();
int32_t PackDate(uint32_t day, uint32_t month, uint32_t year);

}  // namespace task_world
