#include "Applications/FaxReceive/FaxPageWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Applications/FaxReceive/FaxDecodeTables.h"
#include "Applications/FaxReceive/FaxLineCache.h"
#include "Applications/FaxReceive/FaxLineDecoding.h"
#include "Applications/FaxReceive/FaxTestBits.h"
#include "Platform/Board/BoardReset.h"

namespace {

using faxtest::Get;
using faxtest::kCache;
using faxtest::kPage;
using faxtest::kRows;
using faxtest::kTable;
using faxtest::Pack;
using faxtest::Reversed;

const std::string kEndOfLine = "000000000001";
const std::string kWhiteLine = "010011011 00110101";
constexpr uint32_t kCapacity = 0x57800;

class FaxPageWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::PowerOnBoard();
    WriteBitReverseTable(kTable);
  }
  void TearDown() override { Board::RestartBoard(); }

  // Feeds the page's bits as the modem delivers them, after six octets that
  // belong to no line; answers the octets at which the walk said full.
  static std::vector<uint32_t> Feed(FaxPageWalk& walk, const std::string& bits,
                                    const std::vector<uint8_t>& before = {0x12, 0x34, 0x00, 0xFF, 0x80, 0x01}) {
    std::vector<uint32_t> full;
    std::vector<uint8_t> octets = before;
    for (uint8_t byte : Pack(bits)) octets.push_back(Reversed(byte));
    for (size_t k = 0; k < octets.size(); ++k)
      if (walk.Take(octets[k])) full.push_back(uint32_t(k));
    return full;
  }
  static std::vector<uint32_t> Cache(uint32_t size, uint32_t lineCount) {
    const uint32_t entries = LineCacheEntries(lineCount, size);
    FillLineCache(kPage, size, kCache, entries);
    std::vector<uint32_t> cache;
    for (uint32_t k = 0; k < entries; ++k) cache.push_back(Board::Load32(kCache + 4 * k));
    return cache;
  }
};

TEST_F(FaxPageWalkTest, TheBitReverseTableAgreesWithTheZerosTable) {
  EXPECT_EQ(Board::Load16(kTable + 2 * 0x00), 0x8800);
  EXPECT_EQ(Board::Load16(kTable + 2 * 0x01), 0x0780);
  EXPECT_EQ(Board::Load16(kTable + 2 * 0x80), 0x7001);
  // The table counts in the order received, the zeros table in the
  // reversed octet's order: the same counts, each from its own side.
  for (uint32_t octet = 1; octet < 256; ++octet) {
    const uint16_t entry = BitReverseEntry(uint8_t(octet));
    const uint8_t reversed = uint8_t(entry);
    ASSERT_EQ(reversed, Reversed(uint8_t(octet))) << octet;
    ASSERT_EQ(entry >> 12, FaxDecodeTables::zerosTable[reversed] & 0x0F) << octet;
    ASSERT_EQ((entry >> 8) & 0x0F, FaxDecodeTables::zerosTable[reversed] >> 4) << octet;
  }
}

// Bits traced by hand: fill, an end of line, a white line ending in the
// first half of an octet (stored as 0x02), a white line whose end of line
// follows a zero octet (kept as coded), white 3 with a broken code.
TEST_F(FaxPageWalkTest, LinesAreStoredAsTheRecordsWrittenOutByHand) {
  FaxPageWalk walk(kPage, kCapacity, kTable);
  const std::string bits = "0000" + kEndOfLine + kWhiteLine + kEndOfLine + kWhiteLine + kEndOfLine + "1000" + kEndOfLine;
  EXPECT_TRUE(Feed(walk, bits).empty());
  EXPECT_EQ(walk.LineCount(), 4u);
  const uint32_t size = walk.Finish();
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x01,              // the fill before the first end of line
                                         0x02,                                // white, as the single tag
                                         0x00, 0x4D, 0x9A, 0x80, 0x00, 0x01,  // white, its code realigned
                                         0x00, 0x80, 0x00, 0x01,              // white 3, then no black code
                                         0x0F, 0x00, 0x01, 0x0F};
  ASSERT_EQ(size, expected.size());
  EXPECT_EQ(Get(kPage, size), expected);
  EXPECT_EQ(Cache(size, walk.LineCount()), (std::vector<uint32_t>{0, 4, 5, 11, 15, 15, 15, 15}));
}

TEST_F(FaxPageWalkTest, FlagOctetsBeforeTheFirstLineAreIgnored) {
  FaxPageWalk plain(kPage, kCapacity, kTable);
  Feed(plain, kEndOfLine + kWhiteLine + "0000" + kEndOfLine);
  const uint32_t plainSize = plain.Finish();
  const std::vector<uint8_t> plainPage = Get(kPage, plainSize);

  FaxPageWalk flagged(kPage, kCapacity, kTable);
  Feed(flagged, "11111111 11111111" + kEndOfLine + kWhiteLine + "0000" + kEndOfLine);
  EXPECT_EQ(flagged.Finish(), plainSize);
  EXPECT_EQ(Get(kPage, plainSize), plainPage);
  EXPECT_EQ(flagged.LineCount(), 2u);
}

// One line of single pels, white and black in turn (972 bytes coded).
std::string DottedLine() {
  std::string line;
  for (int k = 0; k < 864; ++k) line += "000111 010";
  return line;
}

TEST_F(FaxPageWalkTest, AFullPageKeepsItsTopAndCountsEveryLine) {
  FaxPageWalk walk(kPage, kCapacity, kTable);
  std::string bits = kEndOfLine;
  const std::string dotted = DottedLine();
  for (int k = 0; k < 400; ++k) bits += dotted + kEndOfLine;
  EXPECT_EQ(Feed(walk, bits).size(), 1u) << "the page fills once";
  EXPECT_TRUE(walk.Full());
  EXPECT_EQ(walk.LineCount(), 401u);
  const uint32_t size = walk.Finish();
  EXPECT_LE(size, kCapacity - FaxPageWalk::kPageReserve + 4);
  EXPECT_GT(size, kCapacity - 1000 - FaxPageWalk::kPageReserve);
  EXPECT_EQ(Get(kPage + size - 4, 4), (std::vector<uint8_t>{0x0F, 0x00, 0x01, 0x0F}));
  // Every stored line is whole: each decodes to a row of black pairs.
  const std::vector<uint32_t> cache = Cache(size, walk.LineCount());
  const uint32_t end = cache.back();
  EXPECT_EQ(Board::Load8(kPage + end), 0x0F);
  uint32_t stored = 0;
  while (cache[stored + 1] != end) ++stored;
  EXPECT_EQ(stored + 1, (size - 4 - 4) / 974 + 1) << "the empty first line and whole dotted lines";
  EXPECT_EQ(DrawFaxLines(kPage, size, kCache, uint32_t(cache.size()), 1, 1, kRows, 216), 1u);
  EXPECT_EQ(Get(kRows, 216), std::vector<uint8_t>(216, 0xFF));
}

TEST_F(FaxPageWalkTest, ALineLongerThanTheBufferKeepsItsStartAndItsEnd) {
  FaxPageWalk walk(kPage, kCapacity, kTable);
  std::string noise;
  for (int k = 0; k < 5000; ++k) noise += "01010101";
  Feed(walk, kEndOfLine + noise + kEndOfLine + kWhiteLine + kEndOfLine);
  EXPECT_EQ(walk.LineCount(), 3u);
  const uint32_t size = walk.Finish();
  // The empty first line, then the noise cut to the buffer.
  EXPECT_EQ(Board::Load8(kPage + 4), 0x00);
  EXPECT_EQ(Board::Load8(kPage + 4 + FaxPageWalk::kLineBufferSize - 1), 0x01);
  const std::vector<uint32_t> cache = Cache(size, walk.LineCount());
  EXPECT_EQ(cache[2], 4 + FaxPageWalk::kLineBufferSize);
  // The line after it is found and draws white.
  Board::FillBytes(kRows, 0xAA, 216);
  EXPECT_EQ(DrawFaxLines(kPage, size, kCache, uint32_t(cache.size()), 2, 2, kRows, 216), 1u);
  EXPECT_EQ(Get(kRows, 216), std::vector<uint8_t>(216, 0x00));
}

}  // namespace
