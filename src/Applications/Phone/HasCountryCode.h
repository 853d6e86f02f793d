// Class HasCountryCode (100): the root of what has a telephone country
// code, and the two intrinsics that check and take apart such codes. A
// country code is "+" and one to four digits of value 1 to 9999, perhaps
// after two capital letters that tell apart countries sharing a code
// ("CA+1").
#pragma once

#include <optional>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

#define TAVEL_GENERATED_HEADER "HasCountryCode.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kHasCountryCodeClass = HasCountryCode_;
inline constexpr IntrinsicNumber kMakeValidCountryCodeIntrinsic = intrinsic_MakeValidCountryCode;
inline constexpr IntrinsicNumber kCountryCodeDigitsIntrinsic = intrinsic_CountryCodeDigits;

// The code in its valid form, none when it is not one; "-1" is "CA+1".
std::optional<std::u16string> MakeValidCountryCode(const std::u16string& text);
// The digits at the end of the code (empty for none).
std::u16string CountryCodeDigits(const std::u16string& code);
// The code as shown: everything before the plus sign left out.
std::u16string DisplayCountryCode(const std::u16string& code);

std::span<const SystemMethod> HasCountryCodeOperations();
void InstallHasCountryCodeRoutines();
// The intrinsics' entries in the table (a world that makes its own).
void EnterHasCountryCodeIntrinsics(IntrinsicTable table);
