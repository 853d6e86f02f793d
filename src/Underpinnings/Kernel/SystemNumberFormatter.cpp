/*
 * Reads a formatter object's fields into a plain settings struct and puts the number formatting
 * and scanning rules behind ten native routines. Each routine reads the settings afresh from its
 * formatter, unpacks its argument words, calls one rule function, and then wraps the result as a
 * text object or writes it through host pointers. No settings are kept between calls, so a changed
 * field or currency counts from the next call on. Host code without a formatter at hand gets the
 * same settings from the global default, once there is one. The routines become reachable through
 * the installer at the end, which registers their code and their names.
 */
#include "Underpinnings/Kernel/SystemNumberFormatter.h"

#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

// constinit guarantees initialization at compile time, so code run by other static initializers
// can already test this reference.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultNumberFormatter;

namespace {

using namespace number_formatter_fields;
using native_routine_table::A;
using number_arguments::Double;
using number_arguments::DoubleWord;
using number_arguments::Out;
using number_arguments::Signed;
using native_routine_table::Ref;
using native_routine_table::W;

}  // namespace

// The fields are read through the field accessors, not as raw words: a
// formatter of the system image holds its texts and currency as references
// into the image, which become usable only as the accessors answer them.
NumberFormatterSettings ReadNumberFormatterSettings(RAMReference formatter) {
  NumberFormatterSettings settings;
  settings.formatterFlags = ReadWordField(formatter, kFormatterFlags);
  // The order here is the order of the characters in the object, so it must change together with
  // the field layout. Entry 1, the decimal separator, is read from offset 12 + 2 * 1 = 14, and
  // entry 10, the fill character, from offset 32.
  char16_t* characters[kCharacterCount] = {
      &settings.digit0,          &settings.decimalSeparator,           &settings.thousandsSeparator,
      &settings.thousandthsSeparator, &settings.exponentSeparator, &settings.alternateExponentSeparator,
      &settings.minusSign,       &settings.openParenthesis,            &settings.closeParenthesis,
      &settings.spaceCharacter,  &settings.fillCharacter};
  for (uint32_t i = 0; i < kCharacterCount; ++i)
    *characters[i] = char16_t(ReadHalfwordField(formatter, kCharacters + 2 * i));
  // The currency is optional: without an object there, its three settings keep the values the
  // struct starts with.
  const RAMReference currency = ReadReferenceField(formatter, kCurrency);
  if (Object_HasObject(currency.Value())) {
    // These offsets count from the currency's own fields and overlap the formatter's: 8 is the
    // default precision here but the flags in the formatter. Reading from the wrong object would
    // compile and give a wrong value.
    settings.currencySymbol = TextCharacters(ReadReferenceField(currency, kCurrencySymbol));
    settings.currencySubUnits = ReadWordField(currency, kCurrencySubUnits);
    settings.defaultPrecision = ReadWordField(currency, kDefaultPrecision);
  }
  // A nil text in any of these three fields reads as an empty string, so a formatter may leave
  // them out.
  settings.numberWords = TextCharacters(ReadReferenceField(formatter, kNumberWords));
  settings.specialNumberValues = TextCharacters(ReadReferenceField(formatter, kSpecialNumberValues));
  settings.lettersText = TextCharacters(ReadReferenceField(formatter, kLettersText));
  return settings;
}

std::optional<NumberFormatterSettings> DefaultNumberFormatterSettings() {
  // A missing formatter is an expected state, answered with nothing rather than with made-up
  // settings; callers have to test the optional before using it.
  if (!Object_HasObject(iDefaultNumberFormatter.Value())) {
    if constexpr (kSimulatorBuild) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugWarning(
          "iDefaultNumberFormatter is nilObject. Probably no locale package installed yet. The system locale "
          "package must be the first to install.");
    }
    return std::nullopt;
  }
  return ReadNumberFormatterSettings(iDefaultNumberFormatter);
}

// Only an absent string gives nil. A string that is present but empty still goes to the text layer
// as a request for a text of zero characters.
RAMReference NewTextOrNil(const std::optional<std::u16string>& characters) {
  return characters ? NewTextOfCharacters(*characters) : nilObject;
}

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SystemNumberFormatter_FormatInteger", SystemRoutineCode::NumberFormatterCode(0)},
    {"SystemNumberFormatter_FormatFixed", SystemRoutineCode::NumberFormatterCode(1)},
    {"SystemNumberFormatter_ScanInteger", SystemRoutineCode::NumberFormatterCode(2)},
    {"SystemNumberFormatter_ScanFixed", SystemRoutineCode::NumberFormatterCode(3)},
    {"SystemNumberFormatter_ValidCharacter", SystemRoutineCode::NumberFormatterCode(4)},
    {"SystemNumberFormatter_DecimalSeparator", SystemRoutineCode::NumberFormatterCode(5)},
    {"SystemNumberFormatter_FormatDouble", SystemRoutineCode::NumberFormatterCode(6)},
    {"SystemNumberFormatter_FormatDoubleSeparateExponent", SystemRoutineCode::NumberFormatterCode(7)},
    {"SystemNumberFormatter_ScanDouble", SystemRoutineCode::NumberFormatterCode(8)},
    {"SystemNumberFormatter_FormatFromNumberParts", SystemRoutineCode::NumberFormatterCode(9)},
};

// The code numbers here and in kRoutineNames must agree: a routine that is renumbered or added
// needs both entries, or its name is bound to other code.
void InstallSystemNumberFormatterRoutines() {
  using namespace number_formatter;
  using SystemRoutineCode::NumberFormatterCode;
  // Each entry pairs a code word with a lambda without captures, taking the receiver, the argument
  // words and a third word that is ignored here. The table is static, so it outlives this call.
  static const native_routine_table::Routine routines[] = {
      {NumberFormatterCode(0),  // FormatInteger (magnitude, negative, flags)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         // The sign travels apart from the magnitude, which leaves all 32 bits for the digits; any
         // nonzero second word means negative.
         return NewTextOrNil(FormatInteger(f, W(a.words[0]), W(a.words[1]) != 0, W(a.words[2]))).Value();
       }},
      {NumberFormatterCode(1),  // FormatFixed (value, minimum, maximum, flags)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const uint32_t flags = W(a.words[3]);
         // Just these three flags are accepted. Any other bit fails the check before the formatter
         // is read.
         TAVEL_CHECK((flags & ~(kNumberFormatOmitThousandsSeparators | kNumberFormatAllowThousandthsSeparators |
                                kNumberFormatEnforceWesternDigits)) == 0);
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         return NewTextOfCharacters(FormatFixed(f, Signed(a.words[0]), W(a.words[1]), W(a.words[2]), flags)).Value();
       }},
      {NumberFormatterCode(2),  // ScanInteger (text, out magnitude, out negative)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         // Scanning goes into locals first, so when nothing was scanned the caller's two words
         // keep their old contents and the answer is 0.
         uint32_t magnitude = 0;
         bool negative = false;
         const uint32_t used = ScanInteger(f, TextCharacters(Ref(a.words[0])), magnitude, negative);
         if (used != 0) {
           Out<uint32_t>(a.words[1]) = magnitude;
           // The flag is stored as a full 32-bit word, 0 or 1, so the caller must provide four
           // bytes and not a bool.
           Out<uint32_t>(a.words[2]) = negative;
         }
         return used;
       }},
      {NumberFormatterCode(3),  // ScanFixed (text, out value)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         int32_t value = 0;
         const uint32_t used = ScanFixed(f, TextCharacters(Ref(a.words[0])), value);
         // As with integers, the out value is written only after a successful scan.
         if (used != 0) Out<int32_t>(a.words[1]) = value;
         return used;
       }},
      {NumberFormatterCode(4),  // ValidCharacter (character, flags, sign allowed)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         // The cast keeps the low 16 bits of the word: 0x10041 is tested as 0x0041.
         return ValidCharacter(f, char16_t(W(a.words[0])), W(a.words[1]), W(a.words[2]) != 0);
       }},
      {NumberFormatterCode(5),  // DecimalSeparator (flags)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         return NewTextOfCharacters(DecimalSeparator(f, W(a.words[0]))).Value();
       }},
      {NumberFormatterCode(6),  // FormatDouble (value, width, precision, significant, flags)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         // The value fills one host-width word with its bit pattern, not a converted number: 1.0
         // arrives as 0x3FF0000000000000. The width therefore already stands in word 1.
         return NewTextOfCharacters(FormatDouble(f, Double(a.words[0]), Signed(a.words[1]),
                                                 Signed(a.words[2]), Signed(a.words[3]), W(a.words[4])))
             .Value();
       }},
      {NumberFormatterCode(7),  // FormatDoubleSeparateExponent (..., out mantissa, out exponent)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         const DoubleNumeral numeral = FormatDoubleSeparateExponent(
             f, Double(a.words[0]), Signed(a.words[1]), Signed(a.words[2]), Signed(a.words[3]), W(a.words[4]));
         // Both outs are written on every call, so both pointers must be valid; a part the rules
         // leave out arrives as nil.
         Out<uint32_t>(a.words[5]) = NewTextOrNil(numeral.mantissa).Value();
         Out<uint32_t>(a.words[6]) = NewTextOrNil(numeral.exponent).Value();
         return 0;
       }},
      {NumberFormatterCode(8),  // ScanDouble (text, out value)
       [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(self));
         double value = 0;
         const uint32_t used = ScanDouble(f, TextCharacters(Ref(a.words[0])), value);
         // This writes eight bytes, unlike the 32-bit outs of the other scans.
         if (used != 0) Out<double>(a.words[1]) = value;
         return used;
       }},
      {NumberFormatterCode(9),  // FormatFromNumberParts (formatter, parts, flags), an intrinsic
       [](ArgumentWord formatter, A a, uint32_t) -> ArgumentWord {
         const NumberFormatterSettings f = ReadNumberFormatterSettings(Ref(formatter));
         // The parts are read in place through a host pointer, which must stay valid for the whole
         // call.
         return NewTextOfCharacters(FormatFromNumberParts(f, Out<const NumberParts>(a.words[0]), W(a.words[1])))
             .Value();
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
