// The device's microphone (iMicrophone, a transient CorraSoundIn its class
// makes at boot) and the sound-input base it stands on.
//
// A recording streams 16-bit samples by the sound channel's input DMA into
// a 2048-byte locked buffer (two halves of 512 samples). At each half or
// full event the half just filled is measured (its peak steers the input
// gain: 2 steps down from 12288, 1 up below 2048), compressed through the
// sound's transformation into a scratch buffer and appended to the sound's
// data through its tracker. A chunk that would pass the size the maximum
// length gave is not written: the stop is asked for instead, and the next
// event stops the input and leaves the completion (closing the sound,
// setting its sizes, freeing the buffers) to deferred work.
//
//   flags bit 1  recording         sound     the sound being recorded
//
// Everything the events run neither allocates nor switches actors.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SoundInputDevice.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CorraSoundIn.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSoundInputDeviceClass = SoundInputDevice_;
inline constexpr ClassNumber kCorraSoundInClass = CorraSoundIn_;

extern RAMReference iMicrophone;
// Presented when a recording is asked for in low-power mode.
extern RAMReference iPowerLowCannotRecordSound;

namespace sound_input {

inline constexpr uint32_t kRawBufferBytes = 2048;
inline constexpr uint32_t kHalfSamples = 512;
inline constexpr uint32_t kRecordingFlag = 1u << 1;
inline constexpr int32_t kLoudPeak = 12288;
inline constexpr int32_t kQuietPeak = 2048;
// The I/O controller vendor whose input reads 14 bits.
inline constexpr uint32_t kNarrowInputVendor = 0x1000;
// How long a stop or a start waits for the DMA before it acts at once.
inline constexpr uint32_t kWaitLimitMilliseconds = 1000;

// Whether the telephone holds the sound hardware (the phone layer answers;
// nil: it never does).
void SetTelephoneHoldsSoundHardware(bool (*holds)());
// One step of a wait for the DMA (the tests run the board; nil: the
// scheduler runs the other actors).
void SetWaitStep(void (*step)());

// The sound DMA's input work at an event: the first half (half event) or
// the second.
void InputEvent(bool firstHalf);
// Stops a recording under way at once, keeping what it recorded (a sound
// about to play, or every sound killed, takes the codec).
void AbortRecording();

// The recorder's state, for the tests.
uint32_t ByteCount();
uint32_t SizeLimit();
uint32_t Level();
bool StopRequested();

}  // namespace sound_input

bool SoundInputDevice_RecordingResourceIsAvailable(RAMReference self);
void SoundInputDevice_Stop(RAMReference self);
bool SoundInputDevice_Recording(RAMReference self);
void SoundInputDevice_SetRecording(RAMReference self, bool recording);

uint32_t CorraSoundIn_Count(RAMReference self);
bool CorraSoundIn_RecordingResourceIsAvailable(RAMReference self);
void CorraSoundIn_StartRecording(RAMReference self, RAMReference sound, uint32_t maximum, RAMReference transform);
void CorraSoundIn_Abort(RAMReference self);
void CorraSoundIn_StopRecording(RAMReference self, RAMReference sound);
uint32_t CorraSoundIn_InputLevel(RAMReference self);
void CorraSoundIn_ReinitializeClass();
void CorraSoundIn_ResetClass();

void InstallSoundInputRoutines();
