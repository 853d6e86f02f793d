#include "TaskTimeWorld.h"

#include "../../BuildingBlocks/Time/TimeWorld.h"

namespace task_world {
namespace {

class Environment : public TimeEnvironment, private TimeWorld {
 public:
  ClusterWorld& World() override { return world; }
  void BindOffset() override { TimeWorld::BindOffset(); }
};

}  // namespace

std::unique_ptr<TimeEnvironment> NewTimeEnvironment() { return std::make_unique<Environment>(); }
int32_t PackDate(uint32_t day, uint32_t month, uint32_t year) { return TimeClasses::Pack(day, month, year); }

}  // namespace task_world
