// The scramblers against a bit-serial model of their polynomials, and the
// descramblers' self-synchronisation.
#include "softmodem/src/Util/Scrambler/Scrambler.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

namespace {

using Scrambler = void (*)(uint32_t, const uint8_t*, uint8_t*, uint32_t*);

struct Polynomial {
  const char* name;
  Scrambler scramble, descramble;
  int tap;  // the polynomial is 1 + x^-tap + x^-23
};
const Polynomial kPolynomials[] = {{"x5x23", ScramblerX5X23, DescramblerX5X23, 5},
                                   {"x18x23", ScramblerX18X23, DescramblerX18X23, 18}};

// One bit at a time, least significant first: y = x ^ y(-tap) ^ y(-23).
std::vector<uint8_t> SerialScramble(const std::vector<uint8_t>& in, int tap, uint32_t state) {
  std::deque<int> line;  // line[0] the oldest of the last 32 bits
  for (int bit = 0; bit < 32; ++bit) line.push_back((state >> bit) & 1);
  std::vector<uint8_t> out;
  for (uint8_t byte : in) {
    uint8_t scrambled = 0;
    for (int bit = 0; bit < 8; ++bit) {
      const int n = int(line.size());
      const int y = ((byte >> bit) & 1) ^ line[n - tap] ^ line[n - 23];
      scrambled |= uint8_t(y << bit);
      line.push_back(y);
      line.pop_front();
    }
    out.push_back(scrambled);
  }
  return out;
}

std::vector<uint8_t> Bytes(std::mt19937& random, size_t count) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = uint8_t(random());
  return bytes;
}

TEST(ScramblerTest, ByteParallelScramblingIsTheSerialPolynomial) {
  std::mt19937 random(5);
  for (const Polynomial& p : kPolynomials) {
    for (int k = 0; k < 50; ++k) {
      const std::vector<uint8_t> in = Bytes(random, 40);
      const uint32_t start = random();
      std::vector<uint8_t> out(in.size());
      uint32_t state = start;
      p.scramble(uint32_t(in.size()), in.data(), out.data(), &state);
      EXPECT_EQ(out, SerialScramble(in, p.tap, start)) << p.name;
      // The state holds the last four line bytes, the newest on top.
      EXPECT_EQ(state, uint32_t(out[36]) | uint32_t(out[37]) << 8 | uint32_t(out[38]) << 16 | uint32_t(out[39]) << 24);
    }
  }
}

TEST(ScramblerTest, DescramblingReturnsTheInputAndSynchronisesWithinThreeBytes) {
  std::mt19937 random(9);
  for (const Polynomial& p : kPolynomials) {
    const std::vector<uint8_t> in = Bytes(random, 64);
    std::vector<uint8_t> line(in.size()), back(in.size()), stranger(in.size());
    uint32_t scrambler = random(), descrambler = scrambler, elsewhere = ~scrambler;
    p.scramble(32, in.data(), line.data(), &scrambler);  // in two calls: the state carries
    p.scramble(32, in.data() + 32, line.data() + 32, &scrambler);
    p.descramble(uint32_t(line.size()), line.data(), back.data(), &descrambler);
    EXPECT_EQ(back, in) << p.name;
    p.descramble(uint32_t(line.size()), line.data(), stranger.data(), &elsewhere);
    EXPECT_EQ(std::vector<uint8_t>(stranger.begin() + 3, stranger.end()), std::vector<uint8_t>(in.begin() + 3, in.end()))
        << p.name;
    EXPECT_EQ(elsewhere, descrambler);
  }
}

}  // namespace
