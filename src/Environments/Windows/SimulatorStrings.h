// The simulator's string table, by resource number.
#pragma once

#include <cstdint>

inline constexpr uint32_t kIllegalCommandLineString = 65;
inline constexpr uint32_t kNoCardMemoryString = 68;
inline constexpr uint32_t kWindowTitleString = 79;
inline constexpr uint32_t kUnknownExceptionString = 82;
// Texts the menu states put on items.
inline constexpr uint32_t kPowerOffItemString = 90;
inline constexpr uint32_t kPowerOnItemString = 91;
inline constexpr uint32_t kDisableModemItemString = 58113;
inline constexpr uint32_t kEnableModemItemString = 58114;
inline constexpr uint32_t kDisconnectPhoneLineItemString = 58115;
inline constexpr uint32_t kConnectPhoneLineItemString = 58116;
inline constexpr uint32_t kDisconnectKeyboardItemString = 58117;
inline constexpr uint32_t kConnectKeyboardItemString = 58118;
inline constexpr uint32_t kPackageFileMissingString = 92;
inline constexpr uint32_t kNotAPackageString = 94;
// Provisional: the host's table gives no string for a missing RAM block.
inline constexpr uint32_t kNoSimulatedRAMString = 7550;

// Null for a number without a string.
const char* SimulatorString(uint32_t id);
