#include "Hardware/Basics/ExceptionServer.h"

#include "Hardware/Basics/ExceptionServerOstra.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/TouchConverter.h"

namespace ExceptionServer {

namespace {

struct Registration {
  uint32_t source;
  InterruptHandler handler;
  uint32_t parameter;
};

TAVEL_SYSTEM_GLOBAL constinit Registration gHandlers[kMaximumHandlers] = {};
TAVEL_SYSTEM_GLOBAL constinit bool gAtInterruptLevel = false;
TAVEL_SYSTEM_GLOBAL constinit bool gDelivering = false;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gDelivered = 0;

struct Delivering {
  Delivering() { gDelivering = true; }
  ~Delivering() { gDelivering = false; }
  Delivering(const Delivering&) = delete;
  Delivering& operator=(const Delivering&) = delete;
};

void DeliverAtUnmask() { DeliverPendingInterrupts(); }

Registration* Find(uint32_t source) {
  for (Registration& entry : gHandlers)
    if (entry.handler != nullptr && entry.source == source) return &entry;
  return nullptr;
}

// Interrupt level: supervisor mode, masked, flagged; left the same way
// when the handler fails.
class InterruptLevel {
 public:
  InterruptLevel() : previous_(SetSupervisorMode()) {
    MaskAllInterrupts();
    gAtInterruptLevel = true;
  }
  ~InterruptLevel() noexcept(false) {
    gAtInterruptLevel = false;
    RestoreMode(previous_);
  }
  InterruptLevel(const InterruptLevel&) = delete;
  InterruptLevel& operator=(const InterruptLevel&) = delete;

 private:
  ProcessorModeBits previous_;
};

uint32_t PendingClockBits() {
  uint32_t latched = Board::ReadClockRegister(Board::kInterrupt5StatusRegister);
  uint32_t enabled = Board::ReadClockRegister(Board::kInterrupt5EnableRegister);
  return latched & enabled & (Board::kClockRolloverBit | Board::kClockAlarmBit);
}

// The bit is cleared before the handler runs: a clock that the handler's
// own reading moves on past the next alarm latches it again, and it stays
// pending for the next safe point instead of being cleared unseen.
bool DeliverClockSource(uint32_t pending, uint32_t bit, uint32_t source) {
  if ((pending & bit) == 0) return false;
  Board::WriteClockRegister(Board::kInterrupt5StatusRegister, bit);
  if (!DeliverInterrupt(source)) ++gDelivered;  // ignored, as the default handler does
  return true;
}

// The touch converter's sources, latched again by their own handlers (a
// sampling step asks for its next reading at once): delivered until none is
// left, a bounded number of times so that a handler that keeps asking
// cannot hold the safe point for ever.
bool DeliverTouchSources() {
  bool delivered = false;
  for (uint32_t round = 0; round < kMaximumTouchDeliveries && Board::TouchInterruptPending(); ++round) {
    if (Board::TakePenDown()) {
      if (!DeliverInterrupt(kPenDownInterrupt)) ++gDelivered;
      delivered = true;
    }
    if (Board::TakeTouchReadingCompletion()) {
      if (!DeliverInterrupt(kTouchReadingInterrupt)) ++gDelivered;
      delivered = true;
    }
  }
  return delivered;
}

}  // namespace

bool RegisterHandler(uint32_t source, InterruptHandler handler, uint32_t parameter) {
  if (handler == nullptr) return false;
  if (Registration* existing = Find(source)) {
    *existing = {source, handler, parameter};
    return true;
  }
  for (Registration& entry : gHandlers) {
    if (entry.handler == nullptr) {
      entry = {source, handler, parameter};
      return true;
    }
  }
  return false;
}

void UnregisterHandler(uint32_t source, InterruptHandler handler) {
  Registration* entry = Find(source);
  if (entry != nullptr && entry->handler == handler) *entry = {};
}

bool HasHandler(uint32_t source) { return Find(source) != nullptr; }

bool AtInterruptLevel() { return gAtInterruptLevel || InExceptionHandling() != 0; }

bool DeliverInterrupt(uint32_t source) {
  Registration* entry = Find(source);
  if (entry == nullptr) return false;
  Registration call = *entry;
  ++gDelivered;
  InterruptLevel level;
  call.handler(call.parameter);
  return true;
}

bool DeliverPendingInterrupts() {
  if (InterruptsMasked() || gAtInterruptLevel || gDelivering) return false;
  uint32_t pending = PendingClockBits();
  if (pending == 0 && !Board::TouchInterruptPending()) return false;
  Delivering delivering;
  bool delivered = DeliverClockSource(pending, Board::kClockRolloverBit, kClockRolloverInterrupt);
  delivered |= DeliverClockSource(pending, Board::kClockAlarmBit, kClockAlarmInterrupt);
  delivered |= DeliverTouchSources();
  return delivered;
}

uint32_t DeliveredInterrupts() { return gDelivered; }

namespace {

constexpr uint32_t kInterrupt3Register = Board::kInterrupt1Register + 8;
constexpr uint32_t kCardSlotModulesBit = 1u << 2;
// Where the modelled breakpoint of NullHandler lies (its EPC).
constexpr uint32_t kNullHandlerTrapAddress = 0x9FC00300;

// Set once by the program; kept by restarts, like the routine table.
HandlerCaller gHandlerCaller = nullptr;
ConstantsBracket gConstantsBracket;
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

void LayOutTablesOnce() {
  if (gTablesLaidOut) return;
  gTablesLaidOut = true;
  for (uint32_t index = 0; index < kInterruptVectorCount; ++index) StoreEntry(EntryAddress(index), InitialEntry(index));
  StoreEntry(SoftwareEntryAddress(0), {kNullHandlerCode, 0});
  StoreEntry(SoftwareEntryAddress(1), {kNullHandlerCode, 0});
}

// One entry's store, inside the constants' protection bracket.
void WriteEntry(Address at, VectorEntry entry) {
  LayOutTablesOnce();
  const bool wasProtected = gConstantsBracket.unprotect != nullptr && gConstantsBracket.unprotect();
  StoreEntry(at, entry);
  if (wasProtected && gConstantsBracket.protect != nullptr) gConstantsBracket.protect();
}

void RunEntry(uint32_t index) {
  LayOutTablesOnce();
  ++gDelivered;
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
  gHandlerCaller(entry.code, entry.parameter);
  return true;
}

void SetConstantsBracket(ConstantsBracket bracket) { gConstantsBracket = bracket; }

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
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kInterrupt3Register, kCardSlotModulesBit);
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
  Board::SetInterruptsUnmaskedHook(&DeliverAtUnmask);
  RegisterHandler(kCardSlotModulesInterrupt, kHandleTundrelInterruptsCode, kCardSlotModulesInterrupt);
}

void Reset() {
  for (Registration& entry : gHandlers) entry = {};
  gAtInterruptLevel = false;
  gDelivering = false;
  gTablesLaidOut = false;
  Board::SetInterruptsUnmaskedHook(nullptr);
}

}  // namespace ExceptionServer
