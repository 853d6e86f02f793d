// The power mixins on an object that mixes in both: what they tell the power
// manager (a test class in iPower's place that records each request and the
// load the object still held when told of a change), the counts, and the
// life cycle of a made, copied and destroyed object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "PowerMixinClasses.h"
#include "Hardware/PowerManagement/CanPreventSleep.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/PowerManagement/UsesExtraPower.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace server_world;
namespace op = power_mixin_operations;
namespace pw = power_operations;

// Checks the power mixins by watching what they send to the object in iPower. The fixture puts a
// recording class there whose routines append each call to gRequests, so a test acts on a client
// object and then compares both the client's state and the recorded list. Because making a client
// already sends registrations, tests that look only at later calls start from NewClient, which
// empties the list. The fixture's destructor takes the recorder out of iPower again.
inline constexpr ClassNumber kClientClass{1974};
inline constexpr ClassNumber kRecordingPowerClass{1141};
// One code for each of the five recording routines, indexes 0 to 4. The power supply tests
// register 22098, so a sixth recorder here would land on their number.
inline constexpr CodeWord kRecordFirst = SystemCode(22093);  // to 22097

// Calls that carry no object or value leave those fields at 0, so {"UpdateDozeCount"} alone is a
// complete expected entry.
struct Request {
  std::string what;
  uint32_t object = 0;
  uint32_t value = 0;
  bool operator==(const Request&) const = default;
};
// Kept outside the fixture because the recording routines are lambdas without captures and can
// reach only objects with static storage. It outlives each test, so the constructor empties it.
std::vector<Request> gRequests;

// Lets a failed comparison print the requests readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Request& r) {
  return out << r.what << "(" << r.object << ", " << r.value << ")";
}

class PowerMixinsTest : public ::testing::Test, public ServerWorld {
 protected:
  PowerMixinsTest() {
    InstallPowerManagementRoutines();
    gRequests.clear();
    // Registers the routine under the next system code and returns the method entry that ties the
    // operation to that code, so one call does both halves of the wiring.
    const auto record = [](uint32_t index, OperationNumber operation, NativeRoutine routine) {
      NativeCodeTable::RegisterSystemRoutine(kRecordFirst + index, routine);
      return NativeEntry(operation.Value(), kRecordFirst + index);
    };
    const std::vector<MethodEntry> power = {
        record(0, pw::kPowerLoadChanged,
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                 // With the load the object still holds: the change is the difference.
                 const uint32_t held = uint32_t(ObjectMethod(a.words[0], op::kMicroampLoad));
                 gRequests.push_back({"PowerLoadChanged " + std::to_string(held), uint32_t(a.words[0]),
                                      uint32_t(a.words[1])});
                 return 0;
               }),
        record(1, pw::kRegisterForExtraPower,
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                 // The flag is a byte-sized truth value, so only the low byte of the argument word
                 // is compared.
                 gRequests.push_back({"RegisterForExtraPower", uint32_t(a.words[0]), uint32_t(a.words[1] & 0xFF)});
                 return 0;
               }),
        record(2, pw::kUpdateDozeCount,
               [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                 gRequests.push_back({"UpdateDozeCount"});
                 return 0;
               }),
        record(3, pw::kRegisterForSleepPrevention,
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                 gRequests.push_back(
                     {"RegisterForSleepPrevention", uint32_t(a.words[0]), uint32_t(a.words[1] & 0xFF)});
                 return 0;
               }),
        record(4, pw::kTryToSleep,
               [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                 gRequests.push_back({"TryToSleep", 0, uint32_t(a.words[0] & 0xFF)});
                 return 0;
               }),
    };
    world.classes.DefineClass(kRecordingPowerClass, {.precedence = {1141, 1}, .operations = Sorted(power)});
    DefinePowerMixinClasses(world, kClientClass);
    // The recorder's class must be defined before an object of it can be made, and iPower must be
    // set before a test makes a client, since Init already sends to it.
    iPower = Object_NewTransient(kRecordingPowerClass, kNoInitParameters);
  }
  ~PowerMixinsTest() override { iPower = nilObject; }

  // Reads an operation's result as 32 bits; the overload taking a value drops the result.
  static uint32_t Call(RAMReference object, OperationNumber operation) {
    return uint32_t(ObjectMethod(object.Value(), operation));
  }
  static void Call(RAMReference object, OperationNumber operation, uint32_t value) {
    ObjectMethod(object.Value(), operation, Arguments(value));
  }
  static int32_t Doze(RAMReference o) { return int32_t(Call(o, op::kDozeCount)); }
  static int32_t Sleep(RAMReference o) { return int32_t(Call(o, op::kSleepCount)); }
  // Drops the two registrations that Init sends, so that a test sees only what it causes itself.
  RAMReference NewClient() {
    const RAMReference client = Object_NewTransient(kClientClass, 0);
    gRequests.clear();
    return client;
  }
};

TEST_F(PowerMixinsTest, InitRegistersTheObjectWithEachMixinsList) {
  const RAMReference client = Object_NewTransient(kClientClass, 0);
  const std::vector<Request> expected = {{"RegisterForSleepPrevention", client.Value(), 1},
                                         {"RegisterForExtraPower", client.Value(), 1}};
  EXPECT_EQ(gRequests, expected);
  EXPECT_EQ(Doze(client), 0);
  EXPECT_EQ(Sleep(client), 0);
}

TEST_F(PowerMixinsTest, ANewLoadIsReportedOnceWithTheOldLoadStillHeld) {
  const RAMReference client = NewClient();
  struct Step {
    uint32_t microamps;
    std::vector<Request> reported;
  };
  // The steps run on one client and build on each other. Setting 44000 a second time, or 0 when
  // the load is already 0, must report nothing.
  const Step steps[] = {
      {44000, {{"PowerLoadChanged 0", client.Value(), 44000}}},
      {44000, {}},
      {5000, {{"PowerLoadChanged 44000", client.Value(), 5000}}},
      {0, {{"PowerLoadChanged 5000", client.Value(), 0}}},
      {0, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.microamps);
    gRequests.clear();
    Call(client, op::kSetMicroampLoad, s.microamps);
    EXPECT_EQ(gRequests, s.reported);
    EXPECT_EQ(Call(client, op::kMicroampLoad), s.microamps);
  }
}

TEST_F(PowerMixinsTest, TheCountsMoveAsEachOperationSaysAndOnlyDozeChangesAreReported) {
  const RAMReference client = NewClient();
  struct Step {
    const char* what;
    OperationNumber operation;
    int32_t doze, sleep;
    bool reported;
  };
  // The counts carry over from step to step. The sleep count stops at 0 when released, while the
  // doze count may go below it: two releases from 0 give -2, and one access brings it back to -1.
  const Step steps[] = {
      {"release sleep at 0 stays 0", op::kReleaseSleep, 0, 0, false},
      {"access sleep", op::kAccessSleep, 0, 1, false},
      {"access sleep again", op::kAccessSleep, 0, 2, false},
      {"release sleep", op::kReleaseSleep, 0, 1, false},
      {"release doze goes negative", op::kReleaseDoze, -1, 1, true},
      {"and further", op::kReleaseDoze, -2, 1, true},
      {"access doze", op::kAccessDoze, -1, 1, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    gRequests.clear();
    Call(client, s.operation);
    EXPECT_EQ(Doze(client), s.doze);
    EXPECT_EQ(Sleep(client), s.sleep);
    EXPECT_EQ(gRequests, s.reported ? std::vector<Request>{{"UpdateDozeCount"}} : std::vector<Request>{});
  }
  EXPECT_EQ(Call(client, op::kCanSleep) & 0xFF, 0u) << "a sleep count of 1 holds sleep off";
  // A negative sleep count also permits sleep, so the answer depends on the count being above 0,
  // not on its being nonzero.
  Call(client, op::kSetSleepCount, uint32_t(-3));
  EXPECT_EQ(Call(client, op::kCanSleep) & 0xFF, 1u);
  gRequests.clear();
  Call(client, op::kSetDozeCount, 7);
  EXPECT_EQ(Doze(client), 7);
  EXPECT_EQ(gRequests, std::vector<Request>{{"UpdateDozeCount"}});
}

TEST_F(PowerMixinsTest, ReleasePowerAndSleepClearsBothCountsAndAsksForASleepNotRequestedByTheUser) {
  const RAMReference client = NewClient();
  Call(client, op::kAccessDoze);
  Call(client, op::kAccessSleep);
  gRequests.clear();
  Call(client, op::kReleasePowerAndSleep);
  EXPECT_EQ(Doze(client), 0);
  EXPECT_EQ(Sleep(client), 0);
  // Order matters here: the doze change is reported first and the sleep request comes last. The
  // cleared sleep count sends nothing of its own, and the final 0 is the flag saying the user did
  // not ask.
  const std::vector<Request> expected = {{"UpdateDozeCount"}, {"TryToSleep", 0, 0}};
  EXPECT_EQ(gRequests, expected);
}

TEST_F(PowerMixinsTest, ACopyStartsWithBothCountsZeroAndIsRegisteredOnItsOwn) {
  const RAMReference original = NewClient();
  Call(original, op::kAccessDoze);
  Call(original, op::kAccessSleep);
  Call(original, op::kSetMicroampLoad, 1200);
  gRequests.clear();
  const RAMReference copy = Object_CopyNear(original, original);
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  EXPECT_EQ(Doze(copy), 0);
  EXPECT_EQ(Sleep(copy), 0);
  EXPECT_EQ(Doze(original), 1) << "the original keeps its counts";
  EXPECT_EQ(Sleep(original), 1);
  EXPECT_EQ(Call(copy, op::kMicroampLoad), 1200u) << "the load is copied with the object";
  // The copy's doze count goes from the copied 1 to 0 without an UpdateDozeCount; only the two
  // registrations, carrying the copy's own reference, are sent.
  const std::vector<Request> expected = {{"RegisterForSleepPrevention", copy.Value(), 1},
                                         {"RegisterForExtraPower", copy.Value(), 1}};
  EXPECT_EQ(gRequests, expected);
}

TEST_F(PowerMixinsTest, ReinitializeClearsTheCountsAndRegistersAgainAndFinalizeUnregisters) {
  const RAMReference client = NewClient();
  Call(client, op::kAccessDoze);
  Call(client, op::kAccessSleep);
  gRequests.clear();
  ObjectMethod(client.Value(), OperationNumber(operation_Reinitialize));
  EXPECT_EQ(Doze(client), 0);
  EXPECT_EQ(Sleep(client), 0);
  // As with a copy, clearing a doze count of 1 here is not reported as a doze change.
  std::vector<Request> expected = {{"RegisterForSleepPrevention", client.Value(), 1},
                                   {"RegisterForExtraPower", client.Value(), 1}};
  EXPECT_EQ(gRequests, expected);
  gRequests.clear();
  ObjectMethod(client.Value(), OperationNumber(operation_Finalize));
  // The same two calls in the same order as registration, with the flag 0 in place of 1.
  expected = {{"RegisterForSleepPrevention", client.Value(), 0}, {"RegisterForExtraPower", client.Value(), 0}};
  EXPECT_EQ(gRequests, expected);
}

TEST_F(PowerMixinsTest, WithoutThePowerManagerTheMixinsStillKeepTheirOwnState) {
  // Cleared before the client is made, so Init runs without a power manager as well. The client is
  // made directly because NewClient would empty the list and hide a request sent by Init.
  iPower = nilObject;
  const RAMReference client = Object_NewTransient(kClientClass, kNoInitParameters);
  Call(client, op::kSetMicroampLoad, 300);
  Call(client, op::kAccessDoze);
  Call(client, op::kReleasePowerAndSleep);
  EXPECT_TRUE(gRequests.empty());
  EXPECT_EQ(Call(client, op::kMicroampLoad), 300u);
  EXPECT_EQ(Doze(client), 0);
}

}  // namespace
