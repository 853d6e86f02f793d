// The base of the typed views of records stored in simulated memory.
//
// A view is the record's address and nothing more: it is copied by value,
// and its getters and setters read and write the record's fields at their
// offsets through the memory API, so that every store passes the store hook.
// Everything is inline and nothing is virtual, so a view costs exactly the
// loads and stores it makes. The field accessors here are protected: each
// view names its own fields (and makes public what it means to).
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"

class RecordView {
 public:
  constexpr RecordView() = default;
  constexpr explicit RecordView(Address address) : address_(address) {}

  constexpr Address GetAddress() const { return address_; }
  constexpr bool IsNil() const { return address_.IsNil(); }

 protected:
  uint32_t Word(uint32_t offset) const { return Board::Load32(address_ + offset); }
  void SetWord(uint32_t offset, uint32_t value) const { Board::Store32(address_ + offset, value); }
  uint16_t Halfword(uint32_t offset) const { return Board::Load16(address_ + offset); }
  void SetHalfword(uint32_t offset, uint16_t value) const { Board::Store16(address_ + offset, value); }
  uint8_t Byte(uint32_t offset) const { return Board::Load8(address_ + offset); }
  void SetByte(uint32_t offset, uint8_t value) const { Board::Store8(address_ + offset, value); }
  // A word that holds an address.
  Address AddressAt(uint32_t offset) const { return Address(Word(offset)); }
  void SetAddressAt(uint32_t offset, Address value) const { SetWord(offset, value.Value()); }

  Address address_;
};

// A view is passed and returned in a register, as the bare address is.
static_assert(sizeof(RecordView) == sizeof(Address) && std::is_trivially_copyable_v<RecordView>);
