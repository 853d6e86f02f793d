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
#define TAVEL_GENERATED_HEADER "InternetServiceChoice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInternetServiceInfoClass = InternetServiceInfo_;
inline constexpr ClassNumber kDNSServiceInfoClass = DNSServiceInfo_;
inline constexpr ClassNumber kInternetServiceChoiceClass = InternetServiceChoice_;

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
