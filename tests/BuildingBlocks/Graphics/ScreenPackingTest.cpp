/*
 * Checks the halfword packer and unpacker against exact streams, by round trips of whole screens
 * and with damaged input. Pack copies a band into the source buffer and reads the stream back from
 * the packed buffer; Unpack puts a stream into that same packed buffer and expands it between
 * guard halfwords. Both overwrite what the buffers held, so a test must take out an earlier result
 * before it calls them again. Bands and distances are counted in halfwords, but the length of a
 * packed stream is in bytes.
 */
#include "BuildingBlocks/Graphics/ScreenPacking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

namespace {

// The value is not one hex digit four times over, so a run of a repeated digit that passes either
// end is sure to change it.
constexpr uint16_t kGuard = 0xBEEF;
constexpr uint32_t kGuards = 4;  // halfwords on each side of the output

std::vector<uint16_t> Repeat(uint16_t h, uint32_t n) { return std::vector<uint16_t>(n, h); }
std::vector<uint16_t> Join(std::initializer_list<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class ScreenPackingTest : public ::testing::Test {
 protected:
  // The packed buffer is twice the band, well above the worst case of one control word for every
  // 31 literals. The unpacked buffer adds 16 bytes: four guard halfwords of two bytes at each end.
  ScreenPackingTest()
      : source_(NewLockedBuffer(kBytes)),
        packed_(NewLockedBuffer(2 * kBytes)),
        unpacked_(NewLockedBuffer(kBytes + 4 * kGuards)) {}
  ~ScreenPackingTest() override {
    DestroyLockedBuffer(unpacked_);
    DestroyLockedBuffer(packed_);
    DestroyLockedBuffer(source_);
  }

  void Store(Address at, const std::vector<uint16_t>& halfwords) {
    for (uint32_t i = 0; i < halfwords.size(); ++i) Board::Store16(at + 2 * i, halfwords[i]);
  }
  static std::vector<uint16_t> Load(Address at, uint32_t count) {
    std::vector<uint16_t> halfwords(count);
    for (uint32_t i = 0; i < count; ++i) halfwords[i] = Board::Load16(at + 2 * i);
    return halfwords;
  }

  std::vector<uint16_t> Pack(const std::vector<uint16_t>& band, uint32_t distance) {
    Store(source_, band);
    uint32_t bytes = PackHalfwords(source_, uint32_t(band.size()), distance, packed_);
    return Load(packed_, bytes / 2);
  }

  struct Unpacked {
    bool ok;
    std::vector<uint16_t> band;
    bool guardsHeld;
  };
  // Unpacks the stream into `count` halfwords with guards around them.
  Unpacked Unpack(const std::vector<uint16_t>& stream, uint32_t count, uint32_t distance) {
    Store(packed_, stream);
    // The guard value also fills the output area, so halfwords the unpacker leaves unwritten come
    // back as 0xBEEF and not as remains of an earlier call.
    Store(unpacked_, Repeat(kGuard, count + 2 * kGuards));
    Address out = unpacked_ + 2 * kGuards;
    bool ok = UnpackHalfwords(packed_, uint32_t(2 * stream.size()), out, count, distance);
    std::vector<uint16_t> all = Load(unpacked_, count + 2 * kGuards);
    bool guards = true;
    for (uint32_t i = 0; i < kGuards; ++i) guards = guards && all[i] == kGuard && all[count + kGuards + i] == kGuard;
    return {ok, std::vector<uint16_t>(all.begin() + kGuards, all.begin() + kGuards + count), guards};
  }

  static constexpr uint32_t kBytes = 38400;
  // Must stay declared before the addresses: members are built in this order, so the world exists
  // when the constructor asks for its buffers and goes away only after the destructor has released
  // them.
  ObjectWorldFixture world_;
  Address source_, packed_, unpacked_;
};

TEST_F(ScreenPackingTest, TheCasesPackToTheirControlWordsAndUnpackToTheirSource) {
  std::vector<uint16_t> forty;
  // This band is packed below with a distance of 40, its own length, so no halfword has another
  // that far back and all forty have to go out as literals.
  for (uint16_t i = 0; i < 40; ++i) forty.push_back(uint16_t(0x0102 + 0x0301 * i));
  struct Case {
    std::vector<uint16_t> band;
    uint32_t distance;
    std::vector<uint16_t> stream;
  };
  // A control word holds, from the top, a six-bit run length, the four-bit digit the run repeats,
  // a copy flag and a five-bit count. 0x0FC2 is three times 0xFFFF, then two literals. With the
  // flag set, the count copies from `distance` halfwords back: 0x0C21 is three zeros, then one
  // halfword from four back, 0x1234. The field widths split a run of 70 into 63 and 7, and 40
  // literals into 31 and 9.
  const Case cases[] = {
      {Repeat(0, 10), 3, {0x2800}},
      {Repeat(0, 70), 3, {0xFC00, 0x1C00}},
      {{0x1234, 0x5678, 0, 0, 0, 0x1111}, 3, {0x0002, 0x1234, 0x5678, 0x0C01, 0x1111}},
      {Join({Repeat(0xFFFF, 3), Repeat(0x1234, 2), Repeat(0xFFFF, 4)}), 3, {0x0FC2, 0x1234, 0x1234, 0x13C0}},
      {{0, 0, 0, 0x1234, 0, 0, 0, 0x1234}, 4, {0x0C01, 0x1234, 0x0C21}},
      {forty, 40, Join({{31}, {forty.begin(), forty.begin() + 31}, {9}, {forty.begin() + 31, forty.end()}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pack(c.band, c.distance), c.stream) << c.band.size();
    Unpacked back = Unpack(c.stream, uint32_t(c.band.size()), c.distance);
    EXPECT_TRUE(back.ok) << c.band.size();
    EXPECT_EQ(back.band, c.band);
    EXPECT_TRUE(back.guardsHeld);
  }
}

TEST_F(ScreenPackingTest, TheStreamIsStoredMostSignificantByteFirst) {
  Store(source_, Repeat(0, 10));
  ASSERT_EQ(PackHalfwords(source_, 10, 3, packed_), 2u);
  EXPECT_EQ(Board::Load8(packed_), 0x28);
  EXPECT_EQ(Board::Load8(packed_ + 1), 0x00);
  // Hand-written: a literal 0xABCD after a control word of one literal.
  const uint8_t bytes[] = {0x00, 0x01, 0xAB, 0xCD};
  // Storing single bytes keeps the byte order of Store16 out of the check.
  for (uint32_t i = 0; i < 4; ++i) Board::Store8(packed_ + i, bytes[i]);
  ASSERT_TRUE(UnpackHalfwords(packed_, 4, unpacked_, 1, 2));
  EXPECT_EQ(Board::Load8(unpacked_), 0xAB);
  EXPECT_EQ(Board::Load8(unpacked_ + 1), 0xCD);
}

TEST_F(ScreenPackingTest, BandsRoundTripWithinTheSizeBound) {
  constexpr uint32_t kRowBytes = 120, kRows = 320, kWords = kRowBytes / 4, kCount = kRowBytes * kRows / 2;
  auto roundTrip = [&](const std::vector<uint16_t>& band, const char* what) {
    Store(source_, band);
    uint32_t bytes = PackScreen(source_, kWords, kRowBytes, kRows, packed_);
    // At worst everything is literal, with a control word for each 31 halfwords: 19200 + 620 =
    // 19820.
    EXPECT_LE(bytes / 2, kCount + (kCount + 30) / 31) << what;
    // The distance of 120 counts halfwords, which is 240 bytes or two rows. PackScreen's stream
    // therefore copies from two rows up, where a two-row dither repeats.
    Unpacked back = Unpack(Load(packed_, bytes / 2), kCount, kRowBytes);
    EXPECT_TRUE(back.ok) << what;
    EXPECT_EQ(back.band, band) << what;
    EXPECT_TRUE(back.guardsHeld) << what;
    // The screen's own call gives the same.
    Store(unpacked_, Repeat(0, kCount));
    EXPECT_TRUE(UnpackScreen(packed_, unpacked_, kWords, kRowBytes, kRows, bytes)) << what;
    EXPECT_EQ(Load(unpacked_, kCount), band) << what;
    return bytes;
  };
  // Runs stop at 63, and 19200 / 63 is just under 305, so a blank screen takes 305 control words
  // of two bytes.
  EXPECT_EQ(roundTrip(Repeat(0, kCount), "blank"), 2u * 305);

  std::mt19937 random(109);
  std::vector<uint16_t> patterns(kCount), dither(kCount), noise(kCount), mixed(kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    patterns[i] = uint16_t(0x1111 * ((i / 37) % 16));
    uint32_t row = i / (kRowBytes / 2);
    dither[i] = row % 2 ? 0xAAAA : 0x5555;
    noise[i] = uint16_t(random());
    mixed[i] = random() % 3 == 0 ? uint16_t(random()) : uint16_t(0x1111 * (random() % 16));
  }
  // A two-row dither with a drawing over part of it.
  for (uint32_t i = 3000; i < 6000; i += 7) dither[i] = uint16_t(random());
  roundTrip(patterns, "patterns");
  uint32_t dithered = roundTrip(dither, "dither");
  EXPECT_LT(dithered, kRowBytes * kRows / 4);
  roundTrip(noise, "noise");
  roundTrip(mixed, "mixed");
}

TEST_F(ScreenPackingTest, DamagedStreamsAnswerFalseWithoutWritingOutsideTheDestination) {
  struct Case {
    const char* what;
    std::vector<uint16_t> stream;
    uint32_t count;
    uint32_t distance;
  };
  // In 0x2402 nine zeros fit into ten places but the two literals after them do not, so the room
  // has to be checked again after the run. 0x0423 writes one zero and then copies from four back,
  // which is three places before the start. 0x0C00 fills only three of the eight places.
  const Case cases[] = {
      {"repeat past the end", {0xFC00}, 10, 2},
      {"literals past the end", {0x0005, 1, 2, 3, 4, 5}, 3, 2},
      {"repeat and literals past the end inside one word", {0x2402, 1, 2}, 10, 2},
      {"copy from before the start", {0x0423}, 8, 4},
      {"copy of nothing", {0x0420, 0x2000}, 8, 2},
      {"stream ends early", {0x0C00}, 8, 2},
      {"literals cut short", {0x0004, 1, 2}, 4, 2},
      {"empty stream", {}, 4, 2},
  };
  for (const Case& c : cases) {
    Unpacked back = Unpack(c.stream, c.count, c.distance);
    EXPECT_FALSE(back.ok) << c.what;
    EXPECT_TRUE(back.guardsHeld) << c.what;
  }
  // The last literal stays in the stream: the packed length bounds the
  // reading even where the memory beyond holds more.
  Store(packed_, {0x0002, 0x1234, 0x5678});
  EXPECT_FALSE(UnpackHalfwords(packed_, 4, unpacked_ + 2 * kGuards, 2, 2));
  EXPECT_FALSE(UnpackScreen(packed_, unpacked_, 1, 3, 1, 6));  // an odd byte count
}

}  // namespace
