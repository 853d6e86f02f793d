// The code words of the phone application's native routines: one block of
// the system's index space (39400 to 39699), a range per class. Their
// routines are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace phone_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::EnterIntrinsic;
using contact_code_words::InstallIntrinsic;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kPhoneNumberFormatterFirst = SystemCode(39400);  // to 39419
inline constexpr CodeWord kDialingCountryFirst = SystemCode(39420);        // to 39479
inline constexpr CodeWord kHasCountryCodeFirst = SystemCode(39480);        // to 39489
inline constexpr CodeWord kHasPhoneNumberFirst = SystemCode(39490);        // to 39509
inline constexpr CodeWord kHasPhoneLabelFirst = SystemCode(39510);         // to 39524
inline constexpr CodeWord kHasContactFirst = SystemCode(39525);            // to 39529
inline constexpr CodeWord kDialingLocationFirst = SystemCode(39530);       // to 39579
inline constexpr CodeWord kHotelDialingLocationFirst = SystemCode(39580);  // to 39589
inline constexpr CodeWord kCallingCardFirst = SystemCode(39590);           // to 39609
inline constexpr CodeWord kPhoneIntrinsicsFirst = SystemCode(39610);       // to 39619
}  // namespace phone_code_words
