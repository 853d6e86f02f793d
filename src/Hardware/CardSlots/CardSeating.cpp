#include "Hardware/CardSlots/CardSeating.h"

#include "Hardware/CardSlots/BoardCardSpace.h"
#include "Platform/Board/DeviceRegisters.h"

namespace CardSlots {

namespace {

Address ModuleRegister(uint32_t slot, uint32_t offset) { return SlotModule(slot) + offset; }

void SetModuleBits(uint32_t slot, uint32_t offset, uint16_t bits, bool on) {
  const Address at = ModuleRegister(slot, offset);
  const uint16_t value = Board::LoadRegister16(at);
  Board::StoreRegister16(at, static_cast<uint16_t>(on ? (value | bits) : (value & ~bits)));
}

// A busy wait of at least `ms` on the clock.
void Delay(MillisecondClock now, uint32_t ms) {
  const uint32_t start = now();
  while (now() - start < ms) {
  }
}

}  // namespace

bool SeatCard(uint32_t slot, MillisecondClock now, const CardSupply& supply) {
  if (!CardDebounce(slot, kCardDetectLines, true, 250, now)) return false;
  if (supply.setVcc != nullptr) supply.setVcc(slot, kCardVccOn);
  SetModuleBits(slot, Board::kCardSlotControl, kControlInterfaceEnabled, true);
  Delay(now, 1);
  SetModuleBits(slot, Board::kCardSlotIoDataOut, kCardResetLine, true);
  SetModuleBits(slot, kCardSlotIoDirection, kCardResetLine, true);
  Delay(now, 1);
  SetModuleBits(slot, Board::kCardSlotIoDataOut, kCardResetLine, false);
  SetWaitSignalEnabled(slot, true);
  WaitForValidAttributeSpace(slot, now);
  return true;
}

void UnseatCard(uint32_t slot, const CardSupply& supply) {
  SetModuleBits(slot, Board::kCardSlotControl, kControlInterfaceEnabled, false);
  SetModuleBits(slot, kCardSlotIoDirection, kCardResetLine, false);
  if (supply.setVcc != nullptr) supply.setVcc(slot, 0);
  if (supply.setVpp != nullptr) supply.setVpp(slot, kCardVppOff);
}

bool WaitForValidAttributeSpace(uint32_t slot, MillisecondClock now) {
  Delay(now, 20);
  for (uint32_t i = 0; i < 16 && !CardReadyHardwareLevel(slot); ++i) Delay(now, 5);
  BoardCardSpace space(slot);
  for (uint32_t i = 0; i < 80; ++i) {
    const uint8_t attribute = space.ReadInWindow(true, space.AttributeAddress());
    if (attribute == kTupleDevice || attribute == kTupleLongLinkCommon || attribute == kTupleLinkTarget) return true;
    if (space.ReadInWindow(false, space.CommonAddress()) == kTupleLinkTarget) return true;
    Delay(now, 5);
  }
  return false;
}

void PowerOnSetupSlotHardware(uint32_t slot) {
  SetModuleBits(slot, kCardSlotIoDirection, kCardResetLine, false);
  SetModuleBits(slot, Board::kCardSlotControl, kControlPowerOnClear, false);
  SetModuleBits(slot, Board::kCardSlotControl, kControlPowerOnSet, true);
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt3Register, kCardSlotSummaryBit);
}

uint32_t SlotBatteryState(uint32_t slot) {
  const uint32_t detect1 = slot == 1 ? 0x0002 : 0x0001;
  const bool b1 =
      (Board::LoadRegister(Board::kSystemControllerRegisterBlock + OstraRegister::kIoControl) & detect1) != 0;
  const bool b2 = (Board::LoadRegister16(ModuleRegister(slot, Board::kCardSlotIoDataIn)) & kBatteryDetect2Line) != 0;
  if (!b1) return 2;
  return b2 ? 3 : 1;
}

}  // namespace CardSlots
