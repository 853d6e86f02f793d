// POPTransferTicket: collects mail from the provider's POP3 server, or
// only refreshes the mailbox report (OnlyUpdateSummary).
//
// Log-in is the greeting, USER and PASS; a refusal of either is "Unable to
// access your mailbox...". A transfer asks STAT, refreshes the summary
// (UIDL when the server knows it, then LIST and TOP for each message the
// summary does not know), decides by the rules which messages to collect
// and delete (not in report mode, where only the user's marks count), then
// retrieves and deletes.
//
// The LIST and TOP requests go out ahead of their replies, at most
// kOutstandingPairs pairs at a time, so that neither side's buffers fill
// while the other waits. Deletions take effect at QUIT: when any DELE was
// sent, the In box is committed before the QUIT, so a power loss after it
// cannot lose mail the server has let go.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Applications/InternetMail/InternetMailTransferTicket.h"
#include "Applications/InternetMail/POPMessageFilter.h"
#include "Applications/InternetMail/SummaryList.h"

#define TAVEL_GENERATED_HEADER "POPTransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

inline constexpr size_t kPOPLineBytes = 512;
// The account name's and the password's literals hold 127 characters.
inline constexpr size_t kPOPAccountCharacters = 127;
inline constexpr size_t kOutstandingPairs = 16;

// Where collected mail goes: the In box (the decoder makes a card of the
// message's bytes), its free store, and the two triggers.
class MailboxDelivery {
 public:
  virtual ~MailboxDelivery() = default;
  virtual uint64_t TotalFreeBytes() = 0;
  virtual void DeliverMessage(const std::string& message) = 0;
  // Makes the delivered cards permanent.
  virtual void CommitInBox() = 0;
  virtual void PostNoNewMessages() = 0;
  virtual void PostDoneCollecting() = 0;
};

// The space a message of this size needs to be collected, without
// wrapping for any 32-bit size.
uint64_t CollectSpaceNeeded(uint32_t size);

// True exactly when the Status value is "R" or "RO" in either case.
bool HeaderMarkedRead(std::string_view value);

class POPTransferTicket : public InternetMailTransferTicket {
 public:
  POPTransferTicket(TransferDisplay& display, std::string providerName, std::string hostName, uint16_t port,
                    std::string accountName, std::string password, MailboxDelivery& delivery);

  bool OnlyUpdateSummary() const { return onlyUpdateSummary_; }
  void SetOnlyUpdateSummary(bool only) { onlyUpdateSummary_ = only; }
  // The service's mode (1 collects every message whatever the rules) and
  // the rules themselves.
  void SetRules(uint32_t mode, MailRules rules) {
    mode_ = mode;
    rules_ = std::move(rules);
  }

  void LogIn() override;
  void Quit() override { POPQuit(); }
  // Collects (or refreshes) with `summary` as the working copy.
  void ProcessTransfer(SummaryList& summary);
  // Writes QUIT and abandons the connection; failed and done.
  void AbortForTicket();
  // Whether a DELE went out since the last QUIT.
  bool DeleteSent() const { return deleteSent_; }

  // The dialogue.
  uint32_t POPCommand(const char* command, const char* argument);
  uint32_t POPCommandNumeric(const char* command, uint32_t number);
  void POPUser(const std::string& name) { POPCommand("USER", name.c_str()); }
  void POPPassword(const std::string& password) { POPCommand("PASS", password.c_str()); }
  uint32_t POPStatus() { return POPCommand("STAT", nullptr); }
  uint32_t POPList(uint32_t number, bool send);
  void POPRetrieve(uint32_t number) { POPCommandNumeric("RETR", number); }
  void POPDelete(uint32_t number);
  void POPTop(uint32_t number, SummaryListItem& item);
  // One identifier a line, line n for message n; nothing when the server
  // refuses UIDL.
  std::optional<std::vector<std::string>> POPUIDL();
  void POPQuit();
  void CollectMessage(uint32_t number);

  void UpdateSummaryList(SummaryList& summary, uint32_t count);
  void DecideSummaryActions(SummaryList& summary);
  void ProcessSummaryActions(SummaryList& summary);

  // The reply line, read into `buffer`; a line beginning "-" fails with
  // kStreamError, the end of the connection is the POP text and an abort.
  void WaitForReturnCode(char* buffer);

 private:
  void ReadTopHeaders(SummaryListItem& item);
  void ProgressStep(uint32_t& progress, uint32_t step, bool show);

  std::string accountName_, password_;
  MailboxDelivery& delivery_;
  bool onlyUpdateSummary_ = false;
  bool deleteSent_ = false;
  uint32_t mode_ = 0;
  MailRules rules_;
};

}  // namespace internet_mail

// Class POPTransferTicket (2498, provisional): the ticket in the image, an
// InternetMailTransferTicket with the account fields of HasAccountInfo
// (accountName, password, promptForPassword), then summaryList and
// onlyUpdateSummary.
inline constexpr ClassNumber kPOPTransferTicketClass = POPTransferTicket_;  // provisional

namespace pop_transfer_ticket_fields {
inline constexpr uint32_t kAccountName = _POPTransferTicket_accountName_fixedOffset_;
inline constexpr uint32_t kPassword = _POPTransferTicket_password_fixedOffset_;
inline constexpr uint32_t kSummaryList = _POPTransferTicket_summaryList_fixedOffset_;
}  // namespace pop_transfer_ticket_fields

// The flags of a POP ticket, as the bit accessors take them (byte, bit).
#define POP_TICKET_PROMPT_FOR_PASSWORD TAVEL_BIT_FIELD(_POPTransferTicket_promptForPassword_fixedOffset_)
#define POP_TICKET_ONLY_UPDATE_SUMMARY TAVEL_BIT_FIELD(_POPTransferTicket_onlyUpdateSummary_fixedOffset_)

std::span<const SystemMethod> POPTransferTicketOperations();
void InstallPOPTransferTicketRoutines();
