/*
 * Answers for one recipient's delivery choice from three reference fields: service choice, address
 * label and recipient. Plain getters and setters come from two templates, while means and image
 * are not kept here but asked of the service choice. The method table feeds both the class's
 * operation entries and the installed routines.
 */
#include "Corvane/Darezevor/DeliveryChoice.h"

#include "Corvane/Darezevor/DarezevorCodeWords.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace mail_asking;
namespace f = delivery_choice_fields;

// The tests run left to right and stop at the first failure, so the service choice's own test runs
// only on an existing object.
bool DeliveryChoice_IsValid(RAMReference self) {
  const RAMReference choice = ReadReferenceField(self, f::kServiceChoice);
  return Exists(choice) && Answers(choice, operation_IsValid) && Exists(ReadReferenceField(self, f::kAddressLabel)) &&
         Exists(ReadReferenceField(self, f::kRecipient));
}

namespace {

using namespace native_routine_table;
using namespace darezevor_code_words;

// One instance per field: the offset is fixed at compile time, so every getter row shares this
// body.
template <uint32_t Offset>
ArgumentWord Get(ArgumentWord s, A, uint32_t) {
  return ReadReferenceField(Ref(s), Offset).Value();
}
// Makes no Destroy call for the old value; Message_SetServiceChoice, for one, destroys the old
// service choice before it uses this setter.
template <uint32_t Offset>
ArgumentWord Set(ArgumentWord s, A a, uint32_t) {
  WriteReferenceField(Ref(s), Offset, Ref(a.words[0]));
  return 0;
}
// May be nil. Ask and AskWord then answer 0, so Means and Image give nil and SetMeans changes
// nothing.
RAMReference ServiceChoiceOf(ArgumentWord s) { return ReadReferenceField(Ref(s), f::kServiceChoice); }

// Ten rows for the ten code words 41280 to 41289, so the range has no spare place.
constexpr ContactMethod kMethods[] = {
    {operation_IsValid.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DeliveryChoice_IsValid(Ref(s)); },
     "DeliveryChoice_IsValid"},
    {operation_Means.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Ask(ServiceChoiceOf(s), operation_Means).Value(); },
     "DeliveryChoice_Means"},
    {operation_SetMeans.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AskWord(ServiceChoiceOf(s), operation_SetMeans, Arguments(W(a.words[0])));
       return 0;
     },
     "DeliveryChoice_SetMeans"},
    {operation_AddressLabel.Value(), Get<f::kAddressLabel>, "DeliveryChoice_AddressLabel"},
    {operation_SetAddressLabel.Value(), Set<f::kAddressLabel>, "DeliveryChoice_SetAddressLabel"},
    {operation_ServiceChoice.Value(), Get<f::kServiceChoice>, "DeliveryChoice_ServiceChoice"},
    {operation_SetServiceChoice.Value(), Set<f::kServiceChoice>, "DeliveryChoice_SetServiceChoice"},
    {operation_Recipient.Value(), Get<f::kRecipient>, "DeliveryChoice_Recipient"},
    {operation_SetRecipient.Value(), Set<f::kRecipient>, "DeliveryChoice_SetRecipient"},
    {operation_Image.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Ask(ServiceChoiceOf(s), operation_Image).Value(); },
     "DeliveryChoice_Image"},
};
// Must be built from the same table and first code word as InstallMethods below, or operations and
// routines would no longer match.
constexpr auto kEntries = MethodEntries(kMethods, kDeliveryChoiceFirst);

}  // namespace

std::span<const SystemMethod> DeliveryChoiceOperations() { return kEntries; }
void InstallDeliveryChoiceRoutines() { InstallMethods(kMethods, kDeliveryChoiceFirst); }
