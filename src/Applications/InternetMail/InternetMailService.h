// InternetMailService: the post office's Internet mail service. It hands a
// finished ticket's connection on to the next ticket of the same provider:
// a ticket of the same server (a collection after a report update of that
// POP service) continues on the open, logged-in connection; a ticket of
// another server of the provider keeps the data link and makes a new
// connection and log-in.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Applications/InternetMail/InternetMailTransferTicket.h"

#define TAVEL_GENERATED_HEADER "InternetMailService.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace internet_mail {

// The ports that select a provider's POP and SMTP service descriptions.
inline constexpr uint16_t kCollectingPort = 110;
inline constexpr uint16_t kSendingPort = 25;

class InternetMailService {
 public:
  explicit InternetMailService(bool useHostTCP) : useHostTCP_(useHostTCP) {}

  // True when the connections are the host's TCP streams; the data link's
  // use count is then left alone.
  bool UseHostTCP() const { return useHostTCP_; }
  uint32_t Mode() const { return mode_; }
  void SetMode(uint32_t mode) { mode_ = mode; }

  // Whether the other ticket can share the first one's connection (one
  // provider).
  static bool SameConnection(const InternetMailTransferTicket& ticket, const InternetMailTransferTicket& other);
  // Hands the old ticket's connection to the new one (above). The data
  // link's use count is balanced even when the old disconnect fails.
  void TransferAnother(InternetMailTransferTicket& newTicket, InternetMailTransferTicket& old,
                       ConnectionServices& services);

  // Installation: with a mail-statistics view the service goes into the
  // system lists; without one the package's own four encoders leave the
  // encoder list, once however often this is called, and nothing else does.
  // Answers whether the service was installed.
  static bool InstallSelf(bool haveMailStatView, std::vector<std::string>& encoders,
                          const std::array<std::string, 4>& packageEncoders);

 private:
  bool useHostTCP_;
  uint32_t mode_ = 0;
};

}  // namespace internet_mail

// Class InternetMailService (2493, provisional): the service in the image,
// an ElectronicMailService that can install itself, with one field, mode.
// Its tickets are made near it, each with its own copy of the service
// choice made near the ticket: an SMTPTransferTicket for a card, a
// POPTransferTicket for a collection, one with OnlyUpdateSummary for a
// mailbox report. Transfer runs the ticket's ProcessTransfer.
inline constexpr ClassNumber kInternetMailServiceClass = InternetMailService_;  // provisional

namespace internet_mail_service_fields {
inline constexpr uint32_t kMode = _InternetMailService_mode_fixedOffset_;
}  // namespace internet_mail_service_fields

// A ticket of the class made near the service with a copy of the choice.
RAMReference InternetMailService_MakeTicket(RAMReference self, ClassNumber ticketClass, RAMReference choice);
// The choices of every provider for its services of the port's kind (110
// collecting, 25 sending), added to the list; answers how many.
uint32_t InternetMailService_CollectServiceChoices(RAMReference self, uint16_t port, RAMReference list);
// Whether the other ticket can share the first one's connection: the
// first choice's means becomes its provider's preferred one, and the other
// choice must be an Internet service choice of an identical provider name.
bool InternetMailService_SameConnection(RAMReference ticket, RAMReference other);
// Hands the old ticket's connection on to the new one, then transfers the
// new ticket. A ticket of the same server (its service description the
// same choice as the old one's) takes the open, logged-in stream and its
// reader; a ticket of another server of the provider takes only the data
// link, which leaves the old ticket before its disconnect (so that the old
// ticket's use of it becomes the new one's), and connects anew. Unless the
// streams are the host's, the link's use count is held up across that
// disconnect and given back whether it ends well or fails.
void InternetMailService_TransferAnother(RAMReference self, RAMReference next, RAMReference old);

// The heading "Connecting to" the provider, the ticket's announcement
// shown with the ticket as the target of its stop button, then the
// ticket's ConnectForTicket.
void InternetMailService_InitiateConnection(RAMReference ticket);
// The heading "Disconnecting from" the provider, the ticket's
// DisconnectForTicket, then its announcement retracted.
void InternetMailService_TerminateConnection(RAMReference ticket);

// True exactly when the system's TCP streams are the host's (the
// simulator's own), whose connections need no data link.
bool InternetMailService_UseHostTCP();
// Into (out of) the post office's services, once.
void InternetMailService_InstallIntoSystemLists(RAMReference self);
void InternetMailService_RemoveFromSystemLists(RAMReference self);

std::span<const SystemMethod> InternetMailServiceOperations();
void InstallInternetMailServiceRoutines();
