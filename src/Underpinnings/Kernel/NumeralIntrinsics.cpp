/*
 * Adapts the number functions of Math and FloatingPoint to the calling form of native routines.
 * Two tables pair a code word with a small wrapper that unpacks the argument words, calls the
 * function, and packs the answer into one word or writes it through a host pointer. Wrappers that
 * need the default formatter's settings fetch them anew on each call, so no settings are kept
 * between calls. The only state that changes here is four code words for vector arithmetic, which
 * start at zero and are set by one of the routines. Installation enters both tables, then the
 * names that refer to the same code words.
 */
#include "Underpinnings/Kernel/NumeralIntrinsics.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/Numbers/FloatingPoint.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using native_routine_table::A;
using number_arguments::Double;
using number_arguments::DoubleWord;
using number_arguments::Out;
using number_arguments::Signed;
using native_routine_table::Ref;
using native_routine_table::W;
using SystemRoutineCode::FloatingPointCode;
using SystemRoutineCode::MathCode;


// Answers the new text's reference as an argument word. This overload takes characters that are
// known to exist, so an empty string still goes through NewTextOfCharacters.
ArgumentWord Text(const std::u16string& characters) { return NewTextOfCharacters(characters).Value(); }
// Chosen for the functions that may have no numeral to give. The optional is passed on whole,
// which keeps "no numeral" distinct from an empty one.
ArgumentWord Text(const std::optional<std::u16string>& characters) { return NewTextOrNil(characters).Value(); }

// A localised numeral of one unsigned or signed argument.
template <std::optional<std::u16string> (*Form)(const NumberFormatterSettings*, uint32_t)>
ArgumentWord UnsignedNumeral(ArgumentWord n, A, uint32_t) {
  // The numeral function is a template argument, so each instance is a plain function that the
  // table can point to. The settings are a local copy, and the pointer made from it below is good
  // only until this wrapper returns.
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  // A missing formatter is passed on as a null pointer and not caught here: each Form has to
  // accept null and decide what to answer.
  return Text(Form(f ? &*f : nullptr, W(n)));
}
// Differs from UnsignedNumeral only in how it reads the word: 0xFFFFFFFF reaches Form as -1 here
// and as 4294967295 there. Choosing the wrong one of the two shows up only for values from
// 0x80000000 up.
template <std::optional<std::u16string> (*Form)(const NumberFormatterSettings*, int32_t)>
ArgumentWord SignedNumeral(ArgumentWord n, A, uint32_t) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  return Text(Form(f ? &*f : nullptr, Signed(n)));
}

// Widens each byte to one character, without decoding multi-byte sequences. The step through
// uint8_t matters where char is signed: byte 0xE9 becomes 0x00E9, while a direct conversion would
// give 0xFFE9.
std::u16string LiteralCharacters(const char* literal) {
  std::u16string characters;
  // A null literal gives an empty string, the same as a literal whose first byte is zero.
  if (literal != nullptr)
    for (const char* c = literal; *c != 0; ++c) characters.push_back(char16_t(uint8_t(*c)));
  return characters;
}

// In each wrapper the first parameter is the receiver word, and r.words holds the arguments after
// it, counted from 0. Signed 32-bit results are cast to uint32_t before they widen to an argument
// word, so -1 is answered as 0xFFFFFFFF with zeros above it and no sign bits in the upper half.
// The numbers given to MathCode must agree with kRoutineNames below, since that table binds names
// to these same codes.
const native_routine_table::Routine kMathRoutines[] = {
    {MathCode(0), [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return uint32_t(math::MaxLong(Signed(a), Signed(r.words[0]))); }},
    {MathCode(1), [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return uint32_t(math::MinLong(Signed(a), Signed(r.words[0]))); }},
    {MathCode(2),
     [](ArgumentWord v, A r, uint32_t) -> ArgumentWord {
       // The value to pin is the receiver word, and the two bounds follow as arguments 0 and 1.
       // All three are read as signed.
       return uint32_t(math::PinLong(Signed(v), Signed(r.words[0]), Signed(r.words[1])));
     }},
    {MathCode(3), &UnsignedNumeral<math::NumberAsLetters>},
    {MathCode(4),
     [](ArgumentWord literal, A r, uint32_t) -> ArgumentWord {
       // The receiver word is itself the host pointer to the bytes. They are copied into a string
       // before the number is joined to them, so the literal need only stay valid for this call.
       return Text(math::NumberedTextFromLiteral(LiteralCharacters(reinterpret_cast<const char*>(literal)), W(r.words[0])));
     }},
    {MathCode(5), [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return uint32_t(FixedMul(Signed(a), Signed(b.words[0]))); }},
    {MathCode(6), [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return uint32_t(FixedDiv(Signed(a), Signed(b.words[0]))); }},
    {MathCode(7), [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return uint32_t(math::IntToFixed(Signed(n))); }},
    {MathCode(8), [](ArgumentWord f, A, uint32_t) -> ArgumentWord { return uint32_t(math::FixedToInt(Signed(f))); }},
    {MathCode(9), &SignedNumeral<math::PlainNumeralFromSigned>},
    {MathCode(10), &UnsignedNumeral<math::NumberTo2Text>},
    {MathCode(11), &UnsignedNumeral<math::Numeral>},
    {MathCode(12), &UnsignedNumeral<math::NumeralInKBytes>},
    {MathCode(13), &SignedNumeral<math::NumeralFromSigned>},
    {MathCode(14), [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return Text(math::Hex8Numeral(W(n))); }},
    {MathCode(15),
     [](ArgumentWord value, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       return Text(math::NumeralFromFixed(f ? &*f : nullptr, Signed(value), W(r.words[0]), W(r.words[1]), W(r.words[2])));
     }},
    {MathCode(16), [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return Text(math::NumeralFromMicron(Signed(n))); }},
    {MathCode(17),
     [](ArgumentWord n, A r, uint32_t) -> ArgumentWord {
       // Read as unsigned, so a negative count such as -1 arrives as 4294967295 and is caught by
       // the upper limit of the check below.
       const uint32_t digits = W(r.words[0]);
       // The check is compiled into simulator builds only and does no more than warn: the call
       // goes on with the digit count unchanged, so HexNumeral receives values outside 1 to 8 in
       // every build.
       if constexpr (kSimulatorBuild) {
         if (digits == 0 || digits > 8) {
           NoteDebugMessageLocation(__FILE__, __LINE__);
           // The cast matches the %d in the message, so a count passed as -1 is also printed as
           // -1.
           DebugWarning("HexNumeral called with %d digits. 1-8 are allowed.", int(digits));
         }
       }
       return Text(math::HexNumeral(W(n), digits));
     }},
    {MathCode(18), &UnsignedNumeral<math::NumberAsWords>},
    {MathCode(19),
     [](ArgumentWord text, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       uint32_t n = 0;
       // The scan fills a local, and the caller's word is written only after it succeeds. On
       // failure the answer is false and the caller's word keeps its old value. The signed and
       // fixed-point scans below follow the same rule.
       if (math::UnsignedFromNumeral(f ? &*f : nullptr, TextCharacters(Ref(text)), n) == 0) return false;
       Out<uint32_t>(r.words[0]) = n;
       return true;
     }},
    {MathCode(20),
     [](ArgumentWord text, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       int32_t n = 0;
       if (math::SignedFromNumeral(f ? &*f : nullptr, TextCharacters(Ref(text)), n) == 0) return false;
       Out<int32_t>(r.words[0]) = n;
       return true;
     }},
    {MathCode(21),
     [](ArgumentWord text, A r, uint32_t) -> ArgumentWord {
       // Hexadecimal scanning takes no formatter settings. The caller's word goes straight to the
       // scanner with no local between, so what it holds after a failed scan is decided by
       // UnsignedFromHexNumeral.
       return math::UnsignedFromHexNumeral(TextCharacters(Ref(text)), Out<uint32_t>(r.words[0]));
     }},
    {MathCode(22),
     [](ArgumentWord text, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       int32_t value = 0;
       if (math::FixedFromNumeral(f ? &*f : nullptr, TextCharacters(Ref(text)), value) == 0) return false;
       Out<int32_t>(r.words[0]) = value;
       return true;
     }},
    {MathCode(23), [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return math::MaxULong(W(a), W(r.words[0])); }},
    {MathCode(24), [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return math::MinULong(W(a), W(r.words[0])); }},
    {MathCode(25), [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return uint32_t(math::AbsLong(Signed(n))); }},
    {MathCode(26),
     [](ArgumentWord value, A r, uint32_t) -> ArgumentWord {
       // The NumberParts record belongs to the caller and is filled in place through its host
       // pointer, so the 0 answered below carries no information.
       math::FormatFixedIntoNumberParts(Signed(value), W(r.words[0]), W(r.words[1]), Out<NumberParts>(r.words[2]));
       return 0;
     }},
    {MathCode(27),
     [](ArgumentWord magnitude, A r, uint32_t) -> ArgumentWord {
       // The sign travels apart from the magnitude, as a flag for which any nonzero word counts as
       // true: 12 with flag 1 and 12 with flag 2 are formatted alike.
       math::FormatIntegerIntoNumberParts(W(magnitude), W(r.words[0]) != 0, Out<NumberParts>(r.words[1]));
       return 0;
     }},
    {MathCode(28),
     [](ArgumentWord parts, A r, uint32_t) -> ArgumentWord {
       return math::ScanFixedFromNumberParts(Out<const NumberParts>(parts), Out<int32_t>(r.words[0]));
     }},
    {MathCode(29),
     [](ArgumentWord parts, A r, uint32_t) -> ArgumentWord {
       uint32_t magnitude = 0;
       bool negative = false;
       // Magnitude and sign are both held in locals until the scan has succeeded, so a caller
       // never sees one of them updated without the other.
       if (!math::ScanIntegerFromNumberParts(Out<const NumberParts>(parts), magnitude, negative)) return false;
       Out<uint32_t>(r.words[0]) = magnitude;
       // The flag is stored as a full 32-bit word, 0 or 1. The caller must therefore provide four
       // bytes for it, not a one-byte bool.
       Out<uint32_t>(r.words[1]) = negative;
       return true;
     }},
    {MathCode(30), &UnsignedNumeral<math::PlainNumeral>},
};

// Doubles travel as their 64-bit pattern: Double unpacks an argument word and DoubleWord packs a
// result. In the two-operand entries at the end the receiver is the left operand, which matters
// for divide and subtract: receiver 6 and argument 2 give 3 and 4. The maximum uses std::fmax,
// which answers the other operand when just one of them is a NaN.
const native_routine_table::Routine kFloatingPointRoutines[] = {
    {FloatingPointCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return DoubleWord(floating_point::kPi); }},
    {FloatingPointCode(1),
     [](ArgumentWord text, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       // ScanDouble takes the settings themselves and not a pointer that may be null, so a missing
       // formatter has to be caught before f is dereferenced. The answer 0 is the same as for a
       // text that could not be scanned.
       if (!f) return 0;
       double value = 0;
       const uint32_t used = number_formatter::ScanDouble(*f, TextCharacters(Ref(text)), value);
       // The answer doubles as the success flag: with 0 the caller's double is left as it was,
       // with anything else it has been written.
       if (used != 0) Out<double>(r.words[0]) = value;
       return used;
     }},
    {FloatingPointCode(2),
     [](ArgumentWord value, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       // Nil is answered directly because FormatDouble cannot be called without settings, unlike
       // the Math functions above that accept a null pointer.
       if (!f) return nilObject.Value();
       // The same call as in FloatingPointCode(8), with the last three arguments fixed at -1, 0
       // and 0 where that routine takes them from its caller.
       return Text(number_formatter::FormatDouble(*f, Double(value), Signed(r.words[0]), -1, 0, 0));
     }},
    {FloatingPointCode(3),
     [](ArgumentWord value, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       // Starts as a default numeral, which stays as it is when there is no formatter.
       number_formatter::DoubleNumeral numeral;
       if (f)
         numeral = number_formatter::FormatDoubleSeparateExponent(*f, Double(value), Signed(r.words[0]),
                                                                  Signed(r.words[1]), Signed(r.words[2]), W(r.words[3]));
       // Both output words are written whether or not there was a formatter, so the caller never
       // finds an old reference left in them. They are arguments 4 and 5, after the four that
       // control the format, and each receives a 32-bit reference.
       Out<uint32_t>(r.words[4]) = NewTextOrNil(numeral.mantissa).Value();
       Out<uint32_t>(r.words[5]) = NewTextOrNil(numeral.exponent).Value();
       return 0;
     }},
    {FloatingPointCode(4), [](ArgumentWord v, A, uint32_t) -> ArgumentWord { return floating_point::IsInf(Double(v)); }},
    {FloatingPointCode(5), [](ArgumentWord v, A, uint32_t) -> ArgumentWord { return floating_point::IsNaN(Double(v)); }},
    {FloatingPointCode(6),
     [](ArgumentWord out, A, uint32_t) -> ArgumentWord {
       // Here the receiver word is the host address of the double to set, not a value. The routine
       // for infinity below works the same way.
       Out<double>(out) = floating_point::QuietNaN();
       return 0;
     }},
    {FloatingPointCode(7),
     [](ArgumentWord out, A, uint32_t) -> ArgumentWord {
       Out<double>(out) = floating_point::Infinity();
       return 0;
     }},
    {FloatingPointCode(8),
     [](ArgumentWord value, A r, uint32_t) -> ArgumentWord {
       const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
       if (!f) return nilObject.Value();
       return Text(number_formatter::FormatDouble(*f, Double(value), Signed(r.words[0]), Signed(r.words[1]),
                                                  Signed(r.words[2]), W(r.words[3])));
     }},
    {FloatingPointCode(9),
     [](ArgumentWord value, A r, uint32_t) -> ArgumentWord {
       // The result goes into the caller's NumberParts record and needs no formatter settings, so
       // this routine works without a default formatter, unlike the numeral routines above.
       return floating_point::FormatDoubleIntoNumberParts(Double(value), Signed(r.words[0]), Signed(r.words[1]),
                                                          Signed(r.words[2]), W(r.words[3]),
                                                          Out<NumberParts>(r.words[4]));
     }},
    {FloatingPointCode(10),
     [](ArgumentWord parts, A r, uint32_t) -> ArgumentWord {
       return floating_point::ScanDoubleFromNumberParts(Out<const NumberParts>(parts),
                                                        Out<double>(r.words[0]));
     }},
    {FloatingPointCode(11),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The four numbers must stay in step with the entries that follow in this table: 12
       // multiplies, 13 divides, 14 takes the maximum and 15 subtracts. Renumbering an entry
       // without changing its assignment here would make the global name another operation.
       // Running this again is harmless, since it stores the same values.
       floatVectorMul = FloatingPointCode(12);
       floatVectorDiv = FloatingPointCode(13);
       floatVectorMax = FloatingPointCode(14);
       floatVectorSub = FloatingPointCode(15);
       return 0;
     }},
    // The arithmetic behind the vectors: the first double is the receiver
    // word, the second the first argument.
    {FloatingPointCode(12),
     [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return DoubleWord(Double(a) * Double(r.words[0])); }},
    {FloatingPointCode(13),
     [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return DoubleWord(Double(a) / Double(r.words[0])); }},
    {FloatingPointCode(14),
     [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return DoubleWord(std::fmax(Double(a), Double(r.words[0]))); }},
    {FloatingPointCode(15),
     [](ArgumentWord a, A r, uint32_t) -> ArgumentWord { return DoubleWord(Double(a) - Double(r.words[0])); }},
};

}  // namespace

// Constant initialisation makes all four zero before any code runs. They name the arithmetic
// routines only once FloatingPointCode(11) has run, so a user of these globals has to come after
// that.
TAVEL_SYSTEM_GLOBAL constinit CodeWord floatVectorMul = 0;
TAVEL_SYSTEM_GLOBAL constinit CodeWord floatVectorDiv = 0;
TAVEL_SYSTEM_GLOBAL constinit CodeWord floatVectorMax = 0;
TAVEL_SYSTEM_GLOBAL constinit CodeWord floatVectorSub = 0;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Math_MaxLong", SystemRoutineCode::MathCode(0)},
    {"Math_MinLong", SystemRoutineCode::MathCode(1)},
    {"Math_PinLong", SystemRoutineCode::MathCode(2)},
    {"Math_NumberAsLetters", SystemRoutineCode::MathCode(3)},
    {"Math_NumberedTextFromLiteral", SystemRoutineCode::MathCode(4)},
    {"Math_FixedMul", SystemRoutineCode::MathCode(5)},
    {"Math_FixedDiv", SystemRoutineCode::MathCode(6)},
    {"Math_IntToFixed", SystemRoutineCode::MathCode(7)},
    {"Math_FixedToInt", SystemRoutineCode::MathCode(8)},
    {"Math_PlainNumeralFromSigned", SystemRoutineCode::MathCode(9)},
    {"Math_NumberTo2Text", SystemRoutineCode::MathCode(10)},
    {"Math_Numeral", SystemRoutineCode::MathCode(11)},
    {"Math_NumeralInKBytes", SystemRoutineCode::MathCode(12)},
    {"Math_NumeralFromSigned", SystemRoutineCode::MathCode(13)},
    {"Math_Hex8Numeral", SystemRoutineCode::MathCode(14)},
    {"Math_NumeralFromFixed", SystemRoutineCode::MathCode(15)},
    {"Math_NumeralFromMicron", SystemRoutineCode::MathCode(16)},
    {"Math_HexNumeral", SystemRoutineCode::MathCode(17)},
    {"Math_NumberAsWords", SystemRoutineCode::MathCode(18)},
    {"Math_UnsignedFromNumeral", SystemRoutineCode::MathCode(19)},
    {"Math_SignedFromNumeral", SystemRoutineCode::MathCode(20)},
    {"Math_UnsignedFromHexNumeral", SystemRoutineCode::MathCode(21)},
    {"Math_FixedFromNumeral", SystemRoutineCode::MathCode(22)},
    {"Math_MaxULong", SystemRoutineCode::MathCode(23)},
    {"Math_MinULong", SystemRoutineCode::MathCode(24)},
    {"Math_AbsLong", SystemRoutineCode::MathCode(25)},
    {"Math_FormatFixedIntoNumberParts", SystemRoutineCode::MathCode(26)},
    {"Math_FormatIntegerIntoNumberParts", SystemRoutineCode::MathCode(27)},
    {"Math_ScanFixedFromNumberParts", SystemRoutineCode::MathCode(28)},
    {"Math_ScanIntegerFromNumberParts", SystemRoutineCode::MathCode(29)},
    {"Math_PlainNumeral", SystemRoutineCode::MathCode(30)},
    {"FloatingPoint_ReinitializeClass", SystemRoutineCode::FloatingPointCode(11)},
    {"FloatingPoint_Pi", SystemRoutineCode::FloatingPointCode(0)},
    {"FloatingPoint_DoubleFromNumeral", SystemRoutineCode::FloatingPointCode(1)},
    {"FloatingPoint_NumeralFromDouble", SystemRoutineCode::FloatingPointCode(2)},
    {"FloatingPoint_NumeralFromDoubleSeparateExponent", SystemRoutineCode::FloatingPointCode(3)},
    {"FloatingPoint_IsInf", SystemRoutineCode::FloatingPointCode(4)},
    {"FloatingPoint_IsNaN", SystemRoutineCode::FloatingPointCode(5)},
    {"FloatingPoint_SetToNaN", SystemRoutineCode::FloatingPointCode(6)},
    {"FloatingPoint_SetToInf", SystemRoutineCode::FloatingPointCode(7)},
    {"FloatingPoint_NumeralFromDoubleControlled", SystemRoutineCode::FloatingPointCode(8)},
    {"FloatingPoint_FormatDoubleIntoNumberParts", SystemRoutineCode::FloatingPointCode(9)},
    {"FloatingPoint_ScanDoubleFromNumberParts", SystemRoutineCode::FloatingPointCode(10)},
};

void InstallNumeralIntrinsicRoutines() {
  // The two tables enter the code under its code words, and the names then refer to those same
  // code words. A routine added to a table also needs a line in kRoutineNames if it is to be bound
  // by name. FloatingPoint's routines 12 to 15 have no name there, because their code words are
  // handed out through the four globals.
  native_routine_table::RegisterSystemRoutines(kMathRoutines);
  native_routine_table::RegisterSystemRoutines(kFloatingPointRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
