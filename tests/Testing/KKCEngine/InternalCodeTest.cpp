/*
 * Checks the conversion of Shift JIS bytes to one-byte internal codes, first one character at a
 * time and then for a whole reading. Both tests build the fixed table rows afresh and hand the
 * converter the symbol map inside them. The first runs a table of byte strings against the code
 * and the number of bytes used, and the second checks the returned length, the closing 0 and the
 * refusal when the output is too small.
 */
#include "Testing/KKCEngine/InternalCode.h"

#include <gtest/gtest.h>

#include "Testing/KKCEngine/ConstantTableWriter.h"
#include "Testing/KKCEngine/ConstantTables.h"

namespace {

using kkc::InternalCodeOf;

struct CodeCase {
  std::vector<uint8_t> sjis;
  uint8_t code;
  // Bytes consumed: 2 for a double-byte character, 1 when the first byte is taken alone.
  size_t used;
};

TEST(InternalCodeTest, EachRangeOfShiftJISHasItsCode) {
  const std::vector<uint8_t> tables = kkc::WriteFixedTableRows();
  // The map points into `tables`, so the vector must outlive every call that uses it.
  const uint8_t* map = tables.data() + kkc::kSymbolMapOffset;
  // Neighbouring ranges join up in the internal code: ９ is 0x19 and Ａ 0x1A. Hiragana codes follow
  // the second byte, so ん gives 0xF1 - 0x9F + 0x4E = 0xA0.
  const CodeCase cases[] = {
      {{0x82, 0x4F}, 0x10, 2},  // ０
      {{0x82, 0x58}, 0x19, 2},  // ９
      {{0x82, 0x60}, 0x1A, 2},  // Ａ
      {{0x82, 0x79}, 0x33, 2},  // Ｚ
      {{0x82, 0x81}, 0x34, 2},  // ａ
      {{0x82, 0x9A}, 0x4D, 2},  // ｚ
      {{0x82, 0x9F}, 0x4E, 2},  // ぁ
      {{0x82, 0xA0}, 0x4F, 2},  // あ
      {{0x82, 0xF1}, 0xA0, 2},  // ん
      {{0x83, 0x94}, 0xA1, 2},  // ヴ
      {{0x83, 0x95}, 0xA2, 2},  // ヵ
      {{0x83, 0x96}, 0xA3, 2},  // ヶ
      {{0x83, 0x93}, 0xFE, 2},  // ン: another two-byte character
      {{0x82, 0x9E}, 0xFE, 2},  // between the small letters and ぁ
      {{0x88, 0x9F}, 0xFE, 2},  // 亜
      {{0xE0, 0x40}, 0xFE, 2},
      {{0x81, 0x5B}, 0x01, 2},  // ー
      {{0x81, 0x94}, 0x02, 2},  // ＃
      {{0x81, 0x97}, 0x03, 2},  // ＠
      {{0x81, 0xA7}, 0x04, 2},  // 〒
      {{0x81, 0x41}, 0xF2, 2},  // 、
      {{0x81, 0x42}, 0xF3, 2},  // 。
      {{0x81, 0x43}, 0xF4, 2},  // ，
      {{0x81, 0x44}, 0xF5, 2},  // ．
      {{0x81, 0x66}, 0xF6, 2},  // ’
      {{0x81, 0x68}, 0xF6, 2},  // ”
      {{0x81, 0x48}, 0xF7, 2},  // ？
      {{0x81, 0x49}, 0xF7, 2},  // ！
      {{0x81, 0x8F}, 0xF8, 2},  // ￥
      {{0x81, 0x90}, 0xF8, 2},  // ＄
      {{0x81, 0x92}, 0xF8, 2},  // £
      {{0x81, 0x8E}, 0xF9, 2},  // ℃
      {{0x81, 0x91}, 0xF9, 2},  // ¢
      {{0x81, 0x93}, 0xF9, 2},  // ％
      {{0x81, 0x40}, 0xFA, 2},  // ideographic space
      {{0x81, 0x45}, 0xFA, 2},  // ・
      {{0x81, 0x75}, 0xFA, 2},  // 「
      {{0x81, 0x76}, 0xFB, 2},  // 」
      {{0x81, 0x69}, 0xFA, 2},  // （
      {{0x81, 0x6A}, 0xFB, 2},  // ）
      {{0x81, 0x7F}, 0x00, 2},  // no character
      {{0x81, 0x7B}, 0xFC, 2},  // ＋
      {{0x81, 0xAC}, 0xFC, 2},  // 〓
      {{0x41, 0x82}, 0xFD, 1},  // a single byte, then a lead byte
      {{0xB1, 0x00}, 0xFD, 1},  // half-width katakana
      {{0x82}, 0xFD, 1},        // a lead byte with nothing after it
  };
  for (const CodeCase& c : cases) {
    // No case expects 0, so a call that leaves this unset fails below.
    size_t used = 0;
    EXPECT_EQ(InternalCodeOf(map, c.sjis.data(), c.sjis.data() + c.sjis.size(), &used), c.code)
        << std::hex << int{c.sjis[0]} << " " << (c.sjis.size() > 1 ? int{c.sjis[1]} : -1);
    EXPECT_EQ(used, c.used);
  }
}

TEST(InternalCodeTest, AReadingIsConvertedWholeOrRefused) {
  const std::vector<uint8_t> tables = kkc::WriteFixedTableRows();
  const uint8_t* map = tables.data() + kkc::kSymbolMapOffset;
  const uint8_t sjis[] = {0x82, 0xA9, 0x82, 0xF1, 0x41, 0x88, 0x9F};  // かんA亜
  uint8_t out[8];
  // A takes one byte and the others two, so seven bytes give four codes; the returned length
  // leaves out the closing 0.
  ASSERT_EQ(kkc::ToInternalReading(map, sjis, sizeof sjis, out, sizeof out), 4);
  EXPECT_EQ((std::vector<uint8_t>(out, out + 5)), (std::vector<uint8_t>{0x58, 0xA0, 0xFD, 0xFE, 0x00}));
  // Four codes and the 0 need five bytes.
  EXPECT_EQ(kkc::ToInternalReading(map, sjis, sizeof sjis, out, 4), -1);
  EXPECT_EQ(kkc::ToInternalReading(map, sjis, sizeof sjis, out, 5), 4);
}

}  // namespace
