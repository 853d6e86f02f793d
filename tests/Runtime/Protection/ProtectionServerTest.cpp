#include "Runtime/Protection/ProtectionServer.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/Protection/ProtectionHardware.h"
#include "Runtime/Protection/ProtectionRegions.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "monitor/OstraLowLevel.h"

namespace {

// The bytes of one triple as the break module holds them: address, enable,
// mask, each big-endian.
using TripleBytes = std::array<uint8_t, 12>;

TripleBytes BytesOfTriple(uint32_t index) {
  TripleBytes bytes{};
  Board::ReadBytes(Address(0xFF000020 + 16 * index), bytes.data(), 12);
  return bytes;
}

std::vector<uint32_t> TriplesOfTheSystem() {
  std::vector<uint32_t> held;
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i)
    if (ostraBreakRegAlloc[i] == kBreakOwnerSystem) held.push_back(i);
  return held;
}

std::vector<uint32_t> ProgrammedAddresses() {
  std::vector<uint32_t> addresses;
  for (uint32_t i : TriplesOfTheSystem()) addresses.push_back(OstraBreakpointModule::Triple(i).BreakAddress());
  return addresses;
}

// What the device build programs; the simulator build programs nothing.
std::vector<uint32_t> OnTheDevice(std::vector<uint32_t> addresses) {
  return kDeviceBuild ? addresses : std::vector<uint32_t>{};
}

// A world with the system's classes, a protection server and a monitor just
// started: six free triples.
class ProtectionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.EnterLinkedSystemClasses();
    InstallSystemExceptions(world.World());
    InstallProtectionServerRoutines();
    world.BindLateRoutines();
    server = world.World().NewObject(kProtectionServerClass, 4);
    iProtectionServer = server;
    Board::AddressSpace::Clear(Board::kSystemControllerRegisters);
    init_hw_break_regs();
    ClearDebugLog();
  }

  void Protect(uint32_t base, uint32_t length, uint8_t flags) {
    Intrinsic(kProtectRegionIntrinsic, server.Value(), Arguments(base, length, flags));
  }
  void Unprotect(uint32_t address) { Intrinsic(kUnprotectRegionIntrinsic, server.Value(), Arguments(address)); }
  bool MemoryProtected(uint32_t address, uint32_t length) {
    return Intrinsic(kMemoryProtectedIntrinsic, server.Value(), Arguments(address, length)) != 0;
  }
  void SetCanProtectUnaligned() { WriteBitField(server, 0, 7, 1); }

  ClassWorldFixture world;
  RAMReference server;
};

TEST_F(ProtectionServerTest, CanProtectUnalignedIsTheFirstBitThroughTheAutomaticGetter) {
  EXPECT_EQ(ObjectMethod(server.Value(), kCanProtectUnalignedOperation), 0u);
  SetCanProtectUnaligned();
  EXPECT_EQ(ObjectMethod(server.Value(), kCanProtectUnalignedOperation), 1u);
  // The most significant bit of the first byte of the fields.
  EXPECT_EQ(Board::Load8(Address(Board::Load32(Address(server.Value())))), 0x80);
}

TEST_F(ProtectionServerTest, RefusalsAreWarningsAndLeaveTheTableAsItWas) {
  // Unaligned without the server's leave.
  EXPECT_EQ(CatchException(iCannotUseParameters, [&] { Protect(0x1000, 0x3000, 0x02); }), iCannotUseParameters);
  EXPECT_EQ(protectionRegions.count, 0u);
  SetCanProtectUnaligned();
  EXPECT_EQ(CatchException(iCannotUseParameters, [&] { Protect(0x1000, 0x3000, 0x02); }), nilObject);
  EXPECT_EQ(protectionRegions.count, 1u);
  // A ninth region.
  for (uint32_t i = 1; i < 8; ++i) Protect(0x10000 * i, 0x1000, 0x02);
  EXPECT_EQ(CatchException(iCannotAllocateRegion, [&] { Protect(0x100000, 0x1000, 0x02); }), iCannotAllocateRegion);
  EXPECT_EQ(protectionRegions.count, 8u);
  EXPECT_EQ(protectionRegions.regions[7].base, Address(0x70000));
  // An address in no region.
  EXPECT_EQ(CatchException(iCannotFindRegion, [&] { Unprotect(0x5000); }), iCannotFindRegion);
  EXPECT_EQ(protectionRegions.count, 8u);
  // With no frame naming it, a warning returns to the caller.
  Unprotect(0x5000);
  Protect(0x100000, 0x1000, 0x02);
  EXPECT_EQ(protectionRegions.count, 8u);
}

TEST_F(ProtectionServerTest, ACaughtRefusalLeavesProtectionEnabled) {
  Protect(0x1000, 0x1000, 0x02);
  std::vector<uint32_t> before = ProgrammedAddresses();
  ASSERT_EQ(CatchException(iCannotUseParameters, [&] { Protect(0x2000, 0x3000, 0x02); }), iCannotUseParameters);
  EXPECT_EQ(protectionFlags & kProtectionDisabled, 0u);
  EXPECT_EQ(ProgrammedAddresses(), before);
  EXPECT_EQ(before, OnTheDevice({0x1000}));
}

TEST_F(ProtectionServerTest, UnprotectingByAnAddressInsideTheRegionIsReportedInTheSimulator) {
  Protect(0x4000, 0x1000, 0x02);
  Unprotect(0x4800);
  EXPECT_EQ(protectionRegions.count, 0u);
  EXPECT_EQ(DebugLogContains("assertion failed"), kSimulatorBuild);
  ClearDebugLog();
  Protect(0x4000, 0x1000, 0x02);
  Unprotect(0x4000);
  EXPECT_FALSE(DebugLogContains("assertion failed"));
}

TEST_F(ProtectionServerTest, MemoryProtectedCountsReadWriteAndFetchFlagsOnly) {
  Protect(0x0000, 0x400, 0x40);
  EXPECT_FALSE(MemoryProtected(0, 1024));
  Protect(0x0000, 0x400, 0x42);
  EXPECT_TRUE(MemoryProtected(0, 1024));
  EXPECT_FALSE(MemoryProtected(0x400, 4));
}

// Only the region holding the address counts, with those after it that
// start inside the range: a range that starts in a gap is not protected.
TEST_F(ProtectionServerTest, MemoryProtectedStartsFromTheRegionHoldingTheAddress) {
  Protect(0x1000, 0x1000, 0x02);
  EXPECT_FALSE(MemoryProtected(0x0FFC, 8));
  EXPECT_TRUE(MemoryProtected(0x1FFC, 8));
  Protect(0x0000, 0x400, 0x40);
  EXPECT_TRUE(MemoryProtected(0x0300, 0x1000));  // a non-protecting region, then a protecting one
  EXPECT_FALSE(MemoryProtected(0x0300, 0x0D00));  // ends where the protecting one begins
}

// The constants are unprotected only when a region holds address 0: a
// region further up the first 1024 bytes is not theirs, and removing it
// would warn that no region holds 0.
TEST_F(ProtectionServerTest, UnprotectingTheConstantsLeavesARegionThatDoesNotHoldAddressZero) {
  Protect(0x0200, 0x200, 0x02);
  EXPECT_EQ(CatchException(iCannotFindRegion, [&] {
              EXPECT_EQ(Intrinsic(kUnprotectConstantsIntrinsic, server.Value()), 0u);
            }),
            nilObject);
  ASSERT_EQ(protectionRegions.count, 1u);
  EXPECT_EQ(protectionRegions.regions[0].base, Address(0x0200));
}

TEST_F(ProtectionServerTest, DisablingAnswersWhetherItWasDisabledAndEnablingClearsTheFlag) {
  EXPECT_FALSE(ProtectionServer_DisableProtection(server));
  EXPECT_TRUE(ProtectionServer_DisableProtection(server));
  EXPECT_EQ(protectionFlags & kProtectionDisabled, kProtectionDisabled);
  // While disabled the table changes freely and nothing is programmed.
  Protect(0x1000, 0x1000, 0x02);
  EXPECT_TRUE(TriplesOfTheSystem().empty());
  EXPECT_EQ(protectionFlags & kProtectionDisabled, kProtectionDisabled);
  ProtectionServer_EnableProtection(server);
  EXPECT_EQ(protectionFlags & kProtectionDisabled, 0u);
  EXPECT_EQ(ProgrammedAddresses(), OnTheDevice({0x1000}));
  EXPECT_FALSE(ProtectionServer_DisableProtection(server));
  EXPECT_TRUE(TriplesOfTheSystem().empty());
}

// The fixed regions and the constants, as the boot sets them up, against
// the register bytes written out by hand. The last region takes the first
// triple the monitor hands out (2).
TEST_F(ProtectionServerTest, BootRegionsProgramTheTriplesInTheDeviceBuildOnly) {
  Intrinsic(kInitProtectionIntrinsic, server.Value());
  Intrinsic(kProtectConstantsIntrinsic, server.Value());
  if constexpr (kSimulatorBuild) {
    EXPECT_EQ(protectionRegions.count, 0u);
    EXPECT_TRUE(TriplesOfTheSystem().empty());
    for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i) EXPECT_EQ(BytesOfTriple(i), TripleBytes{}) << i;
    return;
  }
  ASSERT_EQ(protectionRegions.count, 3u);
  EXPECT_EQ(TriplesOfTheSystem(), (std::vector<uint32_t>{2, 3, 4}));
  // 0xFF800000, 8 MB, flags 0x63: reads, writes, fetches, the range condition.
  EXPECT_EQ(BytesOfTriple(2), (TripleBytes{0xFF, 0x80, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE0, 0x00, 0x7F, 0xFF, 0xFF}));
  // 0xFF000000, 8 MB, flags 0x60: fetches and the range condition.
  EXPECT_EQ(BytesOfTriple(3), (TripleBytes{0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x60, 0x00, 0x7F, 0xFF, 0xFF}));
  // The constants with the handler tables behind them, 4 KiB, flags 2:
  // writes and the range condition.
  EXPECT_EQ(BytesOfTriple(4), (TripleBytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x60, 0x00, 0x00, 0x0F, 0xFF}));
  // The monitor's triples are left alone.
  EXPECT_EQ(BytesOfTriple(0), TripleBytes{});
  EXPECT_EQ(BytesOfTriple(1), TripleBytes{});
}

TEST_F(ProtectionServerTest, UnprotectingTheConstantsAnswersWhetherTheyWereProtected) {
  Intrinsic(kInitProtectionIntrinsic, server.Value());
  EXPECT_EQ(Intrinsic(kUnprotectConstantsIntrinsic, server.Value()), 0u);
  uint16_t fixedOnly = protectionRegions.count;
  Intrinsic(kProtectConstantsIntrinsic, server.Value());
  std::vector<uint32_t> programmed = ProgrammedAddresses();
  EXPECT_EQ(Intrinsic(kUnprotectConstantsIntrinsic, server.Value()), kDeviceBuild ? 1u : 0u);
  EXPECT_EQ(protectionRegions.count, fixedOnly);
  EXPECT_EQ(Intrinsic(kUnprotectConstantsIntrinsic, server.Value()), 0u);
  Intrinsic(kProtectConstantsIntrinsic, server.Value());
  EXPECT_EQ(ProgrammedAddresses(), programmed);
  if constexpr (kDeviceBuild) {
    EXPECT_EQ(protectionRegions.regions[0].base, Address(0));
    EXPECT_EQ(protectionRegions.regions[0].length, 4096u);
    EXPECT_EQ(protectionRegions.regions[0].flags, 0x02);
  }
}

// Six free triples and six regions, the fourth optional: at least one triple
// must stay free, so only five regions fit. The regions lie in the first card
// window, which this world never stores into: the device build's board
// refuses the world's own stores into a protected region.
constexpr uint32_t kAttemptsBase = 0x20000000;
class ProtectionAttemptsTest : public ProtectionServerTest {
 protected:
  void SetUp() override {
    ProtectionServerTest::SetUp();
    ProtectionServer_DisableProtection(server);
    for (uint32_t i = 0; i < 6; ++i) Protect(kAttemptsBase + 0x10000 * (i + 1), 0x1000, i == 3 ? 0x0A : 0x02);
    protectionFlags = 0;
  }
};

TEST_F(ProtectionAttemptsTest, TheFirstAttemptFailsUntouchedAndTheSecondLeavesOutTheOptionalRegion) {
  ASSERT_EQ(OstraBreakpointCount(), 6u);
  EXPECT_FALSE(EnableHardwareAttempt(0));
  EXPECT_TRUE(TriplesOfTheSystem().empty());
  for (uint32_t i = 0; i < kOstraBreakTripleCount; ++i) EXPECT_EQ(BytesOfTriple(i), TripleBytes{}) << i;

  EXPECT_TRUE(EnableHardwareAttempt(1));
  EXPECT_EQ(TriplesOfTheSystem(), (std::vector<uint32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(ProgrammedAddresses(), (std::vector<uint32_t>{0x20060000, 0x20050000, 0x20030000, 0x20020000, 0x20010000}));
  EXPECT_EQ(OstraBreakpointCount(), 1u);
}

TEST_F(ProtectionAttemptsTest, EnablingFindsTheAttemptThatFitsAndCanBeRepeated) {
  std::vector<uint32_t> expected = OnTheDevice({0x20060000, 0x20050000, 0x20030000, 0x20020000, 0x20010000});
  EXPECT_EQ(CatchException(iCannotAllocateRegion, [&] { ProtectionServer_EnableProtection(server); }), nilObject);
  EXPECT_EQ(ProgrammedAddresses(), expected);
  // Enabling again while enabled reuses the system's own triples.
  EXPECT_EQ(CatchException(iCannotAllocateRegion, [&] { ProtectionServer_EnableProtection(server); }), nilObject);
  EXPECT_EQ(ProgrammedAddresses(), expected);
}

TEST_F(ProtectionAttemptsTest, WithoutAnOptionalRegionEnablingWarnsAndProgramsNothing) {
  Protect(0x20040000, 0x1000, 0x02);  // no longer optional
  EXPECT_TRUE(TriplesOfTheSystem().empty());
  RAMReference warned = CatchException(iCannotAllocateRegion, [&] { ProtectionServer_EnableProtection(server); });
  EXPECT_EQ(warned, kDeviceBuild ? iCannotAllocateRegion : nilObject);
  EXPECT_TRUE(TriplesOfTheSystem().empty());
  EXPECT_EQ(protectionFlags & kProtectionDisabled, 0u);
}

TEST_F(ProtectionAttemptsTest, AnotherPartysTriplesAreNeverTaken) {
  ASSERT_EQ(AllocateOstraBreakRegister(kBreakOwnerRemoteDebugger), 2);
  OstraBreakpointModule::Triple(2).SetBreakAddress(0xABCD0000);
  OstraBreakpointModule::Triple(2).SetEnable(0x160);
  Unprotect(0x20010000);
  // Five free triples: the five regions left fit only without the optional one.
  EXPECT_EQ(ProgrammedAddresses(), OnTheDevice({0x20060000, 0x20050000, 0x20030000, 0x20020000}));
  ProtectionServer_DisableProtection(server);
  EXPECT_TRUE(TriplesOfTheSystem().empty());
  EXPECT_EQ(ostraBreakRegAlloc[2], uint32_t(kBreakOwnerRemoteDebugger));
  EXPECT_EQ(OstraBreakpointModule::Triple(2).BreakAddress(), 0xABCD0000u);
  EXPECT_EQ(OstraBreakpointModule::Triple(2).Enable(), 0x160u);
}

struct DescriptorCase {
  uint32_t base;
  uint32_t length;
  uint8_t flags;
  uint32_t enable;
  uint32_t mask;
};

class BreakDescriptorTest : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(BreakDescriptorTest, FlagsBecomeConditionBitsAndTheLengthAWordMask) {
  const DescriptorCase& c = GetParam();
  BreakDescriptor d = BreakDescriptorFor(ProtectionRegion{Address(c.base), c.length, c.flags});
  EXPECT_EQ(d.address, c.base);
  EXPECT_EQ(d.enable, c.enable) << std::hex << unsigned(c.flags);
  EXPECT_EQ(d.mask, c.mask) << std::hex << c.length;
}

INSTANTIATE_TEST_SUITE_P(Flags, BreakDescriptorTest,
                         ::testing::Values(DescriptorCase{0x1000, 0x1000, 0x00, 0x060, 0xFFF},
                                           DescriptorCase{0x1000, 0x1000, 0x01, 0x0E0, 0xFFF},
                                           DescriptorCase{0x1000, 0x1000, 0x04, 0x040, 0xFFF},
                                           DescriptorCase{0x1000, 0x1000, 0x2F, 0x3C0, 0xFFF},
                                           DescriptorCase{0x1000, 0x1000, 0x48, 0x060, 0xFFF},
                                           DescriptorCase{0x1001, 0x0005, 0x02, 0x160, 0x007},  // rounded to words
                                           DescriptorCase{0x0000, 0xFFFFFFFF, 0x02, 0x160, 0xFFFFFFFF}));

}  // namespace
