// For a program that boots the tests' system image through the device's
// entry: the system's code and the image, made once per program, and the
// board as the monitor hands it to the system.
#pragma once

#include <cstdint>
#include <memory>

#include "Boot/DeviceIndependent/SystemCode.h"
#include "Input/InputLayerSetUp.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "SystemImageFixture/SystemImage.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Utilities/QualityAssurance/TestTools.h"

namespace device_start {

// The code table and the image, once per program; the image stays.
// `installProgramRoutines` enters the routines the program links above the
// core (the memory devices'), before the image is bound.
inline const SystemImage& SystemImageOnce(void (*installProgramRoutines)()) {
  static const std::unique_ptr<SystemImage> image = [installProgramRoutines] {
    InstallInputLayer();
    InstallTestToolLayer();
    InstallSystemCode();
    installProgramRoutines();
    InstallProtectionServerRoutines();
    Board::AddressSpace::Clear(Board::kROMImage);
    auto written = std::make_unique<SystemImage>();
    SetSystemImageSymbols(written->BootSymbols());
    return written;
  }();
  return *image;
}

// Power good from the adapter, the option button up, both card slots
// empty, and the monitor flag when the monitor starts the system.
inline void PrepareBoardForTheSystem(bool startedByMonitor) {
  constexpr uint16_t kNoCard = 0xC00;
  const Address controller = Board::kSystemControllerRegisterBlock;
  Board::StoreRegister16(Board::kCardSlotModule1 + Board::kCardSlotIoDataIn, kNoCard);
  Board::StoreRegister16(Board::kCardSlotModule2 + Board::kCardSlotIoDataIn, kNoCard);
  Board::StoreRegister(controller + Board::kPowerControlRegister,
                       Board::kPowerControlPowerGoodBit | Board::kAdapterAttachedBit |
                           (startedByMonitor ? Board::kStartedByMonitorBit : 0));
  Board::StoreRegister(controller + Board::kIoControlRegister, 0x8);
}

}  // namespace device_start
