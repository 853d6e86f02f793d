/*
 * Checks the run lists that BuildMaskRuns makes from a row's inversion points, the pixel positions
 * where coverage starts and stops. Build writes the points to simulated memory and reads back the
 * list. One test compares lists word for word; the other decodes random ones with Apply and
 * compares them with coverage worked out bit by bit. A list opens with a byte skip, then holds
 * runs, each solid or carrying one mask word per word covered, and ends with a zero.
 */
#include "BuildingBlocks/Graphics/MaskRuns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

constexpr uint32_t kGuard = 0xDEADBEEF;

class MaskRunsTest : public ::testing::Test {
 protected:
  MaskRunsTest() : inversions_(NewLockedBuffer(4 * kMaxPairs)), runs_(NewLockedBuffer(kRunBytes)) {}
  ~MaskRunsTest() override {
    DestroyLockedBuffer(runs_);
    DestroyLockedBuffer(inversions_);
  }

  // The run list of the inversion points; the words past the list must be
  // left as they were.
  std::vector<uint32_t> Build(const std::vector<int16_t>& points, int16_t power) {
    // Each point takes two bytes and a pair four, while the count passed on is in pairs.
    for (uint32_t i = 0; i < points.size(); ++i) Board::Store16(inversions_ + 2 * i, uint16_t(points[i]));
    for (uint32_t i = 0; i < kRunBytes / 4; ++i) Board::Store32(runs_ + 4 * i, kGuard);
    BuildMaskRuns(inversions_, uint16_t(points.size() / 2), runs_, power);
    std::vector<uint32_t> words;
    uint32_t i = 0;
    // The builder's result gives no length here, so the first word still holding the guard marks
    // the end of the list.
    for (; i < kRunBytes / 4 && Board::Load32(runs_ + 4 * i) != kGuard; ++i) words.push_back(Board::Load32(runs_ + 4 * i));
    return words;
  }

  static constexpr uint32_t kMaxPairs = 64;
  static constexpr uint32_t kRunBytes = 4096;
  // Declared before the buffers so that it is constructed first and, being a member, outlives the
  // destructor body that frees them.
  ObjectWorldFixture world_;
  Address inversions_, runs_;
};

// Decodes a list as every consumer does, applying an all-ones copy to a row
// of words that starts all zero (a run that follows a run is of the other
// kind); answers false for a skip that is not whole words.
bool Apply(const std::vector<uint32_t>& list, std::vector<uint32_t>& row, uint32_t& words) {
  size_t at = 0;
  uint32_t word = list[at++] / 4;
  auto run = [&](uint32_t header, bool masked) {
    // The low half holds the word count less one: 0xFFFF0002 is a run of three words.
    uint32_t count = (header & 0xFFFF) + 1;
    for (uint32_t i = 0; i < count; ++i, ++word) {
      if (word >= row.size()) row.resize(word + 1);
      row[word] |= masked ? list[at++] : 0xFFFFFFFFu;
    }
  };
  uint32_t header = list[at++];
  bool masked = (header & 0x80000000u) != 0;
  for (;;) {
    run(header, masked);
    uint32_t next = list[at++];
    if (next == 0) break;
    // A positive word skips bytes and is followed by a full header. A negative one is itself the
    // header of an adjoining run, whose kind is the opposite of the last. In {5, 100}, 0xFFFF0001
    // after the mask 0x07FFFFFF thus means two solid words; written as a plain header, a single
    // solid word would be 0 and read as the end.
    if (int32_t(next) > 0) {
      if (next % 4 != 0) return false;
      word += next / 4;
      header = list[at++];
      masked = (header & 0x80000000u) != 0;
    } else {
      header = next;
      masked = !masked;
    }
  }
  words = uint32_t(at);
  return true;
}

TEST_F(MaskRunsTest, TheExamplesGiveTheirListsWordForWord) {
  struct Case {
    std::vector<int16_t> inversions;
    int16_t power;
    std::vector<uint32_t> list;
  };
  // Points count pixels of 1 << power bits, so {0, 16} at power 1 fills one word.
  const Case cases[] = {
      {{0, 32}, 0, {0, 0, 0}},
      {{3, 10}, 0, {0, 0xFFFF0000, 0x1FC00000, 0}},
      {{0, 64}, 0, {0, 1, 0}},
      {{32, 64}, 0, {4, 0, 0}},
      {{5, 100}, 0, {0, 0xFFFF0000, 0x07FFFFFF, 0xFFFF0001, 0xFFFF0000, 0xF0000000, 0}},
      {{0, 32, 64, 96}, 0, {0, 0xFFFF0002, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0}},
      {{0, 32, 96, 128}, 0, {0, 0, 8, 0, 0}},
      {{0, 64, 96, 160}, 0, {0, 1, 4, 1, 0}},
      {{3, 4, 64, 96}, 0, {0, 0xFFFF0002, 0x10000000, 0, 0xFFFFFFFF, 0}},
      {{3, 10, 20, 30}, 0, {0, 0xFFFF0000, 0x1FC00FFC, 0}},
      {{0, 16}, 1, {0, 0, 0}},
      {{40, 48}, 0, {4, 0xFFFF0000, 0x00FF0000, 0}},
      {{0, 3}, 5, {0, 2, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Build(c.inversions, c.power), c.list) << c.inversions[0] << ", " << c.inversions[1];
}

TEST_F(MaskRunsTest, RandomRowsDecodeToExactlyTheirCoverageWithinTheBufferBound) {
  std::mt19937 random(106);
  for (int16_t power = 0; power <= 5; ++power) {
    int32_t pixels = 2000 >> power;
    for (int trial = 0; trial < 300; ++trial) {
      // Strictly increasing points, an even number of them.
      std::vector<int16_t> points;
      uint32_t pairs = 1 + random() % 12;
      int32_t x = int32_t(random() % 70);
      for (uint32_t i = 0; i < 2 * pairs && x < pixels; ++i) {
        points.push_back(int16_t(x));
        x += 1 + int32_t(random() % (random() % 2 ? 4 : 90));
      }
      if (points.size() % 2) points.pop_back();
      // A start of up to 69 can lie beyond the 62 pixels of power 5, which leaves no points.
      if (points.empty()) continue;
      std::vector<uint32_t> list = Build(points, power);
      ASSERT_FALSE(list.empty());
      std::vector<uint32_t> row;
      uint32_t used = 0;
      ASSERT_TRUE(Apply(list, row, used));
      EXPECT_EQ(used, list.size());

      std::vector<uint32_t> expected(row.size());
      uint32_t lastWord = 0;
      for (size_t p = 0; p < points.size(); p += 2)
        for (uint32_t bit = uint32_t(points[p]) << power; bit < uint32_t(points[p + 1]) << power; ++bit) {
          if (bit / 32 >= expected.size()) expected.resize(bit / 32 + 1);
          expected[bit / 32] |= 0x80000000u >> (bit % 32);
          lastWord = bit / 32;
        }
      // Both rows get the same length, so only a differing bit can fail the comparison.
      expected.resize(std::max(expected.size(), row.size()));
      row.resize(expected.size());
      ASSERT_EQ(row, expected) << "power " << power << " trial " << trial;
      // The bound is reached: {3, 10} ends in word 0 and takes four words, 16 bytes.
      EXPECT_LE(4 * list.size(), 4 * lastWord + 16) << "power " << power << " trial " << trial;
    }
  }
}

}  // namespace
