// The code words of the Internet center's native routines (49600 to 49679
// and 50900 to 50979 of the system's index space, a range per class) and
// what its routines use to send and ask. Their routines are written in the mail framework's table
// form.
#pragma once

#include <cstdint>

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"

namespace internet_center_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::MethodEntries;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kDefaultProviderSetupFirst = SystemCode(49600);   // to 49619
inline constexpr CodeWord kDefaultProviderSetupValuesFirst = SystemCode(49620);  // to 49639
inline constexpr CodeWord kCustomProviderSetupFirst = SystemCode(49640);    // to 49644
inline constexpr CodeWord kNetcomProviderSetupFirst = SystemCode(49645);    // to 49649
inline constexpr CodeWord kGeneralMappingAnnouncementFirst = SystemCode(49650);  // to 49654
inline constexpr CodeWord kContentStampFirst = SystemCode(50900);           // to 50909
inline constexpr CodeWord kContentStampListViewFirst = SystemCode(50910);   // to 50914
inline constexpr CodeWord kProviderResourceListViewFirst = SystemCode(50915);  // to 50924
inline constexpr CodeWord kProviderListViewFirst = SystemCode(50925);       // to 50939
inline constexpr CodeWord kLocationMeansListViewFirst = SystemCode(50940);  // to 50954
inline constexpr CodeWord kSelectMeansListViewFirst = SystemCode(50955);    // to 50959
inline constexpr CodeWord kProviderSceneFirst = SystemCode(50960);          // to 50974
inline constexpr CodeWord kAnchoredCorridorFirst = SystemCode(50975);       // to 50979

using send_forms::Exists;
using send_forms::Yes;
inline bool Same(RAMReference a, RAMReference b) {
  return Exists(a) && Exists(b) && Object_DirectID(a) == Object_DirectID(b);
}
inline bool Is(RAMReference object, ClassNumber k) { return Exists(object) && Object_Implements(object, k); }
inline uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
inline RAMReference Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(receiver, operation, arguments));
}

inline void Play(RAMReference sound) {
  if (Exists(sound)) Send(sound, operation_PlaySound);
}
inline void Honk() { Intrinsic(intrinsic_Honk); }
inline bool OptionKeyDown() { return Yes(uint32_t(Intrinsic(intrinsic_OptionKey))); }

}  // namespace internet_center_code_words
