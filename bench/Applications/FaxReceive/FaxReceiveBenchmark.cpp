// What the table-driven fax code saves over bit-by-bit work: the receiver's
// octet walk (finding and realigning lines as they arrive), the decoding
// of one line into a row, and the drawing of a whole 1,143-line page in
// bands of 72 rows, each beside a baseline that takes the same data one bit
// at a time (codes matched by length and value, pels drawn pair by pair).
// The ratios are measured over baseline: below 1 is a saving. No goal.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxDecodeTables.h"
#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxLineDecoding.h"
#include "Applications/FaxReceive/FaxPageWalk.h"
#include "Common/SideBySide.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::Address;
using namespace FaxDecodeTables;

constexpr uint32_t kLines = 1143;
constexpr uint32_t kRowBytes = 216;
const Address kTable = Board::kMainRAM.base + 0x10000;
const Address kPage = Board::kMainRAM.base + 0x20000;
const Address kCache = Board::kMainRAM.base + 0x100000;
const Address kBand = Board::kMainRAM.base + 0x120000;
const Address kBaselineRows = Board::kMainRAM.base + 0x140000;
uint32_t gSink = 0;

// Codes by length and value, from the decode tables: the baseline's view.
struct CodeBook {
  // [colour][length][value] -> entry, 0 for none (lengths to 13 bits).
  std::vector<uint16_t> entries[2][14];
  CodeBook() {
    for (auto& colour : entries)
      for (uint32_t n = 0; n < 14; ++n) colour[n].assign(1u << n, 0);
    for (uint32_t i = 0; i < 512; ++i) {
      Add(0, whiteDecodeTable[i], i, 0);
      Add(1, blackDecodeTable[i], i, 0);
      Add(1, blackDecodeTableZeros[i], i, 4);
    }
  }
  void Add(int colour, uint16_t entry, uint32_t index, uint32_t zeros) {
    const uint32_t length = entry & kLengthMask;
    if (length == 0) return;
    entries[colour][length][index >> (9 - (length - zeros))] = entry;
  }
};
const CodeBook& Book() {
  static const CodeBook book;
  return book;
}

// One line's coded bits: random runs, as a scanned page has them.
std::string CodedLine(std::mt19937& random) {
  static const char* const kWhite[] = {"00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111"};
  static const char* const kBlack[] = {"0000110111", "010", "11", "10", "011", "0011", "0010", "00011"};
  std::string bits;
  uint32_t pels = 0;
  while (pels + 16 < 1728) {
    const uint32_t white = 1 + random() % 7, black = 1 + random() % 7;
    bits += kWhite[white];
    bits += kBlack[black];
    pels += white + black;
  }
  // The rest white: make-up runs of 64 (11011) and a terminating code.
  while (1728 - pels >= 64) {
    bits += "11011";
    pels += 64;
  }
  static const char* const kWhiteEnd[] = {"00110101", "000111", "0111",  "1000",  "1011",  "1100",  "1110",  "1111",
                                          "10011",    "10100",  "00111", "01000", "001000", "000011", "110100", "110101"};
  bits += 1728 - pels < 16 ? kWhiteEnd[1728 - pels] : "00110101";
  return bits;
}

std::vector<uint8_t> PageOctets() {
  std::mt19937 random(1143);
  std::string bits = "000000000001";
  for (uint32_t k = 0; k < kLines; ++k) bits += CodedLine(random) + "000000000001";
  std::vector<uint8_t> octets(6, 0);
  for (size_t k = 0; k < bits.size(); k += 8) {
    uint8_t sent = 0;  // first bit in bit 0
    for (size_t b = 0; b < 8 && k + b < bits.size(); ++b)
      if (bits[k + b] == '1') sent = uint8_t(sent | (1u << b));
    octets.push_back(sent);
  }
  return octets;
}

// The baseline walk: bit by bit, counting zeros and copying bits into the
// line, storing it at its end of line.
uint32_t BaselineWalk(const std::vector<uint8_t>& octets, Address page) {
  std::array<uint8_t, 3456> line{};
  uint32_t bits = 0, zeros = 0, used = 0, lines = 0;
  for (size_t k = 6; k < octets.size(); ++k) {
    for (uint32_t b = 0; b < 8; ++b) {
      const bool one = (octets[k] >> b) & 1;
      if (one && zeros >= 11) {
        const uint32_t length = (bits + 7) / 8;
        Board::Store8(page + used++, 0x00);
        for (uint32_t i = 0; i < length; ++i) Board::Store8(page + used++, line[i]);
        Board::Store8(page + used++, 0x01);
        bits = 0;
        zeros = 0;
        ++lines;
        continue;
      }
      zeros = one ? 0 : zeros + 1;
      if (bits < line.size() * 8) {
        if (bits % 8 == 0) line[bits / 8] = 0;
        if (one) line[bits / 8] = uint8_t(line[bits / 8] | (0x80 >> (bits % 8)));
        ++bits;
      }
    }
  }
  return lines + used;
}

// The baseline decoder: codes matched a bit at a time, pels drawn pair by pair.
uint32_t BaselineDecode(Address line, Address limit, Address row) {
  const CodeBook& book = Book();
  Board::FillBytes(row, 0, kRowBytes);
  uint32_t bit = 0, pels = 0;
  int colour = 0;
  auto next = [&] {
    const Address at = line + bit / 8;
    const uint32_t value = at < limit ? (Board::Load8(at) >> (7 - bit % 8)) & 1 : 0;
    ++bit;
    return value;
  };
  while (pels < 1728) {
    uint32_t value = 0, length = 0;
    uint16_t entry = 0;
    while (entry == 0 && length < 13) {
      value = (value << 1) | next();
      entry = book.entries[colour][++length][value];
    }
    if (entry == 0) break;
    const uint32_t run = uint32_t(entry & kRunMask) >> kRunShift;
    if (colour == 1 && pels + run <= 1728) {
      for (uint32_t p = pels; p < pels + run; ++p) {
        const Address at = row + p / 8;
        Board::Store8(at, uint8_t(Board::Load8(at) | (0xC0 >> (2 * ((p >> 1) & 3)))));
      }
    }
    pels += run;
    if ((entry & kMakeUp) == 0) colour ^= 1;
  }
  uint32_t zeros = 0;
  while (line + bit / 8 < limit) {
    const uint32_t value = next();
    if (value == 1 && zeros >= 11) break;
    zeros = value == 1 ? 0 : zeros + 1;
  }
  return (bit + 7) / 8;
}

struct Page {
  std::vector<uint8_t> octets;
  uint32_t size = 0;
  uint32_t entries = 0;
  Page() {
    Board::PowerOnBoard();
    WriteBitReverseTable(kTable);
    octets = PageOctets();
    FaxPageWalk walk(kPage, 0x57800, kTable);
    for (uint8_t octet : octets) walk.Take(octet);
    size = walk.Finish();
    entries = LineCacheEntries(walk.LineCount(), size);
    FillLineCache(kPage, size, kCache, entries);
  }
};
Page& ThePage() {
  static Page page;
  return page;
}

void BM_OctetWalkBesideBitByBit(benchmark::State& state) {
  Page& page = ThePage();
  const Address scratch = kPage + 0x60000;
  bench::SideBySide(
      state, 1, 0, [&] { gSink += BaselineWalk(page.octets, scratch); },
      [&] {
        FaxPageWalk walk(scratch, 0x57800, kTable);
        for (uint8_t octet : page.octets) walk.Take(octet);
        gSink += walk.Finish();
      });
}
BENCHMARK(BM_OctetWalkBesideBitByBit);

void BM_DecodeLineBesideBitByBit(benchmark::State& state) {
  Page& page = ThePage();
  const Address line = kPage + Board::Load32(kCache + 4 * 500) + 1;
  const Address limit = kPage + page.size;
  bench::SideBySide(
      state, 1, 0, [&] { gSink += BaselineDecode(line, limit, kBaselineRows); },
      [&] { gSink += DecodeUnscaledFaxLine(line, limit, kBand, kFaxLineWidth); });
}
BENCHMARK(BM_DecodeLineBesideBitByBit);

void BM_PageInBandsBesideBitByBit(benchmark::State& state) {
  Page& page = ThePage();
  const Address limit = kPage + page.size;
  bench::SideBySide(
      state, 1, 0,
      [&] {
        for (uint32_t k = 1; k <= kLines; ++k)
          gSink += BaselineDecode(kPage + Board::Load32(kCache + 4 * k) + 1, limit,
                                  kBaselineRows + kRowBytes * (k % 72));
      },
      [&] {
        for (uint32_t first = 0; first <= kLines; first += 72)
          gSink += DrawFaxLines(kPage, page.size, kCache, page.entries, first, 72, kBand, kRowBytes);
      });
}
BENCHMARK(BM_PageInBandsBesideBitByBit);

}  // namespace

TAVEL_BENCHMARK_MAIN();
