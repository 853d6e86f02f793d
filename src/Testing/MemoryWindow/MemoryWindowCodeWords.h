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

namespace memory_window_code_words {
inline constexpr CodeWord kHeapStatisticsCacheFirst = SystemCode(50400);      // to 50409
inline constexpr CodeWord kMasterWasteListFirst = SystemCode(50410);          // to 50414
inline constexpr CodeWord kMemoryWindowBoxesFirst = SystemCode(50415);        // to 50419
inline constexpr CodeWord kDisplayItemFirst = SystemCode(50420);              // to 50434
inline constexpr CodeWord kKByteDisplayItemFirst = SystemCode(50435);         // to 50439
inline constexpr CodeWord kValueItemsFirst = SystemCode(50440);               // to 50450
inline constexpr CodeWord kMemoryWindowFirst = SystemCode(50460);             // to 50480

template <class... Values>
inline uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(ArgumentWord(values)...)));
}
template <class... Values>
inline RAMReference Ask(RAMReference receiver, OperationNumber operation, Values... values) {
  return RAMReference(Send(receiver, operation, values...));
}
inline bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
inline bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }
}  // namespace memory_window_code_words
