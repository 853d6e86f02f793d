// SoundEncoder: sends a sound as WAVE audio ("audio/x-wav"): the 44-byte
// RIFF header of one 8-bit mono PCM chunk, little-endian, then the samples
// and a pad byte when their count is odd. A sound whose samples are stored
// compressed is sent expanded through its transform, with the same count.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "Communications/MailFramework/PartEncoder.h"

#define TAVEL_GENERATED_HEADER "SoundEncoder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSoundEncoderClass = SoundEncoder_;

inline constexpr uint32_t kWaveHeaderBytes = 44;
// The most samples written with one Write.
inline constexpr uint32_t kSoundPieceSamples = 256;
// What stands for samples a transform or a damaged sound does not deliver:
// the middle of the 8-bit unsigned range, silence.
inline constexpr uint8_t kSilentSample = 0x80;

// The header of `count` samples at `rate` samples a second.
std::array<uint8_t, kWaveHeaderBytes> WaveHeader(uint32_t count, uint32_t rate);

bool SoundEncoder_CanEncodePart(RAMReference part);
void SoundEncoder_EncodePart(RAMReference sound, RAMReference stream);

std::span<const SystemMethod> SoundEncoderOperations();
void InstallSoundEncoderRoutines();
