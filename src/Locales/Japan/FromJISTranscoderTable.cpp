/*
 * Converts JIS and single Shift-JIS bytes to Unicode by lookup in a table object. The constructor
 * copies most scalar fields and opens the subtables once, so the lookups reduce to range tests and
 * index arithmetic. 0xFFFF is the answer for bytes outside a lookup's range.
 */
#include "Locales/Japan/FromJISTranscoderTable.h"

#include "Underpinnings/Debugging/DebugLog.h"

using japanese_objects::Halfword;
using japanese_objects::ReferenceAt;
using namespace from_jis_table;

namespace {
constexpr const char* kSource = "Locales/Japan/JISTranscoder";

// Only reports, and only in simulator builds; callers still need their own range test before
// indexing.
void Check(bool holds, uint32_t line, const char* text) {
  if constexpr (kSimulatorBuild) {
    if (!holds) ReportFailedCheck(kSource, line, text);
  }
}
}  // namespace

FromJISTranscoderTable::FromJISTranscoderTable(RAMReference table)
    : table_(table),
      fallback_(Halfword(table, kFallback)),
      lastHighByte_(uint8_t(Halfword(table, kLastHighByte))),
      char5C_(Halfword(table, kChar5C)),
      char7C_(Halfword(table, kChar7C)),
      char7E_(Halfword(table, kChar7E)),
      privateShiftJISPresent_(!ReferenceAt(table, kPrivateShiftJISExtension).IsNil()),
      row1_(ReferenceAt(table, kRow1To8Table)),
      row9_(ReferenceAt(table, kRow9To15Table)),
      row16_(ReferenceAt(table, kRow16To84Table)),
      row85_(ReferenceAt(table, kRow85To94Table)),
      privateShiftJIS_(ReferenceAt(table, kPrivateShiftJISExtension)),
      jis0212Low_(ReferenceAt(table, kJIS0212Row1To77Table)),
      jis0212High_(ReferenceAt(table, kJIS0212Row78To94Table)) {}

uint16_t FromJISTranscoderTable::SingleShiftJISByte(uint8_t b) const {
  if (b == 0x80) return Halfword(table_, kChar80);
  if (b == 0xA0) return Halfword(table_, kCharA0);
  // One halfword per byte: 0xF3 reads offset 18 + 2 * 3 = 24.
  if (b >= 0xF0) return Halfword(table_, kCharF0 + 2 * (b - 0xF0));
  return 0xFFFF;
}

uint16_t FromJISTranscoderTable::JISRomanToUnicode(uint8_t b) const {
  // A byte above 0x7F is reported at most, then returned unchanged by the default case.
  Check(b <= 0x7F, __LINE__, "jisChar <= 0x7F");
  switch (b) {
    case 0x5C:
      return char5C_;
    case 0x7C:
      return char7C_;
    case 0x7E:
      return char7E_;
    default:
      return b;
  }
}

uint16_t FromJISTranscoderTable::JIS0208ToUnicode(uint8_t b1, uint8_t b2) const {
  Check(b1 >= 0x21 && b1 <= 0x7E && b2 >= 0x21 && b2 <= 0x7E, __LINE__,
        "byte1 >= 0x21 && byte1 <= 0x7E && byte2 >= 0x21 && byte2 <= 0x7E");
  if (b1 < 0x21 || b1 > 0x7E || b2 < 0x21 || b2 > 0x7E) return 0xFFFF;
  // Rows have 94 cells and each subtable counts from its own first row: bytes 0x31, 0x22 give
  // entry 1 * 94 + 1 = 95 of row16_. The row number is b1 - 0x20, so the limits 0x28, 0x2F and
  // 0x74 are rows 8, 15 and 84.
  uint32_t cell = b2 - 0x21;
  if (b1 <= 0x28) return row1_.Entry16((b1 - 0x21) * 94 + cell);
  if (b1 <= 0x2F) return row9_.Entry16((b1 - 0x29) * 94 + cell);
  if (b1 <= 0x74) return row16_.Entry16((b1 - 0x30) * 94 + cell);
  return row85_.Entry16((b1 - 0x75) * 94 + cell);
}

uint16_t FromJISTranscoderTable::JIS0212ToUnicode(uint8_t b1, uint8_t b2) const {
  Check(b1 >= 0x21 && b1 <= 0x7E && b2 >= 0x21 && b2 <= 0x7E, __LINE__,
        "byte1 >= 0x21 && byte1 <= 0x7E && byte2 >= 0x21 && byte2 <= 0x7E");
  if (b1 < 0x21 || b1 > 0x7E || b2 < 0x21 || b2 > 0x7E) return 0xFFFF;
  uint32_t cell = b2 - 0x21;
  // 0x6E is row 78, the first of the high table: bytes 0x6E, 0x23 read its entry 2.
  if (b1 < 0x6E) return jis0212Low_.Entry16((b1 - 0x21) * 94 + cell);
  return jis0212High_.Entry16((b1 - 0x6E) * 94 + cell);
}
