/*
 * Joins the street, city, region and postal code of an address into one text, with a layout number
 * choosing the order of the parts. The separators come from a built-in table or from the fields of
 * a formatter object, and FormatPostalLayout joins the parts the same way for both. The formatting
 * operation uses layout 1. Entering a part goes the other way and replaces its line breaks before
 * it is stored.
 */
#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"

#include <algorithm>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

// A carriage return is only the marker for a new line; the finished text gets a line feed. A
// formatter's separators are themselves divided by line feeds, so a line feed could not serve as
// the marker.
constexpr char16_t kLineBreakSeparator[] = u"\r";

uint32_t UsableLayout(uint32_t layout, const PostalParts& parts) {
  if (layout > kLastPostalLayout) return 1;
  // Layout 0 writes the street alone, so it stands only when the other three parts are empty;
  // otherwise layout 1 keeps them from being lost.
  if (layout == 0 && !(parts.city.empty() && parts.region.empty() && parts.code.empty())) return 1;
  return layout;
}

}  // namespace

// Separator i goes before the part in place i, whichever part the layout puts there. Layout 1 has
// a new line before the city, a comma and space before the region and a new line before the code.
PostalSeparators BuiltInPostalSeparators(uint32_t layout) {
  switch (layout) {
    case 1: return {u"", u"\r", u", ", u"\r"};
    case 2: return {u"", u"\r", u" ", u""};
    case 3: return {u"", u"\r", u" ", u" "};
    case 4: return {u"", u"\r", u" ", u""};
    case 5: return {u"", u"\r", u"", u""};
    case 6: return {u"", u"\r", u" ", u"\r"};
    default: return {};
  }
}

std::u16string FormatPostalLayout(uint32_t layout, const PostalSeparators& separators, const PostalParts& parts) {
  layout = UsableLayout(layout, parts);
  const std::u16string* order[4] = {&parts.street, nullptr, nullptr, nullptr};
  switch (layout) {
    case 1: order[1] = &parts.city, order[2] = &parts.region, order[3] = &parts.code; break;
    case 2: order[1] = &parts.city, order[2] = &parts.code; break;
    case 3: order[1] = &parts.code, order[2] = &parts.city, order[3] = &parts.region; break;
    case 4: order[1] = &parts.code, order[2] = &parts.city; break;
    case 5: order[1] = &parts.city; break;
    case 6: order[0] = &parts.code, order[1] = &parts.region, order[2] = &parts.city, order[3] = &parts.street; break;
    default: break;
  }
  std::u16string text;
  bool lineBreak = false;
  for (uint32_t i = 0; i < 4; ++i) {
    // Noted before empty parts are skipped, so a break outlives its part. In layout 1 with no
    // city, the break meant for the city goes before the region and takes the place of the comma.
    if (separators[i] == kLineBreakSeparator) lineBreak = true;
    if (order[i] == nullptr || order[i]->empty()) continue;
    if (lineBreak) {
      // No break is written at the start, so an address without a street begins directly with its
      // next part.
      if (!text.empty()) text += u'\n';
      lineBreak = false;
    } else {
      text += separators[i];
    }
    text += *order[i];
  }
  return text;
}

PostalSeparators PostalAddressFormatter_Separators(RAMReference self, uint32_t layout) {
  PostalSeparators separators{};
  if (self.IsNil() || layout == 0 || layout > kLastPostalLayout) return separators;
  // Each layout has a four-byte reference field of its own: layout 3 is read at offset 8.
  std::u16string lines = TextCharacters(ReadReferenceField(self, 4 * (layout - 1)));
  size_t at = 0;
  for (uint32_t i = 0; i < 4 && at <= lines.size(); ++i) {
    // The last line has no line feed after it, so the search result is cut back to the length. The
    // next start then lies past the end and stops the loop, leaving any remaining separators
    // empty.
    size_t end = std::min(lines.find(u'\n', at), lines.size());
    separators[i] = lines.substr(at, end - at);
    at = end + 1;
  }
  return separators;
}

std::u16string PostalPartForStoring(std::u16string text) {
  // Swaps one character for one, so the length stays the same: "A\nB" is stored as three
  // characters with a null in the middle.
  std::replace(text.begin(), text.end(), u'\n', u'\0');
  return text;
}

std::u16string PostalAddressFormatter_FormatPostalAddress(RAMReference self, RAMReference address, bool includeCode) {
  const PostalParts parts{PostalAddressInfo_Part(address, kStreetLine), PostalAddressInfo_Part(address, kCityLine),
                          PostalAddressInfo_Part(address, kRegionLine),
                          includeCode ? PostalAddressInfo_Part(address, kPostalCodeLine) : u""};
  // Without a formatter object the built-in separators of layout 1 are used. A postal code left
  // out is an empty part, so its separator disappears with it.
  return FormatPostalLayout(1, self.IsNil() ? BuiltInPostalSeparators(1) : PostalAddressFormatter_Separators(self, 1),
                            parts);
}

void PostalAddressFormatter_EnterPostalAddressPart(RAMReference address, uint32_t part, const std::u16string& text) {
  AddressInfo_SetAddressPart(address, part, PostalPartForStoring(text));
}

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_FormatPostalAddress.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the second argument decides whether the postal code is included.
       return NewTextOfCharacters(
                  PostalAddressFormatter_FormatPostalAddress(Ref(s), Ref(a.words[0]), uint8_t(a.words[1]) != 0))
           .Value();
     },
     "PostalAddressFormatter_FormatPostalAddress"},
    {operation_EnterPostalAddressPart.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The formatter itself plays no part here; the address, the part number and the text all
       // come from the arguments.
       PostalAddressFormatter_EnterPostalAddressPart(Ref(a.words[0]), W(a.words[1]), TextCharacters(Ref(a.words[2])));
       return 0;
     },
     "PostalAddressFormatter_EnterPostalAddressPart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPostalAddressFormatterFirst);

}  // namespace

std::span<const SystemMethod> PostalAddressFormatterOperations() { return kEntries; }
void InstallPostalAddressFormatterRoutines() { InstallMethods(kMethods, kPostalAddressFormatterFirst); }
