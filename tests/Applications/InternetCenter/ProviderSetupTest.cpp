// The provider set-ups over the linked classes: the values derived from the
// e-mail address and the stored values that win over them, the checks of
// each step, the mailbox, mail server, name server and dial-up means found
// or copied from the prototypes when editing starts, the prompt-for-password
// switch under the password steps, and the fixed-domain set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/InternetCenter/CustomProviderSetup.h"
#include "Applications/InternetCenter/DefaultProviderSetup.h"
#include "Applications/InternetCenter/InternetCenterRoutines.h"
#include "Applications/InternetCenter/NetcomProviderSetup.h"
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"
#include "BuildingBlocks/Text/Text.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/Means.h"
#include "Communications/MailFramework/POPServiceInfo.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "../../BuildingBlocks/Text/TextWorld.h"
#include "SystemNumbers.h"
#include "ViewSystem/AttributeEditors/EditAttributeClient.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

// A recorder: the announcements, the switch, a step's control and the
// contact-making provider below are of this class or derived from it.
constexpr ClassNumber kRecorderClass{2810};        // provisional test class
constexpr ClassNumber kContactProviderClass{2811};  // provisional test class: a provider that records its contact
// Offsets 0 to 6 go to the seven routines of the recorder's table and offset 10 to the contact
// provider. A table grown to eleven entries would reach offset 10 and claim the provider's code.
constexpr CodeWord kRecorderCode = SystemCode(49660);  // to 49679

// What the native routines share with the tests. The routines are lambdas without captures and
// cannot reach the fixture, so this state is static and outlives each test; the fixture sets it up
// and resets it.
struct Recorded {
  // Calls in the order they were made. Tests clear the list just before the action they check, so
  // that calls from setting up do not count.
  static inline std::vector<std::string> calls;
  static inline RAMReference superview;  // what a control answers as its superview
  static inline RAMReference text;       // and as its text
  static inline RAMReference setupSeen;  // the target a provider's contact was made under
};

std::string Name(RAMReference object);
// Cuts each character to one byte, which suits the plain ASCII of these cases. It is used for
// trace messages, not for comparing values.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

uint32_t Call(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// Builds a world with the linked classes, puts recorders where the set-ups look for their
// announcements and prompt switch, and makes prototype lists to copy from. A typical test gets a
// set-up from Editing, drives it with Set, Accept or Call, then reads back values, the provider's
// lists or Recorded::calls.
class ProviderSetupTest : public ::testing::Test {
 protected:
  // Declared first, so it is ready before the constructor body runs and is destroyed after the
  // destructor body has cleared the globals.
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
  RAMReference badEmail, badIP, promptSwitch, control, superview;

  // The order matters: classes and routines are defined first, then the word counts are set, and
  // then objects are made. The prototypes come last because they need the text, service, means and
  // list classes.
  ProviderSetupTest() {
    cluster = gCurrentCluster = world.NewCluster();
    text_world::DefineTextClasses(world, false);
    text_world::MakeTextObjects();
    InstallPostOfficeRoutines();
    InstallHasPhoneNumberRoutines();
    EnterEditAttributeClientRoutines();
    EnterInternetCenterRoutines();
    DefineRecorders();
    world.classes.BindLateRoutines();
    world.SetFixedWords(kObjectListClass, 0);
    for (auto [k, words] : {std::pair{kInternetProviderClass, 6u}, {kInternetServiceInfoClass, 4u},
                            {kPOPServiceInfoClass, 7u}, {kSMTPServiceInfoClass, 5u}, {kDNSServiceInfoClass, 4u},
                            {kMeansClass, 2u}, {kDialupPPPMeansClass, 8u}, {kDefaultProviderSetupClass, 7u},
                            {kCustomProviderSetupClass, 8u}, {kNetcomProviderSetupClass, 8u}})
      world.SetFixedWords(k, words);
    // These recorders are instances of one class, so a recorded call is told apart by the object's
    // number in its name, not by its class.
    badEmail = Recorder();
    badIP = Recorder();
    promptSwitch = Recorder();
    control = Recorder();
    superview = Recorder();
    // The set-ups reach their announcements and the switch through these globals, so replacing
    // them sends those calls to the recorders.
    iBadEmailAddress = badEmail;
    iBadIPAddress = badIP;
    ipSetupPromptForPasswordSwitch = promptSwitch;
    Recorded::superview = superview;
    // The destructor resets the shared references but not this list, so calls left by an earlier
    // test are dropped here.
    Recorded::calls.clear();
    MakePrototypes();
  }
  ~ProviderSetupTest() override {
    // These globals outlive the fixture while the objects they name belong to its world. Left set,
    // they would hand the next test references into a world that is gone.
    for (RAMReference* r : {&iBadEmailAddress, &iBadIPAddress, &ipSetupPromptForPasswordSwitch,
                            &iInternetServiceInfoPrototypes, &iInternetMeansPrototypes, &Recorded::superview,
                            &Recorded::text, &Recorded::setupSeen})
      *r = nilObject;
    text_world::ForgetTextObjects();
    gCurrentCluster = nilObject;
  }

  // Defines the two test classes. Each routine is registered under a code number, a method entry
  // ties an operation to that code, and the class is defined from the entries.
  void DefineRecorders() {
    struct Routine {
      OperationNumber operation;
      NativeRoutine routine;
    };
    const Routine routines[] = {
        {operation_Announce, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note(s, "Announce", 0); }},
        {operation_Retract, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Note(s, "Retract", 0); }},
        {operation_SetTarget, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Note(s, "SetTarget", a.words[0]); }},
        {operation_SetTargetAttribute,
         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Note(s, "SetTargetAttribute", a.words[0]); }},
        {operation_SwitchContainer,
         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Note(s, "SwitchContainer", a.words[0]); }},
        {operation_Superview, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Recorded::superview.Value(); }},
        {operation_CopyText, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Recorded::text.Value(); }},
    };
    std::vector<MethodEntry> entries;
    for (uint32_t i = 0; i < std::size(routines); ++i) {
      // The registration and the entry must use the same offset, as the code number is the one
      // link between operation and routine. A new row in the table gets its code from its
      // position.
      NativeCodeTable::RegisterSystemRoutine(kRecorderCode + i, routines[i].routine);
      entries.push_back(NativeEntry(routines[i].operation.Value(), kRecorderCode + i));
    }
    // Sorting after the codes are given out is harmless, since each entry carries its code with
    // it. The table above can therefore stand in any order.
    Sort(entries);
    world.classes.DefineClass(kRecorderClass, {.precedence = {kRecorderClass.Value(), 1}, .operations = entries});
    world.SetFixedWords(kRecorderClass, 0);
    // The provider's contact is made while the set-up still edits it.
    NativeCodeTable::RegisterSystemRoutine(kRecorderCode + 10, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // The argument is written as a plain number rather than through Name, so a call with 1 reads
      // "FindOrMakeProviderContact(1)".
      Recorded::calls.push_back("FindOrMakeProviderContact(" + std::to_string(a.words[0]) + ")");
      (void)s;
      return 0;
    });
    std::vector<MethodEntry> provider = {NativeEntry(operation_FindOrMakeProviderContact.Value(), kRecorderCode + 10)};
    // The class stands before kInternetProviderClass in its precedence, so it adds its recording
    // method and otherwise behaves as a provider the set-ups can edit.
    world.classes.DefineClass(kContactProviderClass, {.precedence = {kContactProviderClass.Value(),
                                                                     kInternetProviderClass.Value(), 1},
                                                      .operations = provider});
    // The same 6 words as kInternetProviderClass, since this class adds a method but no field of
    // its own. The two counts must change together.
    world.SetFixedWords(kContactProviderClass, 6);
  }
  // Puts the entries in ascending order of operation number. The contact provider's list has a
  // single entry and does not need it.
  static void Sort(std::vector<MethodEntry>& entries) {
    std::sort(entries.begin(), entries.end(),
              [](const MethodEntry& a, const MethodEntry& b) { return a.Number() < b.Number(); });
  }
  // Writes one call as receiver, operation and argument, for example "#123.SetTarget(#456)". An
  // argument of 0 reads "(nil)", which is how Announce and Retract appear, as their routines pass
  // 0. The answer 0 is handed straight back as the routine's own result.
  static ArgumentWord Note(ArgumentWord self, const char* what, ArgumentWord argument) {
    Recorded::calls.push_back(Name(Ref(self)) + "." + what + "(" + Name(Ref(argument)) + ")");
    return 0;
  }

  RAMReference Recorder() { return Object_NewTransient(kRecorderClass, kNoInitParameters); }

  static RAMReference Text(const std::u16string& characters) { return NewTextOfCharacters(characters); }
  // Missing texts come out as "<nil>" and empty ones as an empty string, a difference several
  // tests rely on.
  static std::u16string Of(RAMReference text) { return Exists(text) ? TextCharacters(text) : u"<nil>"; }
  static std::u16string Of(uint32_t word) { return Of(RAMReference(word)); }
  static bool Exists(RAMReference o) { return !o.IsNil() && Object_HasObject(o.Value()); }

  // Makes a service of the given class and writes its fields directly, without going through a
  // set-up. With no host given, the host field is left unwritten, so it reads as nil rather than
  // as an empty text.
  RAMReference Info(ClassNumber kind, uint32_t type, const std::u16string& host = u"") {
    const RAMReference info = Object_NewTransient(kind, kNoInitParameters);
    WriteWordField(info, internet_service_info_fields::kServiceType, type);
    if (!host.empty()) WriteReferenceField(info, internet_service_info_fields::kHostName, Text(host));
    return info;
  }

  // The prototypes: a service of another type and a means of another kind
  // first, so that finding by type and kind is what picks the copies.
  RAMReference popPrototype, smtpPrototype, dnsPrototype, dialupPrototype;
  // The service list runs 119, 53, 25, 110, which differs from the order in which a set-up adds
  // its copies. The lists do not own their members; the four prototypes a set-up should copy are
  // also kept in fields, so tests can check that the originals were left alone.
  void MakePrototypes() {
    iInternetServiceInfoPrototypes = ObjectList_NewNonOwningList();
    popPrototype = Info(kPOPServiceInfoClass, 110);
    smtpPrototype = Info(kSMTPServiceInfoClass, 25);
    dnsPrototype = Info(kDNSServiceInfoClass, 53, u"0.0.0.0");
    for (RAMReference p : {Info(kInternetServiceInfoClass, 119), dnsPrototype, smtpPrototype, popPrototype})
      list_support::Send(iInternetServiceInfoPrototypes, kAddLastOperation, Arguments(p.Value()));
    iInternetMeansPrototypes = ObjectList_NewNonOwningList();
    dialupPrototype = Object_NewTransient(kDialupPPPMeansClass, kNoInitParameters);
    // The plain means stands first, so a set-up that simply took the first entry would end up with
    // the wrong class.
    for (RAMReference p : {Object_NewTransient(kMeansClass, kNoInitParameters), dialupPrototype})
      list_support::Send(iInternetMeansPrototypes, kAddLastOperation, Arguments(p.Value()));
  }

  RAMReference Provider(ClassNumber kind = kInternetProviderClass) {
    return Object_NewTransient(kind, kNoInitParameters);
  }
  // A set-up of the class editing the provider, editing started.
  RAMReference Editing(RAMReference provider, ClassNumber kind = kDefaultProviderSetupClass) {
    // The target must be there before StartEditing, which looks through the target's services and
    // means and adds the missing ones.
    const RAMReference setup = Object_NewTransient(kind, kNoInitParameters);
    Call(setup, operation_SetEditStepsTarget, Arguments(provider.Value()));
    Call(setup, operation_StartEditing);
    return setup;
  }
  // A null value makes no call at all, leaving the attribute unset. An empty string is different:
  // it does reach the setter, as an empty text.
  void Set(RAMReference setup, OperationNumber setter, const char16_t* value) {
    if (value != nullptr) Call(setup, setter, Arguments(Text(value).Value()));
  }
  // Offers a value to the step for the given attribute, as when the user leaves it. The answer is
  // a flag in the low byte, so the higher bits are masked off before the test.
  bool Accept(RAMReference setup, OperationNumber attribute, const std::u16string& value) {
    return (Call(setup, operation_AcceptEdit, Arguments(Text(value).Value(), 0u, attribute.Value())) & 0xFF) != 0;
  }
  // The position counts from 1, as in the list routines.
  static uint32_t TypeAt(RAMReference list, uint32_t i) {
    return Call(list_support::AtOf(list, i), operation_ServiceType);
  }
};

// Keeps the last five decimal digits of the object's number, without leading zeros: 1234567
// becomes "#34567" and 100007 becomes "#7". Numbers that differ by a multiple of 100000 would
// share a name.
std::string Name(RAMReference object) {
  if (object.IsNil()) return "nil";
  return "#" + std::to_string(object.Value() % 100000);
}

// Each row stores some values, leaves the null ones unset, and then compares what the four getters
// show.
TEST_F(ProviderSetupTest, EmptyValuesAreDerivedFromTheAddressAndStoredOnesWin) {
  // The rows fix the order of fallbacks. A POP host of "pop.d" also shows as the SMTP host, ahead
  // of the domain "d", but an SMTP host does not flow back to POP. The dial-up account follows the
  // POP account "uone" before the address's "user.one". An address "u" with no @ yields an account
  // but no host.
  const struct {
    const char16_t* email;
    const char16_t* popAccount;
    const char16_t* popHost;
    const char16_t* smtpHost;
    const char16_t* meansAccount;
    const char16_t* shown[4];  // POP account, POP host, SMTP host, dial-up account
  } cases[] = {
      {u"u@d", nullptr, nullptr, nullptr, nullptr, {u"u", u"d", u"d", u"u"}},
      {u"u@d", nullptr, u"pop.d", nullptr, nullptr, {u"u", u"pop.d", u"pop.d", u"u"}},
      {u"u@d", nullptr, nullptr, u"smtp.d", nullptr, {u"u", u"d", u"smtp.d", u"u"}},
      {u"u@d", nullptr, nullptr, nullptr, u"dial", {u"u", u"d", u"d", u"dial"}},
      {u"user.one@d", u"uone", nullptr, nullptr, nullptr, {u"uone", u"d", u"d", u"uone"}},
      {u"u", nullptr, nullptr, nullptr, nullptr, {u"u", u"<nil>", u"<nil>", u"u"}},
      {nullptr, nullptr, nullptr, nullptr, nullptr, {u"<nil>", u"<nil>", u"<nil>", u"<nil>"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email == nullptr ? std::string("no address") : Narrow(c.email));
    // A fresh provider for each row, so values stored by one row cannot hide a derivation in the
    // next.
    const RAMReference setup = Editing(Provider());
    Set(setup, operation_SetEmailAddress, c.email);
    Set(setup, operation_SetPOPAccountName, c.popAccount);
    Set(setup, operation_SetPOPHostName, c.popHost);
    Set(setup, operation_SetSMTPHostName, c.smtpHost);
    Set(setup, operation_SetMeansAccountName, c.meansAccount);
    const OperationNumber getters[] = {operation_POPAccountName, operation_POPHostName, operation_SMTPHostName,
                                       operation_MeansAccountName};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Of(Call(setup, getters[i])), c.shown[i]) << i;
    // Derived values are shown, never stored.
    const RAMReference pop(Call(setup, operation_EditedPOPService));
    // Reads the service itself instead of the set-up. In the first row the set-up shows "u" as the
    // POP account while the service still holds nil.
    EXPECT_EQ(Of(Call(pop, operation_AccountName)), c.popAccount != nullptr ? c.popAccount : u"<nil>");
  }
}

// Walking through the steps writes shown values back, which turns derived values into stored ones.
// The test makes sure this does not replace an account the user chose.
TEST_F(ProviderSetupTest, APassThroughTheStepsKeepsAnAccountThatDiffersFromTheAddress) {
  const RAMReference setup = Editing(Provider());
  Set(setup, operation_SetEmailAddress, u"user.one@d");
  // Differs on purpose from "user.one", the account the address would give, so the two sources can
  // be told apart afterwards.
  Set(setup, operation_SetPOPAccountName, u"uone");
  // Each step stores what it shows.
  for (auto [getter, setter] : {std::pair{operation_EmailAddress, operation_SetEmailAddress},
                                {operation_POPAccountName, operation_SetPOPAccountName},
                                {operation_POPHostName, operation_SetPOPHostName},
                                {operation_MeansAccountName, operation_SetMeansAccountName}})
    Call(setup, setter, Arguments(Call(setup, getter)));
  const RAMReference pop(Call(setup, operation_EditedPOPService));
  // The getter showed the stored "uone", so storing it again changed nothing. The host "d" below
  // was derived and is now really in the service, and the dial-up account took "uone" from the POP
  // account.
  EXPECT_EQ(Of(Call(pop, operation_AccountName)), u"uone");
  EXPECT_EQ(Of(Call(pop, operation_HostName)), u"d");
  EXPECT_EQ(Of(Call(RAMReference(Call(setup, operation_EditedMeans)), operation_AccountName)), u"uone");
}

TEST_F(ProviderSetupTest, EverySetterTellsTheOpenStepsOfTheChange) {
  // The observing lists must be in place before Object_Observe enters the window, and are reset
  // after the observation is withdrawn.
  InstallObservingLists();
  const RAMReference setup = Editing(Provider());
  const RAMReference window = Recorder();
  Object_Observe(window, kRecorderClass, setup, true);
  // Not an object: the reference merely wraps the word 1, which the two prompt setters take as
  // their flag.
  const RAMReference flag(1u);
  const OperationNumber setters[] = {
      operation_SetEmailAddress,       operation_SetPOPAccountName,      operation_SetPOPHostName,
      operation_SetSMTPHostName,       operation_SetDNSHostName,         operation_SetMeansAccountName,
      operation_SetPOPPromptForPassword, operation_SetMeansPromptForPassword, operation_SetDomesticNumber,
      operation_SetCountryCode};
  for (OperationNumber setter : setters) {
    SCOPED_TRACE(setter.Value());
    // The count is read afresh for each setter, so a notice from an earlier setter cannot stand in
    // for a missing one.
    const uint32_t before = gChangeNotices.count;
    const bool isFlag = setter == operation_SetPOPPromptForPassword || setter == operation_SetMeansPromptForPassword;
    // The text "u@d" goes to host, number and country setters alike. What is under test is the
    // notice, not whether the value suits the attribute.
    Call(setup, setter, Arguments(isFlag ? flag.Value() : Text(u"u@d").Value()));
    // More than one notice is allowed, since a change may be told several times; the last one must
    // name the set-up.
    EXPECT_GT(gChangeNotices.count, before);
    EXPECT_EQ(gChangeNotices.lastObject, setup);
  }
  Object_Observe(window, kRecorderClass, setup, false);
  ResetObservingLists();
}

// Offers values through AcceptEdit, which answers whether the step may be left and tells an
// announcement to appear or go away.
TEST_F(ProviderSetupTest, EachStepIsCheckedBeforeItsValueIsKept) {
  const struct {
    OperationNumber attribute;
    const char16_t* value;
    bool accepted;
    // Three outcomes are kept apart: a malformed address or IP number is refused with Announce, a
    // good one is accepted with Retract, and an empty value is refused in silence. Empty passwords
    // are the exception and are accepted.
    const char* told;  // what the announcements heard
  } cases[] = {
      {operation_EmailAddress, u"u", false, "email.Announce"},
      {operation_EmailAddress, u"@d", false, "email.Announce"},
      {operation_EmailAddress, u"u@", false, "email.Announce"},
      {operation_EmailAddress, u"", false, ""},
      {operation_EmailAddress, u"u@d", true, "email.Retract"},
      {operation_DNSHostName, u"mail.test", false, "ip.Announce"},
      {operation_DNSHostName, u"10.0.2.3", true, "ip.Retract"},
      {operation_DNSHostName, u"", false, ""},
      {operation_POPHiddenPassword, u"", true, ""},
      {operation_MeansHiddenPassword, u"", true, ""},
      {operation_POPAccountName, u"", false, ""},
      {operation_POPAccountName, u"u", true, ""},
      {operation_POPHostName, u"", false, ""},
      {operation_SMTPHostName, u"", false, ""},
      {operation_MeansAccountName, u"", false, ""},
      {operation_ProviderName, u"", false, ""},
      {operation_ProviderName, u"Net", true, ""},
  };
  // One set-up serves the rows in turn, so the list of calls is cleared for each row rather than
  // the set-up made anew.
  const RAMReference setup = Editing(Provider());
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.value) + " for " + std::to_string(c.attribute.Value()));
    Recorded::calls.clear();
    EXPECT_EQ(Accept(setup, c.attribute, c.value), c.accepted);
    std::string told;
    // Picks out Announce and Retract on the two announcements and joins them in the order heard.
    // Other recorded calls, such as the prompt switch losing its container on an accepted
    // password, are passed over, so told stays empty for those rows.
    for (const std::string& call : Recorded::calls)
      for (auto [object, name] : {std::pair{badEmail, "email"}, {badIP, "ip"}})
        for (const char* what : {"Announce", "Retract"})
          if (call == Name(object) + "." + what + "(nil)") told += std::string(name) + "." + what;
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(ProviderSetupTest, StartingToEditAddsWhatIsMissingFromThePrototypesOnce) {
  const RAMReference provider = Provider();
  // A provider that has its own name server keeps it.
  const RAMReference ownDNS = Info(kDNSServiceInfoClass, 53, u"192.0.2.1");
  // Added before editing starts, so that the search by type 53 finds it and no copy of the DNS
  // prototype is made.
  list_support::Send(InternetProvider_ServiceInfoList(provider), kAddLastOperation, Arguments(ownDNS.Value()));
  const RAMReference setup = Editing(provider);
  const RAMReference services = InternetProvider_ServiceInfoList(provider), means = InternetProvider_MeansList(provider);
  // One service of the provider's own and two copies make three. Four would mean the name server
  // had been added a second time.
  ASSERT_EQ(list_support::CountOf(services), 3u);
  EXPECT_EQ(TypeAt(services, 1), 53u);
  // The copies are appended after the existing service, type 110 before type 25, although the
  // prototype list holds 25 before 110. The set-up's own order decides, not that of the
  // prototypes.
  EXPECT_EQ(TypeAt(services, 2), 110u);
  EXPECT_EQ(TypeAt(services, 3), 25u);
  ASSERT_EQ(list_support::CountOf(means), 1u);
  const RAMReference dialup = list_support::AtOf(means, 1);
  EXPECT_TRUE(Object_Implements(dialup, kDialupPPPMeansClass));
  // The set-up must edit the very objects in the provider's lists. An equal copy held elsewhere
  // would take the user's changes and leave the provider without them.
  EXPECT_EQ(Call(setup, operation_EditedDNSService), ownDNS.Value());
  EXPECT_EQ(Call(setup, operation_EditedPOPService), list_support::AtOf(services, 2).Value());
  EXPECT_EQ(Call(setup, operation_EditedSMTPService), list_support::AtOf(services, 3).Value());
  EXPECT_EQ(Call(setup, operation_EditedMeans), dialup.Value());
  // Copies: the prototypes stay as they were.
  for (RAMReference prototype : {popPrototype, smtpPrototype, dialupPrototype})
    for (uint32_t i = 1; i <= 3; ++i) EXPECT_NE(list_support::AtOf(services, i), prototype);
  EXPECT_NE(dialup, dialupPrototype);
  Set(setup, operation_SetPOPHostName, u"mail.test");
  // The host set through the set-up went into the copy. Had the prototype itself been put in the
  // list, it would now show "mail.test" and pass it on to later providers.
  EXPECT_EQ(Of(Call(popPrototype, operation_HostName)), u"<nil>");

  // Stopping drops the set-up's hold on the edited objects, so the getters answer 0, but the
  // services and means stay in the provider's lists.
  Call(setup, operation_StopEditing);
  for (uint32_t getter : {operation_EditedPOPService.Value(), operation_EditedSMTPService.Value(),
                          operation_EditedDNSService.Value(), operation_EditedMeans.Value()})
    EXPECT_EQ(Call(setup, OperationNumber(getter)), 0u);
  // The second start finds each service and the means already present, so the counts stay at 3 and
  // 1. The host stored earlier shows that the same POP service was taken up again.
  Call(setup, operation_StartEditing);
  EXPECT_EQ(list_support::CountOf(services), 3u);
  EXPECT_EQ(list_support::CountOf(means), 1u);
  EXPECT_EQ(Of(Call(setup, operation_POPHostName)), u"mail.test");
}

TEST_F(ProviderSetupTest, APasswordStepShowsThePromptSwitchUntilItIsAccepted) {
  const RAMReference setup = Editing(Provider());
  const struct {
    OperationNumber password;
    OperationNumber flag;
  } cases[] = {{operation_POPHiddenPassword, operation_POPPromptForPassword},
               {operation_MeansHiddenPassword, operation_MeansPromptForPassword}};
  for (const auto& c : cases) {
    Recorded::calls.clear();
    // The attribute in the third argument decides whether the switch is shown. The control in the
    // first is asked for its superview, which the recorder answers with Recorded::superview.
    Call(setup, operation_BeginEdit, Arguments(control.Value(), 0u, c.password.Value()));
    const std::string s = Name(promptSwitch);
    // The whole list is compared, so the order counts: the switch is given its target and flag
    // before it enters the superview and becomes visible there.
    const std::vector<std::string> shown = {s + ".SetTarget(" + Name(setup) + ")",
                                            s + ".SetTargetAttribute(#" + std::to_string(c.flag.Value() % 100000) + ")",
                                            s + ".SwitchContainer(" + Name(superview) + ")"};
    EXPECT_EQ(Recorded::calls, shown);
    Recorded::calls.clear();
    // An empty password is enough here, and accepting it takes the switch out again by giving it a
    // nil container.
    EXPECT_TRUE(Accept(setup, c.password, u""));
    EXPECT_EQ(Recorded::calls, std::vector<std::string>{s + ".SwitchContainer(nil)"});
  }
  // Other steps leave the switch alone.
  Recorded::calls.clear();
  Call(setup, operation_BeginEdit, Arguments(control.Value(), 0u, operation_POPAccountName.Value()));
  EXPECT_TRUE(Recorded::calls.empty());
  // Stopping lets go of it.
  Call(setup, operation_StopEditing);
  // Here the target is cleared as well, which accepting a password does not do. Without that the
  // switch would keep referring to a set-up that is no longer editing.
  EXPECT_EQ(Recorded::calls, (std::vector<std::string>{Name(promptSwitch) + ".SetTarget(nil)",
                                                        Name(promptSwitch) + ".SwitchContainer(nil)"}));
  // The flags reach the accounts.
  const RAMReference again = Editing(Provider());
  Call(again, operation_SetPOPPromptForPassword, Arguments(1u));
  // Read from the service, to show that the setter passed the flag on instead of keeping it in the
  // set-up.
  EXPECT_EQ(Call(RAMReference(Call(again, operation_EditedPOPService)), operation_PromptForPassword) & 0xFF, 1u);
  // The two flags are separate: turning on the one for POP leaves the one for the dial-up means at
  // 0.
  EXPECT_EQ(Call(again, operation_MeansPromptForPassword) & 0xFF, 0u);
  Call(again, operation_SetMeansPromptForPassword, Arguments(1u));
  EXPECT_EQ(Call(RAMReference(Call(again, operation_EditedMeans)), operation_PromptForPassword) & 0xFF, 1u);
}

// The reverse of the default set-up: here the account and a fixed domain are given, and the
// address is put together from them.
TEST_F(ProviderSetupTest, AFixedDomainMakesTheAddressFromTheAccount) {
  const struct {
    const char16_t* domain;
    const char16_t* account;
    const char16_t* address;
  } cases[] = {
      {u"d", u"u", u"u@d"},
      {u"", u"u", u"<nil>"},
      {u"d", u"", u"<nil>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.domain) + "/" + Narrow(c.account));
    // Made by hand rather than through Editing, so that the domain is in its field before editing
    // starts.
    const RAMReference setup = Object_NewTransient(kCustomProviderSetupClass, kNoInitParameters);
    WriteReferenceField(setup, custom_provider_setup_fields::kDomainName, Text(c.domain));
    Call(setup, operation_SetEditStepsTarget, Arguments(Provider().Value()));
    Call(setup, operation_StartEditing);
    Set(setup, operation_SetPOPAccountName, c.account);
    EXPECT_EQ(Of(Call(setup, operation_EmailAddress)), c.address);
    // An empty account is still stored, as an empty text. The service therefore shows an empty
    // string here even though the address is nil.
    EXPECT_EQ(Of(Call(RAMReference(Call(setup, operation_EditedPOPService)), operation_AccountName)),
              *c.account != 0 ? c.account : u"");
  }
  // Confirming makes the contact card while the provider is still edited,
  // then lets go of it.
  const RAMReference provider = Provider(kContactProviderClass);
  const RAMReference setup = Editing(provider, kCustomProviderSetupClass);
  // Drops whatever was recorded while editing started, so the list holds just what Confirm causes.
  Recorded::calls.clear();
  Call(setup, operation_Confirm);
  // Comparing the whole list shows that one confirmation asks for the contact exactly once, with 1
  // as its argument.
  EXPECT_EQ(Recorded::calls, std::vector<std::string>{"FindOrMakeProviderContact(1)"});
  // A target of 0 after Confirm means the set-up has let go of the provider without a separate
  // StopEditing from the caller.
  EXPECT_EQ(Call(setup, operation_EditStepsTarget), 0u);
}

TEST_F(ProviderSetupTest, TheHashSetUpPutsAHashBeforeADerivedDialUpAccount) {
  // "u" becomes "#u", and "#u" stays as it is instead of growing to "##u". With no POP account
  // there is nothing to derive, so the result is nil and not a lone hash. A stored "dial" is shown
  // unchanged, since the hash belongs to derived accounts.
  const struct {
    const char16_t* popAccount;
    const char16_t* meansAccount;
    const char16_t* shown;
  } cases[] = {
      {u"u", nullptr, u"#u"},
      {u"#u", nullptr, u"#u"},
      {nullptr, nullptr, u"<nil>"},
      {u"u", u"dial", u"dial"},
  };
  for (const auto& c : cases) {
    const RAMReference setup = Editing(Provider(), kNetcomProviderSetupClass);
    Set(setup, operation_SetPOPAccountName, c.popAccount);
    // For the rows with null this makes no call, which leaves the dial-up account to be derived
    // from the POP account.
    Set(setup, operation_SetMeansAccountName, c.meansAccount);
    EXPECT_EQ(Of(Call(setup, operation_MeansAccountName)), c.shown);
  }
}

}  // namespace
