// Class Time (333): a moment as a day number and the milliseconds since
// that day's midnight. Its two words are days (signed) then milliseconds
// (unsigned); the clock offset of iCurrentTimeDateOffset uses the same
// two words for the offset's high and low halves.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTimeClass{333};
inline constexpr uint32_t kTimeFixedWords = 2;
// The milliseconds that stand for no time (a nil time, a date without one).
inline constexpr uint32_t kNoTime = 0xFFFFFFFF;

// Provisional numbers, in slot order.
inline constexpr OperationNumber kMillisecondsOperation{0x1f80};     // provisional
inline constexpr OperationNumber kSetMillisecondsOperation{0x1f81};  // provisional
inline constexpr OperationNumber kDaysOperation{0x1f82};             // provisional
inline constexpr OperationNumber kSetDaysOperation{0x1f83};          // provisional
inline constexpr OperationNumber kSetToNowOperation{0x1f84};         // provisional
inline constexpr OperationNumber kOrderOperation{0x1f85};            // provisional

int32_t Time_Days(RAMReference self);
uint32_t Time_Milliseconds(RAMReference self);
void Time_SetDays(RAMReference self, int32_t days);
void Time_SetMilliseconds(RAMReference self, uint32_t milliseconds);
// Both words from one reading of the local clock.
void Time_SetToNow(RAMReference self);
// 1 when self is later than other, -1 when earlier, 0 when the same moment:
// days compared signed, then milliseconds unsigned.
int32_t Time_Order(RAMReference self, RAMReference other);

// A new Time near the object (nil: in the current cluster) holding the
// moment.
RAMReference NewTimeNear(RAMReference near, int32_t days, uint32_t milliseconds);

std::span<const SystemMethod> TimeOperations();
void InstallTimeRoutines();
