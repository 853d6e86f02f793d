// The asynchronous framer on the pump side of the link layer: the line
// bits of what the client writes, read by the test's own reading of the
// character format, and what it receives of characters laid out by hand.
#include "softmodem/src/LinkLayer/Async/FramerAsync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using softmodem_command::kStartLinkLayer;

namespace {

struct Format {
  const char* name;
  uint32_t setup, dataBits, stopBits;
  int parity;  // 0 none, 1 odd, 2 even
};
const Format kFormats[] = {
    {"8N1", 0x03, 8, 1, 0}, {"7E1", 0x0A, 7, 1, 2}, {"8O2", 0x17, 8, 2, 1}, {"5N1", 0x00, 5, 1, 0}};

std::vector<int> BitsOf(const std::vector<uint8_t>& line) {
  std::vector<int> bits;
  for (uint8_t b : line)
    for (int i = 0; i < 8; ++i) bits.push_back((b >> i) & 1);
  return bits;
}

std::vector<uint8_t> BytesOf(std::vector<int> bits) {
  while (bits.size() % 8) bits.push_back(1);
  std::vector<uint8_t> line(bits.size() / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) line[i / 8] |= uint8_t(bits[i] << (i % 8));
  return line;
}

// The characters of a format, LSB first: start 0, data, parity, stops 1.
std::vector<int> CharacterBits(const Format& f, uint8_t byte, uint32_t stops) {
  std::vector<int> bits = {0};
  int ones = 0;
  for (uint32_t i = 0; i < f.dataBits; ++i) {
    bits.push_back((byte >> i) & 1);
    ones += (byte >> i) & 1;
  }
  if (f.parity) bits.push_back(f.parity == 2 ? ones & 1 : !(ones & 1));
  bits.insert(bits.end(), stops, 1);
  return bits;
}

class FramerAsyncTest : public ::testing::Test {
 protected:
  void Start(const Format& f) {
    client.Start();
    ASSERT_EQ(client.Command({kStartLinkLayer, 2, f.setup}), 1) << f.name;
  }
  std::vector<uint8_t> Line(int32_t n) {
    std::vector<uint8_t> line(size_t(n), 0);
    SoftModemEntry entry;
    EXPECT_EQ(CallSlot<DataHandler>(Slot::LinkLayerTx, n, line.data()), n);
    return line;
  }
  void Receive(std::vector<uint8_t> line) {
    SoftModemEntry entry;
    CallSlot<DataHandler>(Slot::LinkLayerRx, int32_t(line.size()), line.data());
  }
  std::vector<uint8_t> Read() {
    std::vector<uint8_t> in(4096);
    int32_t n = SoftModemRead(int32_t(in.size()), in.data());
    in.resize(size_t(n < 0 ? 0 : n));
    return in;
  }
  RecordingClient client;
};

TEST_F(FramerAsyncTest, TheLineCarriesEachCharacterThenMarks) {
  for (const Format& f : kFormats) {
    Start(f);
    const std::vector<uint8_t> data = {0x41, 0x00, 0xFF, 0x5A, 0x93};
    ASSERT_EQ(SoftModemWrite(int32_t(data.size()), data.data()), int32_t(data.size()));
    std::vector<int> expected;
    for (uint8_t b : data) {
      std::vector<int> c = CharacterBits(f, b, f.stopBits);
      expected.insert(expected.end(), c.begin(), c.end());
    }
    // Three calls of the pump; then marks only.
    std::vector<uint8_t> line;
    for (int32_t n : {3, 1, 4}) {
      std::vector<uint8_t> part = Line(n);
      line.insert(line.end(), part.begin(), part.end());
    }
    std::vector<int> bits = BitsOf(line);
    ASSERT_GE(bits.size(), expected.size()) << f.name;
    EXPECT_EQ(std::vector<int>(bits.begin(), bits.begin() + long(expected.size())), expected) << f.name;
    for (size_t i = expected.size(); i < bits.size(); ++i) EXPECT_EQ(bits[i], 1) << f.name << " bit " << i;
    EXPECT_EQ(Line(2), (std::vector<uint8_t>{0xFF, 0xFF})) << f.name;

    // The same line received after marks: the data bits of each character.
    line.insert(line.begin(), 2, 0xFF);
    Receive(line);
    std::vector<uint8_t> back = Read();
    std::vector<uint8_t> masked;
    for (uint8_t b : data) masked.push_back(uint8_t(b & ((1u << f.dataBits) - 1)));
    EXPECT_EQ(back, masked) << f.name;
  }
}

TEST_F(FramerAsyncTest, A41In8N1IsTheTenBitsOfItsCharacter) {
  Start(kFormats[0]);
  const uint8_t a = 0x41;
  ASSERT_EQ(SoftModemWrite(1, &a), 1);
  std::vector<int> bits = BitsOf(Line(2));
  EXPECT_EQ(std::vector<int>(bits.begin(), bits.begin() + 10), (std::vector<int>{0, 1, 0, 0, 0, 0, 0, 1, 0, 1}));
  EXPECT_EQ(std::vector<int>(bits.begin() + 10, bits.end()), std::vector<int>(6, 1));
}

// A character followed at once by the next start bit, its stop bit
// missing, is still taken, and so is the next; hunting passes over line
// noise before the first start bit.
TEST_F(FramerAsyncTest, ACharacterShortOfOneStopBitIsStillReceived) {
  const Format& f = kFormats[0];
  Start(f);
  std::vector<int> bits(11, 1);
  std::vector<int> first = CharacterBits(f, 0x3C, 0), second = CharacterBits(f, 0xA5, 1);
  bits.insert(bits.end(), first.begin(), first.end());
  bits.insert(bits.end(), second.begin(), second.end());
  bits.insert(bits.end(), 12, 1);
  Receive(BytesOf(bits));
  EXPECT_EQ(Read(), (std::vector<uint8_t>{0x3C, 0xA5}));
}

std::vector<int32_t> batches;
int32_t RecordBatch(int32_t count, uint8_t*) {
  batches.push_back(count);
  return count;
}

// More characters in one line call than a handler call takes come in
// several calls, none lost; the line bytes may split characters anywhere.
TEST_F(FramerAsyncTest, ManyCharactersComeInSeveralCallsNoneLost) {
  client.Start();
  ASSERT_EQ(client.Command({kStartLinkLayer, 2, 0x03}), 1);
  std::vector<int> bits(10, 1);  // marks before the first start bit
  const int kCharacters = 47;
  for (int i = 0; i < kCharacters; ++i) {
    std::vector<int> c = CharacterBits(kFormats[0], uint8_t(i * 7), 1);
    bits.insert(bits.end(), c.begin(), c.end());
  }
  bits.insert(bits.end(), 20, 1);
  std::vector<uint8_t> line = BytesOf(bits);
  Receive(line);
  EXPECT_EQ(Read().size(), size_t(kCharacters));
  // Through a handler that counts its calls: batches of at most 20.
  client.Start();
  ASSERT_EQ(client.Command({kStartLinkLayer, 2, 0x03, ClientRoutineWord(&RecordBatch), 0}), 1);
  batches.clear();
  Receive(line);
  int32_t total = 0;
  for (int32_t b : batches) {
    EXPECT_LE(b, 20);
    total += b;
  }
  EXPECT_EQ(total, kCharacters);
  EXPECT_GE(batches.size(), 3u);
}

}  // namespace
