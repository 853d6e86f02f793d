/*
 * Switches and reads the device's supplies through register bits, and turns adapter and
 * battery-cover edges into status reports. An edge handler runs with interrupts masked, swaps
 * which edge of its pair is armed, records an event in powerSupplyEventFlags and queues
 * PowerSupplyCompletionProc, which takes the flags and calls statusChangedRoutine with the state
 * it reads at that moment. When an edge leaves neither adapter nor cover, control goes through
 * shutdownRoutinePtr instead and does not come back. InstallPowerSupplyRoutines binds the code
 * words that the handler registrations and transition vectors name, so it has to run before they
 * are called.
 */
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"

#include "Hardware/PowerManagement/PowerManagementCodeWords.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Power/CommonShutdown.h"
#include "Hardware/Power/PowerGoodTransition.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"

#include <iterator>
#include <utility>

namespace power_supply {

namespace {

// The edge handlers add to it and the completion empties it, both with interrupts masked: each
// update is a read followed by a write, and an edge in between would be lost.
TAVEL_SYSTEM_GLOBAL constinit uint16_t powerSupplyEventFlags = 0;
TAVEL_SYSTEM_GLOBAL constinit TransitionVector shutdownRoutinePtr;
TAVEL_SYSTEM_GLOBAL constinit TransitionVector statusChangedRoutine;

// These code words must stay distinct, because each is the key under which
// InstallPowerSupplyRoutines registers one routine.
constexpr CodeWord kCompletionCode = power_management_code_words::kPowerSupplyFirst;
constexpr CodeWord kEmergencyShutdownCode = power_management_code_words::kPowerSupplyFirst + 1;
constexpr CodeWord kPwrOKTransitionCode = power_management_code_words::kPowerSupplyFirst + 2;
constexpr CodeWord kAdapterAttachedCode = power_management_code_words::kPowerSupplyFirst + 3;
constexpr CodeWord kAdapterRemovedCode = power_management_code_words::kPowerSupplyFirst + 4;
constexpr CodeWord kCoverRemovedCode = power_management_code_words::kPowerSupplyFirst + 5;
constexpr CodeWord kCoverAttachedCode = power_management_code_words::kPowerSupplyFirst + 6;

Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
Address MfioDataOutput() { return Controller(OstraRegister::kMfioDataOutput); }
Address Interrupt5() { return Controller(Board::kInterrupt5StatusRegister); }
Address Interrupt5Enable() { return Controller(Board::kInterrupt5EnableRegister); }

// The whole register is loaded and stored, so the other bits go back as they were read. The edge
// code calls this with interrupts masked, so that no handler changes the register between the load
// and the store.
void ChangeBits(Address reg, uint32_t bits, bool set) {
  const uint32_t value = Board::LoadRegister(reg);
  Board::StoreRegister(reg, set ? value | bits : value & ~bits);
}
bool BitSet(Address reg, uint32_t bit) { return (Board::LoadRegister(reg) & bit) != 0; }

// The slot's ioDataOutput, or nil for a slot that is not there.
Address CardSupply(uint32_t slot) {
  if (slot == 1) return Board::kCardSlotModule1 + Board::kCardSlotIoDataOut;
  if (slot == 2) return Board::kCardSlotModule2 + Board::kCardSlotIoDataOut;
  return Address{};
}

// Both fields share one 16-bit register per slot, so a change to one must carry the other along.
constexpr uint16_t kVccField = 0xC0;
constexpr uint16_t kVppField = 0x30;

// The value must already lie within the field, since it is ORed in unmasked. With 0x70 in the
// register, field 0xC0 and value 0x80, the AND leaves 0x30 and the store is 0xB0: Vcc changes and
// Vpp keeps its 0x30.
void SetCardField(Address reg, uint16_t field, uint16_t value) {
  Board::StoreRegister16(reg, uint16_t((Board::LoadRegister16(reg) & ~field) | value));
}

void Settle(uint32_t code, uint32_t milliseconds) {
  if ((code & kNoSettlingWait) == 0) EarlySafeDelay(milliseconds);
}

// One edge: disarm it, clear the given status bits, arm the opposite edge.
void Rearm(uint32_t edge, uint32_t clear, uint32_t opposite) {
  ChangeBits(Interrupt5Enable(), edge, false);
  // The bare mask is stored, not merged into the value read: a status bit is cleared by writing it
  // as 1, so a merge would also clear other sources that are pending.
  Board::StoreRegister(Interrupt5(), clear);
  ChangeBits(Interrupt5Enable(), opposite, true);
}

void CallShutdownRoutine() {
  // EmergencyShutdownRoutine does not return, so a code of 0 never reaches the table call below.
  if (shutdownRoutinePtr.code == 0) EmergencyShutdownRoutine();
  NativeCodeTable::Call(shutdownRoutinePtr.code, 0, kNoArguments, shutdownRoutinePtr.globalPointer);
  // The routine does not return; should one, the supply is gone all the same.
  EmergencyShutdownRoutine();
}

// The work runs in supervisor mode with interrupts masked, and the earlier mode is back before the
// completion is queued. Reporting is thus left to a later run outside the masked stretch. If the
// work shuts the device down, neither the restore nor the queueing is reached.
template <class Work>
void EdgeHandler(Work work) {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  work();
  RestoreMode(mode);
  Semaphore_RunSoon(false, TransitionVector{kCompletionCode, 0}, 0);
}

}  // namespace

uint16_t PowerSupplyEventFlags() { return powerSupplyEventFlags; }
void SetPowerSupplyEventFlags(uint16_t flags) { powerSupplyEventFlags = flags; }

bool ACAdapterAttached() { return BitSet(Controller(Board::kPowerControlRegister), Board::kAdapterAttachedBit); }
bool BatteryCoverAttached() { return !BitSet(Controller(Board::kIoControlRegister), Board::kBatteryCoverRemovedBit); }
bool BatteryChargerEnabled() { return ACAdapterAttached() && BitSet(MfioDataOutput(), kChargerBit); }
void SetBatteryChargerEnabled(uint32_t mode) { ChangeBits(MfioDataOutput(), kChargerBit, mode == 1 || mode == 2); }
// One bit holds the level, so anything but 0 means on: setting 0x320000 (50 %) reads back as
// kFullBacklight, 0x640000.
void SetLCDVccBacklightLevel(uint32_t level) { ChangeBits(MfioDataOutput(), kBacklightBit, level != 0); }
uint32_t VccLCDBacklightLevel() { return BitSet(MfioDataOutput(), kBacklightBit) ? kFullBacklight : 0; }
void SetVccOrvikBusEnabled(bool on) { ChangeBits(MfioDataOutput(), kPeripheralBusSupplyOffBit, !on); }
bool VccOrvikBusEnabled() { return !BitSet(MfioDataOutput(), kPeripheralBusSupplyOffBit); }
// The comparison works as an exclusive or. On platform type 2, on = true gives true != true, so
// the bit is cleared; on another type true != false sets it. VccLCDEnabled applies the same
// comparison to undo it.
void SetVccLCDEnabled(bool on) { ChangeBits(MfioDataOutput(), kLcdSupplyBit, on != (Board::PlatformType() == 2)); }
bool VccLCDEnabled() { return BitSet(MfioDataOutput(), kLcdSupplyBit) != (Board::PlatformType() == 2); }

void SetCardVccPowerSupply(uint32_t slot, uint32_t code) {
  const Address reg = CardSupply(slot);
  if (reg.IsNil()) return;
  // Code 0x80000002 becomes level 2 here, so 0x80 is written, and Settle then sees bit 31 in the
  // unmasked code and does not wait.
  switch (code & ~kNoSettlingWait) {
    // Switching Vcc off returns at once, without the settling wait that levels 1 and 2 get.
    case 0: SetCardField(reg, kVccField, 0); return;
    case 1: SetCardField(reg, kVccField, 0x40); break;
    case 2: SetCardField(reg, kVccField, 0x80); break;
    default: return;
  }
  Settle(code, kCardVccSettlingMilliseconds);
}

void SetCardVppPowerSupply(uint32_t slot, uint32_t code) {
  const Address reg = CardSupply(slot);
  if (reg.IsNil()) return;
  // Indexed by level. Levels 1 and 2 share 0x10, which makes Vpp follow Vcc, so this field alone
  // does not tell them apart. The size check below keeps level 5 and up from reading past the
  // table.
  static constexpr uint16_t kFields[] = {0, 0x10, 0x10, 0x20, 0x30};
  const uint32_t level = code & ~kNoSettlingWait;
  if (level >= std::size(kFields)) return;
  SetCardField(reg, kVppField, kFields[level]);
  // Level 0 comes through here as well, so switching Vpp off waits unless bit 31 is set, unlike
  // switching Vcc off.
  Settle(code, kCardVppSettlingMilliseconds);
}

uint32_t CardOperatingVoltage(uint32_t slot) {
  const Address reg = CardSupply(slot);
  if (reg.IsNil()) return 0;
  // A field of 0xC0, with both bits set, matches neither level and reads as 0, the same as off.
  switch (Board::LoadRegister16(reg) & kVccField) {
    case 0x40: return 1;
    case 0x80: return 2;
    default: return 0;
  }
}

uint32_t CardProgrammingVoltage(uint32_t slot) {
  const Address reg = CardSupply(slot);
  if (reg.IsNil()) return 0;
  switch (Board::LoadRegister16(reg) & kVppField) {
    // Vpp follows Vcc here, so the answer comes from the other field: a register of 0x90 has Vcc
    // at 0x80 and answers 2, while 0x10 alone has Vcc off and answers 0.
    case 0x10: return CardOperatingVoltage(slot);
    case 0x20: return 3;
    case 0x30: return 4;
    default: return 0;
  }
}

void ACAdapterAttachedInterrupt(uint32_t) {
  EdgeHandler([] {
    Rearm(kAdapterAttachedEdge, kAdapterRemovedEdge, kAdapterRemovedEdge);
    powerSupplyEventFlags |= kAdapterAttachedEvent;
  });
}

void ACAdapterRemovedInterrupt(uint32_t) {
  EdgeHandler([] {
    Rearm(kAdapterRemovedEdge, kAdapterAttachedEdge, kAdapterAttachedEdge);
    // The cover is read from its register, not from the event flags, which the completion may
    // already have emptied. The test comes before the event is noted because a shutdown leaves
    // nobody to report it to.
    if (!BatteryCoverAttached()) CallShutdownRoutine();
    powerSupplyEventFlags |= kAdapterRemovedEvent;
  });
}

void BatteryCoverRemovedInterrupt(uint32_t) {
  EdgeHandler([] {
    Rearm(kCoverRemovedEdge, kCoverRemovedEdge | kCoverAttachedEdge, kCoverAttachedEdge);
    if (!ACAdapterAttached()) CallShutdownRoutine();
    // The newer cover event replaces the older one. The completion tests both cover bits together,
    // so a quick removal and refitting still gives a single cover report.
    powerSupplyEventFlags = uint16_t((powerSupplyEventFlags & ~kCoverAttachedEvent) | kCoverRemovedEvent);
  });
}

void BatteryCoverAttachedInterrupt(uint32_t) {
  EdgeHandler([] {
    Rearm(kCoverAttachedEdge, kCoverRemovedEdge | kCoverAttachedEdge, kCoverRemovedEdge);
    powerSupplyEventFlags = uint16_t((powerSupplyEventFlags & ~kCoverRemovedEvent) | kCoverAttachedEvent);
  });
}

void SetStatusChangedRoutine(TransitionVector routine) { statusChangedRoutine = routine; }

namespace {

void ReportStatus(bool cover, bool attached, uint32_t now) {
  NativeCodeTable::Call(statusChangedRoutine.code, 0, Arguments(cover ? 1u : 0u, attached ? 1u : 0u, now),
                        statusChangedRoutine.globalPointer);
}

}  // namespace

void PowerSupplyCompletionProc() {
  const uint32_t now = Now();
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  // Reading and zeroing belong to one masked stretch. An edge that arrives after RestoreMode sets
  // its flag afresh and queues another run, so it is not lost.
  const uint16_t flags = powerSupplyEventFlags;
  powerSupplyEventFlags = 0;
  RestoreMode(mode);
  if (statusChangedRoutine.code == 0) return;
  // The state is read now instead of being derived from the flag. An adapter attached and removed
  // again before this runs gives one adapter report, with attached as 0.
  if ((flags & (kCoverAttachedEvent | kCoverRemovedEvent)) != 0) ReportStatus(true, BatteryCoverAttached(), now);
  if ((flags & (kAdapterAttachedEvent | kAdapterRemovedEvent)) != 0) ReportStatus(false, ACAdapterAttached(), now);
}

void EmergencyShutdownRoutine() {
  // The previous mode is not kept, since nothing returns to restore it.
  SetSupervisorMode();
  MaskAllInterrupts();
  EarlySetShutdownReason(kEmergencyShutdown);
  CallCommonShutdown();
}

void PwrOKTransition(uint32_t) { HandlePowerGoodTransition(&CallShutdownRoutine); }

void RegisterPowerGoodHandlers() {
  for (const uint32_t entry : {ExceptionServer::kPowerGoodTransitionEntry, ExceptionServer::kPowerLostTransitionEntry})
    ExceptionServer::RegisterHandler(entry, kPwrOKTransitionCode, entry);
}

void RegisterAdapterAndCoverHandlers() {
  const std::pair<uint32_t, CodeWord> entries[] = {{kAdapterAttachedEntry, kAdapterAttachedCode},
                                                   {kAdapterRemovedEntry, kAdapterRemovedCode},
                                                   {kCoverRemovedEntry, kCoverRemovedCode},
                                                   {kCoverAttachedEntry, kCoverAttachedCode}};
  // The entry is given twice: as the place to register and as the parameter that HandlerEntry
  // later hands to the handler, which ignores it.
  for (const auto& [entry, code] : entries) ExceptionServer::RegisterHandler(entry, code, entry);
}

void SetShutdownRoutine(TransitionVector routine) { shutdownRoutinePtr = routine; }
TransitionVector ShutdownRoutine() { return shutdownRoutinePtr; }
// The vector holds a code word, not an address, so the call resolves to the routine that
// InstallPowerSupplyRoutines binds to kEmergencyShutdownCode.
void InstallPowerSupplyShutdownRoutine() { shutdownRoutinePtr = TransitionVector{kEmergencyShutdownCode, 0}; }

void ArmPowerSupplyEdges() {
  const ProcessorModeBits mode = SetSupervisorMode();
  // Masked to the end, so that no edge handler runs and rearms the registers between the clearing
  // and the choice of the edge to arm.
  MaskInterrupts();
  powerSupplyEventFlags = 0;
  Board::StoreRegister(Interrupt5(), kAdapterAttachedEdge | kAdapterRemovedEdge);
  ChangeBits(Interrupt5Enable(), kAdapterAttachedEdge | kAdapterRemovedEdge, false);
  ChangeBits(Interrupt5Enable(), ACAdapterAttached() ? kAdapterRemovedEdge : kAdapterAttachedEdge, true);
  Board::StoreRegister(Interrupt5(), kCoverRemovedEdge);
  ChangeBits(Interrupt5Enable(), kCoverRemovedEdge | kCoverAttachedEdge, false);
  ChangeBits(Interrupt5Enable(), BatteryCoverAttached() ? kCoverRemovedEdge : kCoverAttachedEdge, true);
  RestoreMode(mode);
}

namespace {

// The handler is a template argument, so each one gets a plain function of its own in the shape
// the code table takes, with no captured state. The answer 0 stands in for the handlers' missing
// result.
template <void (*Handler)(uint32_t)>
ArgumentWord HandlerEntry(ArgumentWord parameter, const ArgumentWords&, uint32_t) {
  Handler(uint32_t(parameter));
  return 0;
}

}  // namespace

void InstallPowerSupplyRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kCompletionCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    PowerSupplyCompletionProc();
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kEmergencyShutdownCode,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                           // No return statement follows, because this call does
                                           // not come back.
                                           EmergencyShutdownRoutine();
                                         });
  // A handler's one argument is its entry's parameter, passed as the
  // receiver word.
  const std::pair<CodeWord, NativeRoutine> handlers[] = {{kPwrOKTransitionCode, &HandlerEntry<&PwrOKTransition>},
                                                         {kAdapterAttachedCode, &HandlerEntry<&ACAdapterAttachedInterrupt>},
                                                         {kAdapterRemovedCode, &HandlerEntry<&ACAdapterRemovedInterrupt>},
                                                         {kCoverRemovedCode, &HandlerEntry<&BatteryCoverRemovedInterrupt>},
                                                         {kCoverAttachedCode, &HandlerEntry<&BatteryCoverAttachedInterrupt>}};
  for (const auto& [code, handler] : handlers) NativeCodeTable::RegisterSystemRoutine(code, handler);
}

}  // namespace power_supply
