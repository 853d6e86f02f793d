/*
 * Splits names into numbered parts and puts parts together again as full, given, sort, identifying
 * or salutation names, choosing between Roman and native script. Parsing yields a text with one
 * line per part, and formatting reads either such a text or a full contact through the same helper
 * class. The formatter's flag word steers both directions, and its template texts give the
 * punctuation, with the line number computed from the parts present. A name typed in is therefore
 * parsed first and its parts text then formatted, while a full contact is formatted directly.
 */
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Text/Character.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

// May be nil. The formatting and parsing functions answer nil for a nil formatter, and entering a
// part then stores it under its own number.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultNameFormatter;

using namespace contact_blocks;

namespace {

// The template lines past the full names: the display name with its
// number and the salutation wrapper, sixteen lines later for a locale with
// native full-name lines of its own.
constexpr uint32_t kDisplayLine = 17, kSalutationLine = 18, kNativeLinesOffset = 16;

// Gives nil for no characters, which is how an absent part is passed to a template. NewTextOf
// below makes a text even then, so that a formatted name that comes out empty is still a text and
// not nil.
RAMReference TextOf(const std::u16string& characters) {
  return characters.empty() ? nilObject : NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}

RAMReference NewTextOf(const std::u16string& characters) {
  return NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
}

// One naming: the formatter's flags, the caller's flags and the contact's
// parts.
class Naming {
 public:
  // Reads the flag word at once, so the formatter must not be nil; both callers test it first. The
  // contact may be nil, and the parts text is then read instead.
  Naming(RAMReference formatter, RAMReference contact, uint32_t flags, RAMReference partsText = nilObject)
      : formatter(formatter), contact(contact), partsText(partsText), flags(flags),
        formatterFlags(ReadWordField(formatter, kNameFormatterFlagsOffset)) {
    // Formatter flag 0x2 turns a demand for native script into one for Roman, matching
    // SystemNameFormatter_EnterNamePart, which under that flag stores native parts as Roman ones.
    // With formatter flags 0x3 and native required, nativeOnly is false while romanOnly and
    // romanFirst are true. Without any demand, flag 0x1 alone decides which script comes first.
    nativeOnly = (flags & kNameFormatRequireNative) != 0 && (formatterFlags & 0x2) == 0;
    romanOnly = (flags & kNameFormatRequireRoman) != 0 ||
                ((flags & kNameFormatRequireNative) != 0 && (formatterFlags & 0x2) != 0);
    romanFirst = romanOnly || (!nativeOnly && (formatterFlags & 0x1) != 0);
  }

  // A contact's part, or line `part` of a name-parts text.
  std::u16string Part(uint32_t part) const {
    if (!contact.IsNil()) return FullContact_NamePart(contact, part).value_or(u"");
    std::u16string text = TextCharacters(partsText);
    size_t at = 0;
    // Steps over one line feed for each earlier part, the parts being numbered from 1. For part 3
    // of "a\nb\nc\nd", at goes from 0 to 2 to 4 and the result is "c". A text with too few lines
    // gives an empty part, and the last line runs to the end of the text.
    for (uint32_t line = 1; line < part && at != std::u16string::npos; ++line) {
      at = text.find(u'\n', at);
      if (at != std::u16string::npos) ++at;
    }
    if (at == std::u16string::npos) return u"";
    return text.substr(at, text.find(u'\n', at) == std::u16string::npos ? std::u16string::npos : text.find(u'\n', at) - at);
  }

  // The Roman or native form, in the order the script choice gives.
  std::u16string ByScript(const std::u16string& roman, const std::u16string& native) const {
    // The other script stands in for an empty name unless the script was demanded. In that case
    // the empty name is the answer.
    if (romanFirst) return roman.empty() && !romanOnly ? native : roman;
    return native.empty() && !nativeOnly ? roman : native;
  }
  std::u16string Given(bool roman, bool substitute) const {
    uint32_t nickname = roman ? kRomanNickname : kNativeNickname;
    // A Roman given name read from a name-parts text takes no nickname.
    if (roman && contact.IsNil()) substitute = false;
    // The nickname replaces the given name when the caller asks for it and it is not empty, so a
    // contact without one keeps its given name.
    if (substitute && (flags & kNameFormatNicknameForGiven) != 0 && !Part(nickname).empty()) return Part(nickname);
    return Part(roman ? kRomanGivenName : kNativeGivenName);
  }
  std::u16string GivenName() const { return ByScript(Given(true, true), Given(false, true)); }
  std::u16string Surname() const { return ByScript(Part(kRomanSurname), Part(kNativeSurname)); }

  struct Pair {
    std::u16string surname, given, nickname;
    bool native = false;
    // The nickname does not count: a script with nothing but a nickname is passed over for the
    // other one, unless that script was demanded.
    bool Empty() const { return surname.empty() && given.empty(); }
  };
  Pair FullNamePair() const {
    bool separate = (flags & kNameFormatSeparateNickname) != 0;
    // Surname, given name and nickname come from one script, so a full name does not mix the two.
    // When the nickname is wanted separately, the given name is kept from being replaced by it, or
    // it would appear twice.
    auto pair = [&](bool roman) {
      Pair p{Part(roman ? kRomanSurname : kNativeSurname), Given(roman, !separate), u"", !roman};
      if (separate) p.nickname = Part(roman ? kRomanNickname : kNativeNickname);
      return p;
    };
    Pair roman = pair(true), native = pair(false);
    if (romanFirst) return roman.Empty() && !romanOnly ? native : roman;
    return native.Empty() && !nativeOnly ? roman : native;
  }
  std::u16string FullName() const {
    Pair p = FullNamePair();
    // Computes the template line from what is missing. Surname and given name without a nickname
    // give 1 + 1 = 2, which is "/2/ /1/" in the built-in texts, and with the surname first 10,
    // "/1/, /2/". A nickname alone gives 5 + 2 = 7. With all three empty the line is 8 or 16,
    // which are blank there. The order of these lines must not change without this sum.
    uint32_t line = p.surname.empty() ? 5 : 1;
    if (p.given.empty()) line += 2;
    if (p.nickname.empty()) line += 1;
    if ((flags & kNameFormatSurnameFirst) != 0) line += 8;
    if (p.native && (formatterFlags & 0x1) == 0) line += kNativeLinesOffset;
    return Generate(line, p.surname, p.given, p.nickname);
  }
  std::u16string ConstructSortName(const std::u16string& surname, const std::u16string& given) const {
    // A line feed separates two parts that are both present; a single part stands alone without
    // one. Formatter flag 0x200 puts the given name before the surname.
    if (surname.empty()) return given;
    if (given.empty()) return surname;
    return (formatterFlags & 0x200) != 0 ? given + u"\n" + surname : surname + u"\n" + given;
  }
  std::u16string ExplicitSortName(bool person) const {
    RAMReference order = iDefaultSortOrder;
    if (order.IsNil()) return u"";
    RAMReference code = RAMReference(uint32_t(ObjectMethod(order.Value(), kLocaleCodeOperation)));
    // The sort name stored with a contact counts just while the current sort order has the locale
    // it was entered for. Any other case gives an empty name, which makes the callers fall back to
    // the ordinary name.
    if (code.IsNil() || TextCharacters(code) != Part(kSortOrderLocale)) return u"";
    return ConstructSortName(Part(kSortNameSurname), person ? Part(kSortNameGivenName) : u"");
  }
  std::u16string SortName() const {
    std::u16string name;
    // Flag 0x100 lets the explicit sort name go first. If that is empty, the surname and given
    // name of the chosen script are used.
    if ((formatterFlags & 0x100) != 0) name = ExplicitSortName(true);
    if (!name.empty()) return name;
    Pair p = FullNamePair();
    return ConstructSortName(p.surname, p.given);
  }
  std::u16string IdentifyingName() const {
    if ((formatterFlags & 0x10) != 0) return FullName();
    // One name is enough to identify a person: flag 0x20 prefers the given name, otherwise the
    // surname, and the other fills in when the preferred one is empty. With surname Lind and given
    // name Ada, the result is Ada under the flag and Lind without it. Flag 0x10 has already chosen
    // the full name above.
    bool givenFirst = (formatterFlags & 0x20) != 0;
    std::u16string romanGiven = Given(true, true), romanSurname = Part(kRomanSurname);
    std::u16string nativeGiven = Part((flags & kNameFormatNicknameForGiven) != 0 ? kNativeNickname : kNativeGivenName);
    std::u16string nativeSurname = Part(kNativeSurname);
    auto either = [](const std::u16string& a, const std::u16string& b) { return a.empty() ? b : a; };
    std::u16string roman = givenFirst ? either(romanGiven, romanSurname) : either(romanSurname, romanGiven);
    std::u16string native = givenFirst ? either(nativeGiven, nativeSurname) : either(nativeSurname, nativeGiven);
    return ByScript(roman, native);
  }
  std::u16string SalutationName() const {
    std::u16string name;
    // Tries the full name under flag 0x10, then the given name under 0x20, then the surname. Each
    // step runs while the name is still empty, so both flags may be set.
    if ((formatterFlags & 0x10) != 0) name = FullName();
    if (name.empty() && (formatterFlags & 0x20) != 0) name = GivenName();
    if (name.empty()) name = Surname();
    return Generate(Wrapper(kSalutationLine), name, u"", u"");
  }
  // With flag 0x1 the display and salutation lines are 17 and 18. Without it the native full-name
  // lines take 17 to 32, and the two move to 33 and 34.
  uint32_t Wrapper(uint32_t line) const { return (formatterFlags & 0x1) != 0 ? line : line + kNativeLinesOffset; }

  std::u16string Generate(uint32_t line, const std::u16string& p1, const std::u16string& p2,
                          const std::u16string& p3) const {
    // The three texts fill the places /1/, /2/ and /3/ of the line. For full names these are
    // surname, given name and nickname, in that order whatever the template's own order is.
    RAMReference templates = ReadReferenceField(formatter, kNameFormatTextsOffset);
    return TextCharacters(GenerateMessage(templates, line, TextOf(p1), TextOf(p2), TextOf(p3), nilObject));
  }

  RAMReference formatter, contact, partsText;
  uint32_t flags, formatterFlags;
  bool nativeOnly, romanOnly, romanFirst;
};

}  // namespace

std::u16string BuiltInNameFormatTexts() {
  return u"/2/ \u201C/3/\u201D /1/\n/2/ /1/\n\u201C/3/\u201D /1/\n/1/\n/2/ \u201C/3/\u201D\n/2/\n\u201C/3/\u201D\n\n"
         u"/1/, /2/ \u201C/3/\u201D\n/1/, /2/\n/1/, \u201C/3/\u201D\n/1/\n/2/ \u201C/3/\u201D\n/2/\n\u201C/3/\u201D\n\n"
         u"/1/ (/2/)\n/1/";
}

RAMReference SystemNameFormatter_FormatName(RAMReference self, RAMReference contact, uint32_t flags) {
  if (self.IsNil()) return nilObject;
  Naming naming(self, contact, flags);
  uint32_t kind = flags & kNameFormatKindMask;
  std::u16string name;
  // A kind outside the known range gives nil, unlike a known kind whose name is empty, which gives
  // an empty text. It also leaves the salutation as the one kind that can reach the default below.
  if (kind < kFullNameKind || kind > kSalutationNameKind) return nilObject;
  if (FullContact_Category(contact) == kCategoryPerson) {
    switch (kind) {
      case kFullNameKind: name = naming.FullName(); break;
      case kGivenNameKind: name = naming.GivenName(); break;
      case kSurnameKind: name = naming.Surname(); break;
      case kSortNameKind: name = naming.SortName(); break;
      case kIdentifyingNameKind: name = naming.IdentifyingName(); break;
      default: name = naming.SalutationName(); break;
    }
  } else {
    if (kind == kSortNameKind && (naming.formatterFlags & 0x100) != 0) name = naming.ExplicitSortName(false);
    // A contact that is not a person has its company name for every kind. The explicit sort name
    // comes first when the sort kind is asked for and flag 0x100 is set.
    if (name.empty()) name = naming.ByScript(naming.Part(kRomanCompanyName), naming.Part(kNativeCompanyName));
  }
  uint32_t number = FullContact_DisambiguatingInteger(contact);
  if ((flags & kNameFormatDisplay) != 0 && number != 0)
    name = naming.Generate(naming.Wrapper(kDisplayLine), name, Decimal(number), u"");
  return NewTextOf(name);
}

BrokenName BreakName(const std::u16string& name, bool split, bool atLastSpace, bool surnameFirst, bool singleIsSurname) {
  size_t first = 0, last = name.size();
  while (first < last && CharacterIsWhitespace(name[first])) ++first;
  while (last > first && CharacterIsWhitespace(name[last - 1])) --last;
  std::u16string text = name.substr(first, last - first);
  BrokenName whole = singleIsSurname ? BrokenName{text, u""} : BrokenName{u"", text};
  // After trimming, both ends are not whitespace, so a split needs at least three characters. The
  // test also keeps size() - 2 below from wrapping around for shorter names, the empty one
  // included.
  if (!split || text.size() < 3) return whole;
  size_t at = 0;
  if (atLastSpace) {
    // Index 0 is never whitespace after the trimming, so at == 0 can stand for "not found". For
    // "Ann Mary Lind" this search finds 8 and the forward one finds 3, giving "Ann Mary" and
    // "Lind" or "Ann" and "Mary Lind".
    for (size_t i = text.size() - 2; i >= 1 && at == 0; --i)
      if (CharacterIsWhitespace(text[i])) at = i;
  } else {
    for (size_t i = 1; i <= text.size() - 2 && at == 0; ++i)
      if (CharacterIsWhitespace(text[i])) at = i;
  }
  if (at == 0) return whole;
  std::u16string before = text.substr(0, at), after = text.substr(at + 1);
  // The surname is the first field of the result, so the halves are swapped when the given name
  // was written first.
  return surnameFirst ? BrokenName{before, after} : BrokenName{after, before};
}

RAMReference SystemNameFormatter_ParseName(RAMReference self, uint32_t category, RAMReference name) {
  if (self.IsNil()) return nilObject;
  uint32_t formatterFlags = ReadWordField(self, kNameFormatterFlagsOffset);
  std::u16string lines[kLastNamePart + 1];
  std::u16string characters = TextCharacters(name);
  bool native = HasNonRomanCharacters(name);
  if (category == kCategoryPerson) {
    // Four bits hold the splitting rules, at 15-12 for Roman names and 19-16 for native ones:
    // split at all, split at the last space, surname first, and single word is a surname. Flags
    // 0xB000 give the bits 0xB, so "Ann Mary Lind" becomes surname "Lind" and given name "Ann
    // Mary".
    uint32_t bits = (formatterFlags >> (native ? 16 : 12)) & 0xF;
    BrokenName broken = BreakName(characters, bits & 1, bits & 2, bits & 4, bits & 8);
    lines[native ? kNativeSurname : kRomanSurname] = broken.surname;
    lines[native ? kNativeGivenName : kRomanGivenName] = broken.given;
  } else {
    // A company name is kept whole and untrimmed, under the part number of its script.
    lines[native ? kNativeCompanyName : kRomanCompanyName] = characters;
  }
  std::u16string text;
  // A line feed is added even between empty parts, so that line n is always part n for
  // Naming::Part. Element 0 of the array stays unused.
  for (uint32_t part = 1; part <= kLastNamePart; ++part) {
    if (part > 1) text += u'\n';
    text += lines[part];
  }
  return NewTextOf(text);
}

void SystemNameFormatter_EnterNamePart(RAMReference self, RAMReference contact, uint32_t part, const std::u16string& text) {
  // Under flag 0x2 the contact keeps one set of names: each native part listed goes to its Roman
  // counterpart, and other parts keep their number. Naming reads accordingly, answering a demand
  // for native names from the Roman parts.
  if (!self.IsNil() && (ReadWordField(self, kNameFormatterFlagsOffset) & 0x2) != 0) {
    switch (part) {
      case kNativeGivenName: part = kRomanGivenName; break;
      case kNativeSurname: part = kRomanSurname; break;
      case 10: part = 8; break;
      case 11: part = 9; break;
      case kNativeCompanyName: part = kRomanCompanyName; break;
      case kNativeNickname: part = kRomanNickname; break;
      default: break;
    }
  }
  FullContact_SetNamePart(contact, part, text);
}

RAMReference SystemNameFormatter_FormatNameParts(RAMReference self, RAMReference parts, uint32_t flags, bool isPerson) {
  if (self.IsNil()) return nilObject;
  uint32_t kind = flags & kNameFormatKindMask;
  if (kind < kFullNameKind || kind > kSalutationNameKind) return nilObject;
  // The nil contact makes Naming read the parts text. The text carries neither a category nor a
  // disambiguating number, so the caller says whether it is a person, and the display flag adds no
  // number here.
  Naming naming(self, nilObject, flags, parts);
  std::u16string name;
  if (!isPerson) {
    name = naming.ByScript(naming.Part(kRomanCompanyName), naming.Part(kNativeCompanyName));
  } else {
    switch (kind) {
      case kFullNameKind: name = naming.FullName(); break;
      case kGivenNameKind: name = naming.GivenName(); break;
      case kSurnameKind: name = naming.Surname(); break;
      case kSortNameKind: {
        // The sort name comes from the name pair alone. The explicit sort name that SortName may
        // try first belongs to a contact.
        Naming::Pair pair = naming.FullNamePair();
        name = naming.ConstructSortName(pair.surname, pair.given);
        break;
      }
      case kIdentifyingNameKind: name = naming.IdentifyingName(); break;
      default: name = naming.SalutationName(); break;
    }
  }
  return NewTextOf(name);
}

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_ParseName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemNameFormatter_ParseName(Ref(s), W(a.words[0]), Ref(a.words[1])).Value();
     },
     "SystemNameFormatter_ParseName"},
    {operation_FormatName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SystemNameFormatter_FormatName(Ref(s), Ref(a.words[0]), W(a.words[1])).Value();
     },
     "SystemNameFormatter_FormatName"},
    {operation_EnterNamePart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SystemNameFormatter_EnterNamePart(Ref(s), Ref(a.words[0]), W(a.words[1]), TextCharacters(Ref(a.words[2])));
       return 0;
     },
     "SystemNameFormatter_EnterNamePart"},
    {operation_FormatNameParts.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The person flag is taken from the low byte of its word, so a word of 0x100 reads as
       // false.
       return SystemNameFormatter_FormatNameParts(Ref(s), Ref(a.words[0]), W(a.words[1]), uint8_t(a.words[2]) != 0)
           .Value();
     },
     "SystemNameFormatter_FormatNameParts"},
    // The field accessors, which the image makes itself.
    {operation_LocaleCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), kNameFormatterLocaleCodeOffset).Value();
     },
     nullptr},
};
// Numbered from the same first code word as the installing call below, so the operations and the
// installed routines stay in step.
constexpr auto kEntries = MethodEntries(kMethods, kSystemNameFormatterFirst);

}  // namespace

std::span<const SystemMethod> SystemNameFormatterOperations() { return kEntries; }
void InstallSystemNameFormatterRoutines() { InstallMethods(kMethods, kSystemNameFormatterFirst); }
