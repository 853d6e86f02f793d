// The common shutdown stops the device as a loss of power does: the power
// goes off before anything unwinds, so that what catch blocks and
// destructors store on the way to the top level never reaches RAM.
#include "Hardware/Power/CommonShutdown.h"

#include <gtest/gtest.h>

#include <functional>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"

namespace {

const Address kWord = Board::kMainRAM.base + 0x100;

// Stores into the word while the shutdown unwinds past it.
struct StoresWhenUnwound {
  ~StoresWhenUnwound() noexcept(false) { Board::Store32(kWord, 0xD0D0D0D0); }
};

TEST(CommonShutdownTest, StoresMadeWhileItUnwindsAreRefusedUntilTheRestart) {
  struct Case {
    const char* where;
    std::function<void()> software;
  };
  const Case cases[] = {
      {"a destructor",
       [] {
         StoresWhenUnwound storing;
         CommonShutdown();
       }},
      {"a catch block",
       [] {
         try {
           CommonShutdown();
         } catch (...) {
           Board::Store32(kWord, 0xC0C0C0C0);
           throw;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Board::PowerOnBoard();
    Board::Store32(kWord, 0x11223344);
    const uint64_t refusedBefore = Board::StoresRefused();
    EXPECT_EQ(Board::RunUntilStopped(c.software), Board::BoardStop::kPowerLoss);
    EXPECT_TRUE(Board::PowerLost());
    EXPECT_EQ(Board::StoresRefused() - refusedBefore, 1u);
    EXPECT_EQ(Board::Load32(kWord), 0x11223344u);
    Board::RestartBoard();
    EXPECT_FALSE(Board::PowerLost());
    Board::Store32(kWord, 5);
    EXPECT_EQ(Board::Load32(kWord), 5u) << "the power is back";
  }
}

}  // namespace
