// Class PhoneNumberFormatter (802): how a dialing country writes its
// numbers. It matches numbers against patterns while skipping the
// characters that carry no digit, splits a domestic number into area code
// and local number within the country's bounds, and lays both out again
// by the grouping table.
//
// The grouping table is the extra data of an object of its own, unsigned
// 16-bit words in the system's byte order: the format, the number of
// area-code entries, the number of local-number entries, the offset of the
// array of local-number entry offsets, then the area-code entry offsets.
// Offsets are word indexes counted from 1 at the table's first word. An
// area-code entry is its digit count, its group count and the groups; a
// local-number entry its digit count, phone-type bits, group count and the
// groups. The table comes from data (packages too), so every read is
// bounded by the object's extra size; an entry that points outside, or has
// more groups than allowed, is passed over.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "BuildingBlocks/Contacts/Dialing.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

#define TAVEL_GENERATED_HEADER "PhoneNumberFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneNumberFormatterClass = PhoneNumberFormatter_;
inline constexpr uint32_t kPhoneNumberFormatterFixedWords = 4;
inline constexpr uint32_t kFormatterFlagsOffset = _PhoneNumberFormatter_formatterFlags_fixedOffset_;
inline constexpr uint32_t kGroupingTableOffset = _PhoneNumberFormatter_phoneDigitGroupingTable_fixedOffset_;
inline constexpr uint32_t kIgnorableCharactersOffset = _PhoneNumberFormatter_ignorableCharacters_fixedOffset_;
inline constexpr uint32_t kFormattingTextOffset = _PhoneNumberFormatter_formattingText_fixedOffset_;

// The bits of formatterFlags.
namespace formatter_flags {
inline constexpr uint8_t kSurroundAreaCodeWithParentheses = 0x80;
inline constexpr uint8_t kSeparateAreaCodeFromLocalWithSpace = 0x40;
inline constexpr uint8_t kSeparateAreaCodeFromLocalWithHyphen = 0x20;
inline constexpr uint8_t kSeparateAreaCodeFromLocalWithSlash = 0x10;
inline constexpr uint8_t kSeparateAreaCodeGroupsWithSpace = 0x08;
inline constexpr uint8_t kSeparateAreaCodeGroupsWithHyphen = 0x04;
inline constexpr uint8_t kSeparateLocalGroupsWithSpace = 0x02;
inline constexpr uint8_t kSeparateLocalGroupsWithHyphen = 0x01;
}  // namespace formatter_flags

// The lines of formattingText.
inline constexpr uint32_t kOpeningTextLine = 2;
inline constexpr uint32_t kClosingTextLine = 3;
inline constexpr uint32_t kSpaceTextLine = 4;
inline constexpr uint32_t kHyphenTextLine = 5;
inline constexpr uint32_t kSlashTextLine = 6;

inline constexpr uint32_t kMaxAreaCodeGroups = 8;
inline constexpr uint32_t kMaxLocalNumberGroups = 16;
// Pattern matching and stripping look at this many characters of a text.
inline constexpr uint32_t kPhoneTextLimit = 256;

// A read-only view of a grouping table's words.
class PhoneNumberGroupingTableView {
 public:
  // Over the extra data of the object (nil: an empty table).
  explicit PhoneNumberGroupingTableView(RAMReference table);
  explicit PhoneNumberGroupingTableView(std::vector<uint16_t> words) : words(std::move(words)) {}

  uint32_t WordCount() const { return uint32_t(words.size()); }
  // The word at position (from 0), 0 beyond the table.
  uint16_t Word(uint32_t position) const { return position < words.size() ? words[position] : 0; }
  uint16_t Format() const { return Word(0); }
  uint16_t AreaCodeFormatCount() const { return Word(1); }
  uint16_t LocalNumberFormatCount() const { return Word(2); }
  uint16_t LocalNumbersOffset() const { return Word(3); }

  // The groups of the first area-code entry for so many digits, of the
  // first local-number entry for so many digits that shares a bit with the
  // phone type; none without one.
  std::optional<std::vector<uint16_t>> AreaCodeGroups(uint32_t digits) const;
  std::optional<std::vector<uint16_t>> LocalNumberGroups(uint32_t digits, uint32_t phoneType) const;

 private:
  // The groups of the entry at the offset, whose group count is `head`
  // words in; none when it lies outside or has too many groups.
  std::optional<std::vector<uint16_t>> Groups(uint32_t offset, uint32_t head, uint32_t maxGroups) const;
  std::vector<uint16_t> words;
};

// What a formatter holds, read once.
struct FormatterRules {
  uint8_t flags = 0;
  std::u16string ignorables;
  std::vector<std::u16string> lines;  // formattingText, line 1 at index 0
  bool hasTable = false;
  PhoneNumberGroupingTableView table{std::vector<uint16_t>{}};

  std::u16string Line(uint32_t line) const { return line >= 1 && line <= lines.size() ? lines[line - 1] : u""; }
  bool Ignorable(char16_t c) const;
};
FormatterRules ReadFormatterRules(RAMReference formatter);

// What the formatter reads of a country.
struct CountryRules {
  std::u16string countryCode;
  std::u16string nationalAccessCode;
  uint32_t minimumAreaCodeLength = 0, maximumAreaCodeLength = 0;
  uint32_t minimumLocalNumberLength = 0, maximumLocalNumberLength = 0;
  bool hasAreaCodes = false;
  bool nationalAccessApart = false;
  std::u16string specialNumbers, emergencyNumbers;  // lines
  RAMReference keypadTable;
  FormatterRules formatter;
};

// Splits a text into its lines (line feeds); an empty text has none.
std::vector<std::u16string> SplitLines(const std::u16string& text);
uint32_t DigitCount(const std::u16string& text);
std::u16string DigitsOnly(const std::u16string& text);

// The pattern test: ignorable characters skipped on both sides, "." for
// any one character (also past the number's end); whole asks that the
// number end with the pattern. Makes no objects.
bool PhoneTextMatches(const std::u16string& ignorables, const std::u16string& number, const std::u16string& pattern,
                      bool whole);
// Whether any line of the pattern list matches.
bool MatchesAnyLine(const std::u16string& ignorables, const std::u16string& number, const std::u16string& lines,
                    bool whole);
std::u16string StripIgnorables(const std::u16string& ignorables, const std::u16string& text);

// The special or emergency number test of the country (whole matches).
bool CountryIsSpecialNumber(const CountryRules& country, const std::u16string& number);
// Adds or removes the national access code at the front, in place; the
// signed change in characters.
int32_t IncludeOrOmitAccessCode(const CountryRules& country, std::u16string& number, bool include);

// The dialing rules hand their own range records to the formatter.
using CharacterRange = PhoneNumberRange;
struct AreaCodeGuess {
  std::u16string areaCode;
  uint32_t restStart = 0;
};
AreaCodeGuess GuessedAreaCode(const FormatterRules& rules, const std::u16string& text, uint32_t longest,
                              uint32_t shortest, uint32_t maximumLocal);
// The area code of the domestic number with its range and the rest's, in
// the text's own positions; none when it breaks the country's bounds.
std::optional<std::u16string> CheckAndExtractAreaCode(const CountryRules& country, const std::u16string& text,
                                                      CharacterRange* area, CharacterRange* rest, bool include);
// The local number's digits (the text itself when letters in it map to
// digits); leading ignorables are taken off the text. None when empty or
// out of the country's bounds.
std::optional<std::u16string> CheckAndExtractLocalNumber(const CountryRules& country, std::u16string& text);
// The area code laid out; none for an empty one.
std::optional<std::u16string> NormalizeAreaCode(const CountryRules& country, const std::u16string& areaCode);
// A global number rebuilt in the country's layout; the input trimmed
// whenever it cannot be.
std::u16string NormalizePhoneNumber(const CountryRules* country, const std::u16string& number, uint32_t phoneType,
                                    bool include, const std::u16string& extensionPrefix);

// The object operations.
bool PhoneNumberFormatter_PhoneTextMatches(RAMReference self, RAMReference number, RAMReference pattern, bool whole);
RAMReference PhoneNumberFormatter_StripIgnorableCharacters(RAMReference self, RAMReference text);
bool PhoneNumberFormatter_CanGroupPhoneNumberParts(RAMReference self);

// Whether every character of the text is a decimal digit or, with a
// formatter, one of its ignorable characters; an empty text is no part.
bool IsValidPhoneNumberPart(const std::u16string& text, RAMReference formatter);

std::span<const SystemMethod> PhoneNumberFormatterOperations();
void InstallPhoneNumberFormatterRoutines();
// The intrinsic's entry in the table (a world that makes its own).
void EnterPhoneNumberFormatterIntrinsics(IntrinsicTable table);
