#include "Hardware/CardSlots/CardSlotFreeze.h"

#include "Hardware/CardSlots/CardSlotLines.h"
#include "Platform/Board/DeviceRegisters.h"

namespace CardSlots {

namespace {

constexpr uint32_t kModuleEnableOffsets[4] = {
    Board::kCardSlotIoPosInterruptEnable, Board::kCardSlotMfioPosInterruptEnable, Board::kCardSlotIoNegInterruptEnable,
    Board::kCardSlotMfioNegInterruptEnable};

uint32_t Read(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value);
}
uint32_t EnableOffset(uint32_t index) { return kInterrupt1Enable + 4 * index; }

void SetUpFreeze(CardSlotWords& words, uint16_t& freezeReason) {
  SetOstraReg(kSibDMA, 0, ~0xC002C003u);
  Write(kSibSoundHold, 0);
  SetOstraReg(kTimerControl, 0, kTimerRunningBit);
  for (uint32_t i = 0; i < 5; ++i) Write(EnableOffset(i), i == 2 ? kCardSlotSummaryBit : 0);
  SetOstraReg(kMasterClock, kMasterClockTimerBit, kMasterClockTimerBit);
  Write(kPerTimer, 0xFFFF);
  freezeReason = words.state;
  words.status |= kStatusFrozen;
  SetOstraReg(kTimerControl, kTimerRunningBit, kTimerRunningBit);
  Write(kInterrupt5, kPeriodicTimerBit);
  Write(kInterrupt5Enable, kPeriodicTimerBit);
}

}  // namespace

SavedInterrupts SaveIrqs() {
  SavedInterrupts saved;
  for (uint32_t i = 0; i < 5; ++i) saved.enables[i] = Read(EnableOffset(i));
  saved.sibDMA = Read(kSibDMA);
  saved.periodicTimer = (Read(kPerTimer) & 0xFFFF) | ((Read(kMasterClock) & kMasterClockTimerBit) ? 1u << 31 : 0) |
                        ((Read(kTimerControl) & kTimerRunningBit) ? 1u << 30 : 0);
  for (uint32_t slot = 1; slot <= 2; ++slot) {
    for (uint32_t r = 0; r < 4; ++r) {
      saved.modules[slot - 1][r] = Board::LoadRegister16(SlotModule(slot) + kModuleEnableOffsets[r]);
    }
  }
  return saved;
}

void RestoreIrqs(const SavedInterrupts& saved) {
  Write(kPerTimer, saved.periodicTimer & 0xFFFF);
  SetOstraReg(kMasterClock, (saved.periodicTimer >> 31) ? kMasterClockTimerBit : 0, kMasterClockTimerBit);
  SetOstraReg(kTimerControl, (saved.periodicTimer >> 30 & 1) ? kTimerRunningBit : 0, kTimerRunningBit);
  for (uint32_t i = 0; i < 5; ++i) Write(EnableOffset(i), saved.enables[i]);
  for (uint32_t slot = 1; slot <= 2; ++slot) {
    for (uint32_t r = 0; r < 4; ++r) {
      const Address at = SlotModule(slot) + kModuleEnableOffsets[r];
      const uint16_t value = saved.modules[slot - 1][r];
      const bool io = r == 0 || r == 2;
      Board::StoreRegister16(at, io ? static_cast<uint16_t>((Board::LoadRegister16(at) & kSlotInterruptBits) |
                                                            (value & ~kSlotInterruptBits))
                                    : value);
    }
  }
  SetOstraReg(kSibDMA, saved.sibDMA & 0xC003C003u, 0xC003C003u);
}

void FreezeForCard(CardSlotWords& words, uint16_t& freezeReason, const FreezeHandlers& handlers) {
  if (words.status & kStatusFrozen) return;
  do {
    SetUpFreeze(words, freezeReason);
    while (words.state == freezeReason) {
      handlers.doze(handlers.context);
      if (Read(kInterrupt3) & kCardSlotSummaryBit) {
        handlers.slotEvents(handlers.context);
      } else if (Read(kInterrupt5) & kPeriodicTimerBit) {
        handlers.periodicTimer(handlers.context);
      }
    }
  } while (FrozenForCard(words.state));
  SetOstraReg(kTimerControl, 0, kTimerRunningBit);
  freezeReason = 0;
  SetOstraReg(kMasterClock, 0, kMasterClockTimerBit);
  words.status &= static_cast<uint16_t>(~kStatusFrozen);
  SetOstraReg(kInterrupt5Enable, 0, kPeriodicTimerBit);
  Write(kInterrupt5, kPeriodicTimerBit);
}

}  // namespace CardSlots
