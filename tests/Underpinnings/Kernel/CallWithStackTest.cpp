// CallWithStack: a direct call when the stack has room (or before the
// system is fully up, or outside an actor), otherwise a new segment chained
// on top for the call and freed afterwards; the safety stack on which
// segments are allocated, its semaphore, and the collector's walk over it.
#include "Underpinnings/Kernel/CallWithStack.h"

#include <gtest/gtest.h>

#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Underpinnings/Kernel/ProcessorStack.h"

namespace {

using namespace semaphore_world;

constexpr CodeWord kProbeCode = SystemCode(4260);

// What the function saw of the stack it ran on.
struct Seen {
  bool ran = false;
  Address segment;       // the actor's top segment then
  bool onThatSegment = false;
  Address firstSegment;  // the actor's first segment
  uint32_t olderUnused = 0;
};
Seen gSeen;

ArgumentWord Probe(ArgumentWord parameter, const ArgumentWords&, uint32_t) {
  int local = 0;
  gSeen.ran = true;
  if (!currentActor.IsNil()) {
    gSeen.segment = Actor(currentActor).StackSegment();
    gSeen.onThatSegment = ProcessorStack(gSeen.segment).Holds(SimulatedAddressOf(&local));
    Address older = ProcessorStack(gSeen.segment).NextStackSegment();
    if (!older.IsNil()) gSeen.olderUnused = ProcessorStack(older).UnusedStackBytes();
  }
  if (parameter == 666) Fail(iCannotUseParameters);
  return parameter * 2;
}

class CallWithStackTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  CallWithStackTest() {
    NativeCodeTable::RegisterSystemRoutine(kProbeCode, &Probe);
    CallWithStack_ReinitializeClass();
    gSeen = Seen{};
  }
  ~CallWithStackTest() override {
    CallWithStack_Reset();
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }
  static ArgumentWord CallProbe(ArgumentWord parameter, uint32_t bytesNeeded) {
    TransitionVector probe{kProbeCode, 0};
    return Intrinsic(kCallWithStackIntrinsic, reinterpret_cast<uintptr_t>(&probe), Arguments(parameter, bytesNeeded));
  }
  // Segments in use but for the safety stack.
  static size_t SegmentsInUse() { return StackArenaUsedSegments().size() - 1; }
  static uint32_t SegmentSize(Address segment) { return ProcessorStack(segment).StackSegmentSize(); }
  // The first actor waits on the semaphore while it holds the safety
  // stack; the second asks for it then. Answers the first.
  RAMReference TwoActorsForTheSafetyStack(RAMReference semaphore) {
    RAMReference first = NewActor([this, semaphore] {
      Actor_RunOnSafetyStack([](void* s) { Semaphore_Access(RAMReference(uint32_t(reinterpret_cast<uintptr_t>(s)))); },
                             reinterpret_cast<void*>(uintptr_t(semaphore.Value())));
      log.push_back("first done");
    });
    NewActor([this] {
      log.push_back("second asks");
      Actor_RunOnSafetyStack([](void*) {}, nullptr);
      log.push_back("second done");
    });
    return first;
  }
};

TEST_F(CallWithStackTest, ADirectCallOrANewSegmentChainedOnTopAndFreedAfterwards) {
  struct Case {
    const char* what;
    bool fullyUp;
    uint32_t bytesNeeded;
    bool beyondFree;  // bytesNeeded counts from what is free
    bool newSegment;
    uint32_t segmentSize;  // of the new segment
  };
  const Case cases[] = {
      {"before the system is fully up: direct", false, 100000, false, false, 0},
      {"enough free stack: direct", true, 100, false, false, 0},
      {"one byte more than is free: a segment of the actor's size", true, 1, true, true, 0},
      {"more than a segment: rounded up to 1,024", true, 100000, false, true, 100352},
  };
  for (const Case& c : cases) {
    gSeen = Seen{};
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    if (c.fullyUp) BringupStage::SetSystemStage(SystemBringupStage::kFull);
    ArgumentWord result = 0;
    Address first;
    uint32_t usableSize = 0;
    size_t segmentsDuring = 0, segmentsAfter = 0;
    Address topAfter;
    NewActor([&] {
      first = Actor(currentActor).StackSegment();
      usableSize = Actor(currentActor).StackSegmentSize();
      segmentsDuring = SegmentsInUse();
      result = CallProbe(21, c.beyondFree ? StackFree() + c.bytesNeeded : c.bytesNeeded);
      segmentsAfter = SegmentsInUse();
      topAfter = Actor(currentActor).StackSegment();
    });
    RunNextFromHost();
    EXPECT_EQ(result, 42u) << c.what;
    EXPECT_TRUE(gSeen.onThatSegment) << c.what << ": the function runs on the actor's top segment";
    EXPECT_EQ(gSeen.segment != first, c.newSegment) << c.what;
    if (c.newSegment) {
      EXPECT_EQ(ProcessorStack(gSeen.segment).NextStackSegment(), first) << c.what;
      EXPECT_EQ(SegmentSize(gSeen.segment), c.segmentSize ? c.segmentSize : usableSize) << c.what;
      EXPECT_GT(gSeen.olderUnused, 0u) << c.what << ": the older segment's used part is recorded";
    }
    EXPECT_EQ(topAfter, first) << c.what;
    EXPECT_EQ(segmentsAfter, segmentsDuring) << c.what << ": the new segment is freed";
    EXPECT_EQ(Count(callWithStackSemaphore), 1) << c.what;
    EXPECT_TRUE(callWithStackOwner.IsNil()) << c.what;
  }
  // Outside an actor the call is direct as well.
  EXPECT_EQ(CallProbe(5, 1000000), 10u);
}

TEST_F(CallWithStackTest, AFailureInsideTheFunctionOnANewSegmentReachesTheCallerAndTheSegmentIsFreed) {
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  RAMReference caught = nilObject;
  size_t before = 0, after = 0;
  Address first, topAfter;
  NewActor([&] {
    first = Actor(currentActor).StackSegment();
    before = SegmentsInUse();
    caught = Try([] { CallProbe(666, 100000); });
    after = SegmentsInUse();
    topAfter = Actor(currentActor).StackSegment();
  });
  RunNextFromHost();
  EXPECT_TRUE(gSeen.ran);
  EXPECT_NE(gSeen.segment, first);
  EXPECT_EQ(caught, iCannotUseParameters);
  EXPECT_EQ(after, before);
  EXPECT_EQ(topAfter, first);
}

TEST_F(CallWithStackTest, AFailureOfTheAllocationIsRaisedAgainOnceTheSemaphoreIsReleased) {
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  RAMReference caught = nilObject;
  int32_t countWhenCaught = -9;
  RAMReference ownerWhenCaught = iCannotUseParameters;
  NewActor([&] {
    // More than the whole arena: the segment cannot be had.
    caught = Try([] { CallProbe(1, 0x7FFFF000); });
    countWhenCaught = Count(callWithStackSemaphore);
    ownerWhenCaught = callWithStackOwner;
  });
  RunNextFromHost();
  EXPECT_FALSE(gSeen.ran);
  EXPECT_EQ(caught, iCannotAllocateMemory);
  EXPECT_EQ(countWhenCaught, 1);
  EXPECT_TRUE(ownerWhenCaught.IsNil());
  EXPECT_EQ(StackArenaUsedSegments().size(), 1u) << "the safety stack alone";
}

// The walk's callback: whether the marker was among the words.
constexpr uint32_t kMarker = 0x00ABCDE4;  // has the shape of a reference
uint32_t FindMarker(uint32_t word, void*) { return word == kMarker ? 1 : 0; }

TEST_F(CallWithStackTest, TheOwnersStackWalkCoversTheSafetyStack) {
  struct Walk {
    uint32_t found = 0;
    bool onSafetyStack = false;
    RAMReference owner;
  } walk;
  RAMReference outsideCaught = nilObject;
  NewActor([&] {
    Actor_RunOnSafetyStack(
        [](void* p) {
          Walk& w = *static_cast<Walk*>(p);
          volatile uint32_t marker = kMarker;  // only here, on the safety stack
          w.onSafetyStack = SimulatedAddressOf(const_cast<uint32_t*>(&marker)) >= safetyStack &&
                            SimulatedAddressOf(const_cast<uint32_t*>(&marker)) < safetyStackEnd;
          w.owner = callWithStackOwner;
          w.found = Actor_EachPotentialObjectInStack(currentActor, &FindMarker, nullptr);
          (void)marker;
        },
        &walk);
    // A failure inside: raised again after the semaphore is released.
    outsideCaught = Try([] { Actor_RunOnSafetyStack([](void*) { Fail(iCannotUseParameters); }, nullptr); });
  });
  RunNextFromHost();
  EXPECT_TRUE(walk.onSafetyStack);
  EXPECT_FALSE(walk.owner.IsNil());
  EXPECT_EQ(walk.found, 1u);
  EXPECT_EQ(outsideCaught, iCannotUseParameters);
  EXPECT_EQ(Count(callWithStackSemaphore), 1);
  EXPECT_TRUE(callWithStackOwner.IsNil());
}

TEST_F(CallWithStackTest, ASecondActorWaitsForTheSafetyStack) {
  RAMReference semaphore = NewSemaphore(0);
  TwoActorsForTheSafetyStack(semaphore);
  NewActor([&] {
    log.push_back("releaser");
    EXPECT_EQ(Count(callWithStackSemaphore), -1);
    Release(semaphore);
  });
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"second asks", "releaser", "first done", "second done"}));
  EXPECT_EQ(Count(callWithStackSemaphore), 1);
}

TEST_F(CallWithStackTest, AnOwnerThatDiesOnTheSafetyStackHandsItToTheNextActor) {
  RAMReference semaphore = NewSemaphore(0);
  RAMReference first = TwoActorsForTheSafetyStack(semaphore);
  RunNextFromHost();
  ASSERT_EQ(callWithStackOwner, first);
  ASSERT_EQ(Count(callWithStackSemaphore), -1);
  ObjectMethod(first.Value(), kDestroyActorOperation);
  EXPECT_TRUE(callWithStackOwner.IsNil());
  RunNextFromHost();
  EXPECT_EQ(log, (Log{"second asks", "second done"}));
  EXPECT_EQ(Count(callWithStackSemaphore), 1);
  EXPECT_EQ(StackArenaUsedSegments().size(), 1u) << "the safety stack alone";
}

}  // namespace
