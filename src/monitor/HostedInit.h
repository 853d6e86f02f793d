// The head of the ROM image, which the processor runs first after a reset:
// a jump over the head to the monitor's boot code, two no-operation words,
// the tag "ZUZ MONITOR " and a zero word; the boot code follows at byte 28.
//
//   0   jump to the boot code (j, to the ROM base + 28)
//   4   0 (the jump's delay slot)
//   8   0 (spare)
//   12  "ZUZ MONITOR " (twelve bytes, no terminator)
//   24  0
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Monitor {

inline constexpr uint32_t kRomHeadSize = 28;
inline constexpr uint32_t kRomHeadTagOffset = 12;
inline constexpr char kRomHeadTag[] = "ZUZ MONITOR ";
// Where the processor starts: the ROM image's first byte, in kseg1.
inline constexpr uint32_t kResetAddress = 0xBFC00000;

using RomHead = std::array<uint8_t, kRomHeadSize>;

// The MIPS "j" instruction to an address in the same 256 MB region.
constexpr uint32_t JumpInstruction(uint32_t target) { return 0x08000000u | ((target >> 2) & 0x03FFFFFFu); }

// The head of an image that starts at `romBase` (big-endian words).
RomHead EncodeRomHead(uint32_t romBase = kResetAddress);

// The boot code's address that a head at `romBase` jumps to; nullopt, with
// the reason in `error`, for bytes that are no such head (too short, another
// tag, non-zero filler, no jump over the head).
std::optional<uint32_t> DecodeRomHead(const uint8_t* bytes, size_t length, uint32_t romBase, std::string& error);

}  // namespace Monitor
