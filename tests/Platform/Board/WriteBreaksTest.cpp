#include "Platform/Board/WriteBreaks.h"

#include <gtest/gtest.h>

#include "BreakTriples.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"

namespace {

using namespace Board;

constexpr uint32_t kTriple = 5;
constexpr uint8_t kBefore = 0x5A;

void Program(uint32_t address, uint32_t enable, uint32_t mask) {
  break_triples::Program(kTriple, address, enable, mask);
}
using break_triples::gTaken;
using break_triples::kStoreCases;
using break_triples::kWritesInRange;
using break_triples::RecordException;
using break_triples::StoreCase;

class WriteBreaksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PowerOnBoard();
    SetExceptionVector(&RecordException);
    gTaken = {};
    for (uint32_t i = 0x0FE0; i < 0x2020; ++i) Store8(Address(i), kBefore);
  }
  void TearDown() override {
    StopCountingStores();
    PowerOnBoard();
  }
  static constexpr Address kRange{0x1000};
};

// Each row: a triple, one store, in user or supervisor mode. A refused store
// leaves its bytes, flags the triple in the control word and raises the
// bus error; any other store lands and raises nothing.
TEST_F(WriteBreaksTest, ATripleWatchingWritesRefusesTheUserModeStoresThatMeetItsRange) {
  for (const StoreCase& c : kStoreCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Program(kRange.Value(), c.enable, 0xFFF);
    const Address at(c.address);
    WriteStatus(c.user ? kRunningStatus : (kRunningStatus & ~kStatusUserMode));
    StartCountingStores();
    if (c.width == 1) Store8(at, 0x11);
    if (c.width == 2) Store16(at, 0x1122);
    if (c.width == 4) Store32(at, 0x11223344);
    const uint64_t counted = StoresCounted();
    StopCountingStores();
    ResetProcessorMode();
    EXPECT_EQ(Load8(at), c.refused ? kBefore : 0x11);
    EXPECT_EQ(Load32(kBreakpointModuleRegisters), c.refused ? 1u << kTriple : 0u) << "the control word";
    EXPECT_EQ(gTaken.count, c.refused ? 1u : 0u);
    EXPECT_EQ(counted, c.refused ? 0u : 1u) << "a refused store is no store";
    if (c.refused) {
      EXPECT_EQ(gTaken.code, kExceptionDataBusError);
      EXPECT_EQ(gTaken.programCounter, kWriteBreakStoreAddress);
    }
  }
}

TEST_F(WriteBreaksTest, APowerOnAndATripleSwitchedOffLetTheStoresThrough) {
  const uint32_t enable = kBreakTripleEnableOn | kBreakTripleWatchesWrites | kBreakTripleRangeCondition;
  Program(kRange.Value(), enable, 0xFFF);
  Store32(kRange, 1);
  EXPECT_EQ(Load32(kRange), 0x5A5A5A5Au);
  Program(kRange.Value(), 0, 0xFFF);
  Store32(kRange, 2);
  EXPECT_EQ(Load32(kRange), 2u);
  Program(kRange.Value(), enable, 0xFFF);
  PowerOnBoard();
  SetExceptionVector(&RecordException);
  Store32(kRange, 3);
  EXPECT_EQ(Load32(kRange), 3u);
  EXPECT_EQ(gTaken.count, 1u) << "only the first store was refused";
}

}  // namespace
