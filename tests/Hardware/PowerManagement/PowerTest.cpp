// The power manager's lists, sums and requests on a world with its class as
// the system defines it and clients that mix in both power mixins: the
// registration through the mixins' life cycle, the load, the counts and the
// sleep question, the wake-up time near the clock's wrap, the countdown to
// the automatic sleep, the sleep timer's delay and the alarm words; the
// wake-up sources armed in the mirrors and judged after the wake-up, and the
// running time of the timed collection; the batteries' warnings, their
// throttle and the cover's and the adapter's changes.
#include "Hardware/PowerManagement/BatteryInfoLoading.h"
#include "Hardware/PowerManagement/Power.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/PowerManagement/PowerSleep.h"
#include "Hardware/PowerManagement/PowerDoze.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/Power/ProcessorDoze.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Platform/Board/BoardReset.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "PowerMixinClasses.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Hardware/Power/WakeMirrors.h"
#include "Hardware/PowerManagement/BackupBatteryServer.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace server_world;
namespace op = power_class_operations;
namespace mixin = power_mixin_operations;
namespace f = power_fields;

// Both power mixins are mixed into this class by DefinePowerMixinClasses, so an instance can carry
// a microampere load as well as doze and sleep counts. Two tests below define the class again with
// routines for the power events; they repeat the same precedence and mixin offsets, 0 and 4, so
// that the mixins' fields stay where the mixin routines look for them.
inline constexpr ClassNumber kClientClass{1974};
inline constexpr ClassNumber kStandInSupplyClass{1142};  // the power supply's number: its adapter only
inline constexpr CodeWord kAdapterCode = SystemCode(22099);
// The routines registered for code words here are lambdas without captures, so what a test wants
// them to answer has to live in globals like this one. The adapter routine reads it at each call,
// which lets a test plug the adapter in or out after the objects are made.
bool gAdapter = false;
// Clients refuse sleep when asked while this holds them.
inline constexpr CodeWord kRefusingCanSleepCode = SystemCode(22089);

// Base fixture for the tests that need a power manager: a fresh class world with iPower and a
// supply that answers just the adapter question. It makes no timers and no batteries; tests that
// need them add them. Most tests act through Call, which dispatches as the system would, and then
// look at the manager's fields directly.
class PowerTest : public ::testing::Test, public ServerWorld {
 protected:
  // The order matters: the native routines are installed before classes name them, the classes are
  // defined before instances are made, and the power class gets its field count before iPower is
  // created from it. iPower must exist before the first client, because a client enters itself in
  // the manager's lists as it is created.
  PowerTest() {
    InstallPowerManagementRoutines();
    DefinePowerMixinClasses(world, kClientClass);
    // Native entries run a routine found by its name, while Getter and Setter entries read or
    // write a field of the object with no routine behind them. An operation that has a side effect
    // therefore belongs in a Native entry: the wake-up time has a Getter but a Native setter,
    // since setting it has to compare the new time with the stored one.
    const std::vector<MethodEntry> power = {
        Native(op::kCanSleep, "Power_CanSleep"),
        Native(op::kCanDoze, "Power_CanDoze"),
        Native(op::kCountdownToSleep, "Power_CountdownToSleep"),
        Native(op::kPowerLoadChanged, "Power_PowerLoadChanged"),
        Getter(op::kWakeUpTime, f::kWakeUpTime),
        Native(op::kSetWakeUpTime, "Power_SetWakeUpTime"),
        Native(op::kUpdatePowerLoad, "Power_UpdatePowerLoad"),
        Native(op::kCurrentPowerLoad, "Power_CurrentPowerLoad"),
        Native(op::kSetCurrentPowerLoad, "Power_SetCurrentPowerLoad"),
        Getter(op::kTotalDozeCount, f::kTotalDozeCount),
        Getter(op::kTotalSleepCount, f::kTotalSleepCount),
        Native(op::kUpdateDozeCount, "Power_UpdateDozeCount"),
        Native(op::kUpdateSleepCount, "Power_UpdateSleepCount"),
        Native(op::kRegisterForPowerEvents, "Power_RegisterForPowerEvents"),
        Native(op::kRegisterForExtraPower, "Power_RegisterForExtraPower"),
        Native(op::kRegisterForSleepPrevention, "Power_RegisterForSleepPrevention"),
        Native(op::kMoveToFrontOfPowerEvents, "Power_MoveToFrontOfPowerEvents"),
        Native(op::kMoveToFrontOfSleepPrevention, "Power_MoveToFrontOfSleepPrevention"),
        Native(op::kPowerLow, "Power_PowerLow"),
        Native(op::kPowerGood, "Power_PowerGood"),
        Native(op::kPowerDown, "Power_PowerDown"),
        Native(op::kLowPowerMode, "Power_LowPowerMode"),
        Native(op::kSetWakeUpEventEnabled, "Power_SetWakeUpEventEnabled"),
        Native(op::kWakeUpEventEnabled, "Power_WakeUpEventEnabled"),
        Native(op::kResetDeviceWakeUpEvents, "Power_ResetDeviceWakeUpEvents"),
        Native(op::kLastDeviceWakeUp, "Power_LastDeviceWakeUp"),
        Native(op::kCausedWakeUp, "Power_CausedWakeUp"),
        Native(op::kWakeUpEventNotify, "Power_WakeUpEventNotify"),
        Native(op::kSetDeviceWakeUp, "Power_SetDeviceWakeUp"),
        Getter(op::kGarbageCollectInterval, f::kGarbageCollectInterval),
        Setter(op::kSetGarbageCollectInterval, f::kGarbageCollectInterval),
        Native(op::kResetTimedGarbageCollection, "Power_ResetTimedGarbageCollection"),
        Native(op::kUpdateBatteryStatus, "Power_UpdateBatteryStatus"),
        Native(op::kInformUserPowerWarning, "Power_InformUserPowerWarning"),
        Native(op::kBatteryStateChanged, "Power_BatteryStateChanged"),
        Native(op::kACAdapterChanged, "Power_ACAdapterChanged"),
        Native(op::kBatteryMonitorEnable, "Power_BatteryMonitorEnable"),
        Native(op::kSetBatteryMonitorEnable, "Power_SetBatteryMonitorEnable"),
        Native(power_event_operations::kPoweringUp, "Power_PoweringUp"),
        Native(op::kPostponeSleep, "Power_PostponeSleep"),
        Getter(op::kMinutesTillSleep, f::kMinutesTillSleep),
        Setter(op::kSetMinutesTillSleep, f::kMinutesTillSleep),
        Native(op::kSleepEnabled, "Power_SleepEnabled"),
        Native(op::kSetSleepEnabled, "Power_SetSleepEnabled"),
    };
    // The entries are listed above in a readable order, so they are put through Sorted before the
    // class takes them; the other operation tables in these tests with more than one entry do the
    // same.
    world.classes.DefineClass(kPowerClass, {.precedence = {1141, 1}, .operations = Sorted(power)});
    world.SetFixedWords(kPowerClass, f::kFixedWords);
    NativeCodeTable::RegisterSystemRoutine(kAdapterCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gAdapter ? 1 : 0;
    });
    world.classes.DefineClass(
        kStandInSupplyClass,
        {.precedence = {1142, 1},
         .operations = {NativeEntry(power_supply_operations::kACAdapterAttached.Value(), kAdapterCode)}});
    // The flag is a global and outlives a test, so each fixture starts off the adapter whatever
    // the test before it left behind.
    gAdapter = false;
    iPower = Object_NewTransient(kPowerClass, kNoInitParameters);
    iPowerSupply = Object_NewTransient(kStandInSupplyClass, kNoInitParameters);
  }
  // The indexicals are globals, while the objects belong to this fixture's world. A derived
  // destructor's body runs before the destructors of its bases, so they are set to nil while
  // ServerWorld still exists, and the next test does not begin with references into a world that
  // is gone.
  ~PowerTest() override { iPower = iPowerSupply = nilObject; }

  // Answers come back as a whole word. For yes-or-no operations the callers mask it with 0xFF and
  // so judge the low byte alone; counts and loads are compared unmasked.
  static uint32_t Call(RAMReference object, OperationNumber operation) {
    return uint32_t(ObjectMethod(object.Value(), operation));
  }
  static uint32_t Call(RAMReference object, OperationNumber operation, uint32_t a, uint32_t b = 0) {
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(a, b)));
  }
  // Creation is enough to register the client: the mixins' life cycle puts it in the extra-power
  // list and the sleep-prevention list. The power-events list is different, and tests add to it
  // with kRegisterForPowerEvents.
  static RAMReference NewClient() { return Object_NewTransient(kClientClass, 0); }
  // Gives the list at a field of iPower as a vector, in list order, so one comparison checks
  // membership, order and duplicates together. The list calls count from 1, hence the loop from 1
  // up to and including Count.
  static std::vector<RAMReference> Members(uint32_t offset) {
    std::vector<RAMReference> members;
    const RAMReference list = ReadReferenceField(iPower, offset);
    for (uint32_t i = 1; i <= list_calls::Count(list); ++i) members.push_back(list_calls::At(list, i));
    return members;
  }
  // The totals are signed: a client that releases more often than it accessed counts below zero,
  // and the doze test expects -2. Compared as an unsigned word that would read as 4294967294.
  static int32_t Total(OperationNumber total) { return int32_t(Call(iPower, total)); }
};

TEST_F(PowerTest, ClientsAreListedOnceAndTakenOutWhenFinalizedOrGone) {
  const RAMReference a = NewClient();
  const RAMReference b = NewClient();
  EXPECT_EQ(Members(f::kExtraPowerList), (std::vector<RAMReference>{a, b}));
  EXPECT_EQ(Members(f::kSleepPreventionList), (std::vector<RAMReference>{a, b}));
  // The last argument of the three register operations chooses the direction: 1 puts the client
  // in, 0 takes it out. Both are meant to be repeatable, which is why a is added a second time
  // here and b is removed twice further down.
  Call(iPower, op::kRegisterForExtraPower, a.Value(), 1);
  EXPECT_EQ(Members(f::kExtraPowerList), (std::vector<RAMReference>{a, b})) << "registering again changes nothing";
  Call(iPower, op::kMoveToFrontOfSleepPrevention, b.Value());
  EXPECT_EQ(Members(f::kSleepPreventionList), (std::vector<RAMReference>{b, a}));
  // Finalize is sent by hand, without destroying the object. That shows the mixins' own Finalize
  // takes a client off both lists, and it leaves a as a usable reference for the power-events
  // registrations that follow.
  ObjectMethod(a.Value(), OperationNumber(operation_Finalize));
  EXPECT_EQ(Members(f::kExtraPowerList), (std::vector<RAMReference>{b}));
  EXPECT_EQ(Members(f::kSleepPreventionList), (std::vector<RAMReference>{b}));
  Call(iPower, op::kRegisterForPowerEvents, a.Value(), 1);
  Call(iPower, op::kRegisterForPowerEvents, b.Value(), 1);
  Call(iPower, op::kRegisterForPowerEvents, b.Value(), 0);
  Call(iPower, op::kRegisterForPowerEvents, b.Value(), 0);
  EXPECT_EQ(Members(f::kPowerEventsList), (std::vector<RAMReference>{a})) << "unregistering twice is harmless";
  // A copy is a member of its own.
  const RAMReference copy = Object_CopyNear(b, b);
  EXPECT_EQ(Members(f::kExtraPowerList), (std::vector<RAMReference>{b, copy}));
}

TEST_F(PowerTest, TheLoadIsTheSumOfTheClientsLoadsAndMovesByEachChange) {
  const RAMReference a = NewClient();
  const RAMReference b = NewClient();
  // The loads are 44000 + 5000 = 49000. Changing a from 44000 to 40000 moves the total by -4000 to
  // 45000, and setting 40000 again moves it by 0. A setter that added its new value instead of the
  // difference would fail at the second step.
  Call(a, mixin::kSetMicroampLoad, 44000);
  Call(b, mixin::kSetMicroampLoad, 5000);
  EXPECT_EQ(Call(iPower, op::kCurrentPowerLoad), 49000u);
  Call(a, mixin::kSetMicroampLoad, 40000);
  Call(a, mixin::kSetMicroampLoad, 40000);
  EXPECT_EQ(Call(iPower, op::kCurrentPowerLoad), 45000u) << "the difference, once";
  // Finalizing b, which still has a load of 5000, must lower the total from 45000 to 40000. The
  // explicit kUpdatePowerLoad after it sums from the list and must agree, so the running total and
  // the full sum are checked against each other.
  ObjectMethod(b.Value(), OperationNumber(operation_Finalize));
  EXPECT_EQ(Call(iPower, op::kCurrentPowerLoad), 40000u) << "unregistering sums the load again";
  EXPECT_EQ(Call(iPower, op::kUpdatePowerLoad), 40000u);
}

TEST_F(PowerTest, TheCountsDecideDozingAndSleeping) {
  const RAMReference a = NewClient();
  const RAMReference b = NewClient();
  EXPECT_EQ(Call(iPower, op::kCanDoze) & 0xFF, 1u);
  Call(a, mixin::kAccessDoze);
  EXPECT_EQ(Total(op::kTotalDozeCount), 1);
  EXPECT_EQ(Call(iPower, op::kCanDoze) & 0xFF, 0u);
  // b releases without ever having accessed, so its own count is -1 and the total is 1 + -1 = 0.
  // The question looks at the total and not at each client, so the device may doze although a
  // still has its access.
  Call(b, mixin::kReleaseDoze);
  EXPECT_EQ(Total(op::kTotalDozeCount), 0) << "a negative count makes up for another";
  EXPECT_EQ(Call(iPower, op::kCanDoze) & 0xFF, 1u);
  Call(b, mixin::kReleaseDoze);
  Call(a, mixin::kReleaseDoze);
  EXPECT_EQ(Total(op::kTotalDozeCount), -2);
  EXPECT_EQ(Call(iPower, op::kCanDoze) & 0xFF, 1u) << "the device still dozes";

  // ask is the argument of kCanSleep. With 0 the answer rests on the sum of the counts; with 1 a
  // holder is also asked itself. A sum of 0 allows sleep even if the parts are 1 and -1, as the
  // last case shows.
  struct Case {
    const char* what;
    int32_t sleepA, sleepB;
    bool ask;
    bool canSleep;
  };
  const Case cases[] = {
      {"no one holds sleep off", 0, 0, false, true},
      {"a holder, not asked", 1, 0, false, false},
      {"a holder asked: its own CanSleep is its count", 1, 0, true, false},
      {"counts that make up for each other", 1, -1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call(a, mixin::kSetSleepCount, uint32_t(c.sleepA));
    Call(b, mixin::kSetSleepCount, uint32_t(c.sleepB));
    // CanSleep comes before the total is read because asking is what sums the sleep counts.
    // Reading the total first could show the sum left by the case before.
    EXPECT_EQ((Call(iPower, op::kCanSleep, c.ask ? 1 : 0) & 0xFF) != 0, c.canSleep);
    EXPECT_EQ(Total(op::kTotalSleepCount), c.sleepA + c.sleepB) << "summed when asked";
  }
}

TEST_F(PowerTest, ALaterWakeUpTimeChangesNothingAndZeroClearsAlsoAcrossTheClocksWrap) {
  // Both the time and the class are followed, since a refused request has to leave both alone. A
  // stored time of 0 means none is set, and a request of 0 clears the time but still leaves the
  // request's class behind, as the case with 9 shows.
  struct Case {
    const char* what;
    uint32_t now;
    uint32_t stored;
    uint32_t requested;
    uint32_t kept;
    uint32_t keptClass;  // 7 the stored one's, 9 the request's
  };
  // What counts is the distance from Now, not the plain size of the numbers. With Now at
  // 0xFFFFF000 the stored 0x00001000 is 0x2000 ms ahead and the requested 0xFFFFF800 is 0x800 ms
  // ahead, so the request is the sooner one although its number is far larger. The last case is
  // the same pair the other way round.
  const Case cases[] = {
      {"none stored", 1000, 0, 5000, 5000, 9},
      {"sooner", 1000, 9000, 5000, 5000, 9},
      {"later", 1000, 5000, 9000, 5000, 7},
      {"the same", 1000, 5000, 5000, 5000, 7},
      {"zero clears", 1000, 5000, 0, 0, 9},
      {"sooner, across the wrap of Now", 0xFFFFF000, 0x00001000, 0xFFFFF800, 0xFFFFF800, 9},
      {"later, across the wrap of Now", 0xFFFFF000, 0xFFFFF800, 0x00001000, 0xFFFFF800, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Now() at c.now: its ticks at 1000 per 1024 (the milliseconds are counted from the ticks).
    Board::SetClockTicks(uint64_t(c.now) * 4096 / 125 + 32);
    // A millisecond is 32.768 ticks, so the tick count from the integer division can fall just
    // short of the wanted millisecond. The extra 32 ticks, about 0.98 ms, carry it over that edge
    // without reaching the next one. The wrap cases depend on the exact value, so it is asserted
    // before anything else.
    ASSERT_EQ(Now(), c.now);
    // The stored request is written straight into the fields, so that each case begins from a
    // known state and not from what the operation made of an earlier one. The classes 7 and 9 are
    // just markers that tell afterwards whose request was kept.
    WriteWordField(iPower, f::kWakeUpTime, c.stored);
    WriteWordField(iPower, f::kWakeUpClass, 7);
    Call(iPower, op::kSetWakeUpTime, c.requested, 9);
    EXPECT_EQ(Call(iPower, op::kWakeUpTime), c.kept);
    EXPECT_EQ(ReadWordField(iPower, f::kWakeUpClass), c.keptClass);
  }
}

TEST_F(PowerTest, TheCountdownIsTheRemainingMinutesUnlessSleepIsOffDockedOrPast) {
  namespace flags = power_flags;
  // The countdown is in minutes as a 16.16 number, so 5 * 65536 is five minutes. remaining is the
  // distance in milliseconds from Now to the stored sleep time and may be negative.
  struct Case {
    const char* what;
    uint32_t flags;
    bool adapter;
    int32_t remaining;
    int32_t countdown;
  };
  // Part seconds are dropped before the conversion: 90500 ms become 90 seconds, and 90 * 65536 /
  // 60 = 98304, which is one and a half minutes. The adapter alone brings the countdown to 0;
  // together with kAutoSleepWhenDocked it does not.
  const Case cases[] = {
      {"five minutes", flags::kSleepEnabled, false, 300000, 5 * 65536},
      {"ninety seconds and a half", flags::kSleepEnabled, false, 90500, 98304},
      {"sleep disabled", 0, false, 300000, 0},
      {"on AC", flags::kSleepEnabled, true, 300000, 0},
      {"on AC, sleeping when docked", flags::kSleepEnabled | flags::kAutoSleepWhenDocked, true, 300000, 5 * 65536},
      {"past", flags::kSleepEnabled, false, -1000, 0},
      {"a long way off", flags::kSleepEnabled, false, 0x7FFFFFFF, int32_t(int64_t(0x7FFFFFFF / 1000) * 65536 / 60)},
  };
  Board::SetClockTicks(uint64_t(100000) * 4096 / 125);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWordField(iPower, f::kPowerFlags, c.flags);
    gAdapter = c.adapter;
    // The negative remaining of the past case wraps in the unsigned addition and gives a time one
    // second before Now. The countdown must read the difference as signed, otherwise a time just
    // gone by would look like one some 49 days ahead.
    WriteWordField(iPower, f::kSleepTime, Now() + uint32_t(c.remaining));
    EXPECT_EQ(int32_t(Call(iPower, op::kCountdownToSleep)), c.countdown);
  }
}

// What each power-event client received, in order, by its operation.
std::vector<std::pair<RAMReference, uint32_t>> gEvents;

TEST_F(PowerTest, PowerLowIsSentOnceAndPowerGoodBeforeLeavingLowPowerMode) {
  namespace e = power_event_operations;
  gEvents.clear();
  // One recorder serves all three codes: it notes who received an event and the mode seen at that
  // moment. Which event it was follows from the step that ran, so each step is compared on its own
  // with gEvents cleared first.
  const auto record = [](CodeWord code) {
    NativeCodeTable::RegisterSystemRoutine(code, [](ArgumentWord self, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // Which event, and whether the manager was still in low-power mode as the client saw it.
      gEvents.push_back({RAMReference(uint32_t(self)), uint32_t(ObjectMethod(iPower.Value(), op::kLowPowerMode) & 0xFF)});
      return 0;
    });
  };
  record(SystemCode(22080));
  record(SystemCode(22081));
  record(SystemCode(22082));
  // The client class answers the three events through its own routines.
  world.classes.DefineClass(kClientClass, {.precedence = {1974, 594, 593, 1},
                                           .operations = Sorted({NativeEntry(e::kMainBatteryIsLow.Value(), SystemCode(22080)),
                                                                 NativeEntry(e::kMainBatteryIsGood.Value(), SystemCode(22081)),
                                                                 NativeEntry(e::kPoweringDown.Value(), SystemCode(22082))}),
                                           .mixinOffsets = {{kUsesExtraPowerClass, 0}, {kCanPreventSleepClass, 4}}});
  const RAMReference a = NewClient();
  const RAMReference gone = NewClient();
  const RAMReference b = NewClient();
  for (const RAMReference client : {a, gone, b}) Call(iPower, op::kRegisterForPowerEvents, client.Value(), 1);
  // The middle one of three registered clients is destroyed, so the sending has to get past its
  // place in the list and still reach b. The check after the steps shows that the list ends up as
  // a and b in their old order.
  Object_Destroy(gone);
  struct Step {
    const char* what;
    OperationNumber operation;
    std::vector<std::pair<RAMReference, uint32_t>> events;  // each client and the mode it saw
    bool lowPowerMode;
  };
  // The 1 in every recorded pair fixes the order inside both operations: PowerLow enters low-power
  // mode before it tells the clients, and PowerGood tells them before it leaves. The two empty
  // steps show that each sends just on a change and not again while the state stays as it is.
  const Step steps[] = {
      {"good while not low: nothing", op::kPowerGood, {}, false},
      {"low", op::kPowerLow, {{a, 1}, {b, 1}}, true},
      {"low again: once", op::kPowerLow, {}, true},
      {"good: sent while still in the mode, then left", op::kPowerGood, {{a, 1}, {b, 1}}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    gEvents.clear();
    Call(iPower, s.operation);
    EXPECT_EQ(gEvents, s.events);
    EXPECT_EQ(Call(iPower, op::kLowPowerMode) & 0xFF, s.lowPowerMode ? 1u : 0u);
    EXPECT_EQ((ReadWordField(iPower, f::kPowerFlags) & power_flags::kPowerLow) != 0, s.lowPowerMode);
  }
  EXPECT_EQ(Members(f::kPowerEventsList), (std::vector<RAMReference>{a, b})) << "the gone client was taken out";
  // The whole flag word is written, so the comparison after kPowerDown can be exact: the
  // sleep-enabled bit is gone, its old state stands in the other bit, and nothing else is set.
  // PoweringUp later reads that bit to give sleep back.
  WriteWordField(iPower, f::kPowerFlags, power_flags::kSleepEnabled);
  gEvents.clear();
  Call(iPower, op::kPowerDown);
  EXPECT_EQ(gEvents.size(), 2u);
  EXPECT_EQ(ReadWordField(iPower, f::kPowerFlags), power_flags::kSleepEnabledBeforePowerDown)
      << "sleep disabled, what it was kept";
}

// Wake-up classes whose WakeUp answers true (back to sleep) or false, and a
// power button whose ButtonPushed a test sets; WakeUp's calls are counted.
inline constexpr ClassNumber kSleepyClass{2105};
inline constexpr ClassNumber kWakefulClass{2106};
inline constexpr ClassNumber kPowerButtonClass{2107};
inline constexpr CodeWord kSleepyWakeUpCode = SystemCode(25880);
inline constexpr CodeWord kWakefulWakeUpCode = SystemCode(25881);
inline constexpr CodeWord kButtonPushedCode = SystemCode(25882);
uint32_t gWakeUps = 0;
bool gButtonHeld = false;

// Adds what the wake-up judgement asks: classes that answer whether to go back to sleep, and a
// power button that may be held. Tests follow the path of a real sleep: enable sources, arm them
// with kSetDeviceWakeUp, write the causes into the mirrors, then have kWakeUpEventNotify judge
// them.
class PowerWakeUpTest : public PowerTest {
 protected:
  PowerWakeUpTest() {
    NativeCodeTable::RegisterSystemRoutine(kSleepyWakeUpCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gWakeUps;
      return 1;
    });
    NativeCodeTable::RegisterSystemRoutine(kWakefulWakeUpCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gWakeUps;
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kButtonPushedCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gButtonHeld ? 1 : 0;
    });
    // WakeUp is a class operation: the manager keeps a class number for each source and sends to
    // the class itself. That is why the entry stands in classOperations and no instance of these
    // two classes is ever made.
    world.classes.DefineClass(kSleepyClass, {.precedence = {2105, 1},
                                             .classOperations = {NativeEntry(kWakeUpClassOperation.Value(), kSleepyWakeUpCode)}});
    world.classes.DefineClass(kWakefulClass, {.precedence = {2106, 1},
                                              .classOperations = {NativeEntry(kWakeUpClassOperation.Value(), kWakefulWakeUpCode)}});
    world.classes.DefineClass(
        kPowerButtonClass,
        {.precedence = {2107, 1}, .operations = {NativeEntry(op::kButtonPushed.Value(), kButtonPushedCode)}});
    iPowerButton = Object_NewTransient(kPowerButtonClass, kNoInitParameters);
    gWakeUps = 0;
    gButtonHeld = false;
    // One of the debugging flags keeps the device awake after any wake-up. They are cleared before
    // and after each test, so that a flag one case sets cannot change the judgement in another.
    TheVault().SetDebuggingFlags(0);
  }
  ~PowerWakeUpTest() override {
    iPowerButton = nilObject;
    TheVault().SetDebuggingFlags(0);
  }
  // Wake registers are numbered from 1 to 5, as in the source elements, while the array counts
  // from 0. No check is made, so reg must be in that range.
  static uint32_t* Mirror(uint32_t reg) {
    uint32_t* const mirrors[] = {&wakeInterrupt1mirror, &wakeInterrupt2mirror, &wakeInterrupt3mirror,
                                 &wakeInterrupt4mirror, &wakeInterrupt5mirror};
    return mirrors[reg - 1];
  }
  static std::vector<uint32_t> Mirrors() {
    return {wakeInterrupt1mirror, wakeInterrupt2mirror, wakeInterrupt3mirror, wakeInterrupt4mirror,
            wakeInterrupt5mirror};
  }
  // Reads a source's element as one packed word, with sources counted from 1. This shows the
  // enabled byte, the caused byte, the register and the bit at once, so a change to one that
  // disturbs another is noticed.
  static uint32_t Element(uint32_t index) {
    return list_calls::IntegerAt(ReadReferenceField(iPower, f::kWakeUpEventsList), index);
  }
  static uint32_t ClassOf(uint32_t index) {
    return uint32_t(ObjectMethod(ReadReferenceField(iPower, f::kWakeUpEventClassesList).Value(),
                                 kClassNumberAtOperation, Arguments(index)));
  }
  // kSetWakeUpEventEnabled takes three arguments here, index, enabled and class, and Call passes
  // two at most; so the message is sent directly.
  static void Enable(uint32_t index, ClassNumber wakeUpClass) {
    ObjectMethod(iPower.Value(), op::kSetWakeUpEventEnabled, Arguments(index, 1u, wakeUpClass.Value()));
  }
};

TEST_F(PowerWakeUpTest, TheSourcesAreEnabledResetAndArmedInTheMirrors) {
  // The elements as words: enabled byte, caused byte, register, bit.
  const uint32_t expected[] = {0x0000051E, 0x0000051F, 0x00000517, 0x00000516, 0x0000051B, 0x0000051A, 0x00000203,
                               0x00000202, 0x00000508, 0x00000501, 0x00000507, 0x00000500, 0x00000300, 0x00000400};
  // Read an element byte by byte: 0x0000051E is disabled, not a cause, register 5, bit 30 (0x1E),
  // which is source 1, the alarm. Source 3, the power button, is 0x00000517: register 5, bit 23.
  // Source 7 is 0x00000203: register 2, bit 3. The later wake-up tests use these same pairs of
  // register and bit.
  EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 7) & 0xFF, 0u);
  for (uint32_t i = 1; i <= 14; ++i) EXPECT_EQ(Element(i), expected[i - 1]) << i;
  EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 0) & 0xFF, 0u) << "no source 0";
  EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 15) & 0xFF, 0u) << "nor 15";
  Call(iPower, op::kSetWakeUpEventEnabled, 15, 1);  // ignored, not a fault

  // Enabling sets just the top byte: 0x00000203 becomes 0x01000203, with register and bit
  // untouched. Source 13 is enabled with class 0, which means that no class will be asked when it
  // wakes the device.
  Enable(7, kSleepyClass);
  Enable(13, ClassNumber(0));
  EXPECT_EQ(Element(7), 0x01000203u);
  EXPECT_EQ(ClassOf(7), kSleepyClass.Value());
  Call(iPower, op::kSetDeviceWakeUp);
  // Source 7 gives bit 3 of the second mirror and source 13 bit 0 of the third. Arming also
  // enables the power button's source, yet the fifth mirror stays 0, so its state must be read
  // from the element and not from the mirror.
  EXPECT_EQ(Mirrors(), (std::vector<uint32_t>{0, 1u << 3, 1u << 0, 0, 0}))
      << "the power button's own bits are left out of the mirror";
  EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 3) & 0xFF, 1u) << "the power button always";
  EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 1) & 0xFF, 0u) << "no alarm without a wake-up time";
  EXPECT_NE(ReadWordField(iPower, f::kPowerFlags) & power_flags::kWakeUpPending, 0u);

  // The reset puts all fourteen elements back to their first values and clears the classes beside
  // them. Register and bit have to survive it, since arming works from the element and would
  // otherwise lose which bit belongs to the source.
  Call(iPower, op::kResetDeviceWakeUpEvents);
  for (uint32_t i = 1; i <= 14; ++i) {
    EXPECT_EQ(Element(i), expected[i - 1]) << "disabled, register and bit kept: " << i;
    EXPECT_EQ(ClassOf(i), 0u) << i;
  }
  // Disabling keeps the class; only enabling names one.
  Enable(8, kWakefulClass);
  ObjectMethod(iPower.Value(), op::kSetWakeUpEventEnabled, Arguments(8u, 0u, kSleepyClass.Value()));
  EXPECT_EQ(Element(8), 0x00000202u);
  EXPECT_EQ(ClassOf(8), kWakefulClass.Value());
}

TEST_F(PowerWakeUpTest, TheAlarmIsLoadedForTheWakeUpTimeAlsoAcrossTheCountersRollover) {
  struct Case {
    const char* what;
    uint64_t ticks;     // the clock
    uint32_t aheadMs;   // the wake-up time from Now
    uint32_t alarmHigh, alarmLow;
  };
  // One second is 32768 ticks, or 0x8000. So 0x1000 becomes 0x9000 in the first case. In the
  // second, 0xFFFFF000 + 0x8000 passes 32 bits, leaving 0x7000 and a high part of 0x13. In the
  // third the same carry takes 0xFF to 0x00, because the high part has 8 bits.
  const Case cases[] = {
      {"a second ahead", 0x0012'0000'1000, 1000, 0x12, 0x00009000},
      {"the low word's carry", 0x0012'FFFF'F000, 1000, 0x13, 0x00007000},
      {"the 40-bit counter's rollover", 0xFF'FFFF'F000, 1000, 0x00, 0x00007000},
      {"a time already passed wakes at once: 1 ms, 32 ticks", 0x0012'0000'1000, 0, 0x12, 0x00001020},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::SetClockTicks(c.ticks);
    // Now is read once after the clock is set, so the requested time and the alarm start from the
    // same moment. With aheadMs 0 the time is already reached; the alarm is then set 32 ticks
    // ahead (0x1000 + 0x20 = 0x1020) and not at the present count.
    const uint32_t now = Now();
    WriteWordField(iPower, f::kWakeUpTime, now + c.aheadMs);
    Call(iPower, op::kSetDeviceWakeUp);
    EXPECT_EQ(Board::ReadClockRegister(Board::kClockAlarmHighRegister) & 0xFF, c.alarmHigh);
    EXPECT_EQ(Board::ReadClockRegister(Board::kClockAlarmLowRegister), c.alarmLow);
    EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 1) & 0xFF, 1u);
    EXPECT_EQ(wakeInterrupt5mirror, 1u << 30) << "the alarm's bit alone in the fifth mirror";
  }
}

TEST_F(PowerWakeUpTest, OnlyAWakeUpForSourcesThatWantToSleepAgainGoesBackToSleep) {
  struct Source {
    uint32_t index;
    ClassNumber wakeUpClass;
  };
  // A case runs from the sources armed, through the bits found at the wake-up, to the verdict.
  // wakeUpClass is the class stored with the wake-up time; 0 means no time is set and so no alarm
  // is armed. caused lists the sources that must be marked afterwards, and wakeUps counts how many
  // classes were asked.
  struct Case {
    const char* what;
    std::vector<Source> enabled;
    uint32_t wakeUpClass;   // with a wake-up time set when non-zero
    std::vector<std::pair<uint32_t, uint32_t>> status;  // register, bit as the boot found them
    bool held, debugging;
    bool sleepAgain;
    std::vector<uint32_t> caused;
    uint32_t wakeUps;
  };
  // The device sleeps again only if nothing wants it awake. In the case with two causes both
  // classes are asked, so wakeUps is 2, and a single refusal decides. A cause without a class
  // keeps it awake with no class asked. Bit 2 of register 2 belongs to source 8; if that source
  // was not armed, it is not even marked as a cause.
  const Case cases[] = {
      {"the alarm for a class that sleeps again", {}, 2105, {{5, 30}}, false, false, true, {1}, 1},
      {"the alarm for a class that keeps it awake", {}, 2106, {{5, 30}}, false, false, false, {1}, 1},
      {"a peripheral's request, its class sleeps again", {{7, kSleepyClass}}, 0, {{2, 3}}, false, false, true, {7}, 1},
      {"a ring with no class", {{13, ClassNumber(0)}}, 0, {{3, 0}}, false, false, false, {13}, 0},
      {"a source not armed counts for nothing", {{7, kWakefulClass}}, 0, {{2, 2}}, false, false, true, {}, 0},
      {"two causes, one keeps it awake", {{7, kSleepyClass}, {8, kWakefulClass}}, 0, {{2, 3}, {2, 2}}, false, false,
       false, {7, 8}, 2},
      {"the power button as the cause", {}, 2105, {{5, 30}, {5, 23}}, false, false, false, {1, 3}, 1},
      {"the power button held", {}, 2105, {{5, 30}}, true, false, false, {1}, 1},
      {"the debugging flag", {}, 2105, {{5, 30}}, false, true, false, {1}, 1},
  };
  Board::SetClockTicks(0x1000'0000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call(iPower, op::kResetDeviceWakeUpEvents);
    for (const Source& s : c.enabled) Enable(s.index, s.wakeUpClass);
    WriteWordField(iPower, f::kWakeUpTime, c.wakeUpClass != 0 ? Now() + 60000 : 0);
    WriteWordField(iPower, f::kWakeUpClass, c.wakeUpClass);
    // Arming has to come before the causes are written: it fills the mirrors itself and would
    // overwrite them, and it sets the pending flag without which there is nothing to judge.
    Call(iPower, op::kSetDeviceWakeUp);
    // The boot's copy of the status registers.
    for (uint32_t reg = 1; reg <= 5; ++reg) *Mirror(reg) = 0;
    for (const auto& [reg, bit] : c.status) *Mirror(reg) |= 1u << bit;
    gButtonHeld = c.held;
    TheVault().SetDebuggingFlags(c.debugging ? 0x02 : 0);
    gWakeUps = 0;
    EXPECT_EQ((Call(iPower, op::kWakeUpEventNotify) & 0xFF) != 0, c.sleepAgain);
    std::vector<uint32_t> caused;
    for (uint32_t i = 1; i <= 14; ++i)
      if (Call(iPower, op::kLastDeviceWakeUp, i) & 0xFF) caused.push_back(i);
    EXPECT_EQ(caused, c.caused);
    EXPECT_EQ(gWakeUps, c.wakeUps);
    // The stored wake-up time is used up once the alarm was set for it or the device stays awake.
    // The remaining combination, asleep again with no time set, is left unchecked here.
    if (c.wakeUpClass != 0 || !c.sleepAgain) {
      EXPECT_EQ(Call(iPower, op::kWakeUpTime), 0u) << "the request is done";
    }
    // The first judgement uses up the pending state. A second notification therefore answers 0,
    // even where the first said to sleep again with the same bits still standing in the mirrors.
    EXPECT_EQ(Call(iPower, op::kWakeUpEventNotify) & 0xFF, 0u) << "the wake-up is judged once";
  }
}

TEST_F(PowerTest, TheTimedCollectionsRunningTimeAddsUpUntilItIsReset) {
  Board::SetClockTicks(uint64_t(10000) * 4096 / 125);
  Call(iPower, op::kSetGarbageCollectInterval, 604800000);
  EXPECT_EQ(Call(iPower, op::kGarbageCollectInterval), 604800000u) << "the setter the watcher sends (0x8fc)";
  // The reset sets the running time to 0 and starts it from the present clock. Each update then
  // adds the time since the one before and moves that starting point: 2500 ms first, and 2500 +
  // 1500 = 4000 ms after the second advance. Both advances are whole numbers of ticks, so nothing
  // is lost to rounding.
  Call(iPower, op::kResetTimedGarbageCollection);
  EXPECT_EQ(Power_UpdateGarbageTimeRunning(iPower), 0u);
  Board::AdvanceClock(uint64_t(2500) * 4096 / 125);
  EXPECT_EQ(Power_UpdateGarbageTimeRunning(iPower), 2500u);
  Board::AdvanceClock(uint64_t(1500) * 4096 / 125);
  EXPECT_EQ(Power_UpdateGarbageTimeRunning(iPower), 4000u) << "counted from the last update, not twice";
  Call(iPower, op::kResetTimedGarbageCollection);
  EXPECT_EQ(ReadWordField(iPower, f::kRunningTimeSinceGarbageCollection), 0u);
  EXPECT_EQ(ReadWordField(iPower, f::kGarbageClock), Now());

  // Due only once the running time has passed the interval.
  Call(iPower, op::kSetGarbageCollectInterval, 1000);
  Board::AdvanceClock(uint64_t(1000) * 4096 / 125);
  EXPECT_FALSE(Power_GarbageCollectionDue(iPower)) << "at the interval";
  // A plain step of 1 * 4096 / 125 would be 32 ticks, a little less than a millisecond, and Now
  // would not move. The step is instead measured to the first tick of the next millisecond, so the
  // running time becomes 1001 against an interval of 1000.
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(Now() + 1) - Board::ClockTicks());
  EXPECT_TRUE(Power_GarbageCollectionDue(iPower)) << "a millisecond past it";
  // The argument is whether the system is booting: five minutes between rounds then, one minute
  // otherwise.
  EXPECT_EQ(GarbageTimerDelay(true), 300000u);
  EXPECT_EQ(GarbageTimerDelay(false), 60000u);
  Power_ResetGarbageTimer(iPower);  // no timer made in this world: nothing armed, nothing fails
}

// Two batteries whose type and level a test sets, with the thresholds 5, 10
// and 25 per cent; and announcements that record what is done with them.
inline constexpr ClassNumber kScriptedBatteryClass{2108};
inline constexpr ClassNumber kRecordingAnnouncementClass{2109};
// Levels and thresholds are percentages as 16.16 numbers, so one per cent is 65536 and a level of
// 8 is 8 * 65536.
inline constexpr uint32_t kPercent = 65536;
// type is what the battery says it is now and nextType what the next look at it finds. Setting
// them apart plays a battery being put in or taken out between two updates; -1 stands for no
// battery. levelReads and resets count calls, so a test can tell that a battery was left alone.
struct ScriptedBattery {
  int32_t type = 1;
  int32_t nextType = 1;  // what the next UpdateBatteryType finds
  int32_t level = 50 * kPercent;
  uint32_t levelReads = 0;
  uint32_t resets = 0;
};
ScriptedBattery gMain, gBackup;
// Picks the script by comparing the receiver with the backup indexical at the time of the call.
// Any other receiver is answered from gMain, so iBackupBatteryServer must hold the backup object
// before either battery is asked.
ScriptedBattery& Scripted(ArgumentWord self) { return RAMReference(uint32_t(self)) == iBackupBatteryServer ? gBackup : gMain; }
// Each Announce (+) and Retract (-), by the announcement's name.
std::vector<std::string> gAnnouncements;
// Gives each announcement object the name under which it is recorded. An object missing here is
// passed over silently by the recorder, so a new announcement must be added to the constructor's
// table before a test can see it.
std::vector<std::pair<RAMReference, std::string>> gNames;

// Adds the two scripted batteries and the six announcements to the power manager, with the battery
// monitor switched on. Tests set gMain or gBackup, send an update, and compare the signed names
// recorded: each announcement shown gives a plus, each one taken back a minus.
class PowerBatteryTest : public PowerTest {
 protected:
  PowerBatteryTest() {
    namespace b = battery_server_operations;
    using R = ArgumentWord (*)(ArgumentWord, const ArgumentWords&, uint32_t);
    const std::vector<std::pair<OperationNumber, R>> battery = {
        {b::kBatteryType, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return uint32_t(Scripted(s).type); }},
        {b::kUpdateBatteryType,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           return uint32_t(Scripted(s).type = Scripted(s).nextType);
         }},
        {b::kUpdateBatteryLevel,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           ++Scripted(s).levelReads;
           return uint32_t(Scripted(s).level);
         }},
        {b::kVeryLowToEmptyThreshold, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 5 * kPercent; }},
        {b::kLowToVeryLowThreshold, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 10 * kPercent; }},
        {b::kHalfToLowThreshold, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 25 * kPercent; }},
        {b::kResetBatteryInformation,
         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
           ++Scripted(s).resets;
           return 0;
         }},
    };
    std::vector<MethodEntry> entries;
    // The seven operations take the codes from 25883 to 25889 in turn. Codes 25880 to 25882 belong
    // to the wake-up fixture, and 25895 onward to the announcements and a later test, so there is
    // room for five more here before numbers collide.
    uint32_t code = 25883;
    for (const auto& [operation, routine] : battery) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(code), routine);
      // The entry must name the code just registered, so the counter moves on only here, after its
      // second use.
      entries.push_back(NativeEntry(operation.Value(), SystemCode(code++)));
    }
    // No monitoring period: the battery server's getter would read a field
    // these batteries have no room for.
    constexpr CodeWord kNoMonitorPeriodCode = SystemCode(44200);
    NativeCodeTable::RegisterSystemRoutine(kNoMonitorPeriodCode,
                                           [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    entries.push_back(NativeEntry(b::kMonitorPeriod.Value(), kNoMonitorPeriodCode));
    world.classes.DefineClass(kScriptedBatteryClass, {.precedence = {2108, 1}, .operations = Sorted(entries)});
    const auto record = [](const char* sign) {
      return [sign](ArgumentWord self) {
        for (const auto& [object, name] : gNames)
          if (object == RAMReference(uint32_t(self))) gAnnouncements.push_back(sign + name);
      };
    };
    // A recorder captures its sign and so cannot be registered as a plain function. The two are
    // kept in statics, which the lambdas without captures below can reach, and they are assigned
    // again for each fixture.
    static std::function<void(ArgumentWord)> announced, retracted;
    announced = record("+");
    retracted = record("-");
    NativeCodeTable::RegisterSystemRoutine(SystemCode(25895), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      announced(s);
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(SystemCode(25896), [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      retracted(s);
      return 0;
    });
    world.classes.DefineClass(kRecordingAnnouncementClass,
                              {.precedence = {2109, 1},
                               .operations = Sorted({NativeEntry(kAnnounceOperation.Value(), SystemCode(25895)),
                                                     NativeEntry(0x3ee, SystemCode(25896))})});
    // Scripts and records are globals; they are cleared before the objects are made so that each
    // test starts from two batteries at 50 per cent, with no reads and no resets counted.
    gMain = gBackup = ScriptedBattery{};
    gAnnouncements.clear();
    gNames.clear();
    iMainBatteryServer = Object_NewTransient(kScriptedBatteryClass, kNoInitParameters);
    iBackupBatteryServer = Object_NewTransient(kScriptedBatteryClass, kNoInitParameters);
    for (auto& [indexical, name] : std::vector<std::pair<RAMReference*, std::string>>{
             {&iPowerIsOut, "PowerIsOut"},
             {&iNoMainBatteryInstalled, "NoMainBattery"},
             {&iBackupBatteryIsNearlyOut, "BackupNearlyOut"},
             {&iBackupBatteryIsOut, "BackupOut"},
             {&iNoBackupBatteryInstalled, "NoBackupBattery"},
             {&iBatteryDoorOpen, "DoorOpen"}}) {
      *indexical = Object_NewTransient(kRecordingAnnouncementClass, kNoInitParameters);
      gNames.push_back({*indexical, name});
    }
    iMainPowerPublicAddress = iBackupPowerPublicAddress = nilObject;
    // The clock starts at 1000000 ms, far past the alert times of 0, so the first warning in a
    // test is already due. The monitor is enabled last, because a battery update does nothing
    // while it is off.
    Board::SetClockTicks(uint64_t(1000000) * 4096 / 125);
    Call(iPower, op::kSetBatteryMonitorEnable, 1);
  }
  // These indexicals are globals too and are emptied before the world goes; iPower and the supply
  // follow in the base fixture's destructor.
  ~PowerBatteryTest() override {
    for (RAMReference* indexical : {&iPowerIsOut, &iNoMainBatteryInstalled, &iBackupBatteryIsNearlyOut,
                                    &iBackupBatteryIsOut, &iNoBackupBatteryInstalled, &iBatteryDoorOpen,
                                    &iMainPowerPublicAddress, &iBackupPowerPublicAddress, &iMainBatteryServer,
                                    &iBackupBatteryServer})
      *indexical = nilObject;
  }
  static void Update(RAMReference battery) { Call(iPower, op::kUpdateBatteryStatus, battery.Value()); }
  // Steps that are multiples of 125 ms come to whole ticks, for example 125 ms to 4096. Other
  // steps round down to the tick, so a test that needs an exact edge should keep to multiples of
  // 125.
  static void Advance(uint32_t ms) { Board::AdvanceClock(uint64_t(ms) * 4096 / 125); }
  // Gives the milliseconds left until the battery may warn again. The subtraction is unsigned: 0
  // means due at this moment, and a time already past would appear as a very large number.
  static uint32_t NextAlert(bool backup) {
    return ReadWordField(iPower, backup ? f::kNextTimeToAlertUserBackup : f::kNextTimeToAlertUserMain) - Now();
  }
};

TEST_F(PowerBatteryTest, EachLevelGivesItsWarningItsAnnouncementAndItsNextAlert) {
  // Beyond the announcement a case fixes four effects: the warning level stored for that battery,
  // the wait before the same warning may come again, low-power mode, and, for an empty main
  // battery, the shutdown reason.
  struct Case {
    const char* what;
    bool backup;
    int32_t type;
    int32_t percent;
    bool adapter;
    std::vector<std::string> announcements;
    uint32_t warning;  // the battery's last warning level after it
    uint32_t nextAlert;
    bool lowPowerMode;
  };
  // With thresholds of 25, 10 and 5 per cent, 20 is low, 8 very low and 3 empty, while 26 is good.
  // The main battery's warnings are 1 to 4 and the backup's 5 to 8, in the same order. Just the
  // main battery's very low and empty states bring on low-power mode, and the adapter silences the
  // main battery alone.
  const Case cases[] = {
      {"main low: the question needs its window", false, 1, 20, false, {}, 1, 300000, false},
      {"main very low", false, 1, 8, false, {"+PowerIsOut"}, 2, 5000, true},
      {"main empty", false, 1, 3, false, {"+PowerIsOut"}, 3, 0, true},
      {"no main battery", false, -1, 50, false, {"+NoMainBattery"}, 4, 1800000, false},
      {"backup nearly out", true, 1, 20, false, {"+BackupNearlyOut"}, 5, 1800000, false},
      {"backup very low", true, 1, 8, false, {"+BackupOut"}, 6, 1800000, false},
      {"backup empty", true, 1, 0, false, {"+BackupOut"}, 7, 1800000, false},
      {"no backup battery", true, -1, 50, false, {"+NoBackupBattery"}, 8, 1800000, false},
      {"main good", false, 1, 26, false, {}, 0, 100, false},
      {"main empty on AC", false, 1, 0, true, {}, 0, 100, false},
      {"backup low on AC: warned all the same", true, 1, 20, true, {"+BackupNearlyOut"}, 5, 1800000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case must begin as though nothing had been warned of. Writing the whole flag word keeps
    // the monitor on and drops the low-power mode of an earlier case; without clearing the levels,
    // the alert times and the public addresses, a case could be held back or could take back an
    // announcement left over from another.
    WriteWordField(iPower, f::kPowerFlags, power_flags::kBatteryMonitorEnabled);
    for (const uint32_t field : {f::kLastMainWarningLevel, f::kLastBackupWarningLevel, f::kNextTimeToAlertUserMain,
                                 f::kNextTimeToAlertUserBackup})
      WriteWordField(iPower, field, 0);
    iMainPowerPublicAddress = iBackupPowerPublicAddress = nilObject;
    TheVault().SetShutdownReason(0);
    ScriptedBattery& battery = c.backup ? gBackup : gMain;
    battery = ScriptedBattery{.type = c.type, .nextType = c.type, .level = c.percent * int32_t(kPercent)};
    gAdapter = c.adapter;
    gAnnouncements.clear();
    Update(c.backup ? iBackupBatteryServer : iMainBatteryServer);
    EXPECT_EQ(gAnnouncements, c.announcements);
    EXPECT_EQ(ReadWordField(iPower, c.backup ? f::kLastBackupWarningLevel : f::kLastMainWarningLevel), c.warning);
    if (c.warning != 0 || c.nextAlert != 0) {
      EXPECT_EQ(NextAlert(c.backup), c.nextAlert);
    }
    EXPECT_EQ(Call(iPower, op::kLowPowerMode) & 0xFF, c.lowPowerMode ? 1u : 0u);
    EXPECT_EQ(TheVault().ShutdownReason(), c.warning == 3 ? kBatteryOutShutdown : 0u);
    EXPECT_EQ(Call(iPower, op::kBatteryMonitorEnable) & 0xFF, 1u) << "the monitor on again after it";
    // With no battery in, the type settles the matter and the level is not read. Otherwise one
    // update reads it exactly once.
    EXPECT_EQ(battery.levelReads, c.type == -1 ? 0u : 1u);
  }
}

TEST_F(PowerBatteryTest, AWarningIsNotRepeatedBeforeItsAlertTimeAndAGoodLevelTakesItBack) {
  struct Step {
    const char* what;
    uint32_t advance;
    int32_t percent;
    std::vector<std::string> announcements;
  };
  // The first warning sets the next alert 1800000 ms ahead. The following steps add 1000 + 1798875
  // = 1799875 ms, still too soon, and 125 more reach it exactly. A different warning does not
  // wait: it takes the old one back first and is then shown. A good level leaves a wait of 100 ms,
  // so the last step's 125 ms are enough.
  const Step steps[] = {
      {"nearly out", 0, 20, {"+BackupNearlyOut"}},
      {"the same, a second later", 1000, 20, {}},
      {"the same, just before its time", 1798875, 20, {}},
      {"the same, at its time", 125, 20, {"+BackupNearlyOut"}},
      {"lower: the new warning at once, the old one back", 1000, 8, {"-BackupNearlyOut", "+BackupOut"}},
      {"good again: back", 1000, 50, {"-BackupOut"}},
      {"nothing shown: nothing to take back", 1000, 50, {}},
      {"out again after the retract's short wait", 125, 8, {"+BackupOut"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Advance(s.advance);
    gBackup.level = s.percent * int32_t(kPercent);
    gAnnouncements.clear();
    Update(iBackupBatteryServer);
    EXPECT_EQ(gAnnouncements, s.announcements);
  }
  // With the monitor off nothing is read or shown.
  Call(iPower, op::kSetBatteryMonitorEnable, 0);
  const uint32_t reads = gBackup.levelReads;
  // The long advance passes any alert time set above, so the silence that follows comes from the
  // monitor being off and not from the throttle.
  Advance(2000000);
  gAnnouncements.clear();
  Update(iBackupBatteryServer);
  EXPECT_EQ(gBackup.levelReads, reads);
  EXPECT_TRUE(gAnnouncements.empty());
}

TEST_F(PowerBatteryTest, ABackupBatteryPutInIsMeasuredAtOnceAndTheMainOnACIsQuiet) {
  gBackup = ScriptedBattery{.type = -1, .nextType = -1};
  Update(iBackupBatteryServer);
  EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"+NoBackupBattery"}));
  // The next look finds a battery of type 2 in place of none. Its type change has to bring a
  // measurement at once: one second has passed, while the missing battery's warning had set the
  // next alert half an hour ahead.
  gBackup.nextType = 2;
  gBackup.level = 20 * kPercent;
  Advance(1000);
  gAnnouncements.clear();
  Update(iBackupBatteryServer);
  EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"-NoBackupBattery", "+BackupNearlyOut"}));
  EXPECT_EQ(NextAlert(true), 1800000u);

  // The main battery is first shown as missing, so that there is something to take back. The fresh
  // script then has a battery at 3 per cent, which would warn as empty off the adapter; with the
  // adapter in, the one thing that may happen is the retraction.
  gMain = ScriptedBattery{.type = -1, .nextType = -1};
  Update(iMainBatteryServer);
  gMain = ScriptedBattery{.level = 3 * kPercent};
  gAdapter = true;
  gAnnouncements.clear();
  // Postponing sleep moves nothing until the boot is done, so postReset must be set before the
  // adapter's change. The activity time is set to 0 and the clock advanced, so that equality with
  // Now can come just from the change itself.
  postReset = 1;
  WriteWordField(iPower, f::kLastActivityTime, 0);
  Advance(10);
  Call(iPower, op::kACAdapterChanged, 1);
  EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"-NoMainBattery"})) << "on AC the main battery's is taken back";
  EXPECT_EQ(ReadWordField(iPower, f::kLastActivityTime), Now()) << "the adapter's change postpones the power manager's sleep";
  EXPECT_EQ(gMain.resets, 1u);
  EXPECT_EQ(Call(iPower, op::kLowPowerMode) & 0xFF, 0u);
}

// Each measured level reaches the power-event clients through the mixin's
// own operation; a battery that is not there, or a watch switched off,
// sends nothing.
TEST_F(PowerBatteryTest, AMeasuredLevelIsSentToEveryClientAsBatteryLevelChanged) {
  // A static local can be used by the registered lambda without capturing it. It keeps its value
  // between runs of the test in one process, hence the separate assignment of 0.
  static uint32_t levelEvents;
  levelEvents = 0;
  constexpr CodeWord kLevelChangedCode = SystemCode(46100);
  NativeCodeTable::RegisterSystemRoutine(kLevelChangedCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++levelEvents;
    return 0;
  });
  world.classes.DefineClass(kClientClass,
                            {.precedence = {1974, 594, 593, 1},
                             .operations = Sorted({NativeEntry(power_event_operations::kBatteryLevelChanged.Value(),
                                                               kLevelChangedCode)}),
                             .mixinOffsets = {{kUsesExtraPowerClass, 0}, {kCanPreventSleepClass, 4}}});
  // The class is redefined before the client is made and registered. Unlike the load and sleep
  // lists, the power-events list is not joined at creation, so the registration must be sent
  // explicitly.
  const RAMReference client = NewClient();
  Call(iPower, op::kRegisterForPowerEvents, client.Value(), 1);
  struct Case {
    const char* what;
    int32_t type;
    bool monitoring;
    uint32_t events;
  };
  const Case cases[] = {
      {"a battery measured", 1, true, 1},
      {"no battery in: no level", -1, true, 0},
      {"the watch off", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gMain = ScriptedBattery{.type = c.type, .nextType = c.type, .level = 50 * kPercent};
    // The argument switches the watch for the single case; the counter is cleared after it and
    // before the update, so just what the update sends is counted.
    Call(iPower, op::kSetBatteryMonitorEnable, c.monitoring ? 1 : 0);
    levelEvents = 0;
    Update(iMainBatteryServer);
    EXPECT_EQ(levelEvents, c.events);
  }
}

TEST_F(PowerBatteryTest, TheCoverOffTakesBothBackAndSaysSoAndTheCoverBackMeasuresBoth) {
  // The levels are chosen so that each battery has an announcement of its own showing: 8 per cent
  // gives PowerIsOut and 20 per cent on the backup gives BackupNearlyOut.
  gMain.level = 8 * kPercent;
  gBackup.level = 20 * kPercent;
  Update(iMainBatteryServer);
  Update(iBackupBatteryServer);
  gAnnouncements.clear();
  // The argument is the state of the cover: 0 for off, 1 for back on. Taking it off retracts the
  // main battery's announcement, then the backup's, and then shows the open door, in that order.
  Call(iPower, op::kBatteryStateChanged, 0);
  EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"-PowerIsOut", "-BackupNearlyOut", "+DoorOpen"}));
  gAnnouncements.clear();
  // Both levels are made good before the cover goes back, so the closing announcement stands alone
  // in the record. The read counts are taken as a base since the first two updates already read
  // each level once.
  gMain.level = gBackup.level = 50 * kPercent;
  const uint32_t mainReads = gMain.levelReads, backupReads = gBackup.levelReads;
  Call(iPower, op::kBatteryStateChanged, 1);
  EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"-DoorOpen"}));
  EXPECT_EQ(gMain.resets, 1u);
  EXPECT_EQ(gBackup.resets, 1u);
  EXPECT_EQ(gMain.levelReads, mainReads + 1);
  EXPECT_EQ(gBackup.levelReads, backupReads + 1);
}

TEST_F(PowerBatteryTest, EachBatteryTimersCompletionMeasuresItsBatteryAndTheFirstAfterAResetBoth) {
  struct Case {
    const char* what;
    uint16_t flagsBefore;
    bool mainTimer;  // which completion runs
    uint32_t mainReads, backupReads;
  };
  const Case cases[] = {
      {"the main battery's timer", 0, true, 1, 0},
      {"the backup battery's timer", 0, false, 0, 1},
      {"the first after a reset: both", kBackupBatteryTimerFired, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gMain.levelReads = gBackup.levelReads = 0;
    // The load of 123 is a marker. There are no clients, so a real summing gives 0, and a load
    // still at 123 proves that the completion did not sum.
    Call(iPower, op::kSetCurrentPowerLoad, 123);
    // With kBackupBatteryTimerFired already standing, the main battery's completion measures the
    // backup as well; Power_ResetClass sets that flag for this purpose. Whatever the flags were
    // before, they must be 0 after the completion, or the next one would measure both again.
    powerEventFlags = c.flagsBefore;
    // No timers made in this world: nothing is armed again, and nothing fails.
    if (c.mainTimer) {
      PowerCompletionResetMainBatteryTimer();
    } else {
      PowerCompletionResetBackupBatteryTimer();
    }
    EXPECT_EQ(gMain.levelReads, c.mainReads);
    EXPECT_EQ(gBackup.levelReads, c.backupReads);
    EXPECT_EQ(powerEventFlags, 0);
    EXPECT_EQ(Call(iPower, op::kCurrentPowerLoad), c.mainReads != 0 ? 0u : 123u)
        << "the main battery's completion sums the load again (no clients: 0)";
  }
}

// The scripted batteries answer no monitoring period: each completion arms
// its battery's timer for the usual minute, not for 0 (which would fire
// again at once for ever).
TEST_F(PowerBatteryTest, ABatteryWithoutAPeriodIsWatchedEveryMinute) {
  // The fixtures define no timer class, so it is added with room for its fields, and the timer
  // queue is set up, before the class's bring-up creates any timers.
  world.classes.DefineClass(kTimerClass, {.precedence = {14, 1}});
  world.SetFixedWords(kTimerClass, 4);
  InitTimerGlobals();
  // Bring-up makes a power manager, and its timers with it, when iPower is nil. The fixture's own
  // manager has no timers, so it is put aside and then restored at the end.
  const RAMReference kept = iPower;
  iPower = nilObject;
  Power_ReinitializeClass();
  const uint32_t timers[] = {f::kMainBatteryTimer, f::kBackupBatteryTimer};
  for (const bool main : {true, false}) {
    SCOPED_TRACE(main ? "the main battery" : "the backup battery");
    if (main) {
      PowerCompletionResetMainBatteryTimer();
    } else {
      PowerCompletionResetBackupBatteryTimer();
    }
    // Each completion must arm the timer of its own battery; the other one's element is not looked
    // at. The deadline is compared with the period added to Now, so a period of 0 taken from the
    // battery would show at once as a deadline of Now.
    const TimerQueueElem armed = QueuedTimerElement(ReadReferenceField(iPower, timers[main ? 0 : 1]));
    ASSERT_FALSE(armed.IsNil());
    EXPECT_EQ(armed.Deadline(), uint64_t(Now()) + kBatteryMonitorPeriod);
  }
  powerEventFlags = 0;
  iPower = kept;
  timerGlobals = Address();  // the queue lived in this world's heap
}

TEST_F(PowerBatteryTest, PoweringUpTurnsTheMonitorOnTakesTheCoverAsItIsAndGivesSleepBack) {
  gMain.level = 8 * kPercent;
  // Just the saved bit is set, as it would stand after kPowerDown with sleep enabled: neither the
  // monitor nor sleep is on, so both bits found afterwards come from PoweringUp.
  WriteWordField(iPower, f::kPowerFlags, power_flags::kSleepEnabledBeforePowerDown);
  ObjectMethod(iPower.Value(), power_event_operations::kPoweringUp);
  const uint32_t flags = ReadWordField(iPower, f::kPowerFlags);
  EXPECT_NE(flags & power_flags::kBatteryMonitorEnabled, 0u);
  EXPECT_NE(flags & power_flags::kSleepEnabled, 0u);
  // Whether the cover is on is read from the board and not set by this test, so both outcomes are
  // written out. On: the door announcement is taken back, the main battery is reset, and its 8 per
  // cent brings up PowerIsOut. Off: just the open door is announced.
  if (power_supply::BatteryCoverAttached()) {
    EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"-DoorOpen", "+PowerIsOut"}));
    EXPECT_EQ(gMain.resets, 1u);
  } else {
    EXPECT_EQ(gAnnouncements, (std::vector<std::string>{"+DoorOpen"}));
  }
  // The other direction: sleep is on but the saved bit is clear. PoweringUp has to copy the saved
  // state and not merely add to the present one, so sleep ends up disabled.
  WriteWordField(iPower, f::kPowerFlags, power_flags::kBatteryMonitorEnabled | power_flags::kSleepEnabled);
  ObjectMethod(iPower.Value(), power_event_operations::kPoweringUp);
  EXPECT_EQ(ReadWordField(iPower, f::kPowerFlags) & power_flags::kSleepEnabled, 0u)
      << "sleep as it was before the power-down";
}

TEST_F(PowerTest, TheGarbageTimerIsArmedForFiveMinutesWhileBootingElseForOne) {
  // The supply's stand-in also answers Booting as the system object, from gBooting.
  static bool booting = false;
  NativeCodeTable::RegisterSystemRoutine(SystemCode(25897), [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return booting ? 1 : 0;
  });
  // The supply's class is extended and not replaced by a second one: one instance stands for the
  // system object while iPowerSupply, of the same class, must go on answering the adapter
  // question.
  world.classes.DefineClass(kStandInSupplyClass,
                            {.precedence = {1142, 1},
                             .operations = Sorted({NativeEntry(power_supply_operations::kACAdapterAttached.Value(), kAdapterCode),
                                                   NativeEntry(kBootingOperation.Value(), SystemCode(25897))})});
  iSystem = Object_NewTransient(kStandInSupplyClass, kNoInitParameters);
  InitTimerGlobals();
  const RAMReference timer = NewClient();  // the queue needs only the reference
  WriteReferenceField(iPower, f::kGarbageTimer, timer);
  Board::SetClockTicks(uint64_t(50000) * 4096 / 125);
  // The timer is the same in both rounds. The second arming must move its element from five
  // minutes to one, so the queue still holds one element and not two.
  for (const auto& [isBooting, delay] : {std::pair{true, 300000u}, std::pair{false, 60000u}}) {
    SCOPED_TRACE(isBooting);
    booting = isBooting;
    Power_ResetGarbageTimer(iPower);
    const TimerQueueElem element = QueuedTimerElement(timer);
    ASSERT_FALSE(element.IsNil());
    EXPECT_EQ(element.Deadline(), uint64_t(Now()) + delay);
    EXPECT_EQ(QueuedTimerCount(), 1u) << "armed again, not twice";
  }
  iSystem = nilObject;
  timerGlobals = Address();  // the queue lived in this world's heap
}

// The class's bring-up makes iPower once, with four timers of its own, made
// again only when gone, and clears the counts, the wake-up time and the
// battery monitor every time; its reset marks both batteries for the first
// completion, leaves low-power mode, puts the last activity a minute back
// and arms the garbage timer.
TEST_F(PowerTest, TheClassMakesThePowerManagerOnceWithFourTimersAndItsResetArmsTheGarbageTimer) {
  world.classes.DefineClass(kTimerClass, {.precedence = {14, 1}});
  world.SetFixedWords(kTimerClass, 4);
  InitTimerGlobals();
  Board::SetClockTicks(uint64_t(90000) * 4096 / 125);
  const uint32_t timerFields[] = {f::kGarbageTimer, f::kSleepTimer, f::kMainBatteryTimer, f::kBackupBatteryTimer};
  // Reads the four timer references afresh at each call, in the order of timerFields. Index 1 is
  // the sleep timer, which the second half of the test destroys.
  const auto timers = [&] {
    std::vector<uint32_t> made;
    for (const uint32_t field : timerFields) made.push_back(ReadReferenceField(iPower, field).Value());
    return made;
  };
  // Nil makes the bring-up create a manager. Left as it was, iPower would be kept and just its
  // missing parts added, which is what the second bring-up tests.
  iPower = nilObject;
  Power_ReinitializeClass();
  ASSERT_TRUE(Object_HasObject(iPower.Value()));
  const RAMReference made = iPower;
  const std::vector<uint32_t> first = timers();
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(Object_HasObject(first[i])) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(first[i], first[j]) << "a timer each";
  }
  EXPECT_EQ(ReadWordField(iPower, f::kGarbageCollectInterval), kDefaultGarbageCollectInterval);
  EXPECT_EQ(ReadWordField(iPower, f::kGarbageClock), Now());

  // These values are put in so that the second bring-up has something to clear. The interval of
  // 1000 is among them for the opposite reason: it is a setting and must survive, while the
  // counts, the wake-up time and the two flags must not.
  WriteWordField(iPower, f::kTotalDozeCount, 2);
  WriteWordField(iPower, f::kTotalSleepCount, 3);
  WriteWordField(iPower, f::kWakeUpTime, Now() + 5000);
  WriteWordField(iPower, f::kGarbageCollectInterval, 1000);
  SetPowerFlag(iPower, power_flags::kWakeUpPending | power_flags::kBatteryMonitorEnabled, true);
  Object_Destroy(ReadReferenceField(iPower, f::kSleepTimer));
  Power_ReinitializeClass();
  EXPECT_EQ(iPower, made) << "the same power manager";
  const std::vector<uint32_t> second = timers();
  EXPECT_NE(second[1], first[1]) << "the gone sleep timer made again";
  EXPECT_TRUE(Object_HasObject(second[1]));
  EXPECT_EQ(second[0], first[0]);
  EXPECT_EQ(second[2], first[2]);
  EXPECT_EQ(second[3], first[3]);
  EXPECT_EQ(ReadWordField(iPower, f::kTotalDozeCount), 0u);
  EXPECT_EQ(ReadWordField(iPower, f::kTotalSleepCount), 0u);
  EXPECT_EQ(ReadWordField(iPower, f::kWakeUpTime), 0u);
  EXPECT_EQ(ReadWordField(iPower, f::kGarbageCollectInterval), 1000u) << "a setting kept";
  EXPECT_FALSE(PowerFlag(iPower, power_flags::kWakeUpPending));
  EXPECT_FALSE(PowerFlag(iPower, power_flags::kBatteryMonitorEnabled));

  // The flags start at 0 and both low-power bits are set, so each effect of the reset shows as a
  // change. The mark left in powerEventFlags is the one that makes the first battery completion
  // measure both batteries.
  powerEventFlags = 0;
  SetPowerFlag(iPower, power_flags::kPowerLow | power_flags::kLowPowerMode, true);
  Power_ResetClass();
  EXPECT_EQ(powerEventFlags, kBackupBatteryTimerFired);
  EXPECT_FALSE(PowerFlag(iPower, power_flags::kPowerLow));
  EXPECT_FALSE(PowerFlag(iPower, power_flags::kLowPowerMode));
  EXPECT_EQ(ReadWordField(iPower, f::kLastActivityTime), Now() - 60000);
  const TimerQueueElem garbage = QueuedTimerElement(ReadReferenceField(iPower, f::kGarbageTimer));
  ASSERT_FALSE(garbage.IsNil());
  EXPECT_EQ(garbage.Deadline(), uint64_t(Now()) + 60000) << "not booting: a minute";
  EXPECT_EQ(QueuedTimerCount(), 1u) << "no battery server: no battery timer armed";
  powerEventFlags = 0;
  timerGlobals = Address();  // the queue lived in this world's heap
}

TEST_F(PowerTest, PostponingSleepArmsTheSleepTimerUnlessSleepIsOffOrDockedAndItsFiringAsksForSleep) {
  InitTimerGlobals();
  const RAMReference sleepTimer = NewClient();  // the queue needs only the references
  WriteReferenceField(iPower, f::kSleepTimer, sleepTimer);
  Board::SetClockTicks(uint64_t(50000) * 4096 / 125);
  PowerStandIn::Reset();
  // Without this kPostponeSleep would return with nothing moved, as the part after the loop shows
  // by setting it to 0.
  postReset = 1;
  struct Case {
    const char* what;
    bool enabled, adapter, docked;
    int32_t minutes;         // 16.16
    uint32_t armedAfter;     // 0: the timer stopped
  };
  // The order of the cases is part of the test: the first arms the timer, so the next one has an
  // element that must be removed and not merely an empty queue. Five 16.16 minutes come to 300000
  // ms and 600 to 36000000 ms.
  const Case cases[] = {
      {"five minutes", true, false, false, 5 * 65536, 300000},
      {"sleep disabled: stopped", false, false, false, 5 * 65536, 0},
      {"on AC: stopped", true, true, false, 5 * 65536, 0},
      {"on AC, sleeping when docked", true, true, true, 5 * 65536, 300000},
      {"past 546 minutes, no wrap", true, false, false, 600 * 65536, 36000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call(iPower, op::kSetSleepEnabled, c.enabled ? 1 : 0);
    SetPowerFlag(iPower, power_flags::kAutoSleepWhenDocked, c.docked);
    gAdapter = c.adapter;
    Call(iPower, op::kSetMinutesTillSleep, uint32_t(c.minutes));
    Call(iPower, op::kPostponeSleep);
    const TimerQueueElem element = QueuedTimerElement(sleepTimer);
    EXPECT_EQ(element.IsNil(), c.armedAfter == 0);
    if (c.armedAfter != 0) {
      EXPECT_EQ(element.Deadline(), uint64_t(Now()) + c.armedAfter);
      // The stored sleep time and the queue's deadline must name the same moment, because
      // kCountdownToSleep reads the field and not the queue. The activity time below is set even
      // where the timer is stopped.
      EXPECT_EQ(ReadWordField(iPower, f::kSleepTime), Now() + c.armedAfter);
    }
    EXPECT_EQ(ReadWordField(iPower, f::kLastActivityTime), Now());
  }
  // Before the boot is done nothing moves.
  postReset = 0;
  // The second's advance matters: without it the activity time of the last case would still equal
  // Now, and an unwanted update could not be told from none.
  Board::AdvanceClock(uint64_t(1000) * 4096 / 125);
  Call(iPower, op::kSetMinutesTillSleep, 65536);
  Call(iPower, op::kPostponeSleep);
  EXPECT_NE(ReadWordField(iPower, f::kLastActivityTime), Now());
  // The timer's firing: the reason 'SLEE' and a request for sleep.
  postReset = 1;
  // The setting is one minute since the call above it. The clock then goes 60000 ms and 64 ticks
  // further, about 2 ms past the deadline, so that FireTimers finds the element due.
  Call(iPower, op::kPostponeSleep);
  TheVault().SetShutdownReason(0);
  Board::AdvanceClock(uint64_t(60000) * 4096 / 125 + 64);
  FireTimers();
  EXPECT_EQ(TheVault().ShutdownReason(), kSleepShutdown);
  EXPECT_TRUE(QueuedTimerElement(sleepTimer).IsNil());
  // The attempt runs soon: with a collection due (no interval set) it
  // collects and then restarts to power down.
  EXPECT_THROW(Semaphore_CheckPendingRun(false), Board::WarmReset);
  EXPECT_EQ(TheVault().ShutdownReason(), kPowerOff2Shutdown);
  timerGlobals = Address();  // the queue lived in this world's heap
  PowerStandIn::Reset();
}

TEST(PowerArithmeticTest, TheSleepTimersDelayIsWholeSecondsAndSettingsPast546MinutesDoNotWrap) {
  struct Case {
    int32_t minutes;  // 16.16
    uint32_t delay;
  };
  // Seconds are minutes * 60 / 65536 rounded down, then times 1000. So 1093 gives 65580 / 65536,
  // one second, while 1 gives 0, and a negative setting gives 0 too. In signed 32 bits minutes *
  // 60 would pass its limit between 546 and 547 minutes; the cases of 600 minutes and of the
  // largest value show that the sum is done wider.
  for (const Case c : {Case{5 * 65536, 300000}, Case{65536 / 2, 30000}, Case{1, 0}, Case{1093, 1000},
                       Case{0, 0}, Case{-65536, 0}, Case{546 * 65536, 32760000}, Case{600 * 65536, 36000000},
                       Case{0x7FFFFFFF, 1966079000}}) {
    SCOPED_TRACE(c.minutes);
    EXPECT_EQ(SleepAlarmDelay(c.minutes), c.delay);
  }
}

TEST(PowerArithmeticTest, TheAlarmWordsCarryTheLowWordsOverflowIntoTheHighByte) {
  struct Case {
    uint32_t rtcHigh, rtcLow;
    uint64_t ticks;
    AlarmWords alarm;
  };
  // The tick count has a high part of its own. In the fourth case 0x80000000 + 0x80000000 leaves 0
  // and a carry, and the high parts make 0x1FE + 1 + 1 = 0x200, of which 8 bits keep 0x00. Leaving
  // out either the carry or the tick count's high word would give a different byte.
  const Case cases[] = {
      {0x12, 0x00001000, 0x800, {0x12, 0x00001800}},
      {0x12, 0xFFFFF000, 0x2000, {0x13, 0x00001000}},    // the low word's carry
      {0xFF, 0xFFFFFFFF, 1, {0x00, 0x00000000}},           // the 40-bit counter's rollover
      {0x1FE, 0x80000000, 0x180000000, {0x00, 0x00000000}},  // the high part too, in 8 bits
      {0x05, 0x10, 0, {0x05, 0x10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtcLow);
    EXPECT_EQ(AlarmWordsAfter(c.rtcHigh, c.rtcLow, c.ticks), c.alarm);
  }
}

}  // namespace

// The attempt to sleep on the class world: a system whose class operations
// are counted, a memory device whose compaction is the scavenging (it runs
// the interruption check as the scheduler would, at a time a case picks),
// buttons and a touch server a case holds, and a supply whose Shutdown
// stands for the power going off and the wake-up after it: it copies the
// case's wake-up causes into the mirrors, as the boot does, and raises the
// warm-start exception, which resumes SleepNow.
inline constexpr ClassNumber kSleepSystemClass = kSystemClass;
inline constexpr ClassNumber kSleepMemoryDeviceClass{710};
inline constexpr ClassNumber kSleepButtonClass{2130};
inline constexpr ClassNumber kSleepSupplyClass{2131};
inline constexpr ClassNumber kSleepPowerEventClientClass{2132};
struct SleepWorldState {
  bool powerHeld = false, optionHeld = false, touchBusy = false, abortIdle = false;
  uint32_t checkAfterMs = 200;  // the compaction's check, after the scavenging started
  std::vector<uint32_t> wakeCauses;  // bits of interrupt5 found by the boot, per wake-up
  uint32_t shutdowns = 0, compactions = 0, commits = 0, poweringUps = 0, poweringDowns = 0;
  bool outOfMemory = false;
  // As the supply found them when told to shut down.
  bool preservingAtShutdown = false, poweringDownAtShutdown = false;
  uint32_t mirror5AtShutdown = 0;
  uint8_t sleepStateAtShutdown = 0;
};
SleepWorldState gSleep;

// Runs whole attempts to sleep, from the request through the run queue to the shutdown and back.
// The wake-up fixture beneath supplies the classes for the judgement and the power button; this
// one replaces the supply and the system object, and sets the time and the collection so that an
// attempt goes straight to sleep unless a test says otherwise.
class PowerSleepTest : public PowerWakeUpTest {
 protected:
  PowerSleepTest() {
    gSleep = {};
    const auto routine = [](uint32_t code, NativeRoutine r) {
      NativeCodeTable::RegisterSystemRoutine(SystemCode(code), r);
      return SystemCode(code);
    };
    const CodeWord zero = routine(27150, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    const CodeWord commit = routine(27151, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gSleep.commits;
      return 0;
    });
    const CodeWord outOfMemory = routine(27152, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSleep.outOfMemory ? 1 : 0;
    });
    // Stands for a compaction that is interrupted part way: the clock moves first, then the check
    // runs with the case's button and abort flag in force. Try holds the exception just long
    // enough to release the button; it is then raised again, so the attempt sees it as though it
    // came from the compaction itself.
    const CodeWord compact = routine(27153, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gSleep.compactions;
      Board::AdvanceClock(uint64_t(gSleep.checkAfterMs) * 4096 / 125);
      gButtonHeld = gSleep.powerHeld;
      if (gSleep.abortIdle) abortIdle = 1;
      const RAMReference interrupted = Try([] { Power_CheckScavengeButtons(); });
      gButtonHeld = false;  // released before the attempt waits for it
      if (!interrupted.IsNil()) Fail(interrupted);
      return 0;
    });
    const CodeWord optionPushed = routine(27154, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSleep.optionHeld ? 1 : 0;
    });
    const CodeWord busy = routine(27155, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gSleep.touchBusy ? 1 : 0;
    });
    // What the device looked like is recorded first and the mirrors are overwritten after that,
    // since they serve both as the armed sources and as the causes. Fail leaves by exception, so
    // the routine needs no return value and the caller never goes on behind the power-off.
    const CodeWord shutdown = routine(27156, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const uint32_t at = gSleep.shutdowns++;
      gSleep.preservingAtShutdown = TheVault().Flag2(VaultRecord::canPreserveTransient);
      gSleep.poweringDownAtShutdown = poweringDown != 0;
      gSleep.mirror5AtShutdown = wakeInterrupt5mirror;
      gSleep.sleepStateAtShutdown = sleepState;
      wakeInterrupt1mirror = wakeInterrupt2mirror = wakeInterrupt3mirror = wakeInterrupt4mirror = 0;
      // Past the end of wakeCauses every wake-up comes from bit 23, the power button. As the
      // button keeps the device awake, a test that lists no causes, or too few, ends after one
      // more sleep and does not go round for ever.
      wakeInterrupt5mirror = at < gSleep.wakeCauses.size() ? gSleep.wakeCauses[at] : 1u << 23;
      Fail(iWarmStartException);
    });
    const CodeWord poweringUp = routine(27157, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gSleep.poweringUps;
      return 0;
    });
    const CodeWord poweringDown = routine(27158, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gSleep.poweringDowns;
      return 0;
    });
    // The class is defined under the system's own number, so class operations sent to the system,
    // such as committing all changes, reach the counting routines. What plays no part in a test
    // gets the routine that answers 0.
    world.classes.DefineClass(
        kSleepSystemClass,
        {.precedence = {kSleepSystemClass.Value(), 1},
         .operations = Sorted({NativeEntry(power_sleep_operations::kOutOfMemory.Value(), outOfMemory),
                               NativeEntry(memory_reports::kLowOnMemoryOperation.Value(), zero),
                               NativeEntry(kSetShuttingDownOperation.Value(), zero),
                               NativeEntry(kSetBootingOperation.Value(), zero),
                               NativeEntry(kBootingOperation.Value(), zero)}),
         .classOperations = Sorted({NativeEntry(kCommitAllChangesClassOperation.Value(), commit),
                                    NativeEntry(kScheduledShutdownClassOperation.Value(), zero),
                                    NativeEntry(kScheduledPowerUpClassOperation.Value(), zero)})});
    world.classes.DefineClass(
        kSleepMemoryDeviceClass,
        {.precedence = {710, 1},
         .classOperations = Sorted({NativeEntry(system_services::kCompactAllClassOperation.Value(), compact),
                                    NativeEntry(kRunAllHousekeepersOperationForTest.Value(), compact)})});
    world.classes.DefineClass(kSleepButtonClass,
                              {.precedence = {2130, 1},
                               .operations = Sorted({NativeEntry(op::kButtonPushed.Value(), optionPushed),
                                                     NativeEntry(power_sleep_operations::kBusy.Value(), busy)})});
    world.classes.DefineClass(
        kSleepSupplyClass,
        {.precedence = {2131, 1},
         .operations = Sorted({NativeEntry(power_supply_operations::kACAdapterAttached.Value(), kAdapterCode),
                               NativeEntry(power_sleep_operations::kShutdown.Value(), shutdown)})});
    world.classes.DefineClass(
        kSleepPowerEventClientClass,
        {.precedence = {2132, 1},
         .operations = Sorted({NativeEntry(power_event_operations::kPoweringUp.Value(), poweringUp),
                               NativeEntry(power_event_operations::kPoweringDown.Value(), poweringDown)})});
    iSystem = Object_NewTransient(kSleepSystemClass, kNoInitParameters);
    iPowerSupply = Object_NewTransient(kSleepSupplyClass, kNoInitParameters);
    iOptionButton = Object_NewTransient(kSleepButtonClass, kNoInitParameters);
    iTouchServer = iOptionButton;  // the same stand-in answers Busy
    // The three exceptions are ordinary clients, because a raised exception is recognised here by
    // its reference alone. Being clients they also join the load and sleep-prevention lists, where
    // their counts of 0 change no sum.
    iWarmStartException = NewClient();
    iInterruptAndSleep = NewClient();
    iInterruptTryToSleep = NewClient();
    // A client of another class is used for the events, so its counters show what the sleep and
    // the wake-up announce while the exceptions and holders stay silent.
    Call(iPower, op::kRegisterForPowerEvents, Object_NewTransient(kSleepPowerEventClientClass, 0).Value(), 1);
    Call(iPower, op::kResetDeviceWakeUpEvents);
    PowerStandIn::Reset();
    postReset = 1;
    Board::SetClockTicks(uint64_t(50000) * 4096 / 125);
    // The running time is set to 0 from the clock just chosen, so no collection is due at first
    // and an attempt goes to sleep without one. Tests that want a collection call
    // MakeCollectionDue.
    Power_ResetTimedGarbageCollection(iPower);
    TheVault().SetShutdownReason(0);
  }
  ~PowerSleepTest() override {
    iSystem = iOptionButton = iTouchServer = iWarmStartException = iInterruptAndSleep = iInterruptTryToSleep = nilObject;
    PowerStandIn::Reset();
  }
  static constexpr ClassOperationNumber kRunAllHousekeepersOperationForTest{0x65};
  // A collection made due: the interval passed.
  static void MakeCollectionDue() {
    WriteWordField(iPower, f::kGarbageCollectInterval, 1000);
    Board::AdvanceClock(uint64_t(2000) * 4096 / 125);
  }
  static void RunTheQueue() { Semaphore_CheckPendingRun(false); }
};

TEST_F(PowerSleepTest, TheUsersRequestRecordsPOFFAndSleepsAndTheWakeUpPowersUpOnce) {
  // The second argument marks a request made by the user. It decides the reason recorded, which
  // the sleep itself must not overwrite; the same call with false is used below for attempts the
  // user did not make.
  Power_TryToSleep(iPower, true);
  EXPECT_EQ(TheVault().ShutdownReason(), kPowerOffShutdown);
  EXPECT_EQ(gSleep.shutdowns, 0u) << "the attempt runs soon, not inside the request";
  RunTheQueue();
  EXPECT_EQ(gSleep.shutdowns, 1u);
  EXPECT_EQ(TheVault().ShutdownReason(), kPowerOffShutdown) << "the user's reason is kept";
  EXPECT_EQ(gSleep.poweringDowns, 1u);
  EXPECT_EQ(gSleep.poweringUps, 1u) << "woken by the power button: powered up exactly once";
  EXPECT_GE(gSleep.commits, 2u) << "everything committed before sleeping";
  EXPECT_TRUE(gSleep.preservingAtShutdown) << "the transient objects may be kept";
  EXPECT_TRUE(gSleep.poweringDownAtShutdown);
  // 2 is the state of a sleep asked for or under way; a doze uses 1 and being awake is 0. The
  // resume has to bring both globals back to 0, or later attempts would take the device as still
  // going down.
  EXPECT_EQ(gSleep.sleepStateAtShutdown, 2);
  EXPECT_EQ(gSleep.mirror5AtShutdown, 0u) << "the power button's source armed (its own bits left out)";
  EXPECT_EQ(sleepState, 0);
  EXPECT_EQ(poweringDown, 0);
  EXPECT_FALSE(TheVault().Flag2(VaultRecord::canPreserveTransient)) << "cleared by the resume";
  // Asked to discard the transient objects: the next sleep may not keep them.
  discardTransientOnNextBoot = 1;
  Power_TryToSleep(iPower, true);
  RunTheQueue();
  EXPECT_EQ(gSleep.shutdowns, 2u);
  EXPECT_FALSE(gSleep.preservingAtShutdown);
  discardTransientOnNextBoot = 0;
  EXPECT_EQ(Call(iPower, op::kWakeUpEventEnabled, 3) & 0xFF, 1u) << "the power button armed for the sleep";
  EXPECT_TRUE(Call(iPower, op::kLastDeviceWakeUp, 3) & 0xFF) << "and judged the cause";
}

TEST_F(PowerSleepTest, AWakeUpOnlyForASourceThatSleepsAgainSleepsAgainWithoutPoweringUp) {
  // The first wake-up: a peripheral's request whose class sleeps again;
  // the second: the power button.
  gSleep.wakeCauses = {1u << 30, 1u << 23};
  WriteWordField(iPower, f::kWakeUpClass, kSleepyClass.Value());
  WriteWordField(iPower, f::kWakeUpTime, Now() + 60000);
  // ShutDownProperly resets the sources; the alarm comes back with the time.
  Power_ShutDownProperly(iPower, true);
  EXPECT_EQ(gSleep.shutdowns, 2u) << "asleep again after the alarm's class wanted it";
  EXPECT_EQ(gWakeUps, 1u);
  EXPECT_EQ(gSleep.poweringUps, 1u) << "only the real wake-up powers up";
  EXPECT_EQ(gSleep.poweringDowns, 2u) << "each sleep is announced";
  EXPECT_EQ(TheVault().ShutdownReason(), kSleepShutdown) << "no other reason set: 'SLEE'";
}

TEST_F(PowerSleepTest, TheScavengingIsEndedByThePowerButtonAndAbandonedForOtherActivity) {
  struct Case {
    const char* what;
    bool power, option, touch, abort;
    uint32_t checkAfterMs;
    bool sleeps, postponed, restarts;
  };
  // Three outcomes are told apart. The power button ends the collection and the device sleeps by
  // the normal path. Option, touch or abortIdle give the attempt up and postpone sleep. With no
  // valid interruption the collection completes and a warm restart follows. The 50 ms case holds
  // every button, and none of them counts yet.
  const Case cases[] = {
      {"the power button: the collection ends and the device sleeps", true, false, false, false, 200, true, false, false},
      {"the option button: abandoned", false, true, false, false, 200, false, true, false},
      {"a touch: abandoned", false, false, true, false, 200, false, true, false},
      {"abortIdle: abandoned", false, false, false, true, 200, false, true, false},
      {"a check within 100 ms does nothing: the restart that powers down", true, true, true, true, 50, false, false,
       true},
      {"nothing: the collection, then the restart that powers down", false, false, false, false, 200, false, false,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSleep.shutdowns = gSleep.compactions = 0;
    gBusyCursorDrives = 0;
    gSleep.powerHeld = c.power;
    gSleep.optionHeld = c.option;
    gSleep.touchBusy = c.touch;
    gSleep.abortIdle = c.abort;
    gSleep.checkAfterMs = c.checkAfterMs;
    // The activity time is set to 0 so that the comparison with Now at the end means something. It
    // matches Now after a postponement and also after a sleep, but not after a restart, which
    // leaves by exception.
    WriteWordField(iPower, f::kLastActivityTime, 0);
    TheVault().SetShutdownReason(0);
    MakeCollectionDue();
    Power_TryToSleep(iPower, false);
    bool restarted = false;
    // The warm restart is an exception in this world and leaves the queue's run from the middle.
    // It is caught here so that its side effects can be checked and the next case can run.
    try {
      RunTheQueue();
    } catch (const Board::WarmReset&) {
      restarted = true;
    }
    EXPECT_EQ(gSleep.compactions, 1u);
    EXPECT_EQ(gSleep.shutdowns != 0, c.sleeps);
    EXPECT_EQ(restarted, c.restarts);
    if (c.restarts) {
      EXPECT_EQ(TheVault().ShutdownReason(), kPowerOff2Shutdown);
      EXPECT_EQ(gBusyCursorDrives, 1u) << "the busy cursor while everything is committed";
    }
    EXPECT_EQ(ReadWordField(iPower, f::kLastActivityTime) == Now(), c.postponed || c.sleeps);
    // The abort flag and the running time would reach into the next case: the flag would abandon
    // its collection. The reset also gives MakeCollectionDue a fresh start.
    abortIdle = 0;
    Power_ResetTimedGarbageCollection(iPower);
  }
}

TEST_F(PowerSleepTest, AnAttemptWithoutItsBufferTravelsInTheParameterAndARefusalPostpones) {
  // No buffer could be had: the values packed in the parameter still sleep.
  Power_DoTryToGCAndSleep(PackedAttempt(true, true));
  EXPECT_EQ(gSleep.shutdowns, 1u);
  // The garbage timer's attempt without a buffer never sleeps after it.
  MakeCollectionDue();
  // A parameter of 0 asks for the collection alone. The compaction is not done inside the call but
  // by the queue, which is why it is run before the count is checked, and the number of shutdowns
  // stays at 1.
  Power_DoTryToGCAndSleep(0);
  EXPECT_EQ(gSleep.shutdowns, 1u);
  RunTheQueue();  // the collection on the fly
  EXPECT_EQ(gSleep.compactions, 1u);
  EXPECT_EQ(gSleep.shutdowns, 1u);
  // Out of memory: the collection waits for the timer's next round.
  gSleep.outOfMemory = true;
  MakeCollectionDue();
  Power_DoTryToGCAndSleep(PackedAttempt(false, true));
  EXPECT_EQ(gSleep.compactions, 1u);
  EXPECT_EQ(gSleep.shutdowns, 2u);
  gSleep.outOfMemory = false;
  // A member that holds sleep off and refuses when asked: postponed.
  const RAMReference holder = NewClient();
  Call(iPower, op::kRegisterForSleepPrevention, holder.Value(), 1);
  Call(holder, mixin::kSetSleepCount, 1);
  WriteWordField(iPower, f::kLastActivityTime, 0);
  // A refused attempt must also drop the note that the button was pushed, or the next push would
  // be taken for one already dealt with. The check on the activity time shows that the refusal
  // counts as activity.
  powerButtonAlreadyPushed = 1;
  Power_DoTryToGCAndSleep(PackedAttempt(false, true));
  EXPECT_EQ(gSleep.shutdowns, 2u);
  EXPECT_EQ(powerButtonAlreadyPushed, 0);
  EXPECT_EQ(ReadWordField(iPower, f::kLastActivityTime), Now()) << "sleep postponed";
}

// The scheduler's doze answers whether something may be ready: work an
// interrupt made runnable is, at once; a doze held off still waits as the
// idle loop does (nothing pending here: nothing happened) without touching
// powerControl; an idle doze that took no interrupt is not.
TEST_F(PowerSleepTest, TheSchedulersDozeAnswersWhetherSomethingMayBeReady) {
  const Address powerControl = Board::kSystemControllerRegisterBlock + ostra_registers::kPowerControl;
  const RAMReference holder = NewClient();
  Call(iPower, op::kRegisterForSleepPrevention, holder.Value(), 1);
  struct Case {
    const char* what;
    bool holdDoze, runnable;
    bool ready;
    size_t powerWrites;
  };
  gAdapter = true;  // the plain doze (off the adapter the deep one: its own test above)
  // ready is the answer, powerWrites how often the power control register was written. A plain
  // doze writes it twice, once with the stop bit cleared and once with it set; the two cases that
  // do not doze write nothing.
  const Case cases[] = {
      {"work an interrupt made runnable", false, true, true, 0},
      {"dozing held off", true, false, false, 0},
      {"idle, no interrupt comes", false, false, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call(holder, mixin::kSetDozeCount, c.holdDoze ? 1 : 0);
    // The total is summed again by hand after the member's count is set, so the doze decides on
    // the case's count and not on an older total.
    Call(iPower, op::kUpdateDozeCount);
    if (c.runnable) Semaphore_ReleaseSoon(holder);
    Board::StartRecordingRegisterWrites();
    EXPECT_EQ(Power_DozeWhenIdle(iPower), c.ready);
    size_t writes = 0;
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites()) writes += w.address == powerControl;
    EXPECT_EQ(writes, c.powerWrites);
    EXPECT_EQ(sleepState, 0);
    // A release left in the queue would count as runnable work for the next case, so the queue is
    // emptied first.
    while (!Semaphore_CheckPendingSemaphore().IsNil()) {
    }
  }
}

// Sleep asked for by an interrupt while the processor dozes (the first
// interrupt point of a doze is the doze's own).
void AskForSleepWhileDozing() {
  if (sleepState == 1) sleepState = 2;
}

TEST_F(PowerSleepTest, TheProcessorDozesOnlyWhenAllowedIdleAndWithNothingMadeRunnable) {
  namespace r = ostra_registers;
  const auto at = [](uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; };
  const RAMReference holder = NewClient();
  Call(iPower, op::kRegisterForSleepPrevention, holder.Value(), 1);
  // Both values follow from the 0x20000001 stored before each case: bit 4 is already clear, so the
  // first write repeats it, and the second adds 0x10 to stop the processor.
  const std::vector<uint32_t> plain = {0x20000001, 0x20000011};
  // Bit 4 cleared; the clock-stop bit cleared, the clock slowed (bits 12-14
  // cleared, 15 set) and stopped (bit 11); the pass that only writes back,
  // the pass that stops the processor; bit 11 cleared again after it.
  const std::vector<uint32_t> deep = {0x20000001, 0x20000001, 0x20008001, 0x20008801,
                                      0x20008801, 0x20008811, 0x20008011};
  // The conditions fall in two groups. A held doze, a busy touch server or runnable work prevent
  // any doze and leave powerWrites empty. The adapter, a running unit or another core just choose
  // the plain doze over the deep one.
  struct Case {
    const char* what;
    bool holdDoze, touchBusy, runnable, sleepAsked;
    bool adapter;
    uint32_t busyUnit;  // a register whose low bit shows a unit running (0: none)
    bool otherCore;
    std::vector<uint32_t> powerWrites;
  };
  const Case cases[] = {
      {"idle on the adapter: it dozes", false, false, false, false, true, 0, false, plain},
      {"idle on the battery: the deep doze", false, false, false, false, false, 0, false, deep},
      {"on the battery, infrared on: the plain doze", false, false, false, false, false, r::kIrControl1, false, plain},
      {"on the battery, the serial interface bus on", false, false, false, false, false, r::kSibControl, false, plain},
      {"on the battery, another core", false, false, false, false, false, 0, true, plain},
      {"a member holds dozing off", true, false, false, false, true, 0, false, {}},
      {"the touch server busy", false, true, false, false, true, 0, false, {}},
      {"work an interrupt made runnable: back at once", false, false, true, false, true, 0, false, {}},
      {"sleep asked for while dozing: the attempt follows", false, false, false, true, true, 0, false, plain},
  };
  // The processor's revision and the unit registers belong to the board and not to this world.
  // They are put back at the end so that tests run later find them unchanged.
  const uint32_t revision = Board::ReadProcessorRevision();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call(holder, mixin::kSetDozeCount, c.holdDoze ? 1 : 0);
    Call(iPower, op::kUpdateDozeCount);
    gSleep.touchBusy = c.touchBusy;
    gAdapter = c.adapter;
    for (const uint32_t unit : {r::kIrControl1, r::kSibControl}) Board::StoreRegister(at(unit), unit == c.busyUnit ? 1 : 0);
    Board::SetProcessorRevision(c.otherCore ? Board::kConfiguredCacheCoreRevision : Board::kToshibaCoreRevision);
    // A release an interrupt left pending (its object need not be a
    // semaphore for the doze to see it).
    if (c.runnable) Semaphore_ReleaseSoon(holder);
    TheVault().SetShutdownReason(0);
    Board::SetInterruptPointObserver(c.sleepAsked ? &AskForSleepWhileDozing : nullptr);
    // The three registers get known contents before recording starts, so the lists hold just the
    // doze's own writes and can be compared as whole words. The observer is set before that as
    // well, so that it catches the doze's first interrupt point.
    Board::StoreRegister(at(r::kPowerControl), 0x20000001);
    Board::StoreRegister(at(r::kMemoryConfiguration4), 0x0000C003);
    Board::StoreRegister(at(r::kInterrupt5Enable), 0x00800000);
    Board::StartRecordingRegisterWrites();
    EXPECT_EQ(Power_TryToDoze(iPower), !c.powerWrites.empty());
    std::vector<uint32_t> powerWrites, memoryWrites, enableWrites;
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites()) {
      if (w.address == at(r::kPowerControl)) powerWrites.push_back(w.value);
      if (w.address == at(r::kMemoryConfiguration4)) memoryWrites.push_back(w.value);
      if (w.address == at(r::kInterrupt5Enable)) enableWrites.push_back(w.value);
    }
    Board::SetInterruptPointObserver(nullptr);
    EXPECT_EQ(powerWrites, c.powerWrites);
    const bool wentDeep = c.powerWrites == deep;
    // The deep doze changes two more registers and restores them. Memory configuration 0x0000C003
    // loses bits 14 and 15 and gains bit 29, giving 0x20000003; the enable word 0x00800000 gains
    // bit 28, giving 0x10800000. The second value of each pair is the stored one again.
    const std::vector<uint32_t> deepMemory = {0x20000003, 0x0000C003}, deepEnables = {0x10800000, 0x00800000};
    EXPECT_EQ(memoryWrites, wentDeep ? deepMemory : std::vector<uint32_t>())
        << "self refresh on and the refresh bits off for the deep doze, then as they were";
    EXPECT_EQ(enableWrites, wentDeep ? deepEnables : std::vector<uint32_t>())
        << "the spare wake-up source only while dozing deeply";
    // A sleep asked for during the doze is not carried out inside it: on the way out just the
    // reason is recorded and an attempt queued. The shutdown is counted only once RunTheQueue has
    // run, and by then the wake-up has brought sleepState back to 0.
    EXPECT_EQ(TheVault().ShutdownReason(), c.sleepAsked ? kSleepShutdown : 0u);
    RunTheQueue();
    EXPECT_EQ(gSleep.shutdowns, c.sleepAsked ? 1u : 0u) << "the attempt to sleep ran";
    EXPECT_EQ(sleepState, 0) << "awake again";
    while (!Semaphore_CheckPendingSemaphore().IsNil()) {
    }
    gSleep.shutdowns = 0;
  }
  Board::SetProcessorRevision(revision);
  for (const uint32_t unit : {r::kIrControl1, r::kSibControl}) Board::StoreRegister(at(unit), 0);
}
