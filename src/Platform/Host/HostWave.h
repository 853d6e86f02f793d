// Wave sound data as the host's clipboard hands it over: a RIFF file of
// form "WAVE", its chunks walked to find the format and the samples.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace Host {

// Whether the bytes begin with "RIFF" and name the form "WAVE" at byte 8.
bool IsRiffWave(std::span<const uint8_t> bytes);

struct WaveFacts {
  uint32_t dataOffset = 0;  // where the samples begin, from the first byte
  uint32_t dataLength = 0;
  uint32_t sampleRate = 0;
};

// The first "fmt " and the first "data" chunk of 8-bit wave data; none when
// the data are not wave data, the format is missing, too short or not 8 bits
// a sample, or the walk ends before both chunks were seen. The walk stops at
// the end the RIFF size gives, and a chunk that claims more bytes than the
// data hold ends it too.
std::optional<WaveFacts> ParseWave(std::span<const uint8_t> bytes);

}  // namespace Host
