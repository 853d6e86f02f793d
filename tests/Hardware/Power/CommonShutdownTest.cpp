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
#include "Hardware/Power/WakeMirrors.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Runtime/Vault/Vault.h"

#include <vector>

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

uint32_t Register(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void SetRegister(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}

// The wake-up interrupts it arms, the supplies it cuts and the peripherals it
// stops, from registers set as a running device has them.
TEST(CommonShutdownTest, ArmsTheMirroredSourcesOrWithEMEROnlyThePowerButtonAndCutsTheSupplies) {
  struct Case {
    const char* what;
    uint32_t reason;
    uint32_t platform;
    std::vector<uint32_t> enables;  // interrupt1Enable to interrupt6Enable
    uint32_t mfio;
  };
  const std::vector<uint32_t> mirrors = {0x11, 0x0C, 0x01, 0x01, 0x40800000};
  const Case cases[] = {
      {"a sleep: the mirrors", 0x534C4545, 3, {0x11, 0x0C, 0x01, 0x01, 0x40800000, 0x00040000}, 0x04010002},
      {"the power failing: the power button's release only", 0x454D4552, 3, {0, 0, 0, 0, 0x00400000, 0x00040000},
       0x04010002},
      {"platform type 2: the LCD's level inverted", 0x504F4646, 2,
       {0x11, 0x0C, 0x01, 0x01, 0x40800000, 0x00040000}, 0x04030002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::PowerOnBoard();
    Board::SetPlatformType(c.platform);
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(c.reason);
    WriteVaultFields(copy);
    wakeInterrupt1mirror = mirrors[0];
    wakeInterrupt2mirror = mirrors[1];
    wakeInterrupt3mirror = mirrors[2];
    wakeInterrupt4mirror = mirrors[3];
    wakeInterrupt5mirror = mirrors[4];
    // Running: the backlight, the LCD, the charger and bits 18 and 26 on,
    // clocks and controls going, a card powered.
    SetRegister(388, (1u << 14) | (1u << 17) | (1u << 18) | (1u << 26) | (1u << 1));
    SetRegister(448, 0xFFFF);
    for (const uint32_t control : {472u, 160u, 224u, 116u, 352u, 336u}) SetRegister(control, 1);
    SetRegister(280, 0xFFFFFFFF);
    Board::StoreRegister16(Board::kCardSlotModule1 + Board::kCardSlotIoDataOut, 0x00F3);
    Board::StoreRegister16(Board::kCardSlotModule2 + Board::kCardSlotControl, 0x0007);
    EXPECT_EQ(Board::RunUntilStopped([] { CommonShutdown(); }), Board::BoardStop::kPowerLoss);
    std::vector<uint32_t> enables;
    for (uint32_t i = 0; i < 6; ++i) enables.push_back(Register(280 + 4 * i));
    EXPECT_EQ(enables, c.enables);
    EXPECT_EQ(Register(388), c.mfio) << "backlight, LCD and bit 18 off, the peripheral bus's supply off";
    EXPECT_EQ(Register(448), 0u) << "every clock stopped";
    for (const uint32_t control : {472u, 160u, 224u, 116u, 352u, 336u}) EXPECT_EQ(Register(control), 0u) << control;
    EXPECT_EQ(Register(176), 0x40u);
    EXPECT_EQ(Board::LoadRegister16(Board::kCardSlotModule1 + Board::kCardSlotIoDataOut), 0x0003u)
        << "the card's Vcc and Vpp off";
    EXPECT_EQ(Board::LoadRegister16(Board::kCardSlotModule2 + Board::kCardSlotControl), 0x0003u);
    Board::RestartBoard();
  }
  Board::PowerOnBoard();
}

}  // namespace
