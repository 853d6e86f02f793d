/*
 * Builds a small kernel world in which actors run bodies given as host functions. The constructor
 * prepares stacks, clock, classes and clusters, and can create the scheduler; NewActor then makes
 * an actor and files its body under the actor's reference. When the kernel starts the actor,
 * BodyMain looks that reference up and calls the body. ReadyList and AllEnded let a test see what
 * is left.
 */
#include "SchedulerWorldFixture/SchedulerWorld.h"

#include <map>
#include <utility>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace scheduler_world {

namespace {

// The bodies by actor; the test's own host state, which no restart touches.
std::map<uint32_t, Body>& Bodies() {
  static std::map<uint32_t, Body> bodies;
  return bodies;
}

// The entry method shared by the body actors. An actor without a stored body returns at once. The
// body runs in place in the map, whose entries do not move when it creates further actors.
ArgumentWord BodyMain(ArgumentWord self, const ArgumentWords& arguments, uint32_t) {
  auto body = Bodies().find(uint32_t(self));
  if (body != Bodies().end()) body->second(arguments.words[0]);
  return 0;
}

// Sorted insertion drives the busy cursor, which touch input owns.
ArgumentWord NoBusyCursor(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

}  // namespace

// The classes and their field sizes have to be set before the scheduler is created at the end,
// since creation depends on them.
SchedulerWorld::SchedulerWorld(Scheduling scheduling) {
  InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
  ResetActorSwitch();
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
  Bodies().clear();
  NativeCodeTable::RegisterSystemRoutine(kBodyMainCode, &BodyMain);
  world.classes.DefineClass(kBodyActorClass, {.precedence = {3, 1}, .operations = {NativeEntry(0x3e4, kBodyMainCode)}});
  NativeCodeTable::RegisterSystemRoutine(kNoBusyCursorCode, &NoBusyCursor);
  IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{kNoBusyCursorCode, 0});
  for (ClassNumber k : {kActorClass, kBodyActorClass}) world.SetFixedWords(k, Actor::fieldWords);
  world.SetFixedWords(kSchedulerClass, SchedulerFields::fieldWords);
  world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
  world.SetFixedWords(kObjectListClass, 0);
  gCurrentCluster = world.NewCluster();
  transientCluster = gCurrentCluster;
  // Drops what the setup logged, so that a test starts with an empty log.
  ClearDebugLog();
  if (scheduling == Scheduling::kWithScheduler) {
    // Set beforehand so that a scheduler whose Init fails to clear it is noticed, by AllEnded
    // among others.
    waitingForSomeone = true;  // Init clears it
    iScheduler = Ref(ClassMethod(kSchedulerClass, kNewClassOperation, Arguments(0)));
  }
}

SchedulerWorld::~SchedulerWorld() {
  Bodies().clear();
  ResetActorSwitch();
  ResetStackArena();
}

RAMReference SchedulerWorld::NewActorWith(Body body, const NewActorParameters* parameters, ClassNumber k) {
  RAMReference actor = Ref(ClassMethod(k, kNewClassOperation, Arguments(parameters)));
  // The key is known only once the actor exists, so the body has to be stored before the actor
  // first runs.
  Bodies()[actor.Value()] = std::move(body);
  return actor;
}

RAMReference SchedulerWorld::NewActor(std::function<void()> body, int16_t priority, ClassNumber k) {
  NewActorParameters parameters{kDefaultActorStackSize, priority, 0};
  // The wrapper discards the argument word. The parameters live on this stack frame and serve only
  // the creation call.
  return NewActorWith([body = std::move(body)](ArgumentWord) { body(); }, &parameters, k);
}

void SchedulerWorld::RunNextFromHost() { ClassMethod(kSchedulerClass, kRunNextClassOperation); }

std::vector<RAMReference> SchedulerWorld::ReadyList() {
  std::vector<RAMReference> ready;
  // The kernel's lists count from 1, so the last index is the count itself.
  for (uint32_t i = 1; i <= list_support::CountOf(iScheduler); ++i) ready.push_back(list_support::AtOf(iScheduler, i));
  return ready;
}

bool SchedulerWorld::AllEnded() {
  // An actor that is neither current nor ready would escape the first two tests; a stack segment
  // still in use gives it away.
  return currentActor.IsNil() && ReadyList().empty() && StackArenaUsedSegments().empty() && !waitingForSomeone;
}

}  // namespace scheduler_world
