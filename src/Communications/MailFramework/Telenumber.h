// What the telephone numbers of the mail's means and settings do with their
// texts: the dialing country of a number's country code, following the
// table of country codes that were changed, and the domestic number a
// dial-up account keeps (without the pauses and tone characters a user may
// type into it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

// The system's table of changed country codes: the code at a position of
// `from` became the code at the same position of `to`.
struct CountryCodeRenaming {
  std::vector<std::u16string> from;
  std::vector<std::u16string> to;
};

// How many renamings are followed before the search gives up (a table with
// a cycle ends there).
inline constexpr uint32_t kMaximumCountryRenamings = 10;

// The dialing country of the code (as the dialing rules find it). A code
// no country has is looked up again as what the table renamed it to, at
// most kMaximumCountryRenamings times; a country found that way stores its
// code back into `countryCode`. Nil when there is none.
RAMReference Telenumber_DialingCountry(const CountryCodeRenaming& renaming, std::u16string& countryCode);

// The number without its ",", "#" and "*" characters.
std::u16string DialupPPPMeans_DomesticNumber(std::u16string number);
