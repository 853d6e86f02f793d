#include "Platform/Board/DeviceAddressDecode.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"

namespace Board {

namespace {

// The register blocks inside the flash's decode range, by physical start.
struct RegisterBlock {
  uint32_t physical;
  uint32_t size;
};
constexpr uint32_t kUncachedWindow = 0xA0000000;
constexpr RegisterBlock kRegisterBlocks[] = {
    {PhysicalAddress(kSystemControllerRegisterBlock.Value()), kSystemControllerRegisterBlockSize},
    {PhysicalAddress(kCardSlotModule1.Value()), kCardSlotModuleSize},
    {PhysicalAddress(kCardSlotModule2.Value()), kCardSlotModuleSize},
};

const RegisterBlock* RegisterBlockAt(uint32_t physical) {
  for (const RegisterBlock& block : kRegisterBlocks)
    if (physical >= block.physical && physical - block.physical < block.size) return &block;
  return nullptr;
}

}  // namespace

DecodedAddress DecodeDeviceAddress(uint32_t address, uint32_t bytes) {
  const uint32_t length = bytes == 0 ? 1 : bytes;
  if (!InKseg01(address)) {
    if (const std::optional<Address> card = DecodeCardAddress(address, length)) {
      if (card->IsNil()) return {};
      return {DeviceBus::kRAM, *card};
    }
    if (AddressSpace::IsCommittedRange(Address(address), length)) return {DeviceBus::kRAM, Address(address)};
    // Elsewhere in RAM's range the core, which maps nothing, sees RAM as
    // kseg0 does: the downloader stages its blocks at 0x00100000.
    if (address < kDeviceRAMSize) return DecodeDeviceAddress(address | 0x80000000u, bytes);
    return {};
  }
  const uint32_t physical = PhysicalAddress(address);
  if (const RegisterBlock* block = RegisterBlockAt(physical)) {
    const Address at(kUncachedWindow | physical);
    if (physical - block->physical + length > block->size || !DecodesRegister(at, length)) return {};
    return {DeviceBus::kRegister, at};
  }
  if (physical >= kFlashDecodeStart && physical < kFlashDecodeEnd) {
    const uint32_t offset = physical & kFlashAddressBits;
    if (offset + length > kFlashSize) return {};
    return {DeviceBus::kFlash, kFlashUncachedBase + offset};
  }
  if (uint64_t(physical) + length > kDeviceRAMSize) return {};
  // Below the main RAM part the low windows answer at their own addresses;
  // an access across the seam would span two separate windows.
  if (physical < kPhysicalMainRAMStart && physical + length > kPhysicalMainRAMStart) return {};
  const Address at = RAMAddressOfPhysical(physical);
  if (AddressSpace::IsCommittedRange(at, length)) return {DeviceBus::kRAM, at};
  return {};
}

}  // namespace Board
