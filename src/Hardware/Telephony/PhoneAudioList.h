// PhoneAudioList: the audio paths of one phone server, an object list of
// PhoneAudio objects (each a PhoneResource), that hears their audio events
// and passes them on to its own event clients.
//   PreferredAudio  the first audio that is selected and whose hardware is
//                   available, else the first whose hardware is available,
//                   else nil
//   SelectAudio     an audio not yet selected: fails with
//                   iPhoneResourceInUse when its hardware is not available,
//                   else every audio is deselected, it is selected and the
//                   list's AudioAction runs
//   DeselectAll     deselects every audio, then AudioAction
//   AudioAction     the list's own event clients hear AudioAction from it;
//                   answers 0
//   SetAudioEvents  stores the flag and passes it to every headset's
//                   SetHeadsetEvents
//   AddEventClient  the client is added to every audio, then to the list
#pragma once

#include <cstdint>

#include "Hardware/Telephony/TelephonyFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneAudioList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneAudioListClass{684};
// The audio path of a headset, which watches its own plug.
inline constexpr ClassNumber kHeadsetAudioClass{688};

namespace phone_audio_list_operations {
inline constexpr OperationNumber kAudioEvents = operation_AudioEvents;
inline constexpr OperationNumber kSetAudioEvents = operation_SetAudioEvents;
inline constexpr OperationNumber kPreferredAudio = operation_PreferredAudio;
inline constexpr OperationNumber kSelectAudio = operation_SelectAudio;
inline constexpr OperationNumber kDeselectAll = operation_DeselectAll;
}  // namespace phone_audio_list_operations

// What the list and the phone server ask of an audio path.
namespace phone_audio_operations {
inline constexpr OperationNumber kSelected = OperationNumber{1204};
inline constexpr OperationNumber kSetSelected = OperationNumber{1205};
inline constexpr OperationNumber kSetHeadsetEvents = OperationNumber{20246};
inline constexpr OperationNumber kMonitoring = OperationNumber{20247};
inline constexpr OperationNumber kSetMonitoring = OperationNumber{20248};
inline constexpr OperationNumber kDialingInProgress = OperationNumber{20249};
inline constexpr OperationNumber kVolume = OperationNumber{19140};
inline constexpr OperationNumber kSetVolume = OperationNumber{19141};
inline constexpr OperationNumber kMuted = OperationNumber{20250};
inline constexpr OperationNumber kSetMuted = OperationNumber{20251};
}  // namespace phone_audio_operations

namespace phone_audio_list_fields {
inline constexpr telephony_fields::Flag kAudioEvents = TAVEL_TELEPHONY_FLAG(_PhoneAudioList_audioEvents_fixedOffset_);
inline constexpr uint32_t kAudios = _PhoneAudioList_audios_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PhoneAudioList_fixedOffset_ + _PhoneAudioList_leafSize_) / 4;
}  // namespace phone_audio_list_fields

RAMReference PhoneAudioList_PreferredAudio(RAMReference self);
void PhoneAudioList_SelectAudio(RAMReference self, RAMReference audio);
void PhoneAudioList_DeselectAll(RAMReference self);
uint32_t PhoneAudioList_AudioAction(RAMReference self, RAMReference source);
void PhoneAudioList_SetAudioEvents(RAMReference self, bool on);
void PhoneAudioList_AddEventClient(RAMReference self, RAMReference client, bool atFront);

void InstallPhoneAudioListRoutines();
