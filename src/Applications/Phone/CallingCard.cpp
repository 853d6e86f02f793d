#include "Applications/Phone/CallingCard.h"

#include "Applications/Phone/PhoneCodeWords.h"
#include "BuildingBlocks/Text/Text.h"
#include "Hardware/Telephony/ModemDialer.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

using namespace calling_card;

void CallingCard_DialCardNumber(RAMReference self) {
  using namespace modem_operations_for_phone;
  if (!iModem.IsNil() && (uint32_t(ObjectMethod(iModem.Value(), kDialingMethod)) & 0xFFFF) != 1)
    ObjectMethod(iModem.Value(), kSetDialingMethod, Arguments(1));
  const RAMReference digits =
      (ReadByteField(self, kFlags) & kDialCardNumFirst) ? iNumberToDial : ReadReferenceField(self, kCallingCardNumber);
  if (!Text_HasCharacters(digits) || iPhoneServerList.IsNil()) return;
  const RAMReference server = ObjectList_At(iPhoneServerList, 1);
  if (!server.IsNil()) ObjectMethod(server.Value(), phone_server_operations::kDialNumber, Arguments(digits.Value(), 0));
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_DialCardNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CallingCard_DialCardNumber(Ref(s));
       return 0;
     },
     "CallingCard_DialCardNumber"},
    {operation_AcceptEdit.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return W(a.words[2]) != kNameOperation.Value() || Text_HasCharacters(Ref(a.words[0]));
     },
     "CallingCard_AcceptEdit"},
    {operation_NationalAccessCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kNationalAccessCode).Value(); },
     "CallingCard_NationalAccessCode"},
    {operation_InternationalAccessCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), kInternationalAccessCode).Value();
     },
     "CallingCard_InternationalAccessCode"},
    {operation_CallingCardNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kCallingCardNumber).Value(); },
     "CallingCard_CallingCardNumber"},
    {operation_CarrierCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kCarrierCode).Value(); },
     "CallingCard_CarrierCode"},
    {operation_ShouldUseCarrierCode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Text_HasCharacters(ReadReferenceField(Ref(s), kCarrierCode));
     },
     "CallingCard_ShouldUseCarrierCode"},
    {operation_DialCardNumFirst.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return (ReadByteField(Ref(s), kFlags) & kDialCardNumFirst) != 0; },
     "CallingCard_DialCardNumFirst"},
};
constexpr auto kEntries = MethodEntries(kMethods, kCallingCardFirst);

}  // namespace

std::span<const SystemMethod> CallingCardOperations() { return kEntries; }
void InstallCallingCardRoutines() { InstallMethods(kMethods, kCallingCardFirst); }
