// The I/O controller's sound codec as the world hears it. The sound
// channel's DMA (SibDmaEngines) moves the output buffer's 16-bit samples
// to the codec by half and full events on board time and feeds the input
// buffer from the samples a test supplies; what the speaker played can be
// written out as a WAVE file (16-bit mono PCM at the codec's nominal 11025
// samples a second), so that a person can listen to it. The file is
// written under a temporary name beside its target and renamed into place
// only when all of it is written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Board {

inline constexpr uint32_t kSoundCodecRate = 11025;
inline constexpr uint32_t kSoundWaveHeaderBytes = 44;
// The environment variable that names the file the device's sound goes to.
inline constexpr const char* kSoundWaveVariable = "TAVEL_SOUND_WAVE";

// The header of a 16-bit mono PCM WAVE file of `samples` samples.
std::array<uint8_t, kSoundWaveHeaderBytes> SoundWaveHeader(uint32_t samples, uint32_t rate);

// The whole file's bytes, little-endian samples after the header.
std::vector<uint8_t> SoundWaveBytes(std::span<const int16_t> samples, uint32_t rate);

// Writes the file: false, with the reason in `error` and no file left
// behind (the target as it was), when it cannot be written.
bool WriteSoundWave(const std::string& path, std::span<const int16_t> samples, uint32_t rate, std::string& error);

// Takes the sound output the codec played since the last take and, when
// TAVEL_SOUND_WAVE names a file, writes it there; true when nothing was
// asked for or the file was written.
bool WriteSoundOutputWave(std::string& error);

}  // namespace Board
