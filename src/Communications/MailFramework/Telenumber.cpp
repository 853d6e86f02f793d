#include "Communications/MailFramework/Telenumber.h"

const DialingCountrySettings* Telenumber_DialingCountry(const DialingWorld& world, const CountryCodeRenaming& renaming,
                                                        std::u16string& countryCode) {
  if (const DialingCountrySettings* country = FindDialingCountryByCountryCode(world, countryCode)) return country;
  std::u16string code = countryCode;
  for (uint32_t step = 0; step < kMaximumCountryRenamings; ++step) {
    size_t at = 0;
    while (at < renaming.from.size() && renaming.from[at] != code) ++at;
    if (at >= renaming.from.size() || at >= renaming.to.size()) return nullptr;
    code = renaming.to[at];
    if (const DialingCountrySettings* country = FindDialingCountryByCountryCode(world, code)) {
      countryCode = country->countryCode;
      return country;
    }
  }
  return nullptr;
}

std::u16string DialupPPPMeans_DomesticNumber(std::u16string number) {
  for (size_t i = number.size(); i-- > 0;)
    if (number[i] == u',' || number[i] == u'#' || number[i] == u'*') number.erase(i, 1);
  return number;
}
