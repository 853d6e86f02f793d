#include "Platform/Host/HostWave.h"

#include <algorithm>
#include <cstring>

namespace Host {

namespace {

uint32_t Little32(std::span<const uint8_t> b, uint64_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t Little16(std::span<const uint8_t> b, uint64_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }

bool IsTag(std::span<const uint8_t> b, uint64_t at, const char* tag) { return std::memcmp(&b[at], tag, 4) == 0; }

// The format chunk's bytes: the sample rate at 4, the bits a sample at 14;
// a chunk too short to hold the bits cannot be shown to be 8-bit.
constexpr uint32_t kBitsPerSampleOffset = 14;
constexpr uint32_t kLeastFormatSize = kBitsPerSampleOffset + 2;
constexpr uint32_t kSampleRateOffset = 4;

}  // namespace

bool IsRiffWave(std::span<const uint8_t> bytes) {
  return bytes.size() >= 12 && IsTag(bytes, 0, "RIFF") && IsTag(bytes, 8, "WAVE");
}

std::optional<WaveFacts> ParseWave(std::span<const uint8_t> bytes) {
  if (!IsRiffWave(bytes)) return std::nullopt;
  const uint64_t end = std::min<uint64_t>(uint64_t(Little32(bytes, 4)) + 8, bytes.size());
  std::optional<uint32_t> rate;
  std::optional<WaveFacts> samples;
  for (uint64_t at = 12; at + 8 <= end;) {
    const uint32_t size = Little32(bytes, at + 4);
    const uint64_t data = at + 8;
    if (data + size > bytes.size()) return std::nullopt;
    if (!rate && IsTag(bytes, at, "fmt ")) {
      if (size < kLeastFormatSize) return std::nullopt;
      if (Little16(bytes, data + kBitsPerSampleOffset) != 8) return std::nullopt;
      rate = Little32(bytes, data + kSampleRateOffset);
    } else if (!samples && IsTag(bytes, at, "data")) {
      samples = WaveFacts{uint32_t(data), size, 0};
    }
    if (rate && samples) {
      samples->sampleRate = *rate;
      return samples;
    }
    at = data + size + (size & 1);
  }
  return std::nullopt;
}

}  // namespace Host
