#include "Applications/Phone/HookswitchButton.h"

#include "SystemNumbers.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhonePanel.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

using namespace hookswitch_button;
using namespace phone_panel;

namespace {

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (!Live(target)) return 0;
  return ObjectMethod(target.Value(), operation, arguments);
}

RAMReference PanelOf(RAMReference button) { return RAMReference(uint32_t(Send(button, operation_Target))); }

void StartCall(RAMReference panel, RAMReference number, uint32_t flags) {
  Send(panel, operation_StartPhoneCall, Arguments(0u, 0u, number.Value(), flags));
}

// Idle or dialed with a call card current: the card's party is dialed
// again.
void Redial(RAMReference panel, RAMReference card) {
  const RAMReference label = ReadReferenceField(card, phone_call_card::kPhoneLabel);
  if (Live(label)) {
    Send(panel, operation_DialEntity, Arguments(ReadReferenceField(card, phone_call_card::kCallee).Value(), label.Value()));
    return;
  }
  const RAMReference number = Live(ReadReferenceField(card, phone_call_card::kCaller))
                                  ? PhoneCallCard_CalledNumber(card)
                                  : nilObject;
  if (Text_HasCharacters(number)) {
    StartCall(panel, number, kDialAsTyped);
    Object_Destroy(number);
    return;
  }
  Send(iNoTelephoneNumberAvailable, operation_Announce);
}

}  // namespace

bool HookswitchButton_StaticNameAndImage(RAMReference self) { return ReadPhoneFlag(self, kStaticNameAndImage); }
void HookswitchButton_SetStaticNameAndImage(RAMReference self, bool on) { WritePhoneFlag(self, kStaticNameAndImage, on); }

void HookswitchButton_FollowState(RAMReference self) {
  if (HookswitchButton_StaticNameAndImage(self)) return;
  const uint32_t state = PhonePanel_GetPhoneState(PanelOf(self));
  if (Live(iHookswitchImages)) {
    const RAMReference image(uint32_t(Send(iHookswitchImages, operation_At, Arguments(state))));
    if (Live(image)) Send(self, operation_SetImage, Arguments(image.Value()));
  }
  if (Live(iHookswitchLabelText)) {
    const RAMReference name = CopyLineOfText(iHookswitchLabelText, state);
    Send(self, operation_SetName, Arguments(name.Value()));
  }
}

void HookswitchButton_Act(RAMReference panel, uint32_t state, RAMReference fieldText) {
  switch (state) {
    case kPhoneActive:
      Send(panel, operation_StopPhoneCall, Arguments(1u));
      return;
    case kPhoneRinging:
      StartCall(panel, nilObject, kAnswerIncomingCall);
      return;
    default:
      break;
  }
  const RAMReference card = IndexicalByName("iCurrentCard");
  if (IsPhoneCallCard(card)) {
    Redial(panel, card);
    return;
  }
  if (Text_HasCharacters(fieldText)) {
    const RAMReference field = ReadReferenceField(panel, phone_panel::kField);
    if (Live(field)) PhoneField_SetWasDialed(field, true);
    StartCall(panel, fieldText, kDialAsTyped);
  } else {
    // The line is taken for dialing by hand.
    StartCall(panel, nilObject, kDialQuietly);
  }
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kHookswitchButtonFirst = SystemCode(44640);  // to 44649

ArgumentWord FollowThenInherit(ArgumentWord s, A a, OperationNumber operation) {
  HookswitchButton_FollowState(Ref(s));
  return InheritedObjectMethod(kHookswitchButtonClass, s, operation, a);
}

constexpr ContactMethod kMethods[] = {
    {operation_CanSetName.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return false; },
     "HookswitchButton_CanSetName"},
    {operation_StaticNameAndImage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HookswitchButton_StaticNameAndImage(Ref(s)); },
     "HookswitchButton_StaticNameAndImage"},
    {operation_SetStaticNameAndImage.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HookswitchButton_SetStaticNameAndImage(Ref(s), uint8_t(a.words[0]) != 0);
       return 0;
     },
     "HookswitchButton_SetStaticNameAndImage"},
    {operation_Idle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FollowThenInherit(s, a, operation_Idle); },
     "HookswitchButton_Idle"},
    {operation_Action.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference panel = PanelOf(Ref(s));
       const RAMReference field = Live(panel) ? ReadReferenceField(panel, phone_panel::kField) : nilObject;
       const RAMReference text = NewTextOfCharacters(Live(field) ? TextCharacters(field) : std::u16string());
       const uint32_t state = PhonePanel_GetPhoneState(panel);
       const RAMReference failure = Try([&] {
         InheritedObjectMethod(kHookswitchButtonClass, s, operation_Action, a);
         HookswitchButton_Act(panel, state, text);
       });
       Object_Destroy(text);
       if (!failure.IsNil()) Fail(failure);
       return 0;
     },
     "HookswitchButton_Action"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FollowThenInherit(s, a, operation_AboutToShow); },
     "HookswitchButton_AboutToShow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kHookswitchButtonFirst);

}  // namespace

std::span<const SystemMethod> HookswitchButtonOperations() { return kEntries; }
void InstallHookswitchButtonRoutines() { InstallMethods(kMethods, kHookswitchButtonFirst); }
