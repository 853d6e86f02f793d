// The packed run format: packings written out by hand, the unpacker's
// extreme headers, cut runs and streams that end early, and random round
// trips of both unit sizes within the room ChangeImage gives them.
#include "BuildingBlocks/Graphics/ImagePacking.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ImageWorld.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ImagePackingTest : public ::testing::Test, public ImageWorld {
 protected:
  Address Put(const Bytes& bytes, uint32_t room = 0) {
    const Address at = NewLockedBuffer(std::max<uint32_t>(uint32_t(bytes.size()) + room, 4));
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
    for (uint32_t i = 0; i < room; ++i) Board::Store8(at + uint32_t(bytes.size()) + i, 0xEE);
    buffers.push_back(at);
    return at;
  }
  static Bytes Get(Address at, uint32_t count) {
    Bytes bytes(count);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = Board::Load8(at + i);
    return bytes;
  }
  Bytes Packed(const Bytes& input, bool words) {
    Address source = Put(input), start = Put({}, MaxPackedSize(uint32_t(input.size()), words ? 2 : 1));
    Address destination = start;
    if (words)
      PackWords(&source, &destination, uint32_t(input.size()));
    else
      PackBytes(&source, &destination, uint32_t(input.size()));
    EXPECT_EQ(source - buffers[buffers.size() - 2], input.size());
    return Get(start, destination - start);
  }
  ~ImagePackingTest() override {
    for (Address buffer : buffers) DestroyLockedBuffer(buffer);
  }
  std::vector<Address> buffers;
};

TEST_F(ImagePackingTest, BytesPackAsWrittenOutByHand) {
  const Bytes twoHundred(200, 0x5A);
  const struct {
    Bytes input;
    Bytes packed;
  } cases[] = {
      {{5, 5, 5, 5, 7}, {0xFD, 5, 0, 7}},
      {{1, 2, 3, 4}, {3, 1, 2, 3, 4}},
      {{1, 2, 3}, {1, 1, 2, 0, 3}},
      {{9, 9}, {1, 9, 9}},
      {{0x42}, {0, 0x42}},
      {twoHundred, {0x82, 0x5A, 0xB8, 0x5A}},
      {{0xA, 0xB, 0xB, 0xB}, {0, 0xA, 0xFE, 0xB}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Packed(c.input, false), c.packed) << c.input.size() << " bytes";
}

TEST_F(ImagePackingTest, WordsPackWholeWordsMostSignificantByteFirst) {
  // 0x0102 0x0102 0x0102 0x0103: a repeat of three words and a literal of
  // one; bytes equal within a word do not make a run.
  EXPECT_EQ(Packed({1, 2, 1, 2, 1, 2, 1, 3}, true), (Bytes{0xFE, 1, 2, 0, 1, 3}));
  // Three unequal words split two and one, as three bytes do.
  EXPECT_EQ(Packed({7, 7, 7, 7, 8, 8}, true), (Bytes{1, 7, 7, 7, 7, 0, 8, 8}));
}

TEST_F(ImagePackingTest, TheExtremeHeadersUnpackAndNoRunWritesPastTheCount) {
  Bytes literal{0x7F};
  for (int i = 0; i < 128; ++i) literal.push_back(uint8_t(i));
  const struct {
    Bytes stream;
    int32_t count;
    Bytes expected;
  } cases[] = {
      {{0x80, 0x33}, 129, Bytes(129, 0x33)},
      {literal, 128, Bytes(literal.begin() + 1, literal.end())},
      {{0x80, 0x33}, 5, Bytes(5, 0x33)},  // the repeat is cut at the count
      {{0x03, 1, 2, 3, 4}, 2, {1, 2}},     // and so is a literal
  };
  for (const auto& c : cases) {
    Address source = Put(c.stream), start = Put({}, uint32_t(c.count) + 8), destination = start;
    EXPECT_TRUE(UnpackBytes(&source, &destination, c.count, source + uint32_t(c.stream.size())));
    EXPECT_EQ(destination - start, uint32_t(c.count));
    EXPECT_EQ(Get(start, uint32_t(c.count)), c.expected);
    EXPECT_EQ(Board::Load8(start + uint32_t(c.count)), 0xEE) << "a byte past the count was written";
  }
}

TEST_F(ImagePackingTest, AStreamThatEndsEarlyReadsNothingPastItsEnd) {
  // A literal that promises four bytes and has two, a repeat without its
  // unit, and a stream that simply stops: each says so and keeps what it
  // could write.
  const struct {
    Bytes stream;
    bool words;
    uint32_t written;
  } cases[] = {{{0x03, 1, 2}, false, 2}, {{0x01, 9, 9, 0xFE}, false, 2}, {{0x00, 1, 2}, true, 2}, {{0xFF, 1}, true, 0}};
  for (const auto& c : cases) {
    Address source = Put(c.stream), start = Put({}, 16), destination = start;
    const Address end = source + uint32_t(c.stream.size());
    const bool whole = c.words ? UnpackWords(&source, &destination, 8, end) : UnpackBytes(&source, &destination, 8, end);
    EXPECT_FALSE(whole);
    EXPECT_LE(source, end);
    EXPECT_EQ(destination - start, c.written);
  }
}

TEST_F(ImagePackingTest, RandomContentRoundTripsWithinTheRoomGivenForIt) {
  std::mt19937 random(62);
  for (int round = 0; round < 300; ++round) {
    const bool words = round % 2 == 1;
    const uint32_t count = uint32_t(random() % 700) & (words ? ~1u : ~0u);
    Bytes input(count);
    // Few distinct values and long stretches, so that both kinds of run occur.
    const uint32_t kinds = 1 + random() % 4;
    for (uint32_t i = 0; i < count; ++i)
      input[i] = (random() % 3 == 0 && i > 0) ? input[i - 1] : uint8_t(random() % kinds);
    const Bytes packed = Packed(input, words);
    ASSERT_LE(packed.size(), MaxPackedSize(count, words ? 2 : 1));
    Address source = Put(packed), start = Put({}, count + 4), destination = start;
    ASSERT_TRUE(words ? UnpackWords(&source, &destination, int32_t(count), source + uint32_t(packed.size()))
                      : UnpackBytes(&source, &destination, int32_t(count), source + uint32_t(packed.size())));
    EXPECT_EQ(Get(start, count), input) << "round " << round;
    EXPECT_EQ(source - buffers[buffers.size() - 2], packed.size()) << "the whole stream is consumed";
  }
}

}  // namespace
