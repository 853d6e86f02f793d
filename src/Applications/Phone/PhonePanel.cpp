#include "Applications/Phone/PhonePanel.h"

#include <string>

#include "SystemNumbers.h"
#include "Applications/Phone/CallingCard.h"
#include "Applications/Phone/DialingActor.h"
#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/HasPhoneLabel.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneCodeWords.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhoneFields.h"
#include "Applications/Phone/PhonePanelKeypad.h"
#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "ViewSystem/Corridors/Lock.h"
#include "ViewSystem/ViewFramework/HasLock.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentPhoneCall;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewPhoneCallCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneCallStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneStatus;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneStatusWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCallingCardStatusWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iIncomingCallWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneStatusAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iConfirmLocationWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmergencyNumberWarningText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDialDontDialText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTooManyPhoneDigits;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoTelephoneNumberAvailable;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHookswitchImages;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHookswitchLabelText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneServer;

using namespace phone_panel;

namespace {

// The one dialing record: only one dialing runs at a time.
TAVEL_SYSTEM_GLOBAL constinit DialSoonData gDialSoonData{};

bool Live(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord Send(RAMReference target, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  if (!Live(target)) return 0;
  return ObjectMethod(target.Value(), operation, arguments);
}
bool Yes(ArgumentWord answer) { return (answer & 0xFF) != 0; }

void Announce(RAMReference announcement) { Send(announcement, operation_Announce); }

void HideIfShown(RAMReference window) {
  if (Live(window) && Yes(Send(window, operation_OnScreen))) Send(window, operation_Hide);
}

RAMReference DisplayField(RAMReference self) { return ReadReferenceField(self, kField); }


// Whether the list holds the object (asked through the list's own Count
// and At, so a sorted list answers as an object list does).
bool ListHolds(RAMReference list, RAMReference object) {
  if (!Live(list) || object.IsNil()) return false;
  const uint32_t count = uint32_t(Send(list, operation_Count));
  for (uint32_t i = 1; i <= count; ++i)
    if (RAMReference(uint32_t(Send(list, operation_At, Arguments(i)))) == object) return true;
  return false;
}

// The setup failures the user is told of, and what they are told.
RAMReference SetupAnnouncement(RAMReference failure) {
  if (failure.IsNil()) return nilObject;
  if (failure == iPortIsInUse) return phone_server_indexicals::iTelephoneLineInUse;
  if (failure == iCannotOpenPort) return iCommHardwareError;
  if (failure == iNotEnoughPowerForComms) return iNotEnoughPowerForComms;
  return nilObject;
}

bool TooLittlePowerForComms() {
  return Live(iPower) && Yes(Send(iPower, OperationNumber(operation_LowPowerMode)));
}

// The card of a new call: a copy of the template near the object, or a
// new card there when the image has no template.
RAMReference NewCallCardNear(RAMReference near) {
  if (Live(iNewPhoneCallCard)) return Object_CopyNear(iNewPhoneCallCard, near);
  return Object_NewNear(kPhoneCallCardClass, near, 0);
}

void StampNow(RAMReference card) {
  WriteWordField(card, phone_call_card::kCallDate, uint32_t(IntrinsicIfEntered(system_services::kLocalDateIntrinsic)));
  WriteWordField(card, phone_call_card::kCallTime, uint32_t(IntrinsicIfEntered(system_services::kLocalTimeIntrinsic)));
}

void Keep(RAMReference card, uint32_t offset, RAMReference value) { WriteReferenceField(card, offset, value); }

// Files the card in the call log when the panel logs calls.
void LogIfAsked(RAMReference self, RAMReference card) {
  if (PhonePanel_Flag(self, kShouldLogCalls) && Live(iPhoneCallStack))
    Send(card, operation_MoveToStack, Arguments(iPhoneCallStack.Value()));
}

// Step 8 of starting a call: the card and the number it records. Answers
// the number to dial (the argument or its localised form).
RAMReference MakeOutgoingCard(RAMReference self, RAMReference callee, RAMReference label, RAMReference number,
                              uint32_t flags, RAMReference country, RAMReference* window) {
  const RAMReference card = NewCallCardNear(self);
  if (Live(iCurrentUser)) Keep(card, phone_call_card::kCaller, LightContactNear(iCurrentUser, card));
  Keep(card, phone_call_card::kCallee, callee);
  Keep(card, phone_call_card::kPhoneLabel, label);
  StampNow(card);
  PhoneCallCard_SetIsIncoming(card, false);
  iCurrentPhoneCall = card;
  RAMReference toDial = number;
  if (Live(label) && Object_Implements(label, kTelephoneAddressInfoClass)) {
    const RAMReference global = Dialing_GlobalPhoneNumber(label);
    PhoneCallCard_SetDialedNumber(card, global);
    if (!global.IsNil()) Object_Destroy(global);
    return toDial;
  }
  RAMReference recorded = toDial;
  if (Text_HasCharacters(number)) {
    const RAMReference global = Dialing_GlobalPhoneNumberFromDomesticNumber(country, number);
    if ((flags & kDialAsTyped) == 0) {
      const RAMReference localised = Dialing_LocalizedPhoneNumber(global, nullptr);
      if (Text_HasCharacters(localised)) toDial = recorded = localised;
      if (Dialing_UsesCallingCard(global)) {
        *window = iCallingCardStatusWindow;
        const RAMReference calling = Live(iCurrentDialingLocation)
                                         ? ReadReferenceField(iCurrentDialingLocation, dialing_location::kCallingCard)
                                         : nilObject;
        if (Live(calling) && (ReadByteField(calling, calling_card::kFlags) & calling_card::kDialCardNumFirst) != 0)
          recorded = iNumberToDial;
      }
    }
    if (global != number && !global.IsNil()) Object_Destroy(global);
  }
  PhoneCallCard_SetDialedNumber(card, recorded);
  return toDial;
}

// Step 9: an emergency number is held back until the user confirms it.
bool HoldBackEmergencyNumber(RAMReference card, RAMReference toDial, RAMReference typed, RAMReference country) {
  // A quoted number, as typed or as localised, is dialed exactly as
  // written: it is how a confirmed emergency number comes back.
  if (!Live(country) || IsQuotedPhoneNumber(toDial) || IsQuotedPhoneNumber(typed)) return false;
  const std::u16string dial = TextCharacters(toDial), asTyped = TextCharacters(typed);
  if (!DialingCountry_StartsWithEmergencyNumber(country, dial) &&
      (asTyped.empty() || !DialingCountry_StartsWithEmergencyNumber(country, asTyped)))
    return false;
  if (Live(card)) Object_Destroy(card);
  iCurrentPhoneCall = nilObject;
  const std::u16string number = asTyped.empty() ? dial : asTyped;
  const std::u16string quoted = DialingCountry_CountryCode(country) + u"\t\"" + number;
  if (Live(iNumberToDial))
    ReplaceTextWithCharacters(iNumberToDial, quoted.data(), uint32_t(quoted.size()));
  else
    iNumberToDial = KeptTextNear(quoted, country);
  const RAMReference confirm = IndexicalByName("iConfirmationWindow");
  if (!Live(confirm)) return true;
  RAMReference warning = NewTextOfCharacters(TextCharacters(iEmergencyNumberWarningText));
  if (Live(iGeneralTextMapping)) {
    const RAMReference shown = NewTextOfCharacters(number);
    TextMapping_ReplaceLine(iGeneralTextMapping, 1, shown);
    TextMapping_MapText(iGeneralTextMapping, warning, nilObject);
    Object_Destroy(shown);
  }
  Send(confirm, operation_PerformWithConfirmationFancy,
       Arguments(warning.Value(), iPhonePanel.Value(), operation_DialEmergencyNumber.Value(),
                 IndexicalByName("iConfirmSound").Value(), 0u, iDialDontDialText.Value(), 1u));
  return true;
}

// Step 10: the status tells of the call in its window.
void ShowStatus(RAMReference window, bool quietly) {
  Send(iPhoneStatus, operation_SetStatusWindow, Arguments(window.Value()));
  Send(iPhoneStatusAnnouncement, operation_SetPublicAddress, Arguments(window.Value()));
  Send(iPhoneStatus, operation_UpdateStatusMessage);
  if (quietly) {
    Send(iPhoneStatusAnnouncement, operation_AnnounceQuietly);
  } else {
    Announce(iPhoneStatusAnnouncement);
    if (Live(iScreen)) Intrinsic(system_services::kRedrawNowIntrinsic, iScreen.Value());
  }
}

// Step 11 for an outgoing call: the dialing actor dials while the user
// actor waits until the line is taken (or the dialing failed).
void DialSoon(RAMReference self, RAMReference server, RAMReference toDial) {
  const int32_t none = 0;
  gDialSoonData = DialSoonData{self, server, NewTextOfCharacters(TextCharacters(toDial)),
                               Object_NewTransient(kTimeoutSemaphoreClass, HostWord(&none))};
  NewActorParameters parameters{kDialingActorStackSize, kDialingActorPriority, HostWord(&gDialSoonData)};
  Object_NewTransient(kDialingActorClass, HostWord(&parameters));
  Send(gDialSoonData.releaseWhenAcquired, operation_Access);
}

}  // namespace

RAMReference PhonePanel_DialingCountry() {
  if (Live(iCurrentDialingLocation)) {
    const RAMReference country = DialingLocation_DialingCountry(iCurrentDialingLocation);
    if (Live(country)) return country;
  }
  return iDefaultDialingCountry;
}

RAMReference FirstPhoneServer() {
  if (!Live(iPhoneServerList)) return nilObject;
  if (!Object_Implements(iPhoneServerList, kObjectListClass)) return iPhoneServerList;
  if (uint32_t(Send(iPhoneServerList, operation_Count)) == 0) return nilObject;
  return RAMReference(uint32_t(Send(iPhoneServerList, operation_At, Arguments(1u))));
}

bool PhonePanel_Flag(RAMReference self, Flag flag) { return ReadPhoneFlag(self, flag); }
void PhonePanel_SetFlag(RAMReference self, Flag flag, bool on) { WritePhoneFlag(self, flag, on); }

bool PhonePanel_StartPhoneCall(RAMReference self, RAMReference callee, RAMReference label, RAMReference number,
                               uint32_t flags) {
  const bool answering = (flags & kAnswerIncomingCall) != 0;
  Send(iScreen, operation_CloseAllWindows);
  const RAMReference server = FirstPhoneServer();
  if (!answering && !Yes(Send(server, operation_CanInitiateCall))) return false;
  if (TooLittlePowerForComms()) {
    Announce(iNotEnoughPowerForComms);
    return false;
  }
  if (TextCharacters(number).size() > kMostDialedCharacters) {
    Announce(iTooManyPhoneDigits);
    return false;
  }
  bool started = false;
  const RAMReference failure = Try([&] {
    const RAMReference country = PhonePanel_DialingCountry();
    RAMReference window = iPhoneStatusWindow;
    RAMReference toDial = number;
    const bool newCard = !Live(iCurrentPhoneCall);
    if (newCard) toDial = MakeOutgoingCard(self, callee, label, number, flags, country, &window);
    if (!answering && HoldBackEmergencyNumber(iCurrentPhoneCall, toDial, number, country)) return;
    // Filed only once it is sure to stay: a held-back emergency call's card
    // is destroyed before any log holds it.
    if (newCard) LogIfAsked(self, iCurrentPhoneCall);
    ShowStatus(window, (flags & kDialQuietly) != 0);
    Send(iPhoneStatus, operation_Start);
    if (answering)
      Send(server, operation_AnswerCall);
    else
      DialSoon(self, server, toDial);
    started = true;
  });
  if (failure.IsNil()) return started;
  // However the setup failed, the call it began is ended, so that no card
  // or status is left behind for a call that never ran.
  if (answering)
    PhonePanel_StopIncomingCall(self);
  else
    PhonePanel_StopPhoneCall(self, 1);
  const RAMReference told = SetupAnnouncement(failure);
  if (told.IsNil()) Fail(failure);
  Announce(told);
  return false;
}

void PhonePanel_StopPhoneCall(RAMReference self, uint32_t hangUp) {
  Send(iPhoneStatus, operation_Stop);
  Send(FirstPhoneServer(), operation_StopCall, Arguments(hangUp));
  Send(iPhoneServer, operation_SetMuted, Arguments(0u));
  HideIfShown(iConfirmLocationWindow);
  HideIfShown(RAMReference(uint32_t(Send(iPhoneStatus, operation_StatusWindow))));
  PhonePanel_ProcessPhoneCallCard(self);
  Send(iPhoneStatusAnnouncement, operation_Retract);
  const RAMReference field = DisplayField(self);
  if (Live(field)) PhoneField_SetWasDialed(field, true);
}

void PhonePanel_StartIncomingCall(RAMReference self, RAMReference caller, RAMReference label) {
  if (Live(iCurrentPhoneCall)) return;
  const RAMReference card = NewCallCardNear(Live(iPhoneCallStack) ? iPhoneCallStack : self);
  if (Live(caller)) Keep(card, phone_call_card::kCaller, LightContactNear(caller, card));
  if (Live(iCurrentUser)) Keep(card, phone_call_card::kCallee, iCurrentUser);
  Keep(card, phone_call_card::kPhoneLabel, label);
  StampNow(card);
  PhoneCallCard_SetIsIncoming(card, true);
  iCurrentPhoneCall = card;
  LogIfAsked(self, card);
  ShowStatus(iIncomingCallWindow, !PhonePanel_Flag(self, kShouldNotifyOnCall));
  // Started and stopped at once: no time shows until the call is answered.
  Send(iPhoneStatus, operation_Start);
  Send(iPhoneStatus, operation_Stop);
}

void PhonePanel_StopIncomingCall(RAMReference) {
  Send(iPhoneStatus, operation_Stop);
  HideIfShown(iConfirmLocationWindow);
  HideIfShown(RAMReference(uint32_t(Send(iPhoneStatus, operation_StatusWindow))));
  Send(iPhoneStatusAnnouncement, operation_Retract);
}

void PhonePanel_ProcessPhoneCallCard(RAMReference) {
  const RAMReference card = iCurrentPhoneCall;
  iCurrentPhoneCall = nilObject;
  if (!Live(card) || !IsPhoneCallCard(card)) return;
  WriteWordField(card, phone_call_card::kDuration, uint32_t(Send(iPhoneStatus, operation_Level)));
  const bool incoming = PhoneCallCard_IsIncoming(card);
  if (!incoming && !Text_HasCharacters(ReadReferenceField(card, phone_call_card::kDialedNumber))) {
    Object_Destroy(card);
    return;
  }
  if (Live(ReadReferenceField(card, phone_call_card::kStack))) return;
  // An unlogged call from an unknown caller takes the placeholder contact
  // made for the caller's number with it; a real contact of that name, in
  // the master list, stays.
  RAMReference placeholder = nilObject;
  const RAMReference caller = ReadReferenceField(card, phone_call_card::kCaller);
  const RAMReference unknown = IndexicalByName("iUnknownPersonText");
  if (incoming && Live(caller) && Live(unknown)) {
    const RAMReference name = RAMReference(uint32_t(Send(caller, operation_Name)));
    if (Live(name) && HasText_IsTextSimilar(name, unknown)) {
      const RAMReference full = RAMReference(uint32_t(Send(caller, operation_FullContactIfAny)));
      if (Live(full) && full != caller && !ListHolds(iContactsMasterList, full)) placeholder = full;
    }
  }
  Object_Destroy(card);
  if (Live(placeholder)) Object_Destroy(placeholder);
}

void PhonePanel_DialEntity(RAMReference self, RAMReference callee, RAMReference label) {
  if (Live(iSystem) && !Yes(Send(iSystem, operation_SetupDialingLocation))) return;
  const RAMReference global = Dialing_GlobalPhoneNumber(label);
  const RAMReference number = Dialing_LocalizedPhoneNumber(global, nullptr);
  if (!global.IsNil()) Object_Destroy(global);
  if (!Text_HasCharacters(number)) return;
  const RAMReference panel = Live(iPhonePanel) ? iPhonePanel : self;
  ObjectMethod(panel.Value(), operation_StartPhoneCall,
               Arguments(callee.Value(), label.Value(), number.Value(), 0u));
  const RAMReference field = DisplayField(panel);
  if (Live(field)) {
    const std::u16string characters = TextCharacters(number);
    ReplaceTextWithCharacters(field, characters.data(), uint32_t(characters.size()));
  }
}

void PhonePanel_DialEmergencyNumber(RAMReference self) {
  const RAMReference number = NewTextOfCharacters(TextCharacters(iNumberToDial));
  const RAMReference failure = Try([&] { ObjectMethod(self.Value(), operation_StartPhoneCall,
                                                      Arguments(0u, 0u, number.Value(), 0u)); });
  if (Live(iNumberToDial)) ReplaceTextWithCharacters(iNumberToDial, u"", 0);
  Object_Destroy(number);
  if (!failure.IsNil()) Fail(failure);
}

uint32_t PhonePanel_GetPhoneState(RAMReference panel) {
  if (Yes(Send(FirstPhoneServer(), operation_Active))) return kPhoneActive;
  if (Live(iCurrentPhoneCall) && IsPhoneCallCard(iCurrentPhoneCall) && PhoneCallCard_IsIncoming(iCurrentPhoneCall))
    return kPhoneRinging;
  const RAMReference field = Live(panel) ? DisplayField(panel) : nilObject;
  if (Live(field) && PhoneField_WasDialed(field) && PhoneField_HasCharacters(field)) return kPhoneDialed;
  return kPhoneIdle;
}

RAMReference PhonePanel_TargetLock(RAMReference panel) {
  if (!Live(panel)) return nilObject;
  const RAMReference superview(uint32_t(Send(panel, operation_Superview)));
  const RAMReference target(uint32_t(Send(superview, operation_Target)));
  if (!Live(target) || !Object_Implements(target, kHasLockClass)) return nilObject;
  return RAMReference(uint32_t(Send(target, operation_Lock)));
}

void PhonePanel_HandlePassword(RAMReference panel, uint32_t key) {
  const RAMReference own(uint32_t(Send(panel, operation_Target)));
  const RAMReference lock = Live(own) && Object_Implements(own, kLockClass) ? own : PhonePanel_TargetLock(panel);
  Send(IndexicalByName("iTouchSound"), operation_PlaySound);
  const RAMReference field = DisplayField(panel);
  const char16_t character = char16_t(key);
  if (key == 3 || key == 8 || key == 13 || key == 27 || character == u'#' || character == u'*') {
    if (Live(field)) ReplaceTextWithCharacters(field, u"", 0);
  } else if (character >= u'0' && character <= u'9') {
    if (Live(field)) AppendCharacters(field, u"*", 1);
  } else {
    PhoneHonk();
    return;
  }
  char16_t keys[1] = {character};
  Send(lock, operation_TypeKeys, Arguments(HostWord(keys), 1u));
}

RAMReference PhonePanel_Target(RAMReference self) {
  const RAMReference target = ReadReferenceField(self, kTarget);
  if (Live(target) && PhonePanel_Flag(self, kIndirectTarget)) return RAMReference(uint32_t(Send(target, operation_Entity)));
  return target;
}

uint32_t PhonePanel_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count) {
  // Outside password mode the inherited typing takes nothing.
  if (keys == nullptr || count == 0 || !PhonePanel_Flag(self, kPasswordMode)) return 0;
  PhonePanel_HandlePassword(self, keys[0]);
  return 1;
}

namespace {

using namespace native_routine_table;
using namespace phone_code_words;

inline constexpr CodeWord kPhonePanelFirst = SystemCode(44600);            // to 44614
inline constexpr CodeWord kPhonePanelIntrinsicsFirst = SystemCode(44615);  // to 44619

template <Flag flag>
ArgumentWord FlagGetter(ArgumentWord s, A, uint32_t) {
  return PhonePanel_Flag(Ref(s), flag);
}
template <Flag flag>
ArgumentWord FlagSetter(ArgumentWord s, A a, uint32_t) {
  PhonePanel_SetFlag(Ref(s), flag, uint8_t(a.words[0]) != 0);
  return 0;
}

constexpr ContactMethod kMethods[] = {
    {operation_StartIncomingCall.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhonePanel_StartIncomingCall(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "PhonePanel_StartIncomingCall"},
    {operation_StartPhoneCall.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhonePanel_StartPhoneCall(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]),
                                        uint32_t(a.words[3]));
     },
     "PhonePanel_StartPhoneCall"},
    {operation_StopPhoneCall.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhonePanel_StopPhoneCall(Ref(s), uint32_t(a.words[0]));
       return 0;
     },
     "PhonePanel_StopPhoneCall"},
    {operation_DialEntity.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhonePanel_DialEntity(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "PhonePanel_DialEntity"},
    {operation_StopIncomingCall.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhonePanel_StopIncomingCall(Ref(s));
       return 0;
     },
     "PhonePanel_StopIncomingCall"},
    {operation_ProcessPhoneCallCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhonePanel_ProcessPhoneCallCard(Ref(s));
       return 0;
     },
     "PhonePanel_ProcessPhoneCallCard"},
    {operation_DisplayField.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadReferenceField(Ref(s), kField).Value(); },
     "PhonePanel_DisplayField"},
    {operation_ShouldLogCalls.Value(), &FlagGetter<kShouldLogCalls>, "PhonePanel_ShouldLogCalls"},
    {operation_SetShouldLogCalls.Value(), &FlagSetter<kShouldLogCalls>, "PhonePanel_SetShouldLogCalls"},
    {operation_ShouldNotifyOnCall.Value(), &FlagGetter<kShouldNotifyOnCall>, "PhonePanel_ShouldNotifyOnCall"},
    {operation_SetShouldNotifyOnCall.Value(), &FlagSetter<kShouldNotifyOnCall>, "PhonePanel_SetShouldNotifyOnCall"},
    {operation_DialEmergencyNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhonePanel_DialEmergencyNumber(Ref(s));
       return 0;
     },
     "PhonePanel_DialEmergencyNumber"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPhonePanelFirst);

// Typing in password mode and the target, bound by code words of their own.
constexpr CodeWord kPhonePanelTypeKeysCode = SystemCode(46000);
constexpr ContactMethod kTypingMethods[] = {
    {operation_TypeKeys.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhonePanel_TypeKeys(Ref(s), reinterpret_cast<const uint16_t*>(a.words[0]), uint32_t(a.words[1]));
     },
     "PhonePanel_TypeKeys"},
    {operation_Target.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhonePanel_Target(Ref(s)).Value(); },
     "PhonePanel_Target"},
};

constexpr NativeRoutine kGetPhoneState = [](ArgumentWord first, A, uint32_t) -> ArgumentWord {
  return PhonePanel_GetPhoneState(Ref(first));
};
constexpr NativeRoutine kHandlePassword = [](ArgumentWord first, A a, uint32_t) -> ArgumentWord {
  PhonePanel_HandlePassword(Ref(first), uint32_t(a.words[0]));
  return 0;
};
constexpr NativeRoutine kTargetLock = [](ArgumentWord first, A, uint32_t) -> ArgumentWord {
  return PhonePanel_TargetLock(Ref(first)).Value();
};

}  // namespace

std::span<const SystemMethod> PhonePanelOperations() { return kEntries; }
void InstallPhonePanelRoutines() {
  InstallMethods(kMethods, kPhonePanelFirst);
  InstallMethods(kTypingMethods, kPhonePanelTypeKeysCode);
  InstallIntrinsic(kPhonePanelIntrinsicsFirst, kGetPhoneState, "PhonePanel_GetPhoneState");
  InstallIntrinsic(kPhonePanelIntrinsicsFirst + 1, kHandlePassword, "PhonePanel_HandlePassword");
  InstallIntrinsic(kPhonePanelIntrinsicsFirst + 2, kTargetLock, "PhonePanel_TargetLock");
  InstallPhonePanelKeypadRoutines();
}
void EnterPhonePanelIntrinsics(IntrinsicTable table) {
  EnterIntrinsic(table, intrinsic_GetPhoneState, kPhonePanelIntrinsicsFirst);
  EnterIntrinsic(table, intrinsic_HandlePassword, kPhonePanelIntrinsicsFirst + 1);
  EnterIntrinsic(table, intrinsic_TargetLock, kPhonePanelIntrinsicsFirst + 2);
  EnterPhonePanelKeypadIntrinsics(table);
}
