/*
 * Supplies the comparison of two words by handing them to the system's collation intrinsic and
 * returning its answer unchanged. One table both describes the method and installs its routine,
 * and both uses must start from the same code word.
 */
#include "Applications/Features/Autocompletion/AlphabeticalWordList.h"

#include "Applications/Features/Autocompletion/AutocompletionCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "AlphabeticalWordList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kAlphabeticalWordListClass == AlphabeticalWordList_);

namespace {

using namespace native_routine_table;
using autocompletion_code_words::ContactMethod;

// The two words' collation order, as a signed 16-bit result.
const ContactMethod kMethods[] = {
    {operation_CompareItems.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The words compared are the third and fourth arguments; the first two are not used here.
       return Intrinsic(intrinsic_CompareTextElements, a.words[2], Arguments(a.words[3]));
     },
     "AlphabeticalWordList_CompareItems"},
};

}  // namespace

std::span<const SystemMethod> AlphabeticalWordListOperations() {
  static constexpr auto entries =
      autocompletion_code_words::MethodEntries(kMethods, autocompletion_code_words::kAlphabeticalWordListFirst);
  return entries;
}

void InstallAlphabeticalWordListRoutines() {
  autocompletion_code_words::InstallMethods(kMethods, autocompletion_code_words::kAlphabeticalWordListFirst);
}
