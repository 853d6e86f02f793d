// The memory API: the only way C++ code reads and writes simulated memory.
//
// Simulated memory is big-endian in every build, as the system's stored bytes
// are defined in that order: Store32(X, 0x01020304) leaves the bytes 01 02 03
// 04 at X..X+3 on every host. Records are read and written through small
// typed views built on these functions, never by casting host pointers.
//
// Every store passes the store hook (StoreHook.h) first, which refuses it
// while the power is off; a doubleword copy is two word stores, so a power
// loss can fall between its halves, as on the device.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/StoreHook.h"

namespace Board {

// The host address of an address, or of a byte at an offset from it. The
// sum is formed as an integer, so that the compiler sees one base plus
// displacement and no arithmetic on a pointer to an object it knows. Through
// a window table the offset is added first: the byte may lie in another
// entry than the address.
inline std::byte* HostPointer(Address address, int32_t offset = 0) {
#if TAVEL_SPACE_IN_ONE_RESERVATION
  return reinterpret_cast<std::byte*>(kMemoryBaseAddress + uintptr_t(address.Value()) + uintptr_t(intptr_t(offset)));
#else
  return reinterpret_cast<std::byte*>(HostAddress(address + uint32_t(offset)));
#endif
}

namespace detail {

inline uint16_t BigEndian16(uint16_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap16(v);
  return v;
}

// A loaded halfword in host order. It is widened to a word before the swap:
// a 16-bit swapping load (movbe) writes only part of its register, and the
// next use then waits for the register's old value.
inline uint16_t LoadedBigEndian16(uint16_t stored) {
  if constexpr (std::endian::native == std::endian::little) return uint16_t(__builtin_bswap32(uint32_t(stored)) >> 16);
  return stored;
}

inline uint32_t BigEndian32(uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(v);
  return v;
}

}  // namespace detail

inline uint8_t Load8(Address address) {
  return std::to_integer<uint8_t>(*HostPointer(address));
}

inline uint16_t Load16(Address address) {
  uint16_t v;
  std::memcpy(&v, HostPointer(address), sizeof v);
  return detail::LoadedBigEndian16(v);
}

inline uint32_t Load32(Address address) {
  uint32_t v;
  std::memcpy(&v, HostPointer(address), sizeof v);
  return detail::BigEndian32(v);
}

inline void Store8(Address address, uint8_t value) {
  if (!BeforeStore(address, 1)) return;
  *HostPointer(address) = std::byte{value};
}

inline void Store16(Address address, uint16_t value) {
  if (!BeforeStore(address, 2)) return;
  uint16_t v = detail::BigEndian16(value);
  std::memcpy(HostPointer(address), &v, sizeof v);
}

inline void Store32(Address address, uint32_t value) {
  if (!BeforeStore(address, 4)) return;
  uint32_t v = detail::BigEndian32(value);
  std::memcpy(HostPointer(address), &v, sizeof v);
}

// The two words at an 8-aligned address in one load, the first word in the
// high half: for a reader that compares a pair of words laid side by side.
inline uint64_t LoadDoubleWord(Address address) {
  uint64_t v;
  std::memcpy(&v, HostPointer(address), sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// Copies the 8 bytes at `from` to `to` as two word stores, first word first.
// The bytes keep their order; no byte swapping is involved.
inline void CopyDoubleWord(Address from, Address to) {
  uint32_t words[2];
  std::memcpy(words, HostPointer(from), sizeof words);
  if (BeforeStore(to, 4)) std::memcpy(HostPointer(to), &words[0], 4);
  if (BeforeStore(to + 4, 4)) std::memcpy(HostPointer(to + 4), &words[1], 4);
}

// Copies `count` words from `from` to `to`, first word first, as word
// stores; the bytes keep their order. Where the destination starts inside
// the source, a word read may be one this copy has already written.
inline void CopyWords(Address from, Address to, uint32_t count) {
  bool forwardOverlap = to > from && to - from < count * 4;
  if (StoresUnwatched() && !forwardOverlap) {
    if (count != 0) std::memmove(HostPointer(to), HostPointer(from), size_t(count) * 4);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t w;
    std::memcpy(&w, HostPointer(from + 4 * i), 4);
    if (BeforeStore(to + 4 * i, 4)) std::memcpy(HostPointer(to + 4 * i), &w, 4);
  }
}

// The same at an offset from a record's address (negative for the word
// before a reference). The offset is added on the host side, so that a
// field is one addressing mode away from its record's address; a record
// never wraps around the end of the space.
inline uint8_t Load8(Address base, int32_t offset) { return std::to_integer<uint8_t>(*HostPointer(base, offset)); }

inline uint16_t Load16(Address base, int32_t offset) {
  uint16_t v;
  std::memcpy(&v, HostPointer(base, offset), sizeof v);
  return detail::LoadedBigEndian16(v);
}

inline uint32_t Load32(Address base, int32_t offset) {
  uint32_t v;
  std::memcpy(&v, HostPointer(base, offset), sizeof v);
  return detail::BigEndian32(v);
}

inline void Store16(Address base, int32_t offset, uint16_t value) {
  if (!BeforeStore(base + uint32_t(offset), 2)) return;
  uint16_t v = detail::BigEndian16(value);
  std::memcpy(HostPointer(base, offset), &v, sizeof v);
}

// Whether the word stored at the offset from the base is the value: one
// load and a compare with the value in stored order, so that a search
// comparing many words against one key swaps the key once instead of every
// word.
inline bool Holds32(Address base, int32_t offset, uint32_t value) {
  uint32_t v;
  std::memcpy(&v, HostPointer(base, offset), sizeof v);
  return v == detail::BigEndian32(value);
}

// Whether the word stored at the address is the value: one load and a
// compare with the value in stored order, so that a search comparing many
// words against one key swaps the key once instead of every word.
inline bool Holds32(Address address, uint32_t value) {
  uint32_t v;
  std::memcpy(&v, HostPointer(address), sizeof v);
  return v == detail::BigEndian32(value);
}

// Asks the host to bring the line of the address into its cache ahead of
// a store (or a load) soon after: a hint, which changes no byte, passes no
// hook and never faults, wherever the address lies.
inline void PrefetchForStore(Address address) {
#if TAVEL_SPACE_IN_ONE_RESERVATION
  __builtin_prefetch(HostPointer(address), 1);
#else
  (void)address;  // a window table may not map the address
#endif
}

// Copies bytes out to a host buffer (reads pass no hook).
inline void ReadBytes(Address from, void* to, uint32_t count) {
  if (count != 0) std::memcpy(to, HostPointer(from), count);
}

// Copies bytes in from a host buffer: one block while no store is watched,
// otherwise as word stores (then byte stores for a tail), first byte first.
inline void WriteBytes(Address to, const void* from, uint32_t count) {
  if (count == 0) return;
  if (StoresUnwatched()) {
    std::memcpy(HostPointer(to), from, count);
    return;
  }
  const auto* bytes = static_cast<const std::byte*>(from);
  uint32_t i = 0;
  for (; i + 4 <= count; i += 4)
    if (BeforeStore(to + i, 4)) std::memcpy(HostPointer(to + i), bytes + i, 4);
  for (; i < count; ++i)
    if (BeforeStore(to + i, 1)) *HostPointer(to + i) = bytes[i];
}

// Sets `count` bytes to `value`: one block while no store is watched,
// otherwise as byte stores, first byte first.
inline void FillBytes(Address to, uint8_t value, uint32_t count) {
  if (count == 0) return;
  if (StoresUnwatched()) {
    std::memset(HostPointer(to), value, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i)
    if (BeforeStore(to + i, 1)) *HostPointer(to + i) = std::byte{value};
}

}  // namespace Board
