#include "Applications/InternetMail/InternetMailService.h"

#include <algorithm>

namespace internet_mail {

bool InternetMailService::SameConnection(const InternetMailTransferTicket& ticket,
                                         const InternetMailTransferTicket& other) {
  return ticket.ProviderName() == other.ProviderName();
}

void InternetMailService::TransferAnother(InternetMailTransferTicket& newTicket, InternetMailTransferTicket& old,
                                          ConnectionServices& services) {
  const bool sameServer = newTicket.HostName() == old.HostName() && newTicket.Port() == old.Port();
  if (sameServer) {
    newTicket.TakeConnection(old);
    return;
  }
  // The link outlives the old ticket's disconnect: its use count is held
  // up across it, and given back whether the disconnect ends well or not.
  if (!useHostTCP_) services.AdjustDataLinkUseCount(+1);
  try {
    newTicket.TakeDataLink(old);
    old.DisconnectForTicket();
  } catch (...) {
    if (!useHostTCP_) services.AdjustDataLinkUseCount(-1);
    throw;
  }
  if (!useHostTCP_) services.AdjustDataLinkUseCount(-1);
  newTicket.ConnectForTicket(services);
}

bool InternetMailService::InstallSelf(bool haveMailStatView, std::vector<std::string>& encoders,
                                      const std::array<std::string, 4>& packageEncoders) {
  if (haveMailStatView) return true;
  // Only the package's own encoders go, wherever they stand, so a second
  // call (or another package's encoders added after them) loses nothing.
  for (const std::string& name : packageEncoders) {
    const auto found = std::find(encoders.begin(), encoders.end(), name);
    if (found != encoders.end()) encoders.erase(found);
  }
  return false;
}

}  // namespace internet_mail
