#include "Platform/Board/PinnedHostGlobals.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SystemGlobals.h"

namespace {

#if TAVEL_SPACE_IN_ONE_RESERVATION
uint32_t& AtConstant(int32_t offset) { return *reinterpret_cast<uint32_t*>(Board::PinnedGlobalAddress(offset)); }

// The line is host memory outside the space, ending at its base: no
// address of the space names one of its words.
TEST(PinnedHostGlobalsTest, TheLineLiesJustBelowTheSpace) {
  for (int32_t offset = Board::kPinnedSystemGlobals; offset < Board::kPinnedGlobalsEnd; offset += 4)
    EXPECT_TRUE(Board::AddressSpace::AddressOf(&AtConstant(offset)).IsNil()) << offset;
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
