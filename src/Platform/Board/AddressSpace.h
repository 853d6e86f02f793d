// The host's reservation of the system's 32-bit address space.
//
// On a 64-bit host the whole 4 GiB is reserved once, inaccessible, when the
// program is loaded (before the ordinary static initialisers run); the
// windows of AddressSpaceLayout.h are committed readable and writable, and
// everything else stays unmapped so that a stray access faults. A host
// pointer is the base of the reservation plus the address.
//
// A 32-bit host cannot reserve 4 GiB of its own 4 GiB. There the space is cut
// into 256 entries of 16 MiB, and each run of entries that holds a window is
// reserved by itself; a table gives each entry's host displacement, so that
// a host pointer is the table's word for the address's top byte plus the
// address. Every entry without a window shares one 16 MiB reservation that
// is never committed, so an access there faults as a guard does on a 64-bit
// host.
//
// Only the memory API (SimulatedMemory.h) and host stand-ins that hand
// memory to host services (actor stacks) turn addresses into host pointers.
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
#if UINTPTR_MAX > 0xFFFFFFFFu
#define TAVEL_SPACE_IN_ONE_RESERVATION 1
#if defined(__SANITIZE_ADDRESS__)
inline constexpr uintptr_t kMemoryBaseAddress = uintptr_t(0x200000000000);
#else
inline constexpr uintptr_t kMemoryBaseAddress = uintptr_t(0x10000000);
#endif
#else
#define TAVEL_SPACE_IN_ONE_RESERVATION 0
// The window table of a 32-bit host: for each 16 MiB entry of the space, the
// host address of the entry's first byte less the entry's own address
// (modulo 2^32), so that adding an address in the entry gives its host
// address. Filled when the program is loaded, never changed after.
inline constexpr uint32_t kSpaceEntryShift = 24;
inline constexpr uint32_t kSpaceEntrySize = uint32_t(1) << kSpaceEntryShift;
inline constexpr uint32_t kSpaceEntryCount = 256;
extern uintptr_t gSpaceEntries[kSpaceEntryCount];
#endif

// The host address of the byte at an address.
inline uintptr_t HostAddress(Address address) {
#if TAVEL_SPACE_IN_ONE_RESERVATION
  return kMemoryBaseAddress + uintptr_t(address.Value());
#else
  return gSpaceEntries[address.Value() >> kSpaceEntryShift] + address.Value();
#endif
}

class AddressSpace {
 public:
#if TAVEL_SPACE_IN_ONE_RESERVATION
  // The host address of the reservation's first byte.
  static std::byte* Base() { return reinterpret_cast<std::byte*>(kMemoryBaseAddress); }
#endif

  // The address of a host pointer into one of the space's reservations; nil
  // for a host pointer outside them (the host's own stack, say).
  static Address AddressOf(const void* host);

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
