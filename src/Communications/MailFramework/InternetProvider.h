// What the Internet settings decide from their texts: which provider a name
// means, what a service choice made from a provider's description is
// called, and whether a reply address can be kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 1-based position of the provider the name means: the first whose name
// matches it (letter case aside); else, from the last provider to the
// first, the first whose name contains it or is contained in it; 0 for
// none.
uint32_t FindMatchingProviderPosition(const std::vector<std::u16string>& providerNames, std::u16string_view name);

// The name of a service choice a provider offers: the provider's own when
// it offers one choice; else the description's short description (its
// content description when that is empty), " @ " and the provider's name.
std::u16string InternetServiceChoiceName(std::u16string_view providerName, uint32_t choices,
                                         std::u16string_view shortDescription, std::u16string_view contentDescription);

// A reply address is kept when something stands before its first at sign
// and something after it.
bool ReplyAddressIsAcceptable(std::u16string_view address);

// InternetProvider (545) and InternetProviderList (1139): the provider's
// means and service descriptions (object lists near it, made on first
// use); its preferred means (the one last preferred while it is still
// listed, else the first); the descriptions of a kind; and its name
// servers, the type-53 descriptions whose host names are addresses,
// registered with the name resolver and unregistered again. A provider
// list finds the provider a name means (FindMatchingProviderPosition over
// the providers' names).
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "InternetProvider.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InternetProviderList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InternetInstallReceiver.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kInternetProviderClass = InternetProvider_;
inline constexpr ClassNumber kInternetProviderListClass = InternetProviderList_;
inline constexpr ClassNumber kInternetInstallReceiverClass = InternetInstallReceiver_;

namespace internet_provider_fields {
inline constexpr uint32_t kImage = _InternetProvider_image_fixedOffset_;
inline constexpr uint32_t kPostageImage = _InternetProvider_postageImage_fixedOffset_;
inline constexpr uint32_t kProviderSetup = _InternetProvider_providerSetup_fixedOffset_;
inline constexpr uint32_t kMeansList = _InternetProvider_meansList_fixedOffset_;
inline constexpr uint32_t kServiceInfoList = _InternetProvider_serviceInfoList_fixedOffset_;
inline constexpr uint32_t kLastPreferredMeans = _InternetProvider_lastPreferredMeans_fixedOffset_;
inline constexpr uint32_t kFixedWords = 6;
static_assert(kImage == 0 && kLastPreferredMeans == 20);
}  // namespace internet_provider_fields

// The well-known port a name server's description has as its type.
inline constexpr uint32_t kDNSServiceType = 53;

// The user's providers (an InternetProviderList; nil while there are none).
extern RAMReference iInternetProviders;

RAMReference InternetProvider_MeansList(RAMReference self);
RAMReference InternetProvider_ServiceInfoList(RAMReference self);
void InternetProvider_CollectServiceInfo(RAMReference self, uint32_t type, RAMReference list);
RAMReference InternetProvider_PreferredServiceInfo(RAMReference self, uint32_t type);
RAMReference InternetProvider_PreferredMeans(RAMReference self);
// The provider's name card: the contact of its name, else a copy of
// iPrototypeProviderContact named after it (category 6), added to the
// contacts when asked. Nil without either.
inline constexpr uint32_t kProviderContactCategory = 6;
extern RAMReference iPrototypeProviderContact;
RAMReference InternetProvider_FindOrMakeProviderContact(RAMReference self, bool add);
// The addresses of the provider's name servers, in its list's order (host
// names that are no address left out).
std::vector<uint32_t> InternetProvider_NameServerAddresses(RAMReference self);
void InternetProvider_RegisterProviderDNS(RAMReference self);
void InternetProvider_UnregisterProviderDNS(RAMReference self);
// The service choices of the provider for the service, one for each of its
// descriptions of the listed types (in the types' order), or one without a
// description when there is no type list; each made near `choices` and
// appended to it when it is given, with the provider's preferred means,
// images, name and a near copy of the description, and named after the
// provider alone when it is the only one, else "<description> @
// <provider>". Answers how many there are (also without a list).
uint32_t InternetProvider_CollectInternetServiceChoices(RAMReference self, const std::vector<uint32_t>* types,
                                                        RAMReference service, RAMReference choices);
// The same over every provider of the list, in its order; the total.
uint32_t InternetProviderList_CollectInternetServiceChoices(RAMReference list, const std::vector<uint32_t>* types,
                                                            RAMReference service, RAMReference choices);
// The provider of the list the name means, nil for none (or no list).
RAMReference InternetProviderList_FindMatchingProvider(RAMReference list, RAMReference name);

// A settings package installs a means or a server's description through
// an install receiver named after the provider: it goes into the matching
// provider's means or description list (anything else is left alone).
// Without such a provider the installee is destroyed and the installing
// fails with iCannotReinstall.
void InternetInstallReceiver_InstallInto(RAMReference self, RAMReference installee);

std::span<const SystemMethod> InternetProviderOperations();
std::span<const SystemMethod> InternetProviderListOperations();
void InstallInternetProviderRoutines();
