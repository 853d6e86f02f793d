// The Internet mail service and its tickets as the linked image binds them:
// objects of the image's classes, reached through dispatch and the image's
// intrinsic, their natives entered at the boot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../Environments/Windows/SimulatorWorld.h"
#include "Applications/InternetMail/HeadingStatusAnnouncement.h"
#include "Applications/InternetMail/InternetMailService.h"
#include "Applications/InternetMail/InternetMailTransferTicket.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Applications/InternetMail/SummaryListItem.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Communications/MailFramework/HeaderTextWorld.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/RFC822HeaderWriter.h"
#include "Communications/MailFramework/SingleByteCharacterSets.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamReader.h"
#include "Communications/TCPStreams/TCPStreamSelector.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Runtime/System/System.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Announcements/StatusAnnouncement.h"

#include "SystemNumbers.h"

namespace {

namespace tf = transfer_ticket_fields;
namespace cf = internet_service_choice_fields;
namespace sf = internet_service_info_fields;
namespace mf = internet_mail_transfer_ticket_fields;

// A reference can outlive its object, so being non-nil is not enough. The tests use this to see
// whether an object was destroyed after they kept a reference to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Cuts each 16-bit character down to a char, which is right for ASCII and loses anything else. A
// missing text reads "(nil)", so that it can't pass for an empty one.
std::string Narrow(RAMReference text) {
  if (!Exists(text)) return "(nil)";
  const std::u16string characters = TextCharacters(text);
  return std::string(characters.begin(), characters.end());
}
RAMReference Text(const std::string& narrow) { return NewTextOfCharacters(std::u16string(narrow.begin(), narrow.end())); }

class LinkedImageServiceTest : public ::testing::Test {
 protected:
  // The service is an object of the image, so the device has to be powered on and fully brought up
  // before it can be made. If the stage is not kFull, the ASSERT ends the set-up and GoogleTest
  // skips the test's body.
  void SetUp() override {
    PowerOnSimulatedDevice();
    ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    service = Object_NewTransient(kInternetMailServiceClass, kNoInitParameters);
  }
  SimulatorWorld world;
  RAMReference service;

  // Dispatches an operation on the object, and keeps the low 32 bits of the answer, the size of a
  // word in the image. SendForObject reads that same word as a reference.
  static uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
    return uint32_t(ObjectMethod(object.Value(), operation, arguments));
  }
  static RAMReference SendForObject(RAMReference object, OperationNumber operation,
                                    const ArgumentWords& arguments = kNoArguments) {
    return RAMReference(Send(object, operation, arguments));
  }
  // A Boolean answer is in the low byte, and the bits above it say nothing: 0x00000100 is a no.
  // Comparing the whole word with 0 would turn it into a yes.
  static bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

  // A choice of the provider's server on that port.
  RAMReference Choice(const std::string& provider, uint32_t port, const std::string& host = "mail.test",
                      ClassNumber infoClass = kInternetServiceInfoClass) {
    const RAMReference info = Object_NewTransient(infoClass, kNoInitParameters);
    // The port number serves as the service type as well, so 110 makes a mailbox and 25 a mail
    // server with one argument.
    WriteWordField(info, sf::kServiceType, port);
    WriteReferenceField(info, sf::kHostName, Text(host));
    WriteWordField(info, sf::kHostPort, port);
    const RAMReference choice = Object_NewTransient(kInternetServiceChoiceClass, kNoInitParameters);
    WriteReferenceField(choice, cf::kInternetProviderName, Text(provider));
    WriteReferenceField(choice, cf::kInternetServiceInfo, info);
    // Ties the choice to the fixture's own service, the one the tests send their operations to.
    Send(choice, operation_SetService, Arguments(service.Value()));
    return choice;
  }
};

TEST_F(LinkedImageServiceTest, EachTicketIsMadeWithItsOwnCopyOfTheChoiceAndAStreamWithItsLineReader) {
  EXPECT_TRUE(Object_Implements(service, kElectronicMailServiceClass));
  EXPECT_TRUE(Object_Implements(service, ClassNumber(CanInstallSelf_)));
  const RAMReference choice = Choice("Fjord Net", 110);
  struct Case {
    const char* what;
    OperationNumber make;
    bool choiceSecond;  // the card's ticket takes (card, choice)
    ClassNumber ticketClass;
    bool onlyUpdateSummary;
  } cases[] = {
      {"collection", operation_MakeCollectionTransferTicket, false, kPOPTransferTicketClass, false},
      {"report", operation_MakeSummaryTransferTicket, false, kPOPTransferTicketClass, true},
      {"card", operation_MakeCardTransferTickets, true, kSMTPTransferTicketClass, false},
  };
  // Without a stream selector, or when it prefers no class, a ticket has no stream to look at. The
  // stream checks at the end of the loop are skipped then, and the rest still runs.
  const bool haveSelector =
      Exists(iTCPStreamSelector) && TCPStreamSelector_PreferredTCPStreamClass(iTCPStreamSelector) != 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference ticket = SendForObject(
        service, c.make, c.choiceSecond ? Arguments(0u, choice.Value()) : Arguments(choice.Value()));
    ASSERT_TRUE(Exists(ticket));
    EXPECT_EQ(Object_ClassNumberOfObject(ticket), c.ticketClass);
    EXPECT_TRUE(Object_Implements(ticket, kInternetMailTransferTicketClass));
    EXPECT_TRUE(Object_Implements(ticket, kInternetTransferTicketClass));
    const RAMReference copy = ReadReferenceField(ticket, tf::kServiceChoice);
    ASSERT_TRUE(Exists(copy));
    // A different object with the same provider name: the ticket holds a copy, so a later change
    // to the user's choice does not reach a ticket already made.
    EXPECT_NE(copy, choice);
    EXPECT_EQ(Narrow(ReadReferenceField(copy, cf::kInternetProviderName)), "Fjord Net");
    // Just the POP tickets know this flag. It is the one difference here between a report and a
    // collection, which share their class.
    if (c.ticketClass == kPOPTransferTicketClass) {
      EXPECT_EQ(Yes(Send(ticket, operation_OnlyUpdateSummary)), c.onlyUpdateSummary);
    }
    // The ticket talks over a stream of the preferred class through a line
    // reader targeted at it.
    if (!haveSelector) continue;
    const RAMReference stream = ReadReferenceField(ticket, tf::kStream);
    const RAMReference reader = SendForObject(ticket, operation_StreamReader);
    ASSERT_TRUE(Exists(stream));
    ASSERT_TRUE(Exists(reader));
    EXPECT_EQ(Object_ClassNumberOfObject(stream).Value(), TCPStreamSelector_PreferredTCPStreamClass(iTCPStreamSelector));
    EXPECT_EQ(Object_ClassNumberOfObject(reader), kStreamReaderClass);
    // The reader has to be aimed at the very stream in the ticket's field; a reader over another
    // stream would wait for replies that arrive elsewhere.
    EXPECT_EQ(SendForObject(reader, operation_Target), stream);
  }
}

TEST_F(LinkedImageServiceTest, TheServiceAnswersThePostOfficeAndGoesIntoItsListOnce) {
  // The top bit is set and all four bytes differ, so a mode that was narrowed or sign-changed on
  // its way in or out would not compare equal.
  Send(service, operation_SetMode, Arguments(0x81234567u));
  EXPECT_EQ(Send(service, operation_Mode), 0x81234567u);
  EXPECT_TRUE(Yes(Send(service, operation_CanConnectNow, Arguments(0u))));
  EXPECT_FALSE(Yes(Send(service, operation_IsNativeAddressLabel, Arguments(0u))));
  const RAMReference email = Object_NewTransient(ClassNumber(EMailAddressInfo_), kNoInitParameters);
  const RAMReference list = Object_NewTransient(kObjectListClass, kNoInitParameters);
  // An e-mail address is accepted, while an object of an unrelated class and nil are refused. The
  // nil case matters because the operation must answer without asking the label for its class.
  EXPECT_TRUE(Yes(Send(service, operation_CanAcceptAddressLabel, Arguments(email.Value()))));
  EXPECT_FALSE(Yes(Send(service, operation_CanAcceptAddressLabel, Arguments(list.Value()))));
  EXPECT_FALSE(Yes(Send(service, operation_CanAcceptAddressLabel, Arguments(0u))));
  // The answer follows the stream class the selector prefers: yes when that is WindowsTCPStream_,
  // no for another class or with no selector.
  EXPECT_EQ(Yes(Send(service, operation_UseHostTCP)),
            Exists(iTCPStreamSelector) && TCPStreamSelector_PreferredTCPStreamClass(iTCPStreamSelector) ==
                                              ClassNumber(WindowsTCPStream_).Value());

  // iMailServices is a global of the image. Its reference is kept here and put back at the end, so
  // that the test leaves the list it found.
  const RAMReference savedServices = iMailServices;
  for (int i = 0; i < 2; ++i) Send(service, operation_InstallIntoSystemLists);
  ASSERT_TRUE(Exists(iMailServices));
  const uint32_t installed = list_support::CountOf(iMailServices);
  // Lists count from 1, so the index equal to the count is the last element: the service is added
  // at the end.
  EXPECT_EQ(list_support::AtOf(iMailServices, installed), service);
  uint32_t times = 0;
  // Looks through the whole list, since a second copy could stand anywhere. Installing ran twice,
  // and the service must still be found one time.
  for (uint32_t i = 1; i <= installed; ++i) times += list_support::AtOf(iMailServices, i) == service;
  EXPECT_EQ(times, 1u);
  Send(service, operation_RemoveFromSystemLists);
  EXPECT_EQ(list_support::CountOf(iMailServices), installed - 1);
  iMailServices = savedServices;
}

TEST_F(LinkedImageServiceTest, TicketsShareAConnectionOnlyThroughOneProvider) {
  const RAMReference ticket = Object_NewTransient(kPOPTransferTicketClass, kNoInitParameters);
  // A ticket made directly from its class has no choice yet, so it is written into the field. The
  // others in the loop get theirs the same way, including the nil one.
  WriteReferenceField(ticket, tf::kServiceChoice, Choice("Fjord Net", 110));
  struct Case {
    const char* what;
    RAMReference otherChoice;
    bool share;
  } cases[] = {
      {"the same provider's mail server", Choice("Fjord Net", 25), true},
      {"the same provider's mailbox", Choice("Fjord Net", 110), true},
      {"another provider", Choice("Fjord Nett", 110), false},
      {"a choice of no provider", Object_NewTransient(kServiceChoiceClass, kNoInitParameters), false},
      {"no choice", nilObject, false},
  };
  for (const Case& c : cases) {
    const RAMReference other = Object_NewTransient(kSMTPTransferTicketClass, kNoInitParameters);
    // The other ticket is an SMTP ticket in each case, even with a choice of port 110. What counts
    // is the provider's name in the choice: "Fjord Net" on port 25 shares with "Fjord Net" on port
    // 110, while "Fjord Nett", one letter longer, does not, so the whole name is compared.
    WriteReferenceField(other, tf::kServiceChoice, c.otherChoice);
    EXPECT_EQ(Yes(Send(service, operation_SameConnection, Arguments(ticket.Value(), other.Value()))), c.share)
        << c.what;
    // The question must be answered alike with the tickets swapped. This also puts the ticket with
    // no provider or no choice first, where the service has to read it before the other.
    EXPECT_EQ(Yes(Send(service, operation_SameConnection, Arguments(other.Value(), ticket.Value()))),
              c.share && Exists(c.otherChoice))
        << c.what << " (asked the other way)";
  }
}

TEST_F(LinkedImageServiceTest, APOPTicketKeepsItsAccountAndItsTwoFlagsApart) {
  const RAMReference ticket = Object_NewTransient(kPOPTransferTicketClass, kNoInitParameters);
  EXPECT_TRUE(Object_Implements(ticket, ClassNumber(HasAccountInfo_)));
  Send(ticket, operation_SetAccountName, Arguments(Text("ann").Value()));
  Send(ticket, operation_SetPassword, Arguments(Text("secret").Value()));
  EXPECT_EQ(Narrow(SendForObject(ticket, operation_AccountName)), "ann");
  EXPECT_EQ(Narrow(SendForObject(ticket, operation_Password)), "secret");
  // The two flags share a byte: each is set and read alone.
  for (const auto& [prompt, onlyUpdate] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    // All four combinations are written over the state the previous round left, so a setter that
    // overwrote the whole byte would lose its neighbour. For example, in the round (true, false)
    // the prompt is set first and must survive the clearing of the summary flag.
    Send(ticket, operation_SetPromptForPassword, Arguments(uint32_t(prompt)));
    Send(ticket, operation_SetOnlyUpdateSummary, Arguments(uint32_t(onlyUpdate)));
    EXPECT_EQ(Yes(Send(ticket, operation_PromptForPassword)), prompt) << prompt << onlyUpdate;
    EXPECT_EQ(Yes(Send(ticket, operation_OnlyUpdateSummary)), onlyUpdate) << prompt << onlyUpdate;
  }
  // The account is read again after the flags have been written four times, to show that those
  // writes stayed within their byte.
  EXPECT_EQ(Narrow(SendForObject(ticket, operation_AccountName)), "ann");
}

// Reads one line with the image's intrinsic from a line reader over the
// bytes; answers the line, or the failure's name, and what is left unread.
struct LineRead {
  std::string line, rest;
};
// An open line reader over a memory stream of the bytes.
RAMReference LineReaderOver(const std::string& bytes) {
  const RAMReference memory = Object_NewTransient(kMemoryStreamClass, 0);
  // The stream is opened with true to be filled, and opened again with false before reading, which
  // puts the reading at the first byte. Without the second opening the reader could not find the
  // bytes just written.
  MemoryStream_Open(memory, 0, true);
  MemoryStream_Write(memory, reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  MemoryStream_Open(memory, 0, false);
  const RAMReference reader = Object_NewTransient(kStreamReaderClass, 0);
  Reader_OpenReader(reader);
  ObjectMethod(reader.Value(), operation_SetTarget, Arguments(memory.Value()));
  return reader;
}

LineRead ReadLineThroughImage(const std::string& bytes, uint32_t size) {
  const RAMReference reader = LineReaderOver(bytes);
  LineRead read;
  // Filled with 'x' so that a missing NUL can be seen, and one byte longer than the size told to
  // the intrinsic, which leaves buffer[size] readable by the test.
  std::vector<char> buffer(size + 1, 'x');
  uint32_t length = 0;
  const RAMReference failure = Try([&] {
    // The buffer is host memory, so its address travels as a HostWord among the image's argument
    // words, and the answer is the length without CR LF.
    length = uint32_t(Intrinsic(intrinsic_ReadLineAsLiteral, reader.Value(), Arguments(HostWord(buffer.data()), size)));
  });
  // Try answers the reference the image threw, or nil if the call came back normally. The failures
  // are the image's global objects, so comparing references is enough to name them.
  if (failure.IsNil()) {
    read.line.assign(buffer.data(), length);
    if (buffer[length] != '\0') read.line += "(no NUL)";
  } else {
    read.line = failure == iStreamError ? "iStreamError" : failure == iServerConnectError ? "iServerConnectError"
                                                                                          : "another failure";
  }
  // Drains the reader byte by byte to see what the call left for the next one. This goes through
  // the same reader, so bytes it has already fetched ahead are counted as unread too.
  uint8_t byte;
  while (Reader_GetBytes(reader, &byte, 1) == 1) read.rest.push_back(char(byte));
  return read;
}

TEST_F(LinkedImageServiceTest, TheImagesReadLineEndsAtCRLFOnlyAndFailsAsTheSystemDoes) {
  // The failure objects exist once the image is up. If this one were nil, a lost connection could
  // not be recognised by comparing with it.
  ASSERT_FALSE(iServerConnectError.IsNil());
  const std::string fits(510, 'f');
  struct Case {
    std::string bytes;
    uint32_t size;
    std::string line, rest;
  } cases[] = {
      {"+OK ready\r\n-ERR next\r\n", 512, "+OK ready", "-ERR next\r\n"},
      {"\r\nafter", 512, "", "after"},
      // A bare LF and a bare CR stay in the line.
      {"a\nb\rc\r\nz", 512, "a\nb\rc", "z"},
      {fits + "\r\n.", 512, fits, "."},
      {fits + "g\r\n", 512, "iStreamError", ""},
      {"no end", 512, "iServerConnectError", ""},
      {"", 512, "iServerConnectError", ""},
      {"abc\r\n", 5, "abc", ""},
      {"abcd\r\n", 5, "iStreamError", "\n"},
  };
  // The size counts the line end: "abc" with CR LF is 5 bytes and fits a size of 5, while "abcd"
  // needs 6 and fails. A stream that ends before CR LF gives iServerConnectError, even if it gave
  // no byte at all.
  for (const Case& c : cases) {
    const LineRead read = ReadLineThroughImage(c.bytes, c.size);
    EXPECT_EQ(read.line, c.line) << c.bytes.substr(0, 20) << " in " << c.size;
    // After a line that was too long the place where reading stopped is not compared; the rest
    // column of those rows is not used.
    if (c.line != "iStreamError") {
      EXPECT_EQ(read.rest, c.rest) << c.bytes.substr(0, 20) << " in " << c.size;
    }
  }
  // The line end at every place of the reader's window: the CR of one peek
  // and the LF of the next still end the line.
  for (uint32_t length = 0; length <= 510; length += (length < 300 ? 1 : 37)) {
    const std::string line(length, 'q');
    const LineRead read = ReadLineThroughImage(line + "\r\nr", 512);
    EXPECT_EQ(read.line, line) << length;
    EXPECT_EQ(read.rest, "r") << length;
  }
}

TEST_F(LinkedImageServiceTest, ATicketOfTheSameServerGoesOnOverTheOpenConnection) {
  const RAMReference choice = Choice("Fjord Net", 110);
  const RAMReference old = SendForObject(service, operation_MakeSummaryTransferTicket, Arguments(choice.Value()));
  const RAMReference next = SendForObject(service, operation_MakeCollectionTransferTicket, Arguments(choice.Value()));
  // Any object will do as the announcement here, since the test just follows the reference from
  // the old ticket to the new one.
  const RAMReference status = Object_NewTransient(kObjectListClass, kNoInitParameters);
  WriteReferenceField(old, tf::kStatusAnnouncement, status);
  // The old ticket's connection is a script: the collection the new ticket
  // goes on with finds an empty mailbox over it.
  const RAMReference stream = Object_NewTransient(kMemoryStreamClass, 0);
  MemoryStream_Open(stream, 0, true);
  WriteReferenceField(old, tf::kStream, stream);
  // Reading and writing are kept apart: the script comes through this reader from a memory stream
  // of its own, and what the ticket sends lands in stream.
  WriteReferenceField(old, mf::kStreamReader, LineReaderOver("+OK 0 0\r\n"));
  const RAMReference reader = ReadReferenceField(old, mf::kStreamReader);
  // The new ticket was made with a stream of its own. Its reference is kept because the hand-over
  // replaces the field, and the unused stream must then be destroyed.
  const RAMReference ownStream = ReadReferenceField(next, tf::kStream);
  const RAMReference failure =
      Try([&] { Send(service, operation_TransferAnother, Arguments(next.Value(), old.Value())); });
  EXPECT_TRUE(failure.IsNil());
  EXPECT_TRUE(TransferTicket_TransferDone(next));
  MemoryStream_Open(stream, 0, false);
  std::string written(MemoryStream_CountReadPending(stream), '\0');
  MemoryStream_Read(stream, reinterpret_cast<uint8_t*>(written.data()), uint32_t(written.size()));
  // TransferAnother also ran the new ticket's transfer. STAT alone means that it sent no USER or
  // PASS, as the connection was already logged in, and the answer "+OK 0 0" left it nothing to ask
  // for.
  EXPECT_EQ(written, "STAT\r\n");
  EXPECT_EQ(ReadReferenceField(next, tf::kStream), stream);
  EXPECT_EQ(ReadReferenceField(next, mf::kStreamReader), reader);
  EXPECT_EQ(ReadReferenceField(next, tf::kStatusAnnouncement), status);
  // The stream and its reader belong to one ticket at a time. If the old ticket kept them, its own
  // disconnect would close the connection the new one is using.
  EXPECT_TRUE(ReadReferenceField(old, tf::kStream).IsNil());
  EXPECT_TRUE(ReadReferenceField(old, mf::kStreamReader).IsNil());
  if (!ownStream.IsNil()) {
    EXPECT_NE(ownStream, stream);
    EXPECT_FALSE(Exists(ownStream));
  }
}

TEST_F(LinkedImageServiceTest, TheDisconnectLetsTheStreamAndItsReaderGo) {
  const RAMReference ticket =
      SendForObject(service, operation_MakeCardTransferTickets, Arguments(0u, Choice("Fjord Net", 25).Value()));
  // Both references are read before the disconnect, as it clears the fields and they could not be
  // found afterwards.
  const RAMReference stream = ReadReferenceField(ticket, tf::kStream);
  const RAMReference reader = ReadReferenceField(ticket, mf::kStreamReader);
  // Never connected: no goodbye is written, and nothing is left behind.
  Send(service, operation_TerminateConnection, Arguments(ticket.Value()));
  EXPECT_TRUE(ReadReferenceField(ticket, tf::kStream).IsNil());
  EXPECT_TRUE(ReadReferenceField(ticket, mf::kStreamReader).IsNil());
  EXPECT_TRUE(ReadReferenceField(ticket, internet_transfer_ticket_fields::kDataLink).IsNil());
  // Clearing the field is not enough: the stream object itself has to be gone. It is nil from the
  // start where no stream class is preferred, and then there is nothing to check.
  if (!stream.IsNil()) {
    EXPECT_FALSE(Exists(stream));
  }
  if (!reader.IsNil()) {
    EXPECT_FALSE(Exists(reader));
  }
  // A second disconnect finds nothing to do.
  Send(service, operation_TerminateConnection, Arguments(ticket.Value()));
}

// What the announcement shows: its own text, the heading and status lines.
std::string Shown(RAMReference announcement) {
  return Narrow(RAMReference(uint32_t(ObjectMethod(announcement.Value(), operation_DataStore))));
}

TEST_F(LinkedImageServiceTest, TheHeadingAnnouncementShowsItsHeadingOverItsStatusLine) {
  ASSERT_TRUE(Exists(iPMStatusAnnouncement));
  EXPECT_EQ(Object_ClassNumberOfObject(iPMStatusAnnouncement), kHeadingStatusAnnouncementClass);
  EXPECT_TRUE(Object_Implements(iPMStatusAnnouncement, kStatusAnnouncementClass));
  struct Step {
    const char* what;
    OperationNumber operation;
    const char* text;  // nil for none
    // The text expected after the step. The steps run on one announcement, so each starts from
    // what the one before it left, and their order matters. The heading and the status are joined
    // by a newline that is there even when one of them is empty: "\nStopping..." and "Connecting
    // to Fjord Net\n".
    const char* shown;
  } steps[] = {
      {"a status with no heading yet", operation_ReplaceText, "Stopping...", "\nStopping..."},
      {"a heading empties the status line", operation_SetHeadingText, "Connecting to Fjord Net",
       "Connecting to Fjord Net\n"},
      {"the status under the heading", operation_ReplaceText, "Looking up mail.test...",
       "Connecting to Fjord Net\nLooking up mail.test..."},
      {"a later status in its place", operation_ReplaceText, "Stopping...", "Connecting to Fjord Net\nStopping..."},
      {"no status", operation_ReplaceText, nullptr, "Connecting to Fjord Net\n"},
      {"another heading", operation_SetHeadingText, "Contacting mail server", "Contacting mail server\n"},
      {"its status", operation_ReplaceText, "Looking up mail.test...", "Contacting mail server\nLooking up mail.test..."},
  };
  const RAMReference announcement = Object_NewTransient(kHeadingStatusAnnouncementClass, kNoInitParameters);
  EXPECT_TRUE(SendForObject(announcement, operation_HeadingText).IsNil());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Kept so that, after a new heading is set, the text it replaced can be shown to be destroyed.
    const RAMReference before = SendForObject(announcement, operation_HeadingText);
    const RAMReference text = step.text == nullptr ? nilObject : Text(step.text);
    Send(announcement, step.operation, Arguments(text.Value()));
    const RAMReference heading = SendForObject(announcement, operation_HeadingText);
    // HeadingText answers the whole text, heading and status line together, so it is expected to
    // equal what the announcement shows.
    EXPECT_EQ(Narrow(heading), step.shown);
    EXPECT_EQ(Shown(announcement), step.shown);
    if (step.operation == operation_SetHeadingText) {
      // The heading is the announcement's own copy, the one before it gone.
      EXPECT_NE(heading, text);
      if (!before.IsNil()) {
        EXPECT_FALSE(Exists(before));
      }
      // Changes the caller's text after it was handed over. If the announcement held that object
      // instead of a copy, its heading would now read "changed".
      ReplaceTextWithCharacters(text, u"changed", 7);
      EXPECT_EQ(Narrow(SendForObject(announcement, operation_HeadingText)), step.shown);
    }
  }
}

TEST_F(LinkedImageServiceTest, AConnectingTicketShowsItsStepsInTheAnnouncementItStops) {
  // A server with no name: its lookup fails without asking anyone.
  const RAMReference ticket =
      SendForObject(service, operation_MakeCollectionTransferTicket, Arguments(Choice("Fjord Net", 110, "").Value()));
  // The ticket writes its steps into the system's one shared announcement, so the checks below can
  // read them from the global.
  ASSERT_EQ(ReadReferenceField(ticket, tf::kStatusAnnouncement), iPMStatusAnnouncement);
  // The link is up already (a ticket before this one dialled it).
  const RAMReference link = Object_NewTransient(ClassNumber(PPPServer_), kNoInitParameters);
  // A use count of 1 marks the link as in use, so the ticket goes on to the lookup without
  // dialling.
  Send(link, operation_SetUseCount, Arguments(1u));
  WriteReferenceField(ticket, internet_transfer_ticket_fields::kDataLink, link);
  const RAMReference failure =
      Try([&] { Send(service, operation_InitiateConnection, Arguments(ticket.Value())); });
  EXPECT_EQ(failure, iTransferAborted);
  // The step is shown before it is tried, so the failed lookup is still on the status line. The
  // host name is empty, which leaves nothing between "up" and the dots.
  EXPECT_EQ(Shown(iPMStatusAnnouncement), "Contacting mail server\nLooking up ...");
  // The stop button stops this ticket.
  EXPECT_EQ(StatusAnnouncement_ServerToAbort(iPMStatusAnnouncement), ticket);
  // The disconnect ends without a failure and takes the announcement off
  // the screen.
  EXPECT_TRUE(Try([&] { Send(service, operation_TerminateConnection, Arguments(ticket.Value())); }).IsNil());
  // Either outcome is fine: the announcement is gone, or it exists and is off the screen. Exists
  // is asked first because a destroyed object can't take the message.
  EXPECT_FALSE(Exists(iPMStatusAnnouncement) && Yes(Send(iPMStatusAnnouncement, operation_OnScreen)));
}

// A ticket whose connection is two memory streams: what the server sends,
// read through a line reader, and what the ticket writes.
struct ScriptedConnection {
  RAMReference reader, written;
  // Replaces the ticket's stream and reader with scripted ones, which also lets a ticket talk that
  // was never connected. The replies are all queued beforehand, so a command beyond the script
  // meets the end of the stream, which the ticket takes for a lost connection.
  explicit ScriptedConnection(RAMReference ticket, const std::string& script) {
    reader = LineReaderOver(script);
    written = Object_NewTransient(kMemoryStreamClass, 0);
    MemoryStream_Open(written, 0, true);
    WriteReferenceField(ticket, tf::kStream, written);
    WriteReferenceField(ticket, mf::kStreamReader, reader);
  }
  // Opens the stream again for reading, which ends the writing, so it is called once the ticket
  // has finished. A further transfer gets a new ScriptedConnection, as its commands would
  // otherwise not start from an empty stream.
  std::string Written() const {
    MemoryStream_Open(written, 0, false);
    std::string bytes(MemoryStream_CountReadPending(written), '\0');
    MemoryStream_Read(written, reinterpret_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()));
    return bytes;
  }
};

TEST_F(LinkedImageServiceTest, TheImagesLogInAndGoodbyeSpeakEachProtocolOverTheTicketsConnection) {
  ASSERT_FALSE(iTransferAborted.IsNil());
  struct Case {
    const char* what;
    ClassNumber ticketClass;
    OperationNumber step;
    // The script is what the server says in order, the greeting first, and written is the exact
    // text the ticket may send. The account "ann\r\nDELE 1" would turn into a second command after
    // USER, so nothing may be written for it, although the script would have accepted it.
    std::string account, script, written;
    bool fails;  // with iTransferAborted
  } cases[] = {
      {"POP log-in", kPOPTransferTicketClass, operation_LogIn, "ann", "+OK ready\r\n+OK\r\n+OK in\r\n",
       "USER ann\r\nPASS secret\r\n", false},
      {"POP wrong password", kPOPTransferTicketClass, operation_LogIn, "ann",
       "+OK ready\r\n+OK\r\n-ERR denied\r\n", "USER ann\r\nPASS secret\r\n", true},
      {"POP account ending its command", kPOPTransferTicketClass, operation_LogIn, "ann\r\nDELE 1",
       "+OK ready\r\n+OK\r\n+OK\r\n", "", true},
      {"POP server gone", kPOPTransferTicketClass, operation_LogIn, "ann", "", "", true},
      {"POP goodbye", kPOPTransferTicketClass, operation_Quit, "ann", "+OK bye\r\n", "QUIT\r\n", false},
      {"SMTP log-in", kSMTPTransferTicketClass, operation_LogIn, "",
       "220-first\r\n220 mail.test ready\r\n250 hello\r\n", "HELO mail.test\r\n", false},
      {"SMTP refusing greeting", kSMTPTransferTicketClass, operation_LogIn, "", "554 go away\r\n", "", true},
      {"SMTP goodbye", kSMTPTransferTicketClass, operation_Quit, "", "221 bye\r\n", "QUIT\r\n", false},
  };
  for (const Case& c : cases) {
    const RAMReference ticket = Object_NewTransient(c.ticketClass, kNoInitParameters);
    WriteReferenceField(ticket, tf::kServiceChoice, Choice("Fjord Net", 110, "mail.test"));
    // An SMTP ticket has no account to set; its log-in just names the host in HELO once the last
    // greeting line has come.
    if (c.ticketClass == kPOPTransferTicketClass) {
      Send(ticket, operation_SetAccountName, Arguments(Text(c.account).Value()));
      Send(ticket, operation_SetPassword, Arguments(Text("secret").Value()));
    }
    const ScriptedConnection connection(ticket, c.script);
    const RAMReference failure = Try([&] { Send(ticket, c.step); });
    EXPECT_EQ(failure, c.fails ? iTransferAborted : nilObject) << c.what;
    // Checked in the failing cases too: after "-ERR denied" nothing may follow PASS, and with no
    // greeting or a refusing one not even the first command goes out.
    EXPECT_EQ(connection.Written(), c.written) << c.what;
  }
}

TEST_F(LinkedImageServiceTest, ATicketOfAnotherServerTakesTheLinkWithItsUseAndConnectsAnew) {
  // The old ticket used the link; the new one is of the provider's mailbox
  // on a server with no name, whose lookup fails without asking anyone.
  const RAMReference old =
      SendForObject(service, operation_MakeCardTransferTickets, Arguments(0u, Choice("Fjord Net", 25).Value()));
  const RAMReference next =
      SendForObject(service, operation_MakeCollectionTransferTicket, Arguments(Choice("Fjord Net", 110, "").Value()));
  const RAMReference link = Object_NewTransient(ClassNumber(PPPServer_), kNoInitParameters);
  Send(link, operation_SetUseCount, Arguments(1u));
  // Gives the old ticket the link by hand, with the one use set above, as if it had connected over
  // it.
  WriteReferenceField(old, internet_transfer_ticket_fields::kDataLink, link);
  const RAMReference oldStream = ReadReferenceField(old, tf::kStream);

  const RAMReference failure =
      Try([&] { Send(service, operation_TransferAnother, Arguments(next.Value(), old.Value())); });
  // The lookup of the empty name fails after the hand-over is done, so the state of both tickets
  // can be examined without a server.
  EXPECT_EQ(failure, iTransferAborted);
  // The old ticket is disconnected without letting the link go: the new
  // ticket holds it, used once, as the old one did.
  ASSERT_TRUE(Exists(link));
  EXPECT_EQ(ReadReferenceField(next, internet_transfer_ticket_fields::kDataLink), link);
  EXPECT_TRUE(ReadReferenceField(old, internet_transfer_ticket_fields::kDataLink).IsNil());
  // One use before and one after. A count of 0 would let the link go under the new ticket, and 2
  // would keep it up after that ticket is done.
  EXPECT_EQ(Send(link, operation_UseCount), 1u);
  EXPECT_TRUE(ReadReferenceField(old, tf::kStream).IsNil());
  if (!oldStream.IsNil()) {
    EXPECT_NE(ReadReferenceField(next, tf::kStream), oldStream);
  }
}

// A card of the image's class, from the user to Ann with a copy to Bob and
// a blind copy to Cy, whose text has a line of one dot and a line starting
// with one; the ticket for it on an SMTP server whose reply address is
// me@provider.test.
struct CardToSend {
  RAMReference card, message, ticket;
  // Makes the contact near the card, so the card has to exist before the first call.
  RAMReference Contact(const std::string& name, const std::string& address) const {
    return MakeIncomingSimpleContactNear(card, Text(name), Text(address), rfc822::kInternetAddressType);
  }
  static RAMReference ListOf(std::initializer_list<RAMReference> items) {
    const RAMReference list = Object_NewTransient(kObjectListClass, kNoInitParameters);
    for (RAMReference item : items) ObjectMethod(list.Value(), kAddLastOperation, Arguments(item.Value()));
    return list;
  }
  explicit CardToSend(RAMReference choice) {
    // The text goes as ASCII, as the mail package registers it.
    if (list_support::CountOf(iMIMEPartEncoders) == 0)
      ObjectMethod(iMIMEPartEncoders.Value(), kAddSortedOperation,
                   Arguments(Object_NewTransient(kASCIIEncoderClass, kNoInitParameters).Value()));
    // Addressing the card makes its message.
    card = Object_NewTransient(ClassNumber(Telecard_), kNoInitParameters);
    // This recipient is there to make the card create its message. The lists set below then decide
    // whom the mail goes to.
    ObjectMethod(card.Value(), operation_AddRecipient, Arguments(Contact("Ann", "ann@a.test").Value()));
    message = RAMReference(uint32_t(ObjectMethod(card.Value(), operation_Message)));
    // The sender is the owner of the communicator.
    const RAMReference me = Contact("Me", "me@home.test");
    // A global of the image: the sender counts as the user because the message's From is this same
    // contact. The test that builds these cards saves the old value and puts it back.
    iCurrentUser = me;
    ObjectMethod(message.Value(), operation_SetToRecipients, Arguments(ListOf({Contact("Ann", "ann@a.test")}).Value()));
    ObjectMethod(message.Value(), operation_SetCopyRecipients, Arguments(ListOf({Contact("Bob", "bob@b.test")}).Value()));
    ObjectMethod(message.Value(), operation_SetBlindCopyRecipients,
                 Arguments(ListOf({Contact("Cy", "cy@c.test")}).Value()));
    ObjectMethod(message.Value(), operation_SetFrom, Arguments(ListOf({me}).Value()));
    ObjectMethod(message.Value(), operation_SetSubject, Arguments(Text("Lunch").Value()));
    ObjectMethod(message.Value(), operation_SetDateSent, Arguments(10000u, 3600000u));
    // The message is a list of its parts, and this text becomes the first. "." and ".hidden line"
    // are there because SMTP ends the data at a line of one dot, so both have to be changed on the
    // wire.
    ObjectMethod(message.Value(), kAddLastOperation,
                 Arguments(Text("Shall we?\n.hidden line\n.\nend\n").Value()));
    ticket = Object_NewTransient(kSMTPTransferTicketClass, kNoInitParameters);
    WriteReferenceField(ticket, tf::kServiceChoice, choice);
    // The ticket does not hold the card directly: it finds it through a processed card, whose
    // field is filled here.
    const RAMReference processed = Object_NewTransient(kProcessedCardClass, kNoInitParameters);
    WriteReferenceField(processed, processed_card_fields::kCard, card);
    WriteReferenceField(ticket, tf::kProcessedCard, processed);
  }
};

// What a server keeps of the data the ticket wrote: the dot line gone and
// every doubled dot undone.
std::string Unstuffed(std::string data) {
  EXPECT_GE(data.size(), 3u);
  // The end of the data is the line ".\r\n", three bytes, cut off before the doubled dots are
  // undone, so that it is not mistaken for text.
  EXPECT_EQ(data.substr(data.size() - 3), ".\r\n");
  data.resize(data.size() - 3);
  std::string kept;
  for (size_t i = 0; i < data.size(); ++i) {
    // A line starts at the first byte or right after CR LF; a bare LF does not count. At such a
    // place one dot is dropped, so "..hidden line" becomes ".hidden line" and ".." becomes ".",
    // while dots inside a line stay.
    const bool lineStart = i == 0 || (i >= 2 && data[i - 2] == '\r' && data[i - 1] == '\n');
    if (lineStart && data[i] == '.') ++i;
    if (i < data.size()) kept += data[i];
  }
  return kept;
}

// One RCPT for each recipient, in the order to, copy, blind copy. Cy is named here although the
// headers must not mention him.
constexpr char kEnvelope[] =
    "MAIL FROM:<me@provider.test>\r\nRCPT TO:<ann@a.test>\r\nRCPT TO:<bob@b.test>\r\nRCPT TO:<cy@c.test>\r\nDATA\r\n";

TEST_F(LinkedImageServiceTest, TheImagesSMTPTicketSendsItsCardAndStopsAtTheFirstRefusal) {
  const RAMReference savedUser = iCurrentUser;
  // Five replies for the five commands of the envelope: MAIL, three RCPT and DATA. The reply to
  // the message itself is left out, so that a case can add it or let the connection end there.
  const std::string accepted = "250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n354 go on\r\n";
  struct Case {
    const char* what;
    std::string script;
    // Tells whether the data went out, not whether the transfer succeeded: with the server gone
    // after the data it is true, and the ticket still fails.
    bool sent;
    std::string written;  // the commands before the data, all of them when nothing was sent
    std::u16string copyAddress = u"bob@b.test";
  } cases[] = {
      {"sent", accepted + "250 queued\r\n", true, kEnvelope},
      {"the copy refused", "250 ok\r\n250 ok\r\n550 5.1.1 no such user\r\n", false,
       "MAIL FROM:<me@provider.test>\r\nRCPT TO:<ann@a.test>\r\nRCPT TO:<bob@b.test>\r\n"},
      {"the blind copy deferred", "250 ok\r\n250 ok\r\n250 ok\r\n450 4.2.0 try later\r\n", false,
       std::string(kEnvelope, std::strlen(kEnvelope) - std::strlen("DATA\r\n"))},
      {"the data refused", "250 ok\r\n250 ok\r\n250 ok\r\n250 ok\r\n503 no\r\n", false, kEnvelope},
      {"the server gone after the data", accepted, true, kEnvelope},
      // Narrowed, the address would name another mailbox.
      {"a copy address outside ASCII", "250 ok\r\n250 ok\r\n250 ok\r\n", false,
       "MAIL FROM:<me@provider.test>\r\nRCPT TO:<ann@a.test>\r\n", u"b\u00f6b@b.test"},
      {"a copy address beyond the literal", "250 ok\r\n250 ok\r\n250 ok\r\n", false,
       "MAIL FROM:<me@provider.test>\r\nRCPT TO:<ann@a.test>\r\n", std::u16string(250, u'b') + u"@b.test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CardToSend send(Choice("Fjord Net", 25, "mail.test", ClassNumber(SMTPServiceInfo_)));
    // The ticket was given the choice itself, so the reply address is written through the ticket's
    // fields into the same service info. That info is of the class SMTPServiceInfo_, which has
    // this field.
    WriteReferenceField(ReadReferenceField(ReadReferenceField(send.ticket, tf::kServiceChoice), cf::kInternetServiceInfo),
                        smtp_service_info_fields::kReplyAddress, Text("me@provider.test"));
    // Swaps the copy's address for one the ticket must refuse by itself: a character outside
    // ASCII, or 250 letters and "@b.test", 257 characters. The script still has an accepting reply
    // for that recipient, so stopping after Ann is the ticket's decision and not the server's.
    if (c.copyAddress != u"bob@b.test") {
      const RAMReference copy =
          MakeIncomingSimpleContactNear(send.card, Text("Bob"), NewTextOfCharacters(c.copyAddress), rfc822::kInternetAddressType);
      Send(send.message, operation_SetCopyRecipients, Arguments(CardToSend::ListOf({copy}).Value()));
    }
    const ScriptedConnection connection(send.ticket, c.script);
    const RAMReference failure = Try([&] { Send(send.ticket, operation_ProcessTransfer); });
    const std::string written = connection.Written();
    // The transfer is done just when the server has confirmed the message after its last dot.
    // Without "250 queued" the ticket can't know that the mail was taken, so it must fail and the
    // card must not count as sent.
    const bool whole = c.script == accepted + "250 queued\r\n";
    EXPECT_EQ(failure, whole ? nilObject : iTransferAborted);
    EXPECT_EQ(TransferTicket_TransferDone(send.ticket), whole);
    if (!c.sent) {
      EXPECT_EQ(written, c.written);
      // Nothing but commands was written, so there is no message to take apart.
      continue;
    }
    // An ASSERT, because the data is cut off at this length and would make no sense if the
    // commands before it were different.
    ASSERT_EQ(written.substr(0, c.written.size()), c.written);
    const std::string data = written.substr(c.written.size());
    // The dot lines go out doubled, and the data ends with one dot line.
    EXPECT_NE(data.find("\r\n..hidden line\r\n..\r\nend\r\n.\r\n"), std::string::npos) << data;
    const std::string kept = Unstuffed(data);
    // Python's email package reads the message in place of a receiving program, which checks the
    // headers and the encoding without using the image's own reader. The missing Bcc prints as
    // "None", so the blind copy did not get into the headers.
    const std::string read = header_text::RunPython(
        "import email, email.utils, sys\n"
        "m = email.message_from_binary_file(sys.stdin.buffer)\n"
        "print(m['Subject']); print(m['To']); print(m['Cc']); print(m['Bcc'])\n"
        "print(email.utils.parseaddr(m['From'])[1])\n"
        "print(m.get_payload(decode=True).decode('ascii'), end='')\n",
        kept);
    // Mail from the user goes from the provider's reply address.
    EXPECT_EQ(read,
              "Lunch\n\"Ann\" <ann@a.test>\n\"Bob\" <bob@b.test>\nNone\nme@provider.test\n"
              "Shall we?\n.hidden line\n.\nend\n");
  }
  iCurrentUser = savedUser;
}

TEST_F(LinkedImageServiceTest, ACardWithNoMessageSendsNothing) {
  const RAMReference ticket = Object_NewTransient(kSMTPTransferTicketClass, kNoInitParameters);
  WriteReferenceField(ticket, tf::kServiceChoice, Choice("Fjord Net", 25, "mail.test", ClassNumber(SMTPServiceInfo_)));
  const ScriptedConnection connection(ticket, "250 ok\r\n");
  // With no processed card the ticket fails before MAIL FROM, although the server is ready to
  // accept it: an envelope without a message must not be opened.
  EXPECT_EQ(Try([&] { Send(ticket, operation_ProcessTransfer); }), iTransferAborted);
  EXPECT_EQ(connection.Written(), "");
}

// The In box for a test: a stack of cards in the system's store, put in
// iInBoxStack for the test's time.
class InBoxForTest {
 public:
  InBoxForTest() : saved_(iInBoxStack) {
    // Made near iSystem so that the stack lives in the system's store, as a real In box does, and
    // is a possible target for cards received there.
    stack_ = Object_NewNear(kStackOfCardsClass, iSystem, kNoInitParameters);
    iInBoxStack = stack_;
  }
  ~InBoxForTest() { iInBoxStack = saved_; }
  // A copy would put the saved stack back a second time, possibly while another test's box is in
  // use.
  InBoxForTest(const InBoxForTest&) = delete;
  InBoxForTest& operator=(const InBoxForTest&) = delete;

  // The cards in the In box now, before the user actor's queue runs.
  uint32_t CountNow() const { return list_support::CountOf(stack_); }
  // The cards, once the receiving's deferred moves have run.
  std::vector<RAMReference> Cards() const {
    // Received cards are moved by work queued for later. Running that queue first makes the count
    // below include them; CountNow leaves the queue alone, and the difference between the two
    // shows when a card moved.
    Semaphore_CheckPendingRun(true);
    std::vector<RAMReference> cards;
    for (uint32_t i = 1, n = list_support::CountOf(stack_); i <= n; ++i) cards.push_back(list_support::AtOf(stack_, i));
    return cards;
  }
  std::string Subjects() const {
    std::string joined;
    for (RAMReference card : Cards()) {
      const RAMReference message = RAMReference(uint32_t(ObjectMethod(card.Value(), operation_Message)));
      // Joined with "|" in the order of the stack, so one comparison checks the number of cards,
      // their subjects and their order. As it goes through Cards, it runs the queued moves too.
      joined += (joined.empty() ? "" : "|") + Narrow(RAMReference(uint32_t(ObjectMethod(message.Value(), operation_Subject))));
    }
    return joined;
  }

 private:
  RAMReference saved_, stack_;
};

TEST_F(LinkedImageServiceTest, TheImagesReportBringsTheTicketsSummaryUpToDateAndKeepsItsMarks) {
  const RAMReference ticket =
      SendForObject(service, operation_MakeSummaryTransferTicket, Arguments(Choice("Fjord Net", 110).Value()));
  // The answers to STAT and UIDL. The 400 bytes are the sum of the two messages, 120 and 280, and
  // the identifiers let a later report recognise them.
  const std::string uidl = "+OK 2 400\r\n+OK\r\n1 uid-one\r\n2 uid-two\r\n.\r\n";
  // For each message the answer to LIST, with its size, and the answer to TOP with no body lines,
  // just the headers and the ending dot line.
  const std::string heads =
      "+OK 1 120\r\n+OK\r\nFrom: Ann Ash <ann@a.test>\r\nSubject: Lunch\r\nMessage-ID: <m1@a.test>\r\n"
      "Status: RO\r\n\r\n.\r\n"
      "+OK 2 280\r\n+OK\r\nFrom: Bob <bob@b.test>\r\nSubject: Plans\r\nMessage-ID: <m2@b.test>\r\n\r\n.\r\n";
  struct Item {
    std::string uid, subject, sender, address;
    uint32_t size;
    bool read, collect;
  };
  // Reads the ticket's summary afresh at each call into plain values, so an earlier result stays
  // as it was while the next report changes the items.
  const auto items = [&] {
    std::vector<Item> seen;
    const RAMReference list = ReadReferenceField(ticket, pop_transfer_ticket_fields::kSummaryList);
    for (uint32_t i = 1, n = list_support::CountOf(list); i <= n; ++i) {
      const RAMReference item = list_support::AtOf(list, i);
      EXPECT_EQ(Object_ClassNumberOfObject(item), kSummaryListItemClass);
      seen.push_back({Narrow(SendForObject(item, operation_UniquePOPID)), Narrow(SendForObject(item, operation_ItemSubject)),
                      Narrow(SendForObject(item, operation_ItemSender)),
                      Narrow(SendForObject(item, operation_ItemSenderAddress)), Send(item, operation_ItemSize),
                      Yes(Send(item, operation_WasRead)), Yes(Send(item, operation_ShouldCollect))});
    }
    return seen;
  };
  const auto report = [&](const std::string& script) {
    // The same ticket is used for each report, and the flag is still set from the last one.
    // Clearing it makes the check after the transfer mean this transfer.
    TransferTicket_SetTransferDone(ticket, false);
    const ScriptedConnection connection(ticket, script);
    EXPECT_TRUE(Try([&] { Send(ticket, operation_ProcessTransfer); }).IsNil());
    EXPECT_TRUE(TransferTicket_TransferDone(ticket));
    return connection.Written();
  };
  // The first report learns both messages.
  EXPECT_EQ(report(uidl + heads), "STAT\r\nUIDL\r\nLIST 1\r\nTOP 1 0\r\nLIST 2\r\nTOP 2 0\r\n");
  std::vector<Item> seen = items();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].uid + "|" + seen[0].subject + "|" + seen[0].sender + "|" + seen[0].address, "uid-one|Lunch|Ann Ash|ann@a.test");
  EXPECT_EQ(seen[1].uid + "|" + seen[1].subject + "|" + seen[1].address, "uid-two|Plans|bob@b.test");
  EXPECT_EQ(seen[0].size, 120u);
  EXPECT_EQ(seen[1].size, 280u);
  EXPECT_TRUE(seen[0].read) << "Status: RO";
  // The second message has no Status header, so it counts as not yet read.
  EXPECT_FALSE(seen[1].read);
  // The user marks the second to collect. The next report finds both by
  // their identifiers, asks for nothing more about them and retrieves the
  // marked one into the In box; it is read now, no longer marked.
  const auto list = [&] { return ReadReferenceField(ticket, pop_transfer_ticket_fields::kSummaryList); };
  const std::string second =
      "+OK\r\nFrom: Bob <bob@b.test>\r\nSubject: Plans\r\nMessage-ID: <m2@b.test>\r\n\r\nNoon?\r\n.\r\n";
  const InBoxForTest inBox;
  // Marking is done on the item itself, as a user would do it in the summary; the report that
  // follows acts on it.
  Send(list_support::AtOf(list(), 2), operation_SetShouldCollect, Arguments(1u));
  EXPECT_EQ(report(uidl + second), "STAT\r\nUIDL\r\nRETR 2\r\n");
  seen = items();
  ASSERT_EQ(seen.size(), 2u);
  // The item keeps its place and identifier after the retrieval; just its marks have changed.
  EXPECT_EQ(seen[1].uid, "uid-two");
  EXPECT_FALSE(seen[1].collect);
  EXPECT_TRUE(seen[1].read);
  EXPECT_EQ(inBox.Subjects(), "Plans");
  // A server that refuses UIDL: each message is matched by its date, time,
  // size and Message-ID, and keeps its mark: the marked one, and only it,
  // is retrieved again.
  Send(list_support::AtOf(list(), 2), operation_SetShouldCollect, Arguments(1u));
  // Without identifiers the ticket has to fetch LIST and TOP for both messages again before it can
  // match them, which is why the heads are part of the script once more. RETR 2 comes last, after
  // the summary is up to date.
  EXPECT_EQ(report("+OK 2 400\r\n-ERR no UIDL here\r\n" + heads + second),
            "STAT\r\nUIDL\r\nLIST 1\r\nTOP 1 0\r\nLIST 2\r\nTOP 2 0\r\nRETR 2\r\n");
  seen = items();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].collect);
  EXPECT_FALSE(seen[1].collect);
  EXPECT_TRUE(seen[0].read);
  // The card from the earlier retrieval is still there, and the second one is added behind it:
  // retrieving again does not replace a card.
  EXPECT_EQ(inBox.Subjects(), "Plans|Plans");
  // The server's mailbox emptied: so is the summary.
  EXPECT_EQ(report("+OK 0 0\r\n"), "STAT\r\n");
  EXPECT_TRUE(items().empty());
}

// A message as the server sends it in answer to RETR: "+OK", the bytes
// with each line-start dot doubled, the dot line.
std::string Retrieved(const std::string& message) {
  std::string wire = "+OK\r\n";
  for (size_t i = 0; i < message.size(); ++i) {
    // Doubles a dot at the start of a line, as a POP server must: "\r\n.\r\n" in the message is
    // sent as "\r\n..\r\n", so the client does not take it for the end.
    if ((i == 0 || message[i - 1] == '\n') && message[i] == '.') wire += '.';
    wire += message[i];
  }
  // The message has to end with CR LF, or the closing dot would stand at the end of its last line
  // and not end the reply.
  return wire + ".\r\n";
}

struct Mailed {
  RAMReference card, message;
  explicit Mailed(RAMReference c) : card(c), message(uint32_t(ObjectMethod(c.Value(), operation_Message))) {}
  RAMReference Get(OperationNumber operation) const { return RAMReference(uint32_t(ObjectMethod(message.Value(), operation))); }
  // "name <address>" of each contact of one of the message's lists.
  std::string People(OperationNumber list) const {
    // A message may have no such list at all; that reads as an empty string, just as a list
    // without people does.
    const RAMReference people = Get(list);
    std::string joined;
    for (uint32_t i = 1, n = Exists(people) ? list_support::CountOf(people) : 0; i <= n; ++i) {
      const RAMReference contact = list_support::AtOf(people, i);
      joined += (i > 1 ? ", " : "") + Narrow(RAMReference(uint32_t(ObjectMethod(contact.Value(), operation_Name)))) +
                " <" + Narrow(SimpleContact_AddressText(contact)) + ">";
    }
    return joined;
  }
  std::string Text() const {
    // The message is itself a list of its parts, and the text of the mail is the first. "(none)"
    // keeps a card without any part apart from one with an empty text.
    if (list_support::CountOf(message) == 0) return "(none)";
    const std::u16string characters = TextCharacters(list_support::AtOf(message, 1));
    return std::string(characters.begin(), characters.end());
  }
};

TEST_F(LinkedImageServiceTest, TheImagesCollectionDeliversEachNewMessageToTheInBoxAsACard) {
  const RAMReference choice = Choice("Fjord Net", 110);
  const RAMReference ticket = SendForObject(service, operation_MakeCollectionTransferTicket, Arguments(choice.Value()));
  struct Message {
    std::string uid, bytes;
    bool collected;  // the one already read stays on the server
  } messages[] = {
      {"uid-one",
       "From: Ann Ash <ann@a.test>\r\nTo: me@home.test\r\nSubject: Old news\r\nMessage-ID: <m1@a.test>\r\n"
       "Status: RO\r\n\r\nSeen before.\r\n",
       false},
      {"uid-two",
       "From: Bob Birch <bob@b.test>\r\nTo: Me <me@home.test>\r\nCc: Cy <cy@c.test>, dee\r\nSubject: Plans\r\n"
       "Message-ID: <m2@b.test>\r\nDate: Mon, 4 Jan 2027 10:30:00 +0000\r\n\r\nNoon?\r\n.\r\n.hidden line\r\nend\r\n",
       true},
      {"uid-three",
       "From: cy@c.test\r\nTo: Me <me@home.test>\r\nReply-To: Cy Cole <cole@c.test>\r\nSubject: Re: Plans\r\n\r\n"
       "Fine\r\nby me\r\n",
       true},
  };
  // The script is put together from three pieces: the answers to STAT and UIDL, the heads, and the
  // retrieved messages. The first piece is kept by itself because the second collection at the end
  // uses it again.
  std::string script = "+OK 3 900\r\n+OK\r\n", heads, retrievals, expected = "STAT\r\nUIDL\r\n", commands;
  for (size_t i = 0; i < std::size(messages); ++i) script += std::to_string(i + 1) + " " + messages[i].uid + "\r\n";
  script += ".\r\n";
  for (size_t i = 0; i < std::size(messages); ++i) {
    const std::string n = std::to_string(i + 1);
    // The headers up to and including the blank line: find gives the start of "\r\n\r\n", and 4
    // more bytes take it in.
    const std::string head = messages[i].bytes.substr(0, messages[i].bytes.find("\r\n\r\n") + 4);
    heads += "+OK " + n + " " + std::to_string(messages[i].bytes.size()) + "\r\n" + Retrieved(head);
    expected += "LIST " + n + "\r\nTOP " + n + " 0\r\n";
  }
  // Retrieved from the last to the first.
  for (size_t i = std::size(messages); i-- > 0;) {
    // The message with "Status: RO" was read elsewhere, so a collection leaves it on the server
    // and the script has no body for it.
    if (!messages[i].collected) continue;
    retrievals += Retrieved(messages[i].bytes);
    commands += "RETR " + std::to_string(i + 1) + "\r\n";
  }
  const InBoxForTest inBox;
  const ScriptedConnection connection(ticket, script + heads + retrievals);
  ASSERT_TRUE(Try([&] { Send(ticket, operation_ProcessTransfer); }).IsNil());
  EXPECT_TRUE(TransferTicket_TransferDone(ticket));
  // Nothing was deleted, so the cards wait for the user actor to move in.
  EXPECT_EQ(connection.Written(), expected + commands);
  // The transfer is over and the cards are received, yet the stack is still empty, as their moves
  // are queued. Cards, called next, runs them.
  EXPECT_EQ(inBox.CountNow(), 0u);
  const std::vector<RAMReference> cards = inBox.Cards();
  ASSERT_EQ(cards.size(), 2u);

  // Each card as Python's email reads the message it came from.
  const RAMReference list = ReadReferenceField(ticket, pop_transfer_ticket_fields::kSummaryList);
  for (size_t k = 0; k < cards.size(); ++k) {
    // The messages were retrieved from the last to the first, so the first card is messages[2],
    // "uid-three", and the second is messages[1], "uid-two".
    const size_t i = k == 0 ? 2 : 1;  // the order of retrieval
    SCOPED_TRACE(messages[i].uid);
    const Mailed mailed(cards[k]);
    EXPECT_EQ(Object_ClassNumberOfObject(cards[k]), ClassNumber(Telecard_));
    // Python reads the original bytes and says what subject and text to expect. Its line ends are
    // turned into plain newlines, as the card's text has no CR.
    const std::string read = header_text::RunPython(
        "import email, email.policy, sys\n"
        "m = email.message_from_binary_file(sys.stdin.buffer, policy=email.policy.compat32)\n"
        "print(m['Subject']); print(m.get_payload(decode=True).decode('ascii').replace('\\r\\n', '\\n'), end='')\n",
        messages[i].bytes);
    // The second message has the lines "." and ".hidden line", which were sent with doubled dots.
    // They match just if the ticket has undone the doubling and not stopped at the first of them.
    EXPECT_EQ(Narrow(mailed.Get(operation_Subject)) + "\n" + mailed.Text(), read);
    // Received: in the In box, sent, locked, unseen, dated today.
    EXPECT_TRUE(Card_Flag(cards[k], CardFlag::kSentFlag));
    EXPECT_TRUE(Card_Flag(cards[k], CardFlag::kLocked));
    EXPECT_FALSE(Card_Flag(cards[k], CardFlag::kWasSeen));
    uint32_t time = 0;
    // The operation answers the date and writes the time through the address it is given. The date
    // has to be today's, not the one in the message's header.
    EXPECT_EQ(int32_t(Send(cards[k], operation_DateReceived, Arguments(HostWord(&time)))), LocalDate());
    // A reply goes back through the same provider.
    const RAMReference replyChoice = mailed.Get(operation_ServiceChoice);
    ASSERT_TRUE(Exists(replyChoice));
    // The card has its own copy of the choice, with the same provider, so it does not depend on
    // the choice the collection was started with.
    EXPECT_NE(replyChoice, choice);
    EXPECT_EQ(Narrow(ReadReferenceField(replyChoice, cf::kInternetProviderName)), "Fjord Net");
    EXPECT_EQ(Send(mailed.message, operation_DeliveryChoiceIndex), 1u);
    // The summary knows the message as collected: read, no longer marked.
    const RAMReference item = list_support::AtOf(list, uint32_t(i + 1));
    // Collecting a message marks it as read in the summary, and this is what keeps the next
    // collection from fetching it again.
    EXPECT_TRUE(Yes(Send(item, operation_WasRead)));
    EXPECT_FALSE(Yes(Send(item, operation_ShouldCollect)));
  }
  // In the order of retrieval, cards[1] holds "Plans" and cards[0] the answer to it.
  const Mailed plans(cards[1]), reply(cards[0]);
  EXPECT_EQ(plans.People(operation_From), "Bob Birch <bob@b.test>");
  EXPECT_EQ(Narrow(RAMReference(uint32_t(ObjectMethod(plans.Get(operation_Sender).Value(), operation_Name)))), "Bob Birch");
  EXPECT_EQ(plans.People(operation_ToRecipients), "Me <me@home.test>");
  // An address without a domain is at the server's.
  EXPECT_EQ(plans.People(operation_CopyRecipients), "Cy <cy@c.test>, dee <dee@mail.test>");
  EXPECT_EQ(Narrow(plans.Get(operation_MessageID)), "<m2@b.test>");
  // The date sent is the one the report read from the same header.
  uint32_t sentTime = 0;
  const int32_t sentDate = int32_t(Send(plans.message, operation_DateSent, Arguments(HostWord(&sentTime))));
  const RAMReference plansItem = list_support::AtOf(list, 2);
  EXPECT_EQ(sentDate, int32_t(Send(plansItem, operation_ItemDate)));
  EXPECT_EQ(sentTime, Send(plansItem, operation_ItemTime));
  // Two times that both failed to be read would be equal at 0, so the match above proves something
  // just when the time is not 0.
  EXPECT_NE(sentTime, 0u);
  EXPECT_EQ(reply.People(operation_ReplyTo), "Cy Cole <cole@c.test>");
  EXPECT_EQ(reply.People(operation_CopyRecipients), "");

  // The next collection: the server's identifiers name every message, all
  // read now, so nothing more is asked or delivered.
  TransferTicket_SetTransferDone(ticket, false);
  const ScriptedConnection again(ticket, script);
  ASSERT_TRUE(Try([&] { Send(ticket, operation_ProcessTransfer); }).IsNil());
  // The script ends after the UIDL answer, so a LIST, TOP or RETR would find no reply and fail the
  // transfer.
  EXPECT_EQ(again.Written(), "STAT\r\nUIDL\r\n");
  EXPECT_EQ(inBox.Cards().size(), 2u);
}

TEST_F(LinkedImageServiceTest, TheReportsMarksRetrieveAndDeleteAndWhatIsDeletedIsInTheInBoxBeforeTheGoodbye) {
  const std::string message = "From: Bob <bob@b.test>\r\nSubject: Plans\r\nMessage-ID: <m2@b.test>\r\n\r\nNoon?\r\n";
  struct Case {
    const char* what;
    bool collect, del;
    uint32_t size;  // what LIST says
    std::string written;
    // How many cards are in the In box when the transfer ends, and how many once the queued moves
    // have run. A card whose message was deleted on the server has to be there at once, as it is
    // then the one copy left; without a deletion it may wait.
    uint32_t inBoxAtOnce, inBoxLater;
    bool kept;  // the item still in the summary
  } cases[] = {
      {"collect and delete", true, true, 80, "RETR 1\r\nDELE 1\r\n", 1, 1, false},
      {"collect only", true, false, 80, "RETR 1\r\n", 0, 1, true},
      {"delete only", false, true, 80, "DELE 1\r\n", 0, 0, false},
      // More than the store can hold: neither retrieved nor deleted.
      {"too large to store", true, true, 4000000000u, "", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference ticket =
        SendForObject(service, operation_MakeSummaryTransferTicket, Arguments(Choice("Fjord Net", 110).Value()));
    const std::string uidl = "+OK 1 " + std::to_string(c.size) + "\r\n+OK\r\n1 uid-one\r\n.\r\n";
    const std::string head = "+OK 1 " + std::to_string(c.size) + "\r\n+OK\r\nSubject: Plans\r\n\r\n.\r\n";
    const InBoxForTest inBox;
    {
      // A first transfer learns the message, because an item must be in the summary before it can
      // be marked. The block ends this connection's use before the marked transfer gets its own.
      const ScriptedConnection learn(ticket, uidl + head);
      ASSERT_TRUE(Try([&] { Send(ticket, operation_ProcessTransfer); }).IsNil());
    }
    const RAMReference list = ReadReferenceField(ticket, pop_transfer_ticket_fields::kSummaryList);
    ASSERT_EQ(list_support::CountOf(list), 1u);
    Send(list_support::AtOf(list, 1), operation_SetShouldCollect, Arguments(uint32_t(c.collect)));
    // In the case too large to store both marks are set on an item of 4,000,000,000 bytes, a size
    // that still fits an unsigned 32-bit word but would be negative as a signed one.
    Send(list_support::AtOf(list, 1), operation_SetShouldDelete, Arguments(uint32_t(c.del)));
    TransferTicket_SetTransferDone(ticket, false);
    // One script serves all the cases, and some leave part of it unread. With delete only, DELE 1
    // is answered by the "+OK" that opens the retrieved message; with collect only, "+OK deleted"
    // is left over.
    const ScriptedConnection connection(ticket, uidl + Retrieved(message) + "+OK deleted\r\n");
    ASSERT_TRUE(Try([&] { Send(ticket, operation_ProcessTransfer); }).IsNil());
    // DELE comes after RETR, so a message is not deleted before it was retrieved. In the case too
    // large to store neither is sent, as deleting mail that could not be kept would lose it.
    EXPECT_EQ(connection.Written(), "STAT\r\nUIDL\r\n" + c.written);
    EXPECT_EQ(inBox.CountNow(), c.inBoxAtOnce);
    EXPECT_EQ(inBox.Cards().size(), c.inBoxLater);
    // The item goes when its message was deleted on the server, and stays otherwise. The reference
    // to the list was taken before this transfer, so the transfer has to change the list in place.
    EXPECT_EQ(list_support::CountOf(list), c.kept ? 1u : 0u);
    if (c.kept) {
      // Also holds in the case too large to store, where the mark was set: the refused deletion
      // does not stay on the item for a later transfer.
      EXPECT_FALSE(Yes(Send(list_support::AtOf(list, 1), operation_ShouldDelete)));
    }
  }
}

}  // namespace

namespace {

// The service's mode decides whether a message already read is collected:
// mode 1 collects every message whatever the rules.
TEST_F(LinkedImageServiceTest, InTheServicesCollectEverythingModeAReadMessageIsCollectedToo) {
  // The two differ in the Status header, which alone makes the first count as already read.
  const std::string read = "Status: RO\r\nSubject: Seen\r\n\r\nold\r\n", unread = "Subject: New\r\n\r\nnew\r\n";
  // The part both modes share: STAT, UIDL, and LIST and TOP for each message. The bodies are added
  // per case, the unread one first, as retrieval goes from the last message to the first.
  const std::string script = "+OK 2 60\r\n+OK\r\n1 uid-one\r\n2 uid-two\r\n.\r\n"
                             "+OK 1 " + std::to_string(read.size()) + "\r\n" + Retrieved(read.substr(0, read.find("\r\n\r\n") + 4)) +
                             "+OK 2 " + std::to_string(unread.size()) + "\r\n" + Retrieved(unread.substr(0, unread.find("\r\n\r\n") + 4));
  const struct {
    uint32_t mode;
    std::string script, retrieved, subjects;
  } cases[] = {
      {0, script + Retrieved(unread), "RETR 2\r\n", "New"},
      {1, script + Retrieved(unread) + Retrieved(read), "RETR 2\r\nRETR 1\r\n", "New|Seen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Set before the ticket is made, so that the whole collection runs under the mode of the case.
    Send(service, operation_SetMode, Arguments(c.mode));
    const RAMReference ticket =
        SendForObject(service, operation_MakeCollectionTransferTicket, Arguments(Choice("Fjord Net", 110).Value()));
    const InBoxForTest inBox;
    const ScriptedConnection connection(ticket, c.script);
    ASSERT_TRUE(Try([&] { Send(ticket, operation_ProcessTransfer); }).IsNil());
    // The mode does not change what is learned about the messages: both heads are fetched either
    // way, and just the RETR commands differ. In mode 0 message 1 is left out, and in mode 1 it
    // follows message 2.
    EXPECT_EQ(connection.Written(), "STAT\r\nUIDL\r\nLIST 1\r\nTOP 1 0\r\nLIST 2\r\nTOP 2 0\r\n" + c.retrieved);
    EXPECT_EQ(inBox.Subjects(), c.subjects);
  }
}

}  // namespace
