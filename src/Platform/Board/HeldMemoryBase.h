// Reads of simulated memory for a hot path that makes several of them: the
// host address of the space's first byte is taken once into a register, and
// each read then addresses base plus index plus a small offset. Folded into
// every access as a constant, the base costs a 4-byte displacement each
// time; in a register it costs one move for the whole path. The reads are
// those of the memory API (SimulatedMemory.h), big-endian, and never store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"

namespace Board {

class HeldMemoryBase {
 public:
  [[gnu::always_inline]] HeldMemoryBase() {
#if TAVEL_SPACE_IN_ONE_RESERVATION
    base_ = kMemoryBaseAddress;
    // Hides the constant, so that the compiler keeps it in a register
    // instead of folding it back into every access.
    asm("" : "+r"(base_));
#endif
  }

  [[gnu::always_inline]] uint32_t Load32(Address base, int32_t offset = 0) const {
    uint32_t v;
    std::memcpy(&v, Host(base, offset), sizeof v);
    return detail::BigEndian32(v);
  }
  [[gnu::always_inline]] uint8_t Load8(Address base, int32_t offset = 0) const {
    return std::to_integer<uint8_t>(*Host(base, offset));
  }
  // As Board::Holds32: the value is swapped once instead of the word.
  [[gnu::always_inline]] bool Holds32(Address base, int32_t offset, uint32_t value) const {
    uint32_t v;
    std::memcpy(&v, Host(base, offset), sizeof v);
    return v == detail::BigEndian32(value);
  }

 private:
  [[gnu::always_inline]] const std::byte* Host(Address base, int32_t offset) const {
#if TAVEL_SPACE_IN_ONE_RESERVATION
    return reinterpret_cast<const std::byte*>(base_ + uintptr_t(base.Value()) + uintptr_t(intptr_t(offset)));
#else
    return HostPointer(base, offset);
#endif
  }

#if TAVEL_SPACE_IN_ONE_RESERVATION
  uintptr_t base_;
#endif
};

}  // namespace Board
