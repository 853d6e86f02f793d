/*
 * Connects a mail ticket to its server, logs in, passes an open connection or data link between
 * tickets and closes everything again. The C++ ticket holds the order of steps and reaches the
 * system only through a ConnectionServices, a MailWire and a TransferDisplay. The image routines
 * below build such a ticket for a single step, with adapters that read the image ticket's fields,
 * so the stream, reader and data link outlast the C++ objects. Inside the C++ ticket trouble
 * travels as MailFailure, and the image routines turn it into the image's failures at their edge.
 */
#include "Applications/InternetMail/InternetMailTransferTicket.h"

#include <cstring>
#include <memory>

#include "Applications/InternetMail/HeadingStatusAnnouncement.h"
#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "Applications/InternetMail/POPTransferTicket.h"
#include "Applications/InternetMail/SMTPTransferTicket.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/DNSResolver/MakeIPAddress.h"
#include "Communications/MailFramework/CharacterSetConversion.h"
#include "Communications/MailFramework/InternetServiceInfo.h"
#include "Communications/MailFramework/PackageParts.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Communications/MailFramework/TransferTicket.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/StreamReader.h"
#include "Communications/TCPStreams/TCPStreamSelector.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

namespace internet_mail {

// Peeks straight into the unused part of the caller's buffer, then consumes only up to the line's
// LF. With a size of 5, "+OK" CR LF just fits and 3 is answered; with a size of 4 the CR fills the
// buffer and the next round fails with kStreamError.
size_t ReadLineAsLiteral(MailWire& wire, char* buffer, size_t size) {
  size_t used = 0;
  bool sawCR = false;
  for (;;) {
    // Tested before the look-ahead, so the wire is never asked for zero bytes and an answer of 0
    // can only mean the end of the connection.
    if (used >= size) throw MailFailure(FailureKind::kStreamError);
    auto* room = reinterpret_cast<uint8_t*>(buffer + used);
    const size_t peeked = wire.LookAhead(room, size - used);
    if (peeked == 0) throw MailFailure(FailureKind::kServerConnectError);
    size_t scanned = 0;
    bool complete = false;
    while (scanned < peeked && !complete) {
      const uint8_t byte = room[scanned++];
      // The flag must be tested before it is updated, since it tells of the byte before this one.
      // After CR CR LF the second CR still ends the line and the first stays in the text.
      complete = sawCR && byte == '\n';
      sawCR = byte == '\r';
    }
    // A look-ahead may have copied the start of the next line as well. Those bytes stay unconsumed
    // on the wire for the next call, so what lies in the buffer beyond this line means nothing.
    wire.Consume(scanned);
    used += scanned;
    if (complete) {
      // The count includes CR and LF, so it is at least 2 here and the index cannot go below zero.
      // An empty line gives 2 - 2 = 0. Bytes of zero inside a line are kept, so the answered
      // length is more reliable than the NUL.
      buffer[used - 2] = '\0';
      return used - 2;
    }
  }
}

// Copies the text one character at a time and tries a key at each slash. With the host "mail",
// "Looking up /host/..." becomes "Looking up mail...". An inserted value is not scanned again, so
// slashes inside it are harmless.
std::string InternetMailTextMapping::MapText(std::string_view text) const {
  // The order must match MappingKey, because the position found here is used directly as the index
  // into the values.
  static constexpr const char* kKeys[] = {"provider", "host", "user", "count", "number", "reason", "address"};
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '/') {
      const size_t end = text.find('/', i + 1);
      if (end != std::string_view::npos) {
        const std::string_view key = text.substr(i + 1, end - i - 1);
        bool mapped = false;
        for (size_t k = 0; k < std::size(kKeys); ++k) {
          if (key == kKeys[k]) {
            out += values_[k];
            mapped = true;
            break;
          }
        }
        // When no key matches, only the opening slash is copied and the scan goes on behind it.
        // The closing slash can then open a key itself: in "a/b/host/" the part "/b" stays and
        // "/host/" is replaced.
        if (mapped) {
          i = end + 1;
          continue;
        }
      }
    }
    out += text[i++];
  }
  return out;
}

// The display is kept by reference, so it must outlive the ticket.
InternetMailTransferTicket::InternetMailTransferTicket(TransferDisplay& display, std::string providerName,
                                                       std::string hostName, uint16_t port)
    : display_(display), providerName_(std::move(providerName)), hostName_(std::move(hostName)), port_(port) {}

// Turns the use of a ticket without a connection into the same failure as a connection that ended,
// so protocol code needs no null test of its own.
MailWire& InternetMailTransferTicket::Wire() {
  if (wire_ == nullptr) throw MailFailure(FailureKind::kServerConnectError);
  return *wire_;
}

// The expanded text goes both to the display and into the failure, so a handler further up can
// still tell what the user was shown.
void InternetMailTransferTicket::AnnounceAndAbort(const char* text) {
  const std::string expanded = mapping_.MapText(text);
  display_.AnnounceError(expanded);
  throw MailFailure(FailureKind::kTransferAborted, expanded);
}

// Each progress step is also a point where a requested stop takes effect, so this call can throw
// kTransferAborted.
void InternetMailTransferTicket::UpdateStatusAndForceRedraw(uint32_t percent) {
  display_.UpdateStatusIndicator(percent);
  CheckForStop();
}

// A failure sticks: a later call with false marks the ticket done but does not clear an earlier
// true.
void InternetMailTransferTicket::SetTransferDone(bool failed) {
  transferFailed_ = transferFailed_ || failed;
  transferDone_ = true;
}

// The provider must be in the mapping before the heading is expanded, or the name would come out
// empty.
void InternetMailTransferTicket::InitiateConnection(ConnectionServices& services) {
  mapping_.ReplaceLine(MappingKey::kProvider, providerName_);
  display_.SetHeading(mapping_.MapText(texts::kConnectingToService));
  ConnectForTicket(services);
}

// A failure undoes nothing here. The data link, and the wire once it is set, stay recorded in the
// ticket, and the caller has to end with DisconnectForTicket or AbortConnection to give them back.
void InternetMailTransferTicket::ConnectForTicket(ConnectionServices& services) {
  disconnecting_ = false;
  services_ = &services;
  uint32_t address = 0;
  try {
    UpdateStatusAndForceRedraw(10);
    // A link handed on by the ticket before is kept as it is.
    if (!dataLinkHeld_) services.AcquireDataLink();
    // Set only after the acquire has returned, so a link that could not be had is not released
    // later.
    dataLinkHeld_ = true;
    UpdateStatusAndForceRedraw(15);
    display_.SetHeading(texts::kContactingMailServer);
    mapping_.ReplaceLine(MappingKey::kHost, hostName_);
    display_.SetStatus(mapping_.MapText(texts::kLookingUpMailServer));
    address = services.MakeIPAddress(hostName_);
  } catch (const MailFailure& failure) {
    // Only the two name lookup failures get a message of their own. A stop raised at 10 or 15
    // percent passes through here unchanged.
    if (failure.kind != FailureKind::kDNSLookupFailed && failure.kind != FailureKind::kNoDNSRegistered) throw;
    // Both lines are set again because the failure may come before the host was mapped, and the
    // provider is still unset when this method is called without InitiateConnection, as the
    // image's connect does.
    mapping_.ReplaceLine(MappingKey::kHost, hostName_);
    mapping_.ReplaceLine(MappingKey::kProvider, providerName_);
    AnnounceAndAbort(failure.kind == FailureKind::kDNSLookupFailed ? texts::kDNSLookupFailed : texts::kNoDNS);
  }
  // The wire has to be in place before LogIn, since Wire() throws while it is null. This part
  // stands outside the try block, so its failures are not taken for lookup failures.
  wire_ = &services.Connect(address, port_);
  LogIn();
  UpdateStatusAndForceRedraw(20);
}

// Shared by the polite disconnect and the abort. Setting the disconnecting flag first makes Abort
// do nothing from here on, so a stop request cannot break into the closing. A second call finds no
// wire and no link and has no effect on either.
void InternetMailTransferTicket::CloseConnection(bool quit) {
  disconnecting_ = true;
  if (wire_ != nullptr) {
    if (quit) {
      try {
        Quit();
      } catch (const MailFailure&) {
        // The connection is closed below whatever the server made of the QUIT.
      }
    }
    // Cleared before the call, so if Disconnect throws, a repeated close skips the connection and
    // goes on to release the data link, which is still marked as held.
    wire_ = nullptr;
    if (services_ != nullptr) services_->Disconnect();
  }
  if (dataLinkHeld_ && services_ != nullptr) {
    // Cleared first for the same reason: one acquire must not lead to two releases.
    dataLinkHeld_ = false;
    services_->ReleaseDataLink();
  }
}

void InternetMailTransferTicket::DisconnectForTicket() { CloseConnection(true); }

// Leaves out the QUIT, so it does not depend on a server that may no longer answer.
void InternetMailTransferTicket::AbortConnection() {
  CloseConnection(false);
  SetTransferDone(true);
}

// After this the old ticket has neither wire nor link, so its own disconnect closes nothing. The
// new ticket must hold no connection or link yet, since both fields are overwritten without being
// closed. The servers are not compared here; the caller must have done that.
void InternetMailTransferTicket::TakeConnection(InternetMailTransferTicket& old) {
  services_ = old.services_;
  wire_ = old.wire_;
  dataLinkHeld_ = old.dataLinkHeld_;
  old.wire_ = nullptr;
  old.dataLinkHeld_ = false;
  disconnecting_ = false;
}

// The old ticket keeps its wire, so its disconnect still says QUIT and closes the connection but
// leaves the link alone. The new ticket's ConnectForTicket then finds the link held and skips the
// acquire.
void InternetMailTransferTicket::TakeDataLink(InternetMailTransferTicket& old) {
  services_ = old.services_;
  dataLinkHeld_ = old.dataLinkHeld_;
  old.dataLinkHeld_ = false;
}

// A null wire is allowed and means that only the data link may carry over; ConnectForTicket fills
// in the wire afterwards.
void InternetMailTransferTicket::ResumeConnection(ConnectionServices& services, MailWire* wire, bool dataLinkHeld) {
  services_ = &services;
  wire_ = wire;
  dataLinkHeld_ = dataLinkHeld;
  disconnecting_ = false;
}

// Only records the request. A read that is waiting for the server is not interrupted; the transfer
// ends at the next CheckForStop.
void InternetMailTransferTicket::Abort() {
  if (disconnecting_) return;
  display_.SetStatus(texts::kStoppingTransfer);
  stopRequested_ = true;
}

void InternetMailTransferTicket::CheckForStop() {
  if (!stopRequested_) return;
  // Cleared before the throw, so one press of the button gives one failure and a check made later
  // does not fail again.
  stopRequested_ = false;
  throw MailFailure(FailureKind::kTransferAborted);
}

}  // namespace internet_mail

// The base in the image.

TAVEL_SYSTEM_GLOBAL constinit RAMReference iServerConnectError;

namespace internet_mail {

// Writing goes straight to the stream, while reading goes through the reader, which may hold bytes
// taken from that stream in advance.
void ReaderWire::Write(const uint8_t* bytes, size_t count) {
  ObjectMethod(stream_.Value(), operation_Write, Arguments(HostWord(bytes), uint32_t(count)));
}

size_t ReaderWire::LookAhead(uint8_t* destination, size_t count) {
  return Reader_LookAhead(reader_, destination, uint32_t(count));
}

// No destination is given because LookAhead has already copied the bytes; this only moves the
// reader past them.
void ReaderWire::Consume(size_t count) { Reader_GetBytes(reader_, nullptr, uint32_t(count)); }

}  // namespace internet_mail

namespace f = internet_mail_transfer_ticket_fields;

// The inherited Init runs first so that the announcement written next is the one that stays.
// Without a selector or a preferred stream class the method returns early and makes no stream or
// reader; a later Connect on a ticket without a stream fails with kServerConnectError.
void InternetMailTransferTicket_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kInternetMailTransferTicketClass, self.Value(), operation_Init, Arguments(parameters));
  WriteReferenceField(self, transfer_ticket_fields::kStatusAnnouncement, iPMStatusAnnouncement);
  if (iTCPStreamSelector.IsNil() || !Object_HasObject(iTCPStreamSelector.Value())) return;
  if (TCPStreamSelector_PreferredTCPStreamClass(iTCPStreamSelector) == 0) return;
  const NewTCPStreamParameters unconnected{};
  const RAMReference stream = TCPStreamSelector_NewPreferredTCPStream(iTCPStreamSelector, &unconnected);
  const RAMReference reader = Object_NewNear(kStreamReaderClass, stream, kNoInitParameters);
  Reader_OpenReader(reader);
  ObjectMethod(reader.Value(), operation_SetTarget, Arguments(stream.Value()));
  WriteReferenceField(self, transfer_ticket_fields::kStream, stream);
  WriteReferenceField(self, f::kStreamReader, reader);
}

namespace {

namespace tf = transfer_ticket_fields;

// Tests for nil first and then whether the reference still names an object, so a reference left
// over from a destroyed object counts as missing.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// A text of the image as the commands carry it (one byte a character).
std::string Narrow(RAMReference text) {
  // A missing text gives an empty string. Characters below 0x100 keep their value as one byte, so
  // U+00E9 becomes 0xE9, while U+20AC does not fit and becomes a question mark.
  if (!Exists(text)) return {};
  const std::u16string characters = TextCharacters(text);
  std::string narrow;
  for (char16_t c : characters) narrow += c < 0x100 ? char(c) : '?';
  return narrow;
}

// Answers nil when the ticket has no choice or one of another class, so callers must test the
// result with Exists before asking it anything.
RAMReference ServiceInfoOf(RAMReference ticket) {
  const RAMReference choice = ReadReferenceField(ticket, tf::kServiceChoice);
  if (!Exists(choice) || !Object_Implements(choice, kInternetServiceChoiceClass)) return nilObject;
  return ReadReferenceField(choice, internet_service_choice_fields::kInternetServiceInfo);
}

// The image's failure for the ticket's.
[[noreturn]] void FailAs(internet_mail::FailureKind kind) {
  using internet_mail::FailureKind;
  // The lookup kinds need no case of their own: ConnectForTicket has already announced them and
  // turned them into kTransferAborted.
  Fail(kind == FailureKind::kStreamError           ? iStreamError
       : kind == FailureKind::kServerConnectError  ? iServerConnectError
                                                   : iTransferAborted);
}

// What a transfer shows, on the ticket's status announcement when it has
// one. The package's error and information announcements are not objects
// of the system yet: their texts go with the failure that follows them.
class StatusDisplay final : public internet_mail::TransferDisplay {
 public:
  explicit StatusDisplay(RAMReference ticket) : ticket_(ticket) {}
  void SetHeading(const std::string& text) override { Show(operation_SetHeadingText, text); }
  void SetStatus(const std::string& text) override { Show(operation_ReplaceText, text); }
  void UpdateStatusIndicator(uint32_t percent) override {
    // The field is read at every update, so an announcement replaced or removed during the
    // transfer is respected.
    const RAMReference status = ReadReferenceField(ticket_, tf::kStatusAnnouncement);
    if (Exists(status)) Ask(status, operation_UpdateStatusIndicator, Arguments(percent));
  }
  void AnnounceError(const std::string&) override {}
  void AnnounceInfo(const std::string&) override {}

 private:
  // A heading announcement takes the heading or the status line (texts in
  // UTF-8); another announcement shows only the indicator.
  void Show(OperationNumber operation, const std::string& text) {
    const RAMReference status = ReadReferenceField(ticket_, tf::kStatusAnnouncement);
    if (!Exists(status) || !Object_Implements(status, kHeadingStatusAnnouncementClass)) return;
    // The message texts hold curly quotes as several UTF-8 bytes, so they must be decoded;
    // widening byte by byte would break them.
    const RAMReference characters = NewTextOfCharacters(
        character_sets::DecodeUTF8(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
    // The failure is caught so that the temporary text is destroyed on both paths, and is raised
    // again only after that.
    const RAMReference failure = Try([&] { Ask(status, operation, Arguments(characters.Value())); });
    Object_Destroy(characters);
    if (!failure.IsNil()) Fail(failure);
  }
  RAMReference ticket_;
};

// The ticket's connection as the image holds it: its data link, its Stream
// and the line reader on it.
class TicketConnection final : public internet_mail::ConnectionServices {
 public:
  // The wire takes the reader and stream found in the fields at this moment, whereas Stream()
  // reads its field on each call. Make this object after the ticket's stream exists and drop it
  // before the fields change.
  explicit TicketConnection(RAMReference ticket)
      : ticket_(ticket),
        wire_(ReadReferenceField(ticket, internet_mail_transfer_ticket_fields::kStreamReader),
              ReadReferenceField(ticket, tf::kStream)) {}
  void AcquireDataLink() override { InternetTransferTicket_AcquireDataLink(ticket_); }
  void ReleaseDataLink() override { InternetTransferTicket_ReleaseDataLink(ticket_); }
  uint32_t MakeIPAddress(const std::string& hostName) override {
    const RAMReference name = NewTextOfCharacters(std::u16string(hostName.begin(), hostName.end()));
    uint32_t address = 0;
    // The image's failure is caught first and thrown as a MailFailure only once Try has returned.
    // The two lookup failures become the kinds for which ConnectForTicket has messages; other
    // failures are raised again as they are.
    const RAMReference failure = Try([&] { address = ::MakeIPAddress(name); });
    using internet_mail::FailureKind;
    if (!failure.IsNil() && failure == iDNSLookupFailed)
      throw internet_mail::MailFailure(FailureKind::kDNSLookupFailed);
    if (!failure.IsNil() && failure == iNoDNSRegistered)
      throw internet_mail::MailFailure(FailureKind::kNoDNSRegistered);
    if (!failure.IsNil()) Fail(failure);
    return address;
  }
  // The address and port must be set before the stream is told to connect. The wire answered is a
  // member of this object, so it may not be used after this object is gone.
  internet_mail::MailWire& Connect(uint32_t address, uint16_t port) override {
    const RAMReference stream = Stream();
    if (!Exists(stream)) throw internet_mail::MailFailure(internet_mail::FailureKind::kServerConnectError);
    Ask(stream, operation_SetRemoteIPAddress, Arguments(address));
    Ask(stream, operation_SetRemotePort, Arguments(uint32_t(port)));
    Ask(stream, operation_Connect);
    return wire_;
  }
  void Disconnect() override {
    const RAMReference stream = Stream();
    // An unconnected stream is left alone. Only the low byte of the answer counts as the Boolean.
    if (Exists(stream) && (Ask(stream, operation_Connected) & 0xFF) != 0) Ask(stream, operation_Disconnect);
  }
  // Reads the count, adds the delta and writes it back: a count of 1 goes to 2 with +1 and back to
  // 1 with -1, so calls must come in pairs. Without a data link nothing happens.
  void AdjustDataLinkUseCount(int delta) override {
    const RAMReference link = ReadReferenceField(ticket_, internet_transfer_ticket_fields::kDataLink);
    if (Exists(link)) Ask(link, operation_SetUseCount, Arguments(uint32_t(int(Ask(link, operation_UseCount)) + delta)));
  }
  internet_mail::MailWire& Wire() { return wire_; }
  bool HasDataLink() const { return Exists(ReadReferenceField(ticket_, internet_transfer_ticket_fields::kDataLink)); }

 private:
  RAMReference Stream() const { return ReadReferenceField(ticket_, tf::kStream); }
  RAMReference ticket_;
  internet_mail::ReaderWire wire_;
};

// A POP ticket's log-in and goodbye deliver nothing.
class NoDelivery final : public internet_mail::MailboxDelivery {
 public:
  uint64_t TotalFreeBytes() override { return 0; }
  void DeliverMessage(const std::string&) override {}
  void CommitInBox() override {}
  void PostNoNewMessages() override {}
  void PostDoneCollecting() override {}
};

// The protocol's side of an image ticket, made for one step of its
// connection: the provider's and the server's names, the port, and the
// reply address or the account.
struct ProtocolTicket {
  // The display and the empty delivery are declared before the ticket because they are handed to
  // it by reference; members are destroyed in reverse order, so the ticket goes first. For the
  // same reason this object must stay where it was built.
  StatusDisplay display;
  NoDelivery noDelivery;
  std::unique_ptr<internet_mail::InternetMailTransferTicket> ticket;
  explicit ProtocolTicket(RAMReference self, internet_mail::MailboxDelivery* delivery = nullptr) : display(self) {
    const RAMReference choice = ReadReferenceField(self, tf::kServiceChoice);
    const RAMReference info = ServiceInfoOf(self);
    const std::string provider =
        Exists(choice) && Object_Implements(choice, kInternetServiceChoiceClass)
            ? Narrow(ReadReferenceField(choice, internet_service_choice_fields::kInternetProviderName))
            : std::string();
    // Without a service description the host is empty and the port is 0. Building the ticket does
    // not fail for that, which lets a log-in or goodbye run over a connection that is already
    // open.
    const std::string host = Exists(info) ? Narrow(RAMReference(Ask(info, operation_HostName))) : std::string();
    const uint16_t port = Exists(info) ? uint16_t(Ask(info, operation_HostPort)) : 0;
    // Any class other than the POP ticket is handled as SMTP, so a third protocol would need its
    // own branch here.
    if (Object_Implements(self, kPOPTransferTicketClass)) {
      ticket = std::make_unique<internet_mail::POPTransferTicket>(
          display, provider, host, port, Narrow(ReadReferenceField(self, pop_transfer_ticket_fields::kAccountName)),
          Narrow(ReadReferenceField(self, pop_transfer_ticket_fields::kPassword)),
          delivery != nullptr ? *delivery : noDelivery);
    } else {
      // The reply address is asked for only when the description is an SMTP one. Otherwise nil is
      // passed on, which Narrow turns into an empty string.
      const RAMReference reply =
          Exists(info) && Object_Implements(info, ClassNumber(SMTPServiceInfo_))
              ? RAMReference(Ask(info, operation_ReplyAddress))
              : nilObject;
      ticket = std::make_unique<internet_mail::SMTPTransferTicket>(display, provider, host, port, Narrow(reply));
    }
  }
};

}  // namespace

// Uses a mapping of its own, so it needs no C++ ticket. Without an Internet service choice the
// provider is empty and "Connecting to /provider/" shows as "Connecting to ".
void InternetMailTransferTicket_ShowHeading(RAMReference self, const char* text) {
  const RAMReference choice = ReadReferenceField(self, tf::kServiceChoice);
  internet_mail::InternetMailTextMapping mapping;
  if (Exists(choice) && Object_Implements(choice, kInternetServiceChoiceClass))
    mapping.ReplaceLine(internet_mail::MappingKey::kProvider,
                        Narrow(ReadReferenceField(choice, internet_service_choice_fields::kInternetProviderName)));
  StatusDisplay(self).SetHeading(mapping.MapText(text));
}

void InternetMailTransferTicket_ConnectForTicket(RAMReference self) {
  WriteBitField(self, TAVEL_BIT_FIELD(_InternetMailTransferTicket_disconnecting_fixedOffset_), 0);
  ProtocolTicket protocol(self);
  TicketConnection connection(self);
  // A link already in the image ticket's field is reported as held, which keeps ConnectForTicket
  // from acquiring it twice. There is no wire yet; Connect supplies it.
  protocol.ticket->ResumeConnection(connection, nullptr, connection.HasDataLink());
  // Only the kind is carried out of the catch block, so the image's failure is raised after the
  // C++ exception has been disposed of.
  internet_mail::FailureKind failed;
  try {
    protocol.ticket->ConnectForTicket(connection);
    return;
  } catch (const internet_mail::MailFailure& failure) {
    failed = failure.kind;
  }
  FailAs(failed);
}

// Frees the stream and reader for good, so the ticket cannot connect again until new ones are put
// in its fields. The steps go from the outside in: goodbye, stream closed, reader, stream, and the
// data link last, since the connection ran over it.
void InternetMailTransferTicket_DisconnectForTicket(RAMReference self) {
  WriteBitField(self, TAVEL_BIT_FIELD(_InternetMailTransferTicket_disconnecting_fixedOffset_), 1);
  const RAMReference stream = ReadReferenceField(self, tf::kStream);
  const RAMReference reader = ReadReferenceField(self, internet_mail_transfer_ticket_fields::kStreamReader);
  // An aborted stream gets neither a goodbye nor a Disconnect and goes straight to the clearing up
  // below.
  if (Exists(stream) && (Ask(stream, operation_Connected) & 0xFF) != 0 && (Ask(stream, operation_Aborted) & 0xFF) == 0) {
    ProtocolTicket protocol(self);
    TicketConnection connection(self);
    // The link is passed as not held because this routine releases it itself at the end; the C++
    // ticket is used only for its Quit.
    protocol.ticket->ResumeConnection(connection, &connection.Wire(), false);
    // The connection closes whatever the server made of the goodbye.
    try {
      protocol.ticket->Quit();
    } catch (const internet_mail::MailFailure&) {
    }
    Ask(stream, operation_Disconnect);
  }
  if (Exists(reader)) {
    // The reader lets go of the stream before either is destroyed, so it is not left aimed at a
    // dead object.
    Ask(reader, operation_SetTarget, Arguments(0u));
    Object_Destroy(reader);
  }
  WriteReferenceField(self, internet_mail_transfer_ticket_fields::kStreamReader, nilObject);
  // The field is emptied before the stream is destroyed; the local reference is kept for that last
  // step.
  WriteReferenceField(self, tf::kStream, nilObject);
  if (Exists(stream)) Object_Destroy(stream);
  InternetTransferTicket_ReleaseDataLink(self);
}

// The C++ ticket lives for this one step. Its mapping, stop request and done or failed flags are
// gone afterwards, so a result that must last has to be carried out by the step itself, through
// the delivery or into the image ticket.
void InternetMailTransferTicket_OnConnection(
    RAMReference self, const std::function<void(internet_mail::InternetMailTransferTicket&)>& step,
    internet_mail::MailboxDelivery* delivery) {
  ProtocolTicket protocol(self, delivery);
  TicketConnection connection(self);
  // The wire is given without asking whether the stream is connected, so Connected() answers true
  // here in any case. The caller must have connected first.
  protocol.ticket->ResumeConnection(connection, &connection.Wire(), connection.HasDataLink());
  internet_mail::FailureKind failed;
  try {
    step(*protocol.ticket);
    return;
  } catch (const internet_mail::MailFailure& failure) {
    failed = failure.kind;
  }
  FailAs(failed);
}

// No delivery is passed, so a POP ticket gets the one that stores nothing, which is enough for a
// log-in.
void InternetMailTransferTicket_LogIn(RAMReference self) {
  InternetMailTransferTicket_OnConnection(self, [](internet_mail::InternetMailTransferTicket& ticket) { ticket.LogIn(); });
}

void InternetMailTransferTicket_Quit(RAMReference self) {
  InternetMailTransferTicket_OnConnection(self, [](internet_mail::InternetMailTransferTicket& ticket) { ticket.Quit(); });
}

ArgumentWord InternetMailTransferTicket_LogInRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  InternetMailTransferTicket_LogIn(RAMReference(uint32_t(self)));
  return 0;
}

ArgumentWord InternetMailTransferTicket_QuitRoutine(ArgumentWord self, const ArgumentWords&, uint32_t) {
  InternetMailTransferTicket_Quit(RAMReference(uint32_t(self)));
  return 0;
}

uint32_t InternetMailTransferTicket_ReadLineAsLiteral(RAMReference reader, char* buffer, uint32_t size) {
  // Reading needs only the reader, so the wire has no stream; writing through this one would have
  // no target.
  internet_mail::ReaderWire wire(reader, nilObject);
  internet_mail::FailureKind failed;
  try {
    return uint32_t(internet_mail::ReadLineAsLiteral(wire, buffer, size));
  } catch (const internet_mail::MailFailure& failure) {
    failed = failure.kind;
  }
  // The image's failure is raised once the host's exception is done with.
  Fail(failed == internet_mail::FailureKind::kStreamError ? iStreamError : iServerConnectError);
}

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

// A row's place matters: the intrinsic's code word is the first code plus the number of rows, so
// with these three it is the first plus 3. Adding a row moves it.
constexpr NamedMethod kMethods[] = {
    {operation_ConnectForTicket.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InternetMailTransferTicket_ConnectForTicket(Ref(s));
       return 0;
     },
     "InternetMailTransferTicket_ConnectForTicket"},
    {operation_DisconnectForTicket.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InternetMailTransferTicket_DisconnectForTicket(Ref(s));
       return 0;
     },
     "InternetMailTransferTicket_DisconnectForTicket"},
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InternetMailTransferTicket_Init(Ref(s), a.words[0]);
       return 0;
     },
     "InternetMailTransferTicket_Init"},
};
constexpr auto kEntries = MethodEntries(kMethods, kInternetMailTransferTicketFirst);
// The intrinsic's code word follows the methods'.
inline constexpr CodeWord kReadLineAsLiteralCode = kInternetMailTransferTicketFirst + uint32_t(std::size(kMethods));

// The reader arrives in the place where a method has its self; the buffer and its size are the
// first two argument words.
ArgumentWord ReadLineAsLiteralRoutine(ArgumentWord first, A a, uint32_t) {
  return InternetMailTransferTicket_ReadLineAsLiteral(Ref(first), HostPointer<char*>(a.words[0]), W(a.words[1]));
}

}  // namespace

std::span<const SystemMethod> InternetMailTransferTicketOperations() { return kEntries; }

void InstallInternetMailTransferTicketRoutines() {
  // Must use the same table and first code as kEntries, so that the installed routines and the
  // class's method entries agree. The intrinsic is not a row of the table and is therefore
  // registered by hand, with its name.
  InstallMethods(kMethods, kInternetMailTransferTicketFirst);
  NativeCodeTable::RegisterSystemRoutine(kReadLineAsLiteralCode, ReadLineAsLiteralRoutine);
  NativeCodeTable::RegisterRoutineName("InternetMailTransferTicket_ReadLineAsLiteral", kReadLineAsLiteralCode);
}
