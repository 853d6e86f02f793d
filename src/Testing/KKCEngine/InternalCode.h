// The core's one-byte reading code. Readings arrive in Shift JIS and are
// turned into this code before any analysis: digits, letters, hiragana and
// three katakana get codes of their own, the symbols of the first row come
// from the constant tables' symbol map, and every other character becomes
// one of two codes that no dictionary word contains.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kkc {

inline constexpr uint8_t kFirstDigitCode = 0x10;
inline constexpr uint8_t kFirstHiraganaCode = 0x4E;  // ぁ
inline constexpr uint8_t kLastHiraganaCode = 0xA0;   // ん
inline constexpr uint8_t kLongVowelCode = 0x01;      // ー
inline constexpr uint8_t kCommaCode = 0xF4;          // ，
inline constexpr uint8_t kFullStopCode = 0xF3;       // 。
inline constexpr uint8_t kIdeographicCommaCode = 0xF2;  // 、
inline constexpr uint8_t kCurrencyCode = 0xF8;
inline constexpr uint8_t kUnitSymbolCode = 0xF9;
inline constexpr uint8_t kOtherTwoByteCode = 0xFE;
inline constexpr uint8_t kSingleByteCode = 0xFD;

// Whether a Shift JIS byte begins a two-byte character.
inline bool IsLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

// The internal code of the character at `p` (before `end`); `used` gets the
// bytes it takes: 2 for a two-byte character, 1 for a single byte (also for
// a lead byte with nothing after it). `symbolMap` is the constant tables'
// map of Shift JIS 0x8140 to 0x81AC.
uint8_t InternalCodeOf(const uint8_t* symbolMap, const uint8_t* p, const uint8_t* end, size_t* used);

// Converts a Shift JIS reading of `length` bytes into `out` (room for
// `capacity` codes and the ending 0). Returns the number of codes, or -1 when
// they do not fit.
int ToInternalReading(const uint8_t* symbolMap, const uint8_t* sjis, size_t length, uint8_t* out,
                      size_t capacity);

}  // namespace kkc
