// The base of the Internet mail tickets: the connection both protocols
// talk over, its line reader, the connect (data link, name lookup, TCP
// connection, log-in) and the disconnect, the stop button, the progress of
// a transfer and the package's texts with their mapping.
//
// A ticket talks to its server through a MailWire: the bytes it writes,
// and a look-ahead window over the bytes the server sent that it consumes
// as it scans them (as the line reader does over its target stream). The
// system's TCP stream with its StreamReader is one wire; a test's scripted
// peer or a host socket is another.
//
// Failures are MailFailure exceptions of the system's kinds; one that the
// user must see carries its announcement, already expanded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Communications/MailFramework/InternetTransferTicket.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "InternetMailTransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

enum class FailureKind {
  kServerConnectError,  // the connection ended while a reply was awaited
  kStreamError,         // a line too long, or a refusing reply
  kTransferAborted,     // the transfer was given up (announced when the text is set)
  kDNSLookupFailed,
  kNoDNSRegistered,
};

struct MailFailure : std::runtime_error {
  MailFailure(FailureKind k, std::string text = {})
      : std::runtime_error(text.empty() ? "mail transfer failure" : text), kind(k), announcement(std::move(text)) {}
  FailureKind kind;
  std::string announcement;  // the error announcement shown before the failure, or empty
};

class MailWire {
 public:
  virtual ~MailWire() = default;
  virtual void Write(const uint8_t* bytes, size_t count) = 0;
  // Copies up to `count` bytes the server sent, not consumed, waiting for
  // at least one; 0 at the end of the connection.
  virtual size_t LookAhead(uint8_t* destination, size_t count) = 0;
  virtual void Consume(size_t count) = 0;
  void WriteLiteral(std::string_view text) { Write(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }
};

// Reads one line ended by CR LF into the buffer, consuming it, and puts a
// NUL where its CR was: answers the line's length. A CR at the end of one
// look-ahead and an LF at the start of the next end the line; a bare LF
// does not. Fails with kStreamError when the line (CR LF included) does not
// fit in `size` bytes and with kServerConnectError at the end of the
// connection.
size_t ReadLineAsLiteral(MailWire& wire, char* buffer, size_t size);

// The package's text mapping: one value for each key a message text names
// between slashes ("/provider/").
enum class MappingKey { kProvider, kHost, kUser, kCount, kNumber, kReason, kAddress };
class InternetMailTextMapping {
 public:
  void ReplaceLine(MappingKey key, std::string value) { values_[size_t(key)] = std::move(value); }
  const std::string& Line(MappingKey key) const { return values_[size_t(key)]; }
  // The text with every "/key/" of the mapping's keys replaced by its value.
  std::string MapText(std::string_view text) const;

 private:
  std::array<std::string, 7> values_;
};

// The texts of the package, worded as the system shows them.
namespace texts {
inline constexpr const char* kConnectingToService = "Connecting to /provider/";
inline constexpr const char* kDisconnectingFromService = "Disconnecting from /provider/";
inline constexpr const char* kContactingMailServer = "Contacting mail server";
inline constexpr const char* kLookingUpMailServer = "Looking up /host/...";
inline constexpr const char* kContactedMailServer = "Mail server contacted";
inline constexpr const char* kStoppingTransfer = "Stopping...";
inline constexpr const char* kDNSLookupFailed =
    "Unable to locate mail server \u2018/host/\u2019.  Make sure its name was entered correctly, and that the "
    "server is accessible via /provider/.";
inline constexpr const char* kNoDNS =
    "Mail server \u2018/host/\u2019 cannot be located until you set up your communicator to access a name server "
    "at /provider/.";
inline constexpr const char* kSMTPServerComProblem =
    "There is a problem commmunicating with the SMTP server. Please try reconnecting.";
inline constexpr const char* kPOPServerComProblem =
    "There is a problem commmunicating with the POP server. Please try reconnecting.";
inline constexpr const char* kSendingMessage = "Sending message...";
inline constexpr const char* kTransientRecipientError =
    "Your mail to /user/ at \u201c/address/\u201d can\u2019t be delivered because of a temporary problem on the "
    "mail server. Try sending the message again in a few minutes.";
inline constexpr const char* kPermanentRecipientError =
    "Your mail to /user/ at \u201c/address/\u201d can\u2019t be delivered. Please check the address and try again.";
inline constexpr const char* kCantAccessMailbox =
    "Unable to access your mailbox.  Check that you are using the correct account name and password.";
inline constexpr const char* kAccessingMailbox = "Accessing mailbox /user/...";
inline constexpr const char* kYourMailboxIsEmpty = "Your mailbox is empty.";
inline constexpr const char* kUpdatingMailboxSummary = "Updating mailbox report...";
inline constexpr const char* kCheckingForNewMessages = "Checking for new messages...";
inline constexpr const char* kOneNewMessage = "There is 1 new message";
inline constexpr const char* kXNewMessages = "There are /count/ new messages";
inline constexpr const char* kNoNewMessagesFor = "No new messages for /user/.";
inline constexpr const char* kFilteredNoNewMessages1 = "No messages were collected for /user/.\n\n";
inline constexpr const char* kFilteredNoNewMessages2 =
    "Your mailbox has a new message that was not collected because of enabled Internet Mail rules. You can "
    "collect this message using a mailbox report.";
inline constexpr const char* kFilteredNoNewMessages2Pl =
    "Your mailbox has /count/ new messages that were not collected because of enabled Internet Mail rules. You "
    "can collect these messages using a mailbox report.";
inline constexpr const char* kRetrievingMessageXofX = "Retrieving message (/number/ of /count/)...";
inline constexpr const char* kSingularCollectSize =
    "Your communicator does not have enough storage space available to store one of the messages you tried to "
    "collect. Try throwing items away to make more room. If there is still not enough space, try reading the "
    "message on a desktop computer.";
inline constexpr const char* kPluralCollectSize =
    "Your communicator does not have enough storage space available to store /count/ of the messages you tried "
    "to collect. Try throwing items away to make more room. If there is still not enough space, try reading the "
    "messages on a desktop computer.";
}  // namespace texts

// What a transfer shows: the status announcement's heading, status line and
// indicator, and the error and information announcements.
class TransferDisplay {
 public:
  virtual ~TransferDisplay() = default;
  virtual void SetHeading(const std::string& text) = 0;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void UpdateStatusIndicator(uint32_t percent) = 0;
  virtual void AnnounceError(const std::string& text) = 0;
  virtual void AnnounceInfo(const std::string& text) = 0;
};

// What a connect needs of the system: the data link of the choice's means,
// the name lookup (failing with kDNSLookupFailed or kNoDNSRegistered) and
// the TCP connection, which answers the wire the ticket talks over.
class ConnectionServices {
 public:
  virtual ~ConnectionServices() = default;
  virtual void AcquireDataLink() = 0;
  virtual void ReleaseDataLink() = 0;
  virtual uint32_t MakeIPAddress(const std::string& hostName) = 0;
  virtual MailWire& Connect(uint32_t address, uint16_t port) = 0;
  virtual void Disconnect() = 0;  // closes the connection Connect made
  // Raises or lowers the data link's use count without attaching or
  // detaching it.
  virtual void AdjustDataLinkUseCount(int delta) = 0;
};

class InternetMailTransferTicket {
 public:
  InternetMailTransferTicket(TransferDisplay& display, std::string providerName, std::string hostName,
                             uint16_t port);
  virtual ~InternetMailTransferTicket() = default;

  // The heading "Connecting to" the provider; then ConnectForTicket.
  void InitiateConnection(ConnectionServices& services);
  // The data link, the name lookup, the TCP connection and LogIn, with the
  // indicator at 10, 15 and 20.
  void ConnectForTicket(ConnectionServices& services);
  // Quit (while connected and not aborted), the connection closed, the data
  // link released.
  void DisconnectForTicket();
  // The stop button: unless disconnecting, "Stopping..." and the transfer
  // fails with kTransferAborted at its next check.
  void Abort();
  // Raises the stop the user asked for, once.
  void CheckForStop();

  // Closes the connection at once, without a QUIT, and releases the data
  // link; the ticket is failed and done.
  void AbortConnection();

  // Takes over another ticket's open, logged-in connection.
  void TakeConnection(InternetMailTransferTicket& old);
  // Takes over another ticket's data link only.
  void TakeDataLink(InternetMailTransferTicket& old);
  // Goes on with a connection (and data link) that outlived another
  // object of this ticket: the image keeps them in the ticket's fields.
  void ResumeConnection(ConnectionServices& services, MailWire* wire, bool dataLinkHeld);

  bool Connected() const { return wire_ != nullptr; }
  bool Disconnecting() const { return disconnecting_; }
  bool TransferFailed() const { return transferFailed_; }
  bool TransferDone() const { return transferDone_; }
  MailWire& Wire();
  InternetMailTextMapping& Mapping() { return mapping_; }
  TransferDisplay& Display() { return display_; }
  const std::string& ProviderName() const { return providerName_; }
  const std::string& HostName() const { return hostName_; }
  uint16_t Port() const { return port_; }

  virtual void LogIn() = 0;
  virtual void Quit() = 0;

 protected:
  // The mapped text announced as an error; then kTransferAborted.
  [[noreturn]] void AnnounceAndAbort(const char* text);
  void UpdateStatusAndForceRedraw(uint32_t percent);
  void SetTransferDone(bool failed);

 private:
  // The QUIT when asked and the connection open; the connection closed and
  // the data link released.
  void CloseConnection(bool quit);

  TransferDisplay& display_;
  InternetMailTextMapping mapping_;
  std::string providerName_, hostName_;
  uint16_t port_;
  ConnectionServices* services_ = nullptr;
  MailWire* wire_ = nullptr;
  bool disconnecting_ = false;
  bool stopRequested_ = false;
  bool dataLinkHeld_ = false;
  bool transferFailed_ = false, transferDone_ = false;
};

}  // namespace internet_mail

// Class InternetMailTransferTicket (2494, provisional): the same base in the
// image, an InternetTransferTicket with two fields after its own,
// disconnecting and streamReader (the line reader on the ticket's Stream).
// ProcessTransfer, LogIn and Quit are each protocol's ticket's.
inline constexpr ClassNumber kInternetMailTransferTicketClass = InternetMailTransferTicket_;  // provisional

namespace internet_mail_transfer_ticket_fields {
inline constexpr uint32_t kStreamReader = _InternetMailTransferTicket_streamReader_fixedOffset_;
}  // namespace internet_mail_transfer_ticket_fields

namespace internet_mail {

// A wire over the image's objects: the bytes the server sent through a line
// reader (peeked, then consumed), the bytes written into the stream.
class ReaderWire final : public MailWire {
 public:
  ReaderWire(RAMReference reader, RAMReference stream) : reader_(reader), stream_(stream) {}
  void Write(const uint8_t* bytes, size_t count) override;
  size_t LookAhead(uint8_t* destination, size_t count) override;
  void Consume(size_t count) override;

 private:
  RAMReference reader_, stream_;
};

}  // namespace internet_mail

// The connection ended while a reply was awaited (an object of the image,
// bound at the boot; nil before).
extern RAMReference iServerConnectError;

// The image's connect: the data link (kept when one was handed on), the
// name lookup, the stream's connection and the protocol's log-in, through
// the C++ ticket of the image ticket's protocol; its failures become the
// image's (iTransferAborted, iServerConnectError, iStreamError).
// The heading (a message text naming "/provider/") on the ticket's status
// announcement, the provider the ticket's choice names.
void InternetMailTransferTicket_ShowHeading(RAMReference self, const char* text);
void InternetMailTransferTicket_ConnectForTicket(RAMReference self);
// The image's disconnect: disconnecting set; the protocol's goodbye and the
// stream's Disconnect while it is connected and not aborted; the reader
// untargeted and destroyed, the stream destroyed, the data link released.
void InternetMailTransferTicket_DisconnectForTicket(RAMReference self);

// Runs one step of the ticket's protocol (SMTP for an SMTPTransferTicket,
// POP3 for a POPTransferTicket) over its open connection, through a C++
// ticket of that protocol made for the step; the step's failures become
// the image's. A POP step delivers what it collects to `delivery` (nothing
// is delivered without one).
namespace internet_mail {
class MailboxDelivery;
}
void InternetMailTransferTicket_OnConnection(
    RAMReference self, const std::function<void(internet_mail::InternetMailTransferTicket&)>& step,
    internet_mail::MailboxDelivery* delivery = nullptr);

// The log-in and the goodbye of the ticket's protocol (SMTP for an
// SMTPTransferTicket, POP3 for a POPTransferTicket) over its open
// connection.
void InternetMailTransferTicket_LogIn(RAMReference self);
void InternetMailTransferTicket_Quit(RAMReference self);
// Their routines, for the method tables of both tickets.
ArgumentWord InternetMailTransferTicket_LogInRoutine(ArgumentWord self, const ArgumentWords&, uint32_t);
ArgumentWord InternetMailTransferTicket_QuitRoutine(ArgumentWord self, const ArgumentWords&, uint32_t);

// The inherited Init; then a new stream of iTCPStreamSelector's preferred
// class becomes the ticket's Stream and a line reader made near it, open
// and targeted at it, its StreamReader (neither without a selector).
void InternetMailTransferTicket_Init(RAMReference self, ArgumentWord parameters);
// ReadLineAsLiteral (above) over the image's line reader: the line in the
// buffer ended by a NUL, its length answered; a line that does not fit
// fails with iStreamError, the end of the connection with
// iServerConnectError.
uint32_t InternetMailTransferTicket_ReadLineAsLiteral(RAMReference reader, char* buffer, uint32_t size);

std::span<const SystemMethod> InternetMailTransferTicketOperations();
void InstallInternetMailTransferTicketRoutines();
