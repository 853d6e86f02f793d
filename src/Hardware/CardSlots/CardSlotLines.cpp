#include "Hardware/CardSlots/CardSlotLines.h"

#include <initializer_list>
#include <optional>

#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"

namespace CardSlots {

namespace {

constexpr uint32_t kMaximumSpeed = 837;

Address ModuleRegister(uint32_t slot, uint32_t offset) { return SlotModule(slot) + offset; }

uint16_t Lines(uint32_t slot) { return Board::LoadRegister16(ModuleRegister(slot, Board::kCardSlotIoDataIn)); }

void SetModuleBits(uint32_t slot, uint32_t offset, uint16_t bits, bool on) {
  const Address at = ModuleRegister(slot, offset);
  const uint16_t value = Board::LoadRegister16(at);
  Board::StoreRegister16(at, static_cast<uint16_t>(on ? (value | bits) : (value & ~bits)));
}

Address ControllerRegister(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }

// memoryConfiguration3's fields per slot: the common wait states in bits
// 24-27 (slot 1) and 28-31 (slot 2), attribute and I/O wait states in bits
// 16-19 and 20-23, the wait signal 0x40 and 0x80, I/O mode 0x10 and 0x20.
uint32_t CommonShift(uint32_t slot) { return slot == 1 ? 24 : 28; }
uint32_t AttributeShift(uint32_t slot) { return slot == 1 ? 16 : 20; }
uint32_t WaitSignalBit(uint32_t slot) { return slot == 1 ? 0x40 : 0x80; }
uint32_t IOModeBit(uint32_t slot) { return slot == 1 ? 0x10 : 0x20; }

uint32_t MemoryConfiguration() { return Board::LoadRegister(ControllerRegister(kMemoryConfiguration3)); }

uint32_t WaitStatesAt(uint32_t shift) { return (MemoryConfiguration() >> shift) & 0xF; }

// Where a card byte lives, nothing for an empty slot or a byte off its end.
std::optional<Address> CardByte(uint32_t address) {
  std::optional<Address> decoded = Board::DecodeCardAddress(address, 1);
  if (!decoded || decoded->IsNil()) return std::nullopt;
  return decoded;
}

uint8_t LoadCardByte(uint32_t address) {
  const std::optional<Address> at = CardByte(address);
  return at ? Board::Load8(*at) : 0xFF;  // an empty bus
}

void StoreCardByte(uint32_t address, uint8_t value) {
  if (const std::optional<Address> at = CardByte(address)) Board::Store8(*at, value);
}

void SetOddByteMode(uint32_t slot, bool on) {
  if (on) {
    SetModuleBits(slot, Board::kCardSlotControl, kControlOddByte, true);
    SetOstraReg(OstraRegister::kMfioDataOutput, kOddByteMfioBit, kOddByteMfioBit);
  } else {
    SetOstraReg(OstraRegister::kMfioDataOutput, 0, kOddByteMfioBit);
    SetModuleBits(slot, Board::kCardSlotControl, kControlOddByte, false);
  }
}

}  // namespace

Address SlotModule(uint32_t slot) {
  if (slot == 1) return Board::kCardSlotModule1;
  if (slot == 2) return Board::kCardSlotModule2;
  return Address();
}

uint32_t SlotOfAddress(uint32_t address) {
  if ((address >= 0x24000000 && address <= 0x27FFFFFF) || (address >= 0xA8000000 && address <= 0xABFFFFFF)) return 1;
  if ((address >= 0x28000000 && address <= 0x2BFFFFFF) || (address >= 0xAC000000 && address <= 0xAFFFFFFF)) return 2;
  return 0;
}

bool CardDetectHardwareLevel(uint32_t slot) { return (Lines(slot) & kCardDetectLines) == 0; }
bool CardReadyHardwareLevel(uint32_t slot) { return (Lines(slot) & kCardReadyLine) != 0; }
bool LockSwitchHardwareLevel(uint32_t slot) { return (Lines(slot) & kLockSwitchLine) != 0; }
bool SlotLockedHardwareLevel(uint32_t slot) { return (Lines(slot) & kLeverLine) == 0; }

bool CardDebounce(uint32_t slot, uint16_t mask, bool activeLow, uint32_t stableMs, MillisecondClock now) {
  uint16_t settled = Lines(slot) & mask;
  uint32_t since = now();
  for (;;) {
    const uint16_t level = Lines(slot) & mask;
    const uint32_t at = now();
    if (level != settled) {
      settled = level;
      since = at;
    } else if (at - since > stableMs) {
      break;
    }
  }
  return activeLow ? settled == 0 : settled == mask;
}

bool CardDetectHardwareLevelDebounced(uint32_t slot, MillisecondClock now) {
  const bool first = CardDebounce(slot, kCardDetect1Line, true, 62, now);
  const bool second = CardDebounce(slot, kCardDetect2Line, true, 62, now);
  return CardDebounce(slot, kCardDetectLines, true, first == second ? 125 : 1000, now);
}

bool LockSwitchHardwareLevelDebounced(uint32_t slot, MillisecondClock now) {
  return CardDebounce(slot, kLockSwitchLine, false, 500, now);
}

bool SlotLockedHardwareLevelDebounced(uint32_t slot, MillisecondClock now) {
  return CardDebounce(slot, kLeverLine, true, 250, now);
}

void SetOstraReg(uint32_t offset, uint32_t value, uint32_t mask) {
  const Address at = ControllerRegister(offset);
  Board::StoreRegister(at, (Board::LoadRegister(at) & ~mask) | value);
}

uint32_t WaitStatesForSpeed(uint32_t nanoseconds) {
  if (nanoseconds > kMaximumSpeed) nanoseconds = kMaximumSpeed;
  return (((nanoseconds + 26) >> 1) / 27) & 0xF;
}

uint32_t SpeedOfWaitStates(uint32_t waitStates) { return 54 * waitStates + 27; }

uint32_t CommonSpeed(uint32_t slot) { return SpeedOfWaitStates(WaitStatesAt(CommonShift(slot))); }

void SetCommonSpeed(uint32_t slot, uint32_t nanoseconds) {
  SetOstraReg(kMemoryConfiguration3, WaitStatesForSpeed(nanoseconds) << CommonShift(slot), 0xFu << CommonShift(slot));
}

uint32_t AttributeIOSpeed(uint32_t slot) { return SpeedOfWaitStates(WaitStatesAt(AttributeShift(slot))); }

void SetAttributeIOSpeed(uint32_t slot, uint32_t nanoseconds) {
  SetOstraReg(kMemoryConfiguration3, WaitStatesForSpeed(nanoseconds) << AttributeShift(slot),
              0xFu << AttributeShift(slot));
}

bool WaitSignalEnabled(uint32_t slot) { return (MemoryConfiguration() & WaitSignalBit(slot)) != 0; }

void SetWaitSignalEnabled(uint32_t slot, bool enabled) {
  SetOstraReg(kMemoryConfiguration3, enabled ? WaitSignalBit(slot) : 0, WaitSignalBit(slot));
}

bool IOMode(uint32_t slot) { return (MemoryConfiguration() & IOModeBit(slot)) != 0; }

void SetIOMode(uint32_t slot, bool on) {
  SetOstraReg(kMemoryConfiguration3, on ? IOModeBit(slot) : 0, IOModeBit(slot));
}

SlotEdgeEnables SlotInterruptEnables(uint32_t state) {
  switch (state) {
    case 0:
      return {0, 0x1C00};
    case 1:
    case 2:
      return {0x1C08, 0x0008};
    case 3:
      return {0, 0x0C00};
    case 4:
      return {0x1C00, 0};
    default:
      // States 5 to 9 wait for the card to come back or the lever to open;
      // the states beyond are handled the same way.
      return {0x1C00, 0x1000};
  }
}

void SetupIrqsForState(uint32_t combinedState) {
  for (uint32_t slot = 1; slot <= 2; ++slot) {
    const SlotEdgeEnables wanted = SlotInterruptEnables((combinedState >> (8 * (slot - 1))) & 0xFF);
    const Address posEnable = ModuleRegister(slot, Board::kCardSlotIoPosInterruptEnable);
    const Address negEnable = ModuleRegister(slot, Board::kCardSlotIoNegInterruptEnable);
    const uint16_t posNow = Board::LoadRegister16(posEnable);
    const uint16_t negNow = Board::LoadRegister16(negEnable);
    Board::StoreRegister16(ModuleRegister(slot, Board::kCardSlotIoPosInterrupt),
                           static_cast<uint16_t>(wanted.rising & ~posNow));
    Board::StoreRegister16(ModuleRegister(slot, Board::kCardSlotIoNegInterrupt),
                           static_cast<uint16_t>(wanted.falling & ~negNow));
    Board::StoreRegister16(posEnable, static_cast<uint16_t>((posNow & ~kSlotInterruptBits) | wanted.rising));
    Board::StoreRegister16(negEnable, static_cast<uint16_t>((negNow & ~kSlotInterruptBits) | wanted.falling));
  }
  SetOstraReg(kInterrupt3Enable, kCardSlotSummaryBit, kCardSlotSummaryBit);
}

void ClearAllSlotInterrupts(uint32_t slot) {
  for (uint16_t bits : {uint16_t{0x0C00}, uint16_t{0x1000}, uint16_t{0x0008}}) {
    Board::StoreRegister16(ModuleRegister(slot, Board::kCardSlotIoPosInterrupt), bits);
    Board::StoreRegister16(ModuleRegister(slot, Board::kCardSlotIoNegInterrupt), bits);
  }
}

uint8_t LoadByteFrom8BitCard(uint32_t address) {
  const uint32_t slot = SlotOfAddress(address);
  if ((address & 1) == 0 || slot == 0) return LoadCardByte(address);
  SetOddByteMode(slot, true);
  const uint8_t value = LoadCardByte(address);
  SetOddByteMode(slot, false);
  return value;
}

void StoreByteTo8BitCard(uint32_t address, uint8_t value) {
  const uint32_t slot = SlotOfAddress(address);
  if ((address & 1) == 0 || slot == 0) {
    StoreCardByte(address, value);
    return;
  }
  SetOddByteMode(slot, true);
  StoreCardByte(address, value);
  SetOddByteMode(slot, false);
}

void Copy8BitCardBytes(uint32_t source, uint32_t destination, uint32_t count) {
  const bool fromCard = SlotOfAddress(source) != 0;
  const uint32_t card = fromCard ? source : destination;
  const uint32_t slot = SlotOfAddress(card);
  auto copy = [&](uint32_t i) {
    if (fromCard) {
      Board::Store8(Address(destination + i), LoadCardByte(source + i));
    } else {
      StoreCardByte(destination + i, Board::Load8(Address(source + i)));
    }
  };
  // The bytes at even card addresses, then those at odd ones.
  const uint32_t firstEven = (card & 1) == 0 ? 0 : 1;
  for (uint32_t i = firstEven; i < count; i += 2) copy(i);
  if (slot == 0) {
    for (uint32_t i = 1 - firstEven; i < count; i += 2) copy(i);
    return;
  }
  SetOddByteMode(slot, true);
  for (uint32_t i = 1 - firstEven; i < count; i += 2) copy(i);
  SetOddByteMode(slot, false);
}

}  // namespace CardSlots
