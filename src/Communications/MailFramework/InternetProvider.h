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
