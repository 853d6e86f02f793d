#include "Platform/Host/HostWave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Little-endian words of a RIFF file.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutBytes(std::vector<uint8_t>& b, std::initializer_list<uint8_t> bytes) {
  for (uint8_t byte : bytes) b.push_back(byte);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

// RIFF, its size, WAVE; a 16-byte PCM format chunk (1 channel, the rate,
// the bits a sample); an odd chunk; the data chunk.
std::vector<uint8_t> Wave(uint16_t bits, uint32_t rate, uint32_t dataLength) {
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  PutBytes(b, {1, 0, 1, 0});  // PCM, one channel
  Put32(b, rate);
  Put32(b, rate * bits / 8);
  PutBytes(b, {uint8_t(bits / 8), 0, uint8_t(bits), 0});
  PutTag(b, "note");
  Put32(b, 3);
  PutBytes(b, {'a', 'b', 'c', 0});  // padded to an even size
  PutTag(b, "data");
  Put32(b, dataLength);
  for (uint32_t i = 0; i < dataLength; ++i) b.push_back(uint8_t(0x80 + i));
  const uint32_t riff = uint32_t(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = uint8_t(riff >> (8 * i));
  return b;
}


TEST(HostWaveTest, EightBitWaveDataGiveTheirRateAndSamples) {
  const std::vector<uint8_t> b = Wave(8, 11025, 5);
  ASSERT_TRUE(Host::IsRiffWave(b));
  const std::optional<Host::WaveFacts> facts = Host::ParseWave(b);
  ASSERT_TRUE(facts.has_value());
  // 12 (RIFF header) + 24 (format) + 12 (the padded odd chunk) + 8.
  EXPECT_EQ(facts->dataOffset, 56u);
  EXPECT_EQ(facts->dataLength, 5u);
  EXPECT_EQ(facts->sampleRate, 11025u);
}

TEST(HostWaveTest, DataThatAreNotEightBitWaveAreRefused) {
  std::vector<uint8_t> notWave = Wave(8, 8000, 4);
  notWave[8] = 'A';  // form "AAVE"
  std::vector<uint8_t> shortFormat = Wave(8, 8000, 4);
  shortFormat[16] = 14;  // a format chunk of 14 bytes has no room for the bits a sample
  std::vector<uint8_t> noData = Wave(8, 8000, 4);
  noData[48] = 'D';  // "Data" is not "data"
  std::vector<uint8_t> truncated = Wave(8, 8000, 40);
  truncated.resize(truncated.size() - 10);  // the RIFF size and the data chunk claim more than is there
  std::vector<uint8_t> hugeChunk = Wave(8, 8000, 4);
  hugeChunk[40] = 0xF0, hugeChunk[41] = 0xFF, hugeChunk[42] = 0xFF, hugeChunk[43] = 0x7F;  // the odd chunk's size
  std::vector<uint8_t> shortRiff = Wave(8, 8000, 4);
  shortRiff[4] = 40, shortRiff[5] = 0;  // the RIFF ends before the data chunk
  const std::vector<std::vector<uint8_t>> cases = {Wave(16, 22050, 8), notWave,   shortFormat, noData,
                                                   truncated,           hugeChunk, shortRiff,   {'R', 'I', 'F', 'F'}};
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(Host::ParseWave(cases[i]).has_value()) << i;
  EXPECT_FALSE(Host::IsRiffWave(notWave));
}

}  // namespace
