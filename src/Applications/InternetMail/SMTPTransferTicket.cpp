#include "Applications/InternetMail/SMTPTransferTicket.h"

#include <algorithm>
#include <cstring>

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "Communications/MailFramework/MailFormatter.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Communications/Streams/MemoryStream.h"
#include "Corvane/Darezevor/Message.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

namespace internet_mail {

bool FitsCommandLiteral(std::string_view text, size_t literalCharacters) {
  if (text.size() > literalCharacters) return false;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\0') return false;
  }
  return true;
}

void ReplaceOwnOriginators(std::vector<rfc822::Addressee>& originators,
                           const std::function<bool(const rfc822::Addressee&)>& isCurrentUser,
                           const std::u16string& replyAddress) {
  for (size_t i = originators.size(); i-- > 0;) {
    if (!isCurrentUser(originators[i])) continue;
    rfc822::Addressee replacement = originators[i];
    replacement.address = replyAddress;
    replacement.addressType = rfc822::kInternetAddressType;
    originators[i] = std::move(replacement);
  }
}

SMTPTransferTicket::SMTPTransferTicket(TransferDisplay& display, std::string providerName, std::string hostName,
                                       uint16_t port, std::string replyAddress)
    : InternetMailTransferTicket(display, std::move(providerName), std::move(hostName), port),
      replyAddress_(std::move(replyAddress)) {}

char SMTPTransferTicket::SMTPCommand(const char* command, char expected, bool acceptOther) {
  MailWire& wire = Wire();
  if (command != nullptr) {
    wire.WriteLiteral(command);
    wire.WriteLiteral("\r\n");
  }
  char line[kSMTPLineBytes];
  size_t length = 0;
  // Continuation lines carry "-" after the code; the last line a blank.
  // A line of no more than its code has no fourth character and is the
  // last line too.
  do {
    length = ReadLineAsLiteral(wire, line, sizeof line);
  } while (length >= 4 && line[3] != ' ');
  const char first = length > 0 ? line[0] : '\0';
  if (first == expected) return first;
  if (!acceptOther) throw MailFailure(FailureKind::kServerConnectError);
  Mapping().ReplaceLine(MappingKey::kReason, length > 4 ? std::string(line + 4, length - 4) : std::string());
  return first;
}

void SMTPTransferTicket::SMTPHello(const std::string& hostName) {
  if (!FitsCommandLiteral(hostName, kSMTPLiteralCharacters)) throw MailFailure(FailureKind::kServerConnectError);
  SMTPCommand(("HELO " + hostName).c_str(), '2', false);
}

void SMTPTransferTicket::SMTPMailFrom(const std::string& address) {
  if (!FitsCommandLiteral(address, kSMTPLiteralCharacters)) throw MailFailure(FailureKind::kServerConnectError);
  SMTPCommand(("MAIL FROM:<" + address + ">").c_str(), '2', false);
}

void SMTPTransferTicket::SMTPRecipient(const SMTPRecipientInfo& recipient) {
  Mapping().ReplaceLine(MappingKey::kUser, recipient.name);
  Mapping().ReplaceLine(MappingKey::kAddress, recipient.address);
  // An address that would end the command early or run past its literal
  // could name another recipient than the one shown: it is refused.
  if (!FitsCommandLiteral(recipient.address, kSMTPLiteralCharacters)) {
    AnnounceAndAbort(texts::kPermanentRecipientError);
  }
  switch (SMTPCommand(("RCPT TO:<" + recipient.address + ">").c_str(), '2', true)) {
    case '2':
      return;
    case '4':
      AnnounceAndAbort(texts::kTransientRecipientError);
    case '5':
      AnnounceAndAbort(texts::kPermanentRecipientError);
    default:
      throw MailFailure(FailureKind::kServerConnectError);
  }
}

void SMTPTransferTicket::SMTPStartData() {
  SMTPCommand("DATA", '3', false);
  // The first data byte starts a line.
  sawCR_ = false;
  sawCRLF_ = true;
}

void SMTPTransferTicket::Write(const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  MailWire& wire = Wire();
  // A dot is doubled when CR LF comes right before it, within this write or
  // across the ones before: the runs between such dots go out whole.
  size_t runStart = 0;
  for (size_t from = 0; from < count;) {
    const auto* dot = static_cast<const uint8_t*>(std::memchr(bytes + from, '.', count - from));
    if (dot == nullptr) break;
    const size_t at = size_t(dot - bytes);
    const bool startsLine = at >= 2   ? bytes[at - 2] == '\r' && bytes[at - 1] == '\n'
                            : at == 1 ? bytes[0] == '\n' && sawCR_
                                      : sawCRLF_;
    if (startsLine) {
      wire.Write(bytes + runStart, at + 1 - runStart);
      wire.WriteLiteral(".");
      runStart = at + 1;
    }
    from = at + 1;
  }
  if (runStart < count) wire.Write(bytes + runStart, count - runStart);
  // The state the next write starts from.
  const uint8_t last = bytes[count - 1];
  if (last == '\r') {
    sawCR_ = true;
    sawCRLF_ = false;
  } else if (last == '\n') {
    sawCRLF_ = count >= 2 ? bytes[count - 2] == '\r' : sawCR_;
    sawCR_ = false;
  } else {
    sawCR_ = false;
    sawCRLF_ = false;
  }
}

void SMTPTransferTicket::SMTPEndData() {
  // Data that ended its last line needs only the dot line; otherwise the
  // line is ended first.
  SMTPCommand(sawCRLF_ ? "." : "\r\n.", '2', false);
}

void SMTPTransferTicket::SMTPQuit() {
  try {
    SMTPCommand("QUIT", '2', true);
  } catch (const MailFailure& failure) {
    if (failure.kind != FailureKind::kServerConnectError && failure.kind != FailureKind::kStreamError) throw;
  }
}

void SMTPTransferTicket::LogIn() {
  Display().SetHeading(texts::kContactedMailServer);
  try {
    SMTPCommand(nullptr, '2', false);
    SMTPHello(HostName());
  } catch (const MailFailure& failure) {
    if (failure.kind != FailureKind::kServerConnectError) throw;
    AnnounceAndAbort(texts::kSMTPServerComProblem);
  }
}

void SMTPTransferTicket::ProcessTransfer(const SMTPMessage& message) {
  try {
    Display().SetStatus(texts::kSendingMessage);
    UpdateStatusAndForceRedraw(30);
    SMTPMailFrom(replyAddress_);
    for (const auto* list : {&message.to, &message.cc, &message.bcc}) {
      for (const SMTPRecipientInfo& recipient : *list) SMTPRecipient(recipient);
    }
    SMTPStartData();
    if (message.writeData) message.writeData(*this);
    SMTPEndData();
  } catch (const MailFailure& failure) {
    if (failure.kind != FailureKind::kServerConnectError) throw;
    AnnounceAndAbort(texts::kSMTPServerComProblem);
  }
  UpdateStatusAndForceRedraw(100);
  SetTransferDone(false);
}

}  // namespace internet_mail

// The ticket in the image sends the card of its processed card: the
// formatter writes the card's message (its people, subject and parts, each
// part through its registered encoder) into a memory stream, and the C++
// ticket sends the envelope of its recipients and those bytes, dot-stuffed,
// over the ticket's connection.

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;
namespace tf = transfer_ticket_fields;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

std::u16string CharactersOf(RAMReference text) { return Exists(text) ? TextCharacters(text) : std::u16string(); }

std::string Narrow(const std::u16string& characters) {
  std::string narrow;
  for (char16_t c : characters) narrow += c < 0x100 ? char(c) : '?';
  return narrow;
}

RAMReference AskForObject(RAMReference object, OperationNumber operation) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation)));
}

struct Person {
  RAMReference contact;
  rfc822::Addressee addressee;
};

// The people of one of the message's lists, each with the name it shows and
// its address text.
std::vector<Person> PeopleOf(RAMReference message, OperationNumber list) {
  std::vector<Person> people;
  const RAMReference contacts = AskForObject(message, list);
  if (!Exists(contacts)) return people;
  for (uint32_t i = 1, n = list_support::CountOf(contacts); i <= n; ++i) {
    const RAMReference contact = list_support::AtOf(contacts, i);
    if (!Exists(contact) || !Object_Implements(contact, kSimpleContactClass)) continue;
    Person person{contact, {}};
    person.addressee.name = CharactersOf(AskForObject(contact, operation_Name));
    person.addressee.address = CharactersOf(SimpleContact_AddressText(contact));
    person.addressee.addressType = SimpleContact_AddressType(contact);
    people.push_back(std::move(person));
  }
  return people;
}

std::vector<rfc822::Addressee> Addressees(const std::vector<Person>& people) {
  std::vector<rfc822::Addressee> addressees;
  for (const Person& person : people) addressees.push_back(person.addressee);
  return addressees;
}

// The address as the command carries it. A character outside ASCII has no
// byte there: narrowed, it would name another mailbox, so it becomes a NUL,
// which the command refuses with the recipient's text.
std::string CommandAddress(const std::u16string& address) {
  std::string bytes;
  for (char16_t c : address) bytes += c < 0x80 ? char(c) : '\0';
  return bytes;
}

std::vector<internet_mail::SMTPRecipientInfo> Recipients(const std::vector<Person>& people) {
  std::vector<internet_mail::SMTPRecipientInfo> recipients;
  for (const Person& person : people)
    recipients.push_back({Narrow(person.addressee.name), CommandAddress(person.addressee.address)});
  return recipients;
}

// Each element of the message is a part, sent by the first registered
// encoder that accepts it; a part no encoder accepts is left out.
std::vector<rfc822::OutgoingPart> PartsOf(RAMReference message, std::vector<RAMReference>& encoders) {
  std::vector<rfc822::OutgoingPart> parts;
  for (uint32_t i = 1, n = list_support::CountOf(message); i <= n; ++i) {
    const RAMReference part = list_support::AtOf(message, i);
    if (!Exists(part)) continue;
    const RAMReference encoder = PartEncoderForPart(part);
    if (!Exists(encoder)) continue;
    if (encoder != part) encoders.push_back(encoder);
    rfc822::OutgoingPart outgoing;
    outgoing.contentType = [encoder, part] { return ContentTypeForPart(encoder, part); };
    outgoing.encode = [encoder, part](RAMReference stream) { EncodePart(encoder, part, stream); };
    parts.push_back(std::move(outgoing));
  }
  return parts;
}

// The formatter's bytes of the card's message, whose originators that are
// the user go out with the provider's reply address.
std::string FormattedMessage(RAMReference message, const std::vector<Person>& from, const std::vector<Person>& to,
                             const std::vector<Person>& cc, const std::vector<Person>& bcc,
                             const std::u16string& replyAddress) {
  rfc822::OutgoingMessage outgoing;
  outgoing.sender = Addressees(from);
  std::vector<size_t> own;
  for (size_t i = 0; i < from.size(); ++i) {
    if (Exists(iCurrentUser) && Contact_IsSameCorrespondent(from[i].contact, iCurrentUser)) own.push_back(i);
  }
  // The walk hands each entry of the sender list itself: its place there
  // says which contact it came from.
  internet_mail::ReplaceOwnOriginators(
      outgoing.sender,
      [&](const rfc822::Addressee& a) {
        const size_t index = size_t(&a - outgoing.sender.data());
        return std::find(own.begin(), own.end(), index) != own.end();
      },
      replyAddress);
  outgoing.to = Addressees(to);
  outgoing.cc = Addressees(cc);
  outgoing.bcc = Addressees(bcc);
  outgoing.replyTo = Addressees(PeopleOf(message, operation_ReplyTo));
  outgoing.subject = CharactersOf(AskForObject(message, operation_Subject));
  outgoing.inReplyTo = CharactersOf(AskForObject(message, operation_InReplyTo));
  outgoing.messageID = CharactersOf(AskForObject(message, operation_FindOrMakeMessageID));
  outgoing.date = Message_DateSent(message, &outgoing.time);
  std::vector<RAMReference> encoders;
  outgoing.parts = PartsOf(message, encoders);

  const RAMReference stream = Object_NewTransient(kMemoryStreamClass, 0);
  MemoryStream_Open(stream, 0, true);
  std::string bytes;
  const RAMReference failure = Try([&] {
    rfc822::RFC822Handler handler(stream);
    rfc822::MailFormatter formatter;
    formatter.PreflightMessage(outgoing, handler);
    formatter.FormatMessage(outgoing, handler);
    MemoryStream_Open(stream, 0, false);
    bytes.resize(MemoryStream_CountReadPending(stream));
    MemoryStream_Read(stream, reinterpret_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()));
  });
  for (RAMReference encoder : encoders) Object_Destroy(encoder);
  Object_Destroy(stream);
  if (!failure.IsNil()) Fail(failure);
  return bytes;
}

// How much of the message one Write of the ticket takes.
constexpr size_t kSMTPWriteChunk = 512;

void SMTPTransferTicket_ProcessTransfer(RAMReference self) {
  const RAMReference processed = ReadReferenceField(self, tf::kProcessedCard);
  const RAMReference card = Exists(processed) ? ReadReferenceField(processed, processed_card_fields::kCard) : nilObject;
  const RAMReference message = Exists(card) ? AskForObject(card, operation_Message) : nilObject;
  // A ticket whose card has gone has nothing to send.
  if (!Exists(message)) Fail(iTransferAborted);
  const std::vector<Person> from = PeopleOf(message, operation_From);
  const std::vector<Person> to = PeopleOf(message, operation_ToRecipients);
  const std::vector<Person> cc = PeopleOf(message, operation_CopyRecipients);
  const std::vector<Person> bcc = PeopleOf(message, operation_BlindCopyRecipients);
  InternetMailTransferTicket_OnConnection(self, [&](internet_mail::InternetMailTransferTicket& base) {
    auto& ticket = static_cast<internet_mail::SMTPTransferTicket&>(base);
    const std::string& reply = ticket.ReplyAddress();
    const std::string bytes =
        FormattedMessage(message, from, to, cc, bcc, std::u16string(reply.begin(), reply.end()));
    internet_mail::SMTPMessage envelope;
    envelope.to = Recipients(to);
    envelope.cc = Recipients(cc);
    envelope.bcc = Recipients(bcc);
    envelope.writeData = [&bytes](internet_mail::SMTPTransferTicket& t) {
      for (size_t at = 0; at < bytes.size(); at += kSMTPWriteChunk)
        t.Write(std::string_view(bytes).substr(at, kSMTPWriteChunk));
    };
    ticket.ProcessTransfer(envelope);
  });
  TransferTicket_SetTransferDone(self, true);
  if (Exists(iPostOffice)) PostOffice_ProcessTransfers(iPostOffice);
}

constexpr NamedMethod kMethods[] = {
    {operation_ProcessTransfer.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SMTPTransferTicket_ProcessTransfer(Ref(s));
       return 0;
     },
     "SMTPTransferTicket_ProcessTransfer"},
    {operation_LogIn.Value(), InternetMailTransferTicket_LogInRoutine, "SMTPTransferTicket_LogIn"},
    {operation_Quit.Value(), InternetMailTransferTicket_QuitRoutine, "SMTPTransferTicket_Quit"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSMTPTransferTicketFirst);

}  // namespace

std::span<const SystemMethod> SMTPTransferTicketOperations() { return kEntries; }
void InstallSMTPTransferTicketRoutines() { InstallMethods(kMethods, kSMTPTransferTicketFirst); }
