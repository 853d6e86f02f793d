// The system object's operations: memory figures, the software version,
// the stopwatch, the password check, the security mode, the upside-down
// screen and the announcement after a memory clean-up reboot.
#include "Runtime/System/System.h"

#include <gtest/gtest.h>

#include <map>

#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemWorld.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"

namespace {

using namespace system_world;
using namespace system_services;

constexpr ClassNumber kLockClass{1386};          // the owner's password lock
constexpr ClassNumber kSceneClass{532};          // the password scene
constexpr ClassNumber kCanvasClass{1387};        // a pixel map
constexpr CodeWord kTestFirst = SystemCode(4640);

// The lock's state, by lock reference.
struct LockState {
  bool empty = false;
  int32_t days = 0;
  uint32_t milliseconds = 0;
  RAMReference target;
  int clears = 0;
};
std::map<uint32_t, LockState> gLocks;
int32_t gLocalDate = 0;
uint32_t gLocalTime = 0;
std::vector<RAMReference> gScenesGoneTo;
std::map<uint32_t, uint32_t> gWrapped;  // upside-down pixel map -> canvas it wraps

class SystemObjectTest : public ::testing::Test, public SystemWorld {
 protected:
  SystemObjectTest() {
    gLocks.clear();
    gScenesGoneTo.clear();
    gWrapped.clear();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> textOperations;
    for (const SystemMethod& m : TextClassOperations()) textOperations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = textOperations});
    world.SetFixedWords(kTextClass, 0);
    DefineFakes();
    upsideDownScreen = 0;
    stopwatch = 0;
    iVersionInfo = iPasswordScene = iCurrentScene = screenCanvas = iJustCleanedUp = iCleanUpALittleMemoryText =
        nilObject;
  }
  ~SystemObjectTest() override {
    iVersionInfo = iPasswordScene = iCurrentScene = screenCanvas = iJustCleanedUp = iCleanUpALittleMemoryText =
        iSystemLock = nilObject;
  }

  void DefineFakes() {
    auto enter = [](uint32_t slot, NativeRoutine r) { NativeCodeTable::RegisterSystemRoutine(kTestFirst + slot, r); };
    enter(0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return gLocks[uint32_t(s)].empty; });
    enter(1, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gLocks[uint32_t(s)].milliseconds;
    });
    enter(2, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gLocks[uint32_t(s)].days);
    });
    enter(3, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gLocks[uint32_t(s)].clears;
      return 0;
    });
    enter(4, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gLocks[uint32_t(s)].target = Ref(a.words[0]);
      return 0;
    });
    world.classes.DefineClass(kLockClass, {.precedence = {1},
                                           .operations = {NativeEntry(kLockEmptyOperation.Value(), kTestFirst + 0),
                                                          NativeEntry(kLockMillisecondsOperation.Value(), kTestFirst + 1),
                                                          NativeEntry(kLockDaysOperation.Value(), kTestFirst + 2),
                                                          NativeEntry(kLockClearOperation.Value(), kTestFirst + 3),
                                                          NativeEntry(kLockSetTargetOperation.Value(), kTestFirst + 4)}});
    world.SetFixedWords(kLockClass, 0);
    enter(5, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gScenesGoneTo.push_back(Ref(s));
      return 0;
    });
    world.classes.DefineClass(kSceneClass, {.precedence = {1}, .operations = {NativeEntry(kGoToOperation.Value(), kTestFirst + 5)}});
    world.SetFixedWords(kSceneClass, 0);
    enter(6, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return uint32_t(gLocalDate); });
    IntrinsicList().SetEntry(kLocalDateIntrinsic.Value(), TransitionVector{kTestFirst + 6, 0});
    enter(7, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gLocalTime; });
    IntrinsicList().SetEntry(kLocalTimeIntrinsic.Value(), TransitionVector{kTestFirst + 7, 0});
    // The upside-down pixel map: Init records the canvas it wraps, Target
    // answers it.
    enter(8, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gWrapped[uint32_t(s)] = uint32_t(a.words[0]);
      return 0;
    });
    enter(9, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return gWrapped[uint32_t(s)]; });
    world.classes.DefineClass(kUpsideDownPixelMapClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(0x10de, kTestFirst + 8),
                                              NativeEntry(kPixelMapTargetOperation.Value(), kTestFirst + 9)}});
    world.SetFixedWords(kUpsideDownPixelMapClass, 0);
    world.SetFixedWords(kCanvasClass, 0);
    enter(10, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });  // unprotect
    IntrinsicList().SetEntry(kUnprotectConstantsIntrinsic.Value(), TransitionVector{kTestFirst + 10, 0});
    enter(11, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Calls().push_back("protect");
      return 0;
    });
    IntrinsicList().SetEntry(kProtectConstantsIntrinsic.Value(), TransitionVector{kTestFirst + 11, 0});
    enter(12, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Calls().push_back("dirty all");
      return 0;
    });
    IntrinsicList().SetEntry(kDirtyAllIntrinsic.Value(), TransitionVector{kTestFirst + 12, 0});
  }
  uint32_t Send(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return uint32_t(ObjectMethod(system.Value(), operation, arguments));
  }
  void SetWord(uint32_t offset, uint32_t value) { System_SetWord(system, offset, value); }
  RAMReference NewObject(ClassNumber k) { return world.AddObject(gCurrentCluster, 4, k); }
};

TEST_F(SystemObjectTest, MemoryFiguresComeFromTheInternalMemoryAndPercentUsedIsSixteenSixteen) {
  struct Case {
    uint32_t total, displayedFree, percent, kilobytes;
  };
  const Case cases[] = {
      {1000, 250, 75u << 16, 0},
      {3000, 2000, 0x215555, 1},  // 33.333...% rounded down: (100,000 << 16) / 3,000
      {0x400000, 0x400000, 0, 4096},
      {0x10000000, 0, 100u << 16, 0},  // large totals do not overflow
      {0, 0, 0, 0},  // no total: nothing used, and no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " total, " << c.displayedFree << " free");
    MemoryFigures() = {.totalFree = c.displayedFree + 7, .displayedFree = c.displayedFree, .totalSize = c.total,
                       .bytesNeeded = 99};
    EXPECT_EQ(Send(kPercentUsedOperation), c.percent);
    EXPECT_EQ(Send(kTotalFreeKBytesOperation), c.kilobytes);
    EXPECT_EQ(Send(kTotalSizeOperation), c.total);
    EXPECT_EQ(Send(kTotalFreeBytesOperation), c.displayedFree + 7);
    EXPECT_EQ(Send(kDisplayedTotalFreeBytesOperation), c.displayedFree);
    EXPECT_EQ(Send(kBytesNeededToRecoverFromLowMemoryOperation), 99u);
  }
}

TEST_F(SystemObjectTest, SoftwareVersionAndItsLongForm) {
  SetWord(SystemFields::majorVersionOffset, 2);
  SetWord(SystemFields::minorVersionOffset, 1);
  EXPECT_EQ(TextToString(RAMReference(Send(kSoftwareVersionOperation))), "2.1");
  iVersionInfo = NewTextFromLiteral(" (build 7)");
  EXPECT_EQ(TextToString(RAMReference(Send(kSoftwareVersionLongFormOperation))), "Version 2.1 (build 7)");
  SetWord(SystemFields::majorVersionOffset, 10);
  SetWord(SystemFields::minorVersionOffset, 0);
  EXPECT_EQ(TextToString(RAMReference(Send(kSoftwareVersionOperation))), "10.0");
}

TEST_F(SystemObjectTest, StartAndStopAlternateBetweenAStartReferenceAndTheElapsedTotal) {
  auto at = [](uint32_t ms, IntrinsicNumber intrinsic) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(ms));
    return uint32_t(Intrinsic(intrinsic));
  };
  at(1000, kResetStopwatchIntrinsic);
  at(1000, kStartStopwatchIntrinsic);
  EXPECT_EQ(at(1000, kReadStopwatchIntrinsic), 1000u) << "running: the start reference";
  at(1500, kStopStopwatchIntrinsic);
  EXPECT_EQ(at(9000, kReadStopwatchIntrinsic), 500u) << "stopped: the elapsed total";
  at(10000, kStartStopwatchIntrinsic);  // go on from 500
  at(10250, kStopStopwatchIntrinsic);
  EXPECT_EQ(at(10250, kReadStopwatchIntrinsic), 750u);
  at(10250, kResetStopwatchIntrinsic);
  EXPECT_EQ(stopwatch, 0u);
}

TEST_F(SystemObjectTest, CheckSecurityAsksOnlyWhenTheModeWantsItNow) {
  iPasswordScene = NewObject(kSceneClass);
  const RAMReference desk = NewObject(kSceneClass);
  const uint32_t hour = 3600000;
  struct Case {
    const char* what;
    int32_t mode;
    bool empty;
    int32_t lockDays;
    uint32_t lockTime;
    bool inPasswordScene;
    bool asks;
  };
  const Case cases[] = {
      {"mode 0", 0, false, 99, 0, false, false},
      {"no password", 1, true, 99, 0, false, false},
      {"mode 1, opened today", 1, false, 100, 0, false, false},
      {"mode 1, opened yesterday", 1, false, 99, 0, false, true},
      {"mode 2, today in this hour", 2, false, 100, 10 * hour + 5, false, false},
      {"mode 2, today an hour ago", 2, false, 100, 9 * hour + 59 * 60000, false, true},
      {"mode 2, yesterday in this hour", 2, false, 99, 10 * hour + 5, false, true},
      {"mode 3, opened a second ago", 3, false, 100, 10 * hour + 30 * 60000, false, true},
      {"already in the password scene", 3, false, 99, 0, true, false},
  };
  gLocalDate = 100;
  gLocalTime = 10 * hour + 30 * 60000 + 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference lock = NewObject(kLockClass);
    gLocks[lock.Value()] = {.empty = c.empty, .days = c.lockDays, .milliseconds = c.lockTime, .target = nilObject, .clears = 0};
    SetWord(SystemFields::securityLockOffset, lock.Value());
    SetWord(SystemFields::securityModeOffset, uint32_t(c.mode));
    iCurrentScene = c.inPasswordScene ? iPasswordScene : desk;
    gScenesGoneTo.clear();
    Send(kCheckSecurityOperation);
    EXPECT_EQ(gScenesGoneTo, c.asks ? std::vector<RAMReference>{iPasswordScene} : std::vector<RAMReference>{});
    EXPECT_EQ(gLocks[lock.Value()].clears, c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(gLocks[lock.Value()].target, desk) << "the scene to return to";
    }
  }
}

TEST_F(SystemObjectTest, SecurityModeMinusOneTurnsThePasswordOff) {
  SetWord(SystemFields::securityModeOffset, 1);
  Send(kSetSecurityModeOperation, Arguments(uint32_t(-1)));
  EXPECT_EQ(System_Word(system, SystemFields::securityModeOffset), 0u);
  Send(kSetSecurityModeOperation, Arguments(2u));  // no lock: only stored
  EXPECT_EQ(System_Word(system, SystemFields::securityModeOffset), 2u);
}

TEST_F(SystemObjectTest, TurningTheScreenUpsideDownTwiceLeavesTheOriginalCanvas) {
  const RAMReference original = NewObject(kCanvasClass);
  screenCanvas = original;
  ReadVaultFields(VaultWorkingCopy());
  WriteVaultFields(VaultWorkingCopy());
  RAMReference firstWrapper;
  for (bool flag : {true, true, false, false, true, false}) {
    SCOPED_TRACE(flag);
    const bool changes = (upsideDownScreen != 0) != flag;
    const RAMReference before = screenCanvas;
    Send(kSetUpsideDownScreenOperation, Arguments(flag ? 1u : 0u));
    EXPECT_EQ(Send(kUpsideDownScreenOperation) != 0, flag);
    EXPECT_EQ(TheVault().Flag2(VaultRecord::upsideDownScreen), flag);
    EXPECT_TRUE(VaultIsValid());
    if (!changes) {
      EXPECT_EQ(screenCanvas, before) << "unchanged: nothing happens";
    } else if (flag) {
      EXPECT_NE(screenCanvas, original);
      EXPECT_EQ(gWrapped[screenCanvas.Value()], original.Value()) << "the wrapper shows the original";
    } else {
      EXPECT_EQ(screenCanvas, original);
    }
  }
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "redraw"), 4);
}

TEST_F(SystemObjectTest, AfterACleanUpRebootTheFreedKilobytesOrALittleAreAnnounced) {
  iJustCleanedUp = NewViewable();
  iCleanUpALittleMemoryText = NewTextFromLiteral("a little");
  inputSemaphore = nilObject;
  world.SetFixedWords(kDataListClass, 1);
  Semaphore_CreateUserRunList();
  // Nothing recorded: nothing asked for.
  ClassMethod(kSystemClass, kSystemReinitializeClassOperation);
  EXPECT_EQ(list_support::CountOf(userRunList), 0u);
  // Recorded 5 KB free before; 3 KB free now: nothing freed, "a little".
  SetWord(SystemFields::lastFreeMemoryOffset, 5);
  MemoryFigures().displayedFree = 3 * 1024;
  ClassMethod(kSystemClass, kSystemReinitializeClassOperation);
  EXPECT_EQ(list_support::CountOf(userRunList), 1u) << "asked for at user level";
  EXPECT_TRUE(Calls().empty());
  Semaphore_CheckPendingRun(true);
  EXPECT_EQ(System_Word(system, SystemFields::lastFreeMemoryOffset), 0u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"info a little", "retract starting", "announce other"}));
  userRunList = nilObject;
}

}  // namespace
