/*
 * Answers the system locale's names and codes from the lines of its localeNames text, and derives
 * the device's dialing countries from its country code. SystemLocale_NameLine is the common step:
 * the name and code routines return its copy directly, while SystemLocale_LocaleCode and
 * SystemLocale_InstallInto use their copies and destroy them. InstallSystemLocaleRoutines enters
 * the routines by code word and by name.
 */
#include "Runtime/System/SystemLocale.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Runtime/System/SystemCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

// constinit guarantees static initialization, so no dynamic initializer can run before these hold
// their starting value.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemLocale;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSystemDialingCountry;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultDialingCountry;

namespace {

// These count from 1 and must keep the line order of localeNames, since nothing checks what a line
// holds.
constexpr uint32_t kLanguageNameLine = 1;
constexpr uint32_t kCountryNameLine = 2;
constexpr uint32_t kLanguageCodeLine = 3;
constexpr uint32_t kCountryCodeLine = 4;

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// Accepts nil because SystemLocale_NameLine answers nil for a locale without names.
void DestroyText(RAMReference text) {
  if (!text.IsNil()) DestroyClusterObject(text);
}

}  // namespace

RAMReference SystemLocale_NameLine(RAMReference self, uint32_t line) {
  const RAMReference names = ReadReferenceField(self, SystemLocaleFields::localeNamesOffset);
  if (names.IsNil()) return nilObject;
  return RAMReference(Send(names, kCopyLineOperation, Arguments(line)));
}

// With the lines "en" and "US" the appends add "en", "-" and "US" in that order. The hyphen goes
// in even when a line is nil.
RAMReference SystemLocale_LocaleCode(RAMReference self) {
  const RAMReference code(uint32_t(Intrinsic(kNewTextFromLiteralIntrinsic, ArgumentWord(""))));
  const RAMReference language = SystemLocale_NameLine(self, kLanguageCodeLine);
  const RAMReference country = SystemLocale_NameLine(self, kCountryCodeLine);
  if (!language.IsNil()) Send(code, kAppendTextOperation, Arguments(language.Value()));
  Send(code, kAppendCharacterOperation, Arguments(uint32_t('-')));
  if (!country.IsNil()) Send(code, kAppendTextOperation, Arguments(country.Value()));
  // The two lines were copied for this call alone and go once appended; code passes to the caller.
  DestroyText(language);
  DestroyText(country);
  return code;
}

void SystemLocale_InstallInto(RAMReference self, RAMReference target) {
  if (target != self) return;  // into anything else: what every object does, nothing
  const RAMReference code = SystemLocale_NameLine(self, kCountryCodeLine);
  const RAMReference country(
      uint32_t(Intrinsic(system_services::kFindDialingCountryByISO3166CodeIntrinsic, code.Value())));
  // Released only after the lookup has read it, and before the nil test so that the early return
  // does not leak it.
  DestroyText(code);
  // A locale whose code the dialing rules do not know must not take the
  // device's home country away.
  if (country.IsNil()) return;
  iSystemDialingCountry = country;
  iDefaultDialingCountry = country;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// The line number is a template parameter because a table entry has no place for it: each
// instantiation is a plain function with the table's signature.
template <uint32_t Line>
ArgumentWord NameLine(ArgumentWord s, A, uint32_t) {
  return SystemLocale_NameLine(Ref(s), Line).Value();
}

const Routine kRoutines[] = {
    {SystemRestCode(kSystemLocaleCountryNameSlot), &NameLine<kCountryNameLine>},
    {SystemRestCode(kSystemLocaleInstallIntoSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SystemLocale_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SystemRestCode(kSystemLocaleLanguageNameSlot), &NameLine<kLanguageNameLine>},
    {SystemRestCode(kSystemLocaleISO639LanguageCodeSlot), &NameLine<kLanguageCodeLine>},
    {SystemRestCode(kSystemLocaleISO3166CountryCodeSlot), &NameLine<kCountryCodeLine>},
    {SystemRestCode(kSystemLocaleLocaleCodeSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SystemLocale_LocaleCode(Ref(s)).Value(); }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"SystemLocale_CountryName", SystemRestCode(kSystemLocaleCountryNameSlot)},
    {"SystemLocale_InstallInto", SystemRestCode(kSystemLocaleInstallIntoSlot)},
    {"SystemLocale_LanguageName", SystemRestCode(kSystemLocaleLanguageNameSlot)},
    {"SystemLocale_ISO639LanguageCode", SystemRestCode(kSystemLocaleISO639LanguageCodeSlot)},
    {"SystemLocale_ISO3166CountryCode", SystemRestCode(kSystemLocaleISO3166CountryCodeSlot)},
    {"SystemLocale_LocaleCode", SystemRestCode(kSystemLocaleLocaleCodeSlot)},
};

}  // namespace

void InstallSystemLocaleRoutines() {
  // Both tables build their code words from the same slots, for example slot 2, kSystemRestFirst +
  // 2, for CountryName. A new routine needs an entry in each.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
