// A cluster world with the real scheduler and semaphore classes and actors
// on their own stacks, for the tests of semaphores, the pending stack and
// the work run soon. Actors are of a class whose Main runs a body the test
// gives; a RunNext from the host runs them until nothing can happen any
// more.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace semaphore_world {

inline constexpr ClassNumber kBodyActorClass{1383};  // an Actor whose Main runs the test's body
// Each code word ties a native routine, registered in the world's constructor, to the place that
// calls it: the first to an operation of the body actor class, the second to the entry of an
// intrinsic.
inline constexpr CodeWord kBodyMainCode = SystemCode(4240);
inline constexpr CodeWord kNoBusyCursorCode = SystemCode(4245);

inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

// The static inside an inline function gives one map shared by all who include this header. The
// key is the actor's reference. The bodies capture locals of a test by reference, so the world
// clears the map at both ends of its life and none outlives its test.
inline std::map<uint32_t, std::function<void()>>& Bodies() {
  static std::map<uint32_t, std::function<void()>> bodies;
  return bodies;
}

// `self` is the actor whose Main is running. An actor without a body returns at once and so ends.
// Insertion into a std::map leaves existing elements where they are, so a running body may itself
// create actors.
inline ArgumentWord BodyMain(ArgumentWord self, const ArgumentWords&, uint32_t) {
  auto body = Bodies().find(uint32_t(self));
  if (body != Bodies().end()) body->second();
  return 0;
}

using Log = std::vector<std::string>;

// The world sets up and tears down globals of the kernel, the board and the stacks, so only one
// may exist at a time; a copy would reset them twice and is ruled out.
class SemaphoreWorld {
 public:
  SemaphoreWorld() {
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    ResetActorSwitch();
    PowerStandIn::Reset();
    ExceptionServer::Reset();
    Board::ResetClock();
    // The clock starts at 100000 ms, not at zero.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
    NativeCodeTable::RegisterSystemRoutine(kBodyMainCode, &BodyMain);
    world.classes.DefineClass(kBodyActorClass, {.precedence = {3, 1}, .operations = {NativeEntry(0x3e4, kBodyMainCode)}});
    // Sorted insertion drives the busy cursor, which touch input owns.
    NativeCodeTable::RegisterSystemRoutine(kNoBusyCursorCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{kNoBusyCursorCode, 0});
    // The sizes of the fixed fields have to be known before the first instance of a class is
    // created; a test that uses further classes sets theirs in its own constructor.
    for (ClassNumber k : {kActorClass, kBodyActorClass}) world.SetFixedWords(k, Actor::fieldWords);
    world.SetFixedWords(kSchedulerClass, SchedulerFields::fieldWords);
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    world.SetFixedWords(kObjectListClass, 0);
    gCurrentCluster = world.NewCluster();
    transientCluster = gCurrentCluster;
    currentActor = iUserActor = iScheduler = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    failQueueCount = 0;
    runSoonFalseLevel = 0;
    runSoonDisabled = 0;
    mustPowerDown = 0;
    runSoonQueue = RunQueue{};
    userRunQueue = RunQueue{};
    ResetPendingSemaphores();
    Bodies().clear();
    ClearDebugLog();
    waitingForSomeone = true;  // Init clears it
    // Creating the scheduler comes last, as it needs the class sizes, the current cluster and the
    // emptied queues set up above.
    iScheduler = Ref(ClassMethod(kSchedulerClass, kNewClassOperation, Arguments(0)));
  }
  // The body runs before the members are destroyed, so the global references are set to nil while
  // the classes and clusters they point into still exist.
  ~SemaphoreWorld() {
    currentActor = iUserActor = iScheduler = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    Bodies().clear();
    ResetPendingSemaphores();
    PowerStandIn::Reset();
    ExceptionServer::Reset();
    Board::ResetClock();
    ResetActorSwitch();
    ResetStackArena();
  }
  SemaphoreWorld(const SemaphoreWorld&) = delete;
  SemaphoreWorld& operator=(const SemaphoreWorld&) = delete;

  // The body is stored after the creation because its key is the new actor's reference, so the
  // actor must not run before this method returns. The parameters live on the caller's stack and
  // are needed during the call alone.
  RAMReference NewActor(std::function<void()> body, int16_t priority = 0, ClassNumber k = kBodyActorClass) {
    NewActorParameters parameters{kDefaultActorStackSize, priority, 0};
    RAMReference actor = Ref(ClassMethod(k, kNewClassOperation, Arguments(&parameters)));
    Bodies()[actor.Value()] = std::move(body);
    return actor;
  }
  void RunNextFromHost() { ClassMethod(kSchedulerClass, kRunNextClassOperation); }
  // The scheduler object is itself the list of ready actors. List positions count from 1, so the
  // loop runs up to and including the count.
  std::vector<RAMReference> ReadyList() {
    std::vector<RAMReference> ready;
    for (uint32_t i = 1; i <= list_support::CountOf(iScheduler); ++i) ready.push_back(list_support::AtOf(iScheduler, i));
    return ready;
  }
  // The waiting actors of a semaphore, first to last.
  static std::vector<RAMReference> Waiters(RAMReference semaphore) {
    std::vector<RAMReference> waiters;
    for (uint32_t i = 1; i <= list_support::CountOf(semaphore); ++i)
      waiters.push_back(list_support::AtOf(semaphore, i));
    return waiters;
  }
  // The answer is cut to 32 bits first and then read as signed, so 0xfffffffe comes out as -2.
  static int32_t Count(RAMReference semaphore) {
    return int32_t(uint32_t(ObjectMethod(semaphore.Value(), kReleaseCountOperation)));
  }
  static void Access(RAMReference semaphore) { ObjectMethod(semaphore.Value(), kAccessOperation); }
  static RAMReference Release(RAMReference semaphore) { return Ref(ObjectMethod(semaphore.Value(), kReleaseOperation)); }
  // After a host's RunNext: control is back, every actor ended and buried.
  bool AllEnded() {
    return currentActor.IsNil() && ReadyList().empty() && StackArenaUsedSegments().empty() && !waitingForSomeone;
  }

  ClusterWorld world;
  Log log;
};

}  // namespace semaphore_world
