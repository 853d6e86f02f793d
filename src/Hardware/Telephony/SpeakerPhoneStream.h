// The speakerphone's streams on the device: the telecom, sound-out and
// sound-in DMA started together over the working record's four buffers
// (7200 samples a second, 192 bytes each), and the two interrupt handlers
// on entries 11 and 12 with the record as their parameter.
//
// The half handler acknowledges the telecom half event (interrupt1 bit 20,
// 0x00100000), waits for the sound stream's half event (bit 22,
// 0x00400000) to line the two streams up, acknowledges it and works
// samples 0-47: the block processing, then the soft modem's line handler
// on the received line samples, its tones mixed in. The full handler does
// the same with bits 19 and 21 and samples 48-95. The wait is bounded: when
// the sound event does not come within kSoundEventPolls reads, the block's
// outputs are silence, the overrun is counted and the handler returns, so
// a stopped codec cannot hold the interrupt.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace speaker_phone {

inline constexpr uint32_t kTelecomHalfAck = 0x00100000;
inline constexpr uint32_t kSoundHalfWait = 0x00400000;
inline constexpr uint32_t kTelecomFullAck = 0x00080000;
inline constexpr uint32_t kSoundFullWait = 0x00200000;
inline constexpr uint32_t kSoundEventPolls = 1000;
// 7200 samples a second in the upper 16 bits.
inline constexpr uint32_t kStreamRate = 0x1C200000;

// Stops a running telecom stream, sets the three running flags, registers
// the handlers and starts the three streams.
void StartSpeakerPhoneStreams(Board::Address record);
// Clears the flags and stops the streams.
void StopSpeakerPhoneStreams();

void SpeakerPhoneHalfInterrupt(Board::Address record);
void SpeakerPhoneFullInterrupt(Board::Address record);
// Blocks given up for want of the sound stream's event.
uint32_t SpeakerPhoneOverruns();

void InstallSpeakerPhoneStreamRoutines();

}  // namespace speaker_phone
