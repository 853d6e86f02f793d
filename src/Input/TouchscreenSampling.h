// The touch screen's sampling at interrupt time: the touch queue of 16
// strokes, each a ring of 32 samples, filled through the I/O controller's
// command engine (Hardware/Basics/SibServerCorra.h).
//
// The pen's edge on the chip's pin 12 (its one-shot touch interrupt) starts
// sampling. Each sampling step either asks the engine for a touch sample
// (its six converter readings) or takes the sample it completed: the
// pressure test (the average of the four pressure values, or 0 when any
// fails the threshold) and a spike filter per coordinate decide whether the
// sample is valid. The first valid sample starts a stroke and wakes the
// user actor; later ones are pushed into the stroke's ring, one every 5 ms
// (10 ms while 16 or more wait unread), through the kernel's interrupt-time
// timer. After 10 invalid readings in a row the stroke ends, and after 81
// at pen-down sampling gives up; both arm the touch interrupt again and
// wait for the next pen-down.
//
// Nothing here allocates: a reader that falls behind finds its stroke's
// ring compacted (the oldest sample, then 15 averaged pairs) instead of
// losing the stroke. Actor-level code locks a stroke (flag 0x01) while it
// reads it; interrupt-level code never reuses a locked stroke.
#pragma once

#include <cstdint>

#include "Input/TouchQueueRecords.h"
#include "Platform/Board/TouchConverter.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint8_t kWaitingForPenDown = 0x7F;
inline constexpr uint8_t kLookingForStrokeStart = 0;
inline constexpr uint8_t kStrokeInProgress = 0x80;

inline constexpr uint16_t kStrokeInUse = 0x80;
inline constexpr uint16_t kStrokeInputCreated = 0x40;
inline constexpr uint16_t kStrokeEnded = 0x02;
inline constexpr uint16_t kStrokeLocked = 0x01;

inline constexpr uint32_t kInvalidReadingsEndingAStroke = 10;
inline constexpr uint32_t kInvalidReadingsAtPenDown = 81;
inline constexpr uint16_t kSamplePeriod = 5;
inline constexpr uint16_t kSlowSamplePeriod = 10;
inline constexpr uint16_t kNoSpikeHistory = 0xFFFF;

// The touch queue (read-only for tests and the server's actor-level half);
// nil until the touch server's first class reset made it.
TouchQueueView TheTouchQueue();
uint16_t TouchSamplePeriod();

// The pressure of a reading against a threshold on this converter: the
// average of the four pressure values, 0 when any fails the threshold
// (vendor 2: each must be at most the threshold, others at least).
uint32_t ReadingPressure(const Board::TouchReading& reading, uint16_t threshold);

// The class's reset at every boot: makes the queue's block at the boot's
// first reset, clears it and the history, makes the sample timer (a
// transient Timer) and waits for pen-down, through the command engine that
// the I/O controller's server class brought up.
void ResetTouchQueue();
// For a harness without a heap: the queue in a block the caller made (of
// TouchQueueView::size bytes at least), cleared, with no sample timer.
void UseTouchQueueBlock(Address block);
// Back to waiting for pen-down: a current stroke ends and the touch
// interrupt is armed again with its handler.
void ResetToWaitingForPenDown();

// The handlers, at interrupt level.
void TouchPenDown();
void TouchSamplingStep(const Board::TouchReading* reading);

// Actor level. The stroke of an input (index, or kNoStroke), and the lock
// around reading it (flag changes with interrupts masked).
int32_t StrokeOfInput(RAMReference input);
void LockStroke(int32_t index);
void UnlockStroke(int32_t index);
// Takes the oldest waiting sample of a stroke (false when none waits).
bool PullStrokeSample(int32_t index, TouchSample& sample);
// The flags and the input of a stroke, changed with interrupts masked.
void SetStrokeFlags(int32_t index, uint16_t set, uint16_t clear);
void SetStrokeInput(int32_t index, RAMReference input);
TouchStrokeView StrokeAt(int32_t index);

// The sample timer's routine and the handlers' entry under their code words.
void InstallTouchSamplingRoutines();
