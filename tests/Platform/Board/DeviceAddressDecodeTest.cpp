// The device's decode of processor addresses: kseg0 and kseg1 alias the
// physical space, RAM from 0 (main RAM behind the first 128 KB), the
// register blocks at their own addresses, the flash bank anywhere else in
// 0x10000000 to 0x1FFFFFFF by its low 23 bits.
#include "Platform/Board/DeviceAddressDecode.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::DeviceBus;

// Where the space keeps a physical RAM address, and an address of main RAM
// that names the space's own memory.
constexpr uint32_t Physical(uint32_t physical) { return Board::RAMAddressOfPhysical(physical).Value(); }
constexpr uint32_t kSpaceMainRAM = (Board::kMainRAM.base + 0x100000).Value();

struct DecodeCase {
  uint32_t address;
  uint32_t bytes;
  DeviceBus bus;
  uint32_t at;
};

class DeviceAddressDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DeviceAddressDecodeTest, AnswersTheBusAndTheAddressBehindIt) {
  const DecodeCase& c = GetParam();
  const Board::DecodedAddress decoded = Board::DecodeDeviceAddress(c.address, c.bytes);
  EXPECT_EQ(decoded.bus, c.bus) << std::hex << c.address;
  if (c.bus != DeviceBus::kNone) {
    EXPECT_EQ(decoded.at.Value(), c.at) << std::hex << c.address;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeviceAddressDecodeTest,
    ::testing::Values(DecodeCase{0x80001000, 4, DeviceBus::kRAM, 0x1000},  // kseg0
                      DecodeCase{0xA0001000, 4, DeviceBus::kRAM, 0x1000},  // kseg1
                      DecodeCase{0xA0002400, 4, DeviceBus::kRAM, 0x2400},  // the monitor's data
                      DecodeCase{0xA001FFFC, 4, DeviceBus::kRAM, 0x1FFFC},
                      DecodeCase{0xA001FFFE, 4, DeviceBus::kNone, 0},      // runs past what is committed
                      DecodeCase{0xA0020000, 4, DeviceBus::kRAM, Physical(0x20000)},  // main RAM from here
                      DecodeCase{0x80100000, 4, DeviceBus::kRAM, Physical(0x100000)},
                      DecodeCase{0xA03FFFFC, 4, DeviceBus::kRAM, Physical(0x3FFFFC)},
                      DecodeCase{0xA001FFFE, 2, DeviceBus::kRAM, 0x1FFFE},
                      DecodeCase{0xA03FFFFE, 4, DeviceBus::kNone, 0},      // runs past the 4 MB
                      DecodeCase{0xA0400000, 1, DeviceBus::kNone, 0},      // past the 4 MB of RAM
                      DecodeCase{0xBFC00000, 4, DeviceBus::kFlash, 0xBFC00000},
                      DecodeCase{0x9FC00000, 4, DeviceBus::kFlash, 0xBFC00000},
                      DecodeCase{0xB3C00000, 4, DeviceBus::kFlash, 0xBFC00000},
                      DecodeCase{0x93C00010, 2, DeviceBus::kFlash, 0xBFC00010},
                      DecodeCase{0xB0000000, 1, DeviceBus::kFlash, 0xBF800000},
                      DecodeCase{0xBFFFFFFC, 4, DeviceBus::kFlash, 0xBFFFFFFC},
                      DecodeCase{0xBFFFFFFE, 4, DeviceBus::kNone, 0},      // past the bank's last byte
                      // The register blocks inside the flash's range, through both windows.
                      DecodeCase{0xB0C00118, 4, DeviceBus::kRegister, 0xB0C00118},
                      DecodeCase{0x90C00118, 4, DeviceBus::kRegister, 0xB0C00118},
                      DecodeCase{0xB0C00000, 1, DeviceBus::kRegister, 0xB0C00000},
                      DecodeCase{0xB0C001FC, 4, DeviceBus::kRegister, 0xB0C001FC},
                      DecodeCase{0xB0C001FE, 4, DeviceBus::kNone, 0},  // runs past the block
                      DecodeCase{0xB0C00200, 4, DeviceBus::kFlash, 0xBFC00200},  // behind the block: flash
                      DecodeCase{0xB0400010, 2, DeviceBus::kRegister, 0xB0400010},
                      DecodeCase{0x90400010, 2, DeviceBus::kRegister, 0xB0400010},
                      DecodeCase{0xB0400010, 4, DeviceBus::kNone, 0},  // halfword registers only
                      DecodeCase{0xB0800010, 1, DeviceBus::kRegister, 0xB0800010},
                      DecodeCase{0x90800020, 2, DeviceBus::kRegister, 0xB0800020},
                      DecodeCase{0xB0800022, 2, DeviceBus::kFlash, 0xBF800022},
                      DecodeCase{0xA0000000 + 0x20000000, 4, DeviceBus::kNone, 0},  // kseg2 is not translated
                      DecodeCase{0x00001000, 4, DeviceBus::kRAM, 0x1000},  // kuseg: the space's own address
                      DecodeCase{0x00020000, 4, DeviceBus::kRAM, Physical(0x20000)},  // kuseg below 4 MB: as kseg0
                      DecodeCase{0x00100000, 4, DeviceBus::kRAM, Physical(0x100000)},
                      DecodeCase{kSpaceMainRAM, 4, DeviceBus::kRAM, kSpaceMainRAM},  // the space's own main RAM
                      DecodeCase{0x003FFFFE, 4, DeviceBus::kNone, 0},
                      DecodeCase{0x00400000, 4, DeviceBus::kNone, 0}));

TEST(DeviceAddressAliasTest, AByteStoredAtPhysicalAddressesReadsBackThroughBothWindows) {
  Board::PowerOnBoard();
  Board::Store8(Address(0x1000), 0x5A);
  EXPECT_EQ(Board::Load8(Board::DecodeDeviceAddress(0x80001000).at), 0x5A);
  EXPECT_EQ(Board::Load8(Board::DecodeDeviceAddress(0xA0001000).at), 0x5A);
  Board::Store8(Board::RAMAddressOfPhysical(0x100000), 0xA5);
  EXPECT_EQ(Board::Load8(Board::DecodeDeviceAddress(0x80100000).at), 0xA5);
  EXPECT_EQ(Board::Load8(Board::DecodeDeviceAddress(0xA0100000).at), 0xA5);
  EXPECT_EQ(Board::PhysicalAddress(0x9FC00004), 0x1FC00004u);
  EXPECT_EQ(Board::PhysicalAddress(0x00400000), 0x00400000u);
}

// The device build keeps main RAM where the device has it: every physical
// RAM address, through either window and as a kuseg address, is the space's
// own, and the board reports main RAM from behind the low windows to the
// end of the 4 MB.
TEST(DeviceAddressAliasTest, TheDeviceBuildKeepsEveryRAMAddressWhereTheDeviceHasIt) {
  if constexpr (kSimulatorBuild) GTEST_SKIP() << "the simulator build's main RAM is the host's block";
  Board::PowerOnBoard();
  EXPECT_EQ(Board::ReportedMainRAMStart(), Address(0x00020000));
  EXPECT_EQ(Board::ReportedMainRAMEnd(), Address(0x00400000));
  for (uint32_t physical : {0x0u, 0x100u, 0x2400u, 0x1FFFCu, 0x20000u, 0x100000u, 0x3F6A00u, 0x3FFFFCu}) {
    SCOPED_TRACE(physical);
    for (uint32_t window : {0x80000000u, 0xA0000000u, 0x0u}) {
      const Board::DecodedAddress decoded = Board::DecodeDeviceAddress(window | physical, 4);
      EXPECT_EQ(decoded.bus, DeviceBus::kRAM) << std::hex << window;
      EXPECT_EQ(decoded.at, Address(physical)) << std::hex << window;
    }
  }
}

}  // namespace
