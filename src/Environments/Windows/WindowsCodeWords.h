// The code words of the simulator's own classes' routines: the pen
// (WindowsMouseInput) and the host-file stream (WindowsStream).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// The simulator's pen (WindowsMouseInput): its operations in slot order
// (Environments/Windows enters the routines).
inline constexpr CodeWord kWindowsMouseInputFirst = SystemCode(6760);
// The pen's converter reading where a touch started, beside TouchInput's
// (Input/InputCodeWords.h).
inline constexpr CodeWord kWindowsMouseInputRawStartPointCode = SystemCode(24801);
// The host-file stream's routines, beside PositionStream's
// (Communications/Streams/StreamCodeWords.h).
inline constexpr CodeWord kWindowsStreamFirst = SystemCode(7550);
enum WindowsStreamSlot : uint32_t {
  kWindowsStreamLengthSlot,
  kWindowsStreamSetLengthSlot,
  kWindowsStreamReadSlot,
  kWindowsStreamWriteSlot,
  kWindowsStreamOpenSlot,
  kWindowsStreamCloseSlot,
  kWindowsStreamPositionSlot,
  kWindowsStreamSetPositionSlot,
};
constexpr CodeWord WindowsStreamCode(WindowsStreamSlot slot) { return kWindowsStreamFirst + uint32_t(slot); }
// The host TCP stream's routines (WindowsTCPStream), 45820 to 45829.
inline constexpr CodeWord kWindowsTCPStreamFirst = SystemCode(45820);
}  // namespace SystemRoutineCode
