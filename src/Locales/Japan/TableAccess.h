// What the Japanese package's classes share to read their objects: fixed
// words and halfwords of an object's fields, its reference fields (ROM
// references made usable), and table objects held open for reading while a
// call uses them.
#pragma once

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace japanese_objects {

Address Fields(RAMReference object);
inline uint32_t Word(RAMReference object, uint32_t offset) { return Board::Load32(Fields(object) + offset); }
inline uint16_t Halfword(RAMReference object, uint32_t offset) { return Board::Load16(Fields(object) + offset); }
void SetWord(RAMReference object, uint32_t offset, uint32_t value);
// The reference at the byte offset of the fields, nil for none.
RAMReference ReferenceAt(RAMReference object, uint32_t offset);

// A table object's extra data, open for reading from construction to
// destruction; a nil object is an empty table.
class OpenTable {
 public:
  OpenTable() = default;
  explicit OpenTable(RAMReference object);
  ~OpenTable();
  OpenTable(const OpenTable&) = delete;
  OpenTable& operator=(const OpenTable&) = delete;

  uint32_t Bytes() const { return bytes_; }
  // Entry i of a table of 16-bit values; none (0xFFFF) beyond its end.
  uint16_t Entry16(uint32_t i) const { return 2 * i + 2 <= bytes_ ? Board::Load16(data_ + 2 * i) : 0xFFFF; }
  // The value of the pair whose key is `key` (4-byte pairs ascending by
  // key), none when there is none.
  uint16_t PairValue(uint16_t key) const;
  Address Data() const { return data_; }

 private:
  RAMReference object_ = nilObject;
  Address data_ = kNilAddress;
  uint32_t bytes_ = 0;
};

}  // namespace japanese_objects
