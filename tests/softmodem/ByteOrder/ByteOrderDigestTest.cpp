// Fixed V.21, V.22bis, V.27ter and V.29 exchanges, a dialling and a
// caller-ID message, the two modems wired to each other
// without a line model: the digest of every transmitted sample and of both
// final blocks is pinned, so that a build in the other byte order (or any change of the
// modem's arithmetic) that moves a single bit shows. The test is alone in
// its program, so the client routine words it registers (which the blocks
// hold) are the same in every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "softmodem/LineHarness/PrbsData.h"
#include "softmodem/Support/CallerIDRecorder.h"
#include "softmodem/Support/RecordingClient.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

namespace {

PrbsSource gSources[2];
template <int Side>
int32_t GiveData(int32_t count, uint8_t* bytes) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = gSources[Side].NextByte();
  return count;
}
int32_t Discard(int32_t count, uint8_t*) { return count; }

class Digest {
 public:
  void Add(uint8_t byte) {
    value_ ^= byte;
    value_ *= 0x100000001B3ull;
  }
  // Samples enter in the device's order, high byte first.
  void Add(const std::vector<int16_t>& samples) {
    for (int16_t s : samples) {
      Add(uint8_t(uint16_t(s) >> 8));
      Add(uint8_t(s));
    }
  }
  uint64_t Value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

// Two modems wired to each other for a number of blocks: the digest of
// every transmitted sample and of both final blocks.
uint64_t Exchange(uint32_t modulation, uint32_t rates, uint32_t features, uint32_t demodCapabilities, int blocks) {
  for (PrbsSource& s : gSources) s = {};
  RecordingClient a, b;
  a.Start();
  b.Start();
  uint32_t discard = ClientRoutineWord(&Discard);
  a.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, discard, ClientRoutineWord(&GiveData<0>)});
  b.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, discard, ClientRoutineWord(&GiveData<1>)});
  a.Command({softmodem_command::kStartData, 1, modulation, 0, rates, features, demodCapabilities});
  b.Command({softmodem_command::kStartData, 0, modulation, 0, rates, features, demodCapabilities});
  std::vector<int16_t> rxA(48, 0), rxB(48, 0), txA(48), txB(48);
  Digest digest;
  for (int block = 0; block < blocks; ++block) {
    a.Run(rxA, txA);
    b.Run(rxB, txB);
    digest.Add(txA);
    digest.Add(txB);
    rxB = txA;
    rxA = txB;
  }
  for (RecordingClient* c : {&a, &b}) {
    for (uint32_t i = 0; i < SoftModemGetMemorySize(); ++i) digest.Add(c->Block()[i]);
  }
  return digest.Value();
}

// One fax phase, A sending and B receiving, wired without a line model.
uint64_t FaxExchange(uint32_t modulation, uint32_t rates, uint32_t features, int blocks) {
  for (PrbsSource& s : gSources) s = {};
  RecordingClient a, b;
  a.Start();
  b.Start();
  uint32_t discard = ClientRoutineWord(&Discard);
  a.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, discard, ClientRoutineWord(&GiveData<0>)});
  b.Command({softmodem_command::kStartLinkLayer, 1, 0xFF, discard, ClientRoutineWord(&GiveData<1>)});
  a.Command({softmodem_command::kStartFax, 0, modulation, 0, rates, features, 0x300});
  b.Command({softmodem_command::kStartFax, 1, modulation, 0, rates, features, 0x300});
  std::vector<int16_t> rxA(48, 0), rxB(48, 0), txA(48), txB(48);
  Digest digest;
  for (int block = 0; block < blocks; ++block) {
    a.Run(rxA, txA);
    b.Run(rxB, txB);
    digest.Add(txA);
    rxB = txA;
  }
  for (RecordingClient* c : {&a, &b}) {
    for (uint32_t i = 0; i < SoftModemGetMemorySize(); ++i) digest.Add(c->Block()[i]);
  }
  return digest.Value();
}

TEST(ByteOrderDigest, AFixedV21ExchangeGivesThePinnedDigest) {
  EXPECT_EQ(Exchange(0x10, 0x4, 0, 0, 600), 0xe31fd79b936bc8dcull);
}

// Ten seconds of V.22bis: the handshake, training at both rates and data.
TEST(ByteOrderDigest, AFixedV22bisExchangeGivesThePinnedDigest) {
  EXPECT_EQ(Exchange(0x20, 0x30, 0x10, 0x300, 1500), 0xfc5071f28a8124c0ull);
}

// Four seconds of a V.27ter phase at 4800 bit/s: the leading tone, the
// training and data.
TEST(ByteOrderDigest, AFixedV27terExchangeGivesThePinnedDigest) {
  EXPECT_EQ(FaxExchange(0x1000, 0x40, 0x100, 600), 0x741f5e250420e520ull);
}

// Four seconds of a V.29 phase at 9600 bit/s: the training and data.
TEST(ByteOrderDigest, AFixedV29ExchangeGivesThePinnedDigest) {
  EXPECT_EQ(FaxExchange(0x2000, 0x100, 0, 600), 0x42d7a3d255ec627full);
}

// The client words every exchange registers, in one order whichever test
// runs first.
void RegisterTheDataHandlers() {
  RecordingClient::StatusHandlerWord();
  ClientRoutineWord(&Discard);
  ClientRoutineWord(&GiveData<0>);
  ClientRoutineWord(&GiveData<1>);
}

// Adds the client's records; true when one has the code and first word.
bool AddStatuses(Digest& digest, RecordingClient& c, int32_t code = -1, uint32_t first = 0) {
  bool seen = false;
  for (const StatusRecord& r : c.TakeOwnStatuses()) {
    seen = seen || (r.code == code && r.first == first);
    for (uint32_t w : {uint32_t(r.code), r.first, r.second}) {
      for (int shift = 24; shift >= 0; shift -= 8) digest.Add(uint8_t(w >> shift));
    }
  }
  return seen;
}

// Five seconds of dialling "9,W5" (tones, a pause, a wait for the dial
// tone) against a modem that sends dial tone and listens.
TEST(ByteOrderDigest, AFixedDiallingGivesThePinnedDigest) {
  RegisterTheDataHandlers();
  static const char kNumber[] = "9,W5";
  uint64_t address = uint64_t(uintptr_t(kNumber));
  RecordingClient a, b;
  a.Start();
  b.Start();
  a.Command({softmodem_command::kDial, uint32_t(address >> 32), uint32_t(address), 0, 0, 0, 0, 0, 0, 0x7});
  b.Command({softmodem_command::kStartCallProgressMonitor, 0x1, 0, 0});
  b.Command({softmodem_command::kStartTone, 10000, 350, 440, 2000, 2000});
  std::vector<int16_t> rxA(48, 0), rxB(48, 0), txA(48), txB(48);
  Digest digest;
  bool dialled = false;
  for (int block = 0; block < 750; ++block) {
    a.Run(rxA, txA);
    b.Run(rxB, txB);
    digest.Add(txA);
    digest.Add(txB);
    rxB = txA;
    rxA = txB;
    dialled = AddStatuses(digest, a, 66, 0) || dialled;
    AddStatuses(digest, b);
  }
  EXPECT_TRUE(dialled);
  for (RecordingClient* c : {&a, &b}) {
    for (uint32_t i = 0; i < SoftModemGetMemorySize(); ++i) digest.Add(c->Block()[i]);
  }
  EXPECT_EQ(digest.Value(), 0x66153628e3bd3d0cull);
}

// A multiple caller-ID message sent by one modem and decoded by the other.
TEST(ByteOrderDigest, AFixedCallerIDMessageGivesThePinnedDigest) {
  RegisterTheDataHandlers();
  std::vector<uint8_t> message = {0x80, 27, 1, 8, '0', '1', '0', '2', '1', '2', '3', '4', 3, 7, '5', '5', '5',
                                  '1', '2', '1', '2', 7, 6, 'L', 'E', 'E', ' ', 'A', 'N'};
  SetCallerIDLineToSend(CallerIDLine(40, 25, WithSum(message)));
  RecordingClient a, b;
  a.Start();
  b.Start();
  a.Command({softmodem_command::kStartLinkLayer, 1, 0, 0, ClientRoutineWord(&GiveCallerIDLine)});
  a.Command({softmodem_command::kStartADSI, 0});
  b.Command({softmodem_command::kStartLinkLayer, 1, 0, ClientRoutineWord(&Discard), 0});
  b.Command({softmodem_command::kStartCallerID, 1});
  std::vector<int16_t> rx(48, 0), rxB(48, 0), txA(48), txB(48);
  Digest digest;
  bool decoded = false;
  for (int block = 0; block < 150; ++block) {
    a.Run(rx, txA);
    b.Run(rxB, txB);
    digest.Add(txA);
    rxB = txA;
    decoded = AddStatuses(digest, b, 72, 6) || decoded;
  }
  EXPECT_TRUE(decoded);
  for (RecordingClient* c : {&a, &b}) {
    for (uint32_t i = 0; i < SoftModemGetMemorySize(); ++i) digest.Add(c->Block()[i]);
  }
  EXPECT_EQ(digest.Value(), 0xca3835d1b3688791ull);
}

}  // namespace
