// The power-loss sweep itself: what a cut work leaves, and a failed check
// after the cut failing the sweep.
#include "ObjectWorldFixture/PowerLossSweep.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

constexpr Address kWords = Board::kMainRAM.base + 0x3000;

void ClearWords() {
  for (uint32_t i = 0; i < 4; ++i) Board::Store32(kWords + 4 * i, 0);
}

// Two stores, then a cleanup store in a catch block and one in a destructor
// on the way out: neither cleanup reaches memory after a loss.
void StoreWithCleanups() {
  struct Restoring {
    ~Restoring() noexcept(false) { Board::Store32(kWords + 12, 4); }
  } restoring;
  try {
    Board::Store32(kWords, 1);
    Board::Store32(kWords + 4, 2);
  } catch (...) {
    Board::Store32(kWords + 8, 3);
    throw;
  }
}

TEST(PowerLossSweepTest, NothingStoredAfterTheLossSurvivesACut) {
  uint32_t runs = 0;
  SweepPowerLosses(&ClearWords, &StoreWithCleanups, [&](uint64_t n, bool finished) {
    SCOPED_TRACE(n);
    ++runs;
    EXPECT_EQ(finished, n == 3);
    EXPECT_EQ(Board::Load32(kWords), n >= 1 ? 1u : 0u);
    EXPECT_EQ(Board::Load32(kWords + 4), n >= 2 ? 2u : 0u);
    EXPECT_EQ(Board::Load32(kWords + 8), 0u) << "the catch block's store after the loss";
    EXPECT_EQ(Board::Load32(kWords + 12), finished ? 4u : 0u) << "the destructor's store after the loss";
  });
  EXPECT_EQ(runs, 4u);
}

// The check clears the log after the failed check, as checks that read the
// heap checker's findings do: the sweep still sees it.
TEST(PowerLossSweepTest, AFailedCheckAfterACutFailsTheSweep) {
  DebuggerOutputCapture quiet;
  EXPECT_NONFATAL_FAILURE(SweepPowerLosses(&ClearWords, &StoreWithCleanups,
                                           [](uint64_t n, bool) {
                                             if (n == 1) ReportFailedCheck("Reboot.cpp", 12, "entries <= capacity");
                                             ClearDebugLog();
                                           }),
                          "Reboot.cpp(12) : assertion failed: entries <= capacity");
}

}  // namespace
