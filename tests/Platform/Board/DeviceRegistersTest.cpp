// The system controller's plain registers, and serial port A's transmit
// register, whose byte goes out at once.
#include "Platform/Board/DeviceRegisters.h"

#include <gtest/gtest.h>

namespace {

using namespace Board;

Address At(uint32_t offset) { return kSystemControllerRegisterBlock + offset; }

TEST(DeviceRegistersTest, APlainRegisterKeepsWhatWasWritten) {
  ResetDeviceRegisters();
  StoreRegister(At(284), 0x10000000);
  EXPECT_EQ(LoadRegister(At(284)), 0x10000000u);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), 0u);
  ResetDeviceRegisters();
  EXPECT_EQ(LoadRegister(At(284)), 0u);
}

TEST(DeviceRegistersTest, AByteWrittenToTheTransmitRegisterSetsTheTransmittedBit) {
  ResetDeviceRegisters();
  StoreRegister(At(kInterrupt2Register), 0x10000000);
  StoreRegister(At(kUartAHoldRegister - 4), 0);  // another register of the port: nothing goes out
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), 0x10000000u);
  StoreRegister(At(kUartAHoldRegister), 0);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)), 0x10000000u | kUartATransmittedBit);
  EXPECT_EQ(LoadRegister(At(kUartAHoldRegister)), 0u);
  // Writing the status register again clears the bit, as the handlers do.
  StoreRegister(At(kInterrupt2Register), 0x10000000);
  EXPECT_EQ(LoadRegister(At(kInterrupt2Register)) & kUartATransmittedBit, 0u);
  ResetDeviceRegisters();
}

}  // namespace
