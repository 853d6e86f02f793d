/*
 * Builds a WAVE image in memory and puts it on disk in one step. The header and the samples go
 * through the same little-endian writer into one byte vector, which is written to a temporary file
 * and then renamed over the target. The environment-driven entry point feeds that path from the
 * DMA output.
 */
#include "Platform/Board/SoundCodec.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "Platform/Board/SibDmaEngines.h"

namespace Board {

namespace {

// Shifts rather than copies, so the host's byte order doesn't matter: 11025 (0x2B11) in 4 bytes
// gives 11 2B 00 00.
void PutLittle(uint8_t* at, uint32_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

std::array<uint8_t, kSoundWaveHeaderBytes> SoundWaveHeader(uint32_t samples, uint32_t rate) {
  std::array<uint8_t, kSoundWaveHeaderBytes> h{};
  auto tag = [&h](uint32_t at, const char* four) {
    for (uint32_t i = 0; i < 4; ++i) h[at + i] = uint8_t(four[i]);
  };
  const uint32_t data = samples * 2;
  tag(0, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size: 3 samples give data 6 and 42 here, for a
  // 50-byte file.
  PutLittle(&h[4], data + 36, 4);
  tag(8, "WAVE");
  tag(12, "fmt ");
  PutLittle(&h[16], 16, 4);
  PutLittle(&h[20], 1, 2);  // PCM
  PutLittle(&h[22], 1, 2);  // mono
  PutLittle(&h[24], rate, 4);
  PutLittle(&h[28], rate * 2, 4);  // bytes a second
  PutLittle(&h[32], 2, 2);         // bytes a frame
  PutLittle(&h[34], 16, 2);        // bits a sample
  tag(36, "data");
  PutLittle(&h[40], data, 4);
  return h;
}

std::vector<uint8_t> SoundWaveBytes(std::span<const int16_t> samples, uint32_t rate) {
  const auto header = SoundWaveHeader(uint32_t(samples.size()), rate);
  std::vector<uint8_t> bytes(header.begin(), header.end());
  bytes.resize(kSoundWaveHeaderBytes + samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) PutLittle(&bytes[kSoundWaveHeaderBytes + 2 * i], uint16_t(samples[i]), 2);
  return bytes;
}

bool WriteSoundWave(const std::string& path, std::span<const int16_t> samples, uint32_t rate, std::string& error) {
  const std::vector<uint8_t> bytes = SoundWaveBytes(samples, rate);
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  std::error_code ignored;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so a late write failure shows in the test below,
    // before the rename.
    out.close();
    if (!out) {
      error = temporary + ": cannot write";
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code failed;
  std::filesystem::rename(temporary, path, failed);
  if (failed) {
    error = path + ": " + failed.message();
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  return true;
}

bool WriteSoundOutputWave(std::string& error) {
  const char* path = std::getenv(kSoundWaveVariable);
  // Returns before the take, so an unset or empty variable leaves the output untaken.
  if (path == nullptr || *path == 0) return true;
  return WriteSoundWave(path, TakeSibDmaOutput(SibDmaDirection::kSoundOut), kSoundCodecRate, error);
}

}  // namespace Board
