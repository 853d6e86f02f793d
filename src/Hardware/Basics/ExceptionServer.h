// The exception server: the handler tables of the board's interrupt
// sources. The dispatcher (ExceptionServerOstra.h) runs a table entry when
// its source fires at one of the board's interrupt points
// (Platform/Board/InterruptPoints.h); nothing else delivers interrupts.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace ExceptionServer {

// True while a dispatched handler runs (an interrupt frame is on the
// hardware exception stack).
bool AtInterruptLevel();

// How many handlers the tables have run, ever: code that waits for an
// interrupt (a doze) compares two readings.
uint32_t DeliveredInterrupts();

// The handler tables. One entry per interrupt source of the system
// controller's five status registers (entry 32·k + i serves bit 31 − i of
// interrupt(k+1)) and of the card-slot modules' pins (160 to 183), then one
// per software interrupt (low 0, high 1). An entry is {code word,
// parameter}: the code word is the index of the handler's native routine,
// called with the parameter as its only argument; 0 switches the source off
// when it fires. The tables live in low memory right after the constants
// (1472 + 16 bytes do not fit in their 1024, which hold the vectors and the
// vault), inside the write protection that covers both, and every store
// into them, the first layout of a boot included, is made between
// UnprotectConstants and ProtectConstants (ConstantsBracket): the board
// refuses any other. Each boot starts from the initial
// tables: NullHandler with the entry's own index (0 for the software
// entries), EarlyPwrOKTransition at 134 and 135.
inline constexpr uint32_t kInterruptVectorCount = 184;
inline constexpr uint32_t kVectorEntrySize = 8;
inline constexpr Address kInterruptVectorsAddress = Board::kConstantsBase + Board::kConstantsSize;
inline constexpr Address kSoftwareInterruptVectorsAddress =
    kInterruptVectorsAddress + kInterruptVectorCount * kVectorEntrySize;
// What the constants' write protection covers: the constants and these
// tables, as one region of the power-of-two size on its own boundary that
// the break module takes.
inline constexpr uint32_t kProtectedConstantsSize = 0x1000;
static_assert(kSoftwareInterruptVectorsAddress + 2 * kVectorEntrySize <= Board::kConstantsBase + kProtectedConstantsSize);
static_assert(Board::kConstantsBase.Value() % kProtectedConstantsSize == 0);
inline constexpr uint32_t kSoftwareLowInterrupt = 0;
inline constexpr uint32_t kSoftwareHighInterrupt = 1;
inline constexpr uint32_t kPowerGoodTransitionEntry = 134;
inline constexpr uint32_t kPowerLostTransitionEntry = 135;

// Native routine code words have bit 28 set. The three routines of the
// initial tables (provisional indices, until the system image names them).
inline constexpr uint32_t kSystemRoutineCodeBit = 1u << 28;
inline constexpr uint32_t kNullHandlerCode = kSystemRoutineCodeBit | 8000;
inline constexpr uint32_t kEarlyPwrOKTransitionCode = kSystemRoutineCodeBit | 8001;
inline constexpr uint32_t kHandleTundrelInterruptsCode = kSystemRoutineCodeBit | 8002;

struct VectorEntry {
  uint32_t code = 0;
  uint32_t parameter = 0;
  bool operator==(const VectorEntry&) const = default;
};

// False, changing nothing, for an index past the table (the class
// operations raise iCannotFindIndex then).
bool RegisterHandler(uint32_t index, uint32_t code, uint32_t parameter);
// The entry becomes {NullHandler, 0}.
bool UnregisterHandler(uint32_t index);
bool RegisteredHandler(uint32_t index, VectorEntry& entry);
// The entry as it stands (index below kInterruptVectorCount).
VectorEntry InterruptVector(uint32_t index);
// A non-zero `which` is the software-high entry, zero the software-low one.
void RegisterSWIntHandler(uint8_t which, uint32_t code, uint32_t parameter);
void UnregisterSWIntHandler(uint8_t which);
VectorEntry SoftwareInterruptHandler(uint8_t which);

// The routine that runs a table entry's code word with its parameter: the
// core sets the native routine table's (a test its own). Without one no
// handler can run, and a source that fires is treated as unexpected.
using HandlerCaller = void (*)(uint32_t code, uint32_t parameter);
void SetHandlerCaller(HandlerCaller caller);
// Runs the entry's handler through the caller; false when there is none.
bool CallHandler(VectorEntry entry);

// The write-protection bracket around the tables' stores: `unprotect`
// answers whether protection was on, and `protect` is called after the
// store only then. The core sets the protection server's intrinsics; nil:
// no protection to lift.
struct ConstantsBracket {
  bool (*unprotect)() = nullptr;
  void (*protect)() = nullptr;
};
void SetConstantsBracket(ConstantsBracket bracket);

// What the initialisation drops of the input system: its semaphore, which
// lives in the core above this layer; the core sets the routine that nils
// it (nil: nothing to drop).
using InputSemaphoreDrop = void (*)();
void SetInputSemaphoreDrop(InputSemaphoreDrop drop);

// The vault's installHardwareExceptionVectorsHook, when non-zero, installs
// the vectors in place of InstallHardwareExceptionVectors. It is the
// address of a transition vector, which the core's routine calls (its code
// word with its global pointer); nil: no hook can be called, so the vectors
// are installed as without one.
using TransitionVectorCaller = void (*)(Address vector);
void SetTransitionVectorCaller(TransitionVectorCaller caller);
// Calls the transition vector at `vector` through the core's routine; false
// (nothing called) while no routine is set.
bool CallTransitionVector(Address vector);

// The table's NullHandler: a breakpoint trap (code 6 in the trap word) with
// the entry's index as the argument; the exception goes to the monitor.
void NullHandler(uint32_t index);

// The card-slot modules' interrupt (interrupt3 bit 2, entry 93) and the
// entries it fans out to: each module's pins 12, 11, 10, 3, 2 and 1 of the
// rising edge (module 1 from 160, module 2 from 172) and of the falling
// edge (166, 178), in that order.
inline constexpr uint32_t kCardSlotModulesInterrupt = 93;
inline constexpr uint32_t kCardSlot1RisingPins = 160;
inline constexpr uint32_t kCardSlot1FallingPins = 166;
inline constexpr uint32_t kCardSlot2RisingPins = 172;
inline constexpr uint32_t kCardSlot2FallingPins = 178;
inline constexpr uint16_t kCardSlotHandledPins = 0x1C0E;

// The card-slot modules' handler: acknowledges the modules' interrupt,
// runs the table entry of every pending, enabled pin among the handled
// ones (their handlers clear their own pin), clears every other pending pin
// and every pending multi-function pin, and re-arms the modules' interrupt
// output.
void HandleTundrelInterrupts(uint32_t parameter);
// One edge register's pending pins, from bit 15 down; `base` is the entry
// of its pin 12.
void HandleTundrelIOInterrupt(uint16_t pending, uint32_t base, Address statusRegister);

// At boot, in supervisor mode and masked: clears the code of the UART A
// break's entry (35), drops the input semaphore, installs the dispatcher
// at the exception vector with interrupt6 held at 0 and flushes the
// instruction cache once more, tells the monitor to drop its normal
// interrupt hook, and gives entry 93 to the card-slot modules' handler.
inline constexpr uint32_t kUartABreakEntry = 35;
void InitExceptionServer();

// The tables as a boot finds them.
void Reset();

}  // namespace ExceptionServer
