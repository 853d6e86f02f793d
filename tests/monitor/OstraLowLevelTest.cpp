/*
 * Checks how the eight hardware breakpoint triples are shared out between the monitor, the system
 * and the remote debugger, and how the triple that hit is found. Each test starts from cleared
 * registers and a table in which the monitor's start-up has taken triples 0 and 1, leaving 2 to 7
 * free. The owner table in RAM and the triples' registers are separate state: allocating changes
 * the table, SwitchOn stands in for the owner that then programs the triple, and releasing clears
 * the enable as well as the table entry.
 */
#include "monitor/OstraLowLevel.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SystemGlobals.h"
#include "monitor/NormalInterrupt.h"

namespace {

// Triples lie 16 bytes apart from 0xFF000020, so triple 2 is at 0xFF000040.
constexpr uint32_t kTriple(uint32_t i) { return 0xFF000020 + 16 * i; }

// A monitor just started: zeroed registers and table, then its start-up.
class OstraBreakRegistersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers and table are cleared first, because init_hw_break_regs takes the lowest free
    // entries and the tests count on those being 0 and 1.
    Board::AddressSpace::Clear(Board::kSystemControllerRegisters);
    ResetMonitorData();
    init_hw_break_regs();
  }
  static void SwitchOn(uint32_t index, uint32_t address) {
    // The address goes in before the enable, so the triple is not switched on with an old address.
    OstraBreakpointModule::Triple(index).SetBreakAddress(address);
    OstraBreakpointModule::Triple(index).SetEnable(0x160);
  }
};

TEST_F(OstraBreakRegistersTest, TheTableStartsFreeAndStartUpKeepsTwoForTheMonitor) {
  // One triple taken by the system leaves 8 - 2 - 1 = 5 free, a count that a fresh start-up would
  // not give.
  ASSERT_GE(GetOstraBreakpoint(), 0);
  Board::RebuildSystemGlobals();
  EXPECT_EQ(OstraBreakpointCount(), 5u) << "a restart of the system keeps the monitor's data";
  ResetMonitorData();
  EXPECT_EQ(OstraBreakpointCount(), 8u);
  EXPECT_EQ(breakRegIndex1, 0);
  EXPECT_EQ(breakRegIndex2, 0);
  init_hw_break_regs();
  EXPECT_EQ(breakRegIndex1, 0);
  EXPECT_EQ(breakRegIndex2, 1);
  EXPECT_EQ(OstraBreakpointCount(), 6u);
  EXPECT_EQ(OstraBreakpointsHeldBy(kBreakOwnerMonitor), 2u);
}

// The table and the monitor's two indices are words of the monitor's RAM
// behind the register save areas (0x43A0 and 0x43C0).
TEST_F(OstraBreakRegistersTest, TheTableLivesInTheMonitorsRAM) {
  const int32_t system = GetOstraBreakpoint();
  ASSERT_EQ(system, 2);
  EXPECT_EQ(Board::Load32(Address(0x43A0)), uint32_t(kBreakOwnerMonitor));
  EXPECT_EQ(Board::Load32(Address(0x43A4)), uint32_t(kBreakOwnerMonitor));
  EXPECT_EQ(Board::Load32(Address(0x43A8)), uint32_t(kBreakOwnerSystem));
  EXPECT_EQ(Board::Load32(Address(0x43C4)), 1u) << "breakRegIndex2";
  // 0x43BC is entry 7, at 0x43A0 + 4 * 7. A store to RAM shows up in the count at once, so no
  // separate copy of the table is kept.
  Board::Store32(Address(0x43BC), kBreakOwnerRemoteDebugger);
  EXPECT_EQ(OstraBreakpointsHeldBy(kBreakOwnerRemoteDebugger), 1u);
}

TEST_F(OstraBreakRegistersTest, TheSystemGetsTriplesTwoToSevenThenNone) {
  std::vector<int32_t> taken;
  // Seven requests for six free triples; the last one gets -1.
  for (int i = 0; i < 7; ++i) taken.push_back(GetOstraBreakpoint());
  EXPECT_EQ(taken, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, -1}));
  EXPECT_EQ(OstraBreakpointCount(), 0u);
  // Allocating does not touch the triple.
  EXPECT_EQ(OstraBreakpointModule::Triple(2).Enable(), 0u);
}

TEST_F(OstraBreakRegistersTest, AnOwnerFreesOnlyItsOwnTriples) {
  ASSERT_EQ(GetOstraBreakpoint(), 2);
  ASSERT_EQ(GetOstraBreakpoint(), 3);
  ASSERT_EQ(AllocateOstraBreakRegister(kBreakOwnerRemoteDebugger), 4);
  ASSERT_EQ(AllocateOstraBreakRegister(kBreakOwnerRemoteDebugger), 5);
  // The monitor's triples are switched on too, so a release that reached beyond its owner would
  // show in their enables.
  for (uint32_t i = 0; i < 6; ++i) SwitchOn(i, 0x1000 * i);

  EXPECT_EQ(ReleaseOstraBreakpoint(5), -1);  // the remote debugger's
  EXPECT_EQ(ReleaseOstraBreakpoint(0), -1);  // the monitor's
  EXPECT_EQ(ReleaseOstraBreakpoint(6), -1);  // free
  EXPECT_EQ(OstraBreakpointModule::Triple(5).Enable(), 0x160u);
  EXPECT_EQ(ostraBreakRegAlloc[5], uint32_t(kBreakOwnerRemoteDebugger));

  EXPECT_EQ(ReleaseOstraBreakpoint(3), 0);
  EXPECT_EQ(OstraBreakpointModule::Triple(3).Enable(), 0u);
  EXPECT_EQ(ostraBreakRegAlloc[3], uint32_t(kBreakOwnerFree));

  // An index of -1 frees whatever the system still holds, by now only triple 2.
  EXPECT_EQ(ReleaseOstraBreakpoint(-1), 0);
  EXPECT_EQ(OstraBreakpointModule::Triple(2).Enable(), 0u);
  for (uint32_t i : {0u, 1u, 4u, 5u}) EXPECT_EQ(OstraBreakpointModule::Triple(i).Enable(), 0x160u) << i;
  EXPECT_EQ(OstraBreakpointCount(), 4u);
  // Nothing held: still 0. Any index of 8 or more means all.
  EXPECT_EQ(ReleaseOstraBreakpoint(-1), 0);
  EXPECT_EQ(DeallocateOstraBreakRegister(kBreakOwnerRemoteDebugger, 8), 0);
  EXPECT_EQ(OstraBreakpointCount(), 6u);
  EXPECT_EQ(OstraBreakpointModule::Triple(4).Enable(), 0u);
}

TEST_F(OstraBreakRegistersTest, FreeingByAddressTakesTheOwnersLowestMatch) {
  ASSERT_EQ(AllocateOstraBreakRegister(kBreakOwnerRemoteDebugger), 2);
  ASSERT_EQ(GetOstraBreakpoint(), 3);
  ASSERT_EQ(AllocateOstraBreakRegister(kBreakOwnerRemoteDebugger), 4);
  ASSERT_EQ(AllocateOstraBreakRegister(kBreakOwnerRemoteDebugger), 5);
  // Triples 3, 4 and 5 share the address 0x4000, but 3 belongs to the system, so the remote
  // debugger's lowest match is 4 and its triple 5 stays.
  for (uint32_t i : {2u, 3u, 4u, 5u}) SwitchOn(i, i == 2 ? 0x2000 : 0x4000);

  EXPECT_EQ(DeallocateOstraBreakAddress(kBreakOwnerRemoteDebugger, 0x4000), 0);
  EXPECT_EQ(ostraBreakRegAlloc[3], uint32_t(kBreakOwnerSystem));  // another owner's match is skipped
  EXPECT_EQ(ostraBreakRegAlloc[4], uint32_t(kBreakOwnerFree));
  EXPECT_EQ(OstraBreakpointModule::Triple(4).Enable(), 0u);
  EXPECT_EQ(ostraBreakRegAlloc[5], uint32_t(kBreakOwnerRemoteDebugger));
  EXPECT_EQ(DeallocateOstraBreakAddress(kBreakOwnerRemoteDebugger, 0x6000), -1);
  EXPECT_EQ(DeallocateOstraBreakAddress(kBreakOwnerMonitor, 0x2000), -1);
}

TEST_F(OstraBreakRegistersTest, ResettingFreesTheTableButLeavesTheRegisters) {
  SwitchOn(0, 0x1234);
  // Even the monitor's own two entries are freed, which is why all 8 count as free.
  ResetOstraBreakRegisters();
  EXPECT_EQ(OstraBreakpointCount(), 8u);
  EXPECT_EQ(OstraBreakpointModule::Triple(0).Enable(), 0x160u);
}

// The low eight bits of the control word are hit flags, one per triple: 0x24 has bits 2 and 5 set
// and answers triple 2. With no flag set the answer is triple 7. Bits above the flags survive, so
// 0xA5000140 answers 6 and becomes 0xA5000100.
struct HitCase {
  uint32_t control;
  uint32_t triple;
  uint32_t controlAfter;
};

class WhichBreakpointHitTest : public OstraBreakRegistersTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(WhichBreakpointHitTest, AnswersTheLowestFlaggedTripleAndClearsTheFlags) {
  OstraBreakpointModule::SetControl(GetParam().control);
  EXPECT_EQ(WhichBreakpointHit().Value(), kTriple(GetParam().triple));
  EXPECT_EQ(OstraBreakpointModule::Control(), GetParam().controlAfter);
  // The control word is the module's first word, big-endian.
  EXPECT_EQ(Board::Load32(Address(0xFF000010)), GetParam().controlAfter);
}

INSTANTIATE_TEST_SUITE_P(Flags, WhichBreakpointHitTest,
                         ::testing::Values(HitCase{0x24, 2, 0}, HitCase{0x00, 7, 0}, HitCase{0x01, 0, 0},
                                           HitCase{0x80, 7, 0}, HitCase{0xA5000140, 6, 0xA5000100}));

}  // namespace
