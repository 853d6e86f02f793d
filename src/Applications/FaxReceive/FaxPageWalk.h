// The receiver's walk over a page's image data, octet by octet as it comes
// from the modem: it finds the ends of lines and stores each coded line as a
// record of the page's image, realigned so that its first code bit is the
// top bit of the byte after the tag, without decoding it. Records:
//   0x00 line  a coded line, then its end-of-line bits, the last byte 0x01
//   0x02       an all-white line (the coded line 4D 9A 80 01)
//   0x0F 00 01 0F  the end of the page
//
// The modem delivers each octet with its first-received bit in bit 0. The
// bit-reverse table has one 16-bit entry per octet: the zero bits received
// before its first one bit (bits 12-15), those after its last one bit
// (bits 8-11) and the octet reversed (bits 0-7); 0x8800 for 0x00.
#pragma once

#include <array>
#include <cstdint>

#include "Platform/Board/Address.h"

// The entry of the bit-reverse table for a received octet.
uint16_t BitReverseEntry(uint8_t octet);

// Writes the 256 entries, big-endian, at `table`.
void WriteBitReverseTable(Board::Address table);

class FaxPageWalk {
 public:
  static constexpr uint32_t kLineBufferSize = 3456;
  // The octets at the start of a page that belong to no line.
  static constexpr uint32_t kSkippedOctets = 6;
  // Room kept at the end of the page for the end-of-page record.
  static constexpr uint32_t kPageReserve = 16;

  // Stores records at `image` (`capacity` bytes) using the bit-reverse
  // table at `bitReverseTable`.
  FaxPageWalk(Board::Address image, uint32_t capacity, Board::Address bitReverseTable);

  // Takes one received octet. Answers true when the page has just filled
  // up: the line that ended here and those after it are counted, not stored.
  bool Take(uint8_t octet);

  // Appends the end-of-page record; answers the bytes used.
  uint32_t Finish();

  uint32_t LineCount() const { return lineCount_; }
  uint32_t BytesUsed() const { return used_; }
  bool Full() const { return full_; }

 private:
  void Append(uint8_t bits, uint32_t count);
  bool EndLine(uint8_t reversed, uint32_t leadingZeros, uint32_t trailingZeros);
  void Store(const uint8_t* bytes, uint32_t count);

  Board::Address image_;
  uint32_t capacity_;
  Board::Address table_;
  uint32_t used_ = 0;
  uint32_t octets_ = 0;
  uint32_t zeros_ = 0;
  uint32_t lineCount_ = 0;
  bool stored_ = false;
  bool full_ = false;
  // The line being found: its bits so far, the first in the top bit.
  std::array<uint8_t, kLineBufferSize> line_{};
  uint32_t lineBits_ = 0;
};
