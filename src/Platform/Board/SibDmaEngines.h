// The serial interface bus's DMA engines: the sound channel (one output and
// one input direction) and the telecom channel (receive and transmit
// together), which move 16-bit samples between RAM buffers and the I/O
// controller chip's codecs without the processor.
//
// Each channel's rate comes from its divisor in sibControl (bits 8-14 the
// sound divisor, bits 16-22 the telecom one): the bus's rate clock of
// 288,000 Hz over divisor + 1, so 39 gives 7200 samples a second and 25
// gives 11,076. Time is the virtual clock's: the samples due since a
// channel started are floor(ticks × 288,000 / (32,768 × (divisor + 1))),
// worked off whenever the clock moves on, a bus frame passes or a register
// of the engines is read or written.
//
// A direction runs while the bus runs (masterClock bit 11 and sibControl
// bit 0), its channel is on in sibControl (bit 4 sound, bit 5 telecom) and
// its sibDMA bit is set (16 sound out, 17 sound in, 0 telecom receive, 1
// telecom transmit). Each time a direction starts running it starts at its
// buffer's first byte, one sample period before its first sample moves. The buffer
// addresses are the controller's (sibSoundTxStart, sibSoundRxStart,
// sibTelRxStart, sibTelTxStart): below 0x20000000 a physical RAM address,
// from 0x40000000 to 0x7FFFFFFF the space's address plus 0x40000000, from
// 0xC0000000 up the space's address itself. sibSize holds each buffer's
// size in bytes − 1 (telecom bits 2-13, sound bits 18-29).
//
// When the position reaches the buffer's half the channel's half event
// latches in interrupt1 (bit 22 sound, 20 telecom), at its end the full
// event (21, 19) and the position wraps to the start: the buffers loop
// until software stops them. An event that finds its bit still latched
// (the last one was not acknowledged in time: the software was late to
// refill or to take a half) is counted as missed; the engine moves on
// regardless, playing stale samples or overwriting untaken ones. A
// channel's two directions keep their own positions, but its events come
// from one of them: the output (sound out, telecom transmit) while it runs,
// else the input.
//
// What the engines move to and from the world: the sound output and the
// telecom transmit samples are captured in order (the speaker's and the
// line's), the sound input and the telecom receive take the samples a test
// supplied, in order, and silence (0) after them. A sample whose address
// is no committed RAM is not moved (an input sample is dropped, an output
// one goes out as 0) and counted as a bus fault, never a crash.
#pragma once

#include <cstdint>
#include <vector>

namespace Board {

inline constexpr uint32_t kSibRateClockHz = 288000;

inline constexpr uint32_t kSibSizeRegister = 96;
inline constexpr uint32_t kSibSoundRxStartRegister = 100;
inline constexpr uint32_t kSibSoundTxStartRegister = 104;
inline constexpr uint32_t kSibTelRxStartRegister = 108;
inline constexpr uint32_t kSibTelTxStartRegister = 112;
inline constexpr uint32_t kSibDmaRegister = 144;

inline constexpr uint32_t kSibSoundChannelBit = 1u << 4;   // of sibControl
inline constexpr uint32_t kSibTelecomChannelBit = 1u << 5;  // of sibControl
inline constexpr uint32_t kSibTelecomReceiveDmaBit = 1u << 0;  // of sibDMA
inline constexpr uint32_t kSibTelecomTransmitDmaBit = 1u << 1;
inline constexpr uint32_t kSibSoundOutDmaBit = 1u << 16;
inline constexpr uint32_t kSibSoundInDmaBit = 1u << 17;
inline constexpr uint32_t kSibSoundHalfBit = 1u << 22;  // of interrupt1
inline constexpr uint32_t kSibSoundFullBit = 1u << 21;
inline constexpr uint32_t kSibTelecomHalfBit = 1u << 20;
inline constexpr uint32_t kSibTelecomFullBit = 1u << 19;

enum class SibDmaDirection : uint32_t { kSoundOut, kSoundIn, kTelecomReceive, kTelecomTransmit };
inline constexpr uint32_t kSibDmaDirections = 4;

// Samples a second at a divisor (0-127): 288,000 / (divisor + 1), truncated.
constexpr uint32_t SibDmaSampleRate(uint32_t divisor) { return kSibRateClockHz / ((divisor & 0x7F) + 1); }
// The samples due `ticks` of the virtual clock after a start at `divisor`.
constexpr uint64_t SibDmaSamplesIn(uint64_t ticks, uint32_t divisor) {
  const uint64_t per = uint64_t(32768) * ((divisor & 0x7F) + 1);
  return ticks / per * kSibRateClockHz + ticks % per * kSibRateClockHz / per;
}

// Works the engines off up to the virtual clock's present (or the given)
// tick: the clock, the bus's frames and the register accesses call it.
void RunSibDmaEngines();
// No direction runs and none is asked for in sibDMA.
bool SibDmaEnginesIdle();
void RunSibDmaEnginesTo(uint64_t tick);

// The ticks from now until the next half or full event of a running
// channel whose event is enabled in interrupt1Enable (what a doze may wait
// for); UINT64_MAX when none can come.
uint64_t TicksUntilSibDmaEvent();

// The world's side of the codecs.
void SetSibDmaInput(SibDmaDirection direction, std::vector<int16_t> samples);
// The samples captured since the last take (output directions).
std::vector<int16_t> TakeSibDmaOutput(SibDmaDirection direction);
// Samples moved by a direction since power-on; events found still latched.
uint64_t SibDmaSamplesMoved(SibDmaDirection direction);
uint32_t SibDmaMissedEvents(SibDmaDirection direction);
uint32_t SibDmaBusFaults();
// The direction's position in its buffer, in bytes.
uint32_t SibDmaPosition(SibDmaDirection direction);

// At power-on: nothing runs, nothing is captured or supplied.
void ResetSibDmaEngines();

}  // namespace Board
