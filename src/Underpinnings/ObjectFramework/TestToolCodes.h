// The code words of the test automation's routines (the queries, the
// monkey, the serial watcher and the serial server it talks through): one block of the system's code-word space.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace test_tool_codes {

inline constexpr CodeWord kFirst = SystemCode(5300);
// Quality (198).
inline constexpr CodeWord kGetFrontWindow = kFirst + 0;
inline constexpr CodeWord kHideInfoWindows = kFirst + 1;
inline constexpr CodeWord kQueryObject = kFirst + 2;
// Monkey (226).
inline constexpr CodeWord kCountSubviews = kFirst + 10;
inline constexpr CodeWord kCreateMonkey = kFirst + 11;
inline constexpr CodeWord kMonkeyMain = kFirst + 12;
inline constexpr CodeWord kMonkeyPoweringDown = kFirst + 13;
inline constexpr CodeWord kMonkeyInit = kFirst + 14;
inline constexpr CodeWord kMonkeyResetClass = kFirst + 15;
inline constexpr CodeWord kGoToSoon = kFirst + 16;
inline constexpr CodeWord kMonkeyEmergencyShutdown = kFirst + 17;
// The serial server on a host terminal device (its eight operations).
inline constexpr CodeWord kHostSerialServerFirst = kFirst + 20;
// InputEditStamp (32).
inline constexpr CodeWord kInputEditStampAnswersFalse = kFirst + 28;
// SerialWatcher (406).
inline constexpr CodeWord kCreateSerialWatcher = kFirst + 30;
inline constexpr CodeWord kSerialWatcherMain = kFirst + 31;
inline constexpr CodeWord kSerialWatcherPoweringDown = kFirst + 32;
inline constexpr CodeWord kSerialWatcherInit = kFirst + 33;
inline constexpr CodeWord kSerialWatcherResetClass = kFirst + 34;
inline constexpr CodeWord kHideFromMainActor = kFirst + 35;
inline constexpr CodeWord kForceTimeChange = kFirst + 36;

}  // namespace test_tool_codes
