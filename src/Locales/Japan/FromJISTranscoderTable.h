// FromJISTranscoderTable: the JIS-to-Unicode side of the Japanese
// transcoder. Its fields (80 bytes): format (32-bit, 1), then 16-bit
// fallback, lastHighByte, char5C, char7C, char7E, char80, charA0 and
// charF0 ... charFF, two bytes of padding, then the references
// jis0208Row1To8Table, jis0208Row9To15Table, jis0208Row16To84Table,
// jis0208Row85To94Table, privateShiftJISExtension, jis0212Row1To77Table
// and jis0212Row78To94Table (nil for none).
#pragma once

#include <cstdint>

#include "Locales/Japan/TableAccess.h"

namespace from_jis_table {
inline constexpr uint32_t kFormat = 0, kFallback = 4, kLastHighByte = 6, kChar5C = 8, kChar7C = 10, kChar7E = 12;
inline constexpr uint32_t kChar80 = 14, kCharA0 = 16, kCharF0 = 18;  // charF0 ... charFF, 16 halfwords
inline constexpr uint32_t kRow1To8Table = 52, kRow9To15Table = 56, kRow16To84Table = 60, kRow85To94Table = 64;
inline constexpr uint32_t kPrivateShiftJISExtension = 68, kJIS0212Row1To77Table = 72, kJIS0212Row78To94Table = 76;
inline constexpr uint32_t kWords = 20;
}  // namespace from_jis_table

// The table's fields and subtables, open for reading while it lives.
class FromJISTranscoderTable {
 public:
  explicit FromJISTranscoderTable(RAMReference table);

  uint16_t Fallback() const { return fallback_; }
  uint8_t LastHighByte() const { return lastHighByte_; }
  // The characters of the single Shift-JIS bytes 0x80, 0xA0 and 0xF0 to
  // 0xFF (0xFFFF: none).
  uint16_t SingleShiftJISByte(uint8_t b) const;
  uint16_t JISRomanToUnicode(uint8_t b) const;
  uint16_t JIS0208ToUnicode(uint8_t b1, uint8_t b2) const;
  uint16_t JIS0212ToUnicode(uint8_t b1, uint8_t b2) const;
  // Shift-JIS lead bytes 0xF0 upward, by (lead - 0xF0) x 188 + trail index.
  bool HasPrivateShiftJISExtension() const { return privateShiftJISPresent_; }
  uint16_t PrivateShiftJIS(uint32_t index) const { return privateShiftJIS_.Entry16(index); }

 private:
  RAMReference table_;
  uint16_t fallback_;
  uint8_t lastHighByte_;
  uint16_t char5C_, char7C_, char7E_;
  bool privateShiftJISPresent_;
  japanese_objects::OpenTable row1_, row9_, row16_, row85_, privateShiftJIS_, jis0212Low_, jis0212High_;
};
