// The break module's write comparators on the board that ships, whose stores
// pass no store hook: the host's pages refuse them (WriteBreakPages.h). A
// refused store is undone at once; its bus error waits for the next
// interrupt point.
#include "Platform/Board/WriteBreakPages.h"

#include <gtest/gtest.h>

#include "BreakTriples.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/WriteBreaks.h"

namespace {

using namespace Board;

static_assert(!TAVEL_BOARD_HARNESS, "this program runs over the board that ships");

constexpr uint32_t kTriple = 2;
constexpr uint8_t kBefore = 0x5A;
constexpr Address kRange{0x1000};

void Program(uint32_t address, uint32_t enable, uint32_t mask) {
  break_triples::Program(kTriple, address, enable, mask);
}
using break_triples::gTaken;
using break_triples::kStoreCases;
using break_triples::kWritesInRange;
using break_triples::RecordException;
using break_triples::StoreCase;

class WriteBreakPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WriteBreakPagesGuarded()) GTEST_SKIP() << "this host guards no pages";
    Begin();
  }
  void TearDown() override {
    ResetProcessorMode();
    PowerOnBoard();
  }
  static void Begin() {
    PowerOnBoard();
    SetExceptionVector(&RecordException);
    gTaken = {};
    for (uint32_t i = 0x0FC0; i < 0x2040; ++i) Store8(Address(i), kBefore);
  }
  static void InMode(bool user) { WriteStatus(user ? kRunningStatus : (kRunningStatus & ~kStatusUserMode)); }
};

// Each row: a triple and one store, in user or supervisor mode. A refused
// store leaves every byte it would have changed (on either side of a page
// boundary too) and flags the triple; only the next interrupt point takes
// the bus error. Any other store lands and raises nothing.
TEST_F(WriteBreakPagesTest, TheGuardedPagesRefuseTheUserModeStoresThatMeetARange) {
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(c.name);
    Begin();
    Program(kRange.Value(), c.enable, 0xFFF);
    const Address at(c.address);
    InMode(c.user);
    if (c.width == 1) Store8(at, 0x11);
    if (c.width == 2) Store16(at, 0x1111);
    if (c.width == 4) Store32(at, 0x11111111);
    ResetProcessorMode();
    for (uint32_t i = 0; i < c.width; ++i)
      EXPECT_EQ(Load8(at + i), c.refused ? kBefore : 0x11) << "byte " << i;
    EXPECT_EQ(Load32(kBreakpointModuleRegisters), c.refused ? 1u << kTriple : 0u) << "the control word";
    EXPECT_EQ(gTaken.count, 0u) << "nothing is taken before an interrupt point";
    TakeAdmittedInterrupts();
    EXPECT_EQ(gTaken.count, c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(gTaken.code, kExceptionDataBusError);
      EXPECT_EQ(gTaken.programCounter, kWriteBreakStoreAddress);
    }
    TakeAdmittedInterrupts();
    EXPECT_EQ(gTaken.count, c.refused ? 1u : 0u) << "taken once";
  }
}

// A store of the bytes already there changes nothing but is refused all
// the same; of a run of words copied across the range's start none lands in
// the range (how much lands before it depends on the host's copy, whose
// stores may reach across the start).
TEST_F(WriteBreakPagesTest, AStoreOfTheSameBytesAndACopyAcrossTheRangeAreRefusedInTheRange) {
  Program(kRange.Value(), kWritesInRange, 0xFFF);
  InMode(true);
  Store8(Address(0x1100), kBefore);
  ResetProcessorMode();
  TakeAdmittedInterrupts();
  EXPECT_EQ(gTaken.count, 1u);

  for (uint32_t i = 0; i < 16; ++i) Store32(kMainRAM.base + 4 * i, 0x22222222);
  InMode(true);
  CopyWords(kMainRAM.base, Address(0x0FE0), 16);
  ResetProcessorMode();
  for (uint32_t a = 0x1000; a < 0x1020; ++a) EXPECT_EQ(Load8(Address(a)), kBefore) << std::hex << a;
  TakeAdmittedInterrupts();
  EXPECT_EQ(gTaken.count, 2u);
}

// Only the pages of a watching triple are guarded, and only while it
// watches; a power-on frees them with the module.
TEST_F(WriteBreakPagesTest, OnlyTheRangesPagesAreGuardedWhileATripleWatches) {
  Program(kRange.Value(), kWritesInRange, 0xFFF);
  EXPECT_TRUE(WriteBreakPageGuarded(kRange));
  EXPECT_TRUE(WriteBreakPageGuarded(Address(0x1FFF)));
  EXPECT_FALSE(WriteBreakPageGuarded(Address(0x0FFF)));
  EXPECT_FALSE(WriteBreakPageGuarded(Address(0x2000)));
  Program(kRange.Value(), kBreakTripleWatchesWrites, 0xFFF);
  EXPECT_FALSE(WriteBreakPageGuarded(kRange));
  InMode(true);
  Store32(kRange, 2);
  EXPECT_EQ(Load32(kRange), 2u);
  Program(kRange.Value(), kWritesInRange, 0xFFF);
  PowerOnBoard();
  EXPECT_FALSE(WriteBreakPageGuarded(kRange));
  InMode(true);
  Store32(kRange, 3);
  EXPECT_EQ(Load32(kRange), 3u);
}

}  // namespace
