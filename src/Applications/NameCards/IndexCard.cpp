/*
 * Stores and answers the section number at which an index page begins, one word per card. The
 * scene sends the setter whenever it turns to an index page, and the reader hands the number back
 * unchanged.
 */
#include "Applications/NameCards/IndexCard.h"

#include "Applications/NameCards/NameCardsCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

using namespace name_cards_code_words;

namespace {

using A = const ArgumentWords&;
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

const ContactMethod kMethods[] = {
    {operation_FirstSectionIndex.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kIndexCardFirstSectionField); },
     "IndexCard_FirstSectionIndex"},
    {operation_SetFirstSectionIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The number is stored as it comes; which sections may begin a page is settled by the
       // scene, in IndexPageSection and SetPageNumber.
       WriteWordField(Ref(s), kIndexCardFirstSectionField, uint32_t(a.words[0]));
       return 0;
     },
     "IndexCard_SetFirstSectionIndex"},
};
constexpr auto kEntries = MethodEntries(kMethods, kIndexCardFirst);

}  // namespace

std::span<const SystemMethod> IndexCardOperations() { return kEntries; }
void InstallIndexCardRoutines() { InstallMethods(kMethods, kIndexCardFirst); }
