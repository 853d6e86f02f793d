// Run-soon work breaking into an access at every object dispatch it makes:
// the work releases the semaphore, records a release at interrupt level,
// fails the accessing actor, or releases and then fails it. Whatever the
// point, the actor is never left waiting off the semaphore's list (a
// wake-up lost), comes out of its access running and in no list, and each
// release is counted once.
//
// Interrupts breaking in at the board's interrupt points of a wait, a
// release and the scheduler's switches and dozes in between keep the same
// promises, for Access and AccessAll, for a waiter failed (and so removed
// from the list) while the interrupt comes, and for an interrupt that wakes
// an actor which fails the waiter.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "SchedulerWorldFixture/PointInterrupt.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"

namespace {

using namespace semaphore_world;

constexpr CodeWord kCountingDispatchCode = SystemCode(4270);
constexpr CodeWord kInterruptionWorkCode = SystemCode(4271);

enum class Work { kRelease, kReleaseSoon, kFailSoon, kReleaseThenFailSoon };
const char* NameOf(Work work) {
  switch (work) {
    case Work::kRelease: return "Release";
    case Work::kReleaseSoon: return "ReleaseSoon";
    case Work::kFailSoon: return "FailSoon";
    case Work::kReleaseThenFailSoon: return "Release then FailSoon";
  }
  return "?";
}

// The object dispatches counted since the counter went into the dispatch
// slot; at the chosen one, the work is queued as an interrupt would queue
// it, and the dispatch goes through the run-soon check.
struct Interruption {
  uint32_t at = 0;  // 0: count only
  uint32_t seen = 0;
  bool ran = false;
  Work work = Work::kRelease;
  RAMReference semaphore;
  RAMReference actor;
  RAMReference exception;
};
Interruption gInterruption;

ArgumentWord CountingDispatch(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t) {
  if (++gInterruption.seen == gInterruption.at) {
    Semaphore_RunSoon(false, TransitionVector{kInterruptionWorkCode, 0}, 0);
    return NativeCodeTable::Call(DispatcherCode::kCheckRunSoon, receiver, arguments, 0);
  }
  return NativeCodeTable::Call(DispatcherCode::kDispatchObjectMethod, receiver, arguments, 0);
}

ArgumentWord InterruptionWork(ArgumentWord, const ArgumentWords&, uint32_t) {
  gInterruption.ran = true;
  switch (gInterruption.work) {
    case Work::kRelease: ObjectMethod(gInterruption.semaphore.Value(), kReleaseOperation); break;
    case Work::kReleaseSoon: Semaphore_ReleaseSoon(gInterruption.semaphore); break;
    case Work::kReleaseThenFailSoon:
      ObjectMethod(gInterruption.semaphore.Value(), kReleaseOperation);
      [[fallthrough]];
    case Work::kFailSoon:
      Intrinsic(kFailSoonIntrinsic, gInterruption.actor.Value(), Arguments(gInterruption.exception.Value()));
      break;
  }
  return 0;
}

// Interrupts at the board's points (the mode restores that end masked
// sections, the interrupt-enable stores, the dozes): a software request is
// held raised, so that every point where interrupts are enabled takes it,
// kMaximumInterruptsPerPoint times over; the vector's calls so count the
// points. At the chosen one the vector does interrupt-level work once and
// lowers the request.
enum class PointWork { kReleaseSoon, kRunSoonRelease };
const char* NameOf(PointWork work) {
  return work == PointWork::kReleaseSoon ? "ReleaseSoon" : "run-soon Release";
}
struct PointInterruption {
  uint32_t at = 0;  // 0: count only
  uint32_t calls = 0;
  bool ran = false;
  PointWork work = PointWork::kReleaseSoon;
};
PointInterruption gPoint;

uint32_t PointsSeen() { return gPoint.calls / Board::kMaximumInterruptsPerPoint; }

void PointVector() {
  const uint32_t code = Board::ReadCauseExceptionCode();
  if (Board::TakeModeSwitchTrap(code)) return;
  if (code != Board::kExceptionInterrupt) {
    ADD_FAILURE() << "exception " << code << " at an interrupt point";
    return;
  }
  const uint32_t point = gPoint.calls++ / Board::kMaximumInterruptsPerPoint + 1;
  if (point != gPoint.at || gPoint.ran) return;
  gPoint.ran = true;
  Board::WriteCause(Board::ReadCause() & ~Board::kCauseSoftwareLow);
  switch (gPoint.work) {
    case PointWork::kReleaseSoon: Semaphore_ReleaseSoon(gInterruption.semaphore); break;
    case PointWork::kRunSoonRelease:
      gInterruption.work = Work::kRelease;
      Semaphore_RunSoon(false, TransitionVector{kInterruptionWorkCode, 0}, 0);
      break;
  }
}

class SemaphoreInterleavingTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  SemaphoreInterleavingTest() {
    NativeCodeTable::RegisterSystemRoutine(kCountingDispatchCode, &CountingDispatch);
    NativeCodeTable::RegisterSystemRoutine(kInterruptionWorkCode, &InterruptionWork);
    gInterruption = {};
    semaphore_ = NewSemaphore(0);
    exception_ = world.classes.World().NewObject(ClassNumber(600), 8);
  }

  // What the accessing actor saw; kept here, as the actor may finish after
  // the call that started it has returned.
  struct Outcome {
    bool passed = false;
    RAMReference failure;
    // Once out of its access, whichever way: running, waiting for nothing,
    // in no list.
    bool runningAfter = false;
  };
  Outcome outcome;
  RAMReference semaphore_;
  RAMReference exception_;

  // An actor accesses a semaphore of count 0 (with Access or AccessAll),
  // counting dispatches from its access on; the work breaks in at `at`.
  void AccessInterrupted(OperationNumber access, Work work, uint32_t at) {
    ChangeOperationVector(DispatcherCode::kDispatchObjectMethod);
    gInterruption = {};
    gInterruption.at = at;
    gInterruption.work = work;
    // One semaphore and one exception for every case: the fixture's
    // locators are few. The count starts at 0 each time.
    Semaphore_SetReleaseCount(semaphore_, 0);
    gInterruption.semaphore = semaphore_;
    gInterruption.exception = exception_;
    outcome = {};
    gInterruption.actor = NewActor([this, access] {
      outcome.failure = Try([&] {
        ChangeOperationVector(kCountingDispatchCode);
        ObjectMethod(gInterruption.semaphore.Value(), access);
        outcome.passed = true;
      });
      const RAMReference self = currentActor;
      const std::vector<RAMReference> ready = ReadyList();
      outcome.runningAfter = Actor(self).Status() == kRunning && Actor(self).WaitingFor().IsNil() &&
                             std::find(ready.begin(), ready.end(), self) == ready.end() &&
                             Waiters(gInterruption.semaphore).empty();
    });
    RunNextFromHost();
    // Work queued while the switch dozed for the last time waits for the
    // host's next turn, as the simulator's next tick gives it.
    if (!gInterruption.ran && at != 0) RunNextFromHost();
    // The host's own dispatches are not counted.
    if (gDispatchVectorBlock[kDispatchObjectMethodSlot] == kCountingDispatchCode)
      ChangeOperationVector(DispatcherCode::kDispatchObjectMethod);
  }

  // Dispatches from the access until the host has control again, with no
  // work breaking in: the actor waits, and a release from the host ends it.
  uint32_t DispatchesOfAWait(OperationNumber access) {
    AccessInterrupted(access, Work::kRelease, 0);
    const uint32_t seen = gInterruption.seen;
    Release(gInterruption.semaphore);
    RunNextFromHost();
    EXPECT_TRUE(AllEnded());
    return seen;
  }
};

TEST_F(SemaphoreInterleavingTest, WorkBreakingInAtAnyDispatchOfAnAccessLosesNoWakeupAndNoRelease) {
  struct Access {
    const char* name;
    OperationNumber operation;
  } accesses[] = {{"Access", kAccessOperation}, {"AccessAll", kAccessAllOperation}};
  for (const Access& access : accesses) {
    DispatchesOfAWait(access.operation);  // the first wait also grows the semaphore's list
    const uint32_t points = DispatchesOfAWait(access.operation);
    ASSERT_GE(points, 3u) << access.name;
    for (Work work : {Work::kRelease, Work::kReleaseSoon, Work::kFailSoon, Work::kReleaseThenFailSoon}) {
      for (uint32_t at = 1; at <= points; ++at) {
        SCOPED_TRACE(testing::Message() << access.name << " interrupted by " << NameOf(work) << " at dispatch " << at);
        AccessInterrupted(access.operation, work, at);
        ASSERT_TRUE(gInterruption.ran);
        const RAMReference semaphore = gInterruption.semaphore;
        const RAMReference actor = gInterruption.actor;
        if (ActorExists(actor)) {
          // Still there: it must be waiting on the list, or the wake-up is lost.
          EXPECT_FALSE(Actor(actor).Status() == kWaiting && Waiters(semaphore).empty()) << "waits off the list";
          ADD_FAILURE() << "the actor did not finish its access (status " << Actor(actor).Status() << ")";
          Release(semaphore);
          RunNextFromHost();
          continue;
        }
        EXPECT_TRUE(Waiters(semaphore).empty());
        EXPECT_TRUE(outcome.runningAfter);
        if (work == Work::kFailSoon || work == Work::kReleaseThenFailSoon) {
          EXPECT_EQ(outcome.failure, gInterruption.exception);
          EXPECT_FALSE(outcome.passed);
          // A waiter failed gives its place back. A release before the
          // access began is left for the next one; one that woke the actor
          // went with it, as with FailSoon on any actor released already.
          const bool releaseLeft = work == Work::kReleaseThenFailSoon && at == 1;
          EXPECT_EQ(Count(semaphore), releaseLeft ? 1 : 0);
        } else {
          EXPECT_TRUE(outcome.passed);
          EXPECT_TRUE(outcome.failure.IsNil());
          EXPECT_EQ(Count(semaphore), 0) << "the one release is taken once";
        }
        EXPECT_TRUE(AllEnded());
      }
    }
  }
}

// A waiter and a releaser run on one semaphore of count 0 while an
// interrupt releases it too, at each point of the run in turn: the waiter's
// access, the releaser's Release, the switches and dozes of RunNext between
// them. Whatever the point, both actors finish, the waiter is never left
// off the list, and of two releases against one access exactly one is left.
TEST_F(SemaphoreInterleavingTest, AnInterruptAtAnyInterruptPointOfAWaitAndARelease) {
  struct Case {
    const char* name;
    int16_t waiterPriority;
    int16_t releaserPriority;  // 0: released from interrupt level before the run
  } cases[] = {
      {"the waiter first", 2, 1},
      {"the releaser first", 1, 2},
      {"a release pending from interrupt level", 1, 0},
  };
  Board::SetExceptionVector(&PointVector, Board::ModeSwitchService::kPlain);
  const auto run = [this](const Case& c, PointWork work, uint32_t at) {
    gInterruption = {};
    gInterruption.semaphore = semaphore_;
    gPoint = {};
    gPoint.at = at;
    gPoint.work = work;
    Semaphore_SetReleaseCount(semaphore_, 0);
    outcome = {};
    gInterruption.actor = NewActor(
        [this] {
          Access(gInterruption.semaphore);
          outcome.passed = true;
        },
        c.waiterPriority);
    if (c.releaserPriority != 0)
      NewActor([] { Release(gInterruption.semaphore); }, c.releaserPriority);
    else
      Semaphore_ReleaseSoon(semaphore_);
    Board::WriteStatus(Board::kStatusInterruptEnable | kMaskSoftwareLow);
    Board::WriteCause(Board::ReadCause() | Board::kCauseSoftwareLow);
    RunNextFromHost();
    Board::WriteCause(Board::ReadCause() & ~Board::kCauseSoftwareLow);
    Board::WriteStatus(0);
    // Work queued at the last doze waits for the host's next turn, as the
    // simulator's next tick gives it.
    RunNextFromHost();
  };
  for (const Case& c : cases) {
    run(c, PointWork::kReleaseSoon, 0);  // the first run also grows the semaphore's list
    Release(semaphore_);
    run(c, PointWork::kReleaseSoon, 0);
    const uint32_t points = PointsSeen();
    ASSERT_GE(points, 3u) << c.name;
    Release(semaphore_);
    RunNextFromHost();
    ASSERT_TRUE(AllEnded()) << c.name;
    for (PointWork work : {PointWork::kReleaseSoon, PointWork::kRunSoonRelease}) {
      for (uint32_t at = 1; at <= points; ++at) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(work) << " at point " << at << " of " << points);
        run(c, work, at);
        ASSERT_TRUE(gPoint.ran) << PointsSeen() << " points";
        const RAMReference waiter = gInterruption.actor;
        if (ActorExists(waiter)) {
          EXPECT_FALSE(Actor(waiter).Status() == kWaiting && Waiters(semaphore_).empty()) << "waits off the list";
          ADD_FAILURE() << "the waiter did not finish its access (status " << Actor(waiter).Status() << ")";
          Release(semaphore_);
          RunNextFromHost();
          continue;
        }
        EXPECT_TRUE(outcome.passed);
        EXPECT_TRUE(Waiters(semaphore_).empty());
        EXPECT_EQ(Count(semaphore_), 1) << "two releases, one access";
        EXPECT_TRUE(AllEnded());
      }
    }
  }
  Board::SetExceptionVector(nullptr);
}

// A waiter (Access or AccessAll) on a semaphore of count 0, a second actor
// that releases it or fails the waiter, and an interrupt at each interrupt
// point of the run in turn, seen through the board's observer and taken by
// the exception server's dispatcher. The interrupt releases the semaphore
// (ReleaseSoon, or a Release run soon), or wakes a third actor that fails
// the waiter. Whatever the point, every actor ends, the list is empty, and
// each release is taken by one access or left in the count: a waiter
// failed while it waits gives its place back; one failed once released
// took its release with it; AccessAll takes what it finds.
enum class Second { kReleaser, kFailer };
enum class Interrupt { kReleaseSoon, kRunSoonRelease, kWakeFailer };
const char* NameOf(Interrupt interrupt) {
  switch (interrupt) {
    case Interrupt::kReleaseSoon: return "ReleaseSoon";
    case Interrupt::kRunSoonRelease: return "run-soon Release";
    case Interrupt::kWakeFailer: return "an actor woken to fail the waiter";
  }
  return "?";
}

// What the failer found when it failed the waiter.
struct Failing {
  RAMReference gate, failer;
  bool waiterStarted = false;  // set by the waiter's body
  bool existed = false, started = false, waited = false;
};
Failing gFailing;

void FailWaiter() {
  const RAMReference waiter = gInterruption.actor;
  gFailing.existed = ActorExists(waiter);
  gFailing.started = gFailing.waiterStarted;
  gFailing.waited = gFailing.existed && Actor(waiter).Status() == kWaiting;
  Intrinsic(kFailSoonIntrinsic, waiter.Value(), Arguments(gInterruption.exception.Value()));
}

TEST_F(SemaphoreInterleavingTest, AnInterruptAtAnyInterruptPointOfAnAccessAllAFailedWaiterAndAFailSoon) {
  struct Case {
    const char* name;
    OperationNumber access;
    int16_t waiterPriority;
    Second second;
    int16_t secondPriority;
    std::vector<Interrupt> interrupts;
  } cases[] = {
      {"AccessAll, the waiter first", kAccessAllOperation, 2, Second::kReleaser, 1,
       {Interrupt::kReleaseSoon, Interrupt::kRunSoonRelease}},
      {"AccessAll, the releaser first", kAccessAllOperation, 1, Second::kReleaser, 2,
       {Interrupt::kReleaseSoon, Interrupt::kRunSoonRelease}},
      {"Access, the waiter failed", kAccessOperation, 2, Second::kFailer, 1,
       {Interrupt::kReleaseSoon, Interrupt::kRunSoonRelease}},
      {"AccessAll, the waiter failed", kAccessAllOperation, 2, Second::kFailer, 1,
       {Interrupt::kReleaseSoon, Interrupt::kRunSoonRelease}},
      {"Access, the waiter first", kAccessOperation, 2, Second::kReleaser, 1, {Interrupt::kWakeFailer}},
      {"Access, the releaser first", kAccessOperation, 1, Second::kReleaser, 2, {Interrupt::kWakeFailer}},
      {"AccessAll, the waiter first", kAccessAllOperation, 2, Second::kReleaser, 1, {Interrupt::kWakeFailer}},
  };
  point_interrupt::PointInterrupt points;
  gFailing = {};
  gFailing.gate = NewSemaphore(0);
  uint32_t runPoints = 0;
  const auto run = [&](const Case& c, Interrupt interrupt, uint32_t at) {
    gInterruption = {};
    gInterruption.semaphore = semaphore_;
    gInterruption.exception = exception_;
    Semaphore_SetReleaseCount(semaphore_, 0);
    Semaphore_SetReleaseCount(gFailing.gate, 0);
    gFailing = {gFailing.gate, nilObject};
    outcome = {};
    point_interrupt::PointInterrupt::Arm(at, [this, interrupt] {
      switch (interrupt) {
        case Interrupt::kReleaseSoon: Semaphore_ReleaseSoon(semaphore_); break;
        case Interrupt::kRunSoonRelease:
          gInterruption.work = Work::kRelease;
          Semaphore_RunSoon(false, TransitionVector{kInterruptionWorkCode, 0}, 0);
          break;
        case Interrupt::kWakeFailer: Semaphore_ReleaseSoon(gFailing.gate); break;
      }
    });
    gInterruption.actor = NewActor(
        [this, access = c.access] {
          gFailing.waiterStarted = true;
          outcome.failure = Try([&] {
            ObjectMethod(gInterruption.semaphore.Value(), access);
            outcome.passed = true;
          });
        },
        c.waiterPriority);
    if (c.second == Second::kReleaser)
      NewActor([] { Release(gInterruption.semaphore); }, c.secondPriority);
    else
      NewActor(FailWaiter, c.secondPriority);
    // Above both, the failer runs as soon as the interrupt wakes it.
    if (interrupt == Interrupt::kWakeFailer)
      gFailing.failer = NewActor(
          [] {
            Access(gFailing.gate);
            FailWaiter();
          },
          3);
    RunNextFromHost();
    runPoints = point_interrupt::PointInterrupt::Points();
    // Work that came after the last doze, and an interrupt raised where
    // nothing more was admitted, wait for the host's next turn, as the
    // simulator's next tick gives it.
    if (point_interrupt::PointInterrupt::Raised() && !point_interrupt::PointInterrupt::Ran())
      Board::TakeAdmittedInterrupts();
    RunNextFromHost();
    // Counting only: the waiter waits for the interrupt's release, the
    // failer for its wake-up; the host gives both.
    if (at == 0) {
      if (ActorExists(gInterruption.actor)) Release(semaphore_);
      if (!gFailing.failer.IsNil() && ActorExists(gFailing.failer)) Release(gFailing.gate);
      RunNextFromHost();
    }
  };
  const uint32_t status = Board::ReadStatus();
  Board::WriteStatus(Board::kStatusInterruptEnable | kMaskSoftwareLow | kMaskIoController);
  for (const Case& c : cases) {
    for (Interrupt interrupt : c.interrupts) {
      run(c, interrupt, 0);  // the first run also grows the lists
      run(c, interrupt, 0);
      const uint32_t count = runPoints;
      ASSERT_GE(count, 3u) << c.name;
      ASSERT_TRUE(AllEnded()) << c.name;
      for (uint32_t at = 1; at <= count; ++at) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << NameOf(interrupt) << " at point " << at << " of " << count);
        run(c, interrupt, at);
        ASSERT_TRUE(point_interrupt::PointInterrupt::Ran());
        const RAMReference waiter = gInterruption.actor;
        if (ActorExists(waiter)) {
          EXPECT_FALSE(Actor(waiter).Status() == kWaiting && Waiters(semaphore_).empty()) << "waits off the list";
          ADD_FAILURE() << "the waiter did not finish its access (status " << Actor(waiter).Status() << ")";
          return;
        }
        EXPECT_TRUE(AllEnded());
        EXPECT_TRUE(Waiters(semaphore_).empty());
        const bool failing = c.second == Second::kFailer || interrupt == Interrupt::kWakeFailer;
        const int32_t releases = (c.second == Second::kReleaser ? 1 : 0) + (interrupt != Interrupt::kWakeFailer ? 1 : 0);
        if (failing && gFailing.existed && gFailing.started) {
          EXPECT_EQ(outcome.failure, gInterruption.exception) << "the failure surfaces";
        } else if (failing && gFailing.existed) {
          // Failed before it ran: the failure waits for the waiter to be
          // resumed, which it is only if its access waits.
          EXPECT_TRUE(outcome.failure.IsNil() || outcome.failure == gInterruption.exception);
        } else {
          EXPECT_TRUE(outcome.passed);
          EXPECT_TRUE(outcome.failure.IsNil());
        }
        if (gFailing.waited) {
          EXPECT_FALSE(outcome.passed);
        }
        // A waiter failed while it waits gives its place back, and takes no
        // release; otherwise it took one (AccessAll: all it found).
        const int32_t left = gFailing.waited ? releases : releases - 1;
        if (c.access == kAccessOperation || gFailing.waited) {
          EXPECT_EQ(Count(semaphore_), left);
        } else {
          EXPECT_GE(Count(semaphore_), 0);
          EXPECT_LE(Count(semaphore_), left);
        }
      }
    }
  }
  Board::WriteStatus(status);
  gFailing = {};
}

}  // namespace
