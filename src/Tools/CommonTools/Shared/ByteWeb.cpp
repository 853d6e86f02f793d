/*
 * Writes a binary image into a chain of equal chunks and patches it afterwards. Writes keep at
 * least one free byte in the current chunk: a byte that fills the chunk moves the web on to the
 * next one at once, so writePointer is the place of the next byte and can be remembered as a
 * position. Patches find the chunk of a remembered pointer by its address, and offsets are worked
 * out from the chunk's index and the place within it. Halfwords and words follow the byte order
 * that the web has at the time of the call.
 */
#include "Tools/CommonTools/Shared/ByteWeb.h"

#include <bit>
#include <cstring>

#include "Tools/CommonTools/Shared/BitAccumulator.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/Assertion.h"

namespace {

struct BNumEntry {
  uint32_t code;
  uint32_t codeLength;   // bits
  uint32_t valueLength;  // bits
};

// bnumSizeClass picks only rows 0, 2 and 4. The first byte tells them apart: a value stored
// without a code is at most 239, while the codes of the other two are 248 and 250.
constexpr BNumEntry kBNumTable[7] = {
    {0, 0, 8}, {30, 5, 11}, {248, 8, 16}, {249, 8, 24}, {250, 8, 32}, {251, 8, 64}, {63, 6, 0},
};

// Addresses are compared as integers, because C++ does not define the order of pointers into
// different arrays.
uintptr_t addressOf(const uint8_t* pointer) { return reinterpret_cast<uintptr_t>(pointer); }

}  // namespace

int bnumSizeClass(int32_t value) {
  if (value >= 0 && value <= 239) return 0;
  if (value >= -32768 && value <= 32767) return 2;
  return 4;
}

// For 300 the row is 2, so 8 code bits and 16 value bits make 24.
int bnumEncodedBits(int32_t value) {
  const BNumEntry& entry = kBNumTable[bnumSizeClass(value)];
  return entry.codeLength + entry.valueLength;
}

// The first chunk is made at once, so a position can be marked before anything is written. The
// size must not be 0.
ByteWeb::ByteWeb(uint32_t bigEndian, uint32_t size) : byteOrder(bigEndian), chunkSize(size) {
  currentChunk = newChunk();
  writePointer = currentChunk;
  leftInChunk = static_cast<int32_t>(chunkSize);
}

ByteWeb::~ByteWeb() {
  for (ListIterator<uint8_t*> it(chunks); !it.atEnd();) delete[] it.next();
}

// The chunk starts out zeroed and belongs to the web until the destructor frees it.
uint8_t* ByteWeb::newChunk() {
  auto* chunk = new uint8_t[chunkSize]();
  chunks.append(chunk);
  return chunk;
}

void ByteWeb::emitLastByteOfChunk(uint8_t byte) {
  *writePointer++ = byte;
  ++written;
  --leftInChunk;
  DATA_STRUCTURE_CHECK(!(leftInChunk & 0x80000000), "!(leftInChunk & 0x80000000)");
  if (leftInChunk > 0) return;
  // The index counts from 1, and 0 stands for a chunk that is not in the list. After a seek back
  // the current chunk need not be the last; writing then goes on into the chunk that follows
  // instead of a new one.
  uint32_t currentIndex = chunks.indexOf(currentChunk);
  if (!DATA_STRUCTURE_CHECK(currentIndex, "currentIndex")) return;
  currentChunk = currentIndex == chunks.count() ? newChunk() : chunks.at(currentIndex + 1);
  writePointer = currentChunk;
  leftInChunk = static_cast<int32_t>(chunkSize);
}

// Halfwords and words that end before the chunk's last byte are stored in
// place; the others go byte by byte, which moves on to the next chunk.
void ByteWeb::emitHalfword(uint16_t value) {
  // More than 2, not exactly 2: a halfword that filled the chunk here would leave writePointer
  // past its end without moving on.
  if (leftInChunk > 2) {
    uint16_t ordered = swapsBytes() ? __builtin_bswap16(value) : value;
    std::memcpy(writePointer, &ordered, 2);
    writePointer += 2;
    written += 2;
    leftInChunk -= 2;
    return;
  }
  if (byteOrder) {
    emitByte(static_cast<uint8_t>(value >> 8));
    emitByte(static_cast<uint8_t>(value));
  } else {
    emitByte(static_cast<uint8_t>(value));
    emitByte(static_cast<uint8_t>(value >> 8));
  }
}

void ByteWeb::emitWord(uint32_t value) {
  if (leftInChunk > 4) {
    uint32_t ordered = swapsBytes() ? __builtin_bswap32(value) : value;
    std::memcpy(writePointer, &ordered, 4);
    writePointer += 4;
    written += 4;
    leftInChunk -= 4;
    return;
  }
  for (int i = 0; i < 4; ++i) emitByte(static_cast<uint8_t>(value >> (byteOrder ? 24 - 8 * i : 8 * i)));
}

// The code byte, if the class has one, goes before the value: 100 becomes the single byte 0x64,
// and 300 in a big-endian web becomes 0xF8 0x01 0x2C.
void ByteWeb::emitBNum(int32_t value) {
  const BNumEntry& entry = kBNumTable[bnumSizeClass(value)];
  DATA_STRUCTURE_CHECK((entry.codeLength == 8 || entry.codeLength == 0) && entry.valueLength % 8 == 0,
                       "BNum code of 8 or 0 bits and a value of whole bytes");
  if (entry.codeLength != 0) emitByte(static_cast<uint8_t>(entry.code));
  switch (entry.valueLength) {
    case 8:
      emitByte(static_cast<uint8_t>(value));
      break;
    case 16:
      emitHalfword(static_cast<uint16_t>(value));
      break;
    case 32:
      emitWord(static_cast<uint32_t>(value));
      break;
    default:
      fatalError("internal error: Illegal bit length while emitting BNum");
  }
}

void ByteWeb::emitBytes(const void* bytes, uint32_t count) { emitRun(static_cast<const uint8_t*>(bytes), count); }

void ByteWeb::emitZeros(uint32_t count) { emitRun(nullptr, count); }

// With 5 bytes left and 7 to write, 4 are copied, the fifth goes through emitByte, and the last 2
// are copied into the next chunk. A count of 0 writes nothing.
void ByteWeb::emitRun(const uint8_t* source, uint32_t count) {
  while (count > 0) {
    // Fill the chunk up to its last byte; that byte goes through emitByte,
    // which moves on to the next chunk.
    uint32_t direct = static_cast<uint32_t>(leftInChunk) - 1;
    if (direct > count) direct = count;
    if (source)
      std::memcpy(writePointer, source, direct);
    else
      std::memset(writePointer, 0, direct);
    writePointer += direct;
    written += direct;
    leftInChunk -= static_cast<int32_t>(direct);
    count -= direct;
    if (source) source += direct;
    if (count > 0) {
      emitByte(source ? *source++ : 0);
      --count;
    }
  }
}

// Alignment counts from the start of the web, not from a memory address: after 13 bytes a unit of
// 4 adds 3 zeros.
void ByteWeb::alignTo(uint32_t unit) {
  if (written % unit != 0) emitZeros(unit - written % unit);
}

uint32_t ByteWeb::usedBytesOf(int32_t index) const {
  const List<uint8_t*>& list = chunks;
  return list.at(static_cast<uint32_t>(index) + 1) == currentChunk
             ? static_cast<uint32_t>(writePointer - currentChunk)
             : chunkSize;
}

// The bytes are copied as they stand, so values keep the byte order in which the other web stored
// them.
void ByteWeb::emitWeb(const ByteWeb& other) {
  const List<uint8_t*>& list = other.chunks;
  for (uint32_t i = 1; i <= list.count(); ++i)
    emitBytes(list.at(i), other.usedBytesOf(static_cast<int32_t>(i - 1)));
}

void ByteWeb::emitBits(BitAccumulator& bits) {
  for (ListIterator<uint32_t> it(bits.completedBytes()); !it.atEnd();) emitByte(static_cast<uint8_t>(it.next()));
  // An empty filling byte is left out; in a partly filled one the unused low bits are 0.
  if (bits.nextBitToFill() < 7) emitByte(static_cast<uint8_t>(bits.fillingByte()));
}

void ByteWeb::markPosition(ByteWebPosition& position, bool recordOrder) {
  position.pointer = writePointer;
  if (recordOrder) position.byteOrder = byteOrder;
}

void ByteWeb::reserveByte(ByteWebPosition& position, bool recordOrder) { reserveBytes(position, 1, recordOrder); }
void ByteWeb::reserveHalfword(ByteWebPosition& position, bool recordOrder) {
  reserveBytes(position, 2, recordOrder);
}
void ByteWeb::reserveWord(ByteWebPosition& position, bool recordOrder) { reserveBytes(position, 4, recordOrder); }

// The position is marked before the zeros go in, so it names the first of them. The zeros may run
// into the next chunk, which patchBytes allows for.
void ByteWeb::reserveBytes(ByteWebPosition& position, uint32_t count, bool recordOrder) {
  markPosition(position, recordOrder);
  emitZeros(count);
}

// The chunk found last, then the others from the last one back: patches
// come in runs to one place (a table's offsets) or go to what was written
// last, and a search from the front would make patching a large web cost
// its chunk count for every patch.
int32_t ByteWeb::chunkIndexOf(const uint8_t* address) const {
  const List<uint8_t*>& list = chunks;
  uintptr_t at = addressOf(address);
  auto holds = [&](uint32_t position) {
    uintptr_t start = addressOf(list.at(position));
    return at >= start && at < start + chunkSize;
  };
  // foundChunk counts from 1, so 0 means that no chunk was found yet, while the answer counts from
  // 0.
  if (foundChunk >= 1 && foundChunk <= list.count() && holds(foundChunk)) return static_cast<int32_t>(foundChunk - 1);
  for (uint32_t i = list.count(); i >= 1; --i) {
    if (!holds(i)) continue;
    foundChunk = i;
    return static_cast<int32_t>(i - 1);
  }
  return -1;
}

// Works because all chunks have one size: byte 10 of the chunk with index 2, at 102400 bytes each,
// lies at 204810.
int64_t ByteWeb::webOffsetOf(const uint8_t* address) const {
  int32_t index = chunkIndexOf(address);
  if (!DATA_STRUCTURE_CHECK(index >= 0, "currentChunk")) return 0;
  const List<uint8_t*>& list = chunks;
  return static_cast<int64_t>(index) * chunkSize +
         static_cast<int64_t>(addressOf(address) - addressOf(list.at(static_cast<uint32_t>(index) + 1)));
}

int32_t ByteWeb::offsetOf(const ByteWebPosition& from, const ByteWebPosition& to) const {
  return static_cast<int32_t>(webOffsetOf(to.pointer) - webOffsetOf(from.pointer));
}

// Neither the write point nor the count of written bytes changes. The bytes follow the web's
// present order; the order recorded in the position is not consulted here.
void ByteWeb::patchBytes(const ByteWebPosition& position, uint32_t offset, uint32_t value, int count) {
  if (!DATA_STRUCTURE_CHECK(offset < chunkSize, "offset < chunkSize")) return;
  int32_t index = chunkIndexOf(position.pointer);
  if (!DATA_STRUCTURE_CHECK(index >= 0, "currentChunk")) return;
  const List<uint8_t*>& list = chunks;
  uint8_t* chunk = list.at(static_cast<uint32_t>(index) + 1);
  uint32_t at = static_cast<uint32_t>(position.pointer - chunk) + offset;
  if (count == 4 && at + 4 <= chunkSize) {
    // A word within one chunk, the common case, is stored as emitWord stores it.
    uint32_t ordered = swapsBytes() ? __builtin_bswap32(value) : value;
    std::memcpy(chunk + at, &ordered, 4);
    return;
  }
  // A word at place 102398 of a 102400-byte chunk puts two bytes there and, with the place back at
  // 0, two at the start of the next chunk.
  for (int i = 0; i < count; ++i, ++at) {
    if (at >= chunkSize) {
      // The rest goes to the start of the following chunk.
      chunk = list.at(static_cast<uint32_t>(++index) + 1);
      if (!DATA_STRUCTURE_CHECK(chunk, "currentChunk")) return;
      at -= chunkSize;
    }
    int shift = byteOrder ? 8 * (count - 1 - i) : 8 * i;
    chunk[at] = static_cast<uint8_t>(value >> shift);
  }
}

// A distance backwards is stored in two's complement: from offset 100 to offset 40 with addend 4
// gives -56, stored as 0xFFFFFFC8.
void ByteWeb::patchDistance(const ByteWebPosition& position, const ByteWebPosition& from,
                            const ByteWebPosition& to, uint32_t offset, int32_t addend) {
  patchBytes(position, offset, static_cast<uint32_t>(offsetOf(from, to) + addend), 4);
}

void ByteWeb::patchWord(const ByteWebPosition& position, uint32_t value, uint32_t offset) {
  patchBytes(position, offset, value, 4);
}

void ByteWeb::patchHalfword(const ByteWebPosition& position, uint16_t value, uint32_t offset) {
  patchBytes(position, offset, value, 2);
}

void ByteWeb::patchByte(const ByteWebPosition& position, uint8_t byte) { patchBytes(position, 0, byte, 1); }

void ByteWeb::seek(const ByteWebPosition& position) {
  int32_t index = chunkIndexOf(position.pointer);
  if (!DATA_STRUCTURE_CHECK(index >= 0, "currentChunk")) return;
  currentChunk = chunks.at(static_cast<uint32_t>(index) + 1);
  writePointer = position.pointer;
  leftInChunk = static_cast<int32_t>(chunkSize - static_cast<uint32_t>(writePointer - currentChunk));
  // The count becomes the position's offset, so alignment and later counts go by the new place.
  written = static_cast<uint32_t>(webOffsetOf(writePointer));
}

uint32_t ByteWeb::writeTo(std::FILE* stream) const {
  const List<uint8_t*>& list = chunks;
  uint32_t total = 0;
  for (uint32_t i = 1; i <= list.count(); ++i) {
    uint32_t used = usedBytesOf(static_cast<int32_t>(i - 1));
    // Adds up what fwrite accepted, so a total below the expected size shows that a write failed.
    total += static_cast<uint32_t>(std::fwrite(list.at(i), 1, used, stream));
  }
  return total;
}

uint32_t readBigEndianWord(const uint8_t*& cursor) {
  uint32_t value = bigEndianWordAt(cursor);
  cursor += 4;
  return value;
}

uint16_t readBigEndianHalfword(const uint8_t*& cursor) {
  auto value = static_cast<uint16_t>(cursor[0] << 8 | cursor[1]);
  cursor += 2;
  return value;
}

// Rounds the address itself up, so this matches alignment within the image only when the image was
// loaded at a multiple of 4. An aligned cursor stays where it is.
void alignCursorToWord(const uint8_t*& cursor) { cursor += (4 - addressOf(cursor) % 4) % 4; }
void alignCursorToHalfword(const uint8_t*& cursor) { cursor += addressOf(cursor) % 2; }

// Put together byte by byte, so the address may have any alignment. The casts keep a first byte of
// 0x80 or more out of the sign bit of an int.
uint32_t bigEndianWordAt(const uint8_t* address) {
  return static_cast<uint32_t>(address[0]) << 24 | static_cast<uint32_t>(address[1]) << 16 |
         static_cast<uint32_t>(address[2]) << 8 | address[3];
}
