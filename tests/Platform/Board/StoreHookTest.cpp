/*
 * Checks a simulated power loss that is armed to strike after a given number of stores to board
 * memory, and the count of stores kept beside it. A test arms the loss, stores through the Store
 * functions or CopyDoubleWord, then reads memory back to see which stores landed. The loss arrives
 * as a PowerLoss exception, either at the store itself or, while interrupts are masked, when
 * RestoreMode unmasks them. The arming, the counters and the processor mode are shared state that
 * outlasts a test, so the fixture puts them back.
 */
#include "Platform/Board/StoreHook.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr Address kBase = Board::kMainRAM.base + 0x2000;
constexpr uint32_t kStores = 6;

class StoreHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::AddressSpace::Clear(Board::kMainRAM);
    Board::DisarmPowerLoss();
    Board::ResetProcessorMode();
  }
  // Runs after a failed assertion too, so a loss still armed or a mode still masked cannot cut the
  // stores of the next test.
  void TearDown() override {
    Board::DisarmPowerLoss();
    Board::StopCountingStores();
    Board::ResetProcessorMode();
  }

  // Stores 1..count into consecutive words; answers how many were made
  // before the power failed.
  static uint32_t StoreWords(uint32_t first, uint32_t count) {
    // Raised only once Store32 has returned, so the store that throws is not counted.
    uint32_t made = 0;
    try {
      for (uint32_t i = first; i < first + count; ++i, ++made) Board::Store32(kBase + 4 * i, i + 1);
    } catch (const Board::PowerLoss&) {
    }
    return made;
  }

  // Counts the unbroken run of words from kBase that hold their index plus one. In cleared memory
  // the first word is 0, not 1, so the answer is 0; a gap ends the run even if later words were
  // stored.
  static uint32_t VisibleWords() {
    uint32_t visible = 0;
    while (visible < 64 && Board::Load32(kBase + 4 * visible) == visible + 1) ++visible;
    return visible;
  }
};

TEST_F(StoreHookTest, ALossAtStoreNLeavesExactlyTheFirstNStores) {
  // At n = 0 the very first store is lost. At n = 6 all six stores fit before the loss, so nothing
  // is thrown and the arming is still pending when the pass ends.
  for (uint32_t n = 0; n <= kStores; ++n) {
    SCOPED_TRACE(n);
    Board::AddressSpace::Clear(Board::kMainRAM);
    Board::ArmPowerLoss(n);
    bool lost = false;
    try {
      for (uint32_t i = 0; i < kStores; ++i) Board::Store32(kBase + 4 * i, i + 1);
    } catch (const Board::PowerLoss&) {
      lost = true;
    }
    EXPECT_EQ(lost, n < kStores);
    EXPECT_EQ(VisibleWords(), n);
    Board::DisarmPowerLoss();
  }
}

TEST_F(StoreHookTest, TheLossIsDeliveredOnceAndEveryLaterStoreIsRefusedUntilThePowerIsBack) {
  Board::ArmPowerLoss(0);
  EXPECT_THROW(Board::Store32(kBase, 1), Board::PowerLoss);
  EXPECT_FALSE(Board::PowerLossArmed());
  EXPECT_TRUE(Board::PowerLost());
  // Refused, not thrown again: every width and both halves of a copy.
  EXPECT_NO_THROW(Board::Store32(kBase, 1));
  EXPECT_NO_THROW(Board::Store16(kBase + 4, 2));
  EXPECT_NO_THROW(Board::Store8(kBase + 6, 3));
  EXPECT_NO_THROW(Board::Store16(kBase, 8, 4));
  EXPECT_NO_THROW(Board::CopyDoubleWord(kBase + 0x40, kBase + 0x10));
  // The copy counts as two stores, so the five refused calls make six. The store that threw is not
  // among them.
  EXPECT_EQ(Board::StoresRefused(), 6u);
  for (uint32_t offset = 0; offset < 0x18; offset += 4) EXPECT_EQ(Board::Load32(kBase + offset), 0u) << offset;

  Board::RestartBoard();
  EXPECT_FALSE(Board::PowerLost());
  Board::Store32(kBase, 1);
  EXPECT_EQ(Board::Load32(kBase), 1u);
  EXPECT_EQ(Board::StoresRefused(), 6u) << "counted until the next arming";
  Board::ArmPowerLoss(5);
  EXPECT_EQ(Board::StoresRefused(), 0u);
}

// A scope guard that stores when it ends, as the core's scopes that put a
// lock or a mode back do.
struct StoringScope {
  // The destructor must be noexcept(false): destructors are noexcept by default, and a PowerLoss
  // leaving one would end the program.
  Address address;
  ~StoringScope() noexcept(false) { Board::Store32(address, 0xEE); }
};

// What a loss meets on its way to the top level. In each case the loss
// must arrive there as a PowerLoss (or, where it came due while another
// exception unwound, as the power found off), and nothing stored after it
// may reach memory.
TEST_F(StoreHookTest, StoresMadeWhileALossUnwindsNeverReachMemory) {
  struct OtherFailure {};
  struct Case {
    const char* name;
    uint64_t storesBeforeLoss;
    void (*work)();
    bool powerLossThrown;  // else the other failure arrives, with the power off
    uint64_t refused;
  };
  const Case cases[] = {
      {"a destructor unwound by the loss", 1,
       [] {
         // The second store throws, and unwinding then runs this destructor, whose store is the
         // one refused.
         StoringScope scope{kBase + 8};
         Board::Store32(kBase, 1);
         Board::Store32(kBase + 4, 2);
       },
       true, 1},
      {"a catch block that hands the loss on", 1,
       [] {
         try {
           Board::Store32(kBase, 1);
           Board::Store32(kBase + 4, 2);
         } catch (...) {
           Board::Store32(kBase + 8, 3);
           throw;
         }
       },
       true, 1},
      {"the loss comes due in a destructor that another failure unwinds", 1,
       [] {
         StoringScope first{kBase + 8};
         // Destroyed before first, so its store is the one the loss falls on. An exception leaving
         // a destructor during unwinding would terminate the program, so the power just goes off;
         // the store of first is then the one refused.
         StoringScope second{kBase + 12};
         Board::Store32(kBase, 1);
         throw OtherFailure{};
       },
       false, 1},
      {"a held-back loss meets the end of a section that another failure unwinds", 0,
       [] {
         struct Section {
           ProcessorModeBits previous = SetSupervisorMode();
           ~Section() noexcept(false) { RestoreMode(previous); }
         };
         StoringScope after{kBase + 8};
         // Declared after the storing scope so that it is destroyed before it: RestoreMode ends
         // the masked section and turns the power off without throwing, and the scope's store then
         // finds it off.
         Section section;
         MaskAllInterrupts();
         Board::Store32(kBase, 1);  // the loss comes due and is held back
         throw OtherFailure{};
       },
       false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board::AddressSpace::Clear(Board::kMainRAM);
    Board::ResetProcessorMode();
    Board::ArmPowerLoss(c.storesBeforeLoss);
    bool lossThrown = false, otherArrived = false;
    try {
      c.work();
    } catch (const Board::PowerLoss&) {
      lossThrown = true;
    } catch (const OtherFailure&) {
      otherArrived = true;
    }
    EXPECT_EQ(lossThrown, c.powerLossThrown);
    EXPECT_EQ(otherArrived, !c.powerLossThrown);
    EXPECT_TRUE(Board::PowerLost());
    EXPECT_EQ(Board::StoresRefused(), c.refused);
    // Each case lands just the store to kBase, also the last one, where the store that brings the
    // loss due is held back and so still made.
    EXPECT_EQ(VisibleWords(), 1u);
    EXPECT_EQ(Board::Load32(kBase + 8), 0u);
    EXPECT_EQ(Board::Load32(kBase + 12), 0u);
    Board::DisarmPowerLoss();
    EXPECT_FALSE(Board::PowerLost());
  }
}

TEST_F(StoreHookTest, InsideAMaskedSectionTheLossArrivesWhenTheSectionEnds) {
  Board::ArmPowerLoss(1);
  Board::Store32(kBase, 1);  // the one store before the loss
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(kBase + 4, 2);  // the loss comes due here and is held back
  // The power counts as on until the section ends, so this store lands as well, though it comes
  // after the due one.
  Board::Store32(kBase + 8, 3);
  EXPECT_TRUE(Board::PowerLossHeldBack());
  EXPECT_THROW(RestoreMode(previous), Board::PowerLoss);
  EXPECT_EQ(VisibleWords(), 3u);
  // The caller's mode is back even though RestoreMode threw.
  EXPECT_FALSE(InterruptsMasked());
  EXPECT_FALSE(Board::PowerLossHeldBack());
}

TEST_F(StoreHookTest, AnUnmaskableLossCutsInsideAMaskedSectionAndAnOrdinaryArmingIsMaskableAgain) {
  Board::ArmUnmaskablePowerLoss(1);
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(kBase, 1);
  EXPECT_THROW(Board::Store32(kBase + 4, 2), Board::PowerLoss);
  EXPECT_FALSE(Board::PowerLossHeldBack());
  EXPECT_EQ(VisibleWords(), 1u);
  // The loss was already delivered inside the section, so leaving it throws nothing.
  RestoreMode(previous);

  // The next arming is an ordinary one again: held back by the section.
  Board::AddressSpace::Clear(Board::kMainRAM);
  Board::ArmPowerLoss(0);
  previous = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(kBase, 1);
  EXPECT_TRUE(Board::PowerLossHeldBack());
  EXPECT_THROW(RestoreMode(previous), Board::PowerLoss);
  EXPECT_EQ(VisibleWords(), 1u);
}

TEST_F(StoreHookTest, ANestedSectionHoldsTheLossUntilTheOutermostEnds) {
  Board::ArmPowerLoss(0);
  ProcessorModeBits outer = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(kBase, 1);
  // Interrupts are masked already, so inner records a masked mode and restoring it unmasks
  // nothing.
  ProcessorModeBits inner = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(kBase + 4, 2);
  EXPECT_NO_THROW(RestoreMode(inner));  // still masked: the outer section goes on
  Board::Store32(kBase + 8, 3);
  EXPECT_THROW(RestoreMode(outer), Board::PowerLoss);
  EXPECT_EQ(VisibleWords(), 3u);
}

TEST_F(StoreHookTest, ASectionWithoutADueLossEndsQuietly) {
  Board::ArmPowerLoss(10);
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  // Stores inside a masked section use up the arming like others: 3 of the 10 are spent here.
  EXPECT_EQ(StoreWords(0, 3), 3u);
  EXPECT_NO_THROW(RestoreMode(previous));
  EXPECT_EQ(StoreWords(3, 10), 7u);  // 10 - 3 more, then the power fails
}

TEST_F(StoreHookTest, ALossCanFallBetweenTheHalvesOfADoubleWordCopy) {
  Board::Store32(kBase, 0x11111111);
  Board::Store32(kBase + 4, 0x22222222);
  // Armed after the source words are written, so that the one store allowed is the first half of
  // the copy.
  Board::ArmPowerLoss(1);
  EXPECT_THROW(Board::CopyDoubleWord(kBase, kBase + 0x100), Board::PowerLoss);
  EXPECT_EQ(Board::Load32(kBase + 0x100), 0x11111111u);
  EXPECT_EQ(Board::Load32(kBase + 0x104), 0u);
}

TEST_F(StoreHookTest, CountsTheStoresThatReachMemory) {
  Board::StartCountingStores();
  Board::Store8(kBase, 1);
  Board::Store16(kBase + 2, 2);
  Board::Store32(kBase + 4, 3);
  Board::CopyDoubleWord(kBase, kBase + 8);
  // One for each single store and two for the copy.
  EXPECT_EQ(Board::StoresCounted(), 5u);
  // A watcher is told each counted store, with its index.
  static std::vector<std::pair<uint64_t, uint32_t>> watched;
  watched.clear();
  Board::WatchCountedStores([](Address address, uint32_t width) {
    // Packs offset and width into one number: 2 bytes at offset 2 give 18. The watcher runs before
    // the count is raised, so the sixth store is seen with index 5.
    watched.push_back({Board::StoresCounted(), (address - kBase) * 8 + width});
  });
  Board::Store16(kBase + 2, 2);
  Board::CopyDoubleWord(kBase, kBase + 8);
  Board::WatchCountedStores(nullptr);
  // Counted as the ninth store, but no longer watched.
  Board::Store8(kBase, 1);
  EXPECT_EQ(watched, (std::vector<std::pair<uint64_t, uint32_t>>{{5, 2 * 8 + 2}, {6, 8 * 8 + 4}, {7, 12 * 8 + 4}}));
  EXPECT_EQ(Board::StoresCounted(), 9u);
  Board::ArmPowerLoss(0);
  EXPECT_THROW(Board::Store32(kBase, 0), Board::PowerLoss);
  Board::Store32(kBase, 0);
  EXPECT_EQ(Board::StoresCounted(), 9u);  // neither the failed store nor the refused one was made
  Board::StopCountingStores();
}

TEST_F(StoreHookTest, ModeBitsAreRestoredAsGiven) {
  const ProcessorModeBits running = Board::kRunningStatus & kModeWordBits;
  EXPECT_EQ(CurrentProcessorMode(), running);
  ProcessorModeBits previous = SetSupervisorMode();
  EXPECT_EQ(previous, running);
  // Supervisor mode is the running mode with the user bit cleared; the other bits stay as they
  // were.
  EXPECT_EQ(CurrentProcessorMode(), running & ~kModeUserMode);
  MaskAllInterrupts();
  EXPECT_TRUE(InterruptsMasked());
  RestoreMode(previous);
  EXPECT_EQ(CurrentProcessorMode(), running);
}

}  // namespace
