// Reading the records of a loaded compiled file. Every read is checked
// against the end of the buffer: a read that would pass it answers 0 (or
// nothing), leaves the cursor at the end and sets the damage flag that the
// cursor was made with, so a truncated or corrupt file is reported instead
// of read out of bounds. Cursors made from one another share that flag.
#pragma once

#include <cstdint>

class RecordCursor {
 public:
  RecordCursor(const uint8_t* begin, const uint8_t* end, bool* damageFlag)
      : begin(begin), end(end), point(begin), damage(damageFlag) {}

  // Big-endian reads that advance the cursor.
  uint32_t readWord();
  uint16_t readHalfword();
  uint8_t readByte();
  // The next count bytes, null (and damaged) when fewer remain.
  const uint8_t* readBytes(uint32_t count);
  // A length word and that many bytes as a new string with a terminator
  // (delete[]); null for length 0 or a damaged read. The length read goes
  // to the out argument when one is given (0 when damaged).
  char* readText(uint32_t* length = nullptr);

  // A cursor at an offset from a start inside the buffer; damaged and at
  // the end when the place lies outside it.
  RecordCursor atOffset(const uint8_t* start, uint32_t offset) const;
  void seek(const uint8_t* position);
  void skip(uint32_t count);
  // Forward to a multiple of 4 counted from the start of the buffer.
  void alignWord();

  const uint8_t* position() const { return point; }
  const uint8_t* bufferBegin() const { return begin; }
  const uint8_t* bufferEnd() const { return end; }
  uint32_t remaining() const { return static_cast<uint32_t>(end - point); }
  bool isDamaged() const { return *damage; }
  void markDamaged();

 private:
  bool has(uint32_t count) const { return count <= remaining(); }

  const uint8_t* begin;
  const uint8_t* end;
  const uint8_t* point;
  bool* damage;
};
