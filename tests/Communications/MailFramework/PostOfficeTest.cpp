// The post office over a scripted mail service: one connection at a time,
// further tickets handed to it or started once it is closed, a failed start
// aborting its ticket and holding the service's other tickets for the
// retry interval (also across the wrap of the millisecond clock), the
// queues of cards and sent cards, the sleep hold, the abort semaphore, and
// the healing of the queues.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Communications/MailFramework/FaxService.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/InternetTransferTicket.h"
#include "BuildingBlocks/Text/Text.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "LabelWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace tf = transfer_ticket_fields;
namespace cf = processed_card_fields;
namespace sf = service_choice_fields;
using native_routine_table::A;
using native_routine_table::Ref;

constexpr ClassNumber kServiceClass{2100};  // a scripted ElectronicMailService
constexpr ClassNumber kCardClass{2101};     // a card with its message in word 0
constexpr ClassNumber kMessageClass{2102};  // its delivery choices in word 0
constexpr ClassNumber kDeliveryClass{2103}; // its service choice in word 0
constexpr ClassNumber kRecorderClass{2104}; // announcements, the semaphore, the system
constexpr ClassNumber kInternetTicketClass{551};
// DefineScriptedClasses numbers its routines upward from this code and uses offsets 0 to 53, and
// the provider test adds its Name routine at offset 70. A scripted routine that pushed the counter
// to 70 would share a code number with that one, so keep the two ranges apart.
constexpr CodeWord kCode = SystemCode(35800);  // to 35879
constexpr CodeWord kIntrinsicCode = SystemCode(35890);  // the option key and Honk

// What the service is scripted to do, and what everyone was asked.
struct Script {
  // Say appends here and Said empties it, so the order of the lines is the order in which the
  // office called the scripted objects.
  static inline std::vector<std::string> said;
  static inline bool canConnect = true;
  // Decides how a finished ticket gives way to the next one of its service: true leads to
  // TransferAnother on the open connection, false to TerminateConnection followed by a fresh
  // InitiateConnection.
  static inline bool sameConnection = false;
  static inline bool warns = true;
  static inline bool verifies = true;
  static inline bool wantsReport = false;
  static inline bool booting = false;
  // Makes InitiateConnection set gUserInitiatedPowerDown just before it raises its failure, so the
  // office handles the exception with the flag already up.
  static inline bool powerDownWhileStarting = false;
  static inline RAMReference failure;  // raised by InitiateConnection
  static inline RAMReference followOnFailure;  // raised by TransferAnother
  static inline std::vector<RAMReference> tickets;  // every ticket made, in order
  // The class MakeCardTransferTickets creates; setting it to kInternetTicketClass lets a test
  // queue tickets of that kind without another service.
  static inline ClassNumber ticketClass = kTransferTicketClass;
  // The modem the fax service asks.
  static inline bool modemFaxes = true;
  // Answers CanConnect for whichever recorder is asked, so it governs the modem of the fax tests
  // and the driver of the Internet tests alike.
  static inline bool modemCanConnect = true;
  static inline RAMReference openFailure;
  // The means, its data link and the IP switch.
  static inline bool meansComplete = true;
  static inline RAMReference startFailure;
  // AttachDataLink stores the link here, DetachDataLink clears it and FindActiveDataLink answers
  // it. This is how a second ticket comes to share the link that the first one brought up.
  static inline RAMReference activeLink;
  // Reset clears this too, so InternetTicketTest sets it after the base constructor has run, and
  // the tests of that class change single fields rather than calling Reset between cases.
  static inline RAMReference driver;
  static inline uint32_t linksMade = 0;
  // The send-and-collect command: the system's readiness and memory, the
  // option key, the services offering a choice to collect by, and how many
  // collection tickets were made.
  static inline bool ready = true;
  static inline bool lowMemory = false;
  static inline bool option = false;
  // A service named here offers one choice to collect by; one that is absent offers none. The
  // number of entries therefore decides whether the command finds no choice, one, or several to
  // ask about.
  static inline std::vector<RAMReference> collectingServices;
  static inline uint32_t collectionsMade = 0;
  // The script is static and outlives a test, so the fixture's constructor calls this, and many
  // tests call it again between table cases. Clearing the ticket list restarts the naming at t1,
  // which the expected lines count on. A new field has to be restored here as well, or one test's
  // setting leaks into the next.
  static void Reset() {
    ready = true;
    lowMemory = option = false;
    collectingServices.clear();
    collectionsMade = 0;
    meansComplete = true;
    startFailure = activeLink = driver = nilObject;
    linksMade = 0;
    modemFaxes = modemCanConnect = true;
    openFailure = nilObject;
    ticketClass = kTransferTicketClass;
    said.clear();
    tickets.clear();
    canConnect = verifies = warns = true;
    wantsReport = false;
    sameConnection = booting = powerDownWhileStarting = false;
    failure = followOnFailure = nilObject;
  }
};

// Names a ticket by its place in Script::tickets, the first being t1. A ticket made by hand reads
// as "?" unless the test pushes it onto that list. Only the reference is compared, so a ticket
// already destroyed can still be named.
std::string NameOf(RAMReference ticket) {
  for (size_t i = 0; i < Script::tickets.size(); ++i)
    if (Script::tickets[i] == ticket) return "t" + std::to_string(i + 1);
  return ticket.IsNil() ? "nil" : "?";
}

// Positions count from 1, as in the runtime's lists: At(list, 1) is the first element.
RAMReference At(RAMReference list, uint32_t i) { return list_support::AtOf(list, i); }
// A nil list counts as empty, so a zero count alone does not tell an empty list from an absent
// one.
uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : list_support::CountOf(list); }
// The nil check comes first so that Object_HasObject is asked about real references only. The
// tests use this to see whether the office destroyed a ticket, a card or a link while they still
// hold the old reference.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Builds a small class world in which the real post office, ticket, service choice and mail
// service routines run against scripted services, cards and recorders. A test sets Script, calls
// the office, then compares the lines said, the queues and the sleep hold. The fixtures below
// derive from it and add their own globals.
class PostOfficeTest : public ::testing::Test {
 protected:
  // Declared first, so it exists before the constructor body makes any object and is destroyed
  // last, after the destructor body has cleared the globals that refer into it.
  ClusterWorld world{ClusterWorld::kLinkedClasses};

  // The order matters: the script is reset first, then come the cluster, the routines and the
  // classes, and only then the objects made from those classes. Exceptions, queues, the semaphore
  // and the system are in place before the office is made and used.
  PostOfficeTest() {
    Script::Reset();
    // Both cluster globals name one new cluster, so what the tests and the routines create ends up
    // in this world and goes with it.
    gCurrentCluster = transientCluster = world.NewCluster();
    InstallPostOfficeRoutines();
    world.SetFixedWords(kObjectListClass, 0);
    // The precedence list names the class itself first, then its ancestors, ending in class 1, the
    // root. The same pattern is used for the other classes; the Internet and fax tickets put
    // kTransferTicketClass in between and so inherit from it.
    Define(kPostOfficeClass, {kPostOfficeClass.Value(), 1}, PostOfficeOperations(), post_office_fields::kFixedWords);
    Define(kTransferTicketClass, {kTransferTicketClass.Value(), 1}, TransferTicketOperations(), tf::kFixedWords);
    Define(kInternetTicketClass, {kInternetTicketClass.Value(), kTransferTicketClass.Value(), 1},
           TransferTicketOperations(), tf::kFixedWords);
    world.classes.DefineClass(kProcessedCardClass, {.precedence = {kProcessedCardClass.Value(), 1}});
    world.SetFixedWords(kProcessedCardClass, cf::kFixedWords);
    Define(kServiceChoiceClass, {kServiceChoiceClass.Value(), 1}, ServiceChoiceOperations(), sf::kFixedWords);
    Define(kElectronicMailServiceClass, {kElectronicMailServiceClass.Value(), 1}, ElectronicMailServiceOperations(), 0);
    Define(kFaxTransferTicketClass, {kFaxTransferTicketClass.Value(), kTransferTicketClass.Value(), 1},
           TransferTicketOperations(), fax_transfer_ticket_fields::kFixedWords);
    Define(kFaxServiceClass, {kFaxServiceClass.Value(), kElectronicMailServiceClass.Value(), 1},
           FaxServiceOperations(), 0);
    DefineScriptedClasses();
    // Plain objects of class 1 are enough for exceptions, because the tests tell them apart by
    // reference. The member named other is one that no global refers to, which makes it the
    // unexpected exception that has to reach the caller.
    for (RAMReference* exception : {&iCannotOpenPort, &iCommHardwareError, &iServerAborted, &iDestinationNotResponding,
                                    &iNoMemoryToSendCardError, &iTransferAborted, &other})
      *exception = Object_NewTransient(ClassNumber(1), kNoInitParameters);
    // Where an exception or a global has to announce itself, a recorder takes its place, since the
    // class-1 objects above get no Announce routine from this fixture. The number picks the name
    // that appears in the lines.
    iNotEnoughMemoryToSendCard = Recorder(1);
    iMemoryAnnouncements = ObjectList_NewList();
    // The list holds one recorder, which accounts for the single "Retract MemoryAnnouncement" line
    // before a new memory announcement is made.
    list_support::Send(iMemoryAnnouncements, kAddLastOperation, Arguments(Recorder(2).Value()));
    // Kept aside instead of assigned at once: a test that expects the announcement puts it into
    // iDestinationNotResponding itself, and elsewhere that global stays a plain exception.
    announcedNotResponding = Recorder(3);
    iTransferOutQueue = ObjectList_NewList();
    iCardOutQueue = ObjectList_NewList();
    iSentCardsQueue = ObjectList_NewList();
    postOfficeAbortSemaphore = Recorder(4);
    iSystem = Recorder(5);
    service = Object_NewTransient(kServiceClass, kNoInitParameters);
    // The two services share one class and therefore the same scripted answers. They differ only
    // by identity, which is what the office needs in order to treat their tickets as belonging to
    // different services.
    otherService = Object_NewTransient(kServiceClass, kNoInitParameters);
    choice = ChoiceFor(service);
    otherChoice = ChoiceFor(otherService);
    office = PostOffice_New();
    // The clock starts well above zero, so a ticket stamped with the time of a failed attempt can
    // be told from one whose lastAttempt is 0 and which is due at once.
    SetTime(1000000);
  }

  // The globals outlive the fixture, so each reference into this world is set to nil before the
  // world goes. The list also covers the globals that FaxServiceTest and InternetTicketTest fill.
  // The ones that other tests set, such as iMailServices, are cleared where they are set.
  ~PostOfficeTest() override {
    for (RAMReference* r : {&iCannotOpenPort, &iCommHardwareError, &iServerAborted, &iDestinationNotResponding,
                            &iNoMemoryToSendCardError, &iTransferAborted, &iNotEnoughMemoryToSendCard,
                            &iMemoryAnnouncements, &iTransferOutQueue, &iCardOutQueue, &iSentCardsQueue,
                            &postOfficeAbortSemaphore, &iSystem, &iPostOffice, &iModem, &iTelephoneLineInUse,
                            &iNotEnoughPowerForComms, &iPortIsInUse, &iIPSwitch, &iDNSResolver,
                            &iInternetConfigurationError})
      *r = nilObject;
    // Plain flags that the office sets; left at 1 they would carry a power-down or a sleep hold
    // into the next test.
    gUserInitiatedPowerDown = 0;
    gPostOfficeHoldsSleep = 0;
    gCurrentCluster = transientCluster = nilObject;
  }

  // Adapts a routine table of the product code to the entries a test class is defined with. The
  // precedence is taken by value and moved on, so callers can pass a braced list.
  void Define(ClassNumber number, std::vector<uint32_t> precedence, std::span<const SystemMethod> methods,
              uint32_t words) {
    label_world::DefineClass(world, number, std::move(precedence), label_world::EntriesOf(methods), words);
  }

  static void Say(std::string what) { Script::said.push_back(std::move(what)); }

  // Defines the five scripted classes. The routines are lambdas without captures, because they are
  // registered as plain function pointers; whatever they need comes from the static Script, from
  // the receiver in their first argument or from the argument words.
  void DefineScriptedClasses() {
    using R = NativeCodeTable;
    std::vector<MethodEntry> service;
    uint32_t next = 0;
    // Registers one routine under the next free code number and adds a method entry pointing at
    // that number. The counter runs on across all five classes, so no two routines share a code
    // number even though they go into separate method tables.
    auto add = [&](std::vector<MethodEntry>& to, OperationNumber op, NativeRoutine routine) {
      R::RegisterSystemRoutine(kCode + next, routine);
      to.push_back(NativeEntry(op.Value(), kCode + next));
      ++next;
    };
    add(service, operation_CanConnectNow, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::canConnect; });
    add(service, operation_SameConnection,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::sameConnection; });
    add(service, operation_InitiateConnection, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Say("InitiateConnection " + NameOf(Ref(a.words[0])));
      // This must precede the failure below: Fail leaves the routine, and the office looks at the
      // flag while it handles the exception.
      if (Script::powerDownWhileStarting) gUserInitiatedPowerDown = 1;
      // The line was logged before this, so an attempt that fails still shows up as
      // "InitiateConnection t1", and the expected lines begin with it.
      if (!Script::failure.IsNil()) Fail(Script::failure);
      return 0;
    });
    add(service, operation_Transfer, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Say("Transfer " + NameOf(Ref(a.words[0])));
      return 0;
    });
    add(service, operation_TransferAnother, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The new ticket comes first and the finished one second: "TransferAnother t2 t1" means that
      // t2 goes out over the connection t1 used.
      Say("TransferAnother " + NameOf(Ref(a.words[0])) + " " + NameOf(Ref(a.words[1])));
      if (!Script::followOnFailure.IsNil()) Fail(Script::followOnFailure);
      return 0;
    });
    add(service, operation_CompleteTransfer, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Say("CompleteTransfer " + NameOf(Ref(a.words[0])));
      return 0;
    });
    add(service, operation_TerminateConnection, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Say("TerminateConnection " + NameOf(Ref(a.words[0])));
      return 0;
    });
    add(service, operation_AbortTransfer, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      Say("AbortTransfer " + NameOf(Ref(a.words[0])));
      return 0;
    });
    add(service, operation_UpdateReportFromDelivery, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // Logs the ticket and the third argument word; the second word is passed over, so a change
      // there would not show in the expected lines.
      Say("UpdateReportFromDelivery " + NameOf(Ref(a.words[0])) + " " + std::to_string(uint32_t(a.words[2])));
      return 0;
    });
    add(service, operation_MakeCollectionTransferTicket, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      // Counts separately from Script::tickets, because that list also holds the tickets made for
      // cards. The ticket gets no processed card, which is what marks it as a collection ticket
      // for the office.
      ++Script::collectionsMade;
      const RAMReference ticket = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
      Script::tickets.push_back(ticket);
      return ticket.Value();
    });
    add(service, operation_Receive, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // Say returns nothing, so the comma expression logs first and then yields 0 as the routine's
      // result. The short routines below use the same form.
      return Say("Receive " + NameOf(Ref(a.words[0]))), 0;
    });
    // Answers a count of 2 without adding to the list it is given. The counting test sums these
    // answers, so two such services make 4.
    add(service, operation_CollectServiceChoicesForSendingMail,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 2; });
    // A service listed in collectingServices offers one choice, made near
    // the list.
    add(service, operation_CollectServiceChoicesForCollectingMail, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      bool offers = false;
      for (RAMReference r : Script::collectingServices) offers = offers || r == Ref(s);
      // Returning here leaves the list untouched, so the count of 0 agrees with what was added,
      // just as the 1 below agrees with the single choice appended.
      if (!offers) return 0;
      // Each call makes a new choice, even for the same service. A refresh of the choices
      // therefore has to match old and new by something other than the reference, which the
      // collect-choices test relies on.
      const RAMReference made = Object_NewNear(kServiceChoiceClass, Ref(a.words[0]), kNoInitParameters);
      WriteReferenceField(made, sf::kService, Ref(s));
      list_support::Send(Ref(a.words[0]), kAddLastOperation, Arguments(made.Value()));
      return 1;
    });
    add(service, operation_WarnServiceWithPowerDownPrompt,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::warns; });
    // One ticket per card and choice, made near the card.
    add(service, operation_MakeCardTransferTickets, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const RAMReference ticket = Object_NewNear(Script::ticketClass, Ref(a.words[0]), kNoInitParameters);
      Script::tickets.push_back(ticket);
      // Hands back the single ticket itself, whereas FaxService_MakeCardTransferTickets hands back
      // a list of them. Both kinds of answer pass through PostOffice_AddToSendQueue in these
      // tests.
      return ticket.Value();
    });
    // kElectronicMailServiceClass follows the class itself in the precedence, so an operation
    // scripted above takes the place of the real one, and one left out falls through to the real
    // routine.
    label_world::DefineClass(world, kServiceClass, {kServiceClass.Value(), kElectronicMailServiceClass.Value(), 1},
                             service, 0);

    std::vector<MethodEntry> card;
    add(card, operation_Message,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), 0); });
    add(card, operation_VerifyDeliveryChoices,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::verifies; });
    add(card, operation_IsReadyToSend, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The argument is logged because it is part of the expectation: a card that fails
      // VerifyDeliveryChoices must be asked with 1.
      return Say("IsReadyToSend " + std::to_string(uint32_t(a.words[0]))), 0;
    });
    add(card, operation_RequestDeliveryReport,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::wantsReport; });
    add(card, operation_SetDateSent, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Say("SetDateSent"), 0; });
    add(card, operation_SetSentFlag, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      return Say("SetSentFlag " + std::to_string(uint32_t(a.words[0]))), 0;
    });
    label_world::DefineClass(world, kCardClass, {kCardClass.Value(), 1}, card, 1);

    std::vector<MethodEntry> message;
    add(message, operation_DeliveryChoices,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), 0); });
    add(message, operation_ResolveAddressing,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Say("ResolveAddressing"), 0; });
    label_world::DefineClass(world, kMessageClass, {kMessageClass.Value(), 1}, message, 1);

    std::vector<MethodEntry> delivery;
    add(delivery, operation_ServiceChoice,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), 0); });
    add(delivery, operation_Recipient,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), 4); });
    label_world::DefineClass(world, kDeliveryClass, {kDeliveryClass.Value(), 1}, delivery, 2);

    // Word 0 tells which recorder it is.
    std::vector<MethodEntry> recorder;
    // The index is the recorder's word 0, taken modulo the number of names, so a stray value still
    // stays inside the array. A recorder whose word was left at 0 reads as "?". New names go at
    // the end, since the numbers are passed to Recorder all over the tests.
    static constexpr const char* kNames[] = {"?",      "NotEnoughMemoryToSendCard", "MemoryAnnouncement",
                                             "DestinationNotResponding", "AbortSemaphore", "System", "Modem",
                                             "CommHardwareError", "TelephoneLineInUse", "NotEnoughPowerForComms",
                                             "IPSwitch", "Resolver", "Means", "Driver", "Link",
                                             "InternetConfigurationError", "ChoicesWindow", "NoMailboxWindow",
                                             "BadIPAddress", "BadEmailAddress"};
    auto name = [](ArgumentWord s) { return std::string(kNames[ReadWordField(Ref(s), 0) % std::size(kNames)]); };
    // The routines may not capture, but they can use a static without capturing it. The helper is
    // therefore copied into a static one that they can call as sName.
    static decltype(name) sName = name;
    add(recorder, operation_Announce, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Say("Announce " + sName(s)), 0;
    });
    add(recorder, operation_Retract, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Say("Retract " + sName(s)), 0;
    });
    add(recorder, operation_Access, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Say("Access " + sName(s)), 0;
    });
    add(recorder, operation_Release, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Say("Release " + sName(s)), 0;
    });
    add(recorder, operation_Booting, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::booting; });
    add(recorder, operation_FaxCapable, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::modemFaxes; });
    add(recorder, operation_CanConnect,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::modemCanConnect; });
    add(recorder, operation_OpenModemPort, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      // Logged before the failure is raised, so a refused port still leaves "OpenModemPort" ahead
      // of the announcement that explains it.
      Say("OpenModemPort");
      if (!Script::openFailure.IsNil()) Fail(Script::openFailure);
      return 0;
    });
    add(recorder, operation_CloseModemPort,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Say("CloseModemPort"), 0; });
    add(recorder, operation_IsComplete,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::meansComplete; });
    add(recorder, operation_Driver,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::driver.Value(); });
    add(recorder, operation_NewDataLink, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      Say("NewDataLink");
      ++Script::linksMade;
      // Made by hand because the Recorder helper is a member function, which this lambda has no
      // object to call on. Number 14 names it "Link".
      const RAMReference link = Object_NewTransient(kRecorderClass, kNoInitParameters);
      WriteWordField(link, 0, 14);
      return link.Value();
    });
    add(recorder, operation_Connect, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Say("Connect " + sName(s)), 0;
    });
    add(recorder, operation_Disconnect, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Say("Disconnect " + sName(s)), 0;
    });
    add(recorder, operation_UseCount,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), 4); });
    add(recorder, operation_SetUseCount, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      // The use count lives in the word at byte 4, the same word that tells whether a window is on
      // screen. A recorder can thus act as a link or as a window, but not as both at once.
      WriteWordField(Ref(s), 4, uint32_t(a.words[0]));
      return Say("SetUseCount " + std::to_string(uint32_t(a.words[0]))), 0;
    });
    add(recorder, operation_StartDataLink, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      Say("StartDataLink");
      if (!Script::startFailure.IsNil()) Fail(Script::startFailure);
      return 0;
    });
    add(recorder, operation_StopDataLink, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Say("StopDataLink"), 0; });
    add(recorder, operation_FindActiveDataLink,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::activeLink.Value(); });
    add(recorder, operation_AttachDataLink, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // The argument becomes the active link, which FindActiveDataLink then answers to later
      // tickets. StartDataLink comes earlier, so a link that fails to start does not get this far.
      Script::activeLink = Ref(a.words[0]);
      return Say("AttachDataLink"), 0;
    });
    add(recorder, operation_DetachDataLink, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      Script::activeLink = nilObject;
      return Say("DetachDataLink"), 0;
    });
    add(recorder, operation_MakeReadyToCommunicate,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::ready; });
    add(recorder, operation_LowOnMemory, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Script::lowMemory; });
    // A window is on screen while its word 4 is set.
    add(recorder, operation_OnScreen,
        [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), 4) != 0; });
    add(recorder, operation_Show, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      WriteWordField(Ref(s), 4, 1);
      return Say("Show " + sName(s)), 0;
    });
    add(recorder, operation_Hide, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      WriteWordField(Ref(s), 4, 0);
      return Say("Hide " + sName(s)), 0;
    });
    add(recorder, operation_ShowOrHide, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      // Only logs and leaves the on-screen word alone, unlike Show and Hide, which set and clear
      // it so that the next OnScreen gives the changed answer.
      return Say("ShowOrHide " + sName(s)), 0;
    });
    add(recorder, operation_RegisterDNS, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08X", uint32_t(a.words[0]));
      return Say(std::string("RegisterDNS ") + hex), 0;
    });
    add(recorder, operation_UnregisterAllDNS,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Say("UnregisterAllDNS"), 0; });
    // Two fixed words: the number that names the recorder, and the word shared by the use count
    // and the on-screen state.
    label_world::DefineClass(world, kRecorderClass, {kRecorderClass.Value(), 1}, recorder, 2);
  }

  // The number is an index into the names in DefineScriptedClasses, for example 4 for
  // "AbortSemaphore". Call it only after that function has defined the class.
  RAMReference Recorder(uint32_t which) {
    const RAMReference made = Object_NewTransient(kRecorderClass, kNoInitParameters);
    WriteWordField(made, 0, which);
    return made;
  }

  RAMReference ChoiceFor(RAMReference forService) {
    const RAMReference made = Object_NewTransient(kServiceChoiceClass, kNoInitParameters);
    WriteReferenceField(made, sf::kService, forService);
    return made;
  }

  // A card whose message has one delivery choice for each service choice.
  RAMReference CardFor(std::vector<RAMReference> choices) {
    const RAMReference card = Object_NewTransient(kCardClass, kNoInitParameters);
    // Message, list and deliveries are made near the card or the message, so they share the card's
    // cluster rather than lying apart from it.
    const RAMReference message = Object_NewNear(kMessageClass, card, kNoInitParameters);
    const RAMReference list = Object_NewNear(kObjectListClass, message, 0);
    // Repeated choices are kept: {choice, otherChoice, choice} gives three deliveries in that
    // order. Reducing them to distinct service choices is left to the code under test.
    for (RAMReference c : choices) {
      const RAMReference delivery = Object_NewNear(kDeliveryClass, message, kNoInitParameters);
      WriteReferenceField(delivery, 0, c);
      // The fixture's current recipient is read at this moment, so a test that wants a card with
      // another recipient, or none, has to change the member before it calls CardFor.
      WriteReferenceField(delivery, 4, recipient);
      list_support::Send(list, kAddLastOperation, Arguments(delivery.Value()));
    }
    WriteReferenceField(message, 0, list);
    WriteReferenceField(card, 0, message);
    return card;
  }

  // Takes 64 bits so that a test can set times beyond 0xFFFFFFFF milliseconds, where the 32-bit
  // millisecond count starts again from zero.
  static void SetTime(uint64_t ms) { Board::SetClockTicks(Board::ClockTicksForMilliseconds(ms)); }

  // The service finishes a ticket: it sets the flag and wakes the office.
  void Finish(RAMReference ticket) {
    // Setting the flag alone moves nothing. The office finds the finished ticket in the
    // ProcessTransfers call that follows, and in that same pass it files the ticket and may start
    // the next one.
    TransferTicket_SetTransferDone(ticket, true);
    PostOffice_ProcessTransfers(office);
  }

  // Read from the office anew at each use, so the list seen is the one the office holds at that
  // moment.
  RAMReference InProgress() { return ReadReferenceField(office, post_office_fields::kTransfersInProgress); }
  // Empties the log as it reads it, so each expectation covers just what happened since the
  // previous call. A bare Said() is used to drop the lines of the setup.
  static std::vector<std::string> Said() {
    std::vector<std::string> kept = Script::said;
    Script::said.clear();
    return kept;
  }
  // What was said, without the abort semaphore's lines.
  static std::vector<std::string> SaidWithoutSemaphore() {
    // Drains the log as well, so the semaphore's lines are lost and cannot be looked at
    // afterwards.
    std::vector<std::string> kept;
    for (const std::string& s : Said())
      if (s.find("AbortSemaphore") == std::string::npos) kept.push_back(s);
    return kept;
  }

  RAMReference recipient;  // of the delivery choices CardFor makes
  RAMReference office, service, otherService, choice, otherChoice, other, announcedNotResponding;
};

using Lines = std::vector<std::string>;

// Follows two cards for one service through the whole path. With sameConnection true, t2 goes out
// over t1's connection; with false, that connection is closed and a new one opened. The filing of
// the cards and the closing after the last ticket are the same in both passes.
TEST_F(PostOfficeTest, TwoCardsForOneServiceShareTheConnectionOnlyWhenTheServiceSaysSo) {
  for (bool same : {true, false}) {
    SCOPED_TRACE(same);
    Script::Reset();
    Script::sameConnection = same;
    const RAMReference first = CardFor({choice}), second = CardFor({choice});
    PostOffice_AddToSendQueue(office, first);
    // SetDateSent stands between the connection and the transfer: the card is dated once the
    // connection has been made, not when it is queued.
    EXPECT_EQ(SaidWithoutSemaphore(), (Lines{"ResolveAddressing", "InitiateConnection t1", "SetDateSent", "Transfer t1"}));
    // The second waits while the first connection is open.
    PostOffice_AddToSendQueue(office, second);
    EXPECT_EQ(SaidWithoutSemaphore(), (Lines{"ResolveAddressing"}));
    EXPECT_EQ(Count(iTransferOutQueue), 1u);
    // The hold lasts as long as a ticket is in progress or being started, and is let go below once
    // the last one has been finished.
    EXPECT_TRUE(gPostOfficeHoldsSleep);
    Finish(Script::tickets[0]);
    if (same)
      EXPECT_EQ(Said(), (Lines{"CompleteTransfer t1", "SetDateSent", "TransferAnother t2 t1"}));
    else
      EXPECT_EQ(Said(), (Lines{"CompleteTransfer t1", "TerminateConnection t1", "InitiateConnection t2", "SetDateSent",
                               "Transfer t2"}));
    // The finished ticket has been destroyed and its card filed in the sent queue, both within the
    // one ProcessTransfers call that also started t2.
    EXPECT_FALSE(Exists(Script::tickets[0]));
    ASSERT_EQ(Count(InProgress()), 1u);
    EXPECT_EQ(At(InProgress(), 1), Script::tickets[1]);
    EXPECT_EQ(Count(iSentCardsQueue), 1u);
    EXPECT_EQ(At(iSentCardsQueue, 1), first);
    Finish(Script::tickets[1]);
    // With no ticket left to follow, the connection is closed even when the service would have
    // allowed sharing it.
    EXPECT_EQ(Said(), (Lines{"CompleteTransfer t2", "TerminateConnection t2"}));
    EXPECT_EQ(Count(InProgress()), 0u);
    EXPECT_FALSE(gPostOfficeHoldsSleep);
    EXPECT_EQ(Count(iCardOutQueue), 0u);
    EXPECT_EQ(Count(iSentCardsQueue), 2u);
    // The queues live through both passes, so the two sent cards are cleared out; otherwise the
    // counts of the second pass would start at 2.
    list_support::Send(iSentCardsQueue, kDestroyContentsOperation);
  }
}

TEST_F(PostOfficeTest, AFollowOnThatFailsIsAbortedAfterTheFinishedTicketIsFiled) {
  struct Case {
    const char* name;
    RAMReference* exception;
    Lines announced;
    bool reachesCaller;
  };
  const Case cases[] = {
      {"destination not responding", &iDestinationNotResponding, {"Announce DestinationNotResponding"}, false},
      {"cannot open port", &iCannotOpenPort, {}, false},
      {"another exception", &other, {}, true},
  };
  // The table keeps the address of each exception global and reads it later in the loop, so the
  // recorder assigned here is what TransferAnother raises, and its announcement can be logged.
  iDestinationNotResponding = announcedNotResponding;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script::Reset();
    Script::sameConnection = true;
    const RAMReference first = CardFor({choice}), second = CardFor({choice});
    PostOffice_AddToSendQueue(office, first);
    PostOffice_AddToSendQueue(office, second);
    Said();
    Script::followOnFailure = *c.exception;
    // Finish is not used here because the call that processes the transfers has to run inside Try.
    TransferTicket_SetTransferDone(Script::tickets[0], true);
    // Try answers the exception that came out, or nil. Known communication failures end inside the
    // office, while an unknown one goes on to the caller, yet the clean-up checked below is the
    // same for both.
    EXPECT_EQ(Try([&] { PostOffice_ProcessTransfers(office); }), c.reachesCaller ? other : nilObject);
    // The date on t1's card comes before the attempt with t2, and t2's failure must not undo it:
    // t1 is complete and its card is filed although the follow-on is aborted.
    Lines expected{"CompleteTransfer t1", "SetDateSent", "TransferAnother t2 t1"};
    expected.insert(expected.end(), c.announced.begin(), c.announced.end());
    expected.push_back("AbortTransfer t2");
    EXPECT_EQ(SaidWithoutSemaphore(), expected);
    // The first card was sent; the second stays in the out box.
    ASSERT_EQ(Count(iSentCardsQueue), 1u);
    EXPECT_EQ(At(iSentCardsQueue, 1), first);
    EXPECT_TRUE(Exists(second));
    EXPECT_EQ(Count(InProgress()), 0u);
    EXPECT_FALSE(gPostOfficeHoldsSleep);
    EXPECT_EQ(Count(iTransferOutQueue), 0u);
    EXPECT_EQ(Count(iCardOutQueue), 0u);
    // Takes the one filed card out again, so that the count of 1 holds for the next case too.
    list_support::Send(iSentCardsQueue, OperationNumber(operation_RemoveAt), Arguments(1u));
  }
}

TEST_F(PostOfficeTest, AServiceThatCouldNotOpenItsPortWaitsTheRetryIntervalAlsoAcrossTheClocksWrap) {
  struct Case {
    uint32_t abortAt;
  };
  // The first time is an ordinary one, the second lies 1000 ms before the end of the 32-bit range,
  // and the third is its very last value, so that the interval runs across the wrap.
  for (Case c : {Case{1000000}, Case{0xFFFFFFFFu - 1000}, Case{0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.abortAt);
    Script::Reset();
    SetTime(c.abortAt);
    // With connecting refused, both cards are queued without a start. The failure then comes from
    // one ProcessTransfers call with t1 first and t2 waiting behind it.
    Script::canConnect = false;
    PostOffice_AddToSendQueue(office, CardFor({choice}));
    PostOffice_AddToSendQueue(office, CardFor({choice}));
    Script::canConnect = true;
    Script::failure = iCannotOpenPort;
    Said();
    PostOffice_ProcessTransfers(office);
    EXPECT_EQ(Said(), (Lines{"InitiateConnection t1", "Access AbortSemaphore", "AbortTransfer t1", "Release AbortSemaphore"}));
    // The failed card's tickets are gone; it stays in the out box.
    EXPECT_FALSE(Exists(Script::tickets[0]) && Script::tickets[0] == At(iTransferOutQueue, 1));
    ASSERT_EQ(Count(iTransferOutQueue), 1u);
    // The failure of t1 stamps t2, the service's other ticket, with the time of the abort. It is
    // this stamp that the retry interval is measured from.
    EXPECT_EQ(ReadWordField(Script::tickets[1], tf::kLastAttempt), c.abortAt);
    EXPECT_EQ(Count(InProgress()), 0u);
    EXPECT_FALSE(gPostOfficeHoldsSleep);
    Script::failure = nilObject;
    // The sum is made in 64 bits, so the clock really passes the wrap. With R for the interval and
    // a stamp of 0xFFFFFFFF, the count at the full interval is R - 1, and R - 1 minus 0xFFFFFFFF
    // in 32-bit arithmetic is R. One millisecond earlier the difference is R - 1 and nothing may
    // start.
    SetTime(uint64_t(c.abortAt) + kMinimumRetryMilliseconds - 1);
    PostOffice_ProcessTransfers(office);
    EXPECT_EQ(Said(), Lines{});
    SetTime(uint64_t(c.abortAt) + kMinimumRetryMilliseconds);
    PostOffice_ProcessTransfers(office);
    EXPECT_EQ(Said(), (Lines{"InitiateConnection t2", "SetDateSent", "Transfer t2"}));
    // Nil stands for all transfers: this ends t2 so that the next case begins with nothing in
    // progress.
    PostOffice_AbortTransfer(office, nilObject);
    Said();
  }
}

TEST_F(PostOfficeTest, QueueingAnyCardLetsTheWaitingTicketsStartAtOnce) {
  Script::canConnect = false;
  PostOffice_AddToSendQueue(office, CardFor({choice}));
  PostOffice_AddToSendQueue(office, CardFor({choice}));
  Script::canConnect = true;
  Script::failure = iCannotOpenPort;
  PostOffice_ProcessTransfers(office);
  Script::failure = nilObject;
  Said();
  // Makes sure that t2 really was held back; without a stamp its start below would prove nothing.
  ASSERT_NE(ReadWordField(Script::tickets[1], tf::kLastAttempt), 0u);
  // A card for another service: every waiting ticket is due again, and
  // the first one queued starts.
  Script::canConnect = true;
  PostOffice_AddToSendQueue(office, CardFor({otherChoice}));
  EXPECT_EQ(Said(), (Lines{"ResolveAddressing", "InitiateConnection t2", "SetDateSent", "Transfer t2"}));
  // The new card's own ticket, t3, waits behind t2 because one connection is open at a time. Its
  // stamp is 0, so no retry interval holds it.
  EXPECT_EQ(ReadWordField(Script::tickets[2], tf::kLastAttempt), 0u);
}

// Runs one failed start for each kind of exception. In all of them the ticket is aborted first and
// the announcements follow; they differ in what is announced and in whether the exception goes on
// to the caller. A server's abort is announced as a destination that does not respond, unless the
// user is powering down.
TEST_F(PostOfficeTest, AFailedStartAbortsItsTicketAndAnnouncesAsItsExceptionAsks) {
  struct Case {
    const char* name;
    RAMReference* exception;
    bool powerDown;
    Lines announced;
    bool reachesCaller;
  };
  const Case cases[] = {
      {"cannot open port", &iCannotOpenPort, false, {}, false},
      {"hardware error", &iCommHardwareError, false, {}, false},
      {"server aborted", &iServerAborted, false, {"Announce DestinationNotResponding"}, false},
      {"server aborted by a power-down", &iServerAborted, true, {}, false},
      {"destination not responding", &iDestinationNotResponding, false, {"Announce DestinationNotResponding"}, false},
      {"no memory to send", &iNoMemoryToSendCardError, false,
       {"Retract MemoryAnnouncement", "Announce NotEnoughMemoryToSendCard"}, false},
      {"transfer aborted", &iTransferAborted, false, {}, false},
      {"another exception", &other, false, {}, true},
  };
  iDestinationNotResponding = announcedNotResponding;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script::Reset();
    Script::canConnect = false;
    const RAMReference card = CardFor({choice}), waiting = CardFor({choice});
    PostOffice_AddToSendQueue(office, card);
    PostOffice_AddToSendQueue(office, waiting);
    Script::canConnect = true;
    Script::failure = *c.exception;
    // Has to be set before ProcessTransfers, since it takes effect inside InitiateConnection.
    Script::powerDownWhileStarting = c.powerDown;
    Said();
    const RAMReference reached = Try([&] { PostOffice_ProcessTransfers(office); });
    EXPECT_EQ(reached, c.reachesCaller ? other : nilObject);
    Lines expected{"InitiateConnection t1", "AbortTransfer t1"};
    expected.insert(expected.end(), c.announced.begin(), c.announced.end());
    EXPECT_EQ(SaidWithoutSemaphore(), expected);
    // The card stays where it is, its tickets healed away; the service's
    // other ticket waits.
    EXPECT_TRUE(Exists(card));
    EXPECT_EQ(Count(InProgress()), 0u);
    EXPECT_FALSE(gPostOfficeHoldsSleep);
    ASSERT_EQ(Count(iTransferOutQueue), 1u);
    EXPECT_EQ(At(iTransferOutQueue, 1), Script::tickets[1]);
    // The failure must have stamped the second ticket, otherwise it would have been tried in the
    // same pass and a line for t2 would stand in the list above.
    EXPECT_NE(ReadWordField(Script::tickets[1], tf::kLastAttempt), 0u);
    EXPECT_EQ(Count(iCardOutQueue), 1u);
    // Withdrawing the waiting card takes its ticket along, which leaves both queues empty for the
    // next case.
    PostOffice_RemoveFromSendQueue(office, waiting);
    EXPECT_EQ(Count(iTransferOutQueue), 0u);
    EXPECT_EQ(Count(iCardOutQueue), 0u);
  }
}

TEST_F(PostOfficeTest, ACardAlreadyQueuedOrWaitingToBeFiledAddsNothing) {
  // Keeps the ticket in the queue, so the second call meets a card that is still waiting to go.
  Script::canConnect = false;
  const RAMReference card = CardFor({choice});
  PostOffice_AddToSendQueue(office, card);
  PostOffice_AddToSendQueue(office, card);
  EXPECT_EQ(Script::tickets.size(), 1u);
  EXPECT_EQ(Count(iTransferOutQueue), 1u);
  EXPECT_EQ(Count(iCardOutQueue), 1u);
  const RAMReference sent = CardFor({choice});
  // Put straight into the sent queue, as a card whose transfer is over. Queueing it must make no
  // ticket, and it can no longer be withdrawn.
  list_support::Send(iSentCardsQueue, kAddLastOperation, Arguments(sent.Value()));
  PostOffice_AddToSendQueue(office, sent);
  EXPECT_EQ(Script::tickets.size(), 1u);
  EXPECT_EQ(Count(iCardOutQueue), 1u);
  EXPECT_FALSE(PostOffice_CanRemoveFromSendQueue(office, sent));
  EXPECT_TRUE(PostOffice_CanRemoveFromSendQueue(office, card));
}

TEST_F(PostOfficeTest, AQueuedInternetTicketWhoseStreamIsGoneIsMadeAgain) {
  Script::canConnect = false;
  Script::ticketClass = kInternetTicketClass;
  const RAMReference card = CardFor({choice});
  PostOffice_AddToSendQueue(office, card);
  ASSERT_EQ(Script::tickets.size(), 1u);
  const RAMReference stream = Object_NewTransient(ClassNumber(1), kNoInitParameters);
  // The ticket refers to a live object here, so queueing the card again finds it still valid and
  // makes nothing new.
  WriteReferenceField(Script::tickets[0], tf::kStream, stream);
  // While its stream lives the ticket holds.
  PostOffice_AddToSendQueue(office, card);
  EXPECT_EQ(Script::tickets.size(), 1u);
  // Destroys the stream but not the reference to it in the ticket. The next queueing has to notice
  // that the object behind the reference is gone, drop the ticket and ask the service for another.
  Intrinsic(kDestroyIntrinsic, stream.Value());
  PostOffice_AddToSendQueue(office, card);
  ASSERT_EQ(Script::tickets.size(), 2u);
  // The search returns a position, with 0 for not found. It runs only if the old reference still
  // leads to an object, so a destroyed ticket is not handed to the list.
  EXPECT_FALSE(Exists(Script::tickets[0]) && list_support::Send(iTransferOutQueue, kFindAfterOperation,
                                                                 Arguments(Script::tickets[0].Value(), 0u)) != 0);
  ASSERT_EQ(Count(iTransferOutQueue), 1u);
  EXPECT_EQ(At(iTransferOutQueue, 1), Script::tickets[1]);
  // The card has one processed card after the exchange, not a second beside the first, and it
  // still refers to the same card.
  ASSERT_EQ(Count(iCardOutQueue), 1u);
  EXPECT_EQ(ReadReferenceField(At(iCardOutQueue, 1), cf::kCard), card);
}

TEST_F(PostOfficeTest, ACardMovesToTheSentQueueWithItsLastTicketOnly) {
  Script::sameConnection = false;
  // Three deliveries but two distinct service choices, so two tickets are expected. The card may
  // leave the out box only when both are done.
  const RAMReference card = CardFor({choice, otherChoice, choice});
  PostOffice_AddToSendQueue(office, card);
  // One ticket per distinct service choice, asked from the last to the first.
  ASSERT_EQ(Script::tickets.size(), 2u);
  const RAMReference processed = At(iCardOutQueue, 1);
  EXPECT_EQ(Count(ReadReferenceField(processed, cf::kMessageList)), 2u);
  const RAMReference started = At(InProgress(), 1);
  // The card asks for a delivery report: each finished ticket updates it.
  Script::wantsReport = true;
  Said();
  Finish(started);
  const Lines said = Said();
  // Stops the test if there are fewer than two lines, because the next check takes the first two
  // by iterator.
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(Lines(said.begin(), said.begin() + 2),
            (Lines{"CompleteTransfer " + NameOf(started), "UpdateReportFromDelivery " + NameOf(started) + " 2"}));
  Script::wantsReport = false;
  EXPECT_EQ(Count(iSentCardsQueue), 0u);
  EXPECT_EQ(Count(iCardOutQueue), 1u);
  // The ticket is looked up afresh: finishing the first one has already started the second, which
  // is now the one in progress.
  Finish(At(InProgress(), 1));
  EXPECT_EQ(Count(iSentCardsQueue), 1u);
  EXPECT_EQ(Count(iCardOutQueue), 0u);
  // The processed card, the office's own record of the queued card, goes when the card is filed.
  EXPECT_FALSE(Exists(processed));
  EXPECT_FALSE(gPostOfficeHoldsSleep);
}

TEST_F(PostOfficeTest, ACardThatIsNotReadyIsShownWhatIsMissingAndNotQueued) {
  Script::verifies = false;
  PostOffice_AddToSendQueue(office, CardFor({choice}));
  // The argument 1 asks the card to show what it lacks. The addressing is resolved before the
  // choices are verified, so that line appears even for a card that is turned away.
  EXPECT_EQ(Said(), (Lines{"ResolveAddressing", "IsReadyToSend 1"}));
  EXPECT_TRUE(Script::tickets.empty());
  EXPECT_EQ(Count(iCardOutQueue), 0u);
}

TEST_F(PostOfficeTest, CollectingAndAnIncomingConnectionUseTicketsWithoutACard) {
  PostOffice_CollectMailForServiceChoice(office, choice);
  ASSERT_EQ(Script::tickets.size(), 1u);
  // There is no SetDateSent between the two lines, as the ticket has no card to date.
  EXPECT_EQ(Said(), (Lines{"InitiateConnection t1", "Transfer t1"}));
  Finish(Script::tickets[0]);
  EXPECT_EQ(Said(), (Lines{"CompleteTransfer t1", "TerminateConnection t1"}));
  EXPECT_EQ(Count(iSentCardsQueue), 0u);
  EXPECT_FALSE(gPostOfficeHoldsSleep);

  const RAMReference stream = Object_NewTransient(ClassNumber(1), kNoInitParameters);
  // The connection already exists when it is handed over, so the office makes a ticket through the
  // service, gives it the stream and asks for Receive, without InitiateConnection. The ticket
  // finds its service although no service choice was passed in.
  PostOffice_HandlePendingIO(office, stream, service);
  ASSERT_EQ(Script::tickets.size(), 2u);
  const RAMReference incoming = Script::tickets[1];
  EXPECT_EQ(Said(), (Lines{"Receive t2"}));
  EXPECT_EQ(ReadReferenceField(incoming, tf::kStream), stream);
  EXPECT_EQ(TransferTicket_Service(incoming), service);
  ASSERT_EQ(Count(InProgress()), 1u);
  EXPECT_TRUE(gPostOfficeHoldsSleep);
  // Collection tickets do not count as mail being sent, but one in
  // progress does.
  EXPECT_TRUE(PostOffice_Transferring(office));
}

TEST_F(PostOfficeTest, TheServicesChoicesAreCountedOverAllServices) {
  iMailServices = ObjectList_NewNonOwningList();
  const RAMReference fax = Object_NewTransient(kFaxServiceClass, kNoInitParameters);
  for (RAMReference s : {service, fax, otherService})
    list_support::Send(iMailServices, kAddLastOperation, Arguments(s.Value()));
  const RAMReference list = ObjectList_NewList();
  // The two scripted services answer 2 each and the fax service adds none here, which makes 4. For
  // collecting, collectingServices is empty, so the sum is 0.
  EXPECT_EQ(PostOffice_CollectServiceChoicesForSendingMail(office, list), 4u);
  EXPECT_EQ(PostOffice_CollectServiceChoicesForCollectingMail(office, list), 0u);
  // The destructor does not clear this global, and the list belongs to this test's world.
  iMailServices = nilObject;
}

TEST_F(PostOfficeTest, ATicketWhoseServiceChoiceIsGoneIsStillFinished) {
  PostOffice_AddToSendQueue(office, CardFor({choice}));
  const RAMReference ticket = At(InProgress(), 1);
  // The ticket reaches its service through the choice. With the choice destroyed there is no
  // service to call, so no line is expected, but the ticket must still leave the list and its card
  // must still be filed.
  Intrinsic(kDestroyIntrinsic, ReadReferenceField(ticket, tf::kServiceChoice).Value());
  Said();
  Finish(ticket);
  EXPECT_EQ(Said(), Lines{});
  EXPECT_EQ(Count(InProgress()), 0u);
  EXPECT_FALSE(gPostOfficeHoldsSleep);
  EXPECT_EQ(Count(iSentCardsQueue), 1u);
}

TEST_F(PostOfficeTest, TransferringCountsTicketsInProgressAndQueuedTicketsWithACard) {
  EXPECT_FALSE(PostOffice_Transferring(office));
  // A collection ticket (no processed card) does not count.
  const RAMReference collection = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  Script::tickets.push_back(collection);
  Script::canConnect = false;
  // The nil third argument is the processed card, and its absence keeps this ticket out of the
  // count while it waits in the queue.
  PostOffice_QueueMessageToSend(collection, choice, nilObject);
  EXPECT_FALSE(PostOffice_Transferring(office));
  PostOffice_AddToSendQueue(office, CardFor({choice}));
  EXPECT_TRUE(PostOffice_Transferring(office));
  Script::canConnect = true;
  PostOffice_ProcessTransfers(office);
  // One connection at a time, so one of the two queued tickets has started. Any ticket in progress
  // counts, with or without a card.
  EXPECT_EQ(Count(InProgress()), 1u);
  EXPECT_TRUE(PostOffice_Transferring(office));
}

TEST_F(PostOfficeTest, TheAbortSemaphoreIsReleasedOnlyWhenTaken) {
  struct Case {
    bool booting;
    Lines said;
  };
  // With nothing in progress, the abort leaves just the semaphore's lines. While the system is
  // booting it is not taken, and releasing it then would give back something that was not held.
  for (Case c : {Case{false, {"Access AbortSemaphore", "Release AbortSemaphore"}}, Case{true, {}}}) {
    SCOPED_TRACE(c.booting);
    Script::Reset();
    Script::booting = c.booting;
    PostOffice_AbortTransfer(office, nilObject);
    EXPECT_EQ(Said(), c.said);
  }
}

TEST_F(PostOfficeTest, RebootIsRefusedDuringATransferWhoseServiceWarns) {
  EXPECT_TRUE(PostOffice_CanReboot(office));
  PostOffice_AddToSendQueue(office, CardFor({choice}));
  ASSERT_EQ(Count(InProgress()), 1u);
  EXPECT_FALSE(PostOffice_CanReboot(office));
  // The transfer is still in progress; it is the service's answer alone that now lets the reboot
  // go ahead.
  Script::warns = false;
  EXPECT_TRUE(PostOffice_CanReboot(office));
}

TEST_F(PostOfficeTest, PoweringDownOrALowBatteryAbortsEveryTransferAndKeepsTheCard) {
  struct Case {
    const char* name;
    void (*run)(RAMReference);
    const char* logged;
    bool userPowerDown;
  };
  const Case cases[] = {
      {"power down", PostOffice_ReleasePowerAndSleep,
       "PostOffice: aborting all transfers at user's request to power down.", true},
      {"low battery", PostOffice_MainBatteryIsLow,
       "PostOffice: aborting all transfers at user's request due to low battery power.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script::Reset();
    // Script::Reset does not touch this flag, and the check at the end of the loop compares it
    // with 1 for a power-down and 0 for a low battery.
    gUserInitiatedPowerDown = 0;
    const RAMReference card = CardFor({choice});
    PostOffice_AddToSendQueue(office, card);
    ASSERT_EQ(Count(InProgress()), 1u);
    Said();
    // The first logged line is examined below, so lines left by the setup or the previous case
    // must go first.
    ClearDebugLog();
    c.run(office);
    ASSERT_FALSE(DebugLogLines().empty());
    EXPECT_NE(DebugLogLines().front().find(c.logged), std::string::npos) << DebugLogLines().front();
    EXPECT_EQ(SaidWithoutSemaphore(), (Lines{"AbortTransfer t1"}));
    EXPECT_EQ(gUserInitiatedPowerDown, c.userPowerDown);
    // The card itself outlives the abort, although its processed card and ticket are gone from
    // both queues.
    EXPECT_TRUE(Exists(card));
    EXPECT_EQ(Count(InProgress()), 0u);
    EXPECT_EQ(Count(iCardOutQueue), 0u);
    EXPECT_EQ(Count(iTransferOutQueue), 0u);
    EXPECT_FALSE(gPostOfficeHoldsSleep);
  }
}

TEST_F(PostOfficeTest, AbortAllHealsTheQueues) {
  Script::canConnect = false;
  const RAMReference card = CardFor({choice});
  PostOffice_AddToSendQueue(office, card);
  const RAMReference collection = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  Script::tickets.push_back(collection);
  // A queued ticket without a processed card, which is what the healing removes from the transfer
  // queue.
  PostOffice_QueueMessageToSend(collection, choice, nilObject);
  // A processed card whose ticket left the out queue, and a stray entry.
  const RAMReference orphan = ProcessedCard_NewNear(CardFor({choice}), iCardOutQueue);
  const RAMReference lost = Object_NewNear(kTransferTicketClass, orphan, kNoInitParameters);
  // The ticket is entered in the processed card's own list but not in iTransferOutQueue, so
  // nothing would ever send it. The healing has to drop this processed card together with its
  // ticket.
  list_support::Send(ReadReferenceField(orphan, cf::kMessageList), kAddLastOperation, Arguments(lost.Value()));
  list_support::Send(iCardOutQueue, kAddLastOperation, Arguments(orphan.Value()));
  // A service choice is not a processed card, so the healing must take it out of the queue without
  // treating it as one.
  list_support::Send(iCardOutQueue, kAddLastOperation, Arguments(choice.Value()));
  Said();
  PostOffice_AbortAll();
  EXPECT_FALSE(Exists(collection));
  EXPECT_FALSE(Exists(orphan));
  EXPECT_FALSE(Exists(lost));
  ASSERT_EQ(Count(iCardOutQueue), 1u);
  EXPECT_EQ(ReadReferenceField(At(iCardOutQueue, 1), cf::kCard), card);
  ASSERT_EQ(Count(iTransferOutQueue), 1u);
  // The one consistent pair, the first card and its ticket t1, must come through untouched.
  EXPECT_EQ(At(iTransferOutQueue, 1), Script::tickets[0]);
}

TEST_F(PostOfficeTest, ATicketsWordsAreItsTimeSixReferencesAndAByteOfFlags) {
  const RAMReference ticket = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  const Address words = Locator::Of(ticket).BlockPointer();
  // Written by hand: lastAttempt 0x12345678, the processed card (word 3)
  // and both flags, transferFailed in the byte's top bit and transferDone
  // in the next.
  const uint8_t bytes[28] = {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x10, 0x04,
                             0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0};
  // Storing single bytes pins the byte order as well as the offsets: 12 34 56 78 must read back as
  // 0x12345678, and the bytes at 12 to 15 as 0x1004.
  for (uint32_t i = 0; i < sizeof bytes; ++i) Board::Store8(words + i, bytes[i]);
  EXPECT_EQ(ReadWordField(ticket, tf::kLastAttempt), 0x12345678u);
  EXPECT_EQ(ReadWordField(ticket, tf::kProcessedCard), 0x1004u);
  EXPECT_TRUE(TransferTicket_TransferDone(ticket));
  EXPECT_EQ(ReadBitField(ticket, tf::kFlagsByte, tf::kTransferFailedBit), 1u);
  // Clearing one flag leaves the other; queueing clears transferDone.
  WriteReferenceField(ticket, tf::kProcessedCard, nilObject);
  PostOffice_QueueMessageToSend(ticket, nilObject, nilObject);
  // 0xC0 is 1100 0000 in binary. Clearing transferDone leaves 1000 0000, which is 0x80, and
  // setting it again below gives 0xC0 back.
  EXPECT_EQ(Board::Load8(words + 24), 0x80u);
  EXPECT_FALSE(TransferTicket_TransferDone(ticket));
  TransferTicket_SetTransferDone(ticket, true);
  EXPECT_EQ(Board::Load8(words + 24), 0xC0u);
  EXPECT_EQ(Board::Load32(words), 0x12345678u);
}

TEST_F(PostOfficeTest, SettingTheMeansHeldChangesNothingAndAnotherReplacesTheOldCopy) {
  const RAMReference means = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  // The choice keeps a copy of its own, so the object passed in and the one held are different.
  // Handing the held one back must do nothing, because replacing it would destroy the very object
  // being set.
  ServiceChoice_SetMeans(choice, means);
  const RAMReference held = ReadReferenceField(choice, sf::kMeans);
  ASSERT_TRUE(Exists(held));
  EXPECT_NE(held, means);
  ServiceChoice_SetMeans(choice, held);
  EXPECT_EQ(ReadReferenceField(choice, sf::kMeans), held);
  EXPECT_TRUE(Exists(held));
  ServiceChoice_SetMeans(choice, means);
  EXPECT_FALSE(Exists(held));
  EXPECT_TRUE(Exists(ReadReferenceField(choice, sf::kMeans)));
}

// The fax service, over a scripted modem.
class FaxServiceTest : public PostOfficeTest {
 protected:
  // The base constructor has already made the plain exceptions. iCommHardwareError is replaced by
  // a recorder here, so that its announcement can be logged.
  FaxServiceTest() {
    fax = Object_NewTransient(kFaxServiceClass, kNoInitParameters);
    faxChoice = ChoiceFor(fax);
    iModem = Recorder(6);
    iCommHardwareError = Recorder(7);
    iTelephoneLineInUse = Recorder(8);
    iNotEnoughPowerForComms = Recorder(9);
    iPortIsInUse = Object_NewTransient(ClassNumber(1), kNoInitParameters);
    // Gives the deliveries that CardFor makes a recipient; the last fax test changes this member
    // from pass to pass.
    recipient = Object_NewTransient(ClassNumber(1), kNoInitParameters);
  }
  RAMReference fax, faxChoice;
};

TEST_F(FaxServiceTest, ACardGetsOneFaxTicketPerFaxDestinationPointingAtIt) {
  const RAMReference card = CardFor({faxChoice, choice, faxChoice});
  const RAMReference tickets = FaxService_MakeCardTransferTickets(fax, card, faxChoice);
  ASSERT_EQ(Count(tickets), 2u);
  for (uint32_t i = 1; i <= 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(Object_Implements(At(tickets, i), kFaxTransferTicketClass));
    // The index is the destination's place in the card's whole list of delivery choices, not among
    // the fax ones. With the other service's choice in the middle, the two tickets get 1 and 3.
    EXPECT_EQ(ReadWordField(At(tickets, i), fax_transfer_ticket_fields::kDeliveryChoicesIndex), 2 * i - 1);
  }
  // A card with no fax destination gets an empty list.
  EXPECT_EQ(Count(FaxService_MakeCardTransferTickets(fax, CardFor({choice}), faxChoice)), 0u);
}

TEST_F(FaxServiceTest, ConnectingIsRefusedWithTheReasonAnnounced) {
  struct Case {
    const char* name;
    bool faxes, canConnect;
    RAMReference* openFailure;
    bool answer;
    Lines said;
  };
  // Gives the table something to point at when no failure is wanted; reading it puts nil into
  // Script::openFailure.
  RAMReference none = nilObject;
  // The cases show the order of the checks: first whether the modem can fax, then whether it can
  // connect, and last the opening of the port. A modem that cannot connect is refused without any
  // announcement, and the first two refusals leave the port unopened.
  const Case cases[] = {
      {"modem without fax", false, true, &none, false, {"Announce CommHardwareError"}},
      {"modem cannot connect", true, false, &none, false, {}},
      {"line in use", true, true, &iPortIsInUse, false, {"OpenModemPort", "Announce TelephoneLineInUse"}},
      {"port will not open", true, true, &iCannotOpenPort, false, {"OpenModemPort", "Announce CommHardwareError"}},
      {"too little power", true, true, &iNotEnoughPowerForComms, false,
       {"OpenModemPort", "Announce NotEnoughPowerForComms"}},
      {"port opened", true, true, &none, true, {"OpenModemPort"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Script::Reset();
    Script::modemFaxes = c.faxes;
    Script::modemCanConnect = c.canConnect;
    Script::openFailure = *c.openFailure;
    EXPECT_EQ(FaxService_CanConnectNow(fax, nilObject), c.answer);
    EXPECT_EQ(Said(), c.said);
  }
  // With no modem at all the answer is the same as for a modem that cannot fax.
  iModem = nilObject;
  EXPECT_FALSE(FaxService_CanConnectNow(fax, nilObject));
  EXPECT_EQ(Said(), (Lines{"Announce CommHardwareError"}));
}

TEST_F(FaxServiceTest, AFaxThatCannotGoIsAbortedNotLeftInProgress) {
  // Without and with a recipient the fax cannot go out, and both passes must end alike: the port
  // opened for it is closed, the card's sent flag is cleared and the ticket leaves the list, so
  // that sleep is possible again.
  for (bool withRecipient : {false, true}) {
    SCOPED_TRACE(withRecipient);
    Script::Reset();
    recipient = withRecipient ? Object_NewTransient(ClassNumber(1), kNoInitParameters) : nilObject;
    const RAMReference card = CardFor({faxChoice});
    PostOffice_AddToSendQueue(office, card);
    EXPECT_EQ(SaidWithoutSemaphore(),
              (Lines{"ResolveAddressing", "OpenModemPort", "SetDateSent", "CloseModemPort", "SetSentFlag 0"}));
    EXPECT_EQ(Count(InProgress()), 0u);
    EXPECT_FALSE(gPostOfficeHoldsSleep);
    EXPECT_EQ(Count(iTransferOutQueue), 0u);
    EXPECT_EQ(Count(iCardOutQueue), 0u);
    // The card is still there for the user although the queues no longer list it.
    EXPECT_TRUE(Exists(card));
  }
}

// An Internet ticket's data link, over a scripted means, driver, link, IP
// switch and name resolver.
class InternetTicketTest : public PostOfficeTest {
 protected:
  InternetTicketTest() {
    iIPSwitch = Recorder(10);
    iDNSResolver = Recorder(11);
    iInternetConfigurationError = Recorder(15);
    means = Recorder(12);
    Script::driver = Recorder(13);
    // Written straight into the field, so the choice holds this recorder itself and not the copy
    // that ServiceChoice_SetMeans would make.
    WriteReferenceField(choice, sf::kMeans, means);
  }
  // Runs before the base destructor and before the world goes, so the driver and the active link
  // in the static script do not keep references into a world that is gone.
  ~InternetTicketTest() override { Script::Reset(); }
  // Makes a ticket that is in no queue, since these tests call the acquire and release routines
  // directly.
  RAMReference Ticket() {
    const RAMReference ticket = Object_NewTransient(kInternetTicketClass, kNoInitParameters);
    WriteReferenceField(ticket, tf::kServiceChoice, choice);
    return ticket;
  }
  static RAMReference LinkOf(RAMReference ticket) {
    return ReadReferenceField(ticket, internet_transfer_ticket_fields::kDataLink);
  }
  RAMReference means;
};

TEST_F(InternetTicketTest, TwoTicketsShareOneLinkWhichGoesWithTheSecondRelease) {
  const RAMReference first = Ticket(), second = Ticket();
  InternetTransferTicket_AcquireDataLink(first);
  EXPECT_EQ(Said(), (Lines{"Connect Driver", "NewDataLink", "SetUseCount 1", "StartDataLink", "AttachDataLink"}));
  const RAMReference link = LinkOf(first);
  ASSERT_TRUE(Exists(link));
  InternetTransferTicket_AcquireDataLink(second);
  // The second ticket finds the attached link, so only the use count changes; no driver is
  // connected and no link is made.
  EXPECT_EQ(Said(), (Lines{"SetUseCount 2"}));
  EXPECT_EQ(LinkOf(second), link);
  InternetTransferTicket_ReleaseDataLink(second);
  EXPECT_EQ(Said(), (Lines{"SetUseCount 1"}));
  EXPECT_TRUE(Exists(link));
  EXPECT_TRUE(LinkOf(second).IsNil());
  InternetTransferTicket_ReleaseDataLink(first);
  // The count reaching 0 brings the link down in the reverse of its making: stop, detach,
  // disconnect the driver. The name servers go last.
  EXPECT_EQ(Said(), (Lines{"SetUseCount 0", "StopDataLink", "DetachDataLink", "Disconnect Driver", "UnregisterAllDNS"}));
  EXPECT_FALSE(Exists(link));
  EXPECT_TRUE(LinkOf(first).IsNil());
  // Releasing again does nothing.
  InternetTransferTicket_ReleaseDataLink(first);
  EXPECT_EQ(Said(), Lines{});
}

TEST_F(InternetTicketTest, ALinkThatCannotComeUpLeavesNoLinkAndNoConnection) {
  struct Case {
    const char* name;
    bool complete, canConnect;
    RAMReference* startFailure;
    RAMReference* raised;
    Lines said;
  };
  RAMReference none = nilObject;
  // The further the attempt gets, the more has to be undone. The first two cases stop before the
  // driver is connected and end in iCannotOpenPort; in the third the driver is already connected,
  // so it must be disconnected, and the original exception is passed on.
  const Case cases[] = {
      {"incomplete means", false, true, &none, &iCannotOpenPort, {"Announce InternetConfigurationError"}},
      {"driver cannot connect", true, false, &none, &iCannotOpenPort, {}},
      {"link will not start", true, true, &other, &other,
       {"Connect Driver", "NewDataLink", "SetUseCount 1", "StartDataLink", "Disconnect Driver"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fields are set one by one because Script::Reset would also drop the driver that the
    // fixture put in place.
    Script::meansComplete = c.complete;
    Script::modemCanConnect = c.canConnect;
    Script::startFailure = *c.startFailure;
    Script::linksMade = 0;
    const RAMReference ticket = Ticket();
    EXPECT_EQ(Try([&] { InternetTransferTicket_AcquireDataLink(ticket); }), *c.raised);
    EXPECT_EQ(Said(), c.said);
    EXPECT_TRUE(LinkOf(ticket).IsNil());
    // A link that did not start must not be attached, or the next ticket would find it and share
    // it.
    EXPECT_TRUE(Script::activeLink.IsNil());
  }
}

// The send-and-collect command over the modes, the option key, the
// choices to collect by and the out box. The option key and Honk are the
// world's intrinsics while it runs.
class MailServicesCommandTest : public PostOfficeTest {
 protected:
  MailServicesCommandTest() {
    NativeCodeTable::RegisterSystemRoutine(kIntrinsicCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return Script::option;
    });
    NativeCodeTable::RegisterSystemRoutine(kIntrinsicCode + 1, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      return Say("Honk"), 0;
    });
    // This is the list of intrinsics that other tests use too, so the two entries replaced below
    // are saved first and put back by the destructor.
    table = IntrinsicList();
    for (uint32_t i = 0; i < 2; ++i) {
      // The first round handles the option key and the second Honk, matching the two routines
      // registered above at kIntrinsicCode and the code after it.
      const uint32_t number = i == 0 ? intrinsic_OptionKey.Value() : intrinsic_Honk.Value();
      saved[i] = table.Entry(number);
      table.SetEntry(number, TransitionVector{kIntrinsicCode + i, CachedRegisterForCodeMethod(kIntrinsicCode + i)});
    }
    // The out box is the stack the image binds as iOutBoxStack; the cards'
    // layer registers it, or this test does.
    for (const ImageIndexical& indexical : RegisteredImageIndexicals())
      if (std::string_view(indexical.name) == "iOutBoxStack") outBox = indexical.global;
    if (outBox == nullptr) {
      // Static, because the registration keeps this address after the test is over. The next test
      // of this fixture finds the name in the search above and does not register it again.
      static RAMReference testOutBox;
      static constexpr ImageIndexical kOutBox[] = {{"iOutBoxStack", &testOutBox}};
      EXPECT_TRUE(RegisterImageIndexicals(kOutBox));
      outBox = &testOutBox;
    }
    // The global belongs to whoever registered it, so its old value is kept and restored when the
    // fixture ends.
    savedOutBox = *outBox;
    *outBox = ObjectList_NewNonOwningList();
    iMailServices = ObjectList_NewNonOwningList();
    for (RAMReference s : {service, otherService}) list_support::Send(iMailServices, kAddLastOperation, Arguments(s.Value()));
    iMailServiceChoicesWindow = Recorder(16);
    iNoMailboxWindow = Recorder(17);
    iCollectMailChoices = ObjectList_NewList();
    // Does not own its elements: the enabled choices are the same objects that iCollectMailChoices
    // holds.
    iEnabledCollectMailChoices = ObjectList_NewNonOwningList();
  }
  // Puts the intrinsics and the out box back, then clears the globals set in the constructor,
  // which the base destructor does not know of.
  ~MailServicesCommandTest() override {
    table.SetEntry(intrinsic_OptionKey.Value(), saved[0]);
    table.SetEntry(intrinsic_Honk.Value(), saved[1]);
    *outBox = savedOutBox;
    for (RAMReference* r : {&iMailServices, &iMailServiceChoicesWindow, &iNoMailboxWindow, &iCollectMailChoices,
                            &iEnabledCollectMailChoices})
      *r = nilObject;
  }

  IntrinsicTable table;
  TransitionVector saved[2];
  RAMReference* outBox = nullptr;
  RAMReference savedOutBox;
};

TEST_F(MailServicesCommandTest, TheCommandSendsCollectsOrAsksAsItsModeKeyAndChoicesSay) {
  enum Choices { kNone, kOne, kTwo };
  struct Case {
    const char* what;
    uint32_t mode;
    bool option;
    bool card;
    Choices choices;
    bool windowUp;
    Lines said;
    // Queued is the number of cards in iCardOutQueue afterwards, and collected the number of
    // collection tickets made. In "one choice and a card" the card is queued and the single choice
    // is collected by without asking, so both are 1.
    uint32_t queued, collected;
  } const cases[] = {
      {"a card put in the out box", 0, false, true, kNone, false, {}, 1, 0},
      {"nothing to send or collect by", 3, false, false, kNone, false, {"ShowOrHide NoMailboxWindow"}, 0, 0},
      {"one choice is enabled and collected by", 3, false, false, kOne, false, {}, 0, 1},
      {"one choice and a card", 1, false, true, kOne, false, {}, 1, 1},
      {"two choices ask", 3, false, true, kTwo, false, {"Show ChoicesWindow"}, 0, 0},
      {"the option key does not skip the window of the icon", 3, true, true, kTwo, false, {"Show ChoicesWindow"}, 0, 0},
      {"the option key skips the window in mode 0", 0, true, true, kTwo, false, {}, 1, 0},
      {"the option key in mode 1 sends nothing", 1, true, true, kNone, false, {"ShowOrHide NoMailboxWindow"}, 0, 0},
      {"the option key in mode 2 collects nothing", 2, true, true, kTwo, false, {}, 1, 0},
      {"mode 4 only sends", 4, false, true, kTwo, false, {}, 1, 0},
      {"the window up is put away", 3, false, true, kTwo, true, {"Hide ChoicesWindow"}, 0, 0},
      {"in mode 0 the window up is gone through", 0, false, true, kOne, true, {"Hide ChoicesWindow"}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Script::Reset();
    Script::canConnect = false;  // what is queued stays queued
    Script::option = c.option;
    if (c.choices != kNone) Script::collectingServices.push_back(service);
    if (c.choices == kTwo) Script::collectingServices.push_back(otherService);
    // OnScreen reads this word, so the case can start with the window already showing.
    WriteWordField(iMailServiceChoicesWindow, 4, c.windowUp ? 1 : 0);
    // The lists carry over from case to case. Each is emptied from its end: n is the present count
    // and so the last position, and the loop stops when the count reaches 0.
    for (RAMReference list : {*outBox, iEnabledCollectMailChoices, iTransferOutQueue, iCardOutQueue})
      while (const uint32_t n = Count(list)) list_support::Send(list, OperationNumber(operation_RemoveAt), Arguments(n));
    if (c.card) list_support::Send(*outBox, kAddLastOperation, Arguments(CardFor({choice}).Value()));

    PostOffice_InitiateMailServices(office, c.mode);
    Lines said;
    // Keeps the lines about the windows and the honk and drops the rest, such as
    // ResolveAddressing, since cards and collections are checked by count.
    for (const std::string& line : Said())
      if (line.find("Window") != std::string::npos || line == "Honk") said.push_back(line);
    EXPECT_EQ(said, c.said);
    EXPECT_EQ(Count(iCardOutQueue), c.queued);
    EXPECT_EQ(Script::collectionsMade, c.collected);
  }
}

TEST_F(MailServicesCommandTest, NothingMovesWhileMailMovesOrTheSystemCannotCommunicate) {
  Script::collectingServices = {service};
  list_support::Send(*outBox, kAddLastOperation, Arguments(CardFor({choice}).Value()));
  Script::ready = false;
  PostOffice_InitiateMailServices(office, 3);
  EXPECT_EQ(Said(), Lines{});
  Script::ready = true;
  const RAMReference ticket = Object_NewTransient(kTransferTicketClass, kNoInitParameters);
  // Placed in the office's list by hand, so that mail counts as moving without a service or a
  // connection being involved.
  list_support::Send(InProgress(), kAddLastOperation, Arguments(ticket.Value()));
  PostOffice_InitiateMailServices(office, 3);
  EXPECT_EQ(Said(), Lines{"Honk"});
  EXPECT_EQ(Count(iCardOutQueue), 0u);
  EXPECT_EQ(Script::collectionsMade, 0u);
  // Taken out again, since a ticket in progress would make the office refuse for that reason and
  // the memory check could not be seen.
  list_support::Send(InProgress(), kRemoveOperation, Arguments(ticket.Value()));
  // With memory low collecting is refused with the announcement.
  Script::lowMemory = true;
  iNotEnoughMemoryForMail = Recorder(1);
  PostOffice_CollectMail(office);
  // The announcement is logged under the first name in the table, because iNotEnoughMemoryForMail
  // was made as Recorder(1) just above.
  EXPECT_EQ(Said(), (Lines{"Retract MemoryAnnouncement", "Announce NotEnoughMemoryToSendCard"}));
  EXPECT_EQ(Script::collectionsMade, 0u);
  iNotEnoughMemoryForMail = nilObject;
}

TEST_F(MailServicesCommandTest, TheCollectChoicesFollowTheServicesAndKeepWhatWasEnabled) {
  Script::collectingServices = {service, otherService};
  PostOffice_UpdateCollectMailChoices(office);
  ASSERT_EQ(Count(iCollectMailChoices), 2u);
  // With two choices on offer, none is enabled by itself; that happens only when a single one is
  // left, as the last part shows.
  EXPECT_EQ(Count(iEnabledCollectMailChoices), 0u);
  const RAMReference first = At(iCollectMailChoices, 1), second = At(iCollectMailChoices, 2);
  list_support::Send(iEnabledCollectMailChoices, kAddLastOperation, Arguments(second.Value()));
  // Asked again, the services make new choices: the old ones go and the
  // enabled one stands for its new self.
  PostOffice_UpdateCollectMailChoices(office);
  ASSERT_EQ(Count(iCollectMailChoices), 2u);
  EXPECT_FALSE(Exists(first));
  EXPECT_FALSE(Exists(second));
  ASSERT_EQ(Count(iEnabledCollectMailChoices), 1u);
  // The second choice was enabled, so the second new choice must be. The new objects have other
  // references, so the old enabled entry has been matched to its successor rather than kept.
  EXPECT_EQ(At(iEnabledCollectMailChoices, 1), At(iCollectMailChoices, 2));
  // A service that no longer offers its choice takes it out of the enabled
  // ones; the single choice left is enabled.
  Script::collectingServices = {service};
  PostOffice_UpdateCollectMailChoices(office);
  ASSERT_EQ(Count(iCollectMailChoices), 1u);
  ASSERT_EQ(Count(iEnabledCollectMailChoices), 1u);
  EXPECT_EQ(At(iEnabledCollectMailChoices, 1), At(iCollectMailChoices, 1));
  EXPECT_EQ(ReadReferenceField(At(iCollectMailChoices, 1), sf::kService), service);
}

// The provider an Internet choice names gives it its preferred means, and
// its name servers (the type-53 descriptions whose host names are
// addresses) are registered once its link is up; a ticket sharing the link
// registers nothing again, and the last release drops every server.
TEST_F(InternetTicketTest, TheProvidersNameServersAreRegisteredWhileItsLinkIsUp) {
  text_world::DefineTextClasses(world, false);
  // A provider keeps its name in its seventh word here.
  NativeCodeTable::RegisterSystemRoutine(kCode + 70, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
    // Byte offset 24 is the seventh word, and the class is defined below with one word more than
    // internet_provider_fields::kFixedWords to make room for it.
    return ReadWordField(Ref(s), 24);
  });
  std::vector<MethodEntry> providerMethods = label_world::EntriesOf(InternetProviderOperations());
  providerMethods.push_back(NativeEntry(operation_Name.Value(), kCode + 70));
  label_world::DefineClass(world, kInternetProviderClass, {kInternetProviderClass.Value(), 1}, providerMethods,
                           internet_provider_fields::kFixedWords + 1);
  Define(kInternetServiceInfoClass, {kInternetServiceInfoClass.Value(), 1}, InternetServiceInfoOperations(),
         internet_service_info_fields::kFixedWords);
  Define(kDNSServiceInfoClass, {kDNSServiceInfoClass.Value(), kInternetServiceInfoClass.Value(), 1},
         InternetServiceInfoOperations(), internet_service_info_fields::kFixedWords);
  Define(kInternetServiceChoiceClass, {kInternetServiceChoiceClass.Value(), kServiceChoiceClass.Value(), 1},
         InternetServiceChoiceOperations(), internet_service_choice_fields::kFixedWords);
  auto text = [](const char16_t* characters) {
    return NewTextFromCharacters(characters, uint32_t(std::char_traits<char16_t>::length(characters)));
  };
  auto provider = [&](const char16_t* name) {
    const RAMReference made = Object_NewTransient(kInternetProviderClass, kNoInitParameters);
    WriteReferenceField(made, 24, text(name));
    return made;
  };
  iInternetProviders = ObjectList_NewNonOwningList();
  // "Elsewhere" stands first in the list, so simply taking the first provider would find one with
  // neither means nor name servers. The local variable named other hides the fixture's exception
  // of that name in this test.
  const RAMReference other = provider(u"Elsewhere"), example = provider(u"example");
  for (RAMReference p : {other, example}) list_support::Send(iInternetProviders, kAddLastOperation, Arguments(p.Value()));
  const RAMReference preferred = Recorder(12);
  // The first means in the provider's list is the preferred one here, being the sole entry.
  list_support::Send(InternetProvider_MeansList(example), kAddLastOperation, Arguments(preferred.Value()));
  struct Info {
    ClassNumber kind;
    uint32_t type;
    const char16_t* host;
  } const infos[] = {
      {kDNSServiceInfoClass, 53, u"10.0.0.53"},
      {kInternetServiceInfoClass, 110, u"10.9.9.9"},  // a mailbox's host is no name server
      {kDNSServiceInfoClass, 53, u"ns.example.net"},  // not an address
      {kDNSServiceInfoClass, 53, u"10.0.0.54"},
  };
  for (const Info& i : infos) {
    const RAMReference info = Object_NewTransient(i.kind, kNoInitParameters);
    WriteWordField(info, internet_service_info_fields::kServiceType, i.type);
    WriteReferenceField(info, internet_service_info_fields::kHostName, text(i.host));
    list_support::Send(InternetProvider_ServiceInfoList(example), kAddLastOperation, Arguments(info.Value()));
  }
  const RAMReference internetChoice = Object_NewTransient(kInternetServiceChoiceClass, kNoInitParameters);
  WriteReferenceField(internetChoice, sf::kService, service);
  // The provider is named "example", which differs in case and length from the text here, so the
  // lookup cannot be a plain comparison of equal texts.
  WriteReferenceField(internetChoice, internet_service_choice_fields::kInternetProviderName, text(u"Example Net"));
  auto ticket = [&] {
    const RAMReference made = Object_NewTransient(kInternetTicketClass, kNoInitParameters);
    WriteReferenceField(made, tf::kServiceChoice, internetChoice);
    return made;
  };
  const RAMReference first = ticket(), second = ticket();

  InternetTransferTicket_AcquireDataLink(first);
  // 53 is 0x35 and 54 is 0x36, which gives the last two digits of each address. The entry whose
  // host is a name is passed over without stopping the one after it, and the mailbox's address
  // does not appear.
  EXPECT_EQ(Said(), (Lines{"Connect Driver", "NewDataLink", "SetUseCount 1", "StartDataLink", "AttachDataLink",
                           "RegisterDNS 0A000035", "RegisterDNS 0A000036"}));
  // The choice travels by its own copy of the provider's preferred means.
  const RAMReference means = ReadReferenceField(internetChoice, sf::kMeans);
  ASSERT_TRUE(Exists(means));
  EXPECT_NE(means, preferred);
  // The copy carries the word of the original, so it still reads as recorder 12 although it is a
  // different object.
  EXPECT_EQ(ReadWordField(means, 0), 12u);
  InternetTransferTicket_AcquireDataLink(second);
  EXPECT_EQ(Said(), (Lines{"SetUseCount 2"}));
  // Each acquisition gives the choice a new copy, the old one going.
  EXPECT_FALSE(Exists(means));
  EXPECT_EQ(ReadWordField(ReadReferenceField(internetChoice, sf::kMeans), 0), 12u);
  InternetTransferTicket_ReleaseDataLink(second);
  InternetTransferTicket_ReleaseDataLink(first);
  EXPECT_EQ(Said(), (Lines{"SetUseCount 1", "SetUseCount 0", "StopDataLink", "DetachDataLink", "Disconnect Driver",
                           "UnregisterAllDNS"}));
  // A name no provider has means none; the kinds are collected per type.
  WriteReferenceField(internetChoice, internet_service_choice_fields::kInternetProviderName, text(u"Nowhere"));
  EXPECT_TRUE(InternetServiceChoice_Provider(internetChoice).IsNil());
  const RAMReference servers = ObjectList_NewNonOwningList();
  InternetProvider_CollectServiceInfo(example, 53, servers);
  // The second call finds the same three entries already in the list and adds none, so the count
  // stays 3 and not 6. The entry that is not an address is included, because collecting goes by
  // type alone.
  InternetProvider_CollectServiceInfo(example, 53, servers);
  EXPECT_EQ(Count(servers), 3u);
  EXPECT_EQ(InternetProvider_PreferredServiceInfo(example, 110),
            At(InternetProvider_ServiceInfoList(example), 2));
  iInternetProviders = nilObject;
}

// The edited texts of the Internet settings that are kept or refused, with
// the announcement a refusal makes and a kept one takes back.
TEST_F(PostOfficeTest, AnEditedNameServerOrReplyAddressIsKeptOnlyWhenWellFormed) {
  text_world::DefineTextClasses(world, false);
  // Recorders, so that both the announcement of a refusal and its retraction are logged by name.
  iBadIPAddress = Recorder(18);
  iBadEmailAddress = Recorder(19);
  struct Case {
    bool (*accept)(RAMReference);
    const char16_t* text;
    bool kept;
    Lines said;
  } const cases[] = {
      {DNSServiceInfo_AcceptHostName, u"10.0.0.53", true, {"Retract BadIPAddress"}},
      {DNSServiceInfo_AcceptHostName, u"ns.example.net", false, {"Announce BadIPAddress"}},
      {DNSServiceInfo_AcceptHostName, u"10.0.0", false, {"Announce BadIPAddress"}},
      {DNSServiceInfo_AcceptHostName, u"", false, {}},
      {SMTPServiceInfo_AcceptReplyAddress, u"pat@example.net", true, {"Retract BadEmailAddress"}},
      {SMTPServiceInfo_AcceptReplyAddress, u"@example.net", false, {"Announce BadEmailAddress"}},
      {SMTPServiceInfo_AcceptReplyAddress, u"pat@", false, {"Announce BadEmailAddress"}},
      {SMTPServiceInfo_AcceptReplyAddress, u"pat.example.net", false, {"Announce BadEmailAddress"}},
      {SMTPServiceInfo_AcceptReplyAddress, u"", false, {}},
  };
  for (const Case& c : cases) {
    const std::u16string characters(c.text);
    // Narrows each character for the trace message; the texts in the table are plain ASCII, so
    // nothing is lost.
    SCOPED_TRACE(std::string(characters.begin(), characters.end()));
    EXPECT_EQ(c.accept(NewTextFromCharacters(characters.data(), uint32_t(characters.size()))), c.kept);
    EXPECT_EQ(Said(), c.said);
  }
  // The base destructor does not clear these two, so the references into this world are dropped
  // here.
  iBadIPAddress = iBadEmailAddress = nilObject;
}

}  // namespace
