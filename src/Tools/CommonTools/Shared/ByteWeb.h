// The growable byte buffer in which the tools assemble every binary image: a
// chain of fixed-size chunks written front to back in the byte order chosen
// for the web. Nothing written is ever moved, so a remembered position stays
// valid for the life of the web and counts or offsets known only later can
// be patched in, also across the end of a chunk.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>

#include "Tools/CommonTools/Shared/List.h"

class BitAccumulator;

struct ByteWebPosition {
  uint8_t* pointer = nullptr;
  uint32_t byteOrder = 0;  // filled by the variants that record the order
};

// The BNum size class of a value: 0 for 0..239, 2 for the rest of
// -32768..32767, 4 for all others.
int bnumSizeClass(int32_t value);
// The code length plus the value bits of the value's BNum class.
int bnumEncodedBits(int32_t value);

class ByteWeb {
 public:
  static constexpr uint32_t kDefaultChunkSize = 102400;

  // bigEndian: non-zero for most significant byte first.
  explicit ByteWeb(uint32_t bigEndian, uint32_t chunkSize = kDefaultChunkSize);
  ~ByteWeb();
  ByteWeb(const ByteWeb&) = delete;
  ByteWeb& operator=(const ByteWeb&) = delete;

  // In place while the chunk has more than this byte left; the chunk's last
  // byte moves the web on to the next chunk.
  void emitByte(uint8_t byte) {
    if (leftInChunk > 1) {
      *writePointer++ = byte;
      ++written;
      --leftInChunk;
      return;
    }
    emitLastByteOfChunk(byte);
  }
  void emitHalfword(uint16_t value);
  void emitWord(uint32_t value);
  void emitBNum(int32_t value);
  void emitBytes(const void* bytes, uint32_t count);
  void emitZeros(uint32_t count);
  void alignHalfword() { alignTo(2); }
  void alignWord() { alignTo(4); }
  void alignDoubleword() { alignTo(8); }
  void alignTo128() { alignTo(128); }
  void emitWeb(const ByteWeb& other);
  void emitBits(BitAccumulator& bits);

  // The write point, or the place of zero bytes to patch later. With
  // recordOrder the web's byte order goes into the position too.
  void markPosition(ByteWebPosition& position, bool recordOrder = false);
  void reserveByte(ByteWebPosition& position, bool recordOrder = false);
  void reserveHalfword(ByteWebPosition& position, bool recordOrder = false);
  void reserveWord(ByteWebPosition& position, bool recordOrder = false);
  void reserveBytes(ByteWebPosition& position, uint32_t count, bool recordOrder = false);

  // Bytes from the first position to the second, negative when it lies before.
  int32_t offsetOf(const ByteWebPosition& from, const ByteWebPosition& to) const;
  void patchDistance(const ByteWebPosition& position, const ByteWebPosition& from, const ByteWebPosition& to,
                     uint32_t offset, int32_t addend);
  void patchWord(const ByteWebPosition& position, uint32_t value, uint32_t offset = 0);
  void patchHalfword(const ByteWebPosition& position, uint16_t value, uint32_t offset = 0);
  void patchByte(const ByteWebPosition& position, uint8_t byte);
  // Writing goes on at the position, over what is there.
  void seek(const ByteWebPosition& position);

  // The chunks, the current one up to the write point; answers the bytes written.
  uint32_t writeTo(std::FILE* stream) const;

  uint32_t bytesWritten() const { return written; }
  // Each chunk's bytes in order, the current one up to the write point.
  template <class Visit>
  void forEachChunk(Visit visit) const {
    for (uint32_t i = 1; i <= chunks.count(); ++i) visit(chunks.at(i), usedBytesOf(static_cast<int32_t>(i - 1)));
  }
  uint32_t isBigEndian() const { return byteOrder; }
  // What follows is written, and every patch made from now on stored, in
  // this order.
  void setBigEndian(uint32_t bigEndian) { byteOrder = bigEndian; }
  uint32_t chunkBytes() const { return chunkSize; }

 private:
  uint8_t* newChunk();
  void emitLastByteOfChunk(uint8_t byte);
  // Bytes, or zeros for a null source, across chunk ends.
  void emitRun(const uint8_t* source, uint32_t count);
  // Whether the web's order differs from the host's, so that a value's
  // bytes are swapped before they are stored in place.
  bool swapsBytes() const { return (byteOrder != 0) == (std::endian::native == std::endian::little); }
  void alignTo(uint32_t unit);
  // The index (0-based) of the chunk holding the address, or -1.
  int32_t chunkIndexOf(const uint8_t* address) const;
  // Offset of the address from the start of the web.
  int64_t webOffsetOf(const uint8_t* address) const;
  // Lays the value's bytes down at the position plus offset in byte order.
  void patchBytes(const ByteWebPosition& position, uint32_t offset, uint32_t value, int count);
  // How much of the current chunk is written, for copying the web out.
  uint32_t usedBytesOf(int32_t index) const;

  uint32_t byteOrder;
  uint32_t chunkSize;
  uint8_t* writePointer;
  uint32_t written = 0;
  int32_t leftInChunk;
  mutable uint32_t foundChunk = 0;  // the position of the chunk that chunkIndexOf found last
  uint8_t* currentChunk;
  List<uint8_t*> chunks;
};

// Cursor reading of loaded big-endian images; each read advances the cursor.
uint32_t readBigEndianWord(const uint8_t*& cursor);
uint16_t readBigEndianHalfword(const uint8_t*& cursor);
void alignCursorToWord(const uint8_t*& cursor);
void alignCursorToHalfword(const uint8_t*& cursor);
uint32_t bigEndianWordAt(const uint8_t* address);
