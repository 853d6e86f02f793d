#include "BuildingBlocks/Contacts/Dialing.h"

#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/SystemCaseConverter.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

std::vector<std::u16string> PhoneNumberParts(const std::u16string& number) {
  std::vector<std::u16string> parts;
  size_t at = 0;
  for (;;) {
    size_t tab = number.find(u'\t', at);
    parts.push_back(number.substr(at, tab == std::u16string::npos ? std::u16string::npos : tab - at));
    if (tab == std::u16string::npos) return parts;
    at = tab + 1;
  }
}

namespace {

std::vector<std::u16string> Parts(const std::u16string& number) { return PhoneNumberParts(number); }

void Replace(RAMReference text, const std::u16string& characters) {
  ReplaceTextWithCharacters(text, characters.data(), uint32_t(characters.size()));
}

// The table's ranges and mapped characters, read once; every read is
// checked against the table's size, so a short table maps nothing it does
// not hold.
class KeypadTable {
 public:
  explicit KeypadTable(RAMReference table) {
    if (table.IsNil()) return;
    uint32_t size = Object_ExtraSize(table);
    Address extra = Object_PeekExtra(table);
    for (uint32_t at = 0; at + 2 <= size; at += 2) halfwords.push_back(Board::Load16(extra + at));
  }
  bool Usable() const { return halfwords.size() >= 2 && halfwords[0] == 0; }
  uint32_t RangeCount() const { return Usable() ? halfwords[1] : 0; }
  bool Range(uint32_t i, uint16_t& first, uint16_t& last, uint16_t& position) const {
    size_t at = 2 + 3 * size_t(i);
    if (at + 3 > halfwords.size()) return false;
    first = halfwords[at], last = halfwords[at + 1], position = halfwords[at + 2];
    return first <= last && position >= 1;
  }
  // The mapped character of `c` in range i, 0 when the table lacks it.
  char16_t Mapped(uint16_t first, uint16_t position, char16_t c) const {
    size_t at = size_t(position) - 1 + (c - first);
    return at < halfwords.size() ? char16_t(halfwords[at]) : 0;
  }

 private:
  std::vector<uint16_t> halfwords;
};

}  // namespace

RAMReference PhoneNumberPartText(RAMReference number, uint32_t part) {
  std::u16string characters = TextCharacters(number);
  if (characters.empty()) return nilObject;
  std::vector<std::u16string> parts = Parts(characters);
  if (part >= parts.size()) return nilObject;
  return NewTextFromCharacters(parts[part].data(), uint32_t(parts[part].size()));
}

void SetPhoneNumberPartText(RAMReference number, uint32_t part, RAMReference text) {
  if (number.IsNil()) return;
  std::vector<std::u16string> parts = Parts(TextCharacters(number));
  if (parts.size() <= part) parts.resize(part + 1);
  parts[part] = TextCharacters(text);
  std::u16string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i > 0 ? u"\t" : u"") + parts[i];
  Replace(number, joined);
}

bool IsQuotedPhoneNumber(RAMReference number) {
  return TextCharacters(number).find_first_of(u"\"'") != std::u16string::npos;
}

bool HasPhoneControlCharacters(RAMReference number) {
  return TextCharacters(number).find_first_of(u",*#") != std::u16string::npos;
}

uint32_t MapPhoneKeysWithTable(RAMReference table, RAMReference text) {
  KeypadTable keypad(table);
  if (!keypad.Usable() || !Text_HasCharacters(text)) return 0;
  std::u16string characters = TextCharacters(MakeUppercase(text, false));
  uint32_t mapped = 0;
  // Every character is examined, so a long number keeps all its digits.
  for (char16_t& c : characters) {
    for (uint32_t i = 0; i < keypad.RangeCount(); ++i) {
      uint16_t first, last, position;
      if (!keypad.Range(i, first, last, position) || c < first || c > last) continue;
      if (char16_t to = keypad.Mapped(first, position, c); to != 0) {
        c = to;
        ++mapped;
      }
      break;
    }
  }
  if (mapped != 0) Replace(text, characters);
  return mapped;
}

RAMReference PhoneDigitToLettersWithTable(RAMReference table, char16_t digit) {
  KeypadTable keypad(table);
  std::u16string letters;
  for (uint32_t i = 0; i < keypad.RangeCount() && letters.size() < kMaxLettersPerDigit - 1; ++i) {
    uint16_t first, last, position;
    if (!keypad.Range(i, first, last, position)) continue;
    for (uint32_t c = first; c <= last && letters.size() < kMaxLettersPerDigit - 1; ++c)
      if (keypad.Mapped(first, position, char16_t(c)) == digit) letters.push_back(char16_t(c));
  }
  return letters.empty() ? nilObject : NewTextFromCharacters(letters.data(), uint32_t(letters.size()));
}
