/*
 * Splits telephone numbers into area code and local number and lays them out by a country's rules.
 * ReadFormatterRules gathers a formatter's flags, ignorable characters, separator texts and
 * grouping table into plain values, and the functions in the middle work on those values and on
 * strings. NormalizePhoneNumber is the main path: it extracts the area code, then the local
 * number, and joins the laid out parts again. Numbers it cannot read come back trimmed but
 * otherwise unchanged. The routines at the end convert between object references and strings and
 * are installed through kMethods and one intrinsic.
 */
#include "Applications/Phone/PhoneNumberFormatter.h"

#include <algorithm>
#include <array>

#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

PhoneNumberGroupingTableView::PhoneNumberGroupingTableView(RAMReference table) {
  if (table.IsNil()) return;
  const uint32_t size = Object_ExtraSize(table);
  const Address extra = Object_PeekExtra(table);
  // Whole 16-bit words are taken, so an odd last byte is left out: 7 bytes give 3 words.
  for (uint32_t at = 0; at + 2 <= size; at += 2) words.push_back(Board::Load16(extra + at));
}

std::optional<std::vector<uint16_t>> PhoneNumberGroupingTableView::Groups(uint32_t offset, uint32_t head,
                                                                      uint32_t maxGroups) const {
  // Offsets in the table count from 1, and 0 means there is no entry.
  if (offset == 0) return std::nullopt;
  // The head is the number of words before the group count. With offset 11 and head 1, words[11]
  // is the count; if it is 2, the groups are words[12] and words[13], and the table must hold at
  // least 14 words.
  const uint32_t at = offset - 1;
  if (size_t(at) + head >= words.size()) return std::nullopt;
  const uint32_t count = words[at + head];
  // A count that is too large or runs past the table rejects the entry, so damaged data cannot
  // lead to reads beyond the words.
  if (count > maxGroups || size_t(at) + head + 1 + count > words.size()) return std::nullopt;
  return std::vector<uint16_t>(words.begin() + at + head + 1, words.begin() + at + head + 1 + count);
}

// The offsets of the area code entries start at word 4. An entry begins with the number of digits
// it is for, then its group count and groups. A matching entry with unusable groups does not end
// the search.
std::optional<std::vector<uint16_t>> PhoneNumberGroupingTableView::AreaCodeGroups(uint32_t digits) const {
  for (uint32_t i = 0; i < AreaCodeFormatCount() && 4 + i < words.size(); ++i) {
    const uint32_t offset = words[4 + i];
    if (offset == 0 || offset > words.size() || words[offset - 1] != digits) continue;
    if (auto groups = Groups(offset, 1, kMaxAreaCodeGroups)) return groups;
  }
  return std::nullopt;
}

// The list of offsets is itself found through an offset counted from 1. Its entries have two head
// words, the number of digits and a mask of phone types, hence the head of 2 below.
std::optional<std::vector<uint16_t>> PhoneNumberGroupingTableView::LocalNumberGroups(uint32_t digits,
                                                                                 uint32_t phoneType) const {
  const uint32_t list = LocalNumbersOffset();
  if (list == 0) return std::nullopt;
  for (uint32_t i = 0; i < LocalNumberFormatCount() && size_t(list) - 1 + i < words.size(); ++i) {
    const uint32_t offset = words[list - 1 + i];
    // Both head words are read next, so the second must lie within the table too.
    if (offset == 0 || size_t(offset) + 1 > words.size()) continue;
    // One shared bit is enough: mask 3 accepts type 2. A phone type of 0 matches no entry.
    if (words[offset - 1] != digits || (words[offset] & phoneType) == 0) continue;
    if (auto groups = Groups(offset, 2, kMaxLocalNumberGroups)) return groups;
  }
  return std::nullopt;
}

bool FormatterRules::Ignorable(char16_t c) const {
  // Ignorable characters past the limit do not count, in step with ShortText, which cuts its copy
  // at the same length.
  const size_t limit = std::min<size_t>(ignorables.size(), kPhoneTextLimit);
  return std::find(ignorables.begin(), ignorables.begin() + limit, c) != ignorables.begin() + limit;
}

FormatterRules ReadFormatterRules(RAMReference formatter) {
  FormatterRules rules;
  if (formatter.IsNil()) return rules;
  rules.flags = uint8_t(ReadByteField(formatter, kFormatterFlagsOffset));
  rules.ignorables = TextCharacters(ReadReferenceField(formatter, kIgnorableCharactersOffset));
  rules.lines = SplitLines(TextCharacters(ReadReferenceField(formatter, kFormattingTextOffset)));
  const RAMReference table = ReadReferenceField(formatter, kGroupingTableOffset);
  // Kept apart from the table's contents: a table that exists but is empty still counts as
  // present, and NormalizeAreaCode then strips the area code without grouping it.
  rules.hasTable = !table.IsNil();
  rules.table = PhoneNumberGroupingTableView(table);
  return rules;
}

// Empty lines are kept because lines are asked for by fixed places such as kOpeningTextLine.
// "a\n\nb" gives "a", "" and "b", a line end at the close adds an empty last line, and an empty
// text gives no lines.
std::vector<std::u16string> SplitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  if (text.empty()) return lines;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find_first_of(u"\n\r", at);
    lines.push_back(text.substr(at, end == std::u16string::npos ? std::u16string::npos : end - at));
    if (end == std::u16string::npos) return lines;
    at = end + 1;
  }
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// 0xA0 is the no-break space.
bool IsWhitespace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

// Up to kPhoneTextLimit characters of a text, on the stack.
struct ShortText {
  // Longer texts are cut silently, so matching looks no further than kPhoneTextLimit characters.
  explicit ShortText(const std::u16string& text) : size(std::min<size_t>(text.size(), kPhoneTextLimit)) {
    std::copy_n(text.begin(), size, characters.begin());
  }
  bool Has(char16_t c) const { return std::find(characters.begin(), characters.begin() + size, c) != characters.begin() + size; }
  std::array<char16_t, kPhoneTextLimit> characters{};
  size_t size;
};

std::u16string Trimmed(const std::u16string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsWhitespace(text[begin])) ++begin;
  while (end > begin && IsWhitespace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool IsQuoted(const std::u16string& number) { return number.find_first_of(u"\"'") != std::u16string::npos; }
bool HasControlCharacters(const std::u16string& number) { return number.find_first_of(u",*#") != std::u16string::npos; }

// The characters group by group with the separator between groups;
// whatever lies beyond the groups is not copied.
std::u16string Grouped(const std::u16string& text, const std::vector<uint16_t>& groups, const std::u16string& separator) {
  std::u16string grouped;
  size_t at = 0;
  // Stopping when the text runs out avoids a trailing separator. With groups 3 and 4 and "-",
  // "5551234" becomes "555-1234" and "555" stays "555".
  for (size_t i = 0; i < groups.size() && at < text.size(); ++i) {
    if (i > 0) grouped += separator;
    grouped += text.substr(at, groups[i]);
    at += groups[i];
  }
  return grouped;
}

// When several flags are set, space wins over hyphen and hyphen over slash. Callers without a
// slash choice leave the last flag at 0. With no flag set the parts are joined directly.
std::u16string Separator(const FormatterRules& rules, uint8_t spaceFlag, uint8_t hyphenFlag, uint8_t slashFlag = 0) {
  if (rules.flags & spaceFlag) return rules.Line(kSpaceTextLine);
  if (rules.flags & hyphenFlag) return rules.Line(kHyphenTextLine);
  if (slashFlag != 0 && (rules.flags & slashFlag)) return rules.Line(kSlashTextLine);
  return u"";
}

// Answers the text's size when nothing but ignorable characters remain.
uint32_t SkipIgnorables(const FormatterRules& rules, const std::u16string& text, uint32_t at) {
  while (at < text.size() && rules.Ignorable(text[at])) ++at;
  return at;
}

// Whether the keypad table maps any character of the text (upper-cased)
// to a digit, read in place within the table's bounds, as the letter
// mapping reads it, without making a text.
bool KeypadMapsAny(RAMReference table, const std::u16string& text) {
  if (table.IsNil()) return false;
  const uint32_t size = Object_ExtraSize(table) / 2;
  const Address extra = Object_PeekExtra(table);
  // Reads outside the table answer 0, which also means "not mapped", so a bad position cannot
  // cause a false match.
  const auto word = [&](uint32_t at) -> uint16_t { return at < size ? Board::Load16(extra + 2 * at) : 0; };
  if (size < 2 || word(0) != 0) return false;
  for (char16_t c : text) {
    // Lower case letters of ASCII and Latin-1 lie 0x20 above their capitals. 0xF7 is the division
    // sign, not a letter, and is left alone.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = char16_t(c - 0x20);
    // The ranges start at word 2, three words each: first character, last character, and the
    // position of the first mapped word, counted from 1. For "b", made "B", in a range from "A"
    // with position 5, the word read is 5 - 1 + 1 = 5.
    for (uint32_t i = 0, ranges = word(1); i < ranges && 2 + 3 * i + 2 < size; ++i) {
      const uint16_t first = word(2 + 3 * i), last = word(3 + 3 * i), position = word(4 + 3 * i);
      if (first > last || position == 0 || c < first || c > last) continue;
      if (word(position - 1u + (c - first)) != 0) return true;
      // The first range that holds the character decides; later ranges are not tried for it.
      break;
    }
  }
  return false;
}

}  // namespace

uint32_t DigitCount(const std::u16string& text) { return uint32_t(std::count_if(text.begin(), text.end(), IsDigit)); }
std::u16string DigitsOnly(const std::u16string& text) {
  std::u16string digits;
  std::copy_if(text.begin(), text.end(), std::back_inserter(digits), IsDigit);
  return digits;
}

// Walks both texts together, skipping ignorable characters on either side before each comparison.
// With whole false it is enough that the number begins with the pattern.
bool PhoneTextMatches(const std::u16string& ignorables, const std::u16string& numberText,
                      const std::u16string& patternText, bool whole) {
  const ShortText number(numberText), pattern(patternText), ignorable(ignorables);
  size_t i = 0, j = 0;
  for (;;) {
    while (j < pattern.size && ignorable.Has(pattern.characters[j])) ++j;
    while (i < number.size && ignorable.Has(number.characters[i])) ++i;
    // The number's trailing ignorable characters have been skipped by now, so they do not spoil a
    // whole match.
    if (j == pattern.size) return i == number.size || !whole;
    const char16_t p = pattern.characters[j++];
    // A dot stands for one character, or for none at the end of the number: "55." matches both
    // "551" and "55". If the dot is itself ignorable it was skipped above and has no such effect.
    if (p == u'.') {
      if (i < number.size) ++i;
      continue;
    }
    if (i == number.size || number.characters[i] != p) return false;
    ++i;
  }
}

// Tries each line as a pattern without building a list. Unlike in SplitLines, a line end at the
// close adds no empty pattern, and an empty text matches nothing.
bool MatchesAnyLine(const std::u16string& ignorables, const std::u16string& number, const std::u16string& lines,
                    bool whole) {
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find_first_of(u"\n\r", at);
    if (end == std::u16string::npos) end = lines.size();
    if (PhoneTextMatches(ignorables, number, lines.substr(at, end - at), whole)) return true;
    at = end + 1;
  }
  return false;
}

// Characters past kPhoneTextLimit are dropped, not kept unfiltered.
std::u16string StripIgnorables(const std::u16string& ignorables, const std::u16string& text) {
  const ShortText ignorable(ignorables);
  std::u16string kept;
  for (size_t i = 0; i < std::min<size_t>(text.size(), kPhoneTextLimit); ++i)
    if (!ignorable.Has(text[i])) kept.push_back(text[i]);
  return kept;
}

// Whole matches are required, so a line "911" does not claim the number "9115".
bool CountryIsSpecialNumber(const CountryRules& country, const std::u16string& number) {
  const std::u16string& ignorables = country.formatter.ignorables;
  return MatchesAnyLine(ignorables, number, country.specialNumbers, true) ||
         MatchesAnyLine(ignorables, number, country.emergencyNumbers, true);
}

// Edits the number in place and answers the change in its length, which CheckAndExtractAreaCode
// needs to map positions back. With code "1" written apart, "2125551234" becomes "1 2125551234"
// and the answer is 2. Omitting it again erases just the "1", leaves the space and answers -1.
int32_t IncludeOrOmitAccessCode(const CountryRules& country, std::u16string& number, bool include) {
  // Quoted numbers, numbers with control characters and special numbers must be kept exactly as
  // they stand.
  if (number.empty() || IsQuoted(number) || HasControlCharacters(number) || CountryIsSpecialNumber(country, number))
    return 0;
  std::u16string code = country.nationalAccessCode;
  // A number that consists of the access code alone is not emptied.
  if (!include && code == number) return 0;
  const uint32_t first = SkipIgnorables(country.formatter, number, 0);
  if (first == number.size() || code.empty()) return 0;
  // A number shorter than the code compares as unequal, so no separate length test is needed.
  const bool present = number.compare(first, code.size(), code) == 0;
  if (include) {
    if (present) return 0;
    if (country.nationalAccessApart) code += u' ';
    number.insert(0, code);
    // The size includes the space added above.
    return int32_t(code.size());
  }
  if (!present) return 0;
  number.erase(first, code.size());
  return -int32_t(code.size());
}

// Splits where the area code's length is uncertain. A run that ends at an ignorable character
// before the longest length is taken whole; otherwise the shortest length is tried first.
AreaCodeGuess GuessedAreaCode(const FormatterRules& rules, const std::u16string& text, uint32_t longest,
                              uint32_t shortest, uint32_t maximumLocal) {
  for (;;) {
    const uint32_t start = SkipIgnorables(rules, text, 0);
    uint32_t at = start;
    while (at < text.size() && !rules.Ignorable(text[at]) && at - start < longest) ++at;
    AreaCodeGuess guess;
    if (at - start == longest) {
      const uint32_t taken = std::min(shortest, longest);
      guess = {text.substr(start, taken), start + taken};
    } else {
      guess = {text.substr(start, at - start), at};
    }
    // Too much would be left for a local number, so the longest length is tried instead. With
    // longest 4, shortest 2 and at most 7 local characters, "0301234567" first gives "03" with 8
    // left, then "0301" with 6. Since both lengths are then equal, there is no third round.
    if (text.size() - guess.restStart > maximumLocal && longest != shortest) {
      shortest = longest;
      continue;
    }
    return guess;
  }
}

// The answer may have the access code added or removed, but both ranges refer to the text as
// given. No value means that the area code does not fit the country; an empty one means that the
// country has none. Either range pointer may be null.
std::optional<std::u16string> CheckAndExtractAreaCode(const CountryRules& country, const std::u16string& text,
                                                      CharacterRange* area, CharacterRange* rest, bool include) {
  const uint32_t size = uint32_t(text.size());
  if (!country.hasAreaCodes) {
    if (area) *area = {0, 0};
    if (rest) *rest = {0, size};
    return std::u16string();
  }
  uint32_t minimum = country.minimumAreaCodeLength, maximum = country.maximumAreaCodeLength;
  const std::u16string& access = country.nationalAccessCode;
  // An access code written apart is not part of the area code, so it is left off even when asked
  // for.
  const bool withAccess = include && !country.nationalAccessApart;
  // The country's lengths count an access code that is not written apart, so they shrink when it
  // is left off. With access code "0", lengths 3 to 5 become 2 to 4. The comparisons keep the
  // unsigned values from wrapping round.
  if (!include && !country.nationalAccessApart) {
    const uint32_t length = uint32_t(access.size());
    if (minimum >= length) minimum -= length;
    if (maximum >= length) maximum -= length;
  }
  const FormatterRules& rules = country.formatter;

  // A parenthesized area code, perhaps after the national access code.
  const std::u16string opening = rules.Line(kOpeningTextLine), closing = rules.Line(kClosingTextLine);
  if (!opening.empty() && !closing.empty()) {
    const size_t open = text.find(opening);
    if (open != std::u16string::npos) {
      const std::u16string before = DigitsOnly(text.substr(0, open));
      const size_t close = text.find(closing, open + opening.size());
      const size_t end = close == std::u16string::npos ? close : close + closing.size();
      // Digits before the opening text must be exactly the access code, otherwise the parentheses
      // do not mark an area code. For "1 (212) 555-1234" with access code "1" the area is start 2,
      // length 5, and the rest is start 7, length 9. This path answers without the length checks
      // below.
      if ((before.empty() || before == access) && close != std::u16string::npos &&
          DigitCount(text.substr(open, end - open)) > 0) {
        std::u16string copy = text.substr(open, end - open);
        IncludeOrOmitAccessCode(country, copy, withAccess);
        if (area) *area = {uint32_t(open), uint32_t(end - open)};
        if (rest) *rest = {uint32_t(end), uint32_t(size - end)};
        return copy;
      }
    }
  }

  std::u16string copy = text;
  const int32_t change = IncludeOrOmitAccessCode(country, copy, withAccess);
  std::u16string areaCode;
  int64_t restStart;
  // With a fixed length the digits are simply counted off and other characters passed over:
  // "212-555-1234" with length 3 gives "212" and leaves the position at 3.
  if (minimum == maximum && DigitCount(copy) >= minimum) {
    uint32_t at = 0, taken = 0;
    while (at < copy.size() && taken < minimum) {
      if (IsDigit(copy[at])) {
        areaCode.push_back(copy[at]);
        ++taken;
      }
      ++at;
    }
    restStart = at;
  } else {
    AreaCodeGuess guess = GuessedAreaCode(rules, copy, maximum, minimum, country.maximumLocalNumberLength);
    areaCode = guess.areaCode;
    restStart = guess.restStart;
  }
  // The rest's start counted in the copy: moved back by the change, in every
  // case, so that it points into the text and no digit of the local number
  // is lost to an added access code.
  restStart = std::clamp<int64_t>(restStart - change, 0, size);
  // Ignorable characters between the two parts are counted to the area range, so the rest starts
  // at its first significant character.
  const uint32_t restAt = SkipIgnorables(rules, text, uint32_t(restStart));
  if (area) *area = {0, restAt};
  if (rest) *rest = {restAt, size - restAt};

  // An added access code is in the answer but not in the text, so its length is added. "212" with
  // an added "1" counts as 4 and meets a minimum of 4. A removed code adds nothing, because its
  // digits are still in the text.
  const uint32_t rangeDigits = DigitCount(text.substr(0, restAt)) + uint32_t(std::max(change, 0));
  const uint32_t digits = DigitCount(areaCode);
  // A limit of 0 means no limit. The ranges have already been written when the check fails, so a
  // caller must look at the answer before using them.
  if (rangeDigits < minimum || (minimum != 0 && digits < minimum) || (maximum != 0 && digits > maximum))
    return std::nullopt;
  return areaCode;
}

// Also removes the leading ignorable characters from the caller's string, whatever the outcome.
std::optional<std::u16string> CheckAndExtractLocalNumber(const CountryRules& country, std::u16string& text) {
  text.erase(0, SkipIgnorables(country.formatter, text, 0));
  if (text.empty()) return std::nullopt;
  // A number with characters that the keypad table maps is kept as written, with its separators
  // and without a length check.
  if (KeypadMapsAny(country.keypadTable, text)) return text;
  const uint32_t digits = DigitCount(text);
  if (digits < country.minimumLocalNumberLength ||
      (country.maximumLocalNumberLength != 0 && digits > country.maximumLocalNumberLength))
    return std::nullopt;
  return DigitsOnly(text);
}

// The separator towards the local number is part of the answer, so the caller can append that
// number directly. An area code "212" with parentheses and a space comes out as "(212) ".
std::optional<std::u16string> NormalizeAreaCode(const CountryRules& country, const std::u16string& areaCode) {
  if (areaCode.empty()) return std::nullopt;
  using namespace formatter_flags;
  const FormatterRules& rules = country.formatter;
  std::u16string laidOut = areaCode;
  if (rules.hasTable) {
    // Old separators are taken out first so that they do not mix with the new ones or upset the
    // count by which the groups are chosen.
    const std::u16string bare = StripIgnorables(rules.ignorables, areaCode);
    if (auto groups = rules.table.AreaCodeGroups(uint32_t(bare.size())))
      laidOut = Grouped(bare, *groups,
                        Separator(rules, kSeparateAreaCodeGroupsWithSpace, kSeparateAreaCodeGroupsWithHyphen));
    else
      laidOut = bare;
  }
  if (rules.flags & kSurroundAreaCodeWithParentheses) {
    const std::u16string opening = rules.Line(kOpeningTextLine);
    // An area code that already contains the opening text, as one taken from parentheses may, is
    // not wrapped a second time.
    if (opening.empty() || laidOut.find(opening) == std::u16string::npos)
      laidOut = opening + laidOut + rules.Line(kClosingTextLine);
  }
  return laidOut + Separator(rules, kSeparateAreaCodeFromLocalWithSpace, kSeparateAreaCodeFromLocalWithHyphen,
                             kSeparateAreaCodeFromLocalWithSlash);
}

std::u16string NormalizePhoneNumber(const CountryRules* country, const std::u16string& number, uint32_t phoneType,
                                    bool include, const std::u16string& extensionPrefix) {
  const std::u16string copy = Trimmed(number);
  // Tabs separate the parts of a number, and without one there is no domestic part to lay out.
  if (copy.empty() || country == nullptr || !country->formatter.hasTable || copy.find(u'\t') == std::u16string::npos)
    return copy;
  const std::vector<std::u16string> parts = PhoneNumberParts(copy);
  const std::u16string& domestic = parts[1];
  if (IsQuoted(domestic) || CountryIsSpecialNumber(*country, domestic)) return copy;
  CharacterRange rest;
  const std::optional<std::u16string> areaCode = CheckAndExtractAreaCode(*country, domestic, nullptr, &rest, include);
  if (!areaCode) return copy;
  // The local number is cut from the unchanged domestic part, which is what the range refers to.
  std::u16string localText = domestic.substr(rest.start);
  const std::optional<std::u16string> local = CheckAndExtractLocalNumber(*country, localText);
  if (!local) return copy;

  using namespace formatter_flags;
  const FormatterRules& rules = country->formatter;
  std::u16string localLaidOut = *local;
  // A local number kept as written, with letters or separators, is not grouped, because the groups
  // count digits.
  if (DigitCount(*local) == local->size()) {
    if (auto groups = rules.table.LocalNumberGroups(uint32_t(local->size()), phoneType))
      localLaidOut =
          Grouped(*local, *groups, Separator(rules, kSeparateLocalGroupsWithSpace, kSeparateLocalGroupsWithHyphen));
  }
  // In a country without area codes the empty code yields no value, so nothing, not even a
  // separator, precedes the local number.
  std::u16string result = parts[0] + u'\t' + NormalizeAreaCode(*country, *areaCode).value_or(u"") + localLaidOut;
  // The parts after the second are joined and reduced to their digits, then the prefix is put in
  // front: "x12" becomes the prefix followed by "12". An empty extension adds nothing.
  if (parts.size() > 2) {
    std::u16string extension = parts[2];
    for (size_t i = 3; i < parts.size(); ++i) extension += u'\t' + parts[i];
    if (!extension.empty()) result += u'\t' + extensionPrefix + DigitsOnly(extension);
  }
  return result;
}

bool PhoneNumberFormatter_PhoneTextMatches(RAMReference self, RAMReference number, RAMReference pattern, bool whole) {
  const std::u16string ignorables =
      self.IsNil() ? u"" : TextCharacters(ReadReferenceField(self, kIgnorableCharactersOffset));
  return PhoneTextMatches(ignorables, TextCharacters(number), TextCharacters(pattern), whole);
}

RAMReference PhoneNumberFormatter_StripIgnorableCharacters(RAMReference self, RAMReference text) {
  const std::u16string ignorables =
      self.IsNil() ? u"" : TextCharacters(ReadReferenceField(self, kIgnorableCharactersOffset));
  const std::u16string kept = StripIgnorables(ignorables, TextCharacters(text));
  // Nil stands for a text of which nothing is left.
  return kept.empty() ? nilObject : NewTextOfCharacters(kept);
}

bool PhoneNumberFormatter_CanGroupPhoneNumberParts(RAMReference self) {
  return !self.IsNil() && !ReadReferenceField(self, kGroupingTableOffset).IsNil();
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

// The country's rules with this formatter's (a formatter may be asked for
// a country that has another one, or none).
CountryRules RulesWith(RAMReference self, RAMReference country) {
  // The country's own formatter is replaced after reading, while lengths, access code and keypad
  // table stay those of the country.
  CountryRules rules = ReadCountryRules(country);
  rules.formatter = ReadFormatterRules(self);
  return rules;
}

constexpr ContactMethod kMethods[] = {
    {operation_PhoneTextMatches.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneNumberFormatter_PhoneTextMatches(Ref(s), Ref(a.words[0]), Ref(a.words[1]), uint8_t(a.words[2]) != 0);
     },
     "PhoneNumberFormatter_PhoneTextMatches"},
    {operation_StripIgnorableCharacters.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneNumberFormatter_StripIgnorableCharacters(Ref(s), Ref(a.words[0])).Value();
     },
     "PhoneNumberFormatter_StripIgnorableCharacters"},
    {operation_NormalizePhoneNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference country = Ref(a.words[1]);
       const CountryRules rules = RulesWith(Ref(s), country);
       // A nil country is passed on as a null pointer, which makes the number come back just
       // trimmed.
       return NewTextOfCharacters(NormalizePhoneNumber(country.IsNil() ? nullptr : &rules,
                                                       TextCharacters(Ref(a.words[0])), W(a.words[2]),
                                                       uint8_t(a.words[3]) != 0,
                                                       TextCharacters(iPhoneExtensionPrefixText)))
           .Value();
     },
     "PhoneNumberFormatter_NormalizePhoneNumber"},
    {operation_NormalizeAreaCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const std::optional<std::u16string> laidOut =
           NormalizeAreaCode(RulesWith(Ref(s), Ref(a.words[1])), TextCharacters(Ref(a.words[0])));
       return laidOut ? NewTextOfCharacters(*laidOut).Value() : 0;
     },
     "PhoneNumberFormatter_NormalizeAreaCode"},
    {operation_CanGroupPhoneNumberParts.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneNumberFormatter_CanGroupPhoneNumberParts(Ref(s)); },
     "PhoneNumberFormatter_CanGroupPhoneNumberParts"},
    {operation_IgnorableCharacters.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), kIgnorableCharactersOffset).Value();
     },
     "PhoneNumberFormatter_IgnorableCharacters"},
    {operation_CheckAndExtractAreaCode.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The ranges are the caller's records, each a start and a length.
       const std::optional<std::u16string> areaCode =
           CheckAndExtractAreaCode(RulesWith(Ref(s), Ref(a.words[0])), TextCharacters(Ref(a.words[1])),
                                   P<CharacterRange>(a.words[2]), P<CharacterRange>(a.words[3]),
                                   uint8_t(a.words[4]) != 0);
       return areaCode ? NewTextOfCharacters(*areaCode).Value() : 0;
     },
     "PhoneNumberFormatter_CheckAndExtractAreaCode"},
    {operation_CheckAndExtractLocalNumber.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A copy of the characters, so the stripping done during extraction does not reach the
       // caller's text object.
       std::u16string text = TextCharacters(Ref(a.words[1]));
       const std::optional<std::u16string> local = CheckAndExtractLocalNumber(RulesWith(Ref(s), Ref(a.words[0])), text);
       return local ? NewTextOfCharacters(*local).Value() : 0;
     },
     "PhoneNumberFormatter_CheckAndExtractLocalNumber"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPhoneNumberFormatterFirst);
constexpr CodeWord kValidPartCode = kPhoneIntrinsicsFirst + 3;
// An intrinsic has no object of its own here: the first word carries the text, and the formatter
// comes as the first argument.
const NativeRoutine kValidPart = [](ArgumentWord text, A a, uint32_t) -> ArgumentWord {
  return IsValidPhoneNumberPart(TextCharacters(Ref(text)), Ref(a.words[0]));
};

}  // namespace

bool IsValidPhoneNumberPart(const std::u16string& text, RAMReference formatter) {
  // An empty text is refused explicitly, because the test over no characters would succeed.
  if (text.empty()) return false;
  // Without a formatter digits alone are valid. With "-" among the ignorable characters "555-1234"
  // passes, and without it the hyphen fails.
  const std::u16string ignorables =
      formatter.IsNil() ? std::u16string() : TextCharacters(ReadReferenceField(formatter, kIgnorableCharactersOffset));
  return std::all_of(text.begin(), text.end(), [&](char16_t c) {
    return (c >= u'0' && c <= u'9') || ignorables.find(c) != std::u16string::npos;
  });
}

std::span<const SystemMethod> PhoneNumberFormatterOperations() { return kEntries; }
void InstallPhoneNumberFormatterRoutines() {
  InstallMethods(kMethods, kPhoneNumberFormatterFirst);
  // The code word must be the one that EnterPhoneNumberFormatterIntrinsics puts in the table,
  // since it links the intrinsic to this routine.
  InstallIntrinsic(kValidPartCode, kValidPart, "PhoneNumberFormatter_IsValidPhoneNumberPart");
}
void EnterPhoneNumberFormatterIntrinsics(IntrinsicTable table) {
  EnterIntrinsic(table, intrinsic_IsValidPhoneNumberPart, kValidPartCode);
}
