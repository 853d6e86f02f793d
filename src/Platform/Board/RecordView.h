// The base of the typed views of records stored in simulated memory.
//
// A view is the record's address and nothing more: it is copied by value,
// and its getters and setters read and write the record's fields at their
// offsets through the memory API, so that every store passes the store hook.
// Everything is inline and nothing is virtual, so a view costs exactly the
// loads and stores it makes. The field accessors here are protected: each
// view names its own fields (and makes public what it means to).
//
// A view declares each field in one line, with its offset, its width (the
// stored type, and a count for a run of them) and its name:
//   static constexpr RecordField<uint32_t> matchOffset{0};
//   static constexpr RecordField<uint8_t, 4> nameOffset{8};
// A field reads as its offset, so the accessors and the offset arithmetic
// take it as they take a number; and a static_assert over the view's fields
// (RecordFieldsFit) ties them to the record's size.
#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"

// The bytes a stored value takes: words, halfwords, bytes and addresses.
template <class T>
inline constexpr uint32_t kStoredWidth = 0;
template <>
inline constexpr uint32_t kStoredWidth<uint8_t> = 1;
template <>
inline constexpr uint32_t kStoredWidth<uint16_t> = 2;
template <>
inline constexpr uint32_t kStoredWidth<uint32_t> = 4;
template <>
inline constexpr uint32_t kStoredWidth<int32_t> = 4;
template <>
inline constexpr uint32_t kStoredWidth<Address> = 4;

template <class T, uint32_t Count = 1>
struct RecordField {
  static_assert(kStoredWidth<T> != 0 && Count != 0, "a field holds bytes, halfwords, words or addresses");
  static constexpr uint32_t elementWidth = kStoredWidth<T>;
  static constexpr uint32_t width = elementWidth * Count;

  uint32_t offset;

  constexpr operator uint32_t() const { return offset; }
  constexpr uint32_t End() const { return offset + width; }
  // The offset of one element of a run.
  constexpr uint32_t At(uint32_t index) const { return offset + elementWidth * index; }
};

// Whether the fields, given in the order of their offsets, lie inside a
// record of `size` bytes, each on a multiple of its element width, and none
// reaches into the next. (Gaps between them are reserved bytes.)
constexpr bool RecordFieldsFit(uint32_t) { return true; }
template <class T, uint32_t N>
constexpr bool RecordFieldsFit(uint32_t size, RecordField<T, N> last) {
  return last.offset % last.elementWidth == 0 && last.End() <= size;
}
template <class T, uint32_t N, class Next, class... Rest>
constexpr bool RecordFieldsFit(uint32_t size, RecordField<T, N> field, Next next, Rest... rest) {
  return field.offset % field.elementWidth == 0 && field.End() <= next.offset &&
         RecordFieldsFit(size, next, rest...);
}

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
