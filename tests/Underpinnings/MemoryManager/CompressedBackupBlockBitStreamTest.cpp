#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"

namespace {

constexpr Address kSource = Board::kMainRAM.base + 0x10000;
constexpr Address kStream = Board::kMainRAM.base + 0x40000;
constexpr Address kStreamEnd = kStream + 0x20000;
constexpr Address kDest = Board::kMainRAM.base + 0x80000;

class CompressedBackupBlockBitStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

  static void Put(const std::vector<uint8_t>& bytes) {
    for (size_t k = 0; k < bytes.size(); ++k) Board::Store8(kSource + uint32_t(k), bytes[k]);
  }
  static std::vector<uint8_t> StreamBytes(uint32_t count) {
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < count; ++k) bytes.push_back(Board::Load8(kStream + k));
    return bytes;
  }
  // The block written as a data block and read back.
  static std::vector<uint8_t> RoundTrip(const std::vector<uint8_t>& bytes, uint64_t* bits = nullptr) {
    Put(bytes);
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    writer.WriteBits(5, 3);  // the block starts inside a byte
    writer.WriteDataBlock(kSource, uint32_t(bytes.size()));
    writer.WriteULong(0xFEEDF00D);
    if (bits != nullptr) *bits = writer.BitsWritten() - 3 - 32;
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    EXPECT_EQ(reader.ReadBits(3), 5u);
    reader.ReadCompressBlock(kDest, kDest + uint32_t(bytes.size()));
    EXPECT_EQ(reader.ReadULong(), 0xFEEDF00Du) << "the block's end is not where the writer left it";
    std::vector<uint8_t> out;
    for (size_t k = 0; k < bytes.size(); ++k) out.push_back(Board::Load8(kDest + uint32_t(k)));
    return out;
  }
};

TEST_F(CompressedBackupBlockBitStreamTest, BlocksComeBackAsTheyWereWritten) {
  std::mt19937 random(69);
  std::vector<std::vector<uint8_t>> blocks;
  std::vector<uint8_t> noise(3000);
  for (uint8_t& b : noise) b = uint8_t(random());
  blocks.push_back(noise);
  std::vector<uint8_t> structured;
  for (uint32_t k = 0; k < 4000; ++k) {
    uint32_t run = k % 7 == 0 ? (random() % 1500) : 1;
    for (uint32_t r = 0; r < run && structured.size() < 20000; ++r) structured.push_back(uint8_t(k % 5 == 0 ? 0 : k));
  }
  blocks.push_back(structured);
  for (uint32_t n : {1u, 2u, 3u, 4u, 5u, 17u, 18u, 127u, 128u, 1023u, 1024u, 5000u}) {
    blocks.push_back(std::vector<uint8_t>(n, 0));
    blocks.push_back(std::vector<uint8_t>(n, 0xE4));
  }
  std::vector<uint8_t> words;
  for (uint32_t k = 0; k < 600; ++k)
    for (uint32_t shift : {24u, 16u, 8u, 0u}) words.push_back(uint8_t((0x00110000u + k * 8) >> shift));
  blocks.push_back(words);
  for (const auto& block : blocks) {
    SCOPED_TRACE(block.size());
    EXPECT_EQ(RoundTrip(block), block);
  }
}

// The bits of the streams below are written out by hand from the code table.
TEST_F(CompressedBackupBlockBitStreamTest, TheCodesAreTheTablesBitForBit) {
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    uint64_t bits;
    std::vector<uint8_t> stream;
  };
  const Case cases[] = {
      // same-as-4-before (2:2), short flag (9:4C), 100 in 7 bits.
      {"100 zero bytes", std::vector<uint8_t>(100, 0), 18, {0x32, 0x21, 0x03}},
      // 1 (5:B), 2 (5:3), 3 (5:19), 4 (6:13), then four same-as-4-before.
      {"1 2 3 4 1 2 3 4", {1, 2, 3, 4, 1, 2, 3, 4}, 29, {0x6B, 0xE4, 0x49, 0x15}},
      // 0x41 (10:19D), large flag (13:1230), 1024 as a ULong.
      {"1024 bytes 0x41", std::vector<uint8_t>(1024, 0x41), 55, {0x9D, 0xC1, 0x48, 0x00, 0x02, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.block);
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    EXPECT_TRUE(writer.WriteDataBlock(kSource, uint32_t(c.block.size())));
    EXPECT_EQ(writer.BitsWritten(), c.bits);
    EXPECT_EQ(StreamBytes(uint32_t(c.stream.size())), c.stream);
    EXPECT_EQ(RoundTrip(c.block), c.block);
  }
}

TEST_F(CompressedBackupBlockBitStreamTest, EachRepeatCountTakesItsCode) {
  struct Case {
    uint32_t run;
    ReadCompressedTokenType token;
    uint32_t count;
  };
  const Case cases[] = {
      {17, ReadCompressedTokenCodedCount, 17},
      {18, ReadCompressedTokenShortRepeatCountFlag, 18},
      {127, ReadCompressedTokenShortRepeatCountFlag, 127},
      {128, ReadCompressedTokenMediumRepeatCountFlag, 128},
      {1023, ReadCompressedTokenMediumRepeatCountFlag, 1023},
      {1024, ReadCompressedTokenLargeRepeatCountFlag, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    Put(std::vector<uint8_t>(c.run, 0x41));
    CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
    writer.WriteDataBlock(kSource, c.run);
    CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
    uint32_t value = 0;
    EXPECT_EQ(reader.ReadCompressedToken(&value), ReadCompressedTokenDataByte);
    EXPECT_EQ(value, 0x41u);
    EXPECT_EQ(reader.ReadCompressedToken(&value), c.token);
    uint32_t count = c.token == ReadCompressedTokenCodedCount          ? value
                     : c.token == ReadCompressedTokenShortRepeatCountFlag  ? reader.ReadBits(7)
                     : c.token == ReadCompressedTokenMediumRepeatCountFlag ? reader.ReadBits(10)
                                                                           : reader.ReadULong();
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(CompressedBackupBlockBitStreamTest, ABlockThatDoesNotCompressIsStoredRawAfterItsCode) {
  std::mt19937 random(1);
  std::vector<uint8_t> block(64);
  for (uint8_t& b : block) b = uint8_t(random());
  Put(block);
  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  EXPECT_FALSE(writer.WriteDataBlock(kSource, uint32_t(block.size())));
  EXPECT_EQ(writer.BitsWritten(), 11u + 8 * block.size());
  CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
  EXPECT_EQ(reader.ReadBits(11), 0x325u);
  for (uint8_t b : block) ASSERT_EQ(reader.ReadBits(8), b);
}

TEST_F(CompressedBackupBlockBitStreamTest, AULongAtBitThreeTakesEachByteFromTwoStreamBytes) {
  CompressedBackupBlockBitStream writer(kStream, kStreamEnd);
  writer.WriteBits(5, 3);
  writer.WriteULong(0x11223344);
  // 0x44 at bits 3..10, 0x33 at 11..18, and so on.
  EXPECT_EQ(StreamBytes(5), (std::vector<uint8_t>{0x25, 0x9A, 0x11, 0x89, 0x00}));
  CompressedBackupBlockBitStream reader(kStream, kStreamEnd);
  EXPECT_EQ(reader.ReadBits(3), 5u);
  EXPECT_EQ(reader.ReadULong(), 0x11223344u);
  // A short is sign-extended.
  CompressedBackupBlockBitStream shorts(kStream, kStreamEnd);
  shorts.WriteBits(0xFFFE, 16);
  CompressedBackupBlockBitStream back(kStream, kStreamEnd);
  EXPECT_EQ(back.ReadShort(), -2);
}

TEST_F(CompressedBackupBlockBitStreamTest, TheChecksumHoldsAndAnyFlippedBitBreaksIt) {
  constexpr uint32_t kBytes = 64;
  for (uint32_t k = 0; k < kBytes; ++k) Board::Store8(kStream + k, uint8_t(k * 37 + 1));
  ComputeBackupChecksum(kStream, kStream + kBytes);
  ASSERT_TRUE(IsBackupChecksumOK(kStream, kStream + kBytes));
  uint32_t sum = 0;
  for (uint32_t k = 0; k < kBytes; k += 4) sum += Board::Load32(kStream + k);
  EXPECT_EQ(sum, kBackupChecksumConstant);
  for (uint32_t bit = 0; bit < kBytes * 8; ++bit) {
    Address byte = kStream + bit / 8;
    uint8_t old = Board::Load8(byte);
    Board::Store8(byte, uint8_t(old ^ (1u << (bit % 8))));
    EXPECT_FALSE(IsBackupChecksumOK(kStream, kStream + kBytes)) << "bit " << bit;
    Board::Store8(byte, old);
  }
}

TEST_F(CompressedBackupBlockBitStreamTest, AStreamThatEndsEarlyStopsTheDecoderWithoutRunningOver) {
  // Ones everywhere: no code of 14 bits matches, and the stream ends.
  for (uint32_t k = 0; k < 8; ++k) Board::Store8(kStream + k, 0xFF);
  CompressedBackupBlockBitStream reader(kStream, kStream + 8);
  reader.ReadCompressBlock(kDest, kDest + 100);
  EXPECT_TRUE(reader.Overrun());
}

// Bits written where no store is watched go into each byte at once; the
// bytes, the position and the overrun are those of the bit-by-bit stores a
// watched write makes, whether the writing ends inside a byte or runs over
// the stream's end, and the reader, which takes a byte's bits at once too,
// gives each field back.
TEST_F(CompressedBackupBlockBitStreamTest, BitsWrittenWatchedOrNotLeaveTheSameBytesAndReadBack) {
  constexpr uint32_t kBytes = 40;
  for (const uint64_t total : {uint64_t(kBytes) * 8 - 3, uint64_t(kBytes) * 8 + 40}) {
    SCOPED_TRACE(total);
    std::mt19937 random{uint32_t(total)};
    std::vector<std::pair<uint32_t, uint32_t>> fields;  // value (with bits above its width), width
    for (uint64_t widths = 0; widths < total;) {
      const uint32_t width = uint32_t(std::min<uint64_t>(1 + random() % 32, total - widths));
      fields.emplace_back(uint32_t(random()), width);
      widths += width;
    }
    const bool runsOver = total > kBytes * 8;
    std::vector<uint8_t> written[2];
    uint64_t bits[2];
    for (const bool watched : {true, false}) {
      SCOPED_TRACE(watched ? "watched" : "unwatched");
      for (uint32_t k = 0; k < kBytes + 8; ++k) Board::Store8(kStream + k, 0xA5);
      CompressedBackupBlockBitStream writer(kStream, kStream + kBytes);
      if (watched) Board::StartCountingStores();
      for (const auto& [value, width] : fields) writer.WriteBits(value, width);
      if (watched) Board::StopCountingStores();
      EXPECT_EQ(writer.Overrun(), runsOver);
      bits[watched ? 0 : 1] = writer.BitsWritten();
      written[watched ? 0 : 1] = StreamBytes(kBytes + 8);
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(bits[0], bits[1]);
    EXPECT_EQ(written[1][kBytes], 0xA5) << "nothing is stored past the stream's end";

    CompressedBackupBlockBitStream reader(kStream, kStream + kBytes);
    uint64_t at = 0;
    for (const auto& [value, width] : fields) {
      const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
      const uint32_t read = reader.ReadBits(width);
      if (at + width <= kBytes * 8) {
        EXPECT_EQ(read, value & mask) << "the field at bit " << at;
      }
      at += width;
    }
    EXPECT_EQ(reader.Overrun(), runsOver);
  }
}

// Under an armed power loss a field whose stores all come before the cut
// is written at once; one the cut falls in goes store by store. A watcher
// on the stores keeps every field store by store, so with one the stream
// makes the reference: at every cut both leave the same bytes, the same
// count of stores and the cut at the same place.
TEST_F(CompressedBackupBlockBitStreamTest, ACutAtAnyStoreOfAWatchedWriteLeavesWhatStoreByStoreWritingLeaves) {
  constexpr uint32_t kBytes = 24;
  const std::pair<uint32_t, uint32_t> fields[] = {{5, 3},     {0xABCD, 16}, {0x3F, 6},   {0x12345678, 32},
                                                  {1, 1},     {0x1FF, 9},   {0xC3, 8},   {0x7A5E1BAC, 32},
                                                  {0x2, 2},   {0xFFF, 13},  {0x0, 8},    {0x55, 7}};
  struct Outcome {
    std::vector<uint8_t> bytes;
    uint64_t counted;
    bool cut;
    bool operator==(const Outcome&) const = default;
  };
  auto run = [&](uint64_t cutAfter, bool storeByStore) {
    for (uint32_t k = 0; k < kBytes; ++k) Board::Store8(kStream + k, 0xA5);
    CompressedBackupBlockBitStream writer(kStream, kStream + kBytes);
    Board::StartCountingStores();
    if (storeByStore) Board::WatchCountedStores([](Address, uint32_t) {});
    Board::ArmPowerLoss(cutAfter);
    bool cut = false;
    try {
      for (const auto& [value, width] : fields) writer.WriteBits(value, width);
    } catch (const Board::PowerLoss&) {
      cut = true;
    }
    Board::DisarmPowerLoss();
    Outcome outcome{{}, Board::StoresCounted(), cut};
    Board::StopCountingStores();
    Board::WatchCountedStores(nullptr);
    outcome.bytes = StreamBytes(kBytes);
    return outcome;
  };
  const Outcome whole = run(~uint64_t(0), true);
  ASSERT_FALSE(whole.cut);
  for (uint64_t cutAfter = 0; cutAfter <= whole.counted; ++cutAfter) {
    SCOPED_TRACE("cut after " + std::to_string(cutAfter) + " stores");
    const Outcome reference = run(cutAfter, true);
    EXPECT_EQ(reference.cut, cutAfter < whole.counted);
    EXPECT_EQ(run(cutAfter, false), reference);
  }
}

// A token inside the stream is looked up from its next bits at once, one
// in the last bytes of the stream is read bit by bit: for every pattern of
// the longest code and one bit more, at the bit positions both ways can
// start at, both give the same token, value and bits taken.
TEST_F(CompressedBackupBlockBitStreamTest, ATokenLookedUpAtOnceIsTheTokenReadBitByBit) {
  for (uint32_t bitPos = 0; bitPos <= 2; ++bitPos) {
    for (uint32_t pattern = 0; pattern < (1u << 14); ++pattern) {
      const uint32_t bits = pattern << bitPos;
      for (uint32_t k = 0; k < 4; ++k) Board::Store8(kStream + k, uint8_t(bits >> (8 * k)));
      CompressedBackupBlockBitStream inside(kStream, kStream + 4);
      CompressedBackupBlockBitStream atTheEnd(kStream, kStream + 2);
      inside.ReadBits(bitPos);
      atTheEnd.ReadBits(bitPos);
      uint32_t insideValue = 0, atTheEndValue = 0;
      const ReadCompressedTokenType insideToken = inside.ReadCompressedToken(&insideValue);
      const ReadCompressedTokenType atTheEndToken = atTheEnd.ReadCompressedToken(&atTheEndValue);
      ASSERT_EQ(insideToken, atTheEndToken) << "pattern " << pattern << " at bit " << bitPos;
      ASSERT_EQ(insideValue, atTheEndValue) << "pattern " << pattern << " at bit " << bitPos;
      ASSERT_EQ(inside.BitsWritten(), atTheEnd.BitsWritten()) << "pattern " << pattern << " at bit " << bitPos;
      ASSERT_FALSE(atTheEnd.Overrun());
    }
  }
}

}  // namespace
