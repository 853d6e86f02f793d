// The system locale (class SystemLocale; the object iSystemLocale): the
// language and country the device is set up for, and the page and writing
// defaults that go with them.
//
// Fields, one word each:
//   0  localeNames    a text of four lines: 1 the language's name, 2 the
//                     country's name, 3 the ISO 639 language code, 4 the
//                     ISO 3166 country code
//   4  flags from the most significant bit: usesMetricSystem,
//      bookSpinesBottomToTop
//   8  defaultPageWidth   12 defaultPageHeight
//   16 defaultLineDirection (high half), defaultPageDirection (low half)
// The flags and numbers are read through automatic getters.
//
// The class number is provisional (the class is not numbered yet); the
// registry marks it so.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "SystemLocale.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
// LocaleCode is declared by the mixin of every object of a locale.
#define TAVEL_GENERATED_HEADER "HasLocale.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSystemLocaleClass = SystemLocale_;  // provisional

inline constexpr OperationNumber kCountryNameOperation = operation_CountryName;
inline constexpr OperationNumber kLocaleInstallIntoOperation{0xbd8};
inline constexpr OperationNumber kLanguageNameOperation = operation_LanguageName;
inline constexpr OperationNumber kISO639LanguageCodeOperation = operation_ISO639LanguageCode;
inline constexpr OperationNumber kISO3166CountryCodeOperation = operation_ISO3166CountryCode;
inline constexpr OperationNumber kBookSpinesBottomToTopOperation = operation_BookSpinesBottomToTop;
inline constexpr OperationNumber kUsesMetricSystemOperation = operation_UsesMetricSystem;
inline constexpr OperationNumber kDefaultPageWidthOperation = operation_DefaultPageWidth;
inline constexpr OperationNumber kDefaultPageHeightOperation = operation_DefaultPageHeight;
inline constexpr OperationNumber kDefaultLineDirectionOperation = operation_DefaultLineDirection;
inline constexpr OperationNumber kDefaultPageDirectionOperation = operation_DefaultPageDirection;
inline constexpr OperationNumber kLocaleCodeOperation = operation_LocaleCode;

class SystemLocaleFields {
 public:
  static constexpr RecordField<uint32_t> localeNamesOffset{_SystemLocale_localeNames_fixedOffset_};
  // The flag word; its first byte holds usesMetricSystem and
  // bookSpinesBottomToTop from the most significant bit.
  static constexpr RecordField<uint32_t> flagsOffset{TAVEL_FIELD_BYTE(_SystemLocale_usesMetricSystem_fixedOffset_)};
  static constexpr uint8_t kUsesMetricSystemBit = 0x80;
  static constexpr uint8_t kBookSpinesBottomToTopBit = 0x40;
  static constexpr RecordField<uint32_t> defaultPageWidthOffset{_SystemLocale_defaultPageWidth_fixedOffset_};
  static constexpr RecordField<uint32_t> defaultPageHeightOffset{_SystemLocale_defaultPageHeight_fixedOffset_};
  static constexpr RecordField<uint16_t> defaultLineDirectionOffset{_SystemLocale_defaultLineDirection_fixedOffset_};
  static constexpr RecordField<uint16_t> defaultPageDirectionOffset{_SystemLocale_defaultPageDirection_fixedOffset_};
  static constexpr uint32_t size = _SystemLocale_fixedOffset_ + _SystemLocale_leafSize_;
  static constexpr uint32_t fieldWords = size / 4;
};
static_assert(RecordFieldsFit(SystemLocaleFields::size, SystemLocaleFields::localeNamesOffset,
                              SystemLocaleFields::flagsOffset, SystemLocaleFields::defaultPageWidthOffset,
                              SystemLocaleFields::defaultPageHeightOffset, SystemLocaleFields::defaultLineDirectionOffset,
                              SystemLocaleFields::defaultPageDirectionOffset));
static_assert(SystemLocaleFields::localeNamesOffset == 0 && SystemLocaleFields::flagsOffset == 4 &&
              SystemLocaleFields::defaultPageWidthOffset == 8 && SystemLocaleFields::defaultPageHeightOffset == 12 &&
              SystemLocaleFields::defaultLineDirectionOffset == 16 && SystemLocaleFields::defaultPageDirectionOffset == 18 &&
              SystemLocaleFields::size == 20 && SystemLocaleFields::fieldWords == 5);

extern RAMReference iSystemLocale;
// The dialing countries of the device's home and of numbers without one.
extern RAMReference iSystemDialingCountry;
extern RAMReference iDefaultDialingCountry;

// Line n of localeNames as a new text; nil when the locale has no names.
RAMReference SystemLocale_NameLine(RAMReference self, uint32_t line);
// The language code, "-" and the country code, as a new text.
RAMReference SystemLocale_LocaleCode(RAMReference self);
// Installing the locale into itself makes the dialing country of its ISO
// 3166 code the system's and the default one. A code that names no known
// country leaves both as they were.
void SystemLocale_InstallInto(RAMReference self, RAMReference target);

void InstallSystemLocaleRoutines();
