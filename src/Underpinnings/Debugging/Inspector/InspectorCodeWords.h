// The code words of the inspector's native routines (51100 to 51199 of the
// system's index space), and the sending forms its routines share.
#pragma once

#include <cstdint>

#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "Underpinnings/Kernel/UserActor.h"

namespace inspector_code_words {
inline constexpr CodeWord kInspectorFirst = SystemCode(51100);                       // to 51119
inline constexpr CodeWord kInspectorTargetChoicesListViewFirst = SystemCode(51120);  // to 51124

using send_forms::Ask;
using send_forms::Exists;
using send_forms::Send;
using send_forms::Yes;
inline void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }
inline void PlaySound(RAMReference sound) {
  if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
}
}  // namespace inspector_code_words
