// A cluster world with the input classes and what the tests of the input
// queue need around them: a touch input and a journal playback input of
// test classes with the system's numbers, input servers that record their
// polls (and may queue an input when polled), a keyboard that records the
// batches its InputCharacters is given, typists (Typist.h), an object
// that is no input, a
// Destroy that records what it destroys, the queue as iInputQueue, and the
// clock at 100,000 ms.
#pragma once

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "Input/AcceptsTyping.h"
#include "Typist.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/InputServer.h"
#include "Input/KeyInput.h"
#include "Input/SortedInputList.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace input_world {

inline constexpr ClassNumber kServerClass{722};
inline constexpr ClassNumber kKeyboardClass{723};
inline constexpr ClassNumber kThingClass{724};
inline constexpr uint32_t kTouchFixedWords = 7;  // Input's 2, startPoint, latestPoint, the flags
inline constexpr uint32_t kRecordedFixedWords = 9;
// Milliseconds. Far above small starts such as 100 or 700, so a time taken from the clock cannot
// be mistaken for one that was passed in.
inline constexpr uint32_t kNow = 100000;

// The constructor registers a native routine under each of these codes; class operations and
// intrinsic entries then name the routine by its code.
inline constexpr CodeWord kDestroyCode = SystemCode(4300);
inline constexpr CodeWord kPollCode = SystemCode(4301);
inline constexpr CodeWord kInputCharactersCode = SystemCode(4302);
inline constexpr CodeWord kBusyCursorCode = SystemCode(4303);

struct Batch {
  RAMReference keyboard;
  std::vector<uint16_t> codes;
  uint32_t options;
};

// What the test routines record.
struct Records {
  // References in the order destroyed. Repeats are kept, so a second destroy of the same object
  // shows up in CountDestroyed.
  std::vector<uint32_t> destroyed;
  std::vector<uint32_t> polls;  // the servers, in the order polled
  std::vector<Batch> keyboardBatches;
  // What a server's Poll queues (its start time), by server; 0: nothing.
  std::vector<std::pair<uint32_t, uint32_t>> queueOnPoll;
  // The cluster RecordDestroy removes objects from. It has to be set before anything is destroyed
  // through the intrinsic.
  RAMReference cluster;
};
// Global because the routines below are plain functions with no access to the fixture. Being
// inline, it is one object shared by every source file that includes this header.
inline Records records;

// Notes the reference, then takes the object out of the cluster, so that it is really gone for the
// code under test. It sends no finalize operation itself; tests that need one send it directly.
inline ArgumentWord RecordDestroy(ArgumentWord object, const ArgumentWords&, uint32_t) {
  records.destroyed.push_back(uint32_t(object));
  ObjectMethod(records.cluster.Value(), kRemoveObjectOperation, Arguments(object));
  return 0;
}
inline ArgumentWord RecordPoll(ArgumentWord self, const ArgumentWords&, uint32_t) {
  records.polls.push_back(uint32_t(self));
  // Bound by reference, so that setting start to 0 below changes the stored entry and a second
  // poll of the same server queues nothing.
  for (auto& [server, start] : records.queueOnPoll) {
    if (server != uint32_t(self) || start == 0) continue;
    InputParameters parameters{.startTime = start};
    RAMReference input = Object_NewTransient(kInputClass, ArgumentWord(&parameters));
    // Goes through the queue's own operation while the poll is still running, so the code that
    // polls finds a new input in the queue when the poll returns.
    ObjectMethod(iInputQueue.Value(), kQueueInputOperation, Arguments(input.Value()));
    start = 0;  // once
  }
  return 0;
}
// The arguments are the count, a pointer to that many 16-bit codes, and the options. The count is
// answered unchanged, as if the whole batch had been taken.
inline ArgumentWord RecordInputCharacters(ArgumentWord self, const ArgumentWords& a, uint32_t) {
  auto count = uint32_t(a.words[0]);
  auto* codes = reinterpret_cast<const uint16_t*>(a.words[1]);
  // The codes are copied into the record, so it does not depend on the sender's buffer after the
  // call.
  records.keyboardBatches.push_back({RAMReference(uint32_t(self)), {codes, codes + count}, uint32_t(a.words[2])});
  return count;
}

// Sets up process-wide globals such as iInputQueue, the current cluster and the clock, so only one
// world may exist at a time; copying is ruled out for the same reason.
class InputWorld {
 public:
  // The order matters: classes, routines and field sizes come first, then the cluster and the
  // globals naming it, and the input queue only after those, since making an object needs them.
  InputWorld() {
    auto& classes = world.classes;
    classes.DefineClass(kTouchInputClass, {.precedence = {196, 1}});
    classes.DefineClass(kRecordedInputClass, {.precedence = {197, 196, 1}});
    // Binding the operation to kPollCode makes a poll of any server of this class run RecordPoll.
    classes.DefineClass(kServerClass, {.precedence = {201, 1}, .operations = {NativeEntry(0x518, kPollCode)}});
    classes.DefineClass(kKeyboardClass, {.precedence = {1}, .operations = {NativeEntry(0xe26, kInputCharactersCode)}});
    classes.DefineClass(kThingClass, {.precedence = {1}});
    NativeCodeTable::RegisterSystemRoutine(kDestroyCode, &RecordDestroy);
    NativeCodeTable::RegisterSystemRoutine(kPollCode, &RecordPoll);
    NativeCodeTable::RegisterSystemRoutine(kInputCharactersCode, &RecordInputCharacters);
    // From here on, a call of the destroy intrinsic runs RecordDestroy.
    IntrinsicList().SetEntry(kDestroyIntrinsic.Value(), TransitionVector{kDestroyCode, 0});
    // The sorted list drives the busy cursor while it searches.
    NativeCodeTable::RegisterSystemRoutine(kBusyCursorCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return 0;
    });
    IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{kBusyCursorCode, 0});

    // These classes have no fixed fields of their own.
    for (ClassNumber k : {kObjectListClass, kSortedInputListClass, kInputServerClass, kServerClass, kKeyboardClass})
      world.SetFixedWords(k, 0);
    world.SetFixedWords(kThingClass, 1);
    world.SetFixedWords(kInputClass, kInputFixedWords);
    world.SetFixedWords(kKeyInputClass, kKeyInputFixedWords);
    world.SetFixedWords(kTouchInputClass, kTouchFixedWords);
    world.SetFixedWords(kRecordedInputClass, kRecordedFixedWords);
    world.SetFixedWords(kInputQueueClass, kInputQueueFixedWords);
    world.SetFixedWords(kSemaphoreClass, kSemaphoreFixedWords);
    // The constant is in bytes while SetFixedWords counts words of four bytes.
    world.SetFixedWords(kClassWithInstancesClass, kClassObjectFixedSize / 4);
    world.SetFixedWords(typist::kTypistClass, 0);

    cluster = world.NewCluster();
    // All of them name one cluster, so new transient objects land where RecordDestroy will look
    // for them.
    gCurrentCluster = transientCluster = records.cluster = cluster;
    iCannotFindIndex = world.classes.World().NewObject(ClassNumber(600), 8);
    iCannotFindElement = world.classes.World().NewObject(ClassNumber(600), 8);
    iInputNotAppropriate = world.classes.World().NewObject(kThingClass, 4);
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(kNow));
    // Drops what an earlier world recorded. It leaves records.cluster alone, which has just been
    // set.
    ResetGlobals();
    iInputQueue = NewInputQueue();
    typist::InstallTypistClass();
  }
  ~InputWorld() {
    ResetGlobals();
    // The records outlive this world, so the reference must not be left pointing at its cluster.
    records.cluster = nilObject;
    // Runs in the destructor's body, while the member world still exists; members are destroyed
    // only afterwards.
    DeleteAllVolumeRosters();
  }
  InputWorld(const InputWorld&) = delete;
  InputWorld& operator=(const InputWorld&) = delete;

  // A start of 0 means now, and done makes the input stop at its start. Another class can be given
  // if its Init takes the same parameters.
  RAMReference NewInput(uint32_t start, uint8_t done = 0, ClassNumber k = kInputClass) {
    InputParameters parameters{.startTime = start, .done = done};
    return Object_NewTransient(k, ArgumentWord(&parameters));
  }
  // Makes the touch with plain input parameters and then writes the start point straight into its
  // fields, horizontal first and vertical four bytes on. The latest point is not set here.
  RAMReference NewTouch(uint32_t start, int32_t h, int32_t v, ClassNumber k = kTouchInputClass) {
    RAMReference touch = NewInput(start, 0, k);
    Board::Store32(Locator::Of(touch).BlockPointer() + TouchInputFields::startPointOffset, uint32_t(h));
    Board::Store32(Locator::Of(touch).BlockPointer() + TouchInputFields::startPointOffset + 4, uint32_t(v));
    return touch;
  }
  RAMReference NewServer() { return Object_NewTransient(kServerClass, 0); }
  // An object of a class outside the input hierarchy, with a single word of fields.
  RAMReference NewThing() { return world.AddObject(cluster, 4, kThingClass); }

  // Keeps the low 32 bits of the answer, enough for times, counts and references, but not for a
  // host pointer on a 64-bit machine.
  static uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
    return uint32_t(ObjectMethod(receiver.Value(), operation, a));
  }
  // Returns its argument, so that making and queueing an input fit into one expression.
  RAMReference Queue(RAMReference input) {
    Send(iInputQueue, kQueueInputOperation, Arguments(input.Value()));
    return input;
  }
  RAMReference Dequeue() { return RAMReference(Send(iInputQueue, kDequeueInputOperation)); }
  // The queue's elements, front first.
  std::vector<uint32_t> Queued() {
    RAMReference inputs = InputQueue_Inputs(iInputQueue);
    std::vector<uint32_t> elements;
    // List positions start at 1. Reading with At leaves the queue as it was.
    for (uint32_t i = 1; i <= Send(inputs, kCountOperation); ++i) elements.push_back(Send(inputs, kAtOperation, Arguments(i)));
    return elements;
  }

  // Whether none of the objects was destroyed (the walks destroy lists of
  // their own).
  static bool NoneDestroyed(const std::vector<uint32_t>& objects) {
    // An empty list of objects gives true.
    for (uint32_t object : objects)
      for (uint32_t destroyed : records.destroyed)
        if (object == destroyed) return false;
    return true;
  }
  // Counts matching records rather than objects: one reference destroyed twice adds 2.
  static uint32_t CountDestroyed(const std::vector<uint32_t>& objects) {
    uint32_t count = 0;
    for (uint32_t object : objects)
      for (uint32_t destroyed : records.destroyed) count += object == destroyed;
    return count;
  }

  ClusterWorld world;
  RAMReference cluster;

 private:
  // Called at both ends of a world's life, so neither a leftover from before nor this test's
  // records reach another test.
  static void ResetGlobals() {
    records.destroyed.clear();
    records.polls.clear();
    records.keyboardBatches.clear();
    records.queueOnPoll.clear();
    PowerStandIn::Reset();
    typist::records = {};
  }
};

}  // namespace input_world
