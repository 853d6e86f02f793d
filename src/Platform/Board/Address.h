// An address in the system's 32-bit address space.
//
// Everything the system stores (references, block pointers in locators, the
// heaps' own records) holds these 32-bit values, never host pointers. The
// type is distinct from plain integers so that an address cannot be mixed up
// with a length, a reference or a class number without saying so.
#pragma once

#include <compare>
#include <cstdint>

namespace Board {

class Address {
 public:
  constexpr Address() = default;
  constexpr explicit Address(uint32_t value) : value_(value) {}

  constexpr uint32_t Value() const { return value_; }
  constexpr bool IsNil() const { return value_ == 0; }
  constexpr explicit operator bool() const { return value_ != 0; }

  // Offsets wrap modulo 2^32, as on the device.
  constexpr Address operator+(uint32_t offset) const { return Address(value_ + offset); }
  constexpr Address operator-(uint32_t offset) const { return Address(value_ - offset); }
  constexpr Address& operator+=(uint32_t offset) {
    value_ += offset;
    return *this;
  }
  constexpr Address& operator-=(uint32_t offset) {
    value_ -= offset;
    return *this;
  }
  // The distance in bytes from `other` up to this address.
  constexpr uint32_t operator-(Address other) const { return value_ - other.value_; }

  constexpr bool IsAligned(uint32_t alignment) const { return (value_ & (alignment - 1)) == 0; }

  friend constexpr bool operator==(Address, Address) = default;
  friend constexpr auto operator<=>(Address, Address) = default;

 private:
  uint32_t value_ = 0;
};

inline constexpr Address kNilAddress{};

}  // namespace Board

// The system's code names the type without the board's namespace.
using Address = Board::Address;
using Board::kNilAddress;
