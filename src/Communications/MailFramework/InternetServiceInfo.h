// InternetServiceInfo (548), DNSServiceInfo (552) and InternetServiceChoice
// (547). Two descriptions are the same choice when they are of one kind and
// port and their host names are alike (letter case aside); a description's
// content description is a copy of its host name. An Internet service
// choice prefers its own means, else the preferred means of the provider
// its name means.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "InternetServiceInfo.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DNSServiceInfo.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SMTPServiceInfo.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InternetServiceChoice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInternetServiceInfoClass = InternetServiceInfo_;
inline constexpr ClassNumber kDNSServiceInfoClass = DNSServiceInfo_;
inline constexpr ClassNumber kSMTPServiceInfoClass = SMTPServiceInfo_;
inline constexpr ClassNumber kInternetServiceChoiceClass = InternetServiceChoice_;

namespace smtp_service_info_fields {
inline constexpr uint32_t kReplyAddress = _SMTPServiceInfo_replyAddress_fixedOffset_;
inline constexpr uint32_t kFixedWords = 5;
static_assert(kReplyAddress == 16);
}  // namespace smtp_service_info_fields

// What the settings' editing announces: a name server's host that is no
// address, and a reply address without text on both sides of its at sign
// (nil: not announced).
extern RAMReference iBadIPAddress;
extern RAMReference iBadEmailAddress;

// Whether an edited name server's host is kept: not empty and an address
// (otherwise iBadIPAddress is announced; a kept one takes it back).
bool DNSServiceInfo_AcceptHostName(RAMReference text);
// Whether an edited reply address is kept: not empty, with text before and
// after its first at sign (otherwise iBadEmailAddress is announced; a kept
// one takes it back).
bool SMTPServiceInfo_AcceptReplyAddress(RAMReference text);

namespace internet_service_info_fields {
inline constexpr uint32_t kImage = _InternetServiceInfo_image_fixedOffset_;
inline constexpr uint32_t kServiceType = _InternetServiceInfo_serviceType_fixedOffset_;
inline constexpr uint32_t kHostName = _InternetServiceInfo_hostName_fixedOffset_;
inline constexpr uint32_t kHostPort = _InternetServiceInfo_hostPort_fixedOffset_;
inline constexpr uint32_t kFixedWords = 4;
static_assert(kImage == 0 && kHostPort == 12);
}  // namespace internet_service_info_fields

namespace internet_service_choice_fields {
inline constexpr uint32_t kInternetProviderName = _InternetServiceChoice_internetProviderName_fixedOffset_;
inline constexpr uint32_t kInternetServiceInfo = _InternetServiceChoice_internetServiceInfo_fixedOffset_;
inline constexpr uint32_t kFixedWords = 6;
static_assert(kInternetProviderName == 16 && kInternetServiceInfo == 20);
}  // namespace internet_service_choice_fields

bool InternetServiceInfo_IsSameChoice(RAMReference self, RAMReference other);
// The provider the choice's provider name means (nil for none).
RAMReference InternetServiceChoice_Provider(RAMReference self);
RAMReference InternetServiceChoice_PreferredMeans(RAMReference self);

std::span<const SystemMethod> InternetServiceInfoOperations();
std::span<const SystemMethod> InternetServiceChoiceOperations();
void InstallInternetServiceInfoRoutines();
