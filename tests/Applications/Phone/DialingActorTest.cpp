#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PhoneWorld.h"
#include "Applications/Phone/DialingActor.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// The dialing actor's one dialing over recording stand-ins: a phone server
// whose InitiateCall fails as the case asks, the semaphore the user actor
// waits on, the panel, and announcements that say when they are made.
namespace {

inline constexpr ClassNumber kRecorderClass{2485};  // provisional test class
// Each code ties a routine registered in the fixture to the method entry that names it, so the
// four must stay distinct.
inline constexpr CodeWord kInitiateCode = SystemCode(44160);
inline constexpr CodeWord kReleaseCode = SystemCode(44161);
inline constexpr CodeWord kStopCode = SystemCode(44162);
inline constexpr CodeWord kAnnounceCode = SystemCode(44163);

std::map<uint32_t, std::string> gNames;
std::vector<std::string> gCalls;
RAMReference gFailure;

// A word with no registered name is logged in decimal, so a nil argument shows up as "0" instead
// of stopping the log.
std::string NameOf(ArgumentWord word) {
  const auto found = gNames.find(uint32_t(word));
  return found != gNames.end() ? found->second : std::to_string(word);
}

class DialingActorTest : public PhoneWorld, public ::testing::Test {
 public:
  DialingActorTest() {
    using native_routine_table::A;
    gCalls.clear();
    gNames.clear();
    gFailure = nilObject;
    InstallDialingActorRoutines();
    NativeCodeTable::RegisterSystemRoutine(kInitiateCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gCalls.push_back("InitiateCall " + NameOf(s) + " " + NameOf(a.words[0]) + " " + NameOf(a.words[1]));
      // Raised after the log entry is made, so a failed attempt still appears as the first call.
      if (!gFailure.IsNil()) Fail(gFailure);
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kReleaseCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gCalls.push_back("Release " + NameOf(s));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kStopCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gCalls.push_back("StopPhoneCall " + NameOf(s) + " " + std::to_string(a.words[0]));
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kAnnounceCode, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      gCalls.push_back("Announce " + NameOf(s));
      return 0;
    });
    std::vector<MethodEntry> operations = {
        SystemMethod{kReleaseOperation.Value(), kNativeMethodKind, kReleaseCode}.Entry(),
        SystemMethod{kAnnounceOperation.Value(), kNativeMethodKind, kAnnounceCode}.Entry(),
        SystemMethod{phone_server_operations::kInitiateCall.Value(), kNativeMethodKind, kInitiateCode}.Entry(),
        SystemMethod{kStopPhoneCallOperation.Value(), kNativeMethodKind, kStopCode}.Entry(),
    };
    // Puts the entries in ascending operation number, so the list above can be written in any
    // order.
    std::sort(operations.begin(), operations.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
    world.classes.DefineClass(kRecorderClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kRecorderClass, 0);
    // Every failure and announcement is a recorder object of its own, so the actor can tell them
    // apart by identity and the log by name.
    iPortIsInUse = Named("iPortIsInUse");
    iCannotOpenPort = Named("iCannotOpenPort");
    iNotEnoughPowerForComms = Named("iNotEnoughPowerForComms");
    iServerAborted = Named("iServerAborted");
    phone_server_indexicals::iTelephoneLineInUse = Named("iTelephoneLineInUse");
    iCommHardwareError = Named("iCommHardwareError");
  }

  static RAMReference Named(const std::string& name) {
    const RAMReference made = Object_New(kRecorderClass, 0);
    // Assigning replaces an older name, which matters if a new object gets the value of one
    // destroyed in an earlier case.
    gNames[made.Value()] = name;
    return made;
  }

  // A member initializer runs before the constructor body, so this is built while the globals
  // still hold the values they had before the body replaces them.
  phone_world::SavedGlobals saved{&iPortIsInUse, &iCannotOpenPort, &iNotEnoughPowerForComms, &iServerAborted,
                                  &phone_server_indexicals::iTelephoneLineInUse, &iCommHardwareError};
};

TEST_F(DialingActorTest, TheUserActorIsReleasedAndEachFailureReportedOnce) {
  const RAMReference other = Named("other");
  const struct {
    RAMReference failure;
    std::vector<std::string> reported;  // after the panel's StopPhoneCall
    // True just for a failure the actor does not recognise: the panel is still stopped, but
    // nothing is announced and the failure reaches the caller.
    bool raisedAgain;
  } cases[] = {
      {nilObject, {}, false},
      {iPortIsInUse, {"Announce iTelephoneLineInUse"}, false},
      {iCannotOpenPort, {"Announce iCommHardwareError"}, false},
      {iNotEnoughPowerForComms, {"Announce iNotEnoughPowerForComms"}, false},
      {iServerAborted, {}, false},
      {other, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.IsNil() ? std::string("no failure") : NameOf(c.failure.Value()));
    gCalls.clear();
    gFailure = c.failure;
    // Made afresh for each case, because the number does not survive a run.
    DialSoonData data{Named("panel"), Named("server"), Named("number"), Named("semaphore")};
    // Kept outside data, so the check after the run does not depend on what the actor leaves in
    // the structure.
    const RAMReference number = data.number;
    const RAMReference actor = Named("actor");
    const RAMReference raised = Try([&] { DialingActor_Main(actor, &data); });
    // The semaphore is released even when InitiateCall fails, and before the panel is told;
    // otherwise the waiting user actor would stay blocked behind the failure handling.
    std::vector<std::string> expected = {"InitiateCall server number semaphore", "Release semaphore"};
    if (!c.failure.IsNil()) expected.push_back("StopPhoneCall panel 1");
    expected.insert(expected.end(), c.reported.begin(), c.reported.end());
    EXPECT_EQ(gCalls, expected);
    // Try gives back the raised object, or nil when nothing was raised, so a handled failure must
    // compare equal to nil.
    EXPECT_EQ(raised, c.raisedAgain ? c.failure : nilObject);
    // The number's copy is gone in every case.
    EXPECT_FALSE(Object_HasObject(number.Value()));
  }
}

}  // namespace
