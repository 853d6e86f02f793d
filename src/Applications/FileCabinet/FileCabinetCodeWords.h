// The code words of the file cabinet's native routines (45100 to 45199,
// 46750 to 46849 and 47370 to 47449 of the system's index space, a block each) and what every routine of the
// file cabinet uses to send and ask.
#pragma once

#include <cstdint>

#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"
#include "SystemNumbers.h"

namespace file_cabinet_code_words {
using mail_code_words::InstallMethods;
using mail_code_words::MethodEntries;
using mail_code_words::NamedMethod;

inline constexpr CodeWord kFolderTrayFirst = SystemCode(45100);             // to 45129
inline constexpr CodeWord kDrawerStackFirst = SystemCode(45130);            // to 45144
inline constexpr CodeWord kFolderFirst = SystemCode(45145);                 // to 45164
inline constexpr CodeWord kFilingReceiverWithCRCFirst = SystemCode(45165);  // to 45169
inline constexpr CodeWord kFolderTrayTouchFirst = SystemCode(46750);        // to 46769
inline constexpr CodeWord kFolderFormFirst = SystemCode(46770);             // to 46774
inline constexpr CodeWord kArchiveIconFirst = SystemCode(46775);            // to 46789
inline constexpr CodeWord kFolderTraySceneFirst = SystemCode(47370);        // to 47374
inline constexpr CodeWord kFolderTrayListViewFirst = SystemCode(47375);     // to 47379
inline constexpr CodeWord kMonthChoiceBoxFirst = SystemCode(47380);         // to 47389
inline constexpr CodeWord kStampListBoxFirst = SystemCode(47390);           // to 47394

using send_forms::Ask;
using send_forms::Exists;
using send_forms::Send;
using send_forms::Yes;
inline bool Is(RAMReference object, ClassNumber k) { return Exists(object) && Object_Implements(object, k); }
inline void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }
// Lists, drawers among them: a count of 0 for nothing, elements from 1.
inline uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }
inline RAMReference At(RAMReference list, uint32_t i) { return Ask(list, operation_At, i); }
// A drawer's first slot holding nothing, or 0.
inline uint32_t FirstEmptySlot(RAMReference drawer) {
  const uint32_t slots = CountOf(drawer);
  for (uint32_t k = 1; k <= slots; ++k)
    if (!Exists(At(drawer, k))) return k;
  return 0;
}
}  // namespace file_cabinet_code_words
