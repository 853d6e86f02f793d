// Actors made, run, switched and destroyed through the dispatcher, on stacks
// of the actor-stack arena, in a cluster world. The scheduler is not here:
// the tests switch with SwitchTo and the host context, and where an actor
// asks the scheduler for something a probe object stands in iScheduler's
// place and records what was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/CPUStateSwitch.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SchedulerWorldFixture/SchedulerWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PermitInput.h"
#include "Underpinnings/Kernel/ProcessorStack.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Platform/Board/SystemControllerClock.h"

// uint64_t CallCarryingRegisters(void (*function)(void*), void* argument, uint64_t seed)
// Puts values made from the seed into every callee-saved register, calls the
// function, and answers the bits in which any of them came back changed.
asm(R"(
        .text
        .globl  CallCarryingRegisters
        .type   CallCarryingRegisters, @function
CallCarryingRegisters:
        pushq   %rbp
        pushq   %rbx
        pushq   %r12
        pushq   %r13
        pushq   %r14
        pushq   %r15
        pushq   %rdx
        movq    %rdi, %rax
        movq    %rsi, %rdi
        movq    %rdx, %rbx
        leaq    1(%rdx), %r12
        leaq    2(%rdx), %r13
        leaq    3(%rdx), %r14
        leaq    4(%rdx), %r15
        leaq    5(%rdx), %rbp
        xorl    %edx, %edx
        xorl    %esi, %esi
        call    *%rax
        movq    (%rsp), %rsi
        movq    %rbx, %rax
        xorq    %rsi, %rax
        leaq    1(%rsi), %rcx
        xorq    %r12, %rcx
        orq     %rcx, %rax
        leaq    2(%rsi), %rcx
        xorq    %r13, %rcx
        orq     %rcx, %rax
        leaq    3(%rsi), %rcx
        xorq    %r14, %rcx
        orq     %rcx, %rax
        leaq    4(%rsi), %rcx
        xorq    %r15, %rcx
        orq     %rcx, %rax
        leaq    5(%rsi), %rcx
        xorq    %rbp, %rcx
        orq     %rcx, %rax
        popq    %rdx
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rbx
        popq    %rbp
        ret
        .size   CallCarryingRegisters, .-CallCarryingRegisters

// void CallHoldingInR15(void (*function)(void*), void* argument, uint64_t value)
// Calls the function with the value in r15 alone: it is stored nowhere else.
        .globl  CallHoldingInR15
        .type   CallHoldingInR15, @function
CallHoldingInR15:
        pushq   %r15
        movq    %rdi, %rax
        movq    %rsi, %rdi
        movq    %rdx, %r15
        xorl    %edx, %edx
        xorl    %esi, %esi
        call    *%rax
        popq    %r15
        ret
        .size   CallHoldingInR15, .-CallHoldingInR15
        .section .note.GNU-stack,"",@progbits
        .text
)");
// rbx gets the seed and r12 to r15 and rbp get seed + 1 to seed + 5, so two registers swapped show
// up as well as one lost. The seed waits on the caller's stack for the comparison, and 0 means
// that the six came back unchanged.
extern "C" uint64_t CallCarryingRegisters(void (*function)(void*), void* argument, uint64_t seed);
// Clears rdx and rsi before the call, so the value is not left behind in the register that brought
// it. The caller's r15 is pushed first and put back after the function returns.
extern "C" void CallHoldingInR15(void (*function)(void*), void* argument, uint64_t value);

namespace {

using scheduler_world::kBodyActorClass;
using scheduler_world::Ref;

constexpr ClassNumber kProbeClass{1384};      // records what actors send the scheduler
constexpr ClassNumber kLoudDestroyClass{1385};  // a body actor whose DestroyActor looks at its own burial

// The debug build's reports reach the host debugger output; the device
// build makes none.
bool Reported(const DebuggerOutputCapture& capture, const char* text) {
  return capture.Output().find(text) != std::string::npos;
}

// What LoudDestroyActor finds right after the inherited DestroyActor returns. It has to be kept,
// because by the time the host runs again the actor and its segment are gone.
struct BurialSeen {
  bool objectThere = false;
  bool segmentInUse = false;
  bool dead = false;
};
// A global, since the method is registered as a plain function pointer and has nothing to capture
// a local with.
BurialSeen gBurialSeen;
// Goes through the arena's own list of used blocks and turns each into its stack's address, so it
// never reads the segment asked about, which may already be given back.
bool SegmentInUse(Address segment) {
  for (const StackArenaBlock& used : StackArenaUsedSegments())
    if (StackOfSegment(used) == segment) return true;
  return false;
}
// Looks at the kind of the locator alone and does not touch the object's block, so it can be asked
// after the object has been destroyed.
bool ObjectExists(RAMReference object) { return Locator::Of(object).Kind() == Locator::kFastDispatchedRAM; }
// Reads the actor's fields after the inherited method has run. That works for an actor that
// destroys itself while running, because its burial waits for the switch away from it; one that
// does not run is buried within the inherited call.
ArgumentWord LoudDestroyActor(ArgumentWord self, const ArgumentWords& arguments, uint32_t) {
  InheritedObjectMethod(kLoudDestroyClass, self, kDestroyActorOperation, arguments);
  RAMReference actor = Ref(self);
  gBurialSeen = {ObjectExists(actor), SegmentInUse(Actor(actor).StackSegment()), Actor(actor).Status() == kDead};
  return 0;
}

// Copies eight bytes in the host's byte order, as the saved registers and return addresses are
// host words. Board::Load32 would read the same memory as a big-endian 32-bit word.
uint64_t HostWord(Address address) {
  uint64_t word;
  std::memcpy(&word, Board::HostPointer(address), sizeof word);
  return word;
}
void SetHostWord(Address address, uint64_t word) { std::memcpy(Board::HostPointer(address), &word, sizeof word); }

// The scheduler is left out of this world, so a test that wants to see what an actor asks of it
// calls UseProbe first. Tests without a probe switch by hand.
class ActorLifeTest : public ::testing::Test, protected scheduler_world::SchedulerWorld {
 protected:
  ActorLifeTest() : SchedulerWorld(scheduler_world::Scheduling::kWithoutScheduler) {
    // The number 4211 is the link between the function and the class: the operation entry below
    // names the same system code.
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4211), &LoudDestroyActor);
    // Overrides operation 0xce0 alone; the rest of the behaviour comes from the body actor class
    // through the precedence list.
    world.classes.DefineClass(kLoudDestroyClass, {.precedence = {kBodyActorClass.Value(), 3, 1},
                                                  .operations = {NativeEntry(0xce0, SystemCode(4211))}});
    // The listed operations share one recording routine, which is how the calls end up in
    // ClassWorldFixture::Calls(). An operation that a test newly expects to be sent to a probe
    // needs its number added here.
    std::vector<MethodEntry> probe;
    for (uint32_t operation : {0xd, 0x14, 0x125, 0x8e9, 0x8f1, 0x922, 0xf83, 0x1015})
      probe.push_back(NativeEntry(operation, MethodCode<0>()));
    world.classes.DefineClass(kProbeClass, {.precedence = {1}, .operations = probe});
    // The same number of words as a plain actor, since the class adds no fields of its own.
    world.SetFixedWords(kLoudDestroyClass, Actor::fieldWords);
    world.SetFixedWords(kProbeClass, 1);
    // Drops what was recorded while the classes were set up, so a test starts with an empty list.
    ClassWorldFixture::ClearCalls();
  }

  // A null pointer is allowed and gives the default stack size, priority 0 and a nil parameter.
  RAMReference New(const NewActorParameters* parameters, ClassNumber k = kBodyActorClass) {
    return Ref(ClassMethod(k, kNewClassOperation, Arguments(parameters)));
  }
  RAMReference NewWithBody(scheduler_world::Body body, const NewActorParameters* parameters = nullptr,
                           ClassNumber k = kBodyActorClass) {
    return NewActorWith(std::move(body), parameters, k);
  }
  // The host's switch to an actor; returns when the host runs again.
  void RunFromHost(RAMReference actor) { Actor_SwitchTo(nilObject, actor); }
  // What the actors sent the probe, by operation number.
  std::vector<uint32_t> SentToScheduler() {
    // Other probes, such as one standing in for a semaphore, land in the same record, so calls are
    // filtered by receiver. The order of sending is kept.
    std::vector<uint32_t> operations;
    for (const RecordedCall& call : ClassWorldFixture::Calls())
      if (Ref(call.receiver) == iScheduler) operations.push_back(call.selector);
    return operations;
  }
  // Has to come before New where the creation's own calls are to be seen. Tests interested in
  // later calls clear the record after New.
  void UseProbe() { iScheduler = world.classes.World().NewObject(kProbeClass, 4); }
};

// --- the record -------------------------------------------------------------------------------

TEST_F(ActorLifeTest, EveryFieldLiesWhereTheRecordSays) {
  RAMReference actor = New(nullptr);
  Actor view(actor);
  Address data = Locator::Of(actor).BlockPointer();
  // This last word is stored straight into the block, while the other fields go through the view.
  // Each field gets a value of its own, so two fields that changed places would fail the byte
  // comparison.
  Board::Store32(data + Actor::dispatcherTimingBufferOffset, 0x7E7E7E7E);
  view.SetStatus(kWaiting);
  // Stored as a halfword beside the status: kWaiting is 3 and -3 is 0xFFFD, which gives the first
  // four bytes 00 03 FF FD.
  view.SetPriority(-3);
  view.SetWaitingFor(RAMReference(0x0100002C));
  view.SetState(Address(0x10001234));
  view.SetStackSegment(Address(0x10005678));
  view.SetStackSegmentSize(0x1000);
  view.SetExceptionStack(Address(0x00340000));
  view.SetExceptionStackPointer(0x58);
  view.SetInterruptCheck(Address(0x00350008));
  // The flag is the top bit of its word, so the bytes expected below are 80 00 00 00.
  view.SetForUser(true);
  view.SetException(RAMReference(0x01000014));
  view.SetExceptionReason(0xABCD0123);
  // Raises the suspend level from 0 to 1, the word just before the timing buffer.
  view.Suspend();
  // Written out by hand, big-endian, in field order.
  const uint8_t expected[Actor::fieldsSize] = {
      0x00, 0x03, 0xFF, 0xFD,  0x01, 0x00, 0x00, 0x2C,  0x10, 0x00, 0x12, 0x34,  0x10, 0x00, 0x56, 0x78,
      0x00, 0x00, 0x10, 0x00,  0x00, 0x34, 0x00, 0x00,  0x00, 0x00, 0x00, 0x58,  0x00, 0x35, 0x00, 0x08,
      0x80, 0x00, 0x00, 0x00,  0x01, 0x00, 0x00, 0x14,  0xAB, 0xCD, 0x01, 0x23,  0x00, 0x00, 0x00, 0x01,
      0x7E, 0x7E, 0x7E, 0x7E};
  for (uint32_t i = 0; i < Actor::fieldsSize; ++i) EXPECT_EQ(Board::Load8(data + i), expected[i]) << i;
  // Read back through the dispatched getters too.
  EXPECT_EQ(ObjectMethod(actor.Value(), kStatusOperation), 3u);
  // The getter answers a wide argument word. Cutting it to 32 bits and reading those as signed
  // turns 0xFFFFFFFD back into -3.
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(actor.Value(), kPriorityOperation))), -3);
  EXPECT_EQ(ObjectMethod(actor.Value(), kWaitingForOperation), 0x0100002Cu);
  EXPECT_EQ(ObjectMethod(actor.Value(), kForUserOperation), 1u);
  EXPECT_EQ(ObjectMethod(actor.Value(), kExceptionReasonOperation), 0xABCD0123u);
  EXPECT_EQ(ObjectMethod(actor.Value(), kSuspendedOperation), 1u);
  view.SetStackSegment(kNilAddress);  // nothing of the made-up stack to give back
  view.SetExceptionStack(kNilAddress);
}

// --- creation ---------------------------------------------------------------------------------

TEST_F(ActorLifeTest, CreationTakesTheStackSizeOnlyFrom93AndThePriorityAndParameterAlways) {
  struct Case {
    std::optional<NewActorParameters> parameters;
    uint32_t segmentSize;  // what the first segment was asked for
    uint32_t usable;       // the actor's stackSegmentSize
    int16_t priority;
  };
  // The segment asked for is the usable size plus 24 bytes. A size of 92 is ignored and gives the
  // default, 4096 + 24 = 4120; 93 is taken, rounded up to 96, and gives 96 + 24 = 120; 10000 stays
  // as it is and gives 10024. The priority is taken from the second row too, although its size is
  // not.
  const Case cases[] = {
      {std::nullopt, 4120, 4096, 0},
      {NewActorParameters{92, 3, 0}, 4120, 4096, 3},
      {NewActorParameters{93, -1, 0}, 120, 96, -1},
      {NewActorParameters{10000, 7, 0}, 10024, 10000, 7},
  };
  for (const Case& c : cases) {
    RAMReference actor = New(c.parameters ? &*c.parameters : nullptr);
    Actor view(actor);
    SCOPED_TRACE(c.segmentSize);
    EXPECT_EQ(view.Status(), kReady);
    EXPECT_EQ(view.Priority(), c.priority);
    EXPECT_EQ(view.StackSegmentSize(), c.usable);
    EXPECT_EQ(view.ExceptionStackPointer(), 0u);
    EXPECT_FALSE(view.ExceptionStack().IsNil());
    ProcessorStack segment(view.StackSegment());
    EXPECT_EQ(segment.StackSegmentSize(), c.segmentSize);
    EXPECT_TRUE(segment.NextStackSegment().IsNil());
    // The stack's usable range starts right behind the segment's header.
    EXPECT_EQ(segment.Bottom(), segment.GetAddress() + ProcessorStack::size);
    EXPECT_EQ(segment.UnusedStackBytes(), 0u);
    // The host stack behind it is the logical size scaled.
    EXPECT_GE(segment.Top() - segment.Bottom(), PhysicalStackBytes(c.segmentSize) - ProcessorStack::size);
    // A state record that starts the actor, at the top of its first segment.
    Address state = view.State();
    EXPECT_TRUE(segment.Holds(state));
    EXPECT_EQ(uint32_t(HostWord(state + CPUStateRecordFields::markerOffset)), kNewStackMarker);
    // The word just above the record repeats the return address saved inside it. The switch checks
    // this pair before it resumes a stack, and a new actor's record must pass the same check as a
    // saved one.
    EXPECT_EQ(HostWord(state + CPUStateRecordFields::returnAddressOffset),
              HostWord(state + CPUStateRecordFields::size));
    // The high-level words stand at the start of the record and are read as board words. Being
    // zero, they give a new actor cleared globals at its first switch.
    for (uint32_t offset = 0; offset < kSavedHighLevelWords * 4; offset += 4) EXPECT_EQ(Board::Load32(state + offset), 0u);
  }
}

TEST_F(ActorLifeTest, AStackTheArenaCannotGiveFailsTheCreationWithOutOfMemory) {
  DebuggerOutputCapture capture;
  // Asks for the arena's whole logical size as one stack; with the 24 bytes added to each request
  // it cannot fit.
  NewActorParameters tooBig{kActorStackArenaLogicalSize, 0, 0};
  RAMReference failure = Try([&] { New(&tooBig); });
  EXPECT_EQ(failure, iCannotAllocateMemory);
  // Comparing with kSimulatorBuild covers both builds in one line: the text must be there in the
  // simulator build and must be absent in the other.
  EXPECT_EQ(Reported(capture, "Ran out of stack space for actors"), kSimulatorBuild);
  // The failed creation leaves no segment behind.
  EXPECT_TRUE(StackArenaUsedSegments().empty());
  // The arena still serves an actor of the usual size.
  EXPECT_FALSE(Actor(New(nullptr)).StackSegment().IsNil());
}

TEST_F(ActorLifeTest, CreationRegistersTheActorAndMakesItReadyThroughTheScheduler) {
  UseProbe();
  RAMReference actor = New(nullptr);
  // First 0x8f1 registers the actor, then 0xf83 puts it among the ready ones. Destroying an actor
  // sends 0x8f1 again, to unregister it.
  EXPECT_EQ(SentToScheduler(), (std::vector<uint32_t>{0x8f1, 0xf83}));
  const std::vector<RecordedCall>& calls = ClassWorldFixture::Calls();
  // An assertion that stops the test, because the lines below index both calls.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(Ref(calls[0].arguments.words[0]), actor);
  // The second argument of 0x8f1 is 1 when an actor is registered.
  EXPECT_EQ(calls[0].arguments.words[1], 1u);
  EXPECT_EQ(Ref(calls[1].arguments.words[0]), actor);
}

TEST_F(ActorLifeTest, WhatAnActorAsksTheSchedulerGoesByOperationNumber) {
  UseProbe();
  // A second probe in the role of the semaphore. What is sent to it is recorded as well, but
  // SentToScheduler leaves it out.
  RAMReference semaphore = world.classes.World().NewObject(kProbeClass, 4);
  struct Case {
    const char* what;
    std::function<void(RAMReference)> act;
    std::vector<uint32_t> sent;
  };
  const Case cases[] = {
      {"waiting on a semaphore",
       [&](RAMReference a) {
         // The actor is marked as waiting and remembers the semaphore, and the scheduler is asked
         // to take it off the ready list with 0x14. No switch happens here, as the probe merely
         // records.
         ObjectMethod(a.Value(), kWaitForSemaphoreOperation, Arguments(semaphore.Value()));
         EXPECT_EQ(Actor(a).Status(), kWaiting);
         EXPECT_EQ(Actor(a).WaitingFor(), semaphore);
       },
       {0x14}},
      {"waiting on nothing", [](RAMReference a) { ObjectMethod(a.Value(), kWaitForSemaphoreOperation, Arguments(0)); },
       {0x125}},
      {"a new priority while ready",
       [](RAMReference a) {
         // A new actor has priority 0, so 5 is a real change: the ready list is searched for the
         // actor, and then it is inserted again. The next row sets 0 once more and sends nothing.
         ObjectMethod(a.Value(), kSetPriorityOperation, Arguments(5));
         EXPECT_EQ(Actor(a).Priority(), 5);
       },
       {0x1015, 0xf83}},  // the probe's Search finds nothing, so no RemoveAt
      {"the same priority", [](RAMReference a) { ObjectMethod(a.Value(), kSetPriorityOperation, Arguments(0)); }, {}},
      {"a suspended actor that does not run",
       [](RAMReference a) {
         // Suspending an actor that is not running just raises its level; the scheduler has
         // nothing to do at that moment.
         ObjectMethod(a.Value(), kSuspendOperation);
         EXPECT_EQ(Actor(a).SuspendLevel(), 1u);
       },
       {}},
      {"the running actor suspended",
       [](RAMReference a) {
         // Set by hand, so the actor counts as the running one while the code stays on the host's
         // stack. It is put back to nil before the next row makes its actor.
         currentActor = a;
         ObjectMethod(a.Value(), kSuspendOperation);
         currentActor = nilObject;
       },
       {0xd}},
  };
  for (const Case& c : cases) {
    RAMReference actor = New(nullptr);
    // Drops the registering and readying calls of the creation, which would otherwise come first
    // in each row's list.
    ClassWorldFixture::ClearCalls();
    c.act(actor);
    EXPECT_EQ(SentToScheduler(), c.sent) << c.what;
  }
}

// --- running and switching --------------------------------------------------------------------

TEST_F(ActorLifeTest, AMainRunsOnItsOwnStackWithItsParameterAndTheActorEndsWhenItReturns) {
  int onItsStack = 0;
  // Declared before the body is made, because the body refers to it and reads it when it runs,
  // after the assignment below.
  RAMReference actor = nilObject;
  ArgumentWord seenParameter = 0;
  // A stack size of 0 is below the limit and means the default, so the value that matters is the
  // parameter 0x5EED.
  NewActorParameters parameters{0, 0, 0x5EED};
  actor = NewWithBody(
      [&](ArgumentWord parameter) {
        seenParameter = parameter;
        int local = 0;
        // The address of a local is a host address. It is turned into a board address before the
        // segment is asked whether it holds it, which works because the actor's stack lies in the
        // board's simulated memory.
        onItsStack = ProcessorStack(Actor(actor).StackSegment()).Holds(SimulatedAddressOf(&local));
        EXPECT_EQ(currentActor, actor);
        EXPECT_EQ(Actor(actor).Status(), kRunning);
      },
      &parameters, kLoudDestroyClass);
  // Read before the run: afterwards the actor is gone and can no longer be asked for its segment.
  Address segment = Actor(actor).StackSegment();
  // Returns once Main has returned, because an actor that ends without a scheduler leaves for the
  // host.
  RunFromHost(actor);
  EXPECT_EQ(seenParameter, 0x5EEDu);
  EXPECT_TRUE(onItsStack);
  // While it destroyed itself it still stood on its stack; it was buried by
  // the switch away from it.
  EXPECT_TRUE(gBurialSeen.dead);
  EXPECT_TRUE(gBurialSeen.objectThere);
  EXPECT_TRUE(gBurialSeen.segmentInUse);
  EXPECT_FALSE(ObjectExists(actor));
  EXPECT_FALSE(SegmentInUse(segment));
  EXPECT_TRUE(StackArenaUsedSegments().empty());
  EXPECT_TRUE(currentActor.IsNil());

  // Made without parameters, Main gets nil.
  seenParameter = 1;
  RunFromHost(NewWithBody([&](ArgumentWord parameter) { seenParameter = parameter; }));
  EXPECT_EQ(seenParameter, 0u);
}

TEST_F(ActorLifeTest, DestroyingAnActorThatDoesNotRunBuriesItAtOnce) {
  UseProbe();
  RAMReference actor = New(nullptr);
  ClassWorldFixture::ClearCalls();
  ObjectMethod(actor.Value(), kDestroyActorOperation);
  EXPECT_FALSE(ObjectExists(actor));
  EXPECT_TRUE(StackArenaUsedSegments().empty());
  // Taken out of the ready list, and unregistered as it was finalised.
  EXPECT_EQ(SentToScheduler(), (std::vector<uint32_t>{0x14, 0x8f1}));
  // The ordinary way of destroying an actor finalises it too, but must not cause the report that
  // the next test provokes.
  EXPECT_FALSE(DebugLogContains("instead of DestroyActor"));
}

TEST_F(ActorLifeTest, AnActorFinalizedWithoutDestroyActorIsReported) {
  DebuggerOutputCapture capture;
  RAMReference actor = New(nullptr);
  // Finalises without DestroyActor having gone before, which is the case the simulator build
  // reports.
  ObjectMethod(actor.Value(), kActorFinalizeOperation);
  EXPECT_EQ(Reported(capture, "was destroyed with Destroy instead of DestroyActor"), kSimulatorBuild);
  EXPECT_EQ(Reported(capture, " 0x"), kSimulatorBuild);
}

TEST_F(ActorLifeTest, TheFirstSwitchToANewActorHandsItThePreviousActorsRecord) {
  // Both are declared first, as each body names an actor that is assigned later; the bodies run
  // after both exist.
  RAMReference first = nilObject, second = nilObject;
  Address firstStateSeenBySecond;
  first = NewWithBody([&](ArgumentWord) { ObjectMethod(first.Value(), kSwitchToOperation, Arguments(second.Value())); });
  second = NewWithBody([&](ArgumentWord) {
    // Read while the first actor is switched away, so this is the state that the switch has just
    // saved for it.
    firstStateSeenBySecond = Actor(first).State();
    EXPECT_EQ(gFromActor, first);
    Actor_SwitchToHost();
  });
  // Taken before the first run, because the first switch away replaces the state with the address
  // of a new record.
  Address firstsNewRecord = Actor(first).State();
  RunFromHost(first);
  // The state the second actor found for the first is a record saved on the
  // first's stack, below the record that started it.
  ASSERT_FALSE(firstStateSeenBySecond.IsNil());
  EXPECT_TRUE(ProcessorStack(Actor(first).StackSegment()).Holds(firstStateSeenBySecond));
  // Stacks grow downwards: the record that started the actor was at the top, so one saved during
  // its run has a lower address.
  EXPECT_LT(firstStateSeenBySecond, firstsNewRecord);
  EXPECT_EQ(HostWord(firstStateSeenBySecond + CPUStateRecordFields::returnAddressOffset),
            HostWord(firstStateSeenBySecond + CPUStateRecordFields::size));
  // The marker belongs to records that start an actor. A record saved by a switch does not carry
  // it, and that tells the two kinds apart.
  EXPECT_NE(uint32_t(HostWord(firstStateSeenBySecond + CPUStateRecordFields::markerOffset)), kNewStackMarker);
}

TEST_F(ActorLifeTest, ASwitchFromAnActorToItselfSavesNothing) {
  RAMReference actor = nilObject;
  Address stateBefore, stateAfter;
  uint32_t pointerBefore = 0, pointerAfter = 0;
  bool continued = false;
  actor = NewWithBody([&](ArgumentWord) {
    // The stored value 0x44 and the live offset 0x58 set below differ on purpose: if the switch to
    // itself saved anything, the field would change and the comparison at the end would fail.
    Actor(actor).SetExceptionStackPointer(0x44);
    pointerBefore = Actor(actor).ExceptionStackPointer();
    stateBefore = Actor(actor).State();
    currentCheckpoint = currentExceptionStackPtr + 0x58;
    ObjectMethod(actor.Value(), kSwitchToOperation, Arguments(actor.Value()));
    // Reached only if the switch comes back to its caller instead of starting the body again.
    continued = true;
    stateAfter = Actor(actor).State();
    pointerAfter = Actor(actor).ExceptionStackPointer();
    Actor_SwitchToHost();
  });
  RunFromHost(actor);
  EXPECT_TRUE(continued);
  EXPECT_EQ(stateAfter, stateBefore);
  EXPECT_EQ(pointerAfter, pointerBefore);
  EXPECT_EQ(Actor(actor).Status(), kRunning);
}

TEST_F(ActorLifeTest, EachActorKeepsItsOwnSixHighLevelGlobals) {
  struct Global {
    const char* name;
    std::function<uint32_t()> get;
    std::function<void(uint32_t)> set;
  };
  const Global globals[] = {
      {"current cluster", [] { return gCurrentCluster.Value(); }, [](uint32_t v) { gCurrentCluster = RAMReference(v); }},
      {"destroy set", [] { return firstDestroySet.Value(); }, [](uint32_t v) { firstDestroySet = RAMReference(v); }},
      {"collection index", [] { return firstCollectionIndex; }, [](uint32_t v) { firstCollectionIndex = v; }},
      {"canvas", [] { return gCurrentCanvas.Value(); }, [](uint32_t v) { gCurrentCanvas = RAMReference(v); }},
      {"clip", [] { return gCurrentClip.Value(); }, [](uint32_t v) { gCurrentClip = RAMReference(v); }},
      {"don't-draw level", [] { return dontDrawLevel; }, [](uint32_t v) { dontDrawLevel = v; }},
  };
  // Gives a value of its own to each global of each owner. With base 0x01000000 the first gets
  // 0x01000004, the second 0x0100000C and the sixth 0x0100002C, so a global taken from the wrong
  // actor or the wrong slot is noticed.
  auto setAll = [&](uint32_t base) {
    for (uint32_t i = 0; i < 6; ++i) globals[i].set(base + 8 * i + 4);
  };
  // The bodies gather mismatches here, and the host checks the list once its own globals are back.
  std::vector<std::string> wrong;
  auto expectAll = [&](const char* who, uint32_t base) {
    for (uint32_t i = 0; i < 6; ++i)
      if (globals[i].get() != base + 8 * i + 4) wrong.push_back(std::string(who) + ": " + globals[i].name);
  };
  RAMReference a = nilObject, b = nilObject;
  a = NewWithBody([&](ArgumentWord) {
    for (const Global& global : globals)  // a new actor's state is all zero
      if (global.get() != 0) wrong.push_back(std::string("a starts cleared: ") + global.name);
    setAll(0x01000000);
    // Three round trips, so that values saved again after a resume are checked too, not just those
    // of the first switch.
    for (int round = 0; round < 3; ++round) {
      ObjectMethod(a.Value(), kSwitchToOperation, Arguments(b.Value()));
      expectAll("a", 0x01000000);
    }
    Actor_SwitchToHost();
  });
  b = NewWithBody([&](ArgumentWord) {
    setAll(0x02000000);
    // This actor never ends by itself. The last switch to a leaves it stopped, and a then goes to
    // the host.
    for (;;) {
      ObjectMethod(b.Value(), kSwitchToOperation, Arguments(a.Value()));
      expectAll("b", 0x02000000);
    }
  });
  // Comes after both creations, so the made-up current cluster is not in force while the actors
  // are allocated.
  setAll(0x03000000);
  RunFromHost(a);
  expectAll("host", 0x03000000);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(wrong.empty()) << wrong.front();
}

// Two actors switching to each other a hundred thousand times, each with
// values in every callee-saved register across its switch.
struct PingPong {
  RAMReference a, b;
  uint64_t switches = 0;
  uint64_t mismatches = 0;
};
// A global, because SwitchToOther gets a single pointer, which is already used for the actor's own
// reference.
PingPong gPingPong;

void SwitchToOther(void* self) {
  // The pointer is not an address: PingPongBody packs the 32-bit reference into it, and it is
  // unpacked here without being followed.
  RAMReference me(uint32_t(reinterpret_cast<uintptr_t>(self)));
  RAMReference other = me == gPingPong.a ? gPingPong.b : gPingPong.a;
  ObjectMethod(me.Value(), kSwitchToOperation, Arguments(other.Value()));
}

void PingPongBody(RAMReference self, uint64_t seed) {
  // The count is shared, so the hundred thousand switches are those of both actors together.
  while (gPingPong.switches < 100000) {
    ++gPingPong.switches;
    // A new seed for each switch, so values left over from an earlier round are not mistaken for
    // the right ones. The two actors' seeds differ in their top digit, A and B, which shows
    // registers taken from the other actor.
    seed += 0x10000;
    // Comes back only after the other actor has switched here again, and then adds 1 if one or
    // more registers changed.
    gPingPong.mismatches +=
        CallCarryingRegisters(&SwitchToOther, reinterpret_cast<void*>(uintptr_t(self.Value())), seed) != 0;
  }
  // Whichever actor first sees the full count goes to the host; the other stays stopped inside its
  // switch.
  Actor_SwitchToHost();
}

TEST_F(ActorLifeTest, APingPongOfAHundredThousandSwitchesKeepsTheCalleeSavedRegisters) {
  gPingPong = {};
  // The body reads the global when it runs, by which time both references are filled in.
  gPingPong.a = NewWithBody([](ArgumentWord) { PingPongBody(gPingPong.a, 0xA000000000000000ull); });
  gPingPong.b = NewWithBody([](ArgumentWord) { PingPongBody(gPingPong.b, 0xB000000000000000ull); });
  RunFromHost(gPingPong.a);
  EXPECT_GE(gPingPong.switches, 100000u);
  EXPECT_EQ(gPingPong.mismatches, 0u);
}

TEST_F(ActorLifeTest, AnOverwrittenWordAboveASavedRecordStopsTheNextSwitchWithABreakpointTrap) {
  RAMReference actor = NewWithBody([](ArgumentWord) {
    for (;;) Actor_SwitchToHost();
  });
  RunFromHost(actor);
  RunFromHost(actor);  // an intact stack resumes
  Address state = Actor(actor).State();
  // Changes one bit in the copy of the return address above the record, so it no longer matches
  // the one inside. The run before this showed that the same stack resumes when the two agree.
  SetHostWord(state + CPUStateRecordFields::size, HostWord(state + CPUStateRecordFields::size) ^ 0x40);
  // The statement runs in a child process, so the trap ends the child and the test program goes
  // on.
  EXPECT_EXIT(RunFromHost(actor), ::testing::KilledBySignal(SIGTRAP), "");
}

// --- the host context -------------------------------------------------------------------------

TEST_F(ActorLifeTest, ASwitchToAnActorWithNothingSavedIsRefused) {
  DebuggerOutputCapture capture;
  RAMReference actor = New(nullptr);
  ObjectMethod(actor.Value(), kDestroyActorOperation);  // buried: no state any more
  // Tries a buried actor and then nil. Both calls must return to the host without making anything
  // current.
  Actor_SwitchTo(nilObject, actor);
  Actor_SwitchTo(nilObject, nilObject);
  EXPECT_TRUE(currentActor.IsNil());
  EXPECT_EQ(Reported(capture, "switching to an actor without a saved state"), kSimulatorBuild);
}

TEST_F(ActorLifeTest, TheHostsContextAndTryStackComeBackWhenAnActorSwitchesToIt) {
  // The live checkpoint and try stack base of the host. While an actor runs, the same globals
  // point into the actor's own exception stack.
  Address hostCheckpoint = currentCheckpoint;
  Address hostBase = currentExceptionStackPtr;
  bool sawHostSaved = false;
  RAMReference actor = NewWithBody([&](ArgumentWord) {
    sawHostSaved = Actor_HostContextSaved();
    EXPECT_EQ(currentExceptionStackPtr, Actor(currentActor).ExceptionStack());
    Actor_SwitchToHost();
  });
  // The host's context counts as saved only while the host is switched away: it is absent here,
  // present inside the actor, and absent again after the return.
  EXPECT_FALSE(Actor_HostContextSaved());
  RunFromHost(actor);
  EXPECT_TRUE(sawHostSaved);
  EXPECT_FALSE(Actor_HostContextSaved());
  EXPECT_TRUE(currentActor.IsNil());
  EXPECT_EQ(currentCheckpoint, hostCheckpoint);
  EXPECT_EQ(currentExceptionStackPtr, hostBase);
}

TEST_F(ActorLifeTest, DestroyingTheUserActorRestartsTheSystemInsteadAndReachesTheHost) {
  for (bool mainReturns : {false, true}) {
    // Covers both ways to end: with false the body destroys the current actor itself, with true it
    // just returns from Main.
    RAMReference user = NewWithBody([mainReturns](ArgumentWord) {
      if (!mainReturns) Intrinsic(kDestroyCurrentActorIntrinsic);
    });
    Actor(user).SetForUser(true);
    iUserActor = user;
    // The warm reset leaves the actor's stack for this call, which answers why the board stopped.
    EXPECT_EQ(Board::RunUntilStopped([&] { RunFromHost(user); }), Board::BoardStop::kWarmReset) << mainReturns;
    EXPECT_TRUE(ObjectExists(user));  // restarted, not destroyed
    // Both globals are cleared by hand, as the reset did not go through a switch to the host; the
    // second round needs a fresh start.
    iUserActor = nilObject;
    currentActor = nilObject;
  }
}

TEST_F(ActorLifeTest, AFailureNothingCaughtInAnActorEndsItAndOnlyIt) {
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  // Never run. It stands in as the user actor, so that the failing actor is a different one and is
  // ended instead of restarting the system.
  RAMReference user = NewWithBody([](ArgumentWord) {});
  iUserActor = user;
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  bool after = false;
  RAMReference actor = NewWithBody([&](ArgumentWord) {
    // Raised with no Try around it in this actor, so nothing in the body can catch it. The line
    // after it must not be reached.
    Fail(exception);
    after = true;
  });
  RunFromHost(actor);
  EXPECT_FALSE(after);
  EXPECT_FALSE(ObjectExists(actor));
  EXPECT_TRUE(ObjectExists(user));
}

// A power loss in the switches (the host to an actor, actor to actor, an
// actor to the host, an actor's last switch as it ends), the state hook's
// stores on the actor stacks among them, unwinds to the board's top level
// on the host's stack, with no host context left waiting. The switches
// alone are cut at every store; the end, whose other stores change the heap
// (which only a boot repairs), at every store into an actor stack.
std::set<uint64_t> gActorStackStores;
void NoteActorStackStore(Address address, uint32_t) {
  // The base is compared first, so the subtraction cannot wrap for a lower address; comparing the
  // difference with the size avoids adding up to the end of the range.
  if (address >= Board::kActorStackArena.base && address - Board::kActorStackArena.base < Board::kActorStackArena.size)
    gActorStackStores.insert(Board::StoresCounted());
}

TEST_F(ActorLifeTest, APowerLossInAnyOfTheSwitchesReachesTheHostsTopLevel) {
  // Held by a shared pointer that both bodies capture, so each finds the other's reference when it
  // runs, after prepare has returned.
  struct Pair {
    RAMReference a, b;
  };
  // The first function brings the actors to the starting point and is not cut; the second is the
  // stretch in which the power is lost. With everyStore false, stores outside the actor stacks are
  // passed over.
  struct Row {
    const char* what;
    bool everyStore;
    std::function<void(const Pair&)> before, cut;
  };
  // New actors on an empty arena (those of a cut run are left as they were),
  // brought to where the row cuts.
  auto prepare = [&](const Row& row) {
    // A cut run leaves actors in the middle of their work, so the switch state, the current actor
    // and the arena are reset before new actors take stacks from it.
    ResetActorSwitch();
    currentActor = nilObject;
    ResetStackArena();
    auto pair = std::make_shared<Pair>();
    pair->a = NewWithBody([pair](ArgumentWord) {
      // One run from the host goes to a, to b, back to a and then to the host. If a is run a
      // second time, it continues behind its switch to the host, returns from Main and ends, which
      // is what the second row cuts.
      ObjectMethod(pair->a.Value(), kSwitchToOperation, Arguments(pair->b.Value()));
      Actor_SwitchToHost();
    });
    pair->b = NewWithBody([pair](ArgumentWord) {
      ObjectMethod(pair->b.Value(), kSwitchToOperation, Arguments(pair->a.Value()));
    });
    row.before(*pair);
    return pair;
  };
  const Row rows[] = {
      {"from the host to a, a to b, b to a, a to the host", true, [](const Pair&) {},
       [this](const Pair& pair) { RunFromHost(pair.a); }},
      {"a ends and leaves for the host", false, [this](const Pair& pair) { RunFromHost(pair.a); },
       [this](const Pair& pair) { RunFromHost(pair.a); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Counted on the second run: the first fills the dispatcher's caches.
    std::shared_ptr<Pair> pair = prepare(row);
    row.cut(*pair);
    pair = prepare(row);
    // Cleared after prepare, so the positions collected belong to the counted run alone.
    gActorStackStores.clear();
    Board::StartCountingStores();
    Board::WatchCountedStores(&NoteActorStackStore);
    row.cut(*pair);
    // Read before counting stops; it is the upper bound of the loop below.
    const uint64_t total = Board::StoresCounted();
    Board::WatchCountedStores(nullptr);
    Board::StopCountingStores();
    ASSERT_FALSE(gActorStackStores.empty());
    // Goes one past the last store on purpose. With a total of 10, n from 0 to 9 loses power and n
    // = 10 lets the run finish, which shows that the whole stretch was covered.
    for (uint64_t n = 0; n <= total; ++n) {
      if (!row.everyStore && gActorStackStores.count(n) == 0) continue;
      SCOPED_TRACE(n);
      // New actors are made before the power loss is armed, so the stores of their creation are
      // neither counted nor cut.
      pair = prepare(row);
      Board::ArmPowerLoss(n);
      const Board::BoardStop stop = Board::RunUntilStopped([&] { row.cut(*pair); });
      Board::DisarmPowerLoss();
      ASSERT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned);
      EXPECT_FALSE(Actor_HostContextSaved());
      EXPECT_TRUE(currentActor.IsNil());
    }
  }
}

// --- failures handed to actors ----------------------------------------------------------------

TEST_F(ActorLifeTest, FailSoonOnTheCallerRaisesAtOnce) {
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  RAMReference caught = nilObject;
  RAMReference actor = nilObject;
  actor = NewWithBody([&](ArgumentWord) {
    // The actor fails itself, so the exception comes out of this very call and Try catches it.
    caught = Try([&] { Intrinsic(kFailSoonIntrinsic, actor.Value(), Arguments(exception.Value())); });
    Actor_SwitchToHost();
  });
  RunFromHost(actor);
  EXPECT_EQ(caught, exception);
  // Nothing may be left in the queue, as no handover to another actor took place.
  EXPECT_EQ(failQueueCount, 0u);
}

TEST_F(ActorLifeTest, FailSoonTakesAWaitingActorOffItsSemaphoreAndRunsItAtOnce) {
  UseProbe();
  RAMReference semaphore = world.classes.World().NewObject(kProbeClass, 4);
  RAMReference actor = New(nullptr);
  // The waiting state is written straight into the fields, so no wait operation is sent and the
  // semaphore probe starts with nothing recorded.
  Actor(actor).SetStatus(kWaiting);
  Actor(actor).SetWaitingFor(semaphore);
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  ClassWorldFixture::ClearCalls();
  // A level other than 0, to show that FailSoon gives the caller back the value it had.
  runSoonFalseLevel = 3;
  Actor_FailSoon(actor, exception);
  EXPECT_EQ(runSoonFalseLevel, 3u);  // kept for the caller
  EXPECT_EQ(Actor(actor).Exception(), exception);
  EXPECT_TRUE(Actor(actor).WaitingFor().IsNil());
  std::vector<std::pair<uint32_t, uint32_t>> sent;  // {receiver, operation}
  // Takes in calls to both probes with their receivers, because the order between them matters:
  // the actor leaves the semaphore before the scheduler hears of it.
  for (const RecordedCall& call : ClassWorldFixture::Calls()) sent.emplace_back(uint32_t(call.receiver), call.selector);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      {semaphore.Value(), 0x14},    // Remove from the semaphore
      {iScheduler.Value(), 0x125},  // WaitForSemaphore(nil): MakeReady
      {iScheduler.Value(), 0xd},    // and run it at once
  };
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(Ref(ClassWorldFixture::Calls().back().arguments.words[0]), actor);
  EXPECT_EQ(failQueueCount, 0u);
}

TEST_F(ActorLifeTest, AFifthNestedFailSoonIsReportedAndDroppedInsteadOfOverrunningTheQueue) {
  RAMReference actor = New(nullptr);
  RAMReference exception = world.classes.World().NewObject(ClassNumber(600), 8);
  DebuggerOutputCapture capture;
  // Filled by hand instead of by real nesting; the count alone decides whether there is room.
  failQueueCount = kFailQueueEntries;  // four handovers in progress
  Actor_FailSoon(actor, exception);
  EXPECT_EQ(failQueueCount, kFailQueueEntries);
  // The dropped failure leaves no trace in the actor, and the count stays as it was.
  EXPECT_TRUE(Actor(actor).Exception().IsNil());
  EXPECT_EQ(Reported(capture, "FailSoon nested too deeply"), kSimulatorBuild);
  failQueueCount = kFailQueueEntries - 1;  // room for one more
  Actor_FailSoon(actor, exception);
  EXPECT_EQ(Actor(actor).Exception(), exception);
  // The entry taken for this handover is given back when it is over, so the count returns to one
  // below full.
  EXPECT_EQ(failQueueCount, kFailQueueEntries - 1);
}

// --- checks of the debug build ----------------------------------------------------------------

TEST_F(ActorLifeTest, TheDebugBuildsReportsHaveTheirTexts) {
  struct Case {
    const char* text;
    std::function<void(RAMReference)> provoke;
  };
  const Case cases[] = {
      {"tried to resume actor 0x", [](RAMReference a) { ObjectMethod(a.Value(), kResumeOperation); }},
      {"which was not suspended", [](RAMReference a) { ObjectMethod(a.Value(), kResumeOperation); }},
      {"switching actors inside RunSoon(false)",
       [](RAMReference a) {
         // A switch made at a level above 0 is reported and sets the level back to 0, which the
         // check after the case relies on.
         runSoonFalseLevel = 1;
         Actor_SwitchTo(nilObject, a);
       }},
      {"has written off the end (make stack bigger?).",
       [](RAMReference a) {
         // The lowest word of the stack, right behind the header. Overwriting it looks like a
         // stack that has grown past its end, which the next switch checks for.
         Board::Store32(ProcessorStack(Actor(a).StackSegment()).Bottom(), 0);
         Actor_SwitchTo(nilObject, a);
       }},
  };
  for (const Case& c : cases) {
    RAMReference actor = NewWithBody([](ArgumentWord) {
      for (;;) Actor_SwitchToHost();
    });
    RunFromHost(actor);  // stopped in its loop: every case can switch to it
    // Starts after the actor's first run, so the output holds what the case itself provokes.
    DebuggerOutputCapture capture;
    c.provoke(actor);
    EXPECT_EQ(Reported(capture, c.text), kSimulatorBuild) << c.text << " in: " << capture.Output();
    EXPECT_EQ(runSoonFalseLevel, 0u);
  }
}

// --- the interruption check, StackFree and PermitInput ------------------------------------------

int gChecks = 0;
// While this is nil the check just counts and returns; set to an exception, it makes the check
// fail.
RAMReference gCheckFailure;
ArgumentWord InterruptCheck(ArgumentWord, const ArgumentWords&, uint32_t) {
  // Counted before the failure, because Fail does not come back here.
  ++gChecks;
  if (!gCheckFailure.IsNil()) Fail(gCheckFailure);
  return 0;
}

TEST_F(ActorLifeTest, CheckInterruptionCallsTheActorsCheckAndDropsOneThatFails) {
  UseProbe();
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4212), &InterruptCheck);
  // The check is handed over as the address of this buffer, whose first word holds the system code
  // of the routine to call.
  Address vector = NewLockedBuffer(8);
  Board::Store32(vector, SystemCode(4212));
  Board::Store32(vector + 4, 0);
  gChecks = 0;
  gCheckFailure = world.classes.World().NewObject(ClassNumber(600), 8);
  RAMReference raised = nilObject;
  Address checkAfterFailure;
  RAMReference actor = NewWithBody([&](ArgumentWord) {
    ClassMethod(kActorClass, kCheckInterruptionClassOperation);  // no check yet
    ClassMethod(kActorClass, kSetInterruptionCheckClassOperation, Arguments(vector.Value()));
    raised = Try([] { ClassMethod(kActorClass, kCheckInterruptionClassOperation); });
    checkAfterFailure = Actor(currentActor).InterruptCheck();
    ClassMethod(kActorClass, kCheckInterruptionClassOperation);  // cleared: not called again
    Actor_SwitchToHost();
  });
  RunFromHost(actor);
  // The operation is called three times but reaches the routine once: the first call finds no
  // check, the second fails and drops it, and the third finds none again.
  EXPECT_EQ(gChecks, 1);
  EXPECT_EQ(raised, gCheckFailure);
  EXPECT_TRUE(checkAfterFailure.IsNil());
  gCheckFailure = nilObject;
}

TEST_F(ActorLifeTest, StackFreeIsTheRunningActorsRoomInTheSystemsBytes) {
  EXPECT_EQ(Intrinsic(kStackFreeIntrinsic), 2048u);  // no actor
  UseProbe();
  uint32_t inActor = 0, deeper = 0;
  std::function<uint32_t(int)> recurse = [&](int depth) -> uint32_t {
    // Volatile, so that the array keeps its place in the frame and each level really uses 512
    // bytes of stack.
    volatile char room[512];
    room[0] = char(depth);
    // At depth 0 the array's first byte is 0, so adding it leaves the answer unchanged while still
    // using the array after the intrinsic.
    return depth == 0 ? uint32_t(Intrinsic(kStackFreeIntrinsic)) + room[0] : recurse(depth - 1);
  };
  RAMReference actor = NewWithBody([&](ArgumentWord) {
    inActor = uint32_t(Intrinsic(kStackFreeIntrinsic));
    // Depth 4 down to 0 makes five frames of at least 512 bytes. The check below asks for four of
    // them, divided by the stack scale because the intrinsic answers in the system's bytes.
    deeper = recurse(4);
    Actor_SwitchToHost();
  });
  RunFromHost(actor);
  EXPECT_GT(inActor, 0u);
  EXPECT_LT(inActor, Actor(actor).StackSegmentSize());
  EXPECT_LT(deeper, inActor);
  EXPECT_GE(inActor - deeper, 4 * 512 / kActorStackScale);
}

TEST_F(ActorLifeTest, PermitInputYieldsAtMostOnceIn50MillisecondsAndOnlyWhereItMay) {
  UseProbe();
  BringupStage::SetSystemStage(SystemBringupStage::kFull);
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
  // Counts the 0xd calls sent to the scheduler and then clears the record, so each use sees only
  // what came after the one before.
  auto yields = [&] {
    size_t n = 0;
    for (uint32_t operation : SentToScheduler()) n += operation == 0xd;
    ClassWorldFixture::ClearCalls();
    return n;
  };
  RAMReference actor = New(nullptr);
  // Changes the current actor and its try stack but not the processor's stack, so the intrinsic
  // runs on the host's stack with an actor current.
  Actor_SwitchTryStacks(nilObject, actor);  // a current actor for the checks
  Intrinsic(kPermitInputIntrinsic);
  EXPECT_EQ(yields(), 1u);
  // Exactly 50 ms is still too soon. The millisecond added further down makes it 51, and then the
  // yield happens.
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(50));
  Intrinsic(kPermitInputIntrinsic);
  EXPECT_EQ(yields(), 0u);  // within 50 ms of the last
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(1));
  Intrinsic(kPermitInputIntrinsic);
  EXPECT_EQ(yields(), 1u);

  struct Case {
    const char* why;
    std::function<void()> set, clear;
  };
  const Case cases[] = {
      {"a forUser actor", [&] { Actor(actor).SetForUser(true); }, [&] { Actor(actor).SetForUser(false); }},
      {"run-soon disabled", [] { runSoonDisabled = 1; }, [] { runSoonDisabled = 0; }},
      {"before kFull", [] { BringupStage::SetSystemStage(SystemBringupStage::kInitial); },
       [] { BringupStage::SetSystemStage(SystemBringupStage::kFull); }},
  };
  for (const Case& c : cases) {
    // Sixty milliseconds since the last check, so the interval is over and the condition set by
    // the case is what holds the yield back.
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(60));
    c.set();
    Intrinsic(kPermitInputIntrinsic);
    EXPECT_EQ(yields(), 0u) << c.why;
    c.clear();
  }
}

// --- the collector's walk ---------------------------------------------------------------------

struct Found {
  std::vector<uint32_t> words;
};
// Called by the walk with each candidate word; the second argument is the address that WalkOf
// passed along. It answers 0, and the walk goes on.
uint32_t Collect(uint32_t word, void* parameters) {
  static_cast<Found*>(parameters)->words.push_back(word);
  return 0;
}
bool Contains(const Found& found, uint32_t word) {
  return std::find(found.words.begin(), found.words.end(), word) != found.words.end();
}
Found WalkOf(RAMReference actor) {
  Found found;
  // The function and the list travel as argument words. The list may be a local, since the walk is
  // over when the call returns.
  ObjectMethod(actor.Value(), kEachPotentialObjectInStackOperation,
               Arguments(reinterpret_cast<ArgumentWord>(&Collect), reinterpret_cast<ArgumentWord>(&found)));
  return found;
}

// Has to look like an object reference, as the walk passes on only words that may be one.
constexpr uint32_t kHeldInRegister = 0x0ABC0DE4;
void SwitchToHostFromHere(void*) { Actor_SwitchToHost(); }

TEST_F(ActorLifeTest, TheWalkOfAStoppedActorFindsAReferenceHeldOnlyInACalleeSavedRegister) {
  RAMReference actor = NewWithBody([](ArgumentWord) {
    // Stops the actor while the value is in r15, so the switch stores it in the r15 slot of the
    // saved record, where the walk has to find it.
    CallHoldingInR15(&SwitchToHostFromHere, nullptr, kHeldInRegister);
    Actor_SwitchToHost();
  });
  RunFromHost(actor);
  EXPECT_TRUE(Contains(WalkOf(actor), kHeldInRegister));

  // The saved record itself is walked: a reference in any register slot of it
  // is found.
  const uint32_t slots[] = {CPUStateRecordFields::rbxOffset, CPUStateRecordFields::r12Offset,
                            CPUStateRecordFields::r13Offset, CPUStateRecordFields::r14Offset,
                            CPUStateRecordFields::r15Offset, CPUStateRecordFields::rbpOffset};
  Address state = Actor(actor).State();
  for (uint32_t slot : slots) {
    uint64_t kept = HostWord(state + slot);
    // Each slot gets a different value, 8 apart for each byte of offset, so finding one cannot be
    // due to what was planted for another.
    const uint32_t planted = 0x0DD00004 + 8 * slot;
    SetHostWord(state + slot, planted);
    EXPECT_TRUE(Contains(WalkOf(actor), planted)) << slot;
    // Put back at once, because the actor is resumed from this same record at the end.
    SetHostWord(state + slot, kept);
  }
  RunFromHost(actor);  // the registers put back resume it
}

TEST_F(ActorLifeTest, TheWalkCoversEveryOlderSegmentFromItsBottomPlusUnusedStackBytes) {
  RAMReference actor = NewWithBody([](ArgumentWord) {
    for (;;) Actor_SwitchToHost();
  });
  RunFromHost(actor);
  Actor view(actor);
  // Two older segments chained below the one the actor runs on.
  Address first = view.StackSegment();
  Address older = NewStackSegment(1024, kNilAddress);
  Address oldest = NewStackSegment(1024, kNilAddress);
  // Chains them from the newest to the oldest, the direction in which the walk follows them.
  ProcessorStack(first).SetNextStackSegment(older);
  ProcessorStack(older).SetNextStackSegment(oldest);
  struct Plant {
    Address segment;
    uint32_t unused;        // its unusedStackBytes, in the system's bytes
    uint32_t belowStart;    // a reference there is not walked
    uint32_t aboveStart;    // one there is
  };
  // The oldest segment has no unused bytes, so its walk starts right at the bottom; the word below
  // that is part of the header, and nothing is planted there.
  const Plant plants[] = {{older, 64, 0x0E000004, 0x0E00000C}, {oldest, 0, 0x0, 0x0E000014}};
  for (const Plant& p : plants) {
    ProcessorStack header(p.segment);
    header.SetUnusedStackBytes(p.unused);
    // The unused size is in the system's bytes and has to be scaled before it is added to a board
    // address, just as the size of a stack is.
    Address start = header.Bottom() + uint32_t(PhysicalStackBytes(p.unused));
    // The last word before the start, to show that the walk does not begin one word early.
    if (p.belowStart != 0) SetHostWord(start - 8, p.belowStart);
    SetHostWord(start, p.aboveStart);
    SetHostWord(header.Top() - 8, p.aboveStart + 0x100);  // the last word walked
  }
  Found found = WalkOf(actor);
  for (const Plant& p : plants) {
    EXPECT_TRUE(Contains(found, p.aboveStart)) << std::hex << p.aboveStart;
    EXPECT_TRUE(Contains(found, p.aboveStart + 0x100)) << std::hex << p.aboveStart;
    if (p.belowStart != 0) {
      EXPECT_FALSE(Contains(found, p.belowStart)) << std::hex << p.belowStart;
    }
  }
  // Only words that may be references reach the callback.
  for (uint32_t word : found.words) EXPECT_TRUE(MayBeObjectReference(word)) << std::hex << word;
  // An actor without a segment walks nothing.
  Address kept = view.StackSegment();
  // Taken away for one walk and put back after it, so the actor owns its segment again when the
  // world is taken down.
  view.SetStackSegment(kNilAddress);
  EXPECT_TRUE(WalkOf(actor).words.empty());
  view.SetStackSegment(kept);
}

TEST_F(ActorLifeTest, TheRunningActorsWalkStartsAtItsOwnFrameAndFindsItsLocals) {
  Found found;
  RAMReference actor = nilObject;
  actor = NewWithBody([&](ArgumentWord) {
    // Volatile, so the value is really in memory on the actor's stack where the walk can meet it.
    volatile uint32_t local = 0x0CA1F004;
    found = WalkOf(actor);
    // Reads the local after the walk, so it is still in use while the walk runs.
    EXPECT_EQ(local, 0x0CA1F004u);
    Actor_SwitchToHost();
  });
  RunFromHost(actor);
  EXPECT_TRUE(Contains(found, 0x0CA1F004));
}

}  // namespace
