#include "Hardware/Telephony/PhoneDialer.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneDialers;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTouchTones;

namespace {

namespace f = phone_dialer_fields;
namespace dop = phone_dialer_operations;

using telephony_fields::Present;
RAMReference DialSemaphore(RAMReference self) { return ReadReferenceField(self, f::kDialSemaphore); }
void SetDialing(RAMReference self, bool on) { telephony_fields::Write(self, f::kDialing, on); }

}  // namespace

uint32_t TouchToneOf(char16_t character) {
  if (character >= u'1' && character <= u'9') return uint32_t(character - u'0');
  if (character == u'0') return 10;
  if (character == u'*') return 11;
  if (character == u'#') return 12;
  return 0;
}

void PhoneDialer_MakeDialSemaphore(RAMReference self) {
  const RAMReference semaphore = Object_NewTransient(kTimeoutSemaphoreClass, 0);
  Semaphore_SetReleaseCount(semaphore, 1);
  WriteReferenceField(self, f::kDialSemaphore, semaphore);
}

uint32_t PhoneDialer_DialNumber(RAMReference self, RAMReference number, RAMReference semaphore) {
  const RAMReference dialSemaphore = DialSemaphore(self);
  if (Present(dialSemaphore)) ObjectMethod(dialSemaphore.Value(), kAccessOperation);
  SetDialing(self, true);
  if (Present(semaphore)) {
    // The caller goes on while the number is dialled.
    ObjectMethod(semaphore.Value(), kReleaseOperation);
    ClassMethod(kSchedulerClass, kRunNextClassOperation);
  }
  bool dialled = false;
  const RAMReference failure = Try([&] {
    dialled = (ObjectMethod(self.Value(), dop::kDialNumberCommon, Arguments(number.Value())) & 0xFF) != 0;
    Commit();
  });
  SetDialing(self, false);
  if (Present(dialSemaphore)) ObjectMethod(dialSemaphore.Value(), kReleaseOperation);
  if (!failure.IsNil()) Fail(failure);
  if (dialled) return 0;
  if (Present(iPhonePanel)) ObjectMethod(iPhonePanel.Value(), phone_panel_operations::kStopPhoneCall, Arguments(1u));
  return kDialFailed;
}

void PhoneDialer_DialDigit(RAMReference self, uint32_t character) {
  const RAMReference text = NewTextOfCharacters(std::u16string(1, char16_t(character)));
  ObjectMethod(self.Value(), dop::kDialNumber, Arguments(text.Value(), 0u));
}

void PhoneDialer_PlayDTMFStr(RAMReference, RAMReference text) {
  const std::u16string characters = TextCharacters(text);
  const uint32_t milliseconds = characters.size() == 1 ? kLoneToneMilliseconds : kToneMilliseconds;
  for (const char16_t character : characters) {
    const uint32_t tone = TouchToneOf(character);
    if (tone == 0) continue;
    const RAMReference sound = telephony_fields::NthOf(iTouchTones, tone);
    if (!Present(sound)) continue;
    ObjectMethod(sound.Value(), dop::kPlayNote, Arguments(kTouchToneNote, milliseconds));
    while ((ObjectMethod(sound.Value(), dop::kIsThisPlaying) & 0xFF) != 0) Semaphore_CheckPendingRun(true);
    DelayMilliseconds(kAfterToneMilliseconds);
  }
}

void PhoneDialer_ResetResource(RAMReference self) {
  SetDialing(self, false);
  PhoneResource_ResetResource(self);
}

void PhoneDialer_ResetClass() {
  telephony_fields::EachOf(iPhoneDialers, [](RAMReference dialer) {
    ObjectMethod(dialer.Value(), phone_resource_operations::kResetResource);
  });
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Init and Reinitialize make the dial semaphore before the inherited step.
template <uint32_t Operation>
ArgumentWord LifeCycle(ArgumentWord s, A a, uint32_t) {
  PhoneDialer_MakeDialSemaphore(Ref(s));
  return InheritedObjectMethod(kPhoneDialerClass, s, OperationNumber(Operation), Arguments(a.words[0]));
}

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneDialer_DialDigit(Ref(s), W(a.words[0]));
       return 0;
     },
     "PhoneDialer_DialDigit"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneDialer_DialNumber(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
     },
     "PhoneDialer_DialNumber"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "PhoneDialer_DialingMethod"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "PhoneDialer_SetDialingMethod"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneDialer_ResetResource(Ref(s));
       return 0;
     },
     "PhoneDialer_ResetResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneDialer_PlayDTMFStr(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PhoneDialer_PlayDTMFStr"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "PhoneDialer_CheckDialTone"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "PhoneDialer_DialNumberCommon"},
    {&LifeCycle<operation_Reinitialize.Value()>, "PhoneDialer_Reinitialize"},
    {&LifeCycle<operation_Init.Value()>, "PhoneDialer_Init"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PhoneDialer_ResetClass();
       return 0;
     },
     "PhoneDialer_ResetClass"},
};

const ImageIndexical kIndexicals[] = {
    {"iPhoneDialers", &iPhoneDialers},
    {"iTouchTones", &iTouchTones},
};

}  // namespace

void InstallPhoneDialerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kPhoneDialerFirst);
  RegisterImageIndexicals(kIndexicals);
}
