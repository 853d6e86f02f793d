#include "Applications/InternetMail/SMTPTransferTicket.h"

#include <cstring>

#include "Applications/InternetMail/InternetMailCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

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

// The ticket in the image: the SMTP log-in and goodbye over its
// connection. Sending the card takes the formatter writing into the
// ticket, which the image cannot drive yet: until it can, the transfer
// fails, and the post office gives the ticket up with its card unsent.

namespace {

using namespace native_routine_table;
using namespace internet_mail_code_words;

constexpr NamedMethod kMethods[] = {
    {operation_ProcessTransfer.Value(), InternetMailTransferTicket_UnboundTransferRoutine,
     "SMTPTransferTicket_ProcessTransfer"},
    {operation_LogIn.Value(), InternetMailTransferTicket_LogInRoutine, "SMTPTransferTicket_LogIn"},
    {operation_Quit.Value(), InternetMailTransferTicket_QuitRoutine, "SMTPTransferTicket_Quit"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSMTPTransferTicketFirst);

}  // namespace

std::span<const SystemMethod> SMTPTransferTicketOperations() { return kEntries; }
void InstallSMTPTransferTicketRoutines() { InstallMethods(kMethods, kSMTPTransferTicketFirst); }
