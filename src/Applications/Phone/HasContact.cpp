#include "Applications/Phone/HasContact.h"

#include "Applications/Phone/PhoneCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_ContactLocation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "HasContact_ContactLocation"},
    {operation_ContactPhoneNumber.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "HasContact_ContactPhoneNumber"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHasContactFirst);

}  // namespace

std::span<const SystemMethod> HasContactOperations() { return kEntries; }
void InstallHasContactRoutines() { InstallMethods(kMethods, kHasContactFirst); }
