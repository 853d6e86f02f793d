// What the test site's tests share: the booted linked image with the debug
// log kept in memory, routines of the image put in place of others for the
// time of a test, and the virtual clock moved by the system's own calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../Environments/Windows/SimulatorWorld.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemNumbers.h"

namespace test_site {

// A routine of the image, by its "Class_Operation" name, replaced while the
// object lives.
class SwappedRoutine {
 public:
  SwappedRoutine(const char* name, NativeRoutine routine) : code_(NativeCodeTable::RoutineNames().at(name)) {
    saved_ = NativeCodeTable::Routine(code_);
    NativeCodeTable::RegisterSystemRoutine(code_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code_, routine);
  }
  ~SwappedRoutine() {
    NativeCodeTable::RegisterSystemRoutine(code_, nullptr);
    NativeCodeTable::RegisterSystemRoutine(code_, saved_);
  }
  NativeRoutine Saved() const { return saved_; }
  SwappedRoutine(const SwappedRoutine&) = delete;
  SwappedRoutine& operator=(const SwappedRoutine&) = delete;

 private:
  CodeWord code_;
  NativeRoutine saved_ = nullptr;
};

// The host runs the tests, not the user actor: a RunNext made for a wait
// hands the host its control back once the actors are quiet. A routine of
// the image put in place of so that it asks for that first and then does
// its own work.
template <int Slot>
class HostControlledRoutine {
 public:
  explicit HostControlledRoutine(const char* name) : swapped_(name, &Run) { Saved() = swapped_.Saved(); }
  ~HostControlledRoutine() { Saved() = nullptr; }

 private:
  static NativeRoutine& Saved() {
    static NativeRoutine saved = nullptr;
    return saved;
  }
  static ArgumentWord Run(ArgumentWord receiver, const ArgumentWords& arguments, uint32_t cached) {
    Scheduler_RequestHostControl();
    return Saved()(receiver, arguments, cached);
  }
  SwappedRoutine swapped_;
};

// Runs the work on the user actor, as the system runs the test machine:
// handed to it as work run soon at user level, then the actors run until
// they are quiet again. Answers whether the work ran to its end.
inline std::function<void()>& UserActorWork() {
  static std::function<void()> work;
  return work;
}
inline bool& UserActorWorkDone() {
  static bool done = false;
  return done;
}
inline constexpr CodeWord kUserActorWorkCode = SystemCode(44980);
inline bool OnUserActor(std::function<void()> work) {
  UserActorWork() = std::move(work);
  UserActorWorkDone() = false;
  NativeCodeTable::RegisterSystemRoutine(kUserActorWorkCode, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kUserActorWorkCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    UserActorWork()();
    UserActorWorkDone() = true;
    return 0;
  });
  Semaphore_RunSoon(true, TransitionVector{kUserActorWorkCode, 0}, 0);
  for (int turn = 0; turn < 50 && !UserActorWorkDone(); ++turn) {
    Scheduler_RequestHostControl();
    RunNext();
  }
  UserActorWork() = nullptr;
  return UserActorWorkDone();
}

inline uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
inline bool Alive(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The log's lines that contain the text.
inline size_t LinesWith(const std::string& text) {
  size_t n = 0;
  for (const std::string& line : DebugLogLines()) n += line.find(text) != std::string::npos;
  return n;
}

class TestSiteWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kSimulatorBuild) GTEST_SKIP() << "the test site is the simulator's";
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    savedMode = GetLoggingMode();
    savedDebugging = DebuggingOn();
    SetDebuggingOn(true);
    SetLoggingMode(1);
    ClearDebugLog();
    while (PendingDebugLocations() > 0) DropDebugMessageLocation();
  }
  void TearDown() override {
    if (!kSimulatorBuild) return;
    SetLoggingMode(savedMode);
    SetDebuggingOn(savedDebugging);
  }

  SimulatorWorld world;
  uint8_t savedMode = 1;
  bool savedDebugging = true;
};

}  // namespace test_site
