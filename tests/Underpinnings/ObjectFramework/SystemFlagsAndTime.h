// The memory reports' tests set the virtual clock to a millisecond and read
// and set the system object's flags by dispatch, on whatever image booted.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace system_flags_and_time {

inline void SetNow(uint32_t milliseconds) {
  Board::SetClockTicks((uint64_t(milliseconds) * 32768 + 999) / 1000);
  ASSERT_EQ(Now(), milliseconds);
}
inline bool SystemFlag(OperationNumber operation) { return ObjectMethod(iSystem.Value(), operation) != 0; }
inline void SetSystemFlag(OperationNumber operation, bool value) {
  ObjectMethod(iSystem.Value(), operation, Arguments(value ? 1u : 0u));
}

}  // namespace system_flags_and_time
