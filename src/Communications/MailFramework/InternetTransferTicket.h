// InternetTransferTicket (551): the ticket of the Internet mail services.
// AcquireDataLink shares the IP switch's active data link when there is one
// (raising its use count), else connects the means' driver, makes the
// means' data link with a use count of 1, starts it and attaches it to the
// IP switch; a failure on the way leaves no link and the driver
// disconnected. ReleaseDataLink lowers the use count and, at 0, stops,
// detaches and destroys the link, disconnects its driver and drops every
// registered name server.
#pragma once

#include <cstdint>
#include <span>

#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/DataLinks/DataLinkServer.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "InternetTransferTicket.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInternetTransferTicketClass = InternetTransferTicket_;

namespace internet_transfer_ticket_fields {
inline constexpr uint32_t kDataLink = _InternetTransferTicket_dataLink_fixedOffset_;
inline constexpr uint32_t kFixedWords = 8;
static_assert(kDataLink == 28);
}  // namespace internet_transfer_ticket_fields

// The announcement of a means that is not set up completely. The name
// resolver, iDNSResolver, is the resolver module's (nil until it is made);
// the IP switch is the data links' iIPSwitch.
extern RAMReference iInternetConfigurationError;

void InternetTransferTicket_AcquireDataLink(RAMReference self);
void InternetTransferTicket_ReleaseDataLink(RAMReference self);

std::span<const SystemMethod> InternetTransferTicketOperations();
void InstallInternetTransferTicketRoutines();
