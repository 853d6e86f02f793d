// The host a configuration was set up for is the host its tests run on: the
// mips-be configuration must really run big-endian with 4-byte pointers (and
// so through the window table), or it shows nothing the x86-64 builds do not.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

struct HostShape {
  bool bigEndian;
  size_t pointerSize;
  bool oneReservation;
};

// What the configuration names (its processor, from the toolchain), not
// what the compiler reports: the test fails when the two disagree.
HostShape ConfiguredShape() {
  const std::string processor = TAVEL_CONFIGURED_PROCESSOR;
  if (processor == "mips") return {true, 4, false};
  if (processor != "x86_64") ADD_FAILURE() << "no host shape is known for " << processor;
  return {false, 8, true};
}

TEST(HostShapeTest, TheHostHasTheConfiguredByteOrderAndPointerSize) {
  const HostShape shape = ConfiguredShape();
  const uint32_t word = 0x01020304;
  uint8_t first;
  std::memcpy(&first, &word, 1);
  EXPECT_EQ(first == 0x01, shape.bigEndian);
  EXPECT_EQ(std::endian::native == std::endian::big, shape.bigEndian);
  EXPECT_EQ(sizeof(void*), shape.pointerSize);
  EXPECT_EQ(sizeof(uintptr_t), shape.pointerSize);
  EXPECT_EQ(bool(TAVEL_SPACE_IN_ONE_RESERVATION), shape.oneReservation);
}

TEST(HostShapeTest, AStoredWordIsTheHostsOwnWordOnlyOnABigEndianHost) {
  const HostShape shape = ConfiguredShape();
  const Address at = Board::kMainRAM.base + 0x2000;
  Board::Store32(at, 0xA1B2C3D4);
  uint32_t raw;
  std::memcpy(&raw, Board::HostPointer(at), 4);
  EXPECT_EQ(raw == 0xA1B2C3D4u, shape.bigEndian);
}

}  // namespace
