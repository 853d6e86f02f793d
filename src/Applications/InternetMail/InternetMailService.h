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
