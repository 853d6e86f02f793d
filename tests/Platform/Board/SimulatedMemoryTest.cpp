#include "Platform/Board/SimulatedMemory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace {

using Board::Load16;
using Board::Load32;
using Board::Load8;
using Board::Store16;
using Board::Store32;
using Board::Store8;

constexpr Address kX = Board::kMainRAM.base + 0x1000;

class SimulatedMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::AddressSpace::Clear(Board::kMainRAM); }
};

TEST_F(SimulatedMemoryTest, WordsAreStoredBigEndianOnEveryHost) {
  Store32(kX, 0x01020304);
  EXPECT_EQ(Load8(kX), 0x01);
  EXPECT_EQ(Load8(kX + 1), 0x02);
  EXPECT_EQ(Load8(kX + 2), 0x03);
  EXPECT_EQ(Load8(kX + 3), 0x04);
  EXPECT_EQ(Load16(kX), 0x0102);
  EXPECT_EQ(Load16(kX + 2), 0x0304);
  EXPECT_EQ(Load32(kX), 0x01020304u);
  // The host bytes themselves are in that order.
  const std::byte* host = Board::HostPointer(kX);
  EXPECT_EQ(std::to_integer<int>(host[0]), 0x01);
  EXPECT_EQ(std::to_integer<int>(host[3]), 0x04);
}

TEST_F(SimulatedMemoryTest, HalfwordsAndBytesKeepTheirPlaces) {
  Store16(kX, 0xA1B2);
  Store8(kX + 2, 0xC3);
  Store8(kX + 3, 0xD4);
  EXPECT_EQ(Load32(kX), 0xA1B2C3D4u);
  // Unaligned words work on the host as well (the device would fault).
  Store32(kX + 5, 0x11223344);
  EXPECT_EQ(Load8(kX + 5), 0x11);
  EXPECT_EQ(Load32(kX + 5), 0x11223344u);
}

// A record's fields at an offset from its address, the word before a
// reference at a negative one, and a stored word against a value.
TEST_F(SimulatedMemoryTest, FieldsAtAnOffsetAndStoredWordsComparedInPlace) {
  Store32(kX + 8, 0xA1B2C3D4);
  Store16(kX + 2, 0x1234);
  EXPECT_EQ(Load32(kX, 8), 0xA1B2C3D4u);
  EXPECT_EQ(Load32(kX + 12, -4), 0xA1B2C3D4u);
  EXPECT_EQ(Load16(kX, 2), 0x1234);
  Store16(kX, 2, 0x5678);
  EXPECT_EQ(Load8(kX + 2), 0x56);
  EXPECT_EQ(Load8(kX + 3), 0x78);
  EXPECT_TRUE(Board::Holds32(kX + 8, 0xA1B2C3D4));
  EXPECT_TRUE(Board::Holds32(kX, 8, 0xA1B2C3D4));
  EXPECT_FALSE(Board::Holds32(kX, 8, 0xD4C3B2A1));
  EXPECT_FALSE(Board::Holds32(kX + 8, 0xA1B2C3D5));
}

TEST_F(SimulatedMemoryTest, DoubleWordCopyKeepsTheBytesInOrder) {
  Store32(kX, 0x01020304);
  Store32(kX + 4, 0x05060708);
  Board::CopyDoubleWord(kX, kX + 0x100);
  EXPECT_EQ(Load32(kX + 0x100), 0x01020304u);
  EXPECT_EQ(Load32(kX + 0x104), 0x05060708u);
  std::array<uint8_t, 8> bytes{};
  Board::ReadBytes(kX + 0x100, bytes.data(), 8);
  EXPECT_EQ(bytes, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SimulatedMemoryTest, ClearingAWindowZeroesIt) {
  Store32(kX, 0xFFFFFFFF);
  Board::AddressSpace::Clear(Board::kMainRAM);
  EXPECT_EQ(Load32(kX), 0u);
}

struct CommitCase {
  uint32_t address;
  bool committed;
};

class WindowCommitTest : public ::testing::TestWithParam<CommitCase> {};

using Board::kMainRAM;
// The end of the main RAM the board starts with.
constexpr uint32_t kMainRAMEnd = kMainRAM.base.Value() + Board::kDefaultMainRAMSize;

TEST_P(WindowCommitTest, WindowsAreCommittedAndGapsAreGuards) {
  EXPECT_EQ(Board::AddressSpace::IsCommitted(Address(GetParam().address)), GetParam().committed)
      << std::hex << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Layout, WindowCommitTest,
    ::testing::Values(CommitCase{0x00000000, true}, CommitCase{0x00000100, true},  // the vault
                      CommitCase{0x00002400, true}, CommitCase{0x0000C203, true},   // the monitor's data
                      CommitCase{0x0000FFFF, true}, CommitCase{0x00010000, true},   // system globals
                      // Behind the low windows the device build has main RAM, the
                      // simulator build a guard.
                      CommitCase{0x00020000, kDeviceBuild}, CommitCase{kMainRAM.base.Value(), true},
                      CommitCase{kMainRAMEnd - 1, true},                            // its last byte
                      CommitCase{kMainRAMEnd, false}, CommitCase{kMainRAM.End().Value(), false},
                      CommitCase{0x10000000, true},                                 // actor stacks
                      CommitCase{0x20000000, true}, CommitCase{0x24000000, false},
                      CommitCase{0x28000000, true}, CommitCase{0x40000000, true},   // ROM
                      CommitCase{0x42000000, false}, CommitCase{0x7FFFFFFC, false},
                      CommitCase{0x80000004, false}, CommitCase{0xFF000010, false}));

TEST(AddressSpaceTest, ARangeIsCommittedOnlyWithinOneWindowsCommittedPart) {
  struct Case {
    uint32_t start, length;
    bool committed;
  };
  const uint32_t mainRAMEnd = Board::kMainRAM.base.Value() + Board::AddressSpace::MainRAMSize();
  const Case cases[] = {
      {Board::kMainRAM.base.Value(), 0, true},   // an empty range checks its first byte
      {Board::kMainRAM.base.Value(), 16, true},
      {mainRAMEnd - 4, 4, true},
      {mainRAMEnd - 4, 5, false},        // runs into the uncommitted rest of main RAM
      {0x0000FFFC, 8, false},           // from low memory into the system globals (two windows)
      {0x0001FFF0, 0x20, false},        // from the system globals into main RAM or a guard
      {0xFFFFFFF0, 0x20, false},        // wraps past the top of the space
      {0x40000000, 0x02000000, true},   // the whole ROM window
  };
  for (const Case& c : cases)
    EXPECT_EQ(Board::AddressSpace::IsCommittedRange(Address(c.start), c.length), c.committed)
        << std::hex << c.start << " + " << c.length;
}

TEST(MainRAMSizeTest, TheSmallerRAMGuardsTheRestOfTheWindow) {
  Board::AddressSpace::SetMainRAMSize(Board::kSmallMainRAMSize);
  EXPECT_TRUE(Board::AddressSpace::IsCommitted(Board::kMainRAM.base + Board::kSmallMainRAMSize - 1));
  EXPECT_FALSE(Board::AddressSpace::IsCommitted(Board::kMainRAM.base + Board::kSmallMainRAMSize));
  Board::AddressSpace::SetMainRAMSize(Board::kDefaultMainRAMSize);
  EXPECT_TRUE(Board::AddressSpace::IsCommitted(Board::kMainRAM.base + Board::kSmallMainRAMSize));
}

// The break module's registers are plain words the system programs; the page
// holding them is not memory, and the space right after it is a guard.
TEST(RegisterPageTest, TheBreakModuleHoldsWhatIsStoredAndPowerOnClearsIt) {
  constexpr Address kLastWord = Board::kBreakpointModuleRegisters + (Board::kBreakpointModuleSize - 4);
  Store32(Board::kBreakpointModuleRegisters, 0x000000A5);
  Store32(kLastWord, 0x12345678);
  EXPECT_EQ(Load32(Board::kBreakpointModuleRegisters), 0xA5u);
  EXPECT_EQ(Load8(kLastWord), 0x12);
  EXPECT_FALSE(Board::AddressSpace::IsCommitted(Board::kBreakpointModuleRegisters));
  EXPECT_EQ(Board::AddressSpace::WindowOf(Board::kBreakpointModuleRegisters), nullptr);
  Board::AddressSpace::Clear(Board::kSystemControllerRegisters);
  EXPECT_EQ(Load32(kLastWord), 0u);
}

TEST(GuardDeathTest, TheSpaceAfterTheRegisterPageFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  volatile uint32_t sink = 0;
  EXPECT_DEATH(sink = Load32(Board::kSystemControllerRegisters.End()), "");
  EXPECT_DEATH(sink = Load32(Board::kSystemControllerRegisters.base - 4), "");
  (void)sink;
}

// A stray access into a guard faults instead of reading host memory.
TEST(GuardDeathTest, ReadingAGuardFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  volatile uint32_t sink = 0;
  EXPECT_DEATH(sink = Load32(Board::kMainRAM.End()), "");
  EXPECT_DEATH(sink = Load32(Address(0x80000000)), "");
  (void)sink;
  EXPECT_DEATH(Store32(Board::kMainRAM.base + Board::kMainRAM.size - 4, 1), "");
}

}  // namespace

namespace {

#if TAVEL_SPACE_IN_ONE_RESERVATION
// The space lies at its fixed place, so that an address is translated by
// adding a constant the compiler knows.
TEST(AddressSpacePlaceTest, TheSpaceLiesAtItsConstantBase) {
  EXPECT_EQ(reinterpret_cast<uintptr_t>(Board::HostPointer(Address(0))), Board::kMemoryBaseAddress);
  EXPECT_EQ(Board::HostPointer(Address(0xFFFFFFFF)), Board::AddressSpace::Base() + 0xFFFFFFFFull);
  EXPECT_EQ(Board::HostPointer(kX, -4), Board::HostPointer(kX - 4));
  Board::Store32(kX, 0xCAFEF00D);
  uint32_t raw;
  std::memcpy(&raw, reinterpret_cast<const void*>(Board::kMemoryBaseAddress + kX.Value()), 4);
  EXPECT_EQ(raw, __builtin_bswap32(0xCAFEF00Du));
}
#else
// A 32-bit host translates through the window table: every window is one
// block of host memory, a field at an offset may lie in the next entry, and
// the host's word is the stored big-endian word with no swap.
TEST(AddressSpaceWindowTableTest, EveryWindowIsOneHostBlockAndAddressesComeBack) {
  for (const Board::Window& window : Board::kWindows) {
    SCOPED_TRACE(window.name);
    const Address last = window.End() - 1;
    EXPECT_EQ(Board::HostPointer(last) - Board::HostPointer(window.base), std::ptrdiff_t(window.size - 1));
    EXPECT_EQ(Board::AddressSpace::AddressOf(Board::HostPointer(window.base)), window.base);
    EXPECT_EQ(Board::AddressSpace::AddressOf(Board::HostPointer(last)), last);
  }
  int onTheHostStack = 0;
  EXPECT_EQ(Board::AddressSpace::AddressOf(&onTheHostStack), kNilAddress);
}

TEST(AddressSpaceWindowTableTest, AnOffsetIntoTheNextEntryIsTranslatedThere) {
  // The system globals block and main RAM share no entry; the main RAM
  // window's first word, reached from the entry below it.
  const Address below = Board::kMainRAM.base - 0x100;
  EXPECT_EQ(Board::HostPointer(below, 0x100), Board::HostPointer(Board::kMainRAM.base));
  EXPECT_EQ(Board::HostPointer(Board::kMainRAM.base + 4, -4), Board::HostPointer(Board::kMainRAM.base));
  Board::Store32(kX, 0xCAFEF00D);
  uint32_t raw;
  std::memcpy(&raw, Board::HostPointer(kX), 4);
  EXPECT_EQ(raw, 0xCAFEF00Du);
}

// An entry that holds no window faults at every byte, as the guards between
// windows do.
TEST(AddressSpaceWindowTableDeathTest, AnEntryWithoutAWindowFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (uint32_t address : {0x02000000u, 0x08FFFFFCu, 0x30000000u, 0x80000000u, 0xB0C00000u})
    EXPECT_DEATH((void)Load32(Address(address)), "") << std::hex << address;
}
#endif

}  // namespace
