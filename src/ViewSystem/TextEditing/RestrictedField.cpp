/*
 * Screens text on its way into a field: the ReplaceTextData routine asks the field, through a
 * dispatched IsValidTextRun, whether the incoming characters may enter, and hands the call to the
 * inherited method only on a yes. The base class accepts every run; the digit and time classes
 * answer with a test of each character by the system's default formatters, and leave the
 * replacement itself alone. The routine tables tie these functions to their classes' code once
 * InstallRestrictedFieldRoutines has run.
 */
#include "ViewSystem/TextEditing/RestrictedField.h"

#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldKeyboard.h"
#include "Input/AcceptsTyping.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "RestrictedField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DigitField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TimeField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header's class numbers must equal the generated ones, because inherited calls name their
// class by them; a mismatch stops the build.
static_assert(kRestrictedFieldClass == RestrictedField_);
static_assert(kDigitFieldClass == DigitField_);
static_assert(kTimeFieldClass == TimeField_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsWhiteSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

// ValidCharacter of the number formatter: kind 3 (digits, white space and
// the thousands separator), no sign.
constexpr uint32_t kDigitsAndSeparators = 3;
// The keyboards' numeric character set.
constexpr uint32_t kNumericCharacterSet = 2;

}  // namespace

bool RestrictedField_AcceptsRun(RAMReference field, const char16_t* characters, uint32_t count, RAMReference mark) {
  // Only the low byte of the returned word is the answer, so higher bits cannot turn a no into a
  // yes.
  return (ObjectMethod(field.Value(), operation_IsValidTextRun, Arguments(HostWord(characters), count, mark.Value())) &
          0xFF) != 0;
}

bool DigitField_IsValidTextRun(const char16_t* characters, uint32_t count) {
  // Read once, so the same formatter judges the whole run. An empty run, as in a plain deletion,
  // passes without asking it.
  const RAMReference formatter = iDefaultNumberFormatter;
  return EveryCharacter(characters, count, [formatter](char16_t c) {
    // Without a formatter "12 5" passes, while "12a" fails at the 'a' and the whole run is
    // refused.
    if (!Exists(formatter)) return IsDigit(c) || IsWhiteSpace(c);
    return (ObjectMethod(formatter.Value(), operation_ValidCharacter, Arguments(uint32_t(c), kDigitsAndSeparators, 0u)) &
            0xFF) != 0;
  });
}

void DigitField_Activate(RAMReference field, const ArgumentWords& arguments) {
  InheritedObjectMethod(kDigitFieldClass, field.Value(), operation_Activate, arguments);
  if (!Exists(iCurrentKeyboard)) return;
  // Lives until the function returns, so it covers the keyboard call; the inherited activation
  // above has already run outside it.
  const DontDirtySuspended suspended;
  ObjectMethod(iCurrentKeyboard.Value(), operation_SetInputCharacterSet, Arguments(kNumericCharacterSet));
}

bool TimeField_IsValidTextRun(const char16_t* characters, uint32_t count) {
  const RAMReference formatter = iDefaultDateTimeFormatter;
  return EveryCharacter(characters, count, [formatter](char16_t c) {
    // The fallback takes "12:30" but refuses "12.30" at the full stop.
    if (!Exists(formatter)) return IsDigit(c) || IsWhiteSpace(c) || c == u'-' || c == u'~' || c == u':';
    return (ObjectMethod(formatter.Value(), operation_ValidTimeCharacter, Arguments(uint32_t(c))) & 0xFF) != 0;
  });
}

namespace {

using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;
using text_field_code_words::Routine;
using A = const ArgumentWords&;

const Routine kRestrictedRoutines[] = {
    {"RestrictedField_IsValidTextRun", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {"RestrictedField_ReplaceTextData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference field = Ref(s);
       // The run sits in words 1 to 3 here, but IsValidTextRun receives it from word 0 on. Word 0
       // is not examined, only passed on with the others to the inherited method.
       if (RestrictedField_AcceptsRun(field, P<const char16_t>(a.words[1]), W(a.words[2]), Ref(a.words[3]))) {
         InheritedObjectMethod(kRestrictedFieldClass, field.Value(), operation_ReplaceTextData, a);
       } else {
         // Nothing has been replaced at this point, so there is nothing to undo. The routine
         // returns 0 here as it does after a replacement, so the result does not tell the caller
         // of a refusal.
         Intrinsic(intrinsic_Honk);
         TextField_InvalidateGeometry(field, true);
       }
       return 0;
     }},
};

const Routine kDigitRoutines[] = {
    {"DigitField_IsValidTextRun",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DigitField_IsValidTextRun(P<const char16_t>(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {"DigitField_Activate", [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DigitField_Activate(Ref(s), a), 0; }},
};

const Routine kTimeRoutines[] = {
    {"TimeField_IsValidTextRun",
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The mark that AcceptsRun sends as a third word is not used in judging a time; the digit
       // routine ignores it too.
       return TimeField_IsValidTextRun(P<const char16_t>(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {"TimeField_HandleHotText", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

}  // namespace

void InstallRestrictedFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRestrictedRoutines, &text_field_code_words::RestrictedFieldCode);
  text_field_code_words::RegisterRoutines(kDigitRoutines, &text_field_code_words::DigitFieldCode);
  text_field_code_words::RegisterRoutines(kTimeRoutines, &text_field_code_words::TimeFieldCode);
}
