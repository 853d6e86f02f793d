// The code words of the simulator's own classes' routines: the host-file
// stream (WindowsStream), the host TCP stream and the Hayes modems on host
// lines. The pen's routines are entered by name.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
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
// The Hayes modems on host lines (HardwareModem, its fax operations and
// SimulatorModem), 48200 to 48239.
inline constexpr CodeWord kHardwareModemFirst = SystemCode(48200);     // to 48219
inline constexpr CodeWord kHardwareModemFaxFirst = SystemCode(48220);  // to 48229
inline constexpr CodeWord kSimulatorModemFirst = SystemCode(48230);    // to 48239
}  // namespace SystemRoutineCode
