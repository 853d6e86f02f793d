// SMTPTransferTicket: sends one message through the provider's SMTP
// server. The envelope (MAIL FROM with the provider's reply address, one
// RCPT TO for every To, Copy and BlindCopy recipient) goes first, then DATA,
// then the message bytes the formatter writes into the ticket's Write,
// which doubles every dot that starts a line, then the end of the data.
//
// A reply is read to its last line (the one with a blank after its code; a
// line of only its code ends it as well). A greeting or reply of the wrong
// class is "There is a problem commmunicating with the SMTP server..." and
// the transfer is aborted; a refused recipient is the temporary or
// permanent recipient text, naming the recipient, and nothing more is sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Applications/InternetMail/InternetMailTransferTicket.h"
#include "Communications/MailFramework/RFC822HeaderWriter.h"

#define TAVEL_GENERATED_HEADER "SMTPTransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

struct SMTPRecipientInfo {
  std::string name;     // the recipient's name, for the refusal texts
  std::string address;  // the Internet address the RCPT TO names
};

struct SMTPMessage {
  std::vector<SMTPRecipientInfo> to, cc, bcc;
  // Writes the formatted message (header and body) through the ticket's Write.
  std::function<void(class SMTPTransferTicket&)> writeData;
};

// The longest text a command carries (its literal holds 255 characters).
inline constexpr size_t kSMTPLiteralCharacters = 255;
inline constexpr size_t kSMTPLineBytes = 512;

class SMTPTransferTicket : public InternetMailTransferTicket {
 public:
  SMTPTransferTicket(TransferDisplay& display, std::string providerName, std::string hostName, uint16_t port,
                     std::string replyAddress);

  // The greeting and HELO with the SMTP host's name.
  void LogIn() override;
  void Quit() override { SMTPQuit(); }
  // Sends the message: the envelope, the data, the end of the data.
  void ProcessTransfer(const SMTPMessage& message);
  // The connection abandoned without a QUIT; the ticket failed and done.
  void AbortForTicket() { AbortConnection(); }

  // Writes the command (when given) and CR LF, reads the reply and answers
  // its first character. A reply not starting with `expected` fails with
  // kServerConnectError unless other replies are accepted; then the text
  // after its code is the mapping's reason.
  char SMTPCommand(const char* command, char expected, bool acceptOther);
  void SMTPHello(const std::string& hostName);
  void SMTPMailFrom(const std::string& address);
  void SMTPRecipient(const SMTPRecipientInfo& recipient);
  void SMTPStartData();
  void SMTPEndData();
  void SMTPQuit();

  // Message bytes, dot-stuffed, to the connection.
  void Write(const uint8_t* bytes, size_t count);
  void Write(std::string_view bytes) { Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }

  const std::string& ReplyAddress() const { return replyAddress_; }

 private:
  std::string replyAddress_;
  bool sawCR_ = false;
  bool sawCRLF_ = false;
};

// The originators as the message goes out: each entry that is the user
// (walked from the last to the first) is replaced by one with the
// provider's reply address, as an Internet address.
void ReplaceOwnOriginators(std::vector<rfc822::Addressee>& originators,
                           const std::function<bool(const rfc822::Addressee&)>& isCurrentUser,
                           const std::u16string& replyAddress);

// Whether a text may go into a command line: no CR, LF or NUL, and no
// longer than the command's literal.
bool FitsCommandLiteral(std::string_view text, size_t literalCharacters);

}  // namespace internet_mail

// Class SMTPTransferTicket (2497, provisional): the ticket in the image, an
// InternetMailTransferTicket with the two line-end bits after its fields.
inline constexpr ClassNumber kSMTPTransferTicketClass = SMTPTransferTicket_;  // provisional

std::span<const SystemMethod> SMTPTransferTicketOperations();
void InstallSMTPTransferTicketRoutines();
