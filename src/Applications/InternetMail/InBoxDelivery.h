// InBoxDelivery: where a POP ticket of the image puts what it collects.
// Each retrieved message is decoded into a message card of the image, made
// where new items go, given a reply path through the provider the message
// came from and received (the move into the In box follows on the user
// actor). Committing moves every card of this transfer that is not yet in
// the In box there first, so that a power loss after the server has let
// the messages go finds each of them in the In box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/InternetMail/POPTransferTicket.h"
#include "Communications/MailFramework/MailDecoder.h"
#include "Underpinnings/ObjectFramework/References.h"

// A message card of the image made near `near` from the decoder's card:
// its people, subject, identifier, dates and main text, sent flag set.
// Nil when there is nowhere to make it.
RAMReference MakeReceivedMessageCard(const rfc822::ReceivedCard& received, RAMReference near);

// The main text of a card from the bytes of its text parts: each CR LF
// (or lone CR) a line end of the system's own, each byte one character.
std::u16string ReceivedMainText(const std::string& bytes);

namespace internet_mail {

class InBoxDelivery final : public MailboxDelivery {
 public:
  // `ticket` is the POP ticket collecting: its service choice names the
  // server (the default domain of addresses, the reply path).
  explicit InBoxDelivery(RAMReference ticket) : ticket_(ticket) {}

  uint64_t TotalFreeBytes() override;
  void DeliverMessage(const std::string& message) override;
  void CommitInBox() override;
  void PostNoNewMessages() override {}
  void PostDoneCollecting() override {}

  const std::vector<RAMReference>& Delivered() const { return delivered_; }

 private:
  RAMReference ticket_;
  std::vector<RAMReference> delivered_;
};

}  // namespace internet_mail
