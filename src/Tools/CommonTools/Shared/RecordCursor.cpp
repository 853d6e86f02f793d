/*
 * Walks a byte buffer with one moving point and tests every move against the bytes that remain.
 * Damage sends the point to the end, so any later read of at least one byte fails as well, until a
 * seek moves back; the shared flag stays set even then. readText is built from readWord and
 * readBytes and inherits their checks.
 */
#include "Tools/CommonTools/Shared/RecordCursor.h"

#include <cstring>

void RecordCursor::markDamaged() {
  *damage = true;
  point = end;
}

uint32_t RecordCursor::readWord() {
  if (!has(4)) {
    markDamaged();
    return 0;
  }
  uint32_t value = (uint32_t{point[0]} << 24) | (uint32_t{point[1]} << 16) | (uint32_t{point[2]} << 8) | point[3];
  point += 4;
  return value;
}

uint16_t RecordCursor::readHalfword() {
  if (!has(2)) {
    markDamaged();
    return 0;
  }
  uint16_t value = static_cast<uint16_t>((point[0] << 8) | point[1]);
  point += 2;
  return value;
}

uint8_t RecordCursor::readByte() {
  if (!has(1)) {
    markDamaged();
    return 0;
  }
  return *point++;
}

const uint8_t* RecordCursor::readBytes(uint32_t count) {
  if (!has(count)) {
    markDamaged();
    return nullptr;
  }
  const uint8_t* bytes = point;
  point += count;
  return bytes;
}

char* RecordCursor::readText(uint32_t* length) {
  uint32_t count = readWord();
  const uint8_t* bytes = readBytes(count);
  if (length) *length = bytes ? count : 0;
  if (!bytes || count == 0) return nullptr;
  char* text = new char[count + 1];
  std::memcpy(text, bytes, count);
  text[count] = 0;
  return text;
}

RecordCursor RecordCursor::atOffset(const uint8_t* start, uint32_t offset) const {
  RecordCursor cursor(begin, end, damage);
  // The pointer tests come first so that the subtraction cannot be negative. An offset equal to
  // the bytes left is accepted and gives a cursor at the end.
  if (start < begin || start > end || offset > static_cast<uint32_t>(end - start))
    cursor.markDamaged();
  else
    cursor.point = start + offset;
  return cursor;
}

void RecordCursor::seek(const uint8_t* position) {
  if (position < begin || position > end)
    markDamaged();
  else
    point = position;
}

void RecordCursor::skip(uint32_t count) {
  if (!has(count))
    markDamaged();
  else
    point += count;
}

void RecordCursor::alignWord() {
  // From position 6 the misalignment is 2 and the skip is 2, to 8. If the buffer ends before that
  // boundary, skip marks the damage.
  uint32_t misalignment = static_cast<uint32_t>(point - begin) % 4;
  if (misalignment) skip(4 - misalignment);
}
