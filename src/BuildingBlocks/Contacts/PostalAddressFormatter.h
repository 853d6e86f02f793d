// Class PostalAddressFormatter: lays out the street, city, region and
// postal code of an address in the order its country's layout (0 to 6)
// gives, with four separators per layout (the text before each of the
// four parts). A separator that is the single character 0x0D asks for a
// new line before the next part that is not empty; empty parts add
// nothing, not even their separator. Its fields are the six separator
// texts of the layouts 1 to 6, four lines each.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "PostalAddressFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPostalAddressFormatterClass = PostalAddressFormatter_;
inline constexpr uint32_t kPostalAddressFormatterFixedWords = 6;
static_assert(_PostalAddressFormatter_separators1_fixedOffset_ == 0 &&
              _PostalAddressFormatter_separators6_fixedOffset_ == 20);
inline constexpr uint32_t kLastPostalLayout = 6;

struct PostalParts {
  std::u16string street, city, region, code;
};
using PostalSeparators = std::array<std::u16string, 4>;

// The built-in separators of layout 1 to 6 (empty for 0 and beyond).
PostalSeparators BuiltInPostalSeparators(uint32_t layout);
// Layout 0 with any of city, region or code, or a layout above 6, is read
// as layout 1.
std::u16string FormatPostalLayout(uint32_t layout, const PostalSeparators& separators, const PostalParts& parts);
// The formatter's separators of the layout (its separator texts' lines).
PostalSeparators PostalAddressFormatter_Separators(RAMReference self, uint32_t layout);
// A part as an address keeps it: one line, its line feeds character 0.
std::u16string PostalPartForStoring(std::u16string text);

// The postal address's street, city, region and (with includeCode) postal
// code laid out by layout 1 with the formatter's separators (the built-in
// ones where the formatter is nil).
std::u16string PostalAddressFormatter_FormatPostalAddress(RAMReference self, RAMReference address, bool includeCode);
// Stores the part as the address keeps it (line feeds as character 0).
void PostalAddressFormatter_EnterPostalAddressPart(RAMReference address, uint32_t part, const std::u16string& text);

std::span<const SystemMethod> PostalAddressFormatterOperations();
void InstallPostalAddressFormatterRoutines();
