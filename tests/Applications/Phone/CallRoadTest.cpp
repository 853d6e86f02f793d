/*
 * Runs the phone panel's call handling, from starting, confirming and answering a call to filing
 * its card, and the hookswitch button, password entry and phone field around it. One table of
 * recording routines answers for the server, status, windows and semaphores, and also fills in
 * whatever operations the classes under test do not answer themselves. Those routines append a
 * line to gCalls, naming objects through gNames, and take their answers from globals that a test
 * sets beforehand. Dialing runs to its end inside the creation of the dialing actor, so no
 * scheduler is involved. Tests clear gCalls just before the step they measure and then compare the
 * lines.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "PhoneWorld.h"
#include "../../BuildingBlocks/Text/TextComparison/SortOrderClasses.h"
#include "SystemNumbers.h"
#include "Applications/Phone/DialingActor.h"
#include "Applications/Phone/HookswitchButton.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "BuildingBlocks/Text/HasText.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// The road of a call through the phone panel over recording stand-ins: a
// phone server that can be refused, made active or made to fail, the
// status and its announcement, the confirmation window, and a dialing
// actor that dials at once when it is made (the real actor's Main over a
// semaphore that records being waited on and released).
namespace {

using namespace phone_panel;

inline constexpr ClassNumber kRecorderClass{2490};    // provisional test class
inline constexpr ClassNumber kFieldClass{2491};       // provisional test class: a display field
inline constexpr ClassNumber kTextFieldBase{2492};    // provisional test class: what a phone field inherits
// Each entry of kRecorded takes the code at this base plus its index, and the last test takes the
// two codes just below kActorInitCode. The table must therefore stay short enough to end before
// those.
inline constexpr CodeWord kRecorderFirst = SystemCode(44650);  // to 44689
inline constexpr CodeWord kActorInitCode = SystemCode(44699);

// Maps an object's word to the name it is logged under. The constructor empties it, because object
// words may mean something else in the next test.
std::map<uint32_t, std::string> gNames;
// Read with operator[], so an object that was never entered yields 0, which the callers see as
// nil.
std::map<uint32_t, uint32_t> gFullContacts, gTargets;
RAMReference gSuperview, gLock;
std::vector<std::string> gCalls;
RAMReference gInitiateFailure, gAnswerFailure;
bool gCanInitiate = true, gActive = false, gLowPower = false, gFieldHasCharacters = false;
RAMReference gConfirmationWindow, gUnknownPersonText, gCurrentCard, gConfirmSound, gTouchSound;
// Each entry holds the address of a variable and not its value, so a test can assign gCurrentCard
// or another of them after registration.
const ImageIndexical kTestIndexicals[] = {
    {"iConfirmationWindow", &gConfirmationWindow}, {"iUnknownPersonText", &gUnknownPersonText},
    {"iCurrentCard", &gCurrentCard},               {"iConfirmSound", &gConfirmSound},
    {"iTouchSound", &gTouchSound},
};

// Tries the given names first, then nil, then the characters of a text, and last the bare number.
// A text entered in gNames is therefore logged by its name, while a dialed number shows its
// digits: a text of 5550123 gives "5550123". The existence check comes before the class check, so
// a stale word ends up as "#" and its number.
std::string NameOf(ArgumentWord word) {
  const auto found = gNames.find(uint32_t(word));
  if (found != gNames.end()) return found->second;
  if (word == 0) return "none";
  const RAMReference object{uint32_t(word)};
  if (Object_HasObject(object.Value()) && Object_Implements(object, kTextClass)) return Narrow(TextCharacters(object));
  return "#" + std::to_string(word);
}

// One recorded operation: its number, its routine.
struct Recorded {
  OperationNumber operation;
  NativeRoutine routine;
};

// Returns 0 so that a recording routine can log the call and hand back its result in one
// statement.
ArgumentWord Record(const std::string& what, ArgumentWord s) {
  gCalls.push_back(what + " " + NameOf(s));
  return 0;
}

// Adding 10 to the stringized operation skips the ten characters of "operation_", so
// operation_Announce on the status is logged as "Announce status".
#define RECORD(op) \
  Recorded { op, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Record(#op + 10, s); } }

using native_routine_table::A;
// The position of an entry fixes its routine code, which the constructor and DefineOver both
// compute from the index. An operation that a class under test sends to another object must be
// listed here or be among that class's own.
const Recorded kRecorded[] = {
    {operation_CanInitiateCall, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gCanInitiate; }},
    {operation_InitiateCall,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The line is logged before the failure is raised, so an attempt that fails still shows in
       // gCalls.
       gCalls.push_back("InitiateCall " + NameOf(s) + " " + NameOf(a.words[0]));
       if (!gInitiateFailure.IsNil()) Fail(gInitiateFailure);
       return 0;
     }},
    {operation_AnswerCall,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Logged first for the same reason: a refused answer leaves its "AnswerCall server" line
       // behind.
       Record("AnswerCall", s);
       if (!gAnswerFailure.IsNil()) Fail(gAnswerFailure);
       return 0;
     }},
    {operation_StopCall,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Record("StopCall(" + std::to_string(a.words[0]) + ")", s);
     }},
    {operation_Active, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gActive; }},
    {operation_LowPowerMode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLowPower; }},
    {operation_Level, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 42; }},
    {operation_StatusWindow, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Superview, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSuperview.Value(); }},
    {operation_Target, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gTargets[uint32_t(s)]; }},
    {operation_Lock, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLock.Value(); }},
    {operation_TypeKeys,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first argument is a host pointer to the characters and the second their count. Only
       // the first character is logged, followed by the count, as in "TypeKeys ownLock 7 1".
       const char16_t key = *HostPointer<const char16_t*>(a.words[0]);
       gCalls.push_back("TypeKeys " + NameOf(s) + " " + char(key) + " " + std::to_string(a.words[1]));
       return 0;
     }},
    {kHasCharactersOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gFieldHasCharacters; }},
    {operation_Name,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Makes a new text on each call by widening the logged name byte by byte, so names used
       // this way must be plain ASCII. An object named "Unknown" thus has the same characters as
       // gUnknownPersonText.
       const std::string name = NameOf(s);
       return NewTextOfCharacters(std::u16string(name.begin(), name.end())).Value();
     }},
    {operation_FullContactIfAny, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return gFullContacts[uint32_t(s)]; }},
    {operation_PerformWithConfirmationFancy,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Logs who asks, the text of the choices and the number of the operation to perform on
       // confirmation. It performs nothing itself, so a test plays the user's consent by calling
       // that operation's routine.
       gCalls.push_back("Confirm " + NameOf(s) + " " + NameOf(a.words[1]) + " " + NameOf(a.words[5]) + " " +
                        std::to_string(a.words[2]));
       return 0;
     }},
    {operation_StartPhoneCall,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Logs callee, label, number and flags in that order, with "none" for each nil. The result
       // 1 tells the caller that the call started.
       gCalls.push_back("StartPhoneCall " + NameOf(s) + " " + NameOf(a.words[0]) + " " + NameOf(a.words[1]) + " " +
                        NameOf(a.words[2]) + " " + std::to_string(a.words[3]));
       return 1;
     }},
    {operation_DialEntity,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       gCalls.push_back("DialEntity " + NameOf(s) + " " + NameOf(a.words[0]) + " " + NameOf(a.words[1]));
       return 0;
     }},
    {operation_StopPhoneCall,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Record("StopPhoneCall(" + std::to_string(a.words[0]) + ")", s);
     }},
    {operation_Init, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    RECORD(operation_Announce),
    RECORD(operation_AnnounceQuietly),
    RECORD(operation_Retract),
    RECORD(operation_SetPublicAddress),
    RECORD(operation_SetStatusWindow),
    RECORD(operation_UpdateStatusMessage),
    RECORD(operation_Start),
    RECORD(operation_Stop),
    RECORD(operation_Access),
    RECORD(operation_Release),
    RECORD(operation_CloseAllWindows),
    RECORD(operation_SetMuted),
    RECORD(operation_MoveToStack),
    {operation_SetImage,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Record("SetImage " + NameOf(a.words[0]), s); }},
    {operation_SetName,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Record("SetName " + NameOf(a.words[0]), s); }},
};

// Puts the entries in ascending operation number. DefineOver needs this because it appends the
// recorder's operations after the class's own, which leaves the two runs interleaved by number.
std::vector<MethodEntry> Sorted(std::vector<MethodEntry> operations) {
  std::sort(operations.begin(), operations.end(),
            [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  return operations;
}

// PhoneWorld is the first base, so its classes and heap exist before the constructor body creates
// objects.
class CallRoadTest : public PhoneWorld, public ::testing::Test {
 public:
  CallRoadTest() {
    gCalls.clear();
    gNames.clear();
    gFullContacts.clear();
    gTargets.clear();
    gSuperview = gLock = nilObject;
    gInitiateFailure = gAnswerFailure = nilObject;
    gCanInitiate = true;
    gActive = gLowPower = gFieldHasCharacters = false;
    // The constructor runs once for each test, but the static initializer runs once for the
    // process, so the indexicals are registered a single time.
    static const bool registered = RegisterImageIndexicals(kTestIndexicals);
    (void)registered;
    InstallPhonePanelRoutines();
    InstallPhoneFieldRoutines();
    InstallPhoneCallCardRoutines();
    InstallDialingActorRoutines();
    std::vector<MethodEntry> recorder;
    // Registers the routine and builds its method entry from the same index. DefineOver relies on
    // these codes, so this loop has to run before an object of a class defined that way is used.
    for (uint32_t i = 0; i < std::size(kRecorded); ++i) {
      NativeCodeTable::RegisterSystemRoutine(kRecorderFirst + i, kRecorded[i].routine);
      recorder.push_back(SystemMethod{kRecorded[i].operation.Value(), kNativeMethodKind, kRecorderFirst + i}.Entry());
    }
    world.classes.DefineClass(kRecorderClass, {.precedence = {1}, .operations = Sorted(recorder)});
    // Recorder objects get as many words as a panel because the hookswitch test passes one in the
    // panel's place and writes the panel's field reference into it.
    world.SetFixedWords(kRecorderClass, kPhonePanelFixedWords);
    // The panel, over the recorder for what it does not answer itself.
    DefineOver(kPhonePanelClass, PhonePanelOperations(), kPhonePanelFixedWords);
    DefineOver(kPhoneCallCardClass, PhoneCallCardOperations(), kPhoneCallCardFixedWords);
    DefineOver(kFieldClass, PhoneFieldOperations(), kPhoneFieldFixedWords);
    // The dialing actor dials as soon as it is made.
    NativeCodeTable::RegisterSystemRoutine(kActorInitCode, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // The argument of Init is a host pointer to the new actor's parameters. Its stack size and
      // priority are logged, which gives the line "DialingActor 8192 0".
      const auto* parameters = HostPointer<const NewActorParameters*>(a.words[0]);
      gCalls.push_back("DialingActor " + std::to_string(parameters->stackSize) + " " +
                       std::to_string(parameters->priority));
      // Runs the actor's Main to its end within Init. By the time the code that made the actor
      // goes on to wait, the number has been dialed and the semaphore released.
      DialingActor_Main(native_routine_table::Ref(s), HostPointer<DialSoonData*>(parameters->parameters));
      return 0;
    });
    world.classes.DefineClass(kDialingActorClass,
                              {.precedence = {1},
                               .operations = {SystemMethod{operation_Init.Value(), kNativeMethodKind, kActorInitCode}.Entry()}});
    world.SetFixedWords(kDialingActorClass, 0);
    // The semaphore answers nothing itself, so Access and Release fall to the recorder. Access
    // only logs and returns at once, which keeps the waiting side from blocking in a test without
    // a second running actor.
    DefineOver(kTimeoutSemaphoreClass, {}, kTimeoutSemaphoreFixedWords);

    // The failures and announcements are logged under their own indexical names, so that a check
    // for "Announce i" picks them out.
    iPortIsInUse = Named("iPortIsInUse");
    iCannotOpenPort = Named("iCannotOpenPort");
    iNotEnoughPowerForComms = Named("iNotEnoughPowerForComms");
    iServerAborted = Named("iServerAborted");
    phone_server_indexicals::iTelephoneLineInUse = Named("iTelephoneLineInUse");
    iCommHardwareError = Named("iCommHardwareError");
    iPower = Named("power");
    // One object is both the server list and the server, so calls sent through the list are logged
    // as made on "server".
    iPhoneServerList = server = Named("server");
    iTooManyPhoneDigits = Named("iTooManyPhoneDigits");
    iNoTelephoneNumberAvailable = Named("iNoTelephoneNumberAvailable");
    iPhoneStatus = Named("status");
    iPhoneStatusAnnouncement = Named("announcement");
    iPhoneStatusWindow = Named("statusWindow");
    iIncomingCallWindow = Named("incomingWindow");
    iCallingCardStatusWindow = Named("cardWindow");
    gConfirmationWindow = Named("confirmation");
    iDialDontDialText = Named("iDialDontDialText");
    iEmergencyNumberWarningText = Kept(u"Call the emergency number?");
    // Starts with a character in it, so the later check that the text has been emptied cannot pass
    // merely because it was empty from the beginning.
    iNumberToDial = Kept(u"-");
    gUnknownPersonText = Kept(u"Unknown");
    iDefaultDialingCountry = northAmerica;
    EnterSortOrderClasses(world);
    // The sort order is an object of the classes entered on the line above, so these two steps
    // cannot change places.
    iDefaultSortOrder = MakeUSSortOrder();
    // Made last, once its class is defined and the indexicals hold their objects.
    panel = Object_New(kPhonePanelClass, 0);
    gNames[panel.Value()] = "panel";
    iPhonePanel = panel;
  }
  ~CallRoadTest() {
    // Clears the globals that the saved member does not list, so that none keeps pointing at an
    // object of this test's world.
    iCurrentPhoneCall = iPhoneCallStack = iPhoneStatus = iPhoneStatusAnnouncement = iPhoneStatusWindow = nilObject;
    iIncomingCallWindow = iCallingCardStatusWindow = iDialDontDialText = iEmergencyNumberWarningText = nilObject;
    iTooManyPhoneDigits = iNoTelephoneNumberAvailable = iNumberToDial = nilObject;
    gConfirmationWindow = gUnknownPersonText = gCurrentCard = nilObject;
    iDefaultSortOrder = nilObject;
  }

  // A class answering its own operations and, for the rest, the
  // recorder's.
  void DefineOver(ClassNumber number, std::span<const SystemMethod> own, uint32_t words) {
    // Takes the class's own operations and adds a recorder entry only for numbers not among them.
    // Without that test an operation such as the panel's StartPhoneCall would have two entries,
    // and lookup could reach the recorder in place of the code under test. The precedence names
    // class 1 alone, so nothing is inherited from the class's usual superclasses.
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : own) operations.push_back(m.Entry());
    for (uint32_t i = 0; i < std::size(kRecorded); ++i)
      if (std::none_of(own.begin(), own.end(), [&](const SystemMethod& m) { return m.number == kRecorded[i].operation.Value(); }))
        operations.push_back(SystemMethod{kRecorded[i].operation.Value(), kNativeMethodKind, kRecorderFirst + i}.Entry());
    world.classes.DefineClass(number, {.precedence = {1}, .operations = Sorted(operations)});
    world.SetFixedWords(number, words);
  }

  // Makes a recorder object and enters it in gNames, so that it answers the whole recorded table
  // and appears by name in gCalls.
  static RAMReference Named(const std::string& name) {
    const RAMReference made = Object_New(kRecorderClass, 0);
    gNames[made.Value()] = name;
    return made;
  }

  bool Start(const std::u16string& number, uint32_t flags, RAMReference callee = nilObject,
             RAMReference label = nilObject) {
    // An empty string becomes a nil number and not an empty text, which is how the tests express a
    // call without a number.
    const RAMReference text = number.empty() ? nilObject : Kept(number);
    return PhonePanel_StartPhoneCall(panel, callee, label, text, flags);
  }
  // Matches by prefix and keeps the order of the calls. The prefix must be long enough to tell
  // operations apart: "Start" would also find "StartPhoneCall", so callers ask for "Start status".
  static std::vector<std::string> CallsNamed(const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& call : gCalls)
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
  }

  // Lists the globals that the constructor body assigns and the destructor body does not clear. As
  // a member it is constructed before the first of those assignments and destroyed after the
  // destructor body has finished.
  phone_world::SavedGlobals saved{&iPortIsInUse, &iCannotOpenPort, &iNotEnoughPowerForComms, &iServerAborted,
                                  &phone_server_indexicals::iTelephoneLineInUse, &iCommHardwareError, &iPhoneServerList,
                                  &iPhonePanel, &iPower};
  RAMReference server, panel;
};

TEST_F(CallRoadTest, AStartedCallIsRefusedBeforeItBeginsOrDialedByTheActorWhileTheUserWaits) {
  // Together with the 101-character case this pins the limit from both sides: 100 characters are
  // dialed, one more is refused with an announcement.
  const std::u16string hundred(100, u'5');
  const struct {
    const char* name;
    std::u16string number;
    bool canInitiate, lowPower;
    bool started;
    std::vector<std::string> announced;
  } cases[] = {
      {"100 characters", hundred, true, false, true, {}},
      {"101 characters", hundred + u"5", true, false, false, {"Announce iTooManyPhoneDigits"}},
      {"a line the server cannot take", u"5550123", false, false, false, {}},
      {"too little power", u"5550123", true, true, false, {"Announce iNotEnoughPowerForComms"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    gCanInitiate = c.canInitiate;
    gLowPower = c.lowPower;
    // A call that started leaves its card here, so without this reset the checks for a nil card in
    // the refused cases would see the card of an earlier row.
    iCurrentPhoneCall = nilObject;
    EXPECT_EQ(Start(c.number, kDialAsTyped), c.started);
    // The space after "Announce" leaves out AnnounceQuietly, and the "i" leaves out "Announce
    // announcement". A line that the server cannot take is expected to give no such announcement
    // at all.
    EXPECT_EQ(CallsNamed("Announce i"), c.announced);
    if (!c.started) {
      EXPECT_TRUE(CallsNamed("InitiateCall").empty());
      EXPECT_TRUE(iCurrentPhoneCall.IsNil());
      // A refused call has no actor, semaphore or card to check, so the rest of the loop is for
      // started calls.
      continue;
    }
    // The actor of 8192 bytes at priority 0 dialed the number while the
    // user actor waited on the semaphore it released.
    const std::string number = Narrow(c.number);
    EXPECT_EQ(CallsNamed("DialingActor"), std::vector<std::string>{"DialingActor 8192 0"});
    EXPECT_EQ(CallsNamed("InitiateCall"), std::vector<std::string>{"InitiateCall server " + number});
    // The counts show one release by the dialing side and one wait by the panel, so the user's
    // side neither skips the wait nor waits twice.
    EXPECT_EQ(CallsNamed("Release").size(), 1u);
    EXPECT_EQ(CallsNamed("Access").size(), 1u);
    EXPECT_EQ(CallsNamed("Start status"), std::vector<std::string>{"Start status"});
    EXPECT_EQ(CallsNamed("SetPublicAddress"), std::vector<std::string>{"SetPublicAddress announcement"});
    ASSERT_TRUE(IsPhoneCallCard(iCurrentPhoneCall));
    EXPECT_FALSE(PhoneCallCard_IsIncoming(iCurrentPhoneCall));
    EXPECT_EQ(Narrow(TextCharacters(ReadReferenceField(iCurrentPhoneCall, phone_call_card::kDialedNumber))), number);
  }
}

TEST_F(CallRoadTest, AnEmergencyNumberIsDialedOnlyOnceConfirmedAndThenAsTyped) {
  // Logging is turned on and a call stack supplied so that a filed card would show as MoveToStack.
  // Otherwise its absence after the held-back call would prove nothing.
  PhonePanel_SetFlag(panel, kShouldLogCalls, true);
  iPhoneCallStack = Named("callLog");
  // The flags are 0 and not kDialAsTyped, so the number goes through the dialing rules, where the
  // emergency check is expected to stop it.
  EXPECT_FALSE(Start(u"911", 0));
  EXPECT_TRUE(CallsNamed("InitiateCall").empty());
  // The held-back call's card was never filed.
  EXPECT_TRUE(CallsNamed("MoveToStack").empty());
  EXPECT_TRUE(iCurrentPhoneCall.IsNil());
  // The held number is stored as the country prefix +1, a tab, a quotation mark and the digits.
  // The quotation mark is what later makes the digits be dialed as written.
  EXPECT_EQ(TextCharacters(iNumberToDial), u"+1\t\"911");
  EXPECT_EQ(CallsNamed("Confirm"), std::vector<std::string>{"Confirm confirmation panel iDialDontDialText " +
                                                             std::to_string(operation_DialEmergencyNumber.Value())});
  // Confirming dials the quoted number as written; the number to dial is
  // emptied.
  gCalls.clear();
  // Plays the user's consent by calling the routine whose operation number was handed to the
  // confirmation window.
  PhonePanel_DialEmergencyNumber(panel);
  const std::vector<std::string> dialed = CallsNamed("InitiateCall");
  ASSERT_EQ(dialed.size(), 1u);
  // Looks for the digits inside the logged line and leaves open what else the dialed text holds
  // around them.
  EXPECT_NE(dialed[0].find("911"), std::string::npos) << dialed[0];
  EXPECT_EQ(CallsNamed("MoveToStack").size(), 1u);
  EXPECT_TRUE(CallsNamed("Confirm").empty());
  EXPECT_TRUE(TextCharacters(iNumberToDial).empty());
  // A number after an emergency prefix's digits is held back as well.
  gCalls.clear();
  iCurrentPhoneCall = nilObject;
  EXPECT_FALSE(Start(u"911, 123", 0));
  EXPECT_EQ(CallsNamed("Confirm").size(), 1u);
}

TEST_F(CallRoadTest, ASetupFailureEndsTheCallAndIsToldOnceOrRaisedAgain) {
  // A failure that the panel has no announcement for. It must reach the caller unchanged, while
  // the three known ones are announced and end in a false result.
  const RAMReference other = Named("other");
  const struct {
    RAMReference failure;
    std::vector<std::string> announced;
    bool raisedAgain;
  } cases[] = {
      {iPortIsInUse, {"Announce iTelephoneLineInUse"}, false},
      {iCannotOpenPort, {"Announce iCommHardwareError"}, false},
      {iNotEnoughPowerForComms, {"Announce iNotEnoughPowerForComms"}, false},
      {other, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(NameOf(c.failure.Value()));
    iCurrentPhoneCall = nilObject;
    // Each row needs a fresh offered call, because the failure in the row before gave up its own.
    PhonePanel_StartIncomingCall(panel, nilObject, nilObject);
    ASSERT_TRUE(IsPhoneCallCard(iCurrentPhoneCall));
    EXPECT_TRUE(PhoneCallCard_IsIncoming(iCurrentPhoneCall));
    // Cleared after the call has been offered, so only what answering it causes is counted.
    gCalls.clear();
    gAnswerFailure = c.failure;
    // Begins as true so that a false afterwards can come only from the panel's answer. When the
    // failure is raised again the assignment never happens, and the value is not checked.
    bool started = true;
    // Try gives back the raised object, or nil when nothing was raised, so one comparison covers
    // both kinds of row.
    const RAMReference raised = Try([&] { started = Start(u"", kAnswerIncomingCall); });
    EXPECT_EQ(raised, c.raisedAgain ? c.failure : nilObject);
    if (!c.raisedAgain) {
      EXPECT_FALSE(started);
    }
    EXPECT_EQ(CallsNamed("Announce i"), c.announced);
    // The offered call was given up: the clock stopped and the
    // announcement retracted.
    EXPECT_EQ(CallsNamed("Retract"), std::vector<std::string>{"Retract announcement"});
    EXPECT_EQ(CallsNamed("Stop status"), std::vector<std::string>{"Stop status"});
  }
  // Answering without a failure answers and is true.
  gAnswerFailure = nilObject;
  gCalls.clear();
  EXPECT_TRUE(Start(u"", kAnswerIncomingCall));
  EXPECT_EQ(CallsNamed("AnswerCall"), std::vector<std::string>{"AnswerCall server"});
  EXPECT_TRUE(CallsNamed("InitiateCall").empty());
}

TEST_F(CallRoadTest, TheCallsCardIsKeptOnlyWhenLoggedAndAnUnknownCallerTakesItsPlaceholder) {
  const RAMReference stack = Named("stack");
  const RAMReference real = Named("realFull");
  // Tells whether the caller has no full contact, one made for this call, or one that is in the
  // contacts list.
  enum Full { kNoFull, kPlaceholder, kReal };
  iContactsMasterList = Object_New(kObjectListClass, 0);
  // The list holds only the real contact, and that membership is what sets it apart from a
  // placeholder. Both callers are named "Unknown", so a check by name alone would destroy a real
  // contact.
  ObjectMethod(iContactsMasterList.Value(), kAddAtOperation, Arguments(1, real.Value()));
  const struct {
    const char* name;
    bool incoming, logged;
    std::u16string number;
    std::string callerName;
    Full fullKind;
    // A card stays only if it is logged and has a number or an incoming caller. The full contact
    // goes only when it is a placeholder and its card goes too.
    bool cardStays, fullStays;
  } cases[] = {
      {"outgoing without a number", false, false, u"", "", kNoFull, false, true},
      {"outgoing without a number, logged", false, true, u"", "", kNoFull, false, true},
      {"outgoing, logged", false, true, u"5550123", "", kNoFull, true, true},
      {"outgoing, not logged", false, false, u"5550123", "", kNoFull, false, true},
      {"incoming from the unknown caller, not logged", true, false, u"", "Unknown", kPlaceholder, false, false},
      {"incoming from the unknown caller, logged", true, true, u"", "Unknown", kPlaceholder, true, true},
      {"incoming from a real contact named as the unknown", true, false, u"", "Unknown", kReal, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference card = Object_New(kPhoneCallCardClass, 0);
    PhoneCallCard_SetIsIncoming(card, c.incoming);
    if (!c.number.empty()) PhoneCallCard_SetDialedNumber(card, Kept(c.number));
    // A card counts as logged here by having a stack to be filed in; the panel's logging flag is
    // not touched.
    if (c.logged) WriteReferenceField(card, phone_call_card::kStack, stack);
    // A placeholder is made for each call: the unlogged one goes with it.
    const RAMReference full = c.fullKind == kReal ? real : c.fullKind == kPlaceholder ? Named("placeholderFull") : nilObject;
    if (!c.callerName.empty()) {
      const RAMReference caller = Named(c.callerName);
      gFullContacts[caller.Value()] = full.Value();
      WriteReferenceField(card, phone_call_card::kCaller, caller);
    }
    iCurrentPhoneCall = card;
    PhonePanel_ProcessPhoneCallCard(panel);
    EXPECT_TRUE(iCurrentPhoneCall.IsNil());
    // A card that is not kept is destroyed and not merely dropped, so its word no longer names an
    // object.
    EXPECT_EQ(Object_HasObject(card.Value()), c.cardStays);
    if (c.cardStays) {
      // 42 is the recorder's answer to Level, so this shows that the call's length was read from
      // the status and stored on the card.
      EXPECT_EQ(ReadWordField(card, phone_call_card::kDuration), 42u);
    }
    if (!full.IsNil()) {
      EXPECT_EQ(Object_HasObject(full.Value()), c.fullStays);
    }
  }
  // The destructor does not clear this global, so the test does it itself.
  iContactsMasterList = nilObject;
}

TEST_F(CallRoadTest, TheHookswitchDoesWhatThePhonesStateAsks) {
  // This class has the phone field's own operations, but whether it holds characters is answered
  // from gFieldHasCharacters. The dialed mark and the contents can thus be set independently.
  const RAMReference field = Object_New(kFieldClass, 0);
  WriteReferenceField(panel, phone_panel::kField, field);
  // The phone's state: active, ringing, dialed, idle.
  gActive = true;
  EXPECT_EQ(PhonePanel_GetPhoneState(panel), kPhoneActive);
  gActive = false;
  iCurrentPhoneCall = Object_New(kPhoneCallCardClass, 0);
  PhoneCallCard_SetIsIncoming(iCurrentPhoneCall, true);
  EXPECT_EQ(PhonePanel_GetPhoneState(panel), kPhoneRinging);
  iCurrentPhoneCall = nilObject;
  PhoneField_SetWasDialed(field, true);
  EXPECT_EQ(PhonePanel_GetPhoneState(panel), kPhoneIdle);  // dialed, but nothing left in the field
  gFieldHasCharacters = true;
  EXPECT_EQ(PhonePanel_GetPhoneState(panel), kPhoneDialed);
  EXPECT_TRUE(PhoneField_WasDialed(field));

  // What a tap does, by the state and the current card.
  const RAMReference recorder = Named("rpanel");
  WriteReferenceField(recorder, phone_panel::kField, nilObject);
  const RAMReference labelled = Object_New(kPhoneCallCardClass, 0), withCaller = Object_New(kPhoneCallCardClass, 0),
                     bare = Object_New(kPhoneCallCardClass, 0);
  // With both a callee and a label the card is dialed as an entity, which leaves the choice of
  // number to DialEntity.
  WriteReferenceField(labelled, phone_call_card::kCallee, Named("Ann"));
  WriteReferenceField(labelled, phone_call_card::kPhoneLabel, Named("home"));
  WriteReferenceField(withCaller, phone_call_card::kCaller, Named("Bob"));
  // Differs from the 4155550123 passed in the same row, so the expected 5550199 shows that the
  // card's number wins over the field's.
  PhoneCallCard_SetDialedNumber(withCaller, Kept(u"5550199"));
  const std::string dialAsTyped = std::to_string(kDialAsTyped);
  const struct {
    const char* name;
    uint32_t state;
    RAMReference card;
    std::u16string field;
    std::vector<std::string> calls;
  } cases[] = {
      {"active hangs up", kPhoneActive, nilObject, u"", {"StopPhoneCall(1) rpanel"}},
      {"ringing answers", kPhoneRinging, nilObject, u"",
       {"StartPhoneCall rpanel none none none " + std::to_string(kAnswerIncomingCall)}},
      {"idle, a card with a label", kPhoneIdle, labelled, u"", {"DialEntity rpanel Ann home"}},
      {"dialed, a card with a caller", kPhoneDialed, withCaller, u"4155550123",
       {"StartPhoneCall rpanel none none 5550199 " + dialAsTyped}},
      {"idle, a card without a caller", kPhoneIdle, bare, u"", {"Announce iNoTelephoneNumberAvailable"}},
      {"dialed, the field", kPhoneDialed, nilObject, u"4155550123",
       {"StartPhoneCall rpanel none none 4155550123 " + dialAsTyped}},
      {"idle, an empty field", kPhoneIdle, nilObject, u"",
       {"StartPhoneCall rpanel none none none " + std::to_string(kDialQuietly)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gCalls.clear();
    // The button finds the card through the iCurrentCard indexical, which reads this variable. Nil
    // sends it to the number in the field.
    gCurrentCard = c.card;
    HookswitchButton_Act(recorder, c.state, c.field.empty() ? nilObject : Kept(c.field));
    // Compares the whole log, so an additional call fails the row just as a missing one does.
    EXPECT_EQ(gCalls, c.calls);
  }
}

// The panel's flags fill two bytes from the most significant bit: drawName
// to shouldNotifyOnCall, then passwordMode to useDialLeftMargin.
TEST_F(CallRoadTest, ThePanelsFlagsFillTwoBytesFromTheTop) {
  const struct {
    Flag flag;
    // Counted from the byte that holds kDrawName, so the table does not depend on where the flags
    // lie in the panel. For example, kShouldLogCalls is the seventh flag of byte 0: 0x80 shifted
    // right by 6 is 0x02.
    uint32_t byte;
    uint8_t mask;
  } flags[] = {
      {kDrawName, 0, 0x80},        {kShouldLogCalls, 0, 0x02},    {kShouldNotifyOnCall, 0, 0x01},
      {kPasswordMode, 1, 0x80},    {kUseDialLeftMargin, 1, 0x02},
  };
  const uint32_t first = kDrawName.byte;
  for (const auto& f : flags) {
    SCOPED_TRACE(int(f.mask));
    PhonePanel_SetFlag(panel, f.flag, true);
    // Compares the entire byte and not just the flag's bit, so setting a neighbouring flag by
    // mistake is noticed. This needs the byte to be zero beforehand, which the clearing at the end
    // of each round keeps true.
    EXPECT_EQ(ReadByteField(panel, first + f.byte), f.mask);
    EXPECT_TRUE(PhonePanel_Flag(panel, f.flag));
    PhonePanel_SetFlag(panel, f.flag, false);
    EXPECT_EQ(ReadByteField(panel, first + f.byte), 0u);
  }
  // The card's one flag is the top bit of its byte.
  const RAMReference card = Object_New(kPhoneCallCardClass, 0);
  PhoneCallCard_SetIsIncoming(card, true);
  EXPECT_EQ(ReadByteField(card, phone_call_card::kIsIncoming.byte), 0x80u);
}

// In password mode a key empties the field or adds a mask character to it
// and goes to the lock: the panel's own target when that is a lock, else
// the lock of the target of the panel's superview; any other key beeps
// and goes nowhere.
TEST_F(CallRoadTest, APasswordKeyEmptiesOrMasksTheFieldAndGoesToTheLock) {
  const RAMReference field = Kept(u"**");
  WriteReferenceField(panel, phone_panel::kField, field);
  // The lock has no operations of its own here, so TypeKeys is logged and Lock is answered by the
  // recorder with gLock.
  DefineOver(kLockClass, {}, 1);
  DefineOver(kHasLockClass, {}, 1);
  gLock = Object_New(kLockClass, 0);
  gNames[gLock.Value()] = "ownersLock";
  const RAMReference holder = Object_New(kHasLockClass, 0);
  gSuperview = Named("superview");
  // Lays the longer route to a lock: the panel's superview, that view's target, and the target's
  // lock. The panel itself has no entry in gTargets yet, so its own target is nil.
  gTargets[gSuperview.Value()] = holder.Value();
  EXPECT_EQ(PhonePanel_TargetLock(panel), gLock);
  // A digit adds one mask character, so two become three. The characters # and * and the control
  // codes 3, 8, 13 and 27 empty the field, yet are still passed on to the lock. A letter leaves
  // the field alone and honks.
  const struct {
    uint32_t key;
    std::u16string field;
    bool given;
  } cases[] = {
      {u'5', u"***", true}, {u'#', u"", true}, {u'*', u"", true}, {3, u"", true},
      {8, u"", true},       {13, u"", true},   {27, u"", true},   {u'a', u"**", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // Every row starts again from two mask characters, so the rows do not depend on their order.
    ReplaceTextWithCharacters(field, u"**", 2);
    gCalls.clear();
    // The honk counter runs on from row to row, so only the difference from this reading is
    // compared.
    const uint32_t honks = phone_world::gHonks;
    PhonePanel_HandlePassword(panel, c.key);
    EXPECT_EQ(TextCharacters(field), c.field);
    EXPECT_EQ(CallsNamed("TypeKeys").size(), c.given ? 1u : 0u);
    EXPECT_EQ(phone_world::gHonks - honks, c.given ? 0u : 1u);
  }
  // The panel's own lock comes first.
  const RAMReference own = Object_New(kLockClass, 0);
  gNames[own.Value()] = "ownLock";
  gTargets[panel.Value()] = own.Value();
  gCalls.clear();
  PhonePanel_HandlePassword(panel, u'7');
  EXPECT_EQ(CallsNamed("TypeKeys"), std::vector<std::string>{"TypeKeys ownLock 7 1"});
  // Without a superview whose target has a lock, there is none.
  gSuperview = nilObject;
  // The panel's own target is still ownLock at this point. A nil result therefore shows that
  // PhonePanel_TargetLock follows the superview route alone, and that the preference for the
  // panel's own lock is applied outside it.
  EXPECT_TRUE(PhonePanel_TargetLock(panel).IsNil());
}

// The hook-switch's image and name are element and line (state) of the
// image list and the label text, each time it shows or idles, unless they
// are static.
TEST_F(CallRoadTest, TheHookswitchsImageAndNameFollowThePhonesState) {
  InstallHookswitchButtonRoutines();
  // With no operations of its own the button's SetImage and SetName are logged, while
  // HookswitchButton_FollowState is called directly.
  DefineOver(kHookswitchButtonClass, {}, kHookswitchButtonFixedWords);
  const RAMReference button = Object_New(kHookswitchButtonClass, 0);
  gNames[button.Value()] = "button";
  gTargets[button.Value()] = panel.Value();
  iHookswitchImages = Object_New(kObjectListClass, 0);
  // Appends each image at count plus one, since list positions start at 1. The images and the
  // label lines must follow the same order of states: the dialed state takes the third of each,
  // dialedImage and "Redial".
  for (const char* name : {"idleImage", "activeImage", "dialedImage", "ringingImage"})
    ObjectMethod(iHookswitchImages.Value(), kAddAtOperation,
                 Arguments(uint32_t(ObjectMethod(iHookswitchImages.Value(), operation_Count)) + 1, Named(name).Value()));
  iHookswitchLabelText = Kept(u"Dial\nHang up\nRedial\nAnswer");
  const RAMReference field = Object_New(kFieldClass, 0);
  WriteReferenceField(panel, phone_panel::kField, field);
  const struct {
    const char* name;
    bool active, incoming, dialed;
    std::vector<std::string> calls;
  } cases[] = {
      {"idle", false, false, false, {"SetImage idleImage button", "SetName Dial button"}},
      {"active", true, false, false, {"SetImage activeImage button", "SetName Hang up button"}},
      {"dialed", false, false, true, {"SetImage dialedImage button", "SetName Redial button"}},
      {"ringing", false, true, false, {"SetImage ringingImage button", "SetName Answer button"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gActive = c.active;
    iCurrentPhoneCall = nilObject;
    if (c.incoming) {
      iCurrentPhoneCall = Object_New(kPhoneCallCardClass, 0);
      PhoneCallCard_SetIsIncoming(iCurrentPhoneCall, true);
    }
    // Writes the state word directly, because PhoneField_SetWasDialed with false would also delete
    // the field's text.
    WriteWordField(field, phone_field::kDialState, c.dialed ? phone_field::kDialed : phone_field::kTyped);
    // The dialed state needs characters in the field as well as the dialed mark, so both follow
    // the row's flag.
    gFieldHasCharacters = c.dialed;
    gCalls.clear();
    HookswitchButton_FollowState(button);
    EXPECT_EQ(gCalls, c.calls);
  }
  // With the static flag set the same call must leave image and name alone, which the empty log
  // below confirms.
  HookswitchButton_SetStaticNameAndImage(button, true);
  gCalls.clear();
  HookswitchButton_FollowState(button);
  EXPECT_TRUE(gCalls.empty());
  // The destructor does not clear the images and the label text, so they are released here.
  iHookswitchImages = iHookswitchLabelText = iCurrentPhoneCall = nilObject;
}

// The phone field takes only a phone number's characters, at most 253 of
// one call, and the first character typed after a call replaces the number
// dialed (the text field it inherits from keeps the characters here).
std::u16string gFieldText;
TEST_F(CallRoadTest, ThePhoneFieldTakesANumbersCharactersAndStartsANewNumberAfterACall) {
  // Takes the inherited AppendCharacters, with a host pointer and a count as arguments, and keeps
  // what the phone field lets through. What reaches gFieldText has already passed the field's
  // filter.
  NativeCodeTable::RegisterSystemRoutine(kActorInitCode - 1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
    gFieldText.append(HostPointer<const char16_t*>(a.words[0]), uint32_t(a.words[1]));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kActorInitCode - 2, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
    gFieldText.clear();
    return 0;
  });
  world.classes.DefineClass(
      kTextFieldBase,
      {.precedence = {1},
       .operations = Sorted({SystemMethod{operation_DeleteText.Value(), kNativeMethodKind, kActorInitCode - 2}.Entry(),
                             SystemMethod{operation_AppendCharacters.Value(), kNativeMethodKind, kActorInitCode - 1}.Entry()})});
  world.SetFixedWords(kTextFieldBase, kPhoneFieldFixedWords);
  std::vector<MethodEntry> own;
  for (const SystemMethod& m : PhoneFieldOperations()) own.push_back(m.Entry());
  // Unlike the classes made by DefineOver, this one has a superclass before class 1. The phone
  // field's operations can then pass accepted text on to the inherited ones, and an operation
  // neither class answers does not fall to the recorder.
  world.classes.DefineClass(kPhoneFieldClass, {.precedence = {kTextFieldBase.Value(), 1}, .operations = Sorted(own)});
  world.SetFixedWords(kPhoneFieldClass, kPhoneFieldFixedWords);
  const RAMReference field = Object_New(kPhoneFieldClass, 0);
  gFieldText.clear();
  // Sends the operation through dispatch, so the phone field's own method runs before the
  // inherited one.
  const auto type = [&](const std::u16string& characters) {
    ObjectMethod(field.Value(), operation_AppendCharacters,
                 Arguments(HostWord(characters.data()), uint32_t(characters.size())));
  };
  // The rows build on each other: the expected field is everything kept so far. Input is taken or
  // refused as a whole, so "5x" leaves "4" and honks once, not once per character. After a call
  // "7" replaces the old text, whereas "q" is refused and changes nothing.
  const struct {
    const char* name;
    bool dialedBefore;
    std::u16string typed, field;
    uint32_t honks;
  } cases[] = {
      {"a digit", false, u"4", u"4", 0},
      {"a letter", false, u"a", u"4", 1},
      {"a digit and a letter", false, u"5x", u"4", 1},
      {"the punctuation of numbers", false, u"(15) 555-0123 '\"+,./*#", u"4(15) 555-0123 '\"+,./*#", 0},
      {"a digit after a call", true, u"7", u"7", 0},
      {"a letter after a call", true, u"q", u"7", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.dialedBefore) PhoneField_SetWasDialed(field, true);
    const uint32_t honks = phone_world::gHonks;
    type(c.typed);
    EXPECT_EQ(gFieldText, c.field);
    EXPECT_EQ(phone_world::gHonks - honks, c.honks);
    // Accepted typing ends the dialed state, but a refused letter keeps it, so the number can
    // still be redialed. Only the low byte of the result carries the boolean.
    EXPECT_EQ(ObjectMethod(field.Value(), operation_WasDialed) & 0xFF, c.dialedBefore && c.honks != 0 ? 1u : 0u);
  }
  // 300 characters in one call append 253.
  gFieldText.clear();
  // The surplus of 47 characters is dropped without refusing the rest, unlike a wrong character,
  // which refuses the whole input.
  type(std::u16string(300, u'8'));
  EXPECT_EQ(gFieldText, std::u16string(253, u'8'));
  // Deleting is typing: the number is no longer offered for redialing.
  PhoneField_SetWasDialed(field, true);
  // Taking the mark away deletes the 253 characters through the inherited DeleteText; setting it
  // on the line before left them in place.
  PhoneField_SetWasDialed(field, false);
  EXPECT_TRUE(gFieldText.empty());
  EXPECT_EQ(ReadWordField(field, phone_field::kDialState), uint32_t(phone_field::kTyped));
}

}  // namespace
