/*
 * Finds the dialing country of a country code, following the renaming table when the code itself
 * belongs to none, and strips dialing characters from a domestic number.
 */
#include "Communications/MailFramework/Telenumber.h"

#include "BuildingBlocks/Contacts/Dialing.h"
#include "Underpinnings/Kernel/TextCharacters.h"

namespace {

RAMReference Find(const std::u16string& code) {
  return code.empty() ? nilObject : Dialing_FindDialingCountryByCountryCode(NewTextOfCharacters(code));
}

}  // namespace

RAMReference Telenumber_DialingCountry(const CountryCodeRenaming& renaming, std::u16string& countryCode) {
  if (const RAMReference country = Find(countryCode); !country.IsNil()) return country;
  std::u16string code = countryCode;
  for (uint32_t step = 0; step < kMaximumCountryRenamings; ++step) {
    size_t at = 0;
    while (at < renaming.from.size() && renaming.from[at] != code) ++at;
    // A code the table does not rename ends the search, as does a position that `to` is too short
    // to have.
    if (at >= renaming.from.size() || at >= renaming.to.size()) return nilObject;
    code = renaming.to[at];
    // A country is found only by an identical code, so that code is its own.
    if (const RAMReference country = Find(code); !country.IsNil()) {
      // Stored only on success, so a failed search leaves the caller's code as it was.
      countryCode = code;
      return country;
    }
  }
  return nilObject;
}

std::u16string DialupPPPMeans_DomesticNumber(std::u16string number) {
  // Going from the end, an erase shifts only characters already checked: "1,23#" loses index 4,
  // then index 1, giving "123".
  for (size_t i = number.size(); i-- > 0;)
    if (number[i] == u',' || number[i] == u'#' || number[i] == u'*') number.erase(i, 1);
  return number;
}
