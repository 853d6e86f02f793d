// The host's reservation of the system's 32-bit address space.
//
// The whole 4 GiB is reserved once, inaccessible, when the program is loaded
// (before the ordinary static initialisers run); the windows of
// AddressSpaceLayout.h are committed readable and writable, and everything
// else stays unmapped so that a stray access faults. A host pointer is the
// base of the reservation plus the address; only the memory API
// (SimulatedMemory.h) and host stand-ins that hand memory to host services
// (actor stacks) turn addresses into host pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace Board {

// Where the reservation lies in the host's address space: one fixed place,
// known when the code is compiled, so that translating an address is a
// constant added to it. No form within the language keeps a base that is
// only known at run time in a register across stores through std::byte
// pointers (any such store may change a global the compiler cannot prove
// constant, and a const object written at load time is undefined
// behaviour); a constant needs no register at all. Without AddressSanitizer
// the space lies low (below 2 GiB), where the constant fits an instruction's
// displacement and a load is one instruction; AddressSanitizer keeps its
// shadow there, so that build puts the space in the high part of the host's
// space. The reservation is made at that place when the program is loaded
// (before the ordinary static initialisers run); a host that has it taken
// stops the program there with a message.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr uintptr_t kMemoryBaseAddress = uintptr_t(0x200000000000);
#else
inline constexpr uintptr_t kMemoryBaseAddress = uintptr_t(0x10000000);
#endif

class AddressSpace {
 public:
  // The host address of the reservation's first byte.
  static std::byte* Base() { return reinterpret_cast<std::byte*>(kMemoryBaseAddress); }

  // Whether the byte at the address is committed memory (a memory window's
  // committed part: reading it does not fault). The system controller's
  // register page is committed too but is not memory, and answers false.
  static bool IsCommitted(Address address);
  // Whether `length` bytes from `start` (one byte when length is 0) lie in
  // the committed part of one window, so that reading them cannot fault.
  static bool IsCommittedRange(Address start, uint32_t length);
  // The window that holds the address, committed part or not; nullptr in a guard.
  static const Window* WindowOf(Address address);

  // The simulated RAM: the committed start of the main RAM window.
  static uint32_t MainRAMSize();
  // Commits `bytes` (a multiple of 64 KiB, at most the window) from the start
  // of main RAM and returns the rest of the window to the guard.
  static void SetMainRAMSize(uint32_t bytes);

  // Every byte of the window reads 0 again, as after the board first powers on.
  static void Clear(const Window& window);
};

}  // namespace Board
