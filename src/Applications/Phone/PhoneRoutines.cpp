#include "Applications/Phone/PhoneRoutines.h"

#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/HasContact.h"
#include "Applications/Phone/HasCountryCode.h"
#include "Applications/Phone/PhoneNumberFormatter.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// The objects of PhoneObjects.odef.
const ImageIndexical kIndexicals[] = {
    {"iDialingCountries", &iDialingCountries},
    {"iChangedDialingCountries", &iChangedDialingCountries},
    {"iChangedToDialingCountries", &iChangedToDialingCountries},
    {"iPhoneExtensionPrefixText", &iPhoneExtensionPrefixText},
};

}  // namespace

void EnterPhoneRoutines() {
  InstallHasCountryCodeRoutines();
  InstallHasContactRoutines();
  InstallPhoneNumberFormatterRoutines();
  InstallDialingCountryRoutines();
  RegisterImageIndexicals(kIndexicals);
}
