#include "Applications/Phone/HasCountryCode.h"

#include "Applications/Phone/PhoneCodeWords.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsCapital(char16_t c) { return c >= u'A' && c <= u'Z'; }
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }
}  // namespace

std::optional<std::u16string> MakeValidCountryCode(const std::u16string& text) {
  if (text.empty()) return std::nullopt;
  if (text == u"-1") return u"CA+1";
  std::u16string upper = text;
  for (char16_t& c : upper) c = Upper(c);
  std::u16string letters;
  size_t from;
  if (upper[0] == u'+') {
    from = 1;
  } else if (IsDigit(upper[0])) {
    from = 0;
  } else if (upper.size() >= 2 && IsCapital(upper[0]) && IsCapital(upper[1])) {
    letters = upper.substr(0, 2);
    from = 2;
  } else {
    // A letter before anything but a letter, or any other character.
    return std::nullopt;
  }
  std::u16string digits;
  for (size_t i = from; i < upper.size(); ++i)
    if (IsDigit(upper[i])) digits.push_back(upper[i]);
  uint32_t value = 0;
  for (char16_t d : digits) {
    value = value * 10 + uint32_t(d - u'0');
    if (value > 9999) return std::nullopt;
  }
  if (value < 1) return std::nullopt;
  return letters + u'+' + digits;
}

std::u16string CountryCodeDigits(const std::u16string& code) {
  size_t begin = code.size();
  while (begin > 0 && IsDigit(code[begin - 1])) --begin;
  return code.substr(begin);
}

std::u16string DisplayCountryCode(const std::u16string& code) {
  const size_t plus = code.find(u'+');
  return plus == std::u16string::npos ? code : code.substr(plus);
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_DisplayCountryCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference code(uint32_t(ObjectMethod(s, operation_CountryCode)));
       return NewTextOfCharacters(DisplayCountryCode(TextCharacters(code))).Value();
     },
     "HasCountryCode_DisplayCountryCode"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHasCountryCodeFirst);
constexpr CodeWord kMakeValidCode = kPhoneIntrinsicsFirst + 0;
constexpr CodeWord kDigitsCode = kPhoneIntrinsicsFirst + 1;

const NativeRoutine kMakeValid = [](ArgumentWord text, A, uint32_t) -> ArgumentWord {
  const std::optional<std::u16string> code = MakeValidCountryCode(TextCharacters(Ref(text)));
  return code ? NewTextOfCharacters(*code).Value() : 0;
};
const NativeRoutine kDigits = [](ArgumentWord code, A, uint32_t) -> ArgumentWord {
  const std::u16string characters = TextCharacters(Ref(code));
  return characters.empty() ? 0 : NewTextOfCharacters(CountryCodeDigits(characters)).Value();
};

}  // namespace

std::span<const SystemMethod> HasCountryCodeOperations() { return kEntries; }
void InstallHasCountryCodeRoutines() {
  InstallMethods(kMethods, kHasCountryCodeFirst);
  InstallIntrinsic(kMakeValidCode, kMakeValid, "HasCountryCode_MakeValidCountryCode");
  InstallIntrinsic(kDigitsCode, kDigits, "HasCountryCode_CountryCodeDigits");
}
void EnterHasCountryCodeIntrinsics(IntrinsicTable table) {
  EnterIntrinsic(table, kMakeValidCountryCodeIntrinsic, kMakeValidCode);
  EnterIntrinsic(table, kCountryCodeDigitsIntrinsic, kDigitsCode);
}
