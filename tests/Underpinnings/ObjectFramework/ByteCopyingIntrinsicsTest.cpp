// The byte copies and clears of Utilities, reached by intrinsic number.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

// Runs the copy and clear intrinsics on a 256-byte block holding a known pattern, then compares
// whole ranges of bytes, so that a write outside the requested range shows as well as a wrong one
// inside it. The fixture fills the block before each test, and a test fills it again when an
// earlier step has changed it.
constexpr IntrinsicNumber kCopyBytes{0x1c};
constexpr IntrinsicNumber kZeroLongs{0x6e};
constexpr IntrinsicNumber kZeroMem{0x6f};
constexpr IntrinsicNumber kCopyWords{0x17e};

class ByteCopyingIntrinsicsTest : public ::testing::Test {
 protected:
  ByteCopyingIntrinsicsTest() {
    world.EnterLinkedSystemClasses();
    buffer = Locator::Of(world.World().NewObject(ClassNumber(1), 256)).BlockPointer();
    scratch = Locator::Of(world.World().NewObject(ClassNumber(1), 256)).BlockPointer();
    Fill();
  }
  void Fill() {
    // Since 7 is odd, i * 7 + 1 takes 256 different values modulo 256, so a byte copied from the
    // wrong offset cannot pass for the right one.
    for (uint32_t i = 0; i < 256; ++i) Board::Store8(buffer + i, uint8_t(i * 7 + 1));
  }
  std::vector<uint8_t> Bytes(Address from, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = Board::Load8(from + i);
    return bytes;
  }
  ClassWorldFixture world;
  Address buffer, scratch;
};

TEST_F(ByteCopyingIntrinsicsTest, OverlappingMovesEqualCopiesThroughAnotherBuffer) {
  struct Case {
    IntrinsicNumber intrinsic;
    uint32_t from, to, count;
  };
  // Both directions overlap: moving 10 to 11 in ascending order would spread byte 10's value, 71,
  // over the whole destination. The word copies also count in bytes, from offsets that are
  // multiples of 4.
  for (Case c : {Case{kCopyBytes, 10, 11, 100}, Case{kCopyBytes, 11, 10, 100}, Case{kCopyBytes, 3, 40, 77},
                 Case{kCopyWords, 8, 12, 100}, Case{kCopyWords, 12, 8, 100}}) {
    SCOPED_TRACE(testing::Message() << c.intrinsic.Value() << " " << c.from << "->" << c.to);
    Fill();
    std::vector<uint8_t> expected = Bytes(buffer, 256);
    // Computed from the pattern, not read from the buffer, so the overlap cannot affect it.
    for (uint32_t i = 0; i < c.count; ++i) expected[c.to + i] = uint8_t((c.from + i) * 7 + 1);
    // Source, destination, count.
    Intrinsic(c.intrinsic, (buffer + c.from).Value(), Arguments((buffer + c.to).Value(), c.count));
    EXPECT_EQ(Bytes(buffer, 256), expected);
  }
  Fill();
  std::vector<uint8_t> before = Bytes(buffer, 256);
  Intrinsic(kCopyBytes, buffer.Value(), Arguments(scratch.Value(), 0));
  EXPECT_EQ(Bytes(scratch, 4), std::vector<uint8_t>(4, 0));
  Intrinsic(kCopyBytes, buffer.Value(), Arguments(scratch.Value(), 5));
  // The sixth byte would be 36 had the copy run one too far.
  EXPECT_EQ(Bytes(scratch, 6), (std::vector<uint8_t>{1, 8, 15, 22, 29, 0}));
  EXPECT_EQ(Bytes(buffer, 256), before);
}

TEST_F(ByteCopyingIntrinsicsTest, ZeroMemClearsBytesAndZeroLongsWords) {
  Intrinsic(kZeroMem, (buffer + 3).Value(), Arguments(5));
  EXPECT_EQ(Bytes(buffer + 2, 7), (std::vector<uint8_t>{15, 0, 0, 0, 0, 0, uint8_t(8 * 7 + 1)}));
  // The count is in longs: 2 clears bytes 16 to 23.
  Intrinsic(kZeroLongs, (buffer + 16).Value(), Arguments(2));
  EXPECT_EQ(Bytes(buffer + 15, 10), (std::vector<uint8_t>{uint8_t(15 * 7 + 1), 0, 0, 0, 0, 0, 0, 0, 0,
                                                           uint8_t(24 * 7 + 1)}));
  std::vector<uint8_t> before = Bytes(buffer, 256);
  // Byte 0 holds 1, so a stray clear would show.
  Intrinsic(kZeroMem, buffer.Value(), Arguments(0));
  Intrinsic(kZeroLongs, buffer.Value(), Arguments(0));
  EXPECT_EQ(Bytes(buffer, 256), before);
}

}  // namespace
