// A word kept at a fixed address of simulated memory that code reads and
// assigns like a variable: every read is a load and every assignment a
// store through the memory API (so the store hook sees it). For globals
// whose place the device's layout fixes, as the boot monitor's are.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"

namespace Board {

template <class T>
class StoredWord {
  static_assert(sizeof(T) == 4, "a stored word holds 32 bits");

 public:
  explicit constexpr StoredWord(Address at) : at_(at) {}

  constexpr Address At() const { return at_; }
  T Get() const { return T(Load32(at_)); }
  operator T() const { return Get(); }
  // The word is the object, not the proxy: assigning through a const proxy
  // stores into memory.
  const StoredWord& operator=(T value) const {
    Store32(at_, uint32_t(value));
    return *this;
  }
  const StoredWord& operator=(const StoredWord& other) const { return *this = other.Get(); }
  const StoredWord& operator|=(T bits) const { return *this = T(Get() | bits); }
  const StoredWord& operator&=(T bits) const { return *this = T(Get() & bits); }

 private:
  Address at_;
};

// `count` such words one after the other, indexed like an array.
template <class T, uint32_t count>
class StoredWords {
 public:
  explicit constexpr StoredWords(Address at) : at_(at) {}

  static constexpr uint32_t size() { return count; }
  constexpr Address At() const { return at_; }
  constexpr StoredWord<T> operator[](uint32_t i) const { return StoredWord<T>(at_ + 4 * i); }
  // The value, where a proxy cannot go (variadic arguments).
  T Get(uint32_t i) const { return (*this)[i].Get(); }

 private:
  Address at_;
};

}  // namespace Board
