// Class SystemNameFormatter: the locale's rules for the names of contacts.
// It turns a contact's stored name parts (FullContactBlocks.h numbers them)
// into the full, given, sort, identifying and salutation names, splits a
// typed name into parts, and stores parts. Its fields: the locale code
// text, the formatterFlags word that chooses among the rules, and the
// nameFormatTexts whose lines are the templates (/1/ surname, /2/ given
// name, /3/ nickname; the display-name and salutation wrappers follow the
// full-name lines).
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SystemNameFormatter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSystemNameFormatterClass = SystemNameFormatter_;
inline constexpr uint32_t kSystemNameFormatterFixedWords = 3;
inline constexpr uint32_t kNameFormatterLocaleCodeOffset = 0;
inline constexpr uint32_t kNameFormatterFlagsOffset = 4;
inline constexpr uint32_t kNameFormatTextsOffset = 8;
static_assert(_SystemNameFormatter_localeCode_fixedOffset_ == kNameFormatterLocaleCodeOffset &&
              _SystemNameFormatter_formatterFlags_fixedOffset_ == kNameFormatterFlagsOffset &&
              _SystemNameFormatter_nameFormatTexts_fixedOffset_ == kNameFormatTextsOffset);
// The built-in locale's formatterFlags.
inline constexpr uint32_t kBuiltInNameFormatterFlags = 0x003030A3;

// Format flags: the kind in the low byte (and bits 27-24), then variants.
inline constexpr uint32_t kNameFormatKindMask = 0x0F0000FF;
inline constexpr uint32_t kFullNameKind = 1, kGivenNameKind = 2, kSurnameKind = 3, kSortNameKind = 4,
                          kIdentifyingNameKind = 5, kSalutationNameKind = 6;
inline constexpr uint32_t kNameFormatDisplay = 0x100;
inline constexpr uint32_t kNameFormatSurnameFirst = 0x200;
inline constexpr uint32_t kNameFormatRequireRoman = 0x400;
inline constexpr uint32_t kNameFormatRequireNative = 0x800;
inline constexpr uint32_t kNameFormatNicknameForGiven = 0x1000;
inline constexpr uint32_t kNameFormatSeparateNickname = 0x10000;

// The name formatter the contacts ask (nil until the locale binds it).
extern RAMReference iDefaultNameFormatter;

// The built-in locale's templates, one line each.
std::u16string BuiltInNameFormatTexts();

// The name of the kind the flags ask for, as a new text; nil for a kind
// other than 1 to 6 and for no formatter.
RAMReference SystemNameFormatter_FormatName(RAMReference self, RAMReference contact, uint32_t flags);
// The same names from a name-parts text (line n part n), without a display
// number; a non-person gets its company name.
RAMReference SystemNameFormatter_FormatNameParts(RAMReference self, RAMReference parts, uint32_t flags, bool isPerson);
// A new text of 15 lines, line n holding part n of the typed name.
RAMReference SystemNameFormatter_ParseName(RAMReference self, uint32_t category, RAMReference name);
// Stores a part (native parts as Roman ones where the locale has no script
// of its own).
void SystemNameFormatter_EnterNamePart(RAMReference self, RAMReference contact, uint32_t part, const std::u16string& text);

// The split of a name into surname and given name.
struct BrokenName {
  std::u16string surname;
  std::u16string given;
};
BrokenName BreakName(const std::u16string& name, bool split, bool atLastSpace, bool surnameFirst, bool singleIsSurname);

std::span<const SystemMethod> SystemNameFormatterOperations();
void InstallSystemNameFormatterRoutines();
