// The layout of the engine's constant tables: byte offsets and sizes of each
// table from the start of the tables' bytes. The core reads them in place and
// never writes into them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kkc {

inline constexpr size_t kSymbolMapOffset = 0x000;  // Shift JIS 0x8140..0x81AC
inline constexpr size_t kSymbolMapSize = 110;
inline constexpr size_t kCharClassOffset = 0x06E;  // by internal code
inline constexpr size_t kItemSizeOffset = 0x16E;   // by dictionary item kind
inline constexpr size_t kPrefixCompatOffset = 0x176;
inline constexpr size_t kPrefixCompatRowSize = 24;
inline constexpr size_t kClassFlagsOffset = 0x1A6;
inline constexpr size_t kNumberClassConnectOffset = 0x2A6;
inline constexpr size_t kNumberClassConnectColumns = 31;
inline constexpr size_t kClauseConnectOffset = 0x342;
inline constexpr size_t kClauseConnectColumns = 45;
inline constexpr size_t kRightClassOffset = 0x47E;
inline constexpr size_t kRightClassCount = 202;
inline constexpr size_t kNumberWordOffset = 0x548;
inline constexpr size_t kNumberWordCount = 44;
inline constexpr size_t kBigUnitOffset = 0x6A8;
inline constexpr size_t kBigUnitCount = 3;
inline constexpr size_t kNumberEntrySize = 8;
inline constexpr size_t kNumberStringsOffset = 0x6C0;
inline constexpr size_t kPrefixStringsOffset = 0x71A;
inline constexpr size_t kSuffixTablesOffset = 0x72E;
inline constexpr size_t kNumberFormsOffset = 0x874;
inline constexpr size_t kConjugationOffset = 0x908;
inline constexpr size_t kConnectBitmapOffset = 0x1258;
inline constexpr size_t kConnectBitmapSize = 28;
inline constexpr size_t kConnectBitmapCount = 237;
inline constexpr size_t kAncillaryRulesOffset = 0x2C44;
// After the rule lists: the class directory, 256 bitmap indexes (0xFF none)
// and 256 two-byte offsets into the conjugation-ending lists (0xFFFF none).
inline constexpr size_t kClassDirectorySize = 256 + 512;

// The number strings, two bytes a character, one after the other.
inline constexpr size_t kN1Offset = kNumberStringsOffset;       // 12 characters
inline constexpr size_t kN2Offset = kN1Offset + 24;             // 12
inline constexpr size_t kN3Offset = kN2Offset + 24;             // 3
inline constexpr size_t kN4Offset = kN3Offset + 6;              // 12
inline constexpr size_t kN5Offset = kN4Offset + 24;             // 3
inline constexpr size_t kN6Offset = kN5Offset + 6;              // 3

// The prefix strings of prefix kinds 1 to 3 take 6 bytes each, kind 4 two.
inline constexpr size_t kPrefixStringSize = 6;

// Character-class bits.
inline constexpr uint8_t kBeginsWord = 0x01;
inline constexpr uint8_t kContinuesWord = 0x02;
inline constexpr uint8_t kSmallKana = 0x04;
inline constexpr uint8_t kDigitClass = 0x08;
inline constexpr uint8_t kPunctuation = 0x10;
inline constexpr uint8_t kSymbolOrLetter = 0x20;
inline constexpr uint8_t kNumberPrefixSymbol = 0x40;
inline constexpr uint8_t kCommaOrPeriod = 0x80;

}  // namespace kkc
