/*
 * Builds one byte image of the constant tables: shared rows are filled in, the other head bytes
 * stay zero, and the rule lists and class directory behind the head are marked empty.
 * WriteFixedTableRows allocates the zeroed buffer and hands its helpers pointers into it; several
 * of them count on those zeros for padding. Readings sit in the source arrays as UTF-8 and go
 * through KanaToInternal on their way into the bytes. SuffixTableOfClass shares no data with the
 * writers, yet its results must stay in step with the order of the lists in SuffixTables.
 */
#include "Testing/KKCEngine/ConstantTableWriter.h"

#include <algorithm>
#include <cstring>

#include "Testing/KKCEngine/ConstantTables.h"
#include "Testing/KKCEngine/InternalCode.h"

namespace kkc {
namespace {

// An inclusive run of Shift JIS codes that share one internal code: 0x8145 to 0x8147 becomes three
// map bytes of 0xFA. The mapping can't be reversed, since several characters end on the same code.
struct SymbolRange {
  uint16_t first, last;
  uint8_t code;
};

// Symbols of 0x8140..0x81AC that have codes of their own; the rest are 0xFC.
constexpr SymbolRange kSymbols[] = {
    {0x8140, 0x8140, 0xFA},  // ideographic space
    {0x8141, 0x8141, 0xF2},  // 、
    {0x8142, 0x8142, 0xF3},  // 。
    {0x8143, 0x8143, 0xF4},  // ，
    {0x8144, 0x8144, 0xF5},  // ．
    {0x8145, 0x8147, 0xFA},  // ・ ： ；
    {0x8148, 0x8149, 0xF7},  // ？ ！
    {0x815B, 0x815B, 0x01},  // ー
    {0x8165, 0x8165, 0xFA},  // opening single quote
    {0x8166, 0x8166, 0xF6},  // ’
    {0x8167, 0x8167, 0xFA},  // opening double quote
    {0x8168, 0x8168, 0xF6},  // ”
    {0x817F, 0x817F, 0x00},  // no character
    {0x818E, 0x818E, 0xF9},  // ℃
    {0x818F, 0x8190, 0xF8},  // ￥ ＄
    {0x8191, 0x8191, 0xF9},  // ¢
    {0x8192, 0x8192, 0xF8},  // £
    {0x8193, 0x8193, 0xF9},  // ％
    {0x8194, 0x8194, 0x02},  // ＃
    {0x8197, 0x8197, 0x03},  // ＠
    {0x81A7, 0x81A7, 0x04},  // 〒
};

// The index is the code less 0x8140, so ー (0x815B) lands at 0x1B. A range outside 0x8140 to 0x81AC
// would write over the closing byte or a neighbouring table.
void WriteSymbolMap(uint8_t* t) {
  // The default goes in first because the ranges and the brackets below overwrite it.
  for (unsigned code = 0x8140; code <= 0x81AC; ++code) t[code - 0x8140] = 0xFC;
  // The 109 codes take indexes 0 to 108; the last of the 110 bytes is a closing 0.
  t[kSymbolMapSize - 1] = 0;
  for (const SymbolRange& r : kSymbols)
    for (unsigned code = r.first; code <= r.last; ++code) t[code - 0x8140] = r.code;
  // The brackets from （ to 】 alternate: opening, closing.
  for (unsigned code = 0x8169; code <= 0x817A; ++code) t[code - 0x8140] = (code & 1) ? 0xFA : 0xFB;
}

// Each value is a sum of character-class bits: 0x09 for the digits is kDigitClass + kBeginsWord,
// and 0x61 for code 0x04 (〒) is kNumberPrefixSymbol + kSymbolOrLetter + kBeginsWord. Codes not set
// here keep the buffer's 0 and so belong to no class.
void WriteCharClasses(uint8_t* c) {
  c[0x01] = 0x02;
  c[0x02] = c[0x03] = 0x21;
  c[0x04] = 0x61;
  for (unsigned i = 0x10; i <= 0x19; ++i) c[i] = 0x09;
  for (unsigned i = 0x1A; i <= 0x4D; ++i) c[i] = 0x21;
  // The whole range gets kBeginsWord first; small kana, っ and を are then overwritten, not
  // combined, and so lose that bit. With this loop placed after them, ゃ would count as beginning a
  // word.
  for (unsigned i = kFirstHiraganaCode; i <= kLastHiraganaCode; ++i) c[i] = 0x01;
  // ぁぃぅぇぉ ゃゅょ ゎ
  for (uint8_t small : {0x4E, 0x50, 0x52, 0x54, 0x56, 0x90, 0x92, 0x94, 0x9B}) c[small] = 0x04;
  c[0x70] = c[0x9F] = 0x02;  // っ を
  c[0xA1] = 0x01;             // ヴ
  c[0xA2] = c[0xA3] = 0x04;   // ヵ ヶ
  c[0xF2] = c[0xF3] = 0x10;
  // ， and ． carry kCommaOrPeriod besides kPunctuation; 、 and 。 in the line above have kPunctuation
  // alone.
  c[0xF4] = c[0xF5] = 0x90;
  c[0xF6] = c[0xF7] = 0x30;
  // ￥, ＄ and £ have kNumberPrefixSymbol as well as kSymbolOrLetter, while ℃, ¢ and ％ (0xF9) are
  // plain symbols.
  c[0xF8] = 0x60;
  c[0xF9] = 0x20;
  c[0xFA] = 0x10;
  for (unsigned i = 0xFB; i <= 0xFE; ++i) c[i] = 0x20;
}

// The source form of one 8-byte entry: up to three internal codes in bytes 0 to 2, value in byte
// 3, follow in 4 and 5, flags in 6. Byte 7 has no field and stays 0.
struct NumberWord {
  const char* reading;
  uint8_t value;
  uint16_t follow;
  uint8_t flags;
};

// Written in this order without sorting. The order ascends by internal code, a reading coming
// before longer ones that begin with it (し, しい, しち), so a new word belongs at its sorted place.
// The 44 entries of 8 bytes fill 0x548 to 0x6A8 exactly; one more also means moving the offsets
// behind them.
constexpr NumberWord kNumberWords[kNumberWordCount] = {
    {"０", 0x81, 0x0800, 0x01},     {"１", 0x82, 0xEBB0, 0x02},     {"２", 0x83, 0xEBB0, 0x04},
    {"３", 0x84, 0xEBFC, 0x04},     {"４", 0x85, 0xEBB0, 0x00},     {"５", 0x86, 0xEBB0, 0x00},
    {"６", 0x87, 0xEBB3, 0x00},     {"７", 0x88, 0xEBB0, 0x00},     {"８", 0x89, 0xEBB3, 0x00},
    {"９", 0x8A, 0xEAB0, 0x00},     {"いち", 0x82, 0xA800, 0x02},   {"いっ", 0xC2, 0x4880, 0x02},
    {"きゅう", 0x8A, 0xEBB0, 0x00}, {"く", 0xCA, 0x0000, 0x00},     {"ご", 0x86, 0xEBB0, 0x00},
    {"ごう", 0xA6, 0x0000, 0x00},   {"さん", 0x84, 0xEB4C, 0x04},   {"し", 0xC5, 0x0200, 0x00},
    {"しい", 0xA5, 0x0000, 0x00},   {"しち", 0x88, 0xEBB0, 0x00},   {"じゅう", 0x56, 0xA800, 0x20},
    {"じゅっ", 0x57, 0x4800, 0x20}, {"すう", 0xCB, 0xEBB0, 0x80},   {"せん", 0x78, 0xE800, 0x40},
    {"ぜろ", 0xA1, 0x0800, 0x01},   {"ぜん", 0x39, 0xE800, 0x40},   {"なな", 0x88, 0xEBB0, 0x00},
    {"なん", 0xCC, 0xEBCC, 0x80},   {"に", 0x83, 0xEBB0, 0x04},     {"にい", 0xA3, 0x0000, 0x04},
    {"はち", 0x89, 0xAB00, 0x00},   {"はっ", 0xC9, 0x4883, 0x00},   {"ひゃく", 0x6A, 0xE800, 0x40},
    {"ひゃっ", 0x6B, 0x4800, 0x40}, {"びゃく", 0x2C, 0xE800, 0x40}, {"びゃっ", 0x2D, 0x0800, 0x40},
    {"ぴゃく", 0x2E, 0xE800, 0x40}, {"ぴゃっ", 0x2F, 0x0800, 0x40}, {"まる", 0xA1, 0x0000, 0x01},
    {"よ", 0xC5, 0x0800, 0x00},     {"よん", 0x85, 0xEBB0, 0x00},   {"れい", 0xA1, 0x08EC, 0x01},
    {"ろく", 0x87, 0xEB80, 0x00},   {"ろっ", 0xC7, 0x4803, 0x00},
};

// Same layout and same ascending order; the three entries end exactly where the number strings
// begin (0x6A8 + 24 = 0x6C0).
constexpr NumberWord kBigUnits[kBigUnitCount] = {
    {"おく", 0x20, 0x0800, 0x00}, {"ちょう", 0x31, 0x0800, 0x00}, {"まん", 0x12, 0x0800, 0x00}};

void WriteNumberEntries(uint8_t* t, const NumberWord* words, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    uint8_t* e = t + i * kNumberEntrySize;
    const std::vector<uint8_t> reading = KanaToInternal(words[i].reading);
    // A reading shorter than three codes is padded by the zeros already in the buffer. A fourth
    // code would fall on byte 3 and be replaced by the value.
    std::copy(reading.begin(), reading.end(), e);
    e[3] = words[i].value;
    // The high byte comes first whatever the machine's byte order: いっ with 0x4880 gives the entry
    // 51 70 00 C2 48 80 02 00.
    e[4] = static_cast<uint8_t>(words[i].follow >> 8);
    e[5] = static_cast<uint8_t>(words[i].follow);
    e[6] = words[i].flags;
  }
}

// n1tbl to n6tbl in Shift JIS.
constexpr uint8_t kNumberStrings[] = {
    // ０１２３４５６７８９数何
    0x82, 0x4F, 0x82, 0x50, 0x82, 0x51, 0x82, 0x52, 0x82, 0x53, 0x82, 0x54, 0x82, 0x55, 0x82, 0x56,
    0x82, 0x57, 0x82, 0x58, 0x90, 0x94, 0x89, 0xBD,
    // 〇一二三四五六七八九数何
    0x81, 0x5A, 0x88, 0xEA, 0x93, 0xF1, 0x8E, 0x4F, 0x8E, 0x6C, 0x8C, 0xDC, 0x98, 0x5A, 0x8E, 0xB5,
    0x94, 0xAA, 0x8B, 0xE3, 0x90, 0x94, 0x89, 0xBD,
    // 十百千
    0x8F, 0x5C, 0x95, 0x53, 0x90, 0xE7,
    // 零壱弐参四五六七八九数何
    0x97, 0xEB, 0x88, 0xEB, 0x93, 0xF3, 0x8E, 0x51, 0x8E, 0x6C, 0x8C, 0xDC, 0x98, 0x5A, 0x8E, 0xB5,
    0x94, 0xAA, 0x8B, 0xE3, 0x90, 0x94, 0x89, 0xBD,
    // 拾佰仟
    0x8F, 0x45, 0x98, 0xCF, 0x98, 0xC0,
    // 万億兆
    0x96, 0x9C, 0x89, 0xAD, 0x92, 0x9B,
};
// The six strings take 24 + 24 + 6 + 24 + 6 + 6 = 90 bytes, which is 0x71A - 0x6C0. Their order
// matters as much as their total, since kN1Offset to kN6Offset locate each one by position.
static_assert(sizeof kNumberStrings == kPrefixStringsOffset - kNumberStringsOffset);

// Prefix kinds 1 to 3: the byte of flags and length, the kanji form, the
// kana form and a 0; kind 4: the byte and a 0.
constexpr uint8_t kPrefixStrings[] = {
    0xA1, 0x8C, 0xE4, 0x82, 0xA8, 0x00,  // お: 御, お
    0xA1, 0x8C, 0xE4, 0x82, 0xB2, 0x00,  // ご: 御, ご
    0x22, 0x91, 0xE6, 0x91, 0xE6, 0x00,  // だい: 第, 第
    0x01, 0x00,                          // a currency sign
};
// Three strings of kPrefixStringSize and one of two bytes make 20, the distance from 0x71A to
// 0x72E.
static_assert(sizeof kPrefixStrings == kSuffixTablesOffset - kPrefixStringsOffset);

// The reading is UTF-8 and is converted when written; the written form is already Shift JIS and is
// copied as it stands.
struct SuffixWord {
  const char* reading;
  std::vector<uint8_t> written;
  uint8_t classAfter;
  bool flag;
};

// These vectors are filled at run time with the program's other globals, so the tables must not be
// written from a static initializer in another source file, which could run earlier and find them
// empty.
const std::vector<uint8_t> kNiTomonai = {0x82, 0xC9, 0x94, 0xBA, 0x82, 0xA2};
const std::vector<uint8_t> kNiTomonau = {0x82, 0xC9, 0x94, 0xBA, 0x82, 0xA4};
const std::vector<uint8_t> kAtsukai = {0x88, 0xB5, 0x82, 0xA2};
const std::vector<uint8_t> kEki = {0x89, 0x77};
const std::vector<uint8_t> kEkiHatsu = {0x89, 0x77, 0x94, 0xAD};
const std::vector<uint8_t> kEkiYuki = {0x89, 0x77, 0x8D, 0x73};
const std::vector<uint8_t> kHatsu = {0x94, 0xAD};
const std::vector<uint8_t> kShi = {0x8E, 0x73};
const std::vector<uint8_t> kSan = {0x82, 0xB3, 0x82, 0xF1};

// The suffix-word tables in the order SuffixTableOfClass numbers them.
std::vector<std::vector<SuffixWord>> SuffixTables() {
  // A list's position is the number SuffixTableOfClass returns: class 13 gives 3, the list with さん
  // alone. Moving or inserting a list means changing that switch too. The lists are returned by
  // value, so the writer can sort its own copy.
  return {
      {{"にともない", kNiTomonai, 0x2D, false}, {"にともなう", kNiTomonau, 0x2D, false}},
      {{"あつかい", kAtsukai, 6, false},
       {"か", {0x89, 0xBB}, 6, true},
       {"てき", {0x93, 0x49}, 8, false},
       {"にともない", kNiTomonai, 0x2D, false},
       {"にともなう", kNiTomonau, 0x2D, false},
       {"ふう", {0x95, 0x97}, 8, false}},
      {{"あつかい", kAtsukai, 6, false},
       {"か", {0x89, 0xBB}, 6, true},
       {"ご", {0x8C, 0xE3}, 0x0B, false},
       {"ごと", {0x96, 0x88}, 0x0B, false},
       {"じょう", {0x8F, 0xE3}, 0x0B, false},
       {"ちゅう", {0x92, 0x86}, 0x0B, false},
       {"てき", {0x93, 0x49}, 8, false},
       {"にともない", kNiTomonai, 0x2D, false},
       {"にともなう", kNiTomonau, 0x2D, false},
       {"ふう", {0x95, 0x97}, 8, false},
       {"まえ", {0x91, 0x4F}, 0x0B, false}},
      {{"さん", kSan, 1, false}},
      {{"えき", kEki, 1, false}, {"えきはつ", kEkiHatsu, 1, false}, {"えきゆき", kEkiYuki, 1, false},
       {"はつ", kHatsu, 1, false}},
      {{"し", kShi, 1, false}},
      {{"くん", {0x8C, 0x4E}, 1, false},
       {"さま", {0x97, 0x6C}, 1, false},
       {"さん", kSan, 1, false},
       {"し", {0x8E, 0x81}, 1, false},
       {"ちゃん", {0x82, 0xBF, 0x82, 0xE1, 0x82, 0xF1}, 1, false},
       {"どの", {0x93, 0x61}, 1, false}},
      {{"えき", kEki, 1, false},
       {"えきはつ", kEkiHatsu, 1, false},
       {"えきゆき", kEkiYuki, 1, false},
       {"ぐん", {0x8C, 0x53}, 1, false},
       {"し", kShi, 1, false},
       {"ちょう", {0x92, 0xAC}, 1, false},
       {"はつ", kHatsu, 1, false},
       {"まち", {0x92, 0xAC}, 1, false},
       {"むら", {0x91, 0xBA}, 1, false}},
  };
}

// Returns the bytes written. The eight lists with their closing zeros come to 320, and the room up
// to kNumberFormsOffset is 0x874 - 0x72E = 326, so a new word must fit into the 6 bytes left.
size_t WriteSuffixTables(uint8_t* t) {
  size_t at = 0;
  for (std::vector<SuffixWord>& table : SuffixTables()) {
    // Sorting uses the converted readings, so the order is that of the internal codes. Vectors
    // compare element by element, which puts えき before えきはつ.
    std::stable_sort(table.begin(), table.end(), [](const SuffixWord& a, const SuffixWord& b) {
      return KanaToInternal(a.reading) < KanaToInternal(b.reading);
    });
    for (const SuffixWord& w : table) {
      const std::vector<uint8_t> reading = KanaToInternal(w.reading);
      // High four bits: reading length; bit 3: the flag; low three bits: written length. か with
      // the flag and two bytes gives 16 + 8 + 2 = 0x1A. A written form must stay below 8 bytes, or
      // it would carry into the flag, and a reading below 16 codes.
      t[at++] = static_cast<uint8_t>(reading.size() * 16 + (w.flag ? 0x08 : 0) + w.written.size());
      t[at++] = w.classAfter;
      for (uint8_t c : reading) t[at++] = c;
      for (uint8_t b : w.written) t[at++] = b;
    }
    // A word's first byte is at least 0x10 because no reading is empty, so a 0 here can only mean
    // the end of the list.
    t[at++] = 0;
  }
  return at;
}

struct FormChoice {
  uint8_t form, mask;
};

// The number forms offered for number kinds 4 to 17, in order.
const std::vector<std::vector<FormChoice>> kNumberForms = {
    {{8, 0}, {9, 0x67}, {10, 0}, {11, 0x10}, {12, 0x08}, {13, 0x08}},
    {{8, 0}, {9, 0x66}},
    {{2, 0}, {3, 0}},
    {{3, 0}, {2, 0}},
    {{2, 0}, {3, 0}, {4, 0x60}, {5, 0x60}},
    {{3, 0}, {2, 0}, {5, 0x60}, {4, 0x60}},
    {{2, 0}, {3, 0}, {6, 0x08}, {7, 0x08}, {0, 0x10}, {1, 0x67}},
    {{3, 0}, {2, 0}, {7, 0x08}, {6, 0x08}, {0, 0x10}, {1, 0x67}},
    {{6, 0}, {7, 0}, {2, 0}, {3, 0}, {0, 0}, {1, 0x66}},
    {{7, 0}, {6, 0}, {3, 0}, {2, 0}, {0, 0}, {1, 0x66}},
    {{2, 0}, {3, 0}, {6, 0}, {7, 0}},
    {{3, 0}, {2, 0}, {7, 0}, {6, 0}},
    {{6, 0}, {7, 0}, {2, 0}, {3, 0}},
    {{7, 0}, {6, 0}, {3, 0}, {2, 0}},
};

// Each list: its (form, mask) pairs and a byte 0xFF.
size_t WriteNumberForms(uint8_t* t) {
  // The 14 lists hold 60 pairs, so 120 + 14 = 134 bytes are written; there are 148 before
  // kConjugationOffset.
  size_t at = 0;
  for (const std::vector<FormChoice>& list : kNumberForms) {
    for (FormChoice f : list) {
      t[at++] = f.form;
      t[at++] = f.mask;
    }
    // Form 0 is in use, as in {0, 0x10}, so a 0 could not close the list.
    t[at++] = 0xFF;
  }
  return at;
}

// The rows of the grammatical tables that every grammar of the engine
// shares.
void WriteSampleRows(uint8_t* t) {
  // Unlike most of the other helpers, this one receives the start of the whole buffer and adds
  // each table's offset itself.
  const std::pair<uint8_t, uint8_t> flags[] = {{5, 0x87},    {0x1E, 0x8C}, {0x2D, 0x01},
                                               {0x52, 0x98}, {0x6E, 0x42}, {0xF6, 0x89}};
  for (auto [wordClass, value] : flags) t[kClassFlagsOffset + wordClass] = value;
  const std::pair<uint8_t, uint8_t> rights[] = {{1, 0xF7}, {0x0C, 0x7E}, {0x1D, 0xFD}, {0x1E, 0xF1}, {0xBD, 0xFF}};
  for (auto [wordClass, value] : rights) t[kRightClassOffset + wordClass] = value;
  constexpr uint8_t kNumberRow1F[kNumberClassConnectColumns] = {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 2, 4, 4, 4,
                                                                4, 4, 0, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
  // Fills row 0 of a table of 31 columns.
  std::memcpy(t + kNumberClassConnectOffset, kNumberRow1F, sizeof kNumberRow1F);
  constexpr uint8_t kClauseRowSmall[kClauseConnectColumns] = {0, 8, 8, 8, 8,  8, 7, 8, 8, 8, 8, 8, 3, 6, 7,
                                                              3, 3, 5, 0, 3,  3, 3, 3, 3, 3, 3, 5, 5, 5, 5,
                                                              5, 5, 5, 5, 5, 5, 8, 8, 11, 5, 7, 7, 7, 7, 7};
  // Fills row 5, counted from 0, at 0x342 + 5 * 45 = 0x423; the other rows stay zero.
  std::memcpy(t + kClauseConnectOffset + 5 * kClauseConnectColumns, kClauseRowSmall, sizeof kClauseRowSmall);
}

}  // namespace

// The result is a list number, not an offset: the lists differ in length, so reaching list n means
// passing n closing zeros. Class 23 lies inside the range but has no list, and gets -1 like 0 and
// anything above 24.
int SuffixTableOfClass(unsigned wordClass) {
  switch (wordClass) {
    case 1: case 2: case 3: case 11: case 12: case 14: case 15: case 16: case 17: case 18:
      return 0;
    case 4: case 8: case 9: case 10:
      return 1;
    case 5: case 6: case 7:
      return 2;
    case 13:
      return 3;
    case 19:
      return 4;
    case 20:
      return 5;
    case 21: case 22:
      return 6;
    case 24:
      return 7;
    default:
      return -1;
  }
}

std::vector<uint8_t> WriteFixedTableRows() {
  // 0x2C44 head bytes, 82 rule lists of one byte (0x4F to 0xA0) and 768 directory bytes make
  // 12182.
  std::vector<uint8_t> t(kTablesHeadSize + (kLastRuleCode - kFirstRuleCode + 1) + kClassDirectorySize, 0);
  WriteSymbolMap(t.data() + kSymbolMapOffset);
  WriteCharClasses(t.data() + kCharClassOffset);
  constexpr uint8_t kItemSizes[8] = {2, 2, 1, 1, 1, 2, 2, 2};
  std::memcpy(t.data() + kItemSizeOffset, kItemSizes, sizeof kItemSizes);
  WriteSampleRows(t.data());
  WriteNumberEntries(t.data() + kNumberWordOffset, kNumberWords, kNumberWordCount);
  WriteNumberEntries(t.data() + kBigUnitOffset, kBigUnits, kBigUnitCount);
  std::memcpy(t.data() + kNumberStringsOffset, kNumberStrings, sizeof kNumberStrings);
  std::memcpy(t.data() + kPrefixStringsOffset, kPrefixStrings, sizeof kPrefixStrings);
  WriteSuffixTables(t.data() + kSuffixTablesOffset);
  WriteNumberForms(t.data() + kNumberFormsOffset);
  // Empty rule lists and a directory in which no class has a bitmap or
  // endings.
  std::fill(t.begin() + kTablesHeadSize, t.end(), 0xFF);
  return t;
}

// Works in groups of three UTF-8 bytes, the size of each accepted character. か (E3 81 8B) decodes
// to 0x304B and becomes kFirstHiraganaCode + 0x0A. A caller that needs the whole text converted
// must compare lengths, as a stop leaves a shorter result and no other sign.
std::vector<uint8_t> KanaToInternal(std::string_view utf8) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 3 <= utf8.size(); i += 3) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(utf8[i + k]); };
    // Only a lead byte of 0xE0 to 0xEF starts a three-byte character; ASCII, two-byte and
    // four-byte characters end the conversion here.
    if ((b(0) & 0xF0) != 0xE0) break;
    const unsigned cp = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    if (cp >= 0x3041 && cp <= 0x3093) {
      out.push_back(static_cast<uint8_t>(kFirstHiraganaCode + (cp - 0x3041)));
    } else if (cp >= 0xFF10 && cp <= 0xFF19) {
      out.push_back(static_cast<uint8_t>(kFirstDigitCode + (cp - 0xFF10)));
    } else if (cp == 0x30FC) {
      out.push_back(kLongVowelCode);
    } else if (cp == 0xFF0C) {
      out.push_back(kCommaCode);
    } else if (cp == 0x3001 || cp == 0x3002) {
      out.push_back(cp == 0x3001 ? kIdeographicCommaCode : kFullStopCode);
    } else {
      break;
    }
  }
  return out;
}

}  // namespace kkc
