/*
 * Keeps in one field the reference to the contact a card shows, and answers the operations that
 * read and replace it. The scene works with a single such card, sending it each contact in turn
 * and nil when the card is taken off.
 */
#include "Applications/NameCards/NameCard.h"

#include "Applications/NameCards/NameCardsCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"

using namespace name_cards_code_words;

RAMReference NameCard_Contact(RAMReference self) { return ReadReferenceField(self, kNameCardContactField); }
// Only the reference is replaced: the former contact is not destroyed, and no redraw is asked for
// here.
void NameCard_SetContact(RAMReference self, RAMReference contact) {
  WriteReferenceField(self, kNameCardContactField, contact);
}

namespace {

using A = const ArgumentWords&;
inline RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

const ContactMethod kMethods[] = {
    {operation_Contact.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return NameCard_Contact(Ref(s)).Value(); },
     "NameCard_Contact"},
    {operation_SetContact.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       NameCard_SetContact(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "NameCard_SetContact"},
};
constexpr auto kEntries = MethodEntries(kMethods, kNameCardFirst);

}  // namespace

std::span<const SystemMethod> NameCardOperations() { return kEntries; }
void InstallNameCardRoutines() { InstallMethods(kMethods, kNameCardFirst); }
