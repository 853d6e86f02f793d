// The system object's operations: memory figures, the software version,
// the stopwatch, the password check, the security mode, the upside-down
// screen and the announcement after a memory clean-up reboot.
#include "Runtime/System/System.h"

#include <gtest/gtest.h>

#include <map>

#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/SystemWorld.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#include "SystemNumbers.h"

namespace {

using namespace system_world;
using namespace system_services;

constexpr ClassNumber kLockClass{1386};          // the owner's password lock
constexpr ClassNumber kSceneClass{532};          // the password scene
constexpr ClassNumber kCanvasClass{1387};        // a pixel map
// DefineFakes takes slots 0 to 12, and single tests take 20 to 23, 30 and 31. Slots 22 and 23 are
// registered by two tests with different routines, so each of them registers its own before
// sending anything.
constexpr CodeWord kTestFirst = SystemCode(4640);

// The lock's state, by lock reference.
struct LockState {
  // A default entry has a password, because empty is false. Looking up an unknown lock in gLocks
  // creates such an entry.
  bool empty = false;
  // The day and the time of day at which the lock was last opened, in the units of gLocalDate and
  // gLocalTime.
  int32_t days = 0;
  uint32_t milliseconds = 0;
  RAMReference target;
  // Counts the Clear calls, so a test can tell one from several.
  int clears = 0;
};
std::map<uint32_t, LockState> gLocks;
// The constructor does not reset the date and time, so a test that depends on them sets both
// first.
int32_t gLocalDate = 0;
uint32_t gLocalTime = 0;
std::vector<RAMReference> gScenesGoneTo;
std::map<uint32_t, uint32_t> gWrapped;  // upside-down pixel map -> canvas it wraps

// The fixture sends operations to the system object and surrounds it with small classes and
// intrinsics that answer from the globals above or record that they were called. A test prepares
// fields with SetWord, acts through Send, and then checks the fields, the globals and the call
// list.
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
  }

  // A fake takes two steps: a routine is registered under a slot, then a class operation or an
  // intrinsic entry is pointed at that slot. Both steps must name the same slot.
  void DefineFakes() {
    auto enter = [](uint32_t slot, NativeRoutine r) { NativeCodeTable::RegisterSystemRoutine(kTestFirst + slot, r); };
    // The lock operations find their state by receiver, so every lock a test creates has its own
    // answers.
    enter(0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return gLocks[uint32_t(s)].empty; });
    enter(1, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gLocks[uint32_t(s)].milliseconds;
    });
    enter(2, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      // An ArgumentWord can carry a host pointer, so it may be wider than 32 bits. Going through
      // uint32_t keeps a negative day a 32-bit word instead of sign-extending it.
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
      // Keeps the receiver, so a test sees which scene was shown and how often.
      gScenesGoneTo.push_back(Ref(s));
      return 0;
    });
    world.classes.DefineClass(kSceneClass, {.precedence = {1}, .operations = {NativeEntry(kGoToOperation.Value(), kTestFirst + 5)}});
    world.SetFixedWords(kSceneClass, 0);
    enter(6, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return uint32_t(gLocalDate); });
    IntrinsicList().SetEntry(kLocalDateIntrinsic.Value(), TransitionVector{kTestFirst + 6, 0});
    enter(7, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gLocalTime; });
    IntrinsicList().SetEntry(kLocalTimeIntrinsic.Value(), TransitionVector{kTestFirst + 7, 0});
    // The upside-down pixel map: Init records the canvas its parameters
    // name, Target answers it.
    enter(8, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      // The argument is a host pointer to the parameter block. The target is copied out of it at
      // once, so nothing here depends on the block after the call.
      gWrapped[uint32_t(s)] = reinterpret_cast<const NewScaledPixelMapParameters*>(a.words[0])->target.Value();
      return 0;
    });
    // Target answers what Init recorded for the same pixel map; one that was never initialized
    // answers 0, which is nil.
    enter(9, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord { return gWrapped[uint32_t(s)]; });
    world.classes.DefineClass(kUpsideDownPixelMapClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(0x10de, kTestFirst + 8),
                                              NativeEntry(kTargetOperation.Value(), kTestFirst + 9)}});
    world.SetFixedWords(kUpsideDownPixelMapClass, 0);
    world.SetFixedWords(kCanvasClass, 0);
    // Unprotecting leaves no entry in the call list, so a switch of the canvas shows up there
    // through its closing "protect".
    enter(10, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });  // unprotect
    IntrinsicList().SetEntry(kUnprotectConstantsIntrinsic.Value(), TransitionVector{kTestFirst + 10, 0});
    enter(11, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Calls().push_back("protect");
      return 0;
    });
    IntrinsicList().SetEntry(kProtectConstantsIntrinsic.Value(), TransitionVector{kTestFirst + 11, 0});
    // Logged in the same list as "protect" and "redraw", so that their order can be compared.
    enter(12, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      Calls().push_back("dirty all");
      return 0;
    });
    IntrinsicList().SetEntry(kDirtyAllIntrinsic.Value(), TransitionVector{kTestFirst + 12, 0});
  }
  // Sends to the system object and cuts the answer to 32 bits, the size of a reference or a field
  // word.
  uint32_t Send(OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return uint32_t(ObjectMethod(system.Value(), operation, arguments));
  }
  // Writes the field directly, past any setter, so a test can prepare a state without the setter's
  // side effects.
  void SetWord(uint32_t offset, uint32_t value) { System_SetWord(system, offset, value); }
  // Reserves 4 bytes, room for one word. Objects that need more, such as a two-word dialing
  // location, are made with AddObject.
  RAMReference NewObject(ClassNumber k) { return world.AddObject(gCurrentCluster, 4, k); }
};

TEST_F(SystemObjectTest, MemoryFiguresComeFromTheInternalMemoryAndPercentUsedIsSixteenSixteen) {
  struct Case {
    uint32_t total, displayedFree, percent, kilobytes;
  };
  // Percentages are in 16.16 form: with 250 of 1000 bytes free, 75 percent is used, or 75 << 16.
  // Kilobytes are rounded down, so 2000 bytes give 1. For the 0x10000000 total, the used bytes
  // times 100 alone pass 32 bits.
  const Case cases[] = {
      {1000, 250, 75u << 16, 0},
      {3000, 2000, 0x215555, 1},  // 33.333...% rounded down: (100,000 << 16) / 3,000
      {0x400000, 0x400000, 0, 4096},
      {0x10000000, 0, 100u << 16, 0},  // large totals do not overflow
      {0, 0, 0, 0},  // no total: nothing used, and no division by zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.total << " total, " << c.displayedFree << " free");
    // The total free figure is 7 above the displayed one, so an operation that reads the wrong one
    // of the two byte counts is caught. The 7 bytes do not change the kilobyte answer in these
    // cases.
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

// The memory state's accessors store the top two bits of the memory flags,
// lowOnMemory first, where the object compiler packs them and where the
// word masks that the user actor and the observers test find them.
TEST_F(SystemObjectTest, TheMemoryStateIsTheTopTwoBitsOfTheMemoryFlags) {
  // The getter and setter are checked against the word mask as well as against each other; a pair
  // that agreed on the wrong bit would otherwise pass.
  const struct {
    OperationNumber getter, setter;
    uint32_t mask;
  } flags[] = {
      {operation_LowOnMemory, operation_SetLowOnMemory, SystemFields::kLowOnMemoryMask},
      {operation_OutOfMemory, operation_SetOutOfMemory, SystemFields::kOutOfMemoryMask},
  };
  EXPECT_EQ(SystemFields::kLowOnMemoryMask, 0x80000000u);
  EXPECT_EQ(SystemFields::kOutOfMemoryMask, 0x40000000u);
  for (const auto& flag : flags) {
    SCOPED_TRACE(flag.mask);
    SetWord(SystemFields::memoryFlagsOffset, 0);
    Send(flag.setter, Arguments(1u));
    EXPECT_EQ(System_Word(system, SystemFields::memoryFlagsOffset), flag.mask);
    // The flag is taken from the low byte of the answer; the upper bytes are not compared.
    EXPECT_EQ(Send(flag.getter) & 0xFF, 1u);
    // Every bit but the tested one is set. A getter that looked at the whole word would answer 1
    // here.
    SetWord(SystemFields::memoryFlagsOffset, ~flag.mask);
    EXPECT_EQ(Send(flag.getter) & 0xFF, 0u);
    SetWord(SystemFields::memoryFlagsOffset, flag.mask);
    EXPECT_EQ(Send(flag.getter) & 0xFF, 1u);
    // The word held just this flag, so clearing it must leave zero.
    Send(flag.setter, Arguments(0u));
    EXPECT_EQ(System_Word(system, SystemFields::memoryFlagsOffset), 0u);
  }
}

TEST_F(SystemObjectTest, SoftwareVersionAndItsLongForm) {
  // The two parts are stored as numbers and joined with a point when asked for: 2 and 1 give
  // "2.1". The later pair 10 and 0 checks a two-digit part and that a zero minor version is still
  // written.
  SetWord(SystemFields::majorVersionOffset, 2);
  SetWord(SystemFields::minorVersionOffset, 1);
  EXPECT_EQ(TextToString(RAMReference(Send(kSoftwareVersionOperation))), "2.1");
  // The text is appended exactly as it is, so it has to bring its own leading space.
  iVersionInfo = NewTextFromLiteral(" (build 7)");
  EXPECT_EQ(TextToString(RAMReference(Send(kSoftwareVersionLongFormOperation))), "Version 2.1 (build 7)");
  SetWord(SystemFields::majorVersionOffset, 10);
  SetWord(SystemFields::minorVersionOffset, 0);
  EXPECT_EQ(TextToString(RAMReference(Send(kSoftwareVersionOperation))), "10.0");
}

TEST_F(SystemObjectTest, StartAndStopAlternateBetweenAStartReferenceAndTheElapsedTotal) {
  // Moves the clock to a given millisecond before the call, so each line below reads as a time and
  // an event.
  auto at = [](uint32_t ms, IntrinsicNumber intrinsic) {
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(ms));
    return uint32_t(Intrinsic(intrinsic));
  };
  // The stopwatch keeps one number with two meanings. While it runs, the number is the moment at
  // which it would have started from zero; when stopped, it is the time gathered so far. Stopping
  // at 1500 after a start at 1000 therefore leaves 500.
  at(1000, kResetStopwatchIntrinsic);
  at(1000, kStartStopwatchIntrinsic);
  EXPECT_EQ(at(1000, kReadStopwatchIntrinsic), 1000u) << "running: the start reference";
  at(1500, kStopStopwatchIntrinsic);
  // The clock has gone on to 9000, yet a stopped stopwatch keeps its total.
  EXPECT_EQ(at(9000, kReadStopwatchIntrinsic), 500u) << "stopped: the elapsed total";
  at(10000, kStartStopwatchIntrinsic);  // go on from 500
  // Starting at 10000 with 500 gathered corresponds to a start reference of 9500, and 10250 - 9500
  // gives the 750 read next.
  at(10250, kStopStopwatchIntrinsic);
  EXPECT_EQ(at(10250, kReadStopwatchIntrinsic), 750u);
  at(10250, kResetStopwatchIntrinsic);
  EXPECT_EQ(stopwatch, 0u);
}

TEST_F(SystemObjectTest, CheckSecurityAsksOnlyWhenTheModeWantsItNow) {
  iPasswordScene = NewObject(kSceneClass);
  // The scene the user is in when the check comes; it must be handed to the lock as the place to
  // return to.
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
  // Mode 1 asks when the day differs and mode 2 when the day or the hour of the clock differs, not
  // after 60 elapsed minutes. At 10:30:01 a lock opened at 9:59 asks after 31 minutes, while one
  // opened just after 10:00 does not. Mode 3 asks even after one second.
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
  // 10:30:01 as milliseconds since midnight, 37,801,000.
  gLocalTime = 10 * hour + 30 * 60000 + 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new lock per case starts with no clears and no target, so nothing carries over from the
    // case before.
    const RAMReference lock = NewObject(kLockClass);
    gLocks[lock.Value()] = {.empty = c.empty, .days = c.lockDays, .milliseconds = c.lockTime, .target = nilObject, .clears = 0};
    SetWord(SystemFields::securityLockOffset, lock.Value());
    SetWord(SystemFields::securityModeOffset, uint32_t(c.mode));
    // Being in the password scene already suppresses the question, even in mode 3 with an old
    // opening day.
    iCurrentScene = c.inPasswordScene ? iPasswordScene : desk;
    gScenesGoneTo.clear();
    Send(kCheckSecurityOperation);
    // Comparing the whole list also catches a second GoTo to the same scene.
    EXPECT_EQ(gScenesGoneTo, c.asks ? std::vector<RAMReference>{iPasswordScene} : std::vector<RAMReference>{});
    // The lock is cleared exactly when the password is asked for; a check that lets the user
    // through leaves it alone.
    EXPECT_EQ(gLocks[lock.Value()].clears, c.asks ? 1 : 0);
    if (c.asks) {
      EXPECT_EQ(gLocks[lock.Value()].target, desk) << "the scene to return to";
    }
  }
}

TEST_F(SystemObjectTest, SecurityModeMinusOneTurnsThePasswordOff) {
  SetWord(SystemFields::securityModeOffset, 1);
  // The argument travels as the word 0xFFFFFFFF and is stored as mode 0, the mode in which
  // CheckSecurity does not ask.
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
  // Repeated values check that setting the same state again does nothing. Starting upright, the
  // sequence changes state at steps 1, 3, 5 and 6, which gives the four redraws counted at the
  // end.
  for (bool flag : {true, true, false, false, true, false}) {
    SCOPED_TRACE(flag);
    // Worked out before the send, because the send changes upsideDownScreen.
    const bool changes = (upsideDownScreen != 0) != flag;
    // Also taken before the send, to compare with when the flag does not change.
    const RAMReference before = screenCanvas;
    Send(kSetUpsideDownScreenOperation, Arguments(flag ? 1u : 0u));
    EXPECT_EQ(Send(kUpsideDownScreenOperation) != 0, flag);
    // The flag is kept in the vault as well as in the global, and the vault must still pass its
    // validity check after the change.
    EXPECT_EQ(TheVault().Flag2(VaultRecord::upsideDownScreen), flag);
    EXPECT_TRUE(VaultIsValid());
    if (!changes) {
      EXPECT_EQ(screenCanvas, before) << "unchanged: nothing happens";
    } else if (flag) {
      EXPECT_NE(screenCanvas, original);
      // On the second turn too, the wrapper must sit directly on the original canvas and not on
      // the wrapper of the first turn.
      EXPECT_EQ(gWrapped[screenCanvas.Value()], original.Value()) << "the wrapper shows the original";
    } else {
      // Turning back restores the very same canvas object, not a wrapper around a wrapper.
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
  // The list must exist before the class is reinitialized: the announcement is queued there, and
  // the counts below read it.
  Semaphore_CreateUserRunList();
  // Nothing recorded: nothing asked for.
  ClassMethod(kSystemClass, kSystemReinitializeClassOperation);
  // A recorded figure of 0 means that no clean-up took place, so nothing is queued.
  EXPECT_EQ(list_support::CountOf(userRunList), 0u);
  // Recorded 5 KB free before; 3 KB free now: nothing freed, "a little".
  SetWord(SystemFields::lastFreeMemoryOffset, 5);
  // Memory is given in bytes while the recorded figure is in kilobytes. The difference 3 - 5 is
  // negative and must lead to the "a little" text, not to a huge unsigned number.
  MemoryFigures().displayedFree = 3 * 1024;
  ClassMethod(kSystemClass, kSystemReinitializeClassOperation);
  // Reinitializing queues the announcement and shows nothing itself; the call list stays empty
  // until pending work is run.
  EXPECT_EQ(list_support::CountOf(userRunList), 1u) << "asked for at user level";
  EXPECT_TRUE(Calls().empty());
  Semaphore_CheckPendingRun(true);
  // The recorded figure is back to 0, so reinitializing again would find nothing to announce.
  EXPECT_EQ(System_Word(system, SystemFields::lastFreeMemoryOffset), 0u);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"info a little", "retract starting", "announce other"}));
  // The list was made for this test, so the global must not go on pointing to it.
  userRunList = nilObject;
}

// Choosing the owner -------------------------------------------------------------------------

constexpr ClassNumber kContactClass{1388};      // a contact: its one word is its category
constexpr ClassNumber kMasterListClass{1389};   // the contacts' master list
constexpr ClassNumber kNameCardSceneClass{1390};
constexpr ClassNumber kListenerClass{1391};     // told that the owner changed
// The fixture takes slots 0 to 6, and the tests that build on it take 7, 8 and 10 to 12.
constexpr CodeWord kOwnerFirst = SystemCode(4670);

// One list for calls on the master list, the honk, the card and the lesson tool, so their relative
// order can be checked.
std::vector<std::string> gOwnerCalls;
// The name card scene's displayed contact. The fake setter writes it, and tests also assign it
// directly.
RAMReference gDisplayedContact;
std::vector<std::pair<RAMReference, RAMReference>> gUserChanges;  // (new, previous)

// Turns a reference into text, so a call and its argument fit in one entry such as "add 123".
std::string Named(RAMReference object) {
  return object.IsNil() ? "nil" : std::to_string(object.Value());
}

// Adds the objects that choosing an owner touches: the contacts' master list, the name card scene,
// a listener for the change and the empty user that stands for "no owner". The base constructor
// has already run, so Send and the text class can be used here.
class SetCurrentUserTest : public SystemObjectTest {
 protected:
  SetCurrentUserTest() {
    gOwnerCalls.clear();
    gUserChanges.clear();
    gDisplayedContact = nilObject;
    auto enter = [](uint32_t slot, NativeRoutine r) { NativeCodeTable::RegisterSystemRoutine(kOwnerFirst + slot, r); };
    // The category is read from the contact's own word, so a copy made by the system answers the
    // same category as its source.
    enter(0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return Board::Load32(Locator::Of(Ref(s)).BlockPointer());
    });
    world.classes.DefineClass(kContactClass, {.precedence = {1},
                                              .operations = {NativeEntry(kContactCategoryOperation.Value(), kOwnerFirst)}});
    world.SetFixedWords(kContactClass, 1);
    // Add and Remove are only recorded; the fake keeps no members, so tests check the calls and
    // not the contents of a list.
    enter(1, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gOwnerCalls.push_back("add " + Named(Ref(a.words[0])));
      return 0;
    });
    enter(2, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gOwnerCalls.push_back("remove " + Named(Ref(a.words[0])));
      return 0;
    });
    world.classes.DefineClass(kMasterListClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kMasterListAddOperation.Value(), kOwnerFirst + 1),
                                              NativeEntry(kMasterListRemoveOperation.Value(), kOwnerFirst + 2)}});
    world.SetFixedWords(kMasterListClass, 0);
    enter(3, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gDisplayedContact.Value(); });
    enter(4, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gDisplayedContact = Ref(a.words[0]);
      return 0;
    });
    world.classes.DefineClass(kNameCardSceneClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kDisplayedContactOperation.Value(), kOwnerFirst + 3),
                                              NativeEntry(kSetDisplayedContactOperation.Value(), kOwnerFirst + 4)}});
    world.SetFixedWords(kNameCardSceneClass, 0);
    // The listener gets the new owner first and the previous one second, and the pairs are stored
    // in that order.
    enter(5, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gUserChanges.push_back({Ref(a.words[0]), Ref(a.words[1])});
      return 0;
    });
    world.classes.DefineClass(kListenerClass, {.precedence = {1},
                                               .operations = {NativeEntry(kCurrentUserChangedOperation.Value(),
                                                                          kOwnerFirst + 5)}});
    world.SetFixedWords(kListenerClass, 0);
    enter(6, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      gOwnerCalls.push_back("honk");
      return 0;
    });
    IntrinsicList().SetEntry(kHonkIntrinsic.Value(), TransitionVector{kOwnerFirst + 6, 0});
    world.SetFixedWords(kObjectListClass, 0);

    // Two clusters besides the current one. A contact in elsewhere has to be moved to
    // systemCluster when it is chosen, while the tests that choose contacts from gCurrentCluster
    // expect them to stay where they are.
    systemCluster = world.NewCluster();
    elsewhere = world.NewCluster();
    iContactsMasterList = NewObject(kMasterListClass);
    iNameCardScene = NewObject(kNameCardSceneClass);
    listener = NewObject(kListenerClass);
    // The change is announced through this list, so the listener hears of it only after it has
    // been added.
    iNotifyCurrentUserChangedList = Object_NewTransient(kObjectListClass, 0);
    ObjectMethod(iNotifyCurrentUserChangedList.Value(), kAddUniqueOperation, Arguments(listener.Value()));
    // The current user starts as the empty user, not as nil; DeviceHasOwner must answer 0 for it
    // all the same.
    iEmptyUser = Contact(gCurrentCluster, 1);
    iCurrentUser = iEmptyUser;
  }
  // Makes a contact in the given cluster with the category in its one word.
  RAMReference Contact(RAMReference cluster, uint32_t category) {
    RAMReference contact = world.AddObject(cluster, 4, kContactClass);
    Board::Store32(Locator::Of(contact).BlockPointer(), category);
    return contact;
  }
  bool HasOwner() { return Send(kDeviceHasOwnerOperation) != 0; }

  RAMReference elsewhere, listener;
};

TEST_F(SetCurrentUserTest, AContactKeptElsewhereIsMovedIntoTheSystemClusterAndReplacedEverywhere) {
  EXPECT_FALSE(HasOwner()) << "the empty user is no owner";
  const RAMReference outside = Contact(elsewhere, 1);
  gDisplayedContact = outside;
  // Kept before the send, since the listener must be told who the owner was until then.
  const RAMReference previous = iCurrentUser;
  Send(kSetCurrentUserOperation, Arguments(outside.Value()));
  const RAMReference owner = iCurrentUser;
  ASSERT_FALSE(owner.IsNil());
  // The move gives the contact a new reference, so whoever held the old one has to be switched to
  // the copy.
  EXPECT_NE(owner, outside);
  EXPECT_EQ(Object_Cluster(owner), systemCluster);
  EXPECT_EQ(Board::Load32(Locator::Of(owner).BlockPointer()), 1u) << "a copy of the contact";
  // The old reference must no longer lead to an ordinary object in RAM.
  EXPECT_NE(Locator::Of(outside).Kind(), Locator::kFastDispatchedRAM) << "the old contact was destroyed";
  // The old contact leaves the master list before the copy enters it. Named uses just the
  // reference value, so it can still name the destroyed contact.
  EXPECT_EQ(gOwnerCalls, (std::vector<std::string>{"remove " + Named(outside), "add " + Named(owner)}));
  EXPECT_EQ(gDisplayedContact, owner) << "the name card shows the copy";
  // There is one notice, and it names the copy, not the contact that was passed in.
  EXPECT_EQ(gUserChanges, (std::vector<std::pair<RAMReference, RAMReference>>{{owner, previous}}));
  EXPECT_TRUE(HasOwner());
  // CurrentUser and Entity are two ways to ask for the same object.
  EXPECT_EQ(RAMReference(Send(kCurrentUserOperation)), owner);
  EXPECT_EQ(RAMReference(Send(kEntityOperation)), owner);
}

TEST_F(SetCurrentUserTest, ABuiltInContactStaysACategoryFiveContactHonksAndNilIsNoEntity) {
  struct Case {
    const char* what;
    uint32_t category;
    OperationNumber operation;
    bool becomesOwner;
    std::vector<std::string> calls;
  };
  // Categories 2 and 3 are accepted without a call on the master list, since these contacts are
  // not moved. Category 5 is refused with a honk: the owner stays and the listener hears nothing.
  const Case cases[] = {
      {"built in", 2, kSetCurrentUserOperation, true, {}},
      {"category 5", 5, kSetCurrentUserOperation, false, {"honk"}},
      {"through SetEntity", 3, kSetEntityOperation, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gOwnerCalls.clear();
    gUserChanges.clear();
    // The cases share one system object, so a refused contact must leave the owner of the case
    // before it.
    const RAMReference before = iCurrentUser;
    const RAMReference contact = Contact(gCurrentCluster, c.category);
    Send(c.operation, Arguments(contact.Value()));
    EXPECT_EQ(iCurrentUser, c.becomesOwner ? contact : before);
    EXPECT_EQ(gOwnerCalls, c.calls);
    EXPECT_EQ(gUserChanges.size(), c.becomesOwner ? 1u : 0u);
  }
  const RAMReference before = iCurrentUser;
  // A nil entity is ignored: it neither removes the owner nor replaces it.
  Send(kSetEntityOperation, Arguments(0u));
  EXPECT_EQ(iCurrentUser, before) << "SetEntity(nil) leaves the owner";
}

// The smaller settings -----------------------------------------------------------------------

TEST_F(SystemObjectTest, SettingsThatOnlyStoreOrForward) {
  // The master volume is stored and given to the speaker.
  constexpr ClassNumber kSpeakerClass{164};
  // Static, so that the routine below can use it without capturing it; it also keeps its value
  // when the test is run again in one process.
  static uint32_t speakerVolume = 0;
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 20, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
    speakerVolume = uint32_t(a.words[0]);
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kSpeakerClass, {.precedence = {1},
                                            .operations = {NativeEntry(kSpeakerSetVolumeOperation.Value(), kTestFirst + 20)}});
  world.SetFixedWords(kSpeakerClass, 0);
  iSpeaker = NewObject(kSpeakerClass);
  Send(kSetMasterVolumeOperation, Arguments(6u));
  EXPECT_EQ(System_Word(system, SystemFields::masterVolumeOffset), 6u);
  EXPECT_EQ(speakerVolume, 6u);
  // The speaker was made for this test, so the global is put back to nil, as with the other
  // globals set in these tests.
  iSpeaker = nilObject;

  // The dialing location brings its country along.
  constexpr ClassNumber kDialingLocationClass{394};
  static RAMReference country;
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 21, [](ArgumentWord, const ArgumentWords&, uint32_t) {
    return ArgumentWord(country.Value());
  });
  world.classes.DefineClass(kDialingLocationClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(kDialingCountryOperation.Value(), kTestFirst + 21)}});
  world.SetFixedWords(kDialingLocationClass, 0);
  world.SetFixedWords(ClassNumber(95), 0);
  country = NewObject(ClassNumber(95));
  const RAMReference location = NewObject(kDialingLocationClass);
  // Setting the location also asks it for its country and stores that in iCurrentDialingCountry,
  // so the two change together.
  Send(kSetCurrentDialingLocationOperation, Arguments(location.Value()));
  EXPECT_EQ(RAMReference(Send(kCurrentDialingLocationOperation)), location);
  EXPECT_EQ(iCurrentDialingCountry, country);
  // A nil location cannot be asked for a country, so the stored country becomes nil too.
  Send(kSetCurrentDialingLocationOperation, Arguments(0u));
  EXPECT_TRUE(iCurrentDialingCountry.IsNil());

  // The out-of-memory reboot flag lives in the vault.
  for (uint32_t flag : {1u, 0u, 1u}) {
    // Setting, clearing and setting again covers both directions, and the vault has to be valid
    // after each write.
    Send(kSetBootingForOutOfMemoryWindowOperation, Arguments(flag));
    EXPECT_EQ(Send(kBootingForOutOfMemoryWindowOperation), flag);
    EXPECT_EQ(TheVault().Flag1(VaultRecord::rebootedForOutOfMemory), flag != 0);
    EXPECT_TRUE(VaultIsValid());
  }
  EXPECT_EQ(Send(kSuggestionSearchStatusOperation), 0u);
  Send(kSearchForSuggestionsOperation);  // does nothing
}

TEST_F(SystemObjectTest, SuggestionsForDiscardingShowsThePurgingSceneWithNoTarget) {
  constexpr ClassNumber kPurgingSceneClass{646};
  static std::vector<std::string> calls;
  // A static list outlives the test, so it is emptied before use.
  calls.clear();
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 22, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
    calls.push_back("target " + Named(Ref(a.words[0])));
    return ArgumentWord(0);
  });
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 23, [](ArgumentWord, const ArgumentWords&, uint32_t) {
    calls.push_back("go to");
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kPurgingSceneClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(kGoToOperation.Value(), kTestFirst + 23),
                                            NativeEntry(kSetPurgingTargetOperation.Value(), kTestFirst + 22)}});
  world.SetFixedWords(kPurgingSceneClass, 0);
  iPurgingScene = NewObject(kPurgingSceneClass);
  Send(kSuggestionsForDiscardingOperation);
  // The target is cleared before the scene is shown, so the scene does not open with the target of
  // an earlier visit.
  EXPECT_EQ(calls, (std::vector<std::string>{"target nil", "go to"}));
  iPurgingScene = nilObject;
}

// Views that take the authoring mode: their one word says whether they are
// on the screen; the screen's subviews are the test's list.
constexpr ClassNumber kViewClass{1392};
constexpr CodeWord kViewFirst = SystemCode(4690);
// Pairs of view and mode, in the order in which the views were told.
std::vector<std::pair<RAMReference, uint32_t>> gModesGiven;
// Expected values are built from the views in this list, so it has to be filled before them.
std::vector<RAMReference> gSubviews;
RAMReference gCorridor;

TEST_F(SystemObjectTest, AuthoringModeReachesEveryViewOnTheScreenAndTheWindowsOffIt) {
  gModesGiven.clear();
  gSubviews.clear();
  auto enter = [](uint32_t slot, NativeRoutine r) { NativeCodeTable::RegisterSystemRoutine(kViewFirst + slot, r); };
  // Records the receiver along with the mode, so the test sees who was told as well as what.
  enter(0, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gModesGiven.push_back({Ref(s), uint32_t(a.words[0])});
    return 0;
  });
  enter(1, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return Board::Load32(Locator::Of(Ref(s)).BlockPointer());
  });
  // Walks the list with the caller's function and its data word, both passed as host pointers. A
  // nonzero answer ends the walk and is passed on, so a function that should reach every view has
  // to answer 0.
  enter(2, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    auto function = reinterpret_cast<SubviewFunction>(a.words[0]);
    for (RAMReference view : gSubviews)
      if (uint32_t answer = function(view, reinterpret_cast<void*>(a.words[1]))) return answer;
    return 0;
  });
  enter(3, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return gCorridor.Value(); });
  world.classes.DefineClass(kViewClass, {.precedence = {1},
                                         .operations = {NativeEntry(kOnScreenOperation.Value(), kViewFirst + 1),
                                                        NativeEntry(kViewSetAuthoringModeOperation.Value(), kViewFirst + 0),
                                                        NativeEntry(kEachSubviewOperation.Value(), kViewFirst + 2),
                                                        NativeEntry(kCorridorOperation.Value(), kViewFirst + 3)}});
  world.SetFixedWords(kViewClass, 1);
  // Makes a view whose one word is what OnScreen answers.
  auto view = [&](bool onScreen) {
    RAMReference v = world.AddObject(gCurrentCluster, 4, kViewClass);
    Board::Store32(Locator::Of(v).BlockPointer(), onScreen ? 1 : 0);
    return v;
  };
  iScreen = view(true);
  gSubviews = {view(true), view(true)};
  iOrvikWindow = view(false);    // off the screen: told directly
  // This window is deliberately missing from gSubviews. As the expected list has no entry for it,
  // a direct message to a window on the screen would be noticed.
  iToolWindow = view(true);      // on the screen: reached as a subview
  iHallway = view(false);
  gCorridor = view(false);
  // The subviews come first, then the window off the screen, then the corridor. The hallway does
  // not appear itself; it is asked for its corridor, and that is told.
  const std::vector<std::pair<RAMReference, uint32_t>> told = {
      {gSubviews[0], 1}, {gSubviews[1], 1}, {iOrvikWindow, 1}, {gCorridor, 1}};
  Send(kSetAuthoringModeOperation, Arguments(1u));
  EXPECT_EQ(gModesGiven, told);
  // The mode is also kept as a bit in the first byte of the system's fields.
  EXPECT_NE(Board::Load8(Locator::Of(system).BlockPointer()) & SystemFields::kAuthoringModeBit, 0);
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "redraw"), 1);
  Send(kSetAuthoringModeOperation, Arguments(1u));
  EXPECT_EQ(gModesGiven.size(), told.size()) << "unchanged: nobody is told";
  Send(kSetAuthoringModeOperation, Arguments(0u));
  // Turning the mode off tells the same four views again, which makes eight entries.
  EXPECT_EQ(gModesGiven.size(), 2 * told.size());
  EXPECT_EQ(gModesGiven.back(), (std::pair<RAMReference, uint32_t>{gCorridor, 0}));
  EXPECT_EQ(Board::Load8(Locator::Of(system).BlockPointer()) & SystemFields::kAuthoringModeBit, 0);
  iScreen = iOrvikWindow = iToolWindow = iHallway = nilObject;
}

TEST_F(SystemObjectTest, SettingASecurityModeWithAPasswordShowsItsMessage) {
  constexpr ClassNumber kTextHolderClass{1393};
  static std::vector<std::string> shown;
  static uint32_t lineAsked = 0;
  shown.clear();
  // The text carries the number of the line asked for, so the message shown reveals which line was
  // copied.
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 30, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
    lineAsked = uint32_t(a.words[0]);
    return ArgumentWord(NewTextFromLiteral(("line " + std::to_string(lineAsked)).c_str()).Value());
  });
  // Records the replaced text without looking at the receiver. One class serves both holders: the
  // password text supplies lines and the message field takes the chosen one.
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 31, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
    shown.push_back(TextToString(Ref(a.words[0])));
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kTextHolderClass, {.precedence = {1},
                                               .operations = {NativeEntry(kReplaceTextOperation.Value(), kTestFirst + 31),
                                                              NativeEntry(kCopyLineOperation.Value(), kTestFirst + 30)}});
  world.SetFixedWords(kTextHolderClass, 0);
  iPasswordText = NewObject(kTextHolderClass);
  iPasswordMessageField = NewObject(kTextHolderClass);
  // This test sets iSystemLock, whereas the CheckSecurity test puts its lock into the system's
  // securityLock field.
  iSystemLock = NewObject(kLockClass);
  gLocks[iSystemLock.Value()].empty = false;
  for (int32_t mode : {1, 2, 3}) {
    Send(kSetSecurityModeOperation, Arguments(uint32_t(mode)));
    EXPECT_EQ(System_Word(system, SystemFields::securityModeOffset), uint32_t(mode));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"line 6", "line 7", "line 8"}));
  Send(kSetSecurityModeOperation, Arguments(3u));
  EXPECT_EQ(shown.size(), 3u) << "unchanged: nothing shown";
  // Without a password the mode still goes from 3 to 1, but no message follows.
  gLocks[iSystemLock.Value()].empty = true;
  Send(kSetSecurityModeOperation, Arguments(1u));
  EXPECT_EQ(shown.size(), 3u) << "no password: nothing to confirm";
  iPasswordText = iPasswordMessageField = nilObject;
}

constexpr ClassNumber kNamedContactClass{1394};  // its one word is its name text
constexpr ClassNumber kSoundClass{1395};
std::vector<std::string> gPlayed;

TEST_F(SetCurrentUserTest, TheNameCardsContactBecomesTheOwnerOnlyWithANameAndOnlyWithoutOne) {
  gPlayed.clear();
  // The word is handed back as it is, because it already holds the reference of the name text.
  NativeCodeTable::RegisterSystemRoutine(kOwnerFirst + 10, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
    return ArgumentWord(Board::Load32(Locator::Of(Ref(s)).BlockPointer()));
  });
  world.classes.DefineClass(kNamedContactClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(kContactCategoryOperation.Value(), kOwnerFirst + 11),
                                            NativeEntry(kNameOperation.Value(), kOwnerFirst + 10)}});
  // The contact's word is taken up by its name, so the category is a constant 1, one that can
  // become the owner.
  NativeCodeTable::RegisterSystemRoutine(kOwnerFirst + 11, [](ArgumentWord, const ArgumentWords&, uint32_t) {
    return ArgumentWord(1);
  });
  world.SetFixedWords(kNamedContactClass, 1);
  NativeCodeTable::RegisterSystemRoutine(kOwnerFirst + 12, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
    // Tells the sound played for a new owner from any other, so the log shows which event caused
    // it.
    gPlayed.push_back(Ref(s) == iOrvikSound ? "owner sound" : "other sound");
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kSoundClass,
                            {.precedence = {1}, .operations = {NativeEntry(kPlaySoundOperation.Value(), kOwnerFirst + 12)}});
  world.SetFixedWords(kSoundClass, 0);
  iOrvikSound = NewObject(kSoundClass);
  // Makes a contact with the given name. An empty string still gives a text object, so the first
  // case below has an empty name and not a nil one.
  auto named = [&](const char* name) {
    RAMReference contact = world.AddObject(gCurrentCluster, 4, kNamedContactClass);
    Board::Store32(Locator::Of(contact).BlockPointer(), NewTextFromLiteral(name).Value());
    return contact;
  };
  // Without a name nothing happens.
  gDisplayedContact = named("");
  // The refusal is silent: no owner is set and no sound is played.
  Send(kSetDeviceOwnerOperation);
  EXPECT_FALSE(HasOwner());
  EXPECT_TRUE(gPlayed.empty());
  // Without an owner the announcement plays the sound it is given.
  const RAMReference chime = NewObject(kSoundClass);
  // The answer 1 reports that there is no owner; the chime passed in is played, not the owner
  // sound.
  EXPECT_EQ(Send(kAnnounceIfDeviceHasNoOwnerOperation, Arguments(chime.Value())), 1u);
  EXPECT_EQ(gPlayed, (std::vector<std::string>{"other sound"}));
  // With a name the card's contact becomes the owner, once.
  const RAMReference ann = named("Ann");
  gDisplayedContact = ann;
  Send(kSetDeviceOwnerOperation);
  // Ann was made in the current cluster, so the owner is the same object and not a copy.
  EXPECT_EQ(iCurrentUser, ann);
  EXPECT_EQ(gPlayed, (std::vector<std::string>{"other sound", "owner sound"}));
  gDisplayedContact = named("Bob");
  Send(kSetDeviceOwnerOperation);
  // Bob has a name as well, so it is the existing owner that makes the operation do nothing.
  EXPECT_EQ(iCurrentUser, ann) << "the device has an owner already";
  EXPECT_EQ(Send(kAnnounceIfDeviceHasNoOwnerOperation, Arguments(chime.Value())), 0u);
  // Neither the second attempt nor the announcement with an owner present adds a sound to the
  // earlier two.
  EXPECT_EQ(gPlayed.size(), 2u);
  iOrvikSound = nilObject;
}

// Dialing and the keyboard --------------------------------------------------------------------

constexpr ClassNumber kLocationClass{394};   // a dialing location: words country, area code
constexpr ClassNumber kKeyboardClass{1396};  // its one word is the present flag
// This group of tests takes slots 0 to 2, 10, 11 and 20 to 22.
constexpr CodeWord kDialFirst = SystemCode(4700);

TEST_F(SystemObjectTest, ADialingLocationIsDefinedWithACountryAndAnAreaCode) {
  auto enter = [](uint32_t slot, NativeRoutine r) { NativeCodeTable::RegisterSystemRoutine(kDialFirst + slot, r); };
  enter(0, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return Board::Load32(Locator::Of(Ref(s)).BlockPointer());
  });
  enter(1, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    // The area code is the second word, 4 bytes into the object.
    return Board::Load32(Locator::Of(Ref(s)).BlockPointer() + 4);
  });
  world.classes.DefineClass(kLocationClass, {.precedence = {1},
                                             .operations = {NativeEntry(kDialingCountryOperation.Value(), kDialFirst + 0),
                                                            NativeEntry(kAreaCodeOperation.Value(), kDialFirst + 1)}});
  world.SetFixedWords(kLocationClass, 2);
  static uint32_t helpShown = 0;
  helpShown = 0;
  enter(2, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++helpShown;
    return 0;
  });
  world.classes.DefineClass(ClassNumber(1397),
                            {.precedence = {1}, .operations = {NativeEntry(kShowOperation.Value(), kDialFirst + 2)}});
  world.SetFixedWords(ClassNumber(1397), 0);
  iHelpSetupDialing = NewObject(ClassNumber(1397));
  // Any object will do as the country here, since these cases depend on whether the location has
  // one.
  const RAMReference country = NewObject(kCanvasClass);
  struct Case {
    const char* what;
    bool location;
    bool country;
    const char* areaCode;  // null: none
    bool defined;
  };
  // A location counts as defined when it has a country and an area code that is not empty. A
  // missing area code and an empty one are separate cases because the first is nil and the second
  // is a text.
  const Case cases[] = {
      {"no location", false, false, nullptr, false},
      {"no country", true, false, "212", false},
      {"no area code", true, true, nullptr, false},
      {"an empty area code", true, true, "", false},
      {"all there", true, true, "212", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts out nil and stays so in the case without a location.
    RAMReference location;
    if (c.location) {
      // Two words of 4 bytes each: the country, then the area code.
      location = world.AddObject(gCurrentCluster, 8, kLocationClass);
      Board::Store32(Locator::Of(location).BlockPointer(), c.country ? country.Value() : 0);
      Board::Store32(Locator::Of(location).BlockPointer() + 4,
                     c.areaCode != nullptr ? NewTextFromLiteral(c.areaCode).Value() : 0);
    }
    iCurrentDialingLocation = location;
    helpShown = 0;
    EXPECT_EQ(Send(kIsDialingLocationDefinedOperation), c.defined ? 1u : 0u);
    EXPECT_EQ(Send(kSetupDialingLocationOperation), c.defined ? 1u : 0u);
    // Both calls above have been made by now. A count of 1 therefore means that setting up shows
    // the help and that merely asking whether the location is defined does not.
    EXPECT_EQ(helpShown, c.defined ? 0u : 1u);
    // With an owner, being ready to communicate is having the location.
    iCurrentUser = NewObject(kCanvasClass);
    // With an owner present, the answer depends on the location alone.
    EXPECT_EQ(Send(kMakeReadyToCommunicateOperation), c.defined ? 1u : 0u);
    iCurrentUser = nilObject;
    // The call above may have shown the help, so the count starts again for the check without an
    // owner.
    helpShown = 0;
    EXPECT_EQ(Send(kMakeReadyToCommunicateOperation), 0u) << "no owner: not ready";
    // Even where the location is missing too, the dialing help must wait until there is an owner.
    EXPECT_EQ(helpShown, 0u) << "the owner is asked for first";
  }
  iCurrentDialingLocation = iHelpSetupDialing = nilObject;
}

TEST_F(SystemObjectTest, TheHardwareKeyboardFlagIsSetOnlyWhenItDiffersAndClearedAtEveryBoot) {
  static uint32_t sets = 0;
  sets = 0;
  NativeCodeTable::RegisterSystemRoutine(kDialFirst + 10, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
    return ArgumentWord(Board::Load32(Locator::Of(Ref(s)).BlockPointer()));
  });
  // Counts every call, including one that would store the value already there, so a needless call
  // cannot hide.
  NativeCodeTable::RegisterSystemRoutine(kDialFirst + 11, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
    ++sets;
    Board::Store32(Locator::Of(Ref(s)).BlockPointer(), uint32_t(a.words[0]));
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kKeyboardClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(kKeyboardPresentOperation.Value(), kDialFirst + 10),
                                            NativeEntry(kSetKeyboardPresentOperation.Value(), kDialFirst + 11)}});
  world.SetFixedWords(kKeyboardClass, 1);
  iKeyboard = world.AddObject(gCurrentCluster, 4, kKeyboardClass);
  // Starting from 0, the values 1, 1, 0, 0, 1 differ from the stored flag at the first, third and
  // fifth step, which makes three calls.
  for (uint32_t flag : {1u, 1u, 0u, 0u, 1u}) Send(kSetHardwareKeyboardPresentOperation, Arguments(flag));
  EXPECT_EQ(sets, 3u);
  EXPECT_EQ(Send(kHardwareKeyboardPresentOperation), 1u);
  // The flag is 1 at this point, so the 0 read next must come from reinitializing the class.
  ClassMethod(kSystemClass, kSystemReinitializeClassOperation);
  EXPECT_EQ(Send(kHardwareKeyboardPresentOperation), 0u);
  iKeyboard = nilObject;
}

TEST_F(SystemObjectTest, TheIndexedDateAndTimeAreTheLocalOnesAndEachSetterKeepsTheOtherHalf) {
  static std::vector<std::pair<uint32_t, uint32_t>> set;
  set.clear();
  // The intrinsic's first argument arrives in the receiver position, so the date is the first
  // parameter and the time is in words[0].
  NativeCodeTable::RegisterSystemRoutine(kDialFirst + 20, [](ArgumentWord date, const ArgumentWords& a, uint32_t) {
    set.push_back({uint32_t(date), uint32_t(a.words[0])});
    return ArgumentWord(0);
  });
  IntrinsicList().SetEntry(kSetLocalDateAndTimeIntrinsic.Value(), TransitionVector{kDialFirst + 20, 0});
  gLocalDate = 49336;
  gLocalTime = 1234567;
  EXPECT_EQ(Send(kIndexedDateOperation), 49336u);
  EXPECT_EQ(Send(kIndexedTimeOperation), 1234567u);
  // Each setter fills in the half it was not given from the current local date or time. The fake
  // does not change the clock, so the second call still pairs its time 7 with the date 49336 and
  // not with 50000.
  Send(kSetIndexedDateOperation, Arguments(50000u));
  Send(kSetIndexedTimeOperation, Arguments(7u));
  EXPECT_EQ(set, (std::vector<std::pair<uint32_t, uint32_t>>{{50000, 1234567}, {49336, 7}}));
}

TEST_F(SystemObjectTest, ReinitializeTakesTheMasterVolumeFromTheSpeaker) {
  NativeCodeTable::RegisterSystemRoutine(kDialFirst + 21, [](ArgumentWord, const ArgumentWords&, uint32_t) {
    return ArgumentWord(3);
  });
  world.classes.DefineClass(ClassNumber(164), {.precedence = {1},
                                               .operations = {NativeEntry(kSpeakerVolumeOperation.Value(), kDialFirst + 21)}});
  world.SetFixedWords(ClassNumber(164), 0);
  // Differs from the speaker's 3, so the two checks below can tell a kept volume from one that was
  // taken over.
  SetWord(SystemFields::masterVolumeOffset, 9);
  // With a nil speaker there is nobody to ask, and the stored volume must survive.
  Send(kReinitializeOperation);
  EXPECT_EQ(System_Word(system, SystemFields::masterVolumeOffset), 9u) << "no speaker: kept";
  iSpeaker = NewObject(ClassNumber(164));
  Send(kReinitializeOperation);
  EXPECT_EQ(System_Word(system, SystemFields::masterVolumeOffset), 3u);
  iSpeaker = nilObject;
}

// The inherited Reinitialize goes on with the class after System in the
// receiver's precedence list, so a mixin listed before HasReinitialize is
// not skipped.
TEST_F(SystemObjectTest, ReinitializeGoesOnWithTheClassAfterSystem) {
  constexpr ClassNumber kMixinBeforeHasReinitialize{1548};
  constexpr ClassNumber kSystemWithThatMixin{1549};
  static std::vector<RAMReference> reinitialized;
  reinitialized.clear();
  // Records the receiver, which must be the original object and not something made on the way up
  // the precedence list.
  NativeCodeTable::RegisterSystemRoutine(kDialFirst + 22, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
    reinitialized.push_back(Ref(s));
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kMixinBeforeHasReinitialize,
                            {.precedence = {1}, .operations = {NativeEntry(kReinitializeOperation.Value(), kDialFirst + 22)}});
  // The mixin stands directly after System, so it is the next class whose Reinitialize has to run.
  world.classes.DefineClass(kSystemWithThatMixin,
                            {.precedence = {kSystemClass.Value(), kMixinBeforeHasReinitialize.Value(), 83, 1}});
  world.SetFixedWords(kSystemWithThatMixin, SystemFields::fieldWords);
  // The object needs the full set of the system's fields, because System's own Reinitialize runs
  // on it first.
  const RAMReference object = world.AddObject(gCurrentCluster, SystemFields::fieldWords * 4, kSystemWithThatMixin);
  ObjectMethod(object.Value(), kReinitializeOperation);
  EXPECT_EQ(reinitialized, std::vector<RAMReference>{object});
  // The system class itself has nothing after it that reinitializes.
  Send(kReinitializeOperation);
  // The count stays at 1: the ordinary system object does not have the mixin in its precedence
  // list.
  EXPECT_EQ(reinitialized.size(), 1u);
}

// The automatic accessors ----------------------------------------------------------------------

TEST_F(SystemObjectTest, EachAutomaticAccessorReadsAndWritesOnlyItsOwnBitsOrWord) {
  struct Case {
    const char* what;
    uint32_t getter, setter;  // setter 0: none
    // A byte offset from the start of the fields. The mask applies to that single byte, so 0x80 at
    // offset 64 is the top bit of the word stored there with its high byte first.
    uint32_t offset;
    uint8_t mask;  // 0: the whole word
  };
  const Case cases[] = {
      {"HopDelay", 0x98, 0, 20, 0},
      {"Gravity", 0x517f, 0, 8, 0},
      {"AuthoringMode", 0x19b, 0, 0, 0x04},
      {"AutoComplete", 0x499, 0, 1, 0x20},
      {"AutoCaps", 0x582, 0, 1, 0x10},
      {"Booting", 0x586, 0x587, 0, 0x10},
      {"DateCreated", 0x78d, 0x78e, 68, 0},
      {"TimeCreated", 0x78f, 0x790, 72, 0},
      {"DateModified", 0x791, 0x792, 76, 0},
      {"TimeModified", 0x793, 0x794, 80, 0},
      {"OutOfMemory", 0x80c, 0x80d, 64, 0x40},
      {"ViewLockOverride", 0x8c8, 0, 1, 0x40},
      {"LowOnMemory", 0x8e7, 0x8e8, 64, 0x80},
  };
  const Address fields = Locator::Of(system).BlockPointer();
  auto clear = [&] {
    for (uint32_t i = 0; i < 4 * SystemFields::fieldWords; ++i) Board::Store8(fields + i, 0);
  };
  // Four different bytes, so a wrong offset or byte order gives a different value.
  constexpr uint32_t kValue = 0x89ABCDEF;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Everything else is zero, so a getter that answers something other than 0 below must be
    // reading the field just written.
    clear();
    if (c.mask != 0)
      Board::Store8(fields + c.offset, c.mask);
    else
      Board::Store32(fields + c.offset, kValue);
    // Every getter is asked, not just the one for this field, which also catches two accessors
    // that overlap. Its own getter answers 1 for a flag or the whole word for a value.
    for (const Case& other : cases)
      EXPECT_EQ(Send(OperationNumber(other.getter)), &other == &c ? (c.mask != 0 ? 1u : kValue) : 0u) << other.what;
    // Fields without a setter have no write to check.
    if (c.setter == 0) continue;
    clear();
    Send(OperationNumber(c.setter), Arguments(c.mask != 0 ? 1u : kValue));
    // Compares every byte of the fields, so a setter that touches a neighbour fails as well.
    for (uint32_t i = 0; i < 4 * SystemFields::fieldWords; ++i) {
      uint8_t expected = 0;
      if (c.mask != 0 && i == c.offset) expected = c.mask;
      // The high byte is stored first: at the field's offset the shift is 24 and gives 0x89, and
      // three bytes further it is 0 and gives 0xEF.
      if (c.mask == 0 && i >= c.offset && i < c.offset + 4) expected = uint8_t(kValue >> (8 * (3 - (i - c.offset))));
      EXPECT_EQ(Board::Load8(fields + i), expected) << "byte " << i;
    }
    if (c.mask != 0) {
      // Starting from all ones shows which bits clearing removes: with mask 0x10, the byte 0xFF
      // must become 0xEF.
      Board::Store8(fields + c.offset, 0xFF);
      Send(OperationNumber(c.setter), Arguments(0u));
      EXPECT_EQ(Board::Load8(fields + c.offset), uint8_t(~c.mask)) << "clearing keeps the other flags";
    }
  }
}

// The screen's content is erased between the canvas switch and the redraw.
TEST_F(SystemObjectTest, TurningTheScreenErasesItsContentBoxBeforeItIsRedrawn) {
  constexpr ClassNumber kScreenClass{1397};
  static Box erased;
  static RAMReference erasedOn;
  erasedOn = nilObject;
  // The content box is returned through a pointer in the first argument, so the fake writes the
  // box there and answers 0.
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 22, [](ArgumentWord, const ArgumentWords& a, uint32_t) {
    *reinterpret_cast<Box*>(a.words[0]) = Box{4, 20, 236, 316};
    return ArgumentWord(0);
  });
  // Notes the receiver as well as the box, because the test must show on which canvas the erasing
  // happened.
  NativeCodeTable::RegisterSystemRoutine(kTestFirst + 23, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
    EXPECT_EQ(a.words[0], 0u) << "no pattern: the background";
    erased = *reinterpret_cast<const Box*>(a.words[1]);
    erasedOn = Ref(s);
    Calls().push_back("erase");
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kScreenClass, {.precedence = {1},
                                           .operations = {NativeEntry(kCalcContentBoxOperation.Value(), kTestFirst + 22)}});
  world.SetFixedWords(kScreenClass, 0);
  world.classes.DefineClass(kCanvasClass, {.precedence = {1},
                                           .operations = {NativeEntry(kEraseBoxOperation.Value(), kTestFirst + 23)}});
  // This replaces the definition made by the fixture, so Target and Init have to be listed again
  // next to EraseBox; without them the wrapper would not remember its canvas.
  world.classes.DefineClass(kUpsideDownPixelMapClass,
                            {.precedence = {1},
                             .operations = {NativeEntry(kTargetOperation.Value(), kTestFirst + 9),
                                            NativeEntry(kEraseBoxOperation.Value(), kTestFirst + 23),
                                            NativeEntry(0x10de, kTestFirst + 8)}});
  iScreen = NewObject(kScreenClass);
  const RAMReference original = NewObject(kCanvasClass);
  screenCanvas = original;
  // Both directions are tried: first the new canvas is a wrapper, then it is the original again.
  for (bool flag : {true, false}) {
    SCOPED_TRACE(flag);
    Calls().clear();
    erasedOn = nilObject;
    Send(kSetUpsideDownScreenOperation, Arguments(flag ? 1u : 0u));
    // The canvas is switched before "protect". Erasing comes next, so the old picture is gone from
    // the new canvas before everything is marked dirty and redrawn.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"protect", "erase", "dirty all", "redraw"}));
    EXPECT_EQ(erased.left, 4);
    EXPECT_EQ(erased.top, 20);
    EXPECT_EQ(erased.right, 236);
    EXPECT_EQ(erased.bottom, 316);
    EXPECT_EQ(erasedOn, screenCanvas) << "the canvas the screen is drawn on now";
    EXPECT_EQ(screenCanvas == original, !flag);
  }
}

// Choosing the owner on the owner's card redraws the card; a lesson waiting
// for it goes on.
TEST_F(SetCurrentUserTest, TheNameCardIsRedrawnWhenItIsCurrentAndTheLessonGoesOn) {
  constexpr ClassNumber kCardClass{1398};
  constexpr ClassNumber kLessonToolClass{1399};
  NativeCodeTable::RegisterSystemRoutine(kOwnerFirst + 7, [](ArgumentWord, const ArgumentWords&, uint32_t) {
    gOwnerCalls.push_back("card content dirty");
    return ArgumentWord(0);
  });
  NativeCodeTable::RegisterSystemRoutine(kOwnerFirst + 8, [](ArgumentWord, const ArgumentWords&, uint32_t) {
    gOwnerCalls.push_back("next step");
    return ArgumentWord(0);
  });
  world.classes.DefineClass(kCardClass, {.precedence = {1},
                                         .operations = {NativeEntry(kDirtyContentOperation.Value(), kOwnerFirst + 7)}});
  world.classes.DefineClass(kLessonToolClass, {.precedence = {1},
                                               .operations = {NativeEntry(kNextStepOperation.Value(), kOwnerFirst + 8)}});
  world.SetFixedWords(kCardClass, 0);
  world.SetFixedWords(kLessonToolClass, 0);
  // Of the same class as the name card scene but a different object, so the current scene has to
  // be recognized by identity and not by class.
  const RAMReference otherScene = NewObject(kNameCardSceneClass);
  struct Case {
    const char* what;
    bool nameCardsCurrent, lesson;
    std::vector<std::string> calls;
  };
  // The card depends on the current scene and the lesson on whether a lesson tool exists, so the
  // four cases try each combination. When both apply, the card comes first.
  const Case cases[] = {
      {"the name cards, a lesson", true, true, {"card content dirty", "next step"}},
      {"the name cards, no lesson", true, false, {"card content dirty"}},
      {"another scene, a lesson", false, true, {"next step"}},
      {"another scene, no lesson", false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gOwnerCalls.clear();
    iCurrentScene = c.nameCardsCurrent ? iNameCardScene : otherScene;
    iCurrentCard = NewObject(kCardClass);
    iLessonTool = c.lesson ? NewObject(kLessonToolClass) : nilObject;
    // A new contact each time makes every case a real change of owner. It comes from the current
    // cluster, so no "remove" or "add" mixes with the expected calls.
    Send(kSetCurrentUserOperation, Arguments(Contact(gCurrentCluster, 1).Value()));
    EXPECT_EQ(gOwnerCalls, c.calls);
  }
  gOwnerCalls.clear();
  iCurrentScene = iNameCardScene;
  iLessonTool = NewObject(kLessonToolClass);
  // The name cards are current and a lesson is waiting, so both calls would follow if the refused
  // contact were treated as a change.
  Send(kSetCurrentUserOperation, Arguments(Contact(gCurrentCluster, 5).Value()));
  EXPECT_EQ(gOwnerCalls, std::vector<std::string>{"honk"}) << "a refused contact changes nothing";
  iCurrentCard = iLessonTool = iCurrentScene = nilObject;
}

}  // namespace
