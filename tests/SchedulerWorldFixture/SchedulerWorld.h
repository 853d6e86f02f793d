// A cluster world in which actors run on their own stacks, for the tests of
// actors, the scheduler and semaphores. The board is powered on before
// anything of the world is made, so that every system global starts from
// its load-time value and RAM reads 0; when the world goes, the board
// restarts, so that nothing of it outlives the test. The actor-stack arena
// is laid out and the virtual clock stands at 100 s. Actors are of a class
// whose Main runs a body the test gives.
//
// With the scheduler (the default) iScheduler is the real scheduler, and a
// RunNext from the host runs the actors until nothing can happen any more;
// without it, the tests switch to actors themselves and iScheduler is nil.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/PoweredOnBoard.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace scheduler_world {

inline constexpr ClassNumber kBodyActorClass{1383};  // an Actor whose Main runs the test's body
inline constexpr CodeWord kBodyMainCode = SystemCode(4240);
inline constexpr CodeWord kNoBusyCursorCode = SystemCode(4245);

inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// What an actor runs; it is given Main's first argument.
using Body = std::function<void(ArgumentWord)>;

enum class Scheduling : uint8_t { kWithScheduler, kWithoutScheduler };

class SchedulerWorld {
 public:
  explicit SchedulerWorld(Scheduling scheduling = Scheduling::kWithScheduler);
  ~SchedulerWorld();
  SchedulerWorld(const SchedulerWorld&) = delete;
  SchedulerWorld& operator=(const SchedulerWorld&) = delete;

  // A new actor of the class (the body actor class or one inheriting its
  // Main) that runs the body; nil parameters make the class's default one.
  RAMReference NewActorWith(Body body, const NewActorParameters* parameters, ClassNumber k = kBodyActorClass);
  // A new actor with the default stack and the priority.
  RAMReference NewActor(std::function<void()> body, int16_t priority = 0, ClassNumber k = kBodyActorClass);

  // The host's RunNext: returns once nothing can happen any more.
  static void RunNextFromHost();
  static std::vector<RAMReference> ReadyList();
  // After a host's RunNext: control is back, every actor ended and buried.
  static bool AllEnded();

 private:
  PoweredOnBoard board_;

 public:
  ClusterWorld world;
};

}  // namespace scheduler_world
