/*
 * Runs numbered tests of suites one after another, timing them and looking for leaks. The run
 * methods all come down to RunSuiteTests, which prepares the system once per suite and takes its
 * tests through announcement, timed call and leak check, and to FinishRun, which closes the run.
 * Exceptions travel through Try and Fail: a test's own failure stops inside RunSuiteTests, while a
 * cancel is raised again and ends the run further out. The methods share the machine's timing bit,
 * the run depth and the transient working copies that take the place of the image's objects.
 */
#include "TestSite/TestMachine.h"

#include <cstdio>

#include "Applications/Phone/DialingLocation.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "TestSite/TestCard.h"
#include "TestSite/TestSiteCodeWords.h"
#include "TestSite/TestSuite.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/Random.h"
#include "ViewSystem/Scenes/HasDestination.h"

// These are registered by name in kIndexicals below. Two of them change later: iTestMachine and
// iTestSitePrototypeContact are pointed at transient copies, so code reading them afterwards
// reaches the copies.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTestMachine;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBasicSystemTestList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTestCardList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTestSitePrototypeContact;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTMDialingLocation;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTMSettingUserAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLimitTestSuite;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLimitCountTextField;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iApplauseSound;
TAVEL_SYSTEM_GLOBAL constinit uint8_t testMachineRunningAllTests = 0;

namespace {

TAVEL_SYSTEM_GLOBAL constinit TimingDataSwitch timingDataSwitch = nullptr;
// How many runs of the machine are under way, nested.
TAVEL_SYSTEM_GLOBAL constinit uint32_t runDepth = 0;
// The transient copy of the image's machine (nil until first used).
TAVEL_SYSTEM_GLOBAL constinit RAMReference workingMachine;
// The test user's card as installation changes it: a transient copy of the
// package's, which the image keeps unchangeable.
TAVEL_SYSTEM_GLOBAL constinit RAMReference workingPrototype;

constexpr uint32_t kTestAnnouncement = _TestMachine_testAnnouncement_fixedOffset_;
constexpr uint32_t kDoneAnnouncement = _TestMachine_doneAnnouncement_fixedOffset_;
// How many passes the end of a run waits for the applause at most.
constexpr uint32_t kApplausePasses = 100000;

// Guards sends throughout the file: a reference may be nil, or may be non-nil with no object
// behind it, and either counts as absent.
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Cuts the dispatcher's result to 32 bits. Callers that want a truth value also mask it with 0xFF,
// since they count only the low byte.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
bool TimingShown() { return timingDataSwitch == nullptr || timingDataSwitch(); }

bool UsingStopWatch(RAMReference machine) {
  return ReadBitField(machine, TAVEL_BIT_FIELD(_TestMachine_usingStopWatch_fixedOffset_)) != 0;
}
void SetUsingStopWatch(RAMReference machine, bool on) {
  WriteBitField(machine, TAVEL_BIT_FIELD(_TestMachine_usingStopWatch_fixedOffset_), on ? 1 : 0);
}

// An ephemeral goes back to its pool by itself; anything else the machine
// made and no longer needs is destroyed, so that no run leaves it behind
// as garbage.
void Discard(RAMReference object) {
  if (Held(object) && !Object_IsEphemeral(object)) Object_Destroy(object);
}

// Replaces an announcement's info with the characters: the announcement
// keeps a copy of the text it is given (and destroys the one it had), so
// the text handed to it goes.
void SetInfoText(RAMReference announcement, const std::u16string& characters) {
  if (!Held(announcement)) return;
  const RAMReference text = NewTextOfCharacters(characters);
  Send(announcement, operation_SetInfo, Arguments(text.Value()));
  Discard(text);
}
std::u16string InfoText(RAMReference announcement) {
  return Held(announcement) ? TextCharacters(RAMReference(Send(announcement, operation_Info))) : std::u16string();
}
std::u16string Characters(const std::string& text) { return std::u16string(text.begin(), text.end()); }
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (const char16_t c : text) out.push_back(c < 0x100 ? char(c) : '?');
  return out;
}

// The name debug output gives an object without a name of its own.
std::string DebugNameOf(RAMReference object) {
  // "ref", eight hex digits and the closing zero take 12 of the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "ref%08X", object.Value());
  return name;
}

void GoToScene(RAMReference scene) {
  if (Held(scene)) Send(scene, operation_GoTo);
}

void PostponeSleep() {
  if (Held(iPower)) Send(iPower, operation_PostponeSleep);
}

// The caches go before every collection the machine makes, so that what
// they keep is not taken for a test's leak.
void ReleaseCachedObjects() {
  ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
  RecycleUnusedEphemerals();
}

// The prototype's match among the contacts, or its copy in the master list.
RAMReference TestContact() {
  const RAMReference prototype = iTestSitePrototypeContact;
  if (!Held(prototype)) return nilObject;
  if (Held(iNameCardsScene)) {
    const RAMReference found(Send(iNameCardsScene, operation_FindMatchingContact, Arguments(prototype.Value())));
    if (Held(found)) return found;
  }
  if (!Held(iContactsMasterList)) return nilObject;
  // A copy an earlier run made is taken again (the scene's match goes by
  // name, and the prototype may have none): a copy each run would fill the
  // master list.
  for (uint32_t i = 1, n = Send(iContactsMasterList, operation_Count); i <= n; ++i) {
    const RAMReference contact(Send(iContactsMasterList, operation_At, Arguments(i)));
    // The prototype itself is passed over in case the list holds it, since the caller wants a
    // contact other than the pattern it is compared with.
    if (Held(contact) && contact != prototype &&
        (Send(contact, operation_MatchesInstance, Arguments(prototype.Value())) & 0xFF) != 0)
      return contact;
  }
  return RAMReference(Send(iContactsMasterList, operation_AddCopyToMasterList, Arguments(prototype.Value())));
}

// Makes the test contact the current user and the test dialing location the current one, with an
// announcement up while it does so. Without a contact it reports the failed check and changes
// nothing.
void InstallTestUser() {
  const RAMReference testContact = TestContact();
  if (!Held(testContact)) {
    ReportFailedCheck(__FILE__, __LINE__, "HasObject(testContact)");
    return;
  }
  const RAMReference current = Held(iSystem) ? RAMReference(Send(iSystem, operation_CurrentUser)) : nilObject;
  // When the test user is already current everything below is skipped, so a second suite in a row
  // does not add the dialing location to the list again.
  if (Held(current) && (Send(current, operation_MatchesInstance, Arguments(testContact.Value())) & 0xFF) != 0) return;
  if (Held(iSystem)) Send(iSystem, operation_SetCurrentUser, Arguments(testContact.Value()));
  if (Held(iTMSettingUserAnnouncement)) Send(iTMSettingUserAnnouncement, operation_Announce);
  if (Held(iTMDialingLocation)) {
    iCurrentDialingLocation = iTMDialingLocation;
    if (Held(iDialingLocations)) Send(iDialingLocations, operation_AddLast, Arguments(iTMDialingLocation.Value()));
  }
  if (Held(iTMSettingUserAnnouncement)) Send(iTMSettingUserAnnouncement, operation_Retract);
  Intrinsic(intrinsic_HideInfoWindows);
}

// Lists the unreachable objects after a test and judges the result by the allowed-to-leak mark.
// Garbage from a marked test is cleared without a word, garbage from another is reported, and a
// marked test that leaves none is logged as well, because its mark did not hold.
void CheckForLeaks(RAMReference suite, uint32_t number, bool allowedToLeak) {
  Intrinsic(intrinsic_ResetDirty);
  ReleaseCachedObjects();
  const RAMReference garbage = ListGarbage();
  const uint32_t count = Held(garbage) ? Send(garbage, operation_Count) : 0;
  if (count != 0) {
    if (!allowedToLeak) {
      ReportComplaint(__FILE__, __LINE__, "Test number %lu of test suite %s leaked memory. Leaked items are in %s.",
                      static_cast<unsigned long>(number), DebugNameOf(suite).c_str(), DebugNameOf(garbage).c_str());
    }
    // The report above names the list, so the list goes only now. The collection then clears what
    // the test left, so that the next test is not blamed for it.
    Discard(garbage);
    DeallocateGarbage();
    return;
  }
  Discard(garbage);
  if (allowedToLeak) {
    DebugWarning("Test number %lu of test suite %s did not leak memory, but it is marked as being allowed to.",
                 static_cast<unsigned long>(number), DebugNameOf(suite).c_str());
  }
}

// Appends the stopwatch's reading to the done announcement, so tests of 12 and 340 ms leave "12 ms
// 340 ms   ". The text grows even while the timing is not shown; the switch decides only whether
// it is announced. The caller stops the watch first.
void AddTestTime(RAMReference machine) {
  const RAMReference done = ReadReferenceField(machine, kDoneAnnouncement);
  const int32_t milliseconds = int32_t(Intrinsic(intrinsic_ReadStopwatch));
  SetInfoText(done, InfoText(done) + Characters(std::to_string(milliseconds)) + u" ms   ");
  if (TimingShown() && Held(done)) Send(done, operation_Announce);
}

// Runs test `number` of the suite, or every entry of its list for 0.
void RunSuiteTests(RAMReference machine, RAMReference suite, uint32_t number) {
  // Remembered before the windows are closed and the desk is visited, so that each test and the
  // run as a whole can end where the user was.
  const RAMReference startScene = iCurrentScene;
  // The suite renews its list before the list is read and counted, so the loop below walks the
  // renewed entries.
  if (Held(suite)) Send(suite, operation_UpdateTestsToRun);
  const RAMReference list = TestSuite_TestsToRun(suite);
  const uint32_t count = Held(list) ? (Send(list, operation_Count) & 0xFFFF) : 0;
  if (Held(iLessonTool)) Send(iLessonTool, operation_AbortLesson);
  if (Held(iScreen)) Send(iScreen, operation_CloseAllWindows);
  Intrinsic(intrinsic_RedrawNow);
  // The test user is installed unless the suite is a TestSuite that answers false to SetupForUser;
  // a suite of another class gets the test user too.
  if (!Held(suite) || !Object_Implements(suite, kTestSuiteClass) || TestSuite_SetupForUser(suite)) InstallTestUser();
  ReleaseCachedObjects();
  DebugWarning("collecting garbage before running a suite of tests");
  // What was unreachable before the suite began is collected here; otherwise the first test's leak
  // check would count it against that test.
  DeallocateGarbage();

  const RAMReference testAnnouncement = ReadReferenceField(machine, kTestAnnouncement);
  // With number 0 the loop takes entries 1 to count, and an empty list runs nothing. With another
  // number it makes a single pass and leaves the list aside, so a test can be run that the list
  // does not hold.
  for (uint32_t index = 1;; ++index) {
    uint32_t test = 0;
    if (number == 0) {
      if (index > count) break;
      test = TestSuite_TestNumber(suite, index);
    } else {
      if (index > 1) break;
      test = number;
    }
    // An entry of kAllowedToLeakBase + 7 runs test 7 with its leaks tolerated. The base itself is
    // not above the limit and is passed on unchanged.
    const bool allowedToLeak = test > kAllowedToLeakBase;
    if (allowedToLeak) test -= kAllowedToLeakBase;

    if (Held(iDesk)) Send(iDesk, operation_GoTo);
    const RAMReference nameText(Held(suite) ? Send(suite, operation_TestName, Arguments(test)) : 0);
    // The characters are copied out before the name's text is discarded, so that this text is not
    // found as garbage after the test.
    const std::u16string name = Held(nameText) ? TextCharacters(nameText) : std::u16string();
    Discard(nameText);
    SetInfoText(testAnnouncement, name);
    if (Held(testAnnouncement)) Send(testAnnouncement, operation_Announce);
    DebugWarning("running test: %s", Narrow(name).c_str());
    // Asked again for each test, so the time a long run takes does not add up towards sleep.
    PostponeSleep();

    // Records that this level, not an outer one, set the timing bit and so has to clear it.
    bool timedHere = false;
    // The visit to the desk and the announcement above stand outside this catch, so an exception
    // there ends the run instead of counting as the test's failure.
    const RAMReference failure = Try([&] {
      // A test that itself runs tests through the machine finds the bit set here, so the inner
      // level leaves the stopwatch alone and the outer reading covers the whole test.
      if (!UsingStopWatch(machine)) {
        SetUsingStopWatch(machine, true);
        timedHere = true;
        Intrinsic(intrinsic_ResetStopwatch);
        Intrinsic(intrinsic_StartStopwatch);
      }
      // Asked inside the catch, so an abort raised here is handled in the same way as one raised
      // by the test.
      CheckAbort();
      Send(suite, operation_RunTest, Arguments(test));
      if (timedHere) {
        // The watch is stopped before the time is read and announced, and the bit is cleared only
        // after that. With timedHere false again, an exception from the steps below does not clear
        // the bit a second time.
        Intrinsic(intrinsic_StopStopwatch);
        AddTestTime(machine);
        SetUsingStopWatch(machine, false);
        timedHere = false;
      }
      // Comes after the timing, so its work is not in the test's milliseconds, and before the leak
      // check, which sees the state it leaves. A test that throws skips both this and the leak
      // check.
      Semaphore_CheckPendingRun(true);
      CheckForLeaks(suite, test, allowedToLeak);
    });
    if (!failure.IsNil()) {
      GoToScene(startScene);
      // The throw skipped the clearing above. Left set, the bit would keep all later tests from
      // being timed.
      if (timedHere) SetUsingStopWatch(machine, false);
      if (failure.Value() == iCannotContinueProcessing.Value()) {
        // The test's name is taken down before the text is replaced, and the cancel message is
        // then announced afresh. Fail raises the cancel again, so the suite's remaining tests and
        // any further suites are not run.
        if (Held(testAnnouncement)) Send(testAnnouncement, operation_Retract);
        SetInfoText(testAnnouncement, u"Testing cancelled at your request.");
        if (Held(testAnnouncement)) Send(testAnnouncement, operation_Announce);
        Fail(failure);
      }
      // Any other exception is reported and the loop goes on with the next entry.
      ReportFailedCheck(__FILE__, __LINE__, "exception == ((Reference)0)");
    }
    GoToScene(startScene);
    if (Held(testAnnouncement)) Send(testAnnouncement, operation_Retract);
  }
  GoToScene(startScene);
}

// Closes a run that came to its end; a cancelled one leaves the caller's body by exception and
// never gets here, so it has no applause.
void FinishRun(RAMReference machine) {
  const RAMReference done = ReadReferenceField(machine, kDoneAnnouncement);
  if (TimingShown() && Held(done)) Send(done, operation_Announce);
  if (!Held(iApplauseSound)) return;
  Send(iApplauseSound, operation_PlaySound);
  // Each pass gives pending work and other actors a turn, so the sound can play on while this one
  // waits. The limit on passes keeps a sound that never reports its end from holding the run for
  // good.
  for (uint32_t pass = 0; pass < kApplausePasses && (Send(iApplauseSound, operation_IsThisPlaying) & 0xFF) != 0; ++pass) {
    Semaphore_CheckPendingRun(false);
    RunNext();
  }
  ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
}

// One run of the machine: the outermost clears the done announcement's
// text first.
class Run {
 public:
  explicit Run(RAMReference machine) {
    // The depth is tested before it is raised: the outermost run sees 0 and clears the text, while
    // a run started by a test sees 1 or more and leaves the times gathered so far.
    if (runDepth++ == 0) SetInfoText(ReadReferenceField(machine, kDoneAnnouncement), u"");
  }
  ~Run() { --runDepth; }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
};

// Runs the body; a cancel ends it quietly, anything else goes on.
template <class Body>
void QuietlyCancelled(Body&& body) {
  const RAMReference failure = Try(body);
  if (!failure.IsNil() && failure.Value() != iCannotContinueProcessing.Value()) Fail(failure);
}

}  // namespace

// Passing null goes back to the default, in which the timing is shown.
void SetTestingTimingDataSwitch(TimingDataSwitch timingShown) { timingDataSwitch = timingShown; }

std::u16string TestMachine_DoneText(RAMReference self) { return InfoText(ReadReferenceField(self, kDoneAnnouncement)); }

// Number 0 runs the suite's whole list. A cancel ends here, so the caller returns as after a
// normal run; another exception that gets this far goes on to the caller.
void TestMachine_RunOneTest(RAMReference self, RAMReference suite, uint32_t number) {
  QuietlyCancelled([&] {
    Run run(self);
    RunSuiteTests(self, suite, number);
    FinishRun(self);
  });
}

void TestMachine_RunTestSuite(RAMReference self, RAMReference suite) { TestMachine_RunOneTest(self, suite, 0); }

// Keeps the battery monitor off while the suites run and puts back the setting it found. One Run
// spans all suites, so their times gather in one text. Unlike RunOneTest it lets a cancel through,
// which is why CallTestMachine and the CommandTea routine wrap it in QuietlyCancelled.
void TestMachine_RunTestSuites(RAMReference self, RAMReference suites) {
  const bool monitoring = Held(iPower) && (Send(iPower, operation_BatteryMonitorEnable) & 0xFF) != 0;
  if (Held(iPower)) Send(iPower, operation_SetBatteryMonitorEnable, Arguments(0u));
  const RAMReference failure = Try([&] {
    Run run(self);
    const uint32_t count = Held(suites) ? Send(suites, operation_Count) : 0;
    for (uint32_t i = 1; i <= count; ++i) RunSuiteTests(self, RAMReference(Send(suites, operation_At, Arguments(i))), 0);
    FinishRun(self);
  });
  // Restored before Fail, which does not come back, so the monitor gets its old setting after a
  // failed or cancelled run too.
  if (Held(iPower)) Send(iPower, operation_SetBatteryMonitorEnable, Arguments(monitoring ? 1u : 0u));
  if (!failure.IsNil()) Fail(failure);
}

// Runs the suite of each entry in the test card list under one Run. Entries that are neither card
// nor suite are passed over, as are suites marked destructive. A cancel ends it quietly.
void TestMachine_RunAllTests(RAMReference self) {
  if (!Held(iTestCardList)) return;
  testMachineRunningAllTests = 1;
  const RAMReference failure = Try([&] {
    Run run(self);
    const uint32_t count = Send(iTestCardList, operation_Count);
    for (uint32_t i = 1; i <= count; ++i) {
      const RAMReference card(Send(iTestCardList, operation_At, Arguments(i)));
      // A test card stands for its suite; the list may also hold a suite
      // itself.
      const RAMReference suite = !Held(card)                              ? nilObject
                                 : Object_Implements(card, kTestCardClass)  ? TestCard_TestSuite(card)
                                 : Object_Implements(card, kTestSuiteClass) ? card
                                                                            : nilObject;
      if (Held(suite) && !TestSuite_Destructive(suite)) RunSuiteTests(self, suite, 0);
    }
    // Cleared before FinishRun, so the flag is already down during the closing announcement and
    // the applause. The clearing after the catch serves the case where an exception left the loop.
    testMachineRunningAllTests = 0;
    FinishRun(self);
  });
  testMachineRunningAllTests = 0;
  if (!failure.IsNil() && failure.Value() != iCannotContinueProcessing.Value()) Fail(failure);
}

// The result is 0 on every path, so it does not tell a caller whether the code was known or how
// the tests went.
uint32_t TestMachine_CallTestMachine(RAMReference self, uint32_t code) {
  if (code != kStandardSystemTestCode) {
    ReportComplaint(__FILE__, __LINE__, "unknown test number %d passed to CallTestMachine", int32_t(code));
    return 0;
  }
  QuietlyCancelled([&] { TestMachine_RunTestSuites(self, iBasicSystemTestList); });
  return 0;
}

// Runs one test of the limit suite, picked by kind: kind 0 runs test 8, kind 2 runs test 10. The
// count field is published in iLimitCountTextField for the length of the run and withdrawn
// afterwards, also when the run fails. A cancel has already been ended by RunOneTest, so what is
// raised again here is another exception.
void TestMachine_FillErUp(RAMReference self, uint32_t kind, RAMReference countField) {
  const RAMReference scene = iCurrentScene;
  iLimitCountTextField = countField;
  const RAMReference failure = Try([&] { TestMachine_RunOneTest(self, iLimitTestSuite, 8 + kind); });
  iLimitCountTextField = nilObject;
  GoToScene(scene);
  Intrinsic(intrinsic_RedrawNow);
  if (!failure.IsNil()) Fail(failure);
}

namespace {

// The test user's surnames, drawn once at installation, and its fax.
const char16_t* const kTestUserSurnames[] = {u"Tester", u"Prober", u"\u8a66\u9a13", u"Checker"};
constexpr uint32_t kFaxType = 6;

// The prototype's surname by a random byte: below 102 the first, below
// 176 the second, below 189 the two-kanji one, else the last.
const char16_t* TestUserSurname(uint32_t r) {
  // Of the 256 byte values, 102 pick the first name, 74 the second, 13 the third and 67 the last;
  // 180, for example, gives the third.
  return kTestUserSurnames[r < 102 ? 0 : r < 176 ? 1 : r < 189 ? 2 : 3];
}

// The text is destroyed as soon as the operation returns, so this suits only receivers that keep a
// copy of their own.
void SendNewText(RAMReference receiver, OperationNumber operation, const char16_t* characters) {
  const RAMReference text = NewTextOfCharacters(characters);
  if (!Held(text)) return;
  Send(receiver, operation, Arguments(text.Value()));
  Object_Destroy(text);
}

}  // namespace

// Gives the test user a surname and a fax address and sees that the contact exists; neither
// argument is used.
void TestMachine_InstallInto(RAMReference, RAMReference) {
  const uint32_t now = uint32_t(Intrinsic(intrinsic_LocalTime));
  // A local time of 0 falls back to Now(), and a 0 there to 1, so the generator is never seeded
  // with 0.
  const uint32_t seed = now != 0 ? now : Now();
  ReseedRandom(seed != 0 ? seed : 1);
  // Only the low byte is kept, which gives the 0 to 255 that TestUserSurname divides up.
  const uint32_t r = uint32_t(uint16_t(ShortRandom())) & 0xFF;
  // The copy is made once; a later installation finds it held and works on it again.
  if (!Held(workingPrototype) && Held(iTestSitePrototypeContact)) {
    // The package's card is blank: the copy is made a person's card
    // without a name, which installation then names.
    workingPrototype = Object_CopyTransient(iTestSitePrototypeContact);
    if (Object_Implements(workingPrototype, kFullContactClass)) FullContact_Init(workingPrototype);
    iTestSitePrototypeContact = workingPrototype;
  }
  const RAMReference prototype = iTestSitePrototypeContact;
  if (Held(prototype)) SendNewText(prototype, operation_SetNativeSurname, TestUserSurname(r));
  // The tests that follow draw a fixed sequence.
  ReseedRandom(1);
  if (Held(prototype)) {
    const uint32_t index = Send(prototype, operation_AddNewAddress, Arguments(kFaxType));
    const RAMReference info(
        Send(prototype, operation_AddressInfoNear, Arguments(InternalTransientCluster().Value(), index)));
    if (Held(info)) {
      SendNewText(info, operation_SetCountryCode, u"+1");
      SendNewText(info, operation_SetDescription, u"fax");
      SendNewText(info, operation_SetTelephone, u"(408) 555-0123");
      // The entries above were written to the info object; this hands it back to the contact as
      // the changed address, after which the info is no longer needed and is destroyed.
      Send(prototype, operation_ChangedAddress, Arguments(info.Value()));
      Object_Destroy(info);
    }
  }
  // The test contact is made now, so that it is in the master list.
  (void)TestContact();
}

// The offset 15 has to match the entry in kRoutines that sends CallTestMachine; that entry is
// reached by its code word and has no name in kRoutineNames.
void RequestStandardSystemTest() {
  Semaphore_RunSoon(true, TransitionVector{test_site_code_words::kTestMachineFirst + 15, 0}, 0);
}

// Because iTestMachine is pointed at the copy, a send through that global, such as the test
// list's, reaches the same object as the routines here. With no machine to copy, the result is
// nil.
RAMReference TestMachine_Working() {
  if (!Held(workingMachine) && Held(iTestMachine)) {
    workingMachine = Object_CopyTransient(iTestMachine);
    iTestMachine = workingMachine;
  }
  return workingMachine;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kTestMachineFirst;

// The entries that need a machine take TestMachine_Working() and ignore the self word, so the runs
// write to the transient copy whichever machine was addressed. The two logging entries read and
// set the system's logging mode and touch no machine field.
const Routine kRoutines[] = {
    {kTestMachineFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TestMachine_InstallInto(TestMachine_Working(), Ref(a.words[0])), 0; }},
    {kTestMachineFirst + 2,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TestMachine_CallTestMachine(TestMachine_Working(), W(a.words[0])); }},
    {kTestMachineFirst + 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return GetLoggingMode() != 0; }},
    {kTestMachineFirst + 4,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return SetLoggingMode((a.words[0] & 0xFF) != 0 ? 1 : 0), 0; }},
    {kTestMachineFirst + 5,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return TestMachine_RunOneTest(TestMachine_Working(), Ref(a.words[0]), W(a.words[1])), 0;
     }},
    {kTestMachineFirst + 6,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TestMachine_RunTestSuite(TestMachine_Working(), Ref(a.words[0])), 0; }},
    {kTestMachineFirst + 7,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return TestMachine_RunTestSuites(TestMachine_Working(), Ref(a.words[0])), 0; }},
    {kTestMachineFirst + 8,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // RunTestSuites passes a cancel on once the battery monitor is restored; it is ended here
       // so that the command simply returns.
       QuietlyCancelled([&] { TestMachine_RunTestSuites(TestMachine_Working(), iBasicSystemTestList); });
       return 0;
     }},
    {kTestMachineFirst + 9,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return TestMachine_FillErUp(TestMachine_Working(), W(a.words[0]), Ref(a.words[1])), 0;
     }},
    {kTestMachineFirst + 10, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TestMachine_RunAllTests(TestMachine_Working()), 0; }},
    // The standard run the host asked for, on the user actor.
    {kTestMachineFirst + 15,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       const RAMReference machine = TestMachine_Working();
       // The standard run goes through the dispatcher with the same code that CallTestMachine
       // checks; without a machine nothing is run.
       if (Held(machine)) Send(machine, operation_CallTestMachine, Arguments(kStandardSystemTestCode));
       return 0;
     }},
};
// Each name is tied to its routine by the code word alone, so an offset changed here must change
// in kRoutines as well.
const RoutineName kRoutineNames[] = {
    {"TestMachine_InstallInto", kTestMachineFirst + 1},
    {"TestMachine_CallTestMachine", kTestMachineFirst + 2},
    {"TestMachine_LogIntoDebugger", kTestMachineFirst + 3},
    {"TestMachine_SetLogIntoDebugger", kTestMachineFirst + 4},
    {"TestMachine_RunOneTest", kTestMachineFirst + 5},
    {"TestMachine_RunTestSuite", kTestMachineFirst + 6},
    {"TestMachine_RunTestSuites", kTestMachineFirst + 7},
    {"TestMachine_CommandTea", kTestMachineFirst + 8},
    {"TestMachine_FillErUp", kTestMachineFirst + 9},
    {"TestMachine_RunAllTests", kTestMachineFirst + 10},
};

// Gives the addresses of the globals, not their values, so each name stays tied to its variable
// when the variable is later pointed at another object.
const ImageIndexical kIndexicals[] = {
    {"iTestMachine", &iTestMachine},
    {"iBasicSystemTestList", &iBasicSystemTestList},
    {"iTestCardList", &iTestCardList},
    {"iTestSitePrototypeContact", &iTestSitePrototypeContact},
    {"iTMDialingLocation", &iTMDialingLocation},
    {"iTMSettingUserAnnouncement", &iTMSettingUserAnnouncement},
    {"iLimitTestSuite", &iLimitTestSuite},
    {"iLimitCountTextField", &iLimitCountTextField},
    {"iApplauseSound", &iApplauseSound},
};

}  // namespace

void InstallTestMachineRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
