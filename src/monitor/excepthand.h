// The exception layer's state that the console and the command line read.
#pragma once

#include <cstdint>

#include "monitor/MonitorRAM.h"

namespace Monitor {

// The real-time-clock reading of the last unexpected entry into the
// monitor, 0 when no automatic return to the client is pending.
extern uint32_t inadvertentEntryCheckTime;
// Non-zero while a remote-debug session runs.
extern uint32_t debug_mode;
// The session's recovery point while it is armed (nil otherwise).
extern void* except_ptr;

}  // namespace Monitor

namespace Monitor {
struct cmd_table;
// "realbreak": keeps the monitor instead of returning to the client by
// itself.
int32_t RealBreak(int32_t argc, char** argv, cmd_table* table);
}  // namespace Monitor

namespace Monitor {
// The register save areas: 0-31 general registers, 32-63 floating-point
// registers, then the slots below; both live in the monitor's RAM.
inline constexpr int32_t kSaveAreaWords = int32_t(monitor_ram::kSaveAreaWords);
enum SaveAreaSlot : int32_t { R_EPC = 64, R_MDHI, R_MDLO, R_SR, R_CAUSE, R_STATE = 76, R_PRID = 77 };
using SaveArea = Board::StoredWords<uint32_t, monitor_ram::kSaveAreaWords>;
inline constexpr SaveArea client_regs{monitor_ram::kClientRegs};
inline constexpr SaveArea except_regs{monitor_ram::kExceptRegs};
}  // namespace Monitor

namespace Monitor {
// The interrupt enables of the client's saved status register and the live
// one: enable_int ORs the mask in, with the previous-enable bit in the
// saved register and the current-enable bit in the live one; disable_int
// ANDs the mask (the complement of the bits to clear) into both.
void enable_int(uint32_t mask);
void disable_int(uint32_t mask);
}  // namespace Monitor
