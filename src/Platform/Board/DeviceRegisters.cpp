#include "Platform/Board/DeviceRegisters.h"

#include <array>
#include <cstdio>
#include <cstdlib>

#include "Platform/Board/SystemControllerClock.h"

namespace Board {

namespace {

// The block's registers that no stand-in models: plain words.
std::array<uint32_t, kSystemControllerRegisterBlockSize / 4> gPlainRegisters{};

bool InSystemController(Address address) {
  return address >= kSystemControllerRegisterBlock &&
         address - kSystemControllerRegisterBlock < kSystemControllerRegisterBlockSize;
}

// The register's offset in its block, or a stop for an access that meets none.
uint32_t OffsetOf(Address address, const char* access) {
  if (!IsDeviceRegister(address)) {
    std::fprintf(stderr, "board: %s of 0x%08X, which is no device register\n", access, address.Value());
    std::abort();
  }
  return address - kSystemControllerRegisterBlock;
}

}  // namespace

bool IsDeviceRegister(Address address) { return InSystemController(address) && address.IsAligned(4); }

uint32_t LoadRegister(Address address) {
  uint32_t offset = OffsetOf(address, "load");
  if (IsClockRegister(offset)) return ReadClockRegister(offset);
  return gPlainRegisters[offset / 4];
}

void StoreRegister(Address address, uint32_t value) {
  uint32_t offset = OffsetOf(address, "store");
  if (IsClockRegister(offset)) {
    WriteClockRegister(offset, value);
  } else {
    gPlainRegisters[offset / 4] = value;
    if (offset == kUartAHoldRegister) gPlainRegisters[kInterrupt2Register / 4] |= kUartATransmittedBit;
  }
}

void ResetDeviceRegisters() {
  gPlainRegisters.fill(0);
  ResetClock();
}

}  // namespace Board
