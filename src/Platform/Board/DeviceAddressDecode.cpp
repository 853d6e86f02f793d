#include "Platform/Board/DeviceAddressDecode.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/FlashChips.h"

namespace Board {

DecodedAddress DecodeDeviceAddress(uint32_t address, uint32_t bytes) {
  const uint32_t length = bytes == 0 ? 1 : bytes;
  if (!InKseg01(address)) {
    if (AddressSpace::IsCommittedRange(Address(address), length)) return {DeviceBus::kRAM, Address(address)};
    return {};
  }
  const uint32_t physical = PhysicalAddress(address);
  if (physical >= kFlashDecodeStart && physical < kFlashDecodeEnd) {
    const uint32_t offset = physical & kFlashAddressBits;
    if (offset + length > kFlashSize) return {};
    return {DeviceBus::kFlash, kFlashUncachedBase + offset};
  }
  if (uint64_t(physical) + length <= kDeviceRAMSize && AddressSpace::IsCommittedRange(Address(physical), length))
    return {DeviceBus::kRAM, Address(physical)};
  return {};
}

}  // namespace Board
