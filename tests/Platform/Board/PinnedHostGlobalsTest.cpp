#include "Platform/Board/PinnedHostGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/HeldMemoryBase.h"
#include "Platform/Board/SystemGlobals.h"

namespace {

#if TAVEL_SPACE_IN_ONE_RESERVATION
uint32_t& AtConstant(int32_t offset) { return *reinterpret_cast<uint32_t*>(Board::PinnedGlobalAddress(offset)); }

// Every word of the line, written through one form of its address, is
// read through the other: the held base's one-byte displacement and the
// constant address that the rest of the code uses are the same word. The
// line is host memory outside the space, so no address names it.
TEST(PinnedHostGlobalsTest, TheHeldBaseAndTheConstantAddressReachTheSameWords) {
  Board::HeldMemoryBase memory;
  for (int32_t offset = Board::kPinnedSystemGlobals; offset < Board::kPinnedGlobalsEnd; offset += 4) {
    uint32_t value = 0xA5000000u | uint32_t(-offset);
    memory.Pinned<uint32_t>(offset) = value;
    EXPECT_EQ(AtConstant(offset), value) << offset;
    AtConstant(offset) = ~value;
    EXPECT_EQ(memory.Pinned<uint32_t>(offset), ~value) << offset;
    EXPECT_TRUE(Board::AddressSpace::AddressOf(&AtConstant(offset)).IsNil()) << offset;
  }
  EXPECT_EQ(Board::PinnedGlobalAddress(Board::kPinnedGlobalsEnd), reinterpret_cast<uintptr_t>(Board::AddressSpace::Base()));
}

// A restart gives the system half its load-time 0, as it does every system
// global, and leaves the host half as it was.
TEST(PinnedHostGlobalsTest, ARestartClearsTheSystemHalfOnly) {
  for (int32_t offset = Board::kPinnedSystemGlobals; offset < Board::kPinnedGlobalsEnd; offset += 4)
    AtConstant(offset) = 0x5A5A0000u | uint32_t(-offset);
  Board::RebuildSystemGlobals();
  for (int32_t offset = Board::kPinnedSystemGlobals; offset < Board::kPinnedGlobalsEnd; offset += 4) {
    uint32_t kept = offset < Board::kPinnedHostGlobals ? 0 : 0x5A5A0000u | uint32_t(-offset);
    EXPECT_EQ(AtConstant(offset), kept) << offset;
  }
}
#endif

}  // namespace
