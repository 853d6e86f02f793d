// The mapping tables of the transcoders the system carries, written once
// here and placed as the extra data of table objects. Every 16-bit word is
// stored most significant byte first; offsets count bytes from the table's
// start.
//   format 1 (bytes -> characters): format, startExceptionRange,
//     endExceptionRange, one character per byte of the range; other bytes
//     convert to the character of their value
//   format 2 (characters -> bytes): format, fallback,
//     startExceptionTargetRange, endExceptionTargetRange, exceptionsCount n,
//     n ascending source characters, n words whose low byte is the target
//   format 3 (characters -> byte sequences): format, fallback,
//     sourceTableOffset, targetTableOffset, sequenceTableOffset, then the
//     ascending first characters of the ranges, one target word per range
//     (extra length in the top 4 bits, a lookup value in the low 12: below
//     0x100 one byte, else a sequence of (bits 8-11) bytes from index (bits
//     0-7) of the sequence list) and the sequence list (a byte per word)
#pragma once

#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint32_t kUnicode11Encoding = 0x01010000;
inline constexpr uint32_t kOrvik8BitEncoding = 0x80030100;
inline constexpr uint32_t kLatin1Encoding = 0x80070001;
inline constexpr uint32_t kExtendedRomanEncoding = 0x80040000;
inline constexpr uint32_t kASCIIEncoding = 0x80080001;

struct TranscoderDescription {
  uint32_t sourceEncoding;
  uint32_t targetEncoding;
  uint32_t flags;
  std::vector<uint8_t> table;
};

// The six transcoders, in the order of the transcoder list; the first one
// converts the system's own 8-bit set.
std::span<const TranscoderDescription> SystemTranscoderDescriptions();

// The characters of the 0x80040000 set's bytes 0x80 to 0xFF.
std::span<const char16_t, 128> ExtendedRomanCharacters();
