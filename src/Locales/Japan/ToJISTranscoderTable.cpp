/*
 * Finds the internal JIS code of a Unicode character by choosing a subtable or a fixed offset from
 * the character's range, with 0xFFFF as the sign for no code. The extension table is asked only
 * when that first choice gave 0xFFFF, so it can add codes but never override one.
 */
#include "Locales/Japan/ToJISTranscoderTable.h"

using japanese_objects::Halfword;
using japanese_objects::ReferenceAt;
using namespace to_jis_table;

ToJISTranscoderTable::ToJISTranscoderTable(RAMReference table)
    : fallback_(Halfword(table, kFallback)),
      fallbackShiftJIS1_(uint8_t(Halfword(table, kFallbackShiftJIS1) >> 8)),
      fallbackShiftJIS2_(uint8_t(Halfword(table, kFallbackShiftJIS1))),
      latin_(ReferenceAt(table, kLatinBlockTable)),
      block30_(ReferenceAt(table, kBlock30Table)),
      cjk_(ReferenceAt(table, kCJKBlockTable)),
      other_(ReferenceAt(table, kOtherJISTable)),
      extension_(ReferenceAt(table, kExtensionTable)),
      shiftJISExtensions_(ReferenceAt(table, kShiftJISExtensionsTable)) {}

uint16_t ToJISTranscoderTable::UnicodeToJISCode(uint16_t c) const {
  uint16_t code;
  if (c < 0x4E00) {
    if (c >= 0x3000 && c <= 0x30FF) {
      code = block30_.Entry16(c - 0x3000);
    } else if (c < 0x5C) {
      code = c;
    } else if (c < 0x200) {
      code = latin_.Entry16(c - 0x5C);
    } else {
      code = other_.PairValue(c);
    }
  } else if (c > 0x9FFF) {
    if (c >= 0xFF61 && c <= 0xFF9F) {
      // Lands in one byte: U+FF61 gives 0xA1 and U+FF9F gives 0xDF.
      code = uint16_t(c - 0xFEC0);
    } else if (c >= 0xFF21 && c <= 0xFF5A && !(c >= 0xFF3B && c <= 0xFF40)) {
      // U+FF21 - 0xDBE0 = 0x2341, and setting both high bits gives 0xA3C1.
      code = uint16_t((c - 0xDBE0) | 0x8080);
    } else {
      code = other_.PairValue(c);
    }
  } else {
    code = cjk_.Entry16(c - 0x4E00);
  }
  if (code == 0xFFFF) code = extension_.PairValue(c);
  return code;
}
