// The beam service and its tickets and receiver, with a recording post
// office and recording announcements in place of the mail framework's: the
// tickets a card and an incoming beam get, how aborting a ticket turns its
// disconnect into an abort of the stream, the receiver's ends, and an
// incoming beam from the scripted peer handed to the post office, read by
// the receiver and aborted on the wire when the payload is damaged.
#include "Applications/OrvikBeam/OrvikBeamService.h"

#include <gtest/gtest.h>

#include "Applications/OrvikBeam/BeamServiceChoice.h"
#include "Applications/OrvikBeam/IRDaemonWorld.h"
#include "Applications/OrvikBeam/IrDAReceiverTicket.h"
#include "Applications/OrvikBeam/IrDATransferTicket.h"
#include "Applications/OrvikBeam/OrvikBeamReceiver.h"
#include "BuildingBlocks/Text/Text.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/PPP/PPPServer.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

using namespace ir_daemon_world;
namespace t = transfer_ticket_fields;

// Test classes: a post office and an announcement that log what they are
// asked.
inline constexpr ClassNumber kRecordingPostOfficeClass{2976};    // test
inline constexpr ClassNumber kRecordingAnnouncementClass{2977};  // test
inline constexpr CodeWord kRecordingFirst = SystemCode(51290);   // to 51299

// The log is global because the recorders are static routines that know nothing of the fixture.
// The constructor empties it, and tests with several rows empty it again for each row.
std::vector<std::string> gCalls;
RAMReference gPendingStream;

// Names are looked up by object value, and an object that was never entered logs as "?". The post
// office is compared with iPostOffice at the time of the call, because one test puts another
// object there for a while.
std::map<uint32_t, std::string> gNames;
std::string NameOf(RAMReference object) {
  if (object == iPostOffice) return "office";
  const auto found = gNames.find(object.Value());
  return found != gNames.end() ? found->second : "?";
}

// Each character is narrowed to one byte, which loses nothing for the plain Latin texts used here.
// A nil argument logs as "nil" and is not read.
std::string Text(ArgumentWord word) {
  const RAMReference text{uint32_t(word)};
  if (text.IsNil()) return "nil";
  std::string out;
  for (const char16_t c : TextCharacters(text)) out.push_back(char(c));
  return out;
}

// Keeps the low 32 bits of the result, which is enough for a reference. Where the answer is a
// truth value, the callers also mask it with 0xFF and so look at the low byte alone.
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
bool Flag(RAMReference object, uint32_t byte, uint32_t bit) { return ReadBitField(object, byte, bit) != 0; }

class BeamServiceTest : public IRDaemonWorld {
 protected:
  // The order matters: routines and classes come before the objects made from them, the text class
  // before the texts, and the announcements before gNames, which is keyed by their values. A new
  // global object belongs after the definition of its class and also in the destructor's list.
  BeamServiceTest() {
    DefineBeamClasses();
    InstallIrDAStreamRoutines();
    InstallOrvikBeamServiceRoutines();
    InstallIrDATransferTicketRoutines();
    InstallIrDAReceiverTicketRoutines();
    InstallOrvikBeamReceiverRoutines();
    DefineServiceClasses();
    DefineRecordingClasses();
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    {
      std::vector<MethodEntry> operations;
      for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
      world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
      world.SetFixedWords(kTextClass, 0);
    }
    gCalls.clear();
    gPendingStream = RAMReference();
    // Each exception is an object of its own, so comparing a caught failure with one of these
    // globals tells which of them was raised.
    for (RAMReference* exception : {&iServerAborted, &iTransferAborted, &iErrorConnectionTerminated,
                                    &iFlattenerDecodingError, &iCommHardwareError})
      *exception = Object_NewTransient(ClassNumber(1), 0);
    // The text is chosen by the address of the global it is for. The last branch takes whatever is
    // left, so a further text added to the list needs a branch of its own or it would read
    // "Receiving from ".
    for (RAMReference* text : {&iConnectingText, &iBeamingText, &iDisconnectedText, &iReceivingBeamText})
      *text = NewTextOfCharacters(text == &iConnectingText      ? u"Connecting"
                                  : text == &iBeamingText       ? u"Beaming"
                                  : text == &iDisconnectedText  ? u"Disconnected"
                                                                : u"Receiving from ");
    iBeamSendAnnouncement = Announcement();
    iBeamTransferInProgress = Announcement();
    iCommunicationsError = Announcement();
    gNames = {{iBeamSendAnnouncement.Value(), "send"},
              {iBeamTransferInProgress.Value(), "progress"},
              {iCommunicationsError.Value(), "error"}};
    InstallTransferTicketRoutines();
    iPostOffice = Object_NewTransient(kRecordingPostOfficeClass, 0);
    service = Object_NewTransient(kOrvikBeamServiceClass, 0);
    Ask(service, operation_InstallSelf);
    choice = Object_NewTransient(kBeamServiceChoiceClass, 0);
    // This choice serves as the model for the tickets: it names the service and the scripted
    // peer's address. The tests expect a ticket to carry a copy with the same two values, not this
    // object.
    WriteReferenceField(choice, service_choice_fields::kService, service);
    WriteWordField(choice, beam_service_choice_fields::kPeerAddress, kPeer);
    // Set last, when the fixture's objects exist. The HandlePendingIO recorder is static and
    // reaches TakePendingBeam through this pointer.
    gTest = this;
  }
  // These globals outlive the fixture while the objects they name belong to its world, so they are
  // set back to nil for the next test. The body runs before the base class is torn down.
  ~BeamServiceTest() override {
    SetForcedConnectionHandler(nullptr);
    for (RAMReference* r : {&iServerAborted, &iTransferAborted, &iErrorConnectionTerminated, &iFlattenerDecodingError,
                            &iCommHardwareError, &iConnectingText, &iBeamingText, &iDisconnectedText,
                            &iReceivingBeamText, &iBeamSendAnnouncement, &iBeamTransferInProgress,
                            &iCommunicationsError, &iPostOffice, &iBeamService})
      *r = RAMReference();
    gTest = nullptr;
  }

  // Gives the real routines to classes in the test world, by the names they were installed under
  // in the constructor. An operation left out of a class here is not answered by that class itself
  // but is looked for along its precedence, so a newly overridden operation has to be added here
  // too.
  void DefineServiceClasses() {
    const OperationNumber init(operation_Init), finalize(operation_Finalize), main(kMainOperation);
    world.classes.DefineClass(
        kIrDAStreamClass,
        {.precedence = {1},
         .operations = Sorted({Native(init, "IrDAStream_Init"), Native(finalize, "IrDAStream_Finalize"),
                               Native(operation_Connect, "IrDAStream_Connect"),
                               Native(operation_Disconnect, "IrDAStream_Disconnect"),
                               Native(operation_Abort, "IrDAStream_Abort"),
                               Native(operation_Connected, "IrDAStream_Connected"),
                               Native(operation_ExpectedLength, "IrDAStream_ExpectedLength"),
                               Native(operation_SetExpectedLength, "IrDAStream_SetExpectedLength")})});
    world.SetFixedWords(kIrDAStreamClass, irda_stream_fields::kFixedWords);
    {
      // The beam choice takes the general service choice operations as its own. What it adds is
      // the room for its fields, set by the fixed words below.
      std::vector<MethodEntry> choiceOperations;
      for (const SystemMethod& m : ServiceChoiceOperations()) choiceOperations.push_back(m.Entry());
      world.classes.DefineClass(kBeamServiceChoiceClass,
                                {.precedence = {kServiceChoiceClass.Value(), 1}, .operations = Sorted(choiceOperations)});
    }
    world.SetFixedWords(kBeamServiceChoiceClass, beam_service_choice_fields::kFixedWords);
    world.classes.DefineClass(
        kOrvikBeamServiceClass,
        {.precedence = {kElectronicMailServiceClass.Value(), 1},
         .operations = Sorted({
             Native(operation_Transfer, "OrvikBeamService_Transfer"),
             Native(operation_CompleteTransfer, "OrvikBeamService_CompleteTransfer"),
             Native(operation_MakeCollectionTransferTicket, "OrvikBeamService_MakeCollectionTransferTicket"),
             Native(operation_CanConnectNow, "OrvikBeamService_CanConnectNow"),
             Native(operation_SameConnection, "OrvikBeamService_SameConnection"),
             Native(operation_InitiateConnection, "OrvikBeamService_InitiateConnection"),
             Native(operation_TransferAnother, "OrvikBeamService_TransferAnother"),
             Native(operation_TerminateConnection, "OrvikBeamService_TerminateConnection"),
             Native(operation_Receive, "OrvikBeamService_Receive"),
             Native(operation_MakeCardTransferTickets, "OrvikBeamService_MakeCardTransferTickets"),
             Native(operation_AbortTransfer, "OrvikBeamService_AbortTransfer"),
             Native(operation_InstallSelf, "OrvikBeamService_InstallSelf"),
             Native(operation_HandleForcedConnection, "OrvikBeamService_HandleForcedConnection"),
         })});
    world.classes.DefineClass(
        kIrDATransferTicketClass,
        {.precedence = {kTransferTicketClass.Value(), 1},
         .operations = Sorted({Native(operation_Abort, "IrDATransferTicket_Abort"),
                               Native(operation_ConnectForTicket, "IrDATransferTicket_ConnectForTicket"),
                               Native(operation_DisconnectForTicket, "IrDATransferTicket_DisconnectForTicket"),
                               Native(operation_AbortForTicket, "IrDATransferTicket_AbortForTicket"),
                               Native(operation_ProcessMessage, "IrDATransferTicket_ProcessMessage"),
                               Native(operation_Connected, "IrDATransferTicket_Connected"),
                               Native(operation_SetConnected, "IrDATransferTicket_SetConnected")})});
    world.SetFixedWords(kIrDATransferTicketClass, irda_ticket_fields::kFixedWords);
    world.classes.DefineClass(
        kIrDAReceiverTicketClass,
        {.precedence = {kTransferTicketClass.Value(), 1},
         .operations = Sorted({Native(operation_Abort, "IrDAReceiverTicket_Abort"),
                               Native(operation_ConnectForTicket, "IrDAReceiverTicket_ConnectForTicket"),
                               Native(operation_DisconnectForTicket, "IrDAReceiverTicket_DisconnectForTicket"),
                               Native(operation_AbortForTicket, "IrDAReceiverTicket_AbortForTicket"),
                               Native(operation_Connected, "IrDAReceiverTicket_Connected"),
                               Native(operation_SetConnected, "IrDAReceiverTicket_SetConnected")})});
    world.SetFixedWords(kIrDAReceiverTicketClass, irda_receiver_ticket_fields::kFixedWords);
    world.classes.DefineClass(kOrvikBeamReceiverClass,
                              {.precedence = {3, 1},
                               .operations = Sorted({Native(main, "OrvikBeamReceiver_Main"),
                                                     Native(init, "OrvikBeamReceiver_Init"),
                                                     Native(operation_Abort, "OrvikBeamReceiver_Abort"),
                                                     Native(operation_Aborted, "OrvikBeamReceiver_Aborted")})});
    // The size is known in bytes and is rounded up to whole words: 29 to 32 bytes all give 8
    // words, as (29 + 3) / 4 and (32 + 3) / 4 are both 8.
    world.SetFixedWords(kOrvikBeamReceiverClass,
                        (_OrvikBeamReceiver_fixedOffset_ + _OrvikBeamReceiver_leafSize_ + 3) / 4);
  }

  // Each recorded operation logs "<receiver> <operation> <argument>".
  struct Recorded {
    OperationNumber operation;
    const char* name;
    bool textArgument;
  };
  // The first three entries of kRecorded belong to the post office and the rest to the
  // announcements. The split goes by place alone, so a new office operation has to go among the
  // first ones and this count has to grow with it.
  static constexpr uint32_t kOfficeOperations = 3;
  static inline const Recorded kRecorded[] = {{operation_HandlePendingIO, "HandlePendingIO", false},
                                              {operation_AbortTransfer, "AbortTransfer", false},
                                              {operation_ProcessTransfers, "ProcessTransfers", false},
                                              {operation_Announce, "Announce", false},
                                              {operation_AnnounceWithAbort, "AnnounceWithAbort", false},
                                              {operation_Retract, "Retract", false},
                                              {operation_ReplaceText, "ReplaceText", true},
                                              {operation_AppendText, "AppendText", true},
                                              {operation_UpdateStatusIndicator, "UpdateStatusIndicator", false},
                                              {operation_SetImage, "SetImage", false}};
  // There is one instance of this routine for each entry of kRecorded. The index is fixed at
  // compile time, and that is how a routine knows which operation it stands for when it is called.
  template <uint32_t I>
  static ArgumentWord Record(ArgumentWord s, const ArgumentWords& a, uint32_t) {
    const Recorded& entry = kRecorded[I];
    std::string line = NameOf(Ref(s)) + " " + entry.name;
    if (entry.textArgument) line += " " + Text(a.words[0]);
    // Logged before anything is passed on, so whatever the nested work logs comes after it. The
    // incoming beam test relies on this: "office HandlePendingIO" stands before the "progress
    // AnnounceWithAbort" that follows from receiving.
    gCalls.push_back(line);
    // The post office is handed the stream first and the service it came from second. The beam is
    // taken at once, inside this call, so a pending ticket exists by the time the caller goes on.
    if (entry.operation == operation_HandlePendingIO) {
      gPendingStream = Ref(a.words[0]);
      gTest->TakePendingBeam(Ref(a.words[0]), Ref(a.words[1]));
    }
    // As the post office does: the ticket's service aborts it.
    if (entry.operation == operation_AbortTransfer)
      ObjectMethod(iBeamService.Value(), operation_AbortTransfer, Arguments(a.words[0]));
    return 0;
  }
  // The fold registers every instance in one statement: Record<0> under 51290, Record<1> under
  // 51291 and so on up to the last entry.
  template <uint32_t... I>
  static void RegisterRecorders(std::integer_sequence<uint32_t, I...>) {
    (NativeCodeTable::RegisterSystemRoutine(kRecordingFirst + I, &Record<I>), ...);
  }
  // The entry for operation i uses the same code word, kRecordingFirst + i, that RegisterRecorders
  // used for Record<i>. If the two got out of step, calls would be logged under another
  // operation's name.
  void DefineRecordingClasses() {
    constexpr uint32_t count = sizeof kRecorded / sizeof kRecorded[0];
    RegisterRecorders(std::make_integer_sequence<uint32_t, count>());
    std::vector<MethodEntry> office, announcement;
    for (uint32_t i = 0; i < count; ++i)
      (i < kOfficeOperations ? office : announcement).push_back(Native(kRecorded[i].operation, kRecordingFirst + i));
    world.classes.DefineClass(kRecordingPostOfficeClass, {.precedence = {1}, .operations = Sorted(office)});
    world.classes.DefineClass(kRecordingAnnouncementClass, {.precedence = {1}, .operations = Sorted(announcement)});
  }

  static RAMReference Announcement() { return Object_NewTransient(kRecordingAnnouncementClass, 0); }

  // What the post office does with an incoming beam: a collection ticket
  // with the stream, received.
  void TakePendingBeam(RAMReference stream, RAMReference from) {
    pendingTicket = RAMReference(Ask(from, operation_MakeCollectionTransferTicket, Arguments(nilObject.Value())));
    // A new collection ticket has no stream, as the first test checks, so the stream has to be put
    // in before the service is asked to receive.
    WriteReferenceField(pendingTicket, t::kStream, stream);
    // Receive runs with the transient cluster as the current one, and the caller's cluster is put
    // back afterwards, since this happens in the middle of the service's own call to the post
    // office.
    const RAMReference previous = SetCurrentCluster(transientCluster);
    Ask(from, operation_Receive, Arguments(pendingTicket.Value()));
    SetCurrentCluster(previous);
  }

  // Asks for a ticket with nil in place of a card, which is enough for tests that look at tickets,
  // streams and announcements. Every call gives a new ticket with its own stream, even though the
  // choice is the same.
  RAMReference CardTicket() {
    return RAMReference(
        Ask(service, operation_MakeCardTransferTickets, Arguments(nilObject.Value(), choice.Value())));
  }

  static inline BeamServiceTest* gTest = nullptr;
  RAMReference service, choice, pendingTicket;
};

// The copy of the choice is checked both ways: it is another object, yet it holds the same service
// and peer address. A shared choice would let a later change to the original reach tickets already
// made.
TEST_F(BeamServiceTest, ACardGetsOneTicketWithItsOwnCopyOfTheChoiceAndAStreamToThePeer) {
  const RAMReference ticket = CardTicket();
  ASSERT_TRUE(Object_Implements(ticket, kIrDATransferTicketClass));
  EXPECT_FALSE(Flag(ticket, irda_ticket_fields::kFlagsByte, irda_ticket_fields::kSendingDataBit));
  EXPECT_FALSE(Flag(ticket, irda_ticket_fields::kFlagsByte, irda_ticket_fields::kConnectedBit));
  EXPECT_EQ(ReadReferenceField(ticket, t::kStatusAnnouncement), iBeamSendAnnouncement);
  const RAMReference copy = ReadReferenceField(ticket, t::kServiceChoice);
  EXPECT_NE(copy, choice);
  EXPECT_EQ(ReadReferenceField(copy, service_choice_fields::kService), service);
  EXPECT_EQ(ReadWordField(copy, beam_service_choice_fields::kPeerAddress), kPeer);
  const IrDAStreamView stream = IrDAStream_Record(ReadReferenceField(ticket, t::kStream));
  // Reading the record's fields makes sense only if the stream has one, so a missing record stops
  // the test here.
  ASSERT_TRUE(stream.GetAddress());
  EXPECT_EQ(stream.Get(IrDAStreamView::peerAddress), kPeer);
  EXPECT_EQ(stream.State(), kIdle);

  // Every card its own connection; completing changes nothing.
  EXPECT_EQ(Ask(service, operation_SameConnection, Arguments(ticket.Value(), CardTicket().Value())) & 0xFF, 0u);
  // Every fixed word of the ticket is kept and compared after CompleteTransfer, with the word's
  // number in the message, so a change in any field shows and not only one in the flags.
  std::vector<uint32_t> before;
  for (uint32_t w = 0; w < irda_ticket_fields::kFixedWords; ++w) before.push_back(ReadWordField(ticket, w * 4));
  Ask(service, operation_CompleteTransfer, Arguments(ticket.Value()));
  for (uint32_t w = 0; w < irda_ticket_fields::kFixedWords; ++w) EXPECT_EQ(ReadWordField(ticket, w * 4), before[w]) << w;

  // The collection ticket also gets a copy of the choice, but it has the other announcement and no
  // stream. Its stream is the incoming one, which the post office supplies later.
  const RAMReference collection =
      RAMReference(Ask(service, operation_MakeCollectionTransferTicket, Arguments(choice.Value())));
  ASSERT_TRUE(Object_Implements(collection, kIrDAReceiverTicketClass));
  EXPECT_EQ(ReadReferenceField(collection, t::kStatusAnnouncement), iBeamTransferInProgress);
  EXPECT_NE(ReadReferenceField(collection, t::kServiceChoice), choice);
  EXPECT_EQ(ReadWordField(ReadReferenceField(collection, t::kServiceChoice), beam_service_choice_fields::kPeerAddress),
            kPeer);
  EXPECT_TRUE(ReadReferenceField(collection, t::kStream).IsNil());
}

// The rows set the connected and sending flags directly, without any transfer, and then abort and
// disconnect. The unconnected row shows the limits: aborting marks the ticket failed but leaves
// the sending flag set, and the disconnect then neither changes the text nor lets go of the
// stream.
TEST_F(BeamServiceTest, AbortingATicketFailsItAndItsDisconnectThenAbortsTheStreamInsteadOfEndingIt) {
  struct Row {
    const char* name;
    bool connected;
    bool sending;
    bool abort;
    bool sendingAfter;
    bool streamKept;
    std::vector<std::string> calls;
  };
  const std::vector<Row> rows = {
      {"connected and sending, aborted", true, true, true, false, false, {"send ReplaceText Disconnected"}},
      {"connected, not sending, aborted", true, false, true, false, false, {"send ReplaceText Disconnected"}},
      {"not connected, sending, aborted", false, true, true, true, true, {}},
      {"connected, not aborted", true, true, false, true, false, {"send ReplaceText Disconnected"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gCalls.clear();
    const RAMReference ticket = CardTicket();
    const RAMReference stream = ReadReferenceField(ticket, t::kStream);
    // Taken while the ticket still holds the stream. After the disconnect the stream may be
    // destroyed, so the record is read again only in the row that keeps it.
    const IrDAStreamView record = IrDAStream_Record(stream);
    Ask(ticket, operation_SetConnected, Arguments(uint32_t(row.connected)));
    IrDATicket_SetFlag(ticket, irda_ticket_fields::kFlagsByte, irda_ticket_fields::kSendingDataBit, row.sending);
    if (row.abort) Ask(ticket, operation_AbortForTicket);
    // The failed flag follows the abort alone, whatever the connection. The sending flag is
    // cleared by an abort only when the ticket was connected.
    EXPECT_EQ(Flag(ticket, t::kFlagsByte, t::kTransferFailedBit), row.abort);
    EXPECT_EQ(Flag(ticket, irda_ticket_fields::kFlagsByte, irda_ticket_fields::kSendingDataBit), row.sendingAfter);
    Ask(ticket, operation_DisconnectForTicket);
    EXPECT_EQ(gCalls, row.calls);
    EXPECT_FALSE(Ask(ticket, operation_Connected) & 0xFF);
    // A stream not kept has to go in both senses: the ticket no longer refers to it and the object
    // itself no longer exists. Checking the ticket alone would miss a stream left behind.
    EXPECT_EQ(ReadReferenceField(ticket, t::kStream) == stream, row.streamKept);
    EXPECT_EQ(Object_HasObject(stream.Value()), row.streamKept);
    if (row.streamKept) {
      EXPECT_EQ(record.State(), kIdle);
    }
  }
}

TEST_F(BeamServiceTest, TransferAnotherMovesTheStreamAndAnnouncementAndAFailedTransferReachesThePostOffice) {
  const RAMReference finished = CardTicket();
  const RAMReference next = CardTicket();
  const RAMReference stream = ReadReferenceField(finished, t::kStream);
  // An announcement of its own is needed because both tickets start with iBeamSendAnnouncement.
  // With that one, a move could not be told from the value already there.
  const RAMReference shown = Announcement();
  WriteReferenceField(finished, t::kStatusAnnouncement, shown);
  // The moved stream was never connected: writing the payload fails, and
  // the failure is the post office's to handle.
  const RAMReference failure =
      Try([&] { Ask(service, operation_TransferAnother, Arguments(next.Value(), finished.Value())); });
  EXPECT_EQ(failure, iServerAborted);
  EXPECT_EQ(ReadReferenceField(next, t::kStream), stream);
  EXPECT_TRUE(ReadReferenceField(finished, t::kStream).IsNil());
  EXPECT_EQ(ReadReferenceField(next, t::kStatusAnnouncement), shown);
  EXPECT_FALSE(TransferTicket_TransferDone(next));
  // The failure passes through without any announcement being called. A call on the one made here
  // would show too, logged as "?", as it is not in gNames.
  EXPECT_TRUE(gCalls.empty());
}

// Each row starts with a new ticket and ends the connection in its own way. A restart knows of no
// ticket, so it takes back both announcements, the one for incoming beams first.
TEST_F(BeamServiceTest, EndingAConnectionRetractsTheAnnouncementsEvenWithoutATicketAndARestartRetractsBoth) {
  struct Row {
    const char* name;
    std::function<void(RAMReference ticket)> end;
    std::vector<std::string> calls;
  };
  const std::vector<Row> rows = {
      {"a ticket", [this](RAMReference ticket) {
         Ask(service, operation_TerminateConnection, Arguments(ticket.Value()));
       }, {"send Retract"}},
      // The ticket is gone and its stream with it: only the announcement
      // is left to retract.
      {"a ticket no longer there", [this](RAMReference ticket) {
         Object_Destroy(ticket);
         Ask(service, operation_TerminateConnection, Arguments(ticket.Value()));
       }, {"send Retract"}},
      {"a restart", [](RAMReference) { OrvikBeamService_ReinitializeClass(); }, {"progress Retract", "send Retract"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const RAMReference ticket = CardTicket();
    // Cleared after the ticket is made and not before, so that only calls from ending the
    // connection are compared.
    gCalls.clear();
    row.end(ticket);
    EXPECT_EQ(gCalls, row.calls);
  }
}

TEST_F(BeamServiceTest, AnOutgoingTicketsAbortFailsThePostOfficeSoon) {
  // Abort raises iTransferAborted in the post-office actor: with it as an
  // actor waiting, the failure lands in its frame.
  RAMReference caught;
  // This actor does nothing but wait, three times 10 milliseconds, inside Try. A failure raised in
  // it during a wait ends the loop and is kept in caught; if none came, the loop would run out and
  // caught would stay nil.
  const RAMReference office = NewActor([&] {
    caught = Try([&] {
      for (int i = 0; i < 3; ++i) DelayMilliseconds(10);
    });
  });
  const RAMReference recorder = iPostOffice;
  // The waiting actor takes the recorder's place, so that an abort aimed at iPostOffice reaches a
  // frame that can catch it. The recorder is put back once the actors have run.
  iPostOffice = office;
  const RAMReference ticket = CardTicket();
  // The abort comes from a second actor while the first one waits. Called inside the waiting
  // actor, it would not show that the failure crosses from one actor to the other.
  NewActor([&] { Ask(ticket, operation_Abort); });
  RunNextFromHost();
  iPostOffice = recorder;
  EXPECT_EQ(caught, iTransferAborted);
}

// The stream is new and was never connected, so the receiver fails as soon as it runs. Both rows
// end in one abort through the post office and one retract, and the error announcement is what
// differs.
TEST_F(BeamServiceTest, AReceiverOnAStreamNotConnectedAbortsOnceAndAnnouncesOnlyWhenTheStreamWasNotAborted) {
  struct Row {
    const char* name;
    bool streamAborted;
    std::vector<std::string> calls;
  };
  const std::vector<Row> rows = {
      {"ended", false, {"error Announce", "office AbortTransfer", "progress Retract"}},
      {"aborted", true, {"office AbortTransfer", "progress Retract"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gCalls.clear();
    const RAMReference ticket =
        RAMReference(Ask(service, operation_MakeCollectionTransferTicket, Arguments(choice.Value())));
    const RAMReference stream = IrDAStream_New(kPeer);
    const IrDAStreamView record = IrDAStream_Record(stream);
    // The 4 in the flags marks the stream as aborted, and the or keeps the other flags as they
    // were. It is set before the receiver exists, so the receiver finds it when it runs.
    if (row.streamAborted) record.Set(IrDAStreamView::flags, record.Get(IrDAStreamView::flags) | 4u);
    WriteReferenceField(ticket, t::kStream, stream);
    const RAMReference receiver = OrvikBeamReceiver_New(ticket, stream);
    RunNextFromHost();
    (void)receiver;
    EXPECT_EQ(gCalls, row.calls);
    // The receiver had not started reading: the ticket does not name it.
    EXPECT_TRUE(ReadReferenceField(ticket, irda_receiver_ticket_fields::kBeamReceiver).IsNil());
    // The flag is set along the whole path: the receiver asks the post office, whose recorder
    // passes AbortTransfer on to the service, and the service fails the ticket. Without that
    // passing on, the log would be the same but the flag would stay clear.
    EXPECT_TRUE(Flag(ticket, t::kFlagsByte, t::kTransferFailedBit));
  }
}

TEST_F(BeamServiceTest, AnIncomingBeamGoesToThePostOfficeIsReadAndItsEndsAbortItOnceOnTheWire) {
  struct Row {
    const char* name;
    Bytes payload;      // the peer's one data frame, none when empty
    bool abortTicket;   // the user aborts while the receiver waits
  };
  // A count of 257 packages: more than any card holds.
  const std::vector<Row> rows = {{"a damaged count", {0x0B, 0x0C, 0x00, 0x00, 0x00, 0x01, 0x01}, false},
                                 {"aborted by the user", {}, true}};
  InitializeBeam();
  IROrvikBeamActor_Create();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gCalls.clear();
    received.clear();
    // The peer's sequence numbers start from zero for each row because each row makes a new
    // connection. Numbers kept from the row before would not fit it.
    peerVr = peerVs = 0;
    // Cleared so that a row whose beam never reaches the post office stops at the assertion below
    // and does not pass on the earlier row's ticket.
    pendingTicket = RAMReference();
    if (IRDaemon_Station(Daemon()).IsNil()) {
      OrvikBeamStandIn::Reset();
      Open();
    }
    TakeInOrder();
    RAMReference receiver;
    DriveOwnStation([&] {
      ConnectAsSecondary();
      DelayMilliseconds(10);
      // The peer's connect request. In 0x8B the high bit marks a control frame and the rest is
      // LSAP 0x0B, and 0x01 asks for a connection. The name at the end is what the announcement is
      // expected to append.
      PeerData({0x8B, 0x0C, 0x01, 0x00, 0x00, 'B', 'o', 'b'});
      if (!row.payload.empty()) PeerData(row.payload);
      DelayMilliseconds(10);
      // Read while the peer is still being driven and before the abort, because this is the time
      // at which the receiver is known to be at work on the stream.
      if (!pendingTicket.IsNil()) receiver = ReadReferenceField(pendingTicket, irda_receiver_ticket_fields::kBeamReceiver);
      if (row.abortTicket && !pendingTicket.IsNil()) Ask(pendingTicket, operation_Abort);
      for (int i = 0; i < 3; ++i) {
        // A receive-ready frame: the top three bits carry the next number the peer expects, 0x10
        // hands over the turn and 0x01 is the frame's kind. With peerVr at 2 the byte is 0x40 |
        // 0x11 = 0x51. Sent three times, it gives the station turns in which to send what it still
        // holds.
        SendFrame({0x5B, uint8_t(peerVr << 5 | 0x11)});
        DelayMilliseconds(10);
      }
    });
    // The service was told in the beam actor, with the peer's name; the
    // post office's collection ticket was read by a receiver it names.
    ASSERT_FALSE(pendingTicket.IsNil());
    EXPECT_FALSE(receiver.IsNil());
    EXPECT_EQ(IrDAStream_Record(gPendingStream).GetAddress(), IncomingBeamStream().GetAddress());
    // Neither end is announced; the transfer is aborted through the post
    // office once, whose service fails the ticket and aborts the stream,
    // and the announcement goes.
    const std::vector<std::string> abortFirst = {"office AbortTransfer", "progress Retract", "progress Retract"};
    const std::vector<std::string> readerFirst = {"progress Retract", "office AbortTransfer", "progress Retract"};
    std::vector<std::string> expected = {"progress ReplaceText Receiving from ", "progress AppendText Bob",
                                         "office HandlePendingIO", "progress AnnounceWithAbort"};
    for (const std::string& c : row.abortTicket ? abortFirst : readerFirst) expected.push_back(c);
    EXPECT_EQ(gCalls, expected);
    EXPECT_TRUE(Flag(pendingTicket, t::kFlagsByte, t::kTransferFailedBit));
    // On the wire: the accepted connect, then one disconnect without data.
    std::vector<std::string> lm;
    for (const Bytes& b : received) lm.push_back(Hex(b));
    // In the answer, 0x81 is the connect's 0x01 with the reply bit 0x80 set. The disconnect is 02
    // with the reason 01 and nothing more, while a normal end, as the next test expects, carries
    // one further byte.
    EXPECT_EQ(lm, (std::vector<std::string>{"8C 0B 81 ", "8C 0B 02 01 "}));
    EXPECT_EQ(IncomingBeamStream().State(), kIdle);
  }
}

TEST_F(BeamServiceTest, InitiatingAConnectionShowsTheAnnouncementAndConnectsOrFailsAsThePeerAnswers) {
  struct Row {
    const char* name;
    Bytes answer;  // the peer's LM answer to the connect
    bool connects;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> shown = {"send SetImage", "send ReplaceText Connecting", "send UpdateStatusIndicator",
                                          "send AnnounceWithAbort"};
  // Both lists start with the four calls that show the announcement. The declined row adds nothing
  // to them: it never reaches "Beaming", and disconnecting a ticket that is not connected leaves
  // the text alone.
  std::vector<std::string> connected = shown, ended = shown;
  connected.push_back("send ReplaceText Beaming");
  connected.push_back("send ReplaceText Disconnected");
  const std::vector<Row> rows = {{"accepted", {0x8C, 0x0B, 0x81}, true, connected},
                                 {"declined", {0x8C, 0x0B, 0x02, 0x08}, false, ended}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gCalls.clear();
    received.clear();
    peerVr = peerVs = 0;
    // This holds again in the second row, because the station word is set to zero at the end of
    // the first. The beam and its actor are then set up anew before the stack is opened.
    if (IRDaemon_Station(Daemon()).IsNil()) {
      InitializeBeam();
      IROrvikBeamActor_Create();
      Open();
    }
    TakeInOrder();
    const RAMReference ticket = CardTicket();
    RAMReference failure;
    bool wasConnected = false;
    Drive([&] {
      ConnectAsSecondary();
      DelayMilliseconds(10);
      // InitiateConnection waits for the peer's answer, and the peer is played by the body around
      // it. In the same actor the wait would never end by an answer, so the connection is made in
      // an actor of its own.
      NewActorInAnActor([&] {
        failure = Try([&] { Ask(service, operation_InitiateConnection, Arguments(ticket.Value())); });
        // Asked before the disconnect, which clears the connected flag in any case. Asked
        // afterwards, the answer would be no in both rows.
        wasConnected = (Ask(ticket, operation_Connected) & 0xFF) != 0;
        Ask(ticket, operation_DisconnectForTicket);
      });
      // These two turns let the connect request go out before the answer to it is sent. The four
      // after the answer leave time for the ticket's disconnect to reach the wire.
      for (int i = 0; i < 2; ++i) {
        SendFrame({0x5B, uint8_t(peerVr << 5 | 0x11)});
        DelayMilliseconds(10);
      }
      PeerData(row.answer);
      for (int i = 0; i < 4; ++i) {
        SendFrame({0x5B, uint8_t(peerVr << 5 | 0x11)});
        DelayMilliseconds(10);
      }
    });
    WriteWordField(Daemon(), ir_daemon_fields::kStation, 0);
    EXPECT_EQ(wasConnected, row.connects);
    // Try gives nil when nothing was raised, so a failure has to be there exactly when the peer
    // declined.
    EXPECT_EQ(failure.IsNil(), row.connects);
    EXPECT_EQ(gCalls, row.calls);
    // The connect from LSAP 12 to the peer's 11 with this side's name;
    // when accepted, the normal end after it.
    std::vector<std::string> lm;
    for (const Bytes& b : received) lm.push_back(Hex(b));
    // The last three bytes, 41 6E 6E, are the name "Ann" in ASCII. The normal end has the same two
    // LSAP bytes, 8B 0C, and then 02 for the disconnect, the reason 01 and one byte of data.
    std::vector<std::string> expected = {"8B 0C 01 00 00 41 6E 6E "};
    if (row.connects) expected.push_back("8B 0C 02 01 01 ");
    EXPECT_EQ(lm, expected);
    // After a connection that was made, the disconnect takes the stream from the ticket. After a
    // declined one the ticket keeps it, just as in the unconnected row of the abort test.
    EXPECT_EQ(ReadReferenceField(ticket, t::kStream).IsNil(), row.connects);
  }
}

}  // namespace
