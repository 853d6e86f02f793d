// The exception server's handler table, for the interrupts of this board.
//
// Low-level code registers a handler for an interrupt source; the board's
// sources are polled at safe points (this host has no asynchronous
// interrupts: see ProcessorMode.h) and a pending one runs its handler at
// interrupt level, that is in supervisor mode with interrupts masked and
// AtInterruptLevel() true. Handlers run one at a time: nothing is
// delivered while interrupts are masked or a handler is running.
//
// Sources of the system controller's clock (SystemControllerClock.h):
// 0x80 the counter's rollover, 0x81 its alarm. Sources of the touch
// converter (TouchConverter.h): 0x82 the pen went down, 0x83 a requested
// reading completed; their handlers may latch them again, and a safe point
// delivers them until none is pending (at most kMaximumTouchDeliveries
// rounds).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace ExceptionServer {

inline constexpr uint32_t kClockRolloverInterrupt = 0x80;
inline constexpr uint32_t kClockAlarmInterrupt = 0x81;
inline constexpr uint32_t kPenDownInterrupt = 0x82;
inline constexpr uint32_t kTouchReadingInterrupt = 0x83;
inline constexpr uint32_t kMaximumHandlers = 16;
inline constexpr uint32_t kMaximumTouchDeliveries = 256;

using InterruptHandler = void (*)(uint32_t parameter);

// A source has at most one handler; registering another replaces it. False
// when the table is full.
bool RegisterHandler(uint32_t source, InterruptHandler handler, uint32_t parameter);
// Removes the handler when it is the one registered for the source.
void UnregisterHandler(uint32_t source, InterruptHandler handler);
bool HasHandler(uint32_t source);

// True while a handler runs.
bool AtInterruptLevel();

// Runs the source's handler at interrupt level now (a test raising an
// interrupt, or a safe point that found it pending). False when the source
// has no handler. A source without a handler is ignored, as the device's
// default handler does.
bool DeliverInterrupt(uint32_t source);

// The safe point: delivers every latched and enabled board interrupt, in
// source order, unless interrupts are masked, a handler is running or a
// delivery is already under way (the end of a handler's own masked section
// does not deliver again). A clock interrupt its handler left latched is
// cleared afterwards, so one interrupt is delivered once. Answers whether
// anything was delivered.
bool DeliverPendingInterrupts();

// How many interrupts have been delivered, ever: a safe point that wants to
// know whether anything happened (at its own delivery or at one nested in
// it) compares two readings.
uint32_t DeliveredInterrupts();

// The card-slot modules' interrupt (interrupt3 bit 2) and the sources it
// fans out to: each module's pins 12, 11, 10, 3, 2 and 1 of the rising
// edge (module 1 from 160, module 2 from 172) and of the falling edge (166,
// 178), in that order.
inline constexpr uint32_t kCardSlotModulesInterrupt = 93;
inline constexpr uint32_t kCardSlot1RisingPins = 160;
inline constexpr uint32_t kCardSlot1FallingPins = 166;
inline constexpr uint32_t kCardSlot2RisingPins = 172;
inline constexpr uint32_t kCardSlot2FallingPins = 178;
inline constexpr uint16_t kCardSlotHandledPins = 0x1C0E;

// The card-slot modules' handler: acknowledges the modules' interrupt,
// runs the handler of every pending, enabled pin among the handled ones
// (which clear their own pin), clears every other pending pin and every
// pending multi-function pin, and re-arms the modules' interrupt output.
void HandleTundrelInterrupts(uint32_t parameter);
// One edge register's pending pins, from bit 15 down; `base` is the source
// of its pin 12.
void HandleTundrelIOInterrupt(uint16_t pending, uint32_t base, Address statusRegister);

// At boot: makes the end of every masked section a safe point (the board's
// unmasking hook delivers what became pending inside it), and takes the
// card-slot modules' interrupt.
void InitExceptionServer();

// No handlers and no unmasking hook (the table as at power-on).
void Reset();

}  // namespace ExceptionServer
