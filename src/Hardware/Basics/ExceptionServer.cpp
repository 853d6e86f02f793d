#include "Hardware/Basics/ExceptionServer.h"

#include "Hardware/Basics/CardSlotOstraTundrel.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Hardware/Basics/MipsCache.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/Vault/Vault.h"
#include "monitor/NormalInterrupt.h"

namespace ExceptionServer {

namespace {
TAVEL_SYSTEM_GLOBAL constinit uint32_t gDelivered = 0;
}  // namespace

bool AtInterruptLevel() { return InExceptionHandling() != 0; }

uint32_t DeliveredInterrupts() { return gDelivered; }

namespace {

// Where the modelled breakpoint of NullHandler lies (its EPC).
constexpr uint32_t kNullHandlerTrapAddress = 0x9FC00300;

// Set once by the program; kept by restarts, like the routine table.
HandlerCaller gHandlerCaller = nullptr;
ConstantsBracket gConstantsBracket;
InputSemaphoreDrop gInputSemaphoreDrop = nullptr;
TransitionVectorCaller gTransitionVectorCaller = nullptr;
// Whether this boot has laid out its initial tables yet: a restart makes
// it false again, as it unpacks the tables from the image.
TAVEL_SYSTEM_GLOBAL constinit bool gTablesLaidOut = false;

Address EntryAddress(uint32_t index) { return kInterruptVectorsAddress + index * kVectorEntrySize; }
Address SoftwareEntryAddress(uint8_t which) {
  return kSoftwareInterruptVectorsAddress + (which != 0 ? kSoftwareHighInterrupt : kSoftwareLowInterrupt) * kVectorEntrySize;
}

void StoreEntry(Address at, VectorEntry entry) {
  Board::Store32(at, entry.code);
  Board::Store32(at + 4, entry.parameter);
}

VectorEntry LoadEntry(Address at) { return {Board::Load32(at), Board::Load32(at + 4)}; }

VectorEntry InitialEntry(uint32_t index) {
  if (index == kPowerGoodTransitionEntry || index == kPowerLostTransitionEntry)
    return {kEarlyPwrOKTransitionCode, index};
  return {kNullHandlerCode, index};
}

// Stores into the tables inside the constants' protection bracket.
template <class Stores>
void Unprotected(Stores&& stores) {
  const bool wasProtected = gConstantsBracket.unprotect != nullptr && gConstantsBracket.unprotect();
  stores();
  if (wasProtected && gConstantsBracket.protect != nullptr) gConstantsBracket.protect();
}

void LayOutTablesOnce() {
  if (gTablesLaidOut) return;
  gTablesLaidOut = true;
  Unprotected([] {
    for (uint32_t index = 0; index < kInterruptVectorCount; ++index)
      StoreEntry(EntryAddress(index), InitialEntry(index));
    StoreEntry(SoftwareEntryAddress(0), {kNullHandlerCode, 0});
    StoreEntry(SoftwareEntryAddress(1), {kNullHandlerCode, 0});
  });
}

void WriteEntry(Address at, VectorEntry entry) {
  LayOutTablesOnce();
  Unprotected([&] { StoreEntry(at, entry); });
}

void RunEntry(uint32_t index) {
  LayOutTablesOnce();
  CallHandler(LoadEntry(EntryAddress(index)));
}

void ServeEdge(Address module, uint32_t statusOffset, uint32_t enableOffset, uint32_t base) {
  const uint16_t pending = Board::LoadRegister16(module + statusOffset) & Board::LoadRegister16(module + enableOffset);
  if (pending != 0) HandleTundrelIOInterrupt(pending, base, module + statusOffset);
}

void ClearMultiFunctionEdge(Address module, uint32_t statusOffset, uint32_t enableOffset) {
  if ((Board::LoadRegister16(module + statusOffset) & Board::LoadRegister16(module + enableOffset)) != 0)
    Board::StoreRegister16(module + statusOffset, 0xFFFF);
}

void ChangeControlBit(Address module, uint16_t bit, bool on) {
  const Address control = module + Board::kCardSlotControl;
  const uint16_t value = Board::LoadRegister16(control);
  Board::StoreRegister16(control, on ? uint16_t(value | bit) : uint16_t(value & ~bit));
}

}  // namespace

bool RegisterHandler(uint32_t index, uint32_t code, uint32_t parameter) {
  if (index >= kInterruptVectorCount) return false;
  WriteEntry(EntryAddress(index), {code, parameter});
  return true;
}

bool UnregisterHandler(uint32_t index) { return RegisterHandler(index, kNullHandlerCode, 0); }

bool RegisteredHandler(uint32_t index, VectorEntry& entry) {
  if (index >= kInterruptVectorCount) return false;
  LayOutTablesOnce();
  entry = LoadEntry(EntryAddress(index));
  return true;
}

VectorEntry InterruptVector(uint32_t index) {
  LayOutTablesOnce();
  return LoadEntry(EntryAddress(index));
}

void RegisterSWIntHandler(uint8_t which, uint32_t code, uint32_t parameter) {
  WriteEntry(SoftwareEntryAddress(which), {code, parameter});
}

void UnregisterSWIntHandler(uint8_t which) { RegisterSWIntHandler(which, kNullHandlerCode, 0); }

VectorEntry SoftwareInterruptHandler(uint8_t which) {
  LayOutTablesOnce();
  return LoadEntry(SoftwareEntryAddress(which));
}

void SetHandlerCaller(HandlerCaller caller) { gHandlerCaller = caller; }

bool CallHandler(VectorEntry entry) {
  if (gHandlerCaller == nullptr || entry.code == 0) return false;
  ++gDelivered;
  gHandlerCaller(entry.code, entry.parameter);
  return true;
}

void SetConstantsBracket(ConstantsBracket bracket) { gConstantsBracket = bracket; }

void SetInputSemaphoreDrop(InputSemaphoreDrop drop) { gInputSemaphoreDrop = drop; }
void SetTransitionVectorCaller(TransitionVectorCaller caller) { gTransitionVectorCaller = caller; }

bool CallTransitionVector(Address vector) {
  if (gTransitionVectorCaller == nullptr) return false;
  gTransitionVectorCaller(vector);
  return true;
}

void NullHandler(uint32_t) { Board::TakeException(Board::kExceptionBreakpoint, kNullHandlerTrapAddress); }

void HandleTundrelIOInterrupt(uint16_t pending, uint32_t base, Address statusRegister) {
  uint32_t handledAbove = 0;
  for (int bit = 15; bit >= 0; --bit) {
    const uint16_t mask = uint16_t(1u << bit);
    const bool handled = (kCardSlotHandledPins & mask) != 0;
    if ((pending & mask) != 0) {
      if (handled) {
        RunEntry(base + handledAbove);
      } else {
        Board::StoreRegister16(statusRegister, mask);
      }
    }
    if (handled) ++handledAbove;
  }
}

void HandleTundrelInterrupts(uint32_t) {
  {
    const ProcessorModeBits mode = SetSupervisorMode();
    MaskAllInterrupts();
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt3Register, Board::kCardSlotModulesBit);
    RestoreMode(mode);
  }
  struct Module {
    Address base;
    uint32_t rising;
    uint32_t falling;
  };
  const Module modules[] = {{Board::kCardSlotModule1, kCardSlot1RisingPins, kCardSlot1FallingPins},
                            {Board::kCardSlotModule2, kCardSlot2RisingPins, kCardSlot2FallingPins}};
  for (const Module& m : modules) {
    ServeEdge(m.base, Board::kCardSlotIoPosInterrupt, Board::kCardSlotIoPosInterruptEnable, m.rising);
    ServeEdge(m.base, Board::kCardSlotIoNegInterrupt, Board::kCardSlotIoNegInterruptEnable, m.falling);
    ClearMultiFunctionEdge(m.base, Board::kCardSlotMfioPosInterrupt, Board::kCardSlotMfioPosInterruptEnable);
    ClearMultiFunctionEdge(m.base, Board::kCardSlotMfioNegInterrupt, Board::kCardSlotMfioNegInterruptEnable);
  }
  // The modules raise their output again only after it went low: bit 1
  // off, bit 0 off, then bit 0 on and bit 1 on, module by module.
  const struct {
    uint16_t bit;
    bool on;
  } steps[] = {{2, false}, {1, false}, {1, true}, {2, true}};
  for (const auto& step : steps)
    for (const Module& m : modules) ChangeControlBit(m.base, step.bit, step.on);
}

void InitExceptionServer() {
  const ProcessorModeBits mode = SetSupervisorMode();
  MaskInterrupts();
  const Address interrupt6 = Board::kSystemControllerRegisterBlock + Board::kInterrupt6Register;
  const uint32_t savedInterrupt6 = Board::LoadRegister(interrupt6);
  // A UART A break is switched off at its first occurrence, unless the
  // serial watcher takes the entry again.
  RegisterHandler(kUartABreakEntry, 0, InterruptVector(kUartABreakEntry).parameter);
  // No input is waited for until the user actor makes its semaphore anew.
  if (gInputSemaphoreDrop != nullptr) gInputSemaphoreDrop();
  Board::StoreRegister(interrupt6, 0);
  const uint32_t hook = TheVault().InstallHardwareExceptionVectorsHook();
  if (hook != 0 && gTransitionVectorCaller != nullptr) {
    gTransitionVectorCaller(Address(hook));
  } else {
    InstallHardwareExceptionVectors();
  }
  flush_icache();
  Board::StoreRegister(interrupt6, savedInterrupt6);
  // The system's vectors are in place: the monitor hands it nothing more.
  install_normal_int(nullptr);
  RegisterHandler(kCardSlotModulesInterrupt, kHandleTundrelInterruptsCode, kCardSlotModulesInterrupt);
  InstallSlotInterruptHandlers(1);
  InstallSlotInterruptHandlers(2);
  RestoreMode(mode);
}

void Reset() { gTablesLaidOut = false; }

}  // namespace ExceptionServer
