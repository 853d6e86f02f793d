// Where the monitor's own words lie in its zeroed data (RAM 0x40E0 up to
// 0xC204 of the device's layout): the start-up words of the main routine and
// the board's kind and core. Only the monitor's reset clears them (initmem,
// keeping platform_type); the system's restarts never touch this RAM.
// The register save areas, the break-register allocation and the two
// UARTs' rings follow them; the command line's history lies further up. The
// command tables are still host globals of their module.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/StoredWord.h"

namespace Monitor {

namespace monitor_ram {
inline constexpr Address kWords = Board::kMonitorBssStart;
inline constexpr uint32_t kWordCount = 13;
// The client's and the exception's register save areas, 80 words each.
inline constexpr uint32_t kSaveAreaWords = 80;
inline constexpr Address kClientRegs = Board::kMonitorBssStart + 0x40;
inline constexpr Address kExceptRegs = kClientRegs + 4 * kSaveAreaWords;
static_assert(kWords + 4 * kWordCount <= kClientRegs);
// The owner of each of the break module's eight triples, then the indices
// of the monitor's own two.
inline constexpr Address kBreakRegAlloc = kExceptRegs + 4 * kSaveAreaWords;
inline constexpr Address kBreakRegIndex1 = kBreakRegAlloc + 4 * 8;
inline constexpr Address kBreakRegIndex2 = kBreakRegIndex1 + 4;
// One ring per UART: flags, in and out indices, then 256 bytes.
inline constexpr uint32_t kRingBytes = 256;
inline constexpr uint32_t kRingRecordSize = 12 + kRingBytes;
inline constexpr Address kRings = kBreakRegIndex2 + 4;
static_assert(kRings + 2 * kRingRecordSize <= Board::kMonitorBssEnd);
// The command line's history: 17 lines of 128 bytes used as a ring, then
// the count of command lines entered.
inline constexpr uint32_t kHistoryLineCount = 17;
inline constexpr uint32_t kHistoryLineBytes = 128;
inline constexpr Address kHistory = Board::kMonitorBssStart + 0x1000;
inline constexpr Address kCommandCount = kHistory + kHistoryLineCount * kHistoryLineBytes;
static_assert(kRings + 2 * kRingRecordSize <= kHistory);
static_assert(kCommandCount + 4 <= Board::kMonitorBssEnd);
}  // namespace monitor_ram

inline constexpr Board::StoredWord<uint32_t> monitorIsBooting{monitor_ram::kWords + 0x00};
inline constexpr Board::StoredWord<uint32_t> auto_boot_target{monitor_ram::kWords + 0x04};
inline constexpr Board::StoredWord<int32_t> profiler_fd{monitor_ram::kWords + 0x08};
inline constexpr Board::StoredWord<int32_t> scsi_fd{monitor_ram::kWords + 0x0C};
inline constexpr Board::StoredWord<uint32_t> status_base{monitor_ram::kWords + 0x10};
inline constexpr Board::StoredWord<uint32_t> mem_size{monitor_ram::kWords + 0x14};
inline constexpr Board::StoredWord<uint32_t> mem_top{monitor_ram::kWords + 0x18};
inline constexpr Board::StoredWord<uint32_t> icache_size{monitor_ram::kWords + 0x1C};
inline constexpr Board::StoredWord<uint32_t> dcache_size{monitor_ram::kWords + 0x20};
inline constexpr Board::StoredWord<uint32_t> monitor_version{monitor_ram::kWords + 0x24};
inline constexpr Board::StoredWord<uint32_t> default_reg_set{monitor_ram::kWords + 0x28};
// The board kind (2-6; 5 after the memory set-up) and the processor core.
inline constexpr Board::StoredWord<uint32_t> platform_type{monitor_ram::kWords + 0x2C};
inline constexpr Board::StoredWord<uint32_t> core_id{monitor_ram::kWords + 0x30};

}  // namespace Monitor
