#include "Platform/Board/SerialInterfaceBus.h"

#include <array>

#include "Platform/Board/SystemControllerClock.h"

namespace Board {

namespace {

constexpr uint32_t kWriteBit = 0x04000000;

struct IoController {
  std::array<uint16_t, kIoControllerRegisterCount> registers{};
  uint16_t id = kDefaultIoControllerId;
  uint32_t transactions = 0;
};
IoController gChip;

uint32_t RegisterOf(uint32_t command) { return (command >> 27) & 0xF; }

void Write(uint32_t number, uint16_t value) {
  if (number == kIoControllerIdRegister) return;
  uint16_t& held = gChip.registers[number];
  held = number == kIoControllerStatusRegister ? uint16_t(held & ~value) : value;
}

}  // namespace

uint32_t RunSerialInterfaceFrame(uint32_t command, uint32_t status) {
  ++gChip.transactions;
  const uint32_t number = RegisterOf(command);
  if (command & kWriteBit) {
    Write(number, uint16_t(command));
    return status;
  }
  return (status & 0xFFFF0000u) | IoControllerRegister(number);
}

void NoticePowerControl(uint32_t before, uint32_t after) {
  if ((before & kIoControllerResetBit) != 0 || (after & kIoControllerResetBit) == 0) return;
  ResetIoController();
  LatchInterrupt5(kIoControllerResetEvent);
}

uint16_t IoControllerRegister(uint32_t number) {
  if (number >= kIoControllerRegisterCount) return 0;
  return number == kIoControllerIdRegister ? gChip.id : gChip.registers[number];
}

void SetIoControllerId(uint16_t id) { gChip.id = id; }
uint32_t SerialInterfaceTransactions() { return gChip.transactions; }

void ResetIoController() {
  gChip.registers.fill(0);
  gChip.transactions = 0;
}

}  // namespace Board
