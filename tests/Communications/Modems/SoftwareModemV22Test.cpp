// A data call of the software modem against an independent far modem:
// spandsp's V.22bis answerer at 8000 samples a second, through the
// oracle's resampler both ways, behind a line that gives dial tone until
// the digits start, rings for a second after the last one and answers
// with 2100 Hz before its modem starts. The far end frames its bytes
// asynchronously (start bit, eight data bits, stop bit) as the modem's
// asynchronous link layer does. Without spandsp the test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "SoftwareModemWorld.h"

#if TAVEL_TEST_SPANDSP
extern "C" {
#include <spandsp.h>
}

#include "softmodem/Oracle/Resampler.h"
#endif

namespace {

using softmodem_world::gModemWorld;

#if TAVEL_TEST_SPANDSP

uint8_t OursAt(uint32_t i) { return uint8_t(i * 7 + 3 + (i >> 8)); }
uint8_t TheirsAt(uint32_t i) { return uint8_t(i * 13 + 101 + (i >> 9)); }

// The far end's asynchronous framing over spandsp's bits.
struct AsyncEnd {
  std::deque<uint8_t> toSend;
  std::vector<uint8_t> received;
  uint32_t sendBit = 0;  // 0: idle; 1..10 within a character
  uint16_t sendShift = 0;
  int receiveBit = -1;   // -1: hunting for a start bit
  bool heardData = false;
  uint8_t receiveShift = 0;

  int NextBit() {
    if (sendBit == 0) {
      // The far end answers the modem's data: it starts once it has heard
      // the first two bytes of it (the modem writes only once connected;
      // before that come LAPM's detection patterns when it asks for LAPM).
      if (toSend.empty() || !heardData) return 1;
      sendShift = uint16_t(0x200 | (toSend.front() << 1));  // start 0, data, stop 1
      toSend.pop_front();
    }
    const int bit = (sendShift >> sendBit) & 1;
    sendBit = sendBit == 9 ? 0 : sendBit + 1;
    return bit;
  }
  void TakeBit(int bit) {
    if (bit < 0) return;  // a status, not data
    bit &= 1;
    if (receiveBit < 0) {
      if (bit == 0) receiveBit = 0;
      return;
    }
    if (receiveBit < 8) {
      receiveShift = uint8_t(receiveShift >> 1 | (bit << 7));
      ++receiveBit;
      return;
    }
    if (bit == 1) received.push_back(receiveShift);
    const size_t n = received.size();
    if (n >= 2 && received[n - 2] == OursAt(0) && received[n - 1] == OursAt(1)) heardData = true;
    receiveBit = -1;
  }
};
int FarGivesBit(void* user) { return static_cast<AsyncEnd*>(user)->NextBit(); }
void FarTakesBit(void* user, int bit) { static_cast<AsyncEnd*>(user)->TakeBit(bit); }

std::vector<int16_t> Samples(const std::vector<double>& x) {
  std::vector<int16_t> out(x.size());
  for (size_t i = 0; i < x.size(); ++i) out[i] = int16_t(std::clamp(std::lround(x[i]), -32768L, 32767L));
  return out;
}

class V22bisFarEnd : public telephony::TelephoneLine {
 public:
  enum class Phase { kDialTone, kDialing, kRinging, kAnswerTone, kModem };

  explicit V22bisFarEnd(uint32_t bytes) {
    modem_ = v22bis_init(nullptr, 2400, V22BIS_GUARD_TONE_NONE, 0, &FarGivesBit, &end, &FarTakesBit, &end);
    tone_ = modem_connect_tones_tx_init(nullptr, MODEM_CONNECT_TONES_ANS);
    for (uint32_t i = 0; i < bytes; ++i) end.toSend.push_back(TheirsAt(i));
  }
  ~V22bisFarEnd() override {
    v22bis_free(modem_);
    modem_connect_tones_tx_free(tone_);
  }
  void Exchange(uint64_t, uint32_t count, int16_t* received, const int16_t* sent) override {
    double energy = 0;
    for (uint32_t i = 0; i < count; ++i) energy += double(sent[i]) * sent[i];
    ++blocks_;
    // The stream's first block hands back what was last sent before it
    // started (the previous call's): it is not this call's.
    const bool sending = blocks_ > 1 && energy > 10000.0 * count;
    // The phases, on the modem's clock (150 blocks a second).
    if (phase == Phase::kDialTone && sending) phase = Phase::kDialing;
    if (phase == Phase::kDialing) {
      if (sending) quietBlocks_ = 0;
      else if (++quietBlocks_ > 60) {
        phase = Phase::kRinging;
        phaseBlocks_ = 0;
      }
    }
    if (phase == Phase::kRinging && ++phaseBlocks_ > 150) {
      phase = Phase::kAnswerTone;
      phaseBlocks_ = 0;
    }
    if (phase == Phase::kAnswerTone && ++phaseBlocks_ > 390) phase = Phase::kModem;

    upIn_.insert(upIn_.end(), sent, sent + count);
    std::vector<int16_t> at8000 = Samples(up_.ConvertMore(upIn_, &upDone_));
    if (phase == Phase::kModem && !at8000.empty()) v22bis_rx(modem_, at8000.data(), int(at8000.size()));
    const long want = long(blocks_ * 480 / 9) - farSent_;
    std::vector<int16_t> far(size_t(std::max(want, 0L)), 0);
    for (size_t i = 0; i < far.size(); ++i) {
      const double t = double(farSent_ + long(i)) / 8000;
      if (phase == Phase::kDialTone)
        far[i] = int16_t(3000 * (std::sin(2 * std::numbers::pi * 350 * t) + std::sin(2 * std::numbers::pi * 440 * t)));
    }
    if (phase == Phase::kAnswerTone && want > 0) modem_connect_tones_tx(tone_, far.data(), int(want));
    if (phase == Phase::kModem && want > 0) v22bis_tx(modem_, far.data(), int(want));
    farSent_ += std::max(want, 0L);
    downIn_.insert(downIn_.end(), far.begin(), far.end());
    for (int16_t v : Samples(down_.ConvertMore(downIn_, &downDone_))) toModem_.push_back(int16_t(v / 2));
    for (uint32_t i = 0; i < count; ++i) {
      received[i] = toModem_.empty() ? 0 : toModem_.front();
      if (!toModem_.empty()) toModem_.pop_front();
    }
  }
  int Rate() { return v22bis_get_current_bit_rate(modem_); }

  AsyncEnd end;
  Phase phase = Phase::kDialTone;

 private:
  v22bis_state_t* modem_ = nullptr;
  modem_connect_tones_tx_state_t* tone_ = nullptr;
  Resampler up_{10, 9}, down_{9, 10};
  std::vector<double> upIn_, downIn_;
  long upDone_ = 0, downDone_ = 0, farSent_ = 0;
  uint64_t blocks_ = 0;
  uint32_t quietBlocks_ = 0, phaseBlocks_ = 0;
  std::deque<int16_t> toModem_;
};
#endif

class SoftwareModemV22Test : public softmodem_world::SoftwareModemWorld {};

TEST_F(SoftwareModemV22Test, ADataCallToAV22bisAnswererConnectsAt2400AndCarriesBytesBothWaysIntact) {
#if !TAVEL_TEST_SPANDSP
  GTEST_SKIP() << "spandsp is not installed (scripts/setup installs it)";
#else
  struct Case {
    const char* what;
    uint32_t linkLayer;
    uint32_t features;  // LAPM's set-up: 4 asks for the detection phase
    uint32_t bytes;     // each way
  };
  // The far modem has no error correction: asked for LAPM, the modem falls
  // back to asynchronous framing when the negotiation fails.
  const Case cases[] = {{"asynchronous", kLinkLayerAsynchronous, 0, 16384},
                          {"LAPM refused", kLinkLayerLAPM, 4, 2048}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    V22bisFarEnd far(c.bytes);
    telephony::SetTelephoneLine(&far);
    gModemWorld.commands.clear();
    WriteWordField(modem, _SoftwareModem_dataLinkLayerType_fixedOffset_, kLinkLayerAsynchronous);
    ObjectMethod(modem.Value(), operation_SetSerialDataFormat, Arguments(0x218u));
    WriteWordField(modem, _SoftwareModem_dataLinkLayerType_fixedOffset_, c.linkLayer);
    if (c.linkLayer == kLinkLayerLAPM) WriteWordField(modem, _SoftwareModem_dataLinkLayerFeatures_fixedOffset_, c.features);
    WriteWordField(modem, _SoftwareModem_dataModulations_fixedOffset_, 0x20);
    WriteWordField(modem, _SoftwareModem_dataRates_fixedOffset_, 0x30);
    WriteWordField(modem, _SoftwareModem_dataConnectionFeatures_fixedOffset_, 0x10);
    ASSERT_TRUE(Open().IsNil());
    bool connected = false, readDone = false;
    uint32_t result = 0xFFFF, state = 0;
    std::vector<uint8_t> ours(c.bytes), heard(c.bytes), theirs(c.bytes);
    for (uint32_t i = 0; i < c.bytes; ++i) {
      ours[i] = OursAt(i);
      theirs[i] = TheirsAt(i);
    }
    RAMReference writeFailure, readFailure;
    OnCallActors(
        {[&] {
           result = uint32_t(ObjectMethod(modem.Value(), operation_ConnectToNumber,
                                          Arguments(reinterpret_cast<ArgumentWord>("5551234567")))) & 0xFFFF;
           state = uint32_t(ObjectMethod(modem.Value(), operation_State));
           connected = true;
           if (result != 0) return;
           writeFailure = Try([&] {
             ObjectMethod(modem.Value(), operation_Write, Arguments(reinterpret_cast<ArgumentWord>(ours.data()), c.bytes));
           });
           const uint32_t deadline = Now() + 200000;
           while (!readDone && int32_t(Now() - deadline) < 0) DelayMilliseconds(100);
           DelayMilliseconds(2000);  // the last of our bytes on their way
           Close();
         },
         [&] {
           while (!connected) DelayMilliseconds(50);
           if (result == 0)
             readFailure = Try([&] {
               ObjectMethod(modem.Value(), operation_Read, Arguments(reinterpret_cast<ArgumentWord>(heard.data()), c.bytes));
             });
           readDone = true;
         }},
        20);
    telephony::SetTelephoneLine(nullptr);
    ASSERT_EQ(result, 0u) << "far end phase " << int(far.phase);
    EXPECT_EQ(state, 2u);
    EXPECT_STREQ(SoftwareModemConnectRate(), "2400");
    EXPECT_EQ(far.Rate(), 2400);
    EXPECT_TRUE(writeFailure.IsNil());
    EXPECT_TRUE(readFailure.IsNil());
    EXPECT_TRUE(heard == theirs) << "the far end's bytes, in order";
    const auto found = std::search(far.end.received.begin(), far.end.received.end(), ours.begin(), ours.end());
    EXPECT_TRUE(found != far.end.received.end()) << "our bytes reached the far end in order (" << far.end.received.size()
                                                 << " bytes heard)";
    std::vector<uint32_t> links;
    for (const softmodem_world::Command& command : gModemWorld.commands)
      if (command.code == 6) links.push_back(command.words[0]);
    EXPECT_EQ(links, c.linkLayer == kLinkLayerLAPM ? (std::vector<uint32_t>{4, 2}) : (std::vector<uint32_t>{2}));
  }
#endif
}

}  // namespace
