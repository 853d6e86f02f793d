// ToJISTranscoderTable: the Unicode-to-JIS side of the Japanese
// transcoder. Its fields (32 bytes): format (32-bit, 2), fallback (16-bit
// internal code), fallbackShiftJIS1 and fallbackShiftJIS2 (8-bit; a first
// byte of 0 is a one-byte fallback), then the references latinBlockTable
// (U+005C upward), block30Table (U+3000 upward), cjkBlockTable (U+4E00
// upward), otherJISTable (pairs), extensionTable and
// shiftJISExtensionsTable (pairs, or nil).
#pragma once

#include <cstdint>

#include "Locales/Japan/TableAccess.h"

namespace to_jis_table {
inline constexpr uint32_t kFormat = 0, kFallback = 4, kFallbackShiftJIS1 = 6, kFallbackShiftJIS2 = 7;
inline constexpr uint32_t kLatinBlockTable = 8, kBlock30Table = 12, kCJKBlockTable = 16, kOtherJISTable = 20;
inline constexpr uint32_t kExtensionTable = 24, kShiftJISExtensionsTable = 28;
inline constexpr uint32_t kWords = 8;
}  // namespace to_jis_table

// The table's fields and subtables, open for reading while it lives.
class ToJISTranscoderTable {
 public:
  explicit ToJISTranscoderTable(RAMReference table);

  uint16_t Fallback() const { return fallback_; }
  uint8_t FallbackShiftJIS1() const { return fallbackShiftJIS1_; }
  uint8_t FallbackShiftJIS2() const { return fallbackShiftJIS2_; }
  // The internal JIS code of a character, 0xFFFF when it has none.
  uint16_t UnicodeToJISCode(uint16_t c) const;
  // The 16-bit Shift-JIS code only Shift-JIS can write, 0xFFFF for none.
  uint16_t ShiftJISExtension(uint16_t c) const { return shiftJISExtensions_.PairValue(c); }

 private:
  uint16_t fallback_;
  uint8_t fallbackShiftJIS1_, fallbackShiftJIS2_;
  japanese_objects::OpenTable latin_, block30_, cjk_, other_, extension_, shiftJISExtensions_;
};
