#include "Hardware/Telephony/PhoneAudioList.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

namespace f = phone_audio_list_fields;
namespace aop = phone_audio_operations;
using telephony_fields::EachOf;

RAMReference Audios(RAMReference self) { return ReadReferenceField(self, f::kAudios); }

bool Answers(RAMReference object, OperationNumber operation) {
  return (ObjectMethod(object.Value(), operation) & 0xFF) != 0;
}
bool Selected(RAMReference audio) { return Answers(audio, aop::kSelected); }
bool HardwareAvailable(RAMReference audio) {
  return Answers(audio, phone_resource_operations::kResourceHardwareAvailable);
}
void Deselect(RAMReference self) {
  EachOf(Audios(self), [](RAMReference audio) { ObjectMethod(audio.Value(), aop::kSetSelected, Arguments(0u)); });
}
void RunAudioAction(RAMReference self) {
  ObjectMethod(self.Value(), phone_event_operations::kAudioAction, Arguments(self.Value()));
}

}  // namespace

RAMReference PhoneAudioList_PreferredAudio(RAMReference self) {
  const RAMReference audios = Audios(self);
  RAMReference available = nilObject;
  for (uint32_t i = 1; i <= telephony_fields::CountOf(audios); ++i) {
    const RAMReference audio = telephony_fields::NthOf(audios, i);
    if (!HardwareAvailable(audio)) continue;
    if (Selected(audio)) return audio;
    if (available.IsNil()) available = audio;
  }
  return available;
}

void PhoneAudioList_SelectAudio(RAMReference self, RAMReference audio) {
  if (!Object_HasObject(audio.Value()) || Selected(audio)) return;
  if (!HardwareAvailable(audio)) Fail(PhoneResourceInUse());
  Deselect(self);
  ObjectMethod(audio.Value(), aop::kSetSelected, Arguments(1u));
  RunAudioAction(self);
}

void PhoneAudioList_DeselectAll(RAMReference self) {
  Deselect(self);
  RunAudioAction(self);
}

uint32_t PhoneAudioList_AudioAction(RAMReference self, RAMReference) {
  HasPhoneEvents_Trigger(self, phone_event_operations::kAudioAction);
  return 0;
}

void PhoneAudioList_SetAudioEvents(RAMReference self, bool on) {
  telephony_fields::Write(self, f::kAudioEvents, on);
  EachOf(Audios(self), [on](RAMReference audio) {
    if (Object_Implements(audio, kHeadsetAudioClass))
      ObjectMethod(audio.Value(), aop::kSetHeadsetEvents, Arguments(on ? 1u : 0u));
  });
}

void PhoneAudioList_AddEventClient(RAMReference self, RAMReference client, bool atFront) {
  EachOf(Audios(self), [client, atFront](RAMReference audio) {
    ObjectMethod(audio.Value(), phone_event_operations::kAddEventClient,
                 Arguments(client.Value(), atFront ? 1u : 0u));
  });
  HasPhoneEvents_AddEventClient(self, client, atFront);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

bool On(ArgumentWord word) { return (word & 0xFF) != 0; }

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneAudioList_PreferredAudio(Ref(s)).Value(); },
     "PhoneAudioList_PreferredAudio"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneAudioList_SelectAudio(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "PhoneAudioList_SelectAudio"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneAudioList_DeselectAll(Ref(s));
       return 0;
     },
     "PhoneAudioList_DeselectAll"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PhoneAudioList_AudioAction(Ref(s), Ref(a.words[0])); },
     "PhoneAudioList_AudioAction"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneAudioList_SetAudioEvents(Ref(s), On(a.words[0]));
       return 0;
     },
     "PhoneAudioList_SetAudioEvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneAudioList_AddEventClient(Ref(s), Ref(a.words[0]), On(a.words[1]));
       return 0;
     },
     "PhoneAudioList_AddEventClient"},
};

}  // namespace

void InstallPhoneAudioListRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kPhoneAudioListFirst);
}
