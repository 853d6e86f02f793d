// Reads of a record of simulated memory through its host address, taken
// once by the record's owner and kept beside its address: each read is then
// a register plus a small offset instead of the space's base folded into a
// 4-byte displacement every time. The reads are those of the memory API
// (SimulatedMemory.h), big-endian, and never store; stores go through the
// record's address as always. Only where the space is one reservation is a
// record's host memory one contiguous run, so only there is this defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"

#if TAVEL_SPACE_IN_ONE_RESERVATION
namespace Board {

class TranslatedRecord {
 public:
  explicit TranslatedRecord(uintptr_t host) : host_(host) {}

  // The address whose host address this is.
  Address GetAddress() const { return Address(uint32_t(host_ - kMemoryBaseAddress)); }
  // The record `bytes` further on.
  TranslatedRecord At(uint32_t bytes) const { return TranslatedRecord(host_ + bytes); }

  [[gnu::always_inline]] uint32_t Load32(int32_t offset) const {
    uint32_t v;
    std::memcpy(&v, Host(offset), sizeof v);
    return detail::BigEndian32(v);
  }
  [[gnu::always_inline]] uint8_t Load8(int32_t offset) const { return std::to_integer<uint8_t>(*Host(offset)); }
  // As Board::Holds32: the value is swapped once instead of the word.
  [[gnu::always_inline]] bool Holds32(int32_t offset, uint32_t value) const {
    uint32_t v;
    std::memcpy(&v, Host(offset), sizeof v);
    return v == detail::BigEndian32(value);
  }

 private:
  const std::byte* Host(int32_t offset) const {
    return reinterpret_cast<const std::byte*>(host_ + uintptr_t(intptr_t(offset)));
  }

  uintptr_t host_;
};

}  // namespace Board
#endif
