// The number formatter objects: NumberFormatter (660, its one field the
// currency), the currency (426: symbol, sub-units, default precision) and
// SystemNumberFormatter (668), whose fields give the locale's characters and
// flags. The locale package installs one in iDefaultNumberFormatter; Math's
// and FloatingPoint's numerals go through it.
//
// The rules are NumberFormatting's; these operations read the object's
// fields into its settings and make texts of the results.
//
// Argument words of the operations: texts and objects are references;
// outs are host pointers (a magnitude or fixed value to a 32-bit word, a
// flag to a 32-bit word holding 0 or 1, a text to a reference word); a
// double travels as its 64-bit pattern in one host-width word, an out
// double as a host pointer to a double.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "Underpinnings/Numbers/NumberFormatting.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kNumberFormatterClass{660};
inline constexpr ClassNumber kSystemNumberFormatterClass{668};
inline constexpr ClassNumber kCurrencyClass{426};

// Field offsets from the start of a SystemNumberFormatter's fields: the
// currency (NumberFormatter's), then the formatter's own, its eleven
// characters two to a word, high half first.
namespace number_formatter_fields {
inline constexpr uint32_t kCurrency = 0;
inline constexpr uint32_t kLocaleCode = 4;
inline constexpr uint32_t kFormatterFlags = 8;
inline constexpr uint32_t kCharacters = 12;  // digit0 ... fillCharacter, 2 bytes each
inline constexpr uint32_t kCharacterCount = 11;
inline constexpr uint32_t kNumberWords = 36;
inline constexpr uint32_t kSpecialNumberValues = 40;
inline constexpr uint32_t kLettersText = 44;
inline constexpr uint32_t kSize = 48;
// A currency's fields.
inline constexpr uint32_t kCurrencySymbol = 0;
inline constexpr uint32_t kCurrencySubUnits = 4;
inline constexpr uint32_t kDefaultPrecision = 8;
inline constexpr uint32_t kCurrencySize = 12;
}  // namespace number_formatter_fields

inline constexpr OperationNumber kFormatIntegerOperation{0xb9e};
inline constexpr OperationNumber kFormatFixedOperation{0xb9f};
inline constexpr OperationNumber kScanIntegerOperation{0xba0};
inline constexpr OperationNumber kScanFixedOperation{0xba1};
inline constexpr OperationNumber kValidCharacterOperation{0xba2};
inline constexpr OperationNumber kDecimalSeparatorOperation{0xbe7};
inline constexpr OperationNumber kFormatDoubleOperation{0x137f};
inline constexpr OperationNumber kFormatDoubleSeparateExponentOperation{0x1380};
inline constexpr OperationNumber kScanDoubleOperation{0x1381};
inline constexpr OperationNumber kCurrencyOperation{0xbf3};
inline constexpr OperationNumber kSetCurrencyOperation{0xbf4};
inline constexpr OperationNumber kCurrencySymbolOperation{0xc0a};
inline constexpr OperationNumber kCurrencySubUnitsOperation{0xc0c};
inline constexpr OperationNumber kDefaultPrecisionOperation{0xc0e};
inline constexpr IntrinsicNumber kFormatFromNumberPartsIntrinsic{0x3a7};

// The locale's formatter; nil until the locale package installs one.
extern RAMReference iDefaultNumberFormatter;

// The settings in a formatter's fields (and its currency's).
NumberFormatterSettings ReadNumberFormatterSettings(RAMReference formatter);
// Those of iDefaultNumberFormatter; without one, nothing, and the simulator
// build says so in the debug log.
std::optional<NumberFormatterSettings> DefaultNumberFormatterSettings();

// The texts the formatter's rules give, made into text objects (nil for
// nothing).
RAMReference NewTextOrNil(const std::optional<std::u16string>& characters);

// Reading the argument words above.
namespace number_arguments {
using native_routine_table::Out;
inline int32_t Signed(ArgumentWord word) { return native_routine_table::I(word); }
inline double Double(ArgumentWord word) { return std::bit_cast<double>(uint64_t(word)); }
inline ArgumentWord DoubleWord(double value) { return ArgumentWord(std::bit_cast<uint64_t>(value)); }
}  // namespace number_arguments

void InstallSystemNumberFormatterRoutines();
