/*
 * Runs the arrival in the scene where messages are written, and keeps the bit that decides whether
 * addressing comes first. MessageCreationScene_GoToVia lets the inherited arrival happen, then
 * looks at the card that is current afterwards and either turns the people picker on it or readies
 * it for typing, not both. The table at the end ties these functions to their operations when it
 * is installed.
 */
#include "Applications/Mail/Stationery/MessageCreationScene.h"

#include "Applications/Mail/MailCodeWords.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Corvane/Darezevor/Message.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardSceneMail.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "MessageCreationScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kMessageCreationSceneClass == MessageCreationScene_);

using namespace send_forms;

bool MessageCreationScene_ShouldAddressFirst(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(_MessageCreationScene_shouldAddressFirst_fixedOffset_)) != 0;
}
void MessageCreationScene_SetShouldAddressFirst(RAMReference self, bool flag) {
  WriteBitField(self, TAVEL_BIT_FIELD(_MessageCreationScene_shouldAddressFirst_fixedOffset_), flag ? 1 : 0);
}

void MessageCreationScene_GoToVia(RAMReference self, RAMReference via) {
  // Taken before the inherited call, since that call may make this scene current; asked
  // afterwards, a true arrival could look like staying and the steps below would be skipped.
  const bool wasCurrent = !self.IsNil() && iCurrentScene == self;
  InheritedObjectMethod(kMessageCreationSceneClass, self.Value(), operation_GoToVia, Arguments(via.Value()));
  if (wasCurrent || !Exists(via)) return;
  const RAMReference card = Ask(self, operation_CurrentCard);
  if (!Exists(card)) return;
  const bool messageCard = Object_Implements(card, kMessageCardClass);
  const RAMReference message = messageCard ? Telecard_Message(card) : nilObject;
  // A card that is no message card leaves `message` nil and fails this test, as do stationery and
  // messages with recipients. With shouldAddressFirst clear, an unaddressed new message goes on to
  // the typing test below.
  if (messageCard && Exists(message) && !Message_HasRecipients(message) && !Card_Flag(card, CardFlag::kIsStationery) &&
      MessageCreationScene_ShouldAddressFirst(self)) {
    // The addressing path ends here even when there is no picker, so such a card is not readied
    // for typing instead.
    if (!Exists(iPeoplePicker)) return;
    Send(iPeoplePicker, operation_SetTarget, card.Value());
    Send(iPeoplePicker, operation_Show);
    return;
  }
  const RAMReference tool = IndexicalByName("iCurrentTool");
  const RAMReference touchTool = IndexicalByName("iTouchTool");
  // The Exists test keeps two unresolved names, both nil, from counting as a match.
  if (Exists(tool) && tool == touchTool && !Card_Flag(card, CardFlag::kSentFlag) &&
      !Card_Flag(card, CardFlag::kNoAutoKeyboard))
    Send(card, operation_ActivateForTyping);
}

namespace {

using namespace mail_code_words;
using namespace native_routine_table;

constexpr ContactMethod kMethods[] = {
    {operation_ShouldAddressFirst.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MessageCreationScene_ShouldAddressFirst(Ref(s)) ? 1 : 0; },
     "MessageCreationScene_ShouldAddressFirst"},
    {operation_SetShouldAddressFirst.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the flag: 0x0001 reads as true, 0x0100 as
       // false.
       return MessageCreationScene_SetShouldAddressFirst(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     },
     "MessageCreationScene_SetShouldAddressFirst"},
    {operation_GoToVia.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return MessageCreationScene_GoToVia(Ref(s), Ref(a.words[0])), 0; },
     "MessageCreationScene_GoToVia"},
};
constexpr auto kEntries = MethodEntries(kMethods, kMessageCreationSceneFirst);

}  // namespace

std::span<const SystemMethod> MessageCreationSceneOperations() { return kEntries; }
void InstallMessageCreationSceneRoutines() { InstallMethods(kMethods, kMessageCreationSceneFirst); }
