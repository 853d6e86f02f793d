#include "Hardware/Basics/InitializeOstra.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"

namespace {

using namespace OstraRegister;

constexpr uint32_t kSettleIterations = 0x6002;

Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Controller(offset), value); }
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Controller(offset)); }

// The modules' pins need time to settle after power-down changes; the
// loop is the delay, its count what the hardware needs.
void Settle() {
  volatile uint32_t count = 0;
  while (count < kSettleIterations) count = count + 1;
}

}  // namespace

void InitializeTundrel(Address module) {
  const ProcessorModeBits mode = SetSupervisorMode();
  Board::StoreRegister16(module + 0, 0);       // ioDataOutput
  Board::StoreRegister16(module + 4, 0x00F0);  // ioDirection
  for (uint32_t enable : {Board::kCardSlotIoPosInterruptEnable, Board::kCardSlotMfioPosInterruptEnable,
                          Board::kCardSlotIoNegInterruptEnable, Board::kCardSlotMfioNegInterruptEnable})
    Board::StoreRegister16(module + enable, 0);
  Board::StoreRegister16(module + Board::kCardSlotControl, 5);
  RestoreMode(mode);
}

void InitializeOstra(uint32_t) {
  const ProcessorModeBits mode = SetSupervisorMode();
  InitializeTundrel(Board::kCardSlotModule1);
  Write(kIoControl, 0x0C000000);
  Write(kIoPowerDown, 3);
  Write(kIoControl, 0x0C200000);
  Write(kMfioDataOutput, 0x04000002);
  Write(kMfioDirection, 0xF607D002);
  Write(kMfioPowerDown, 0x00704FFC);
  Write(kMfioSelect, 0xF60FF007);
  InitializeTundrel(Board::kCardSlotModule2);
  Settle();
  for (uint32_t k = 0; k < Board::kInterruptStatusRegisterCount; ++k) Write(kInterrupt1Enable + 4 * k, 0);
  Write(kMasterClock, 0x22BB);
  Write(kUartBControl1, (Read(kUartBControl1) & ~1u) | 0x40);
  Write(kSibDMA, Read(kSibDMA) & 0xC000C000);
  Write(kSibSoundHold, 0);
  Write(kSibTelHold, 0);
  Write(kUartAControl1, 1);
  Write(Board::kInterrupt2Register, 0x80000000);  // UART A receive
  Write(Board::kInterrupt2Register, 0x10000000);  // UART A break
  Write(kInterrupt6Enable, Read(kInterrupt6Enable) | kSerialFastPathArmed);
  RestoreMode(mode);
}
