// The code words of the memory window's native routines (50400 to 50499 of
// the system's index space), and the sending forms its routines share.
#pragma once

#include <cstdint>

#include "SystemNumbers.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SendForms.h"

namespace memory_window_code_words {
inline constexpr CodeWord kHeapStatisticsCacheFirst = SystemCode(50400);      // to 50409
inline constexpr CodeWord kMasterWasteListFirst = SystemCode(50410);          // to 50414
inline constexpr CodeWord kMemoryWindowBoxesFirst = SystemCode(50415);        // to 50419
inline constexpr CodeWord kDisplayItemFirst = SystemCode(50420);              // to 50434
inline constexpr CodeWord kKByteDisplayItemFirst = SystemCode(50435);         // to 50439
inline constexpr CodeWord kValueItemsFirst = SystemCode(50440);               // to 50450
inline constexpr CodeWord kMemoryWindowFirst = SystemCode(50460);             // to 50480

using send_forms::Ask;
using send_forms::Exists;
using send_forms::Send;
using send_forms::Yes;
}  // namespace memory_window_code_words
