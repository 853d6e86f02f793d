// The software modem's fax sending heard by independent receivers:
// spandsp's V.21 channel 2 FSK receiver with its HDLC deframer for a
// control frame, and its V.29 receiver at 9600 bit/s for image data, both
// at 8000 samples a second through the oracle's resampler. Without spandsp
// the test skips.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "SoftwareModemWorld.h"

#if TAVEL_TEST_SPANDSP
extern "C" {
#include <spandsp.h>
}

#include "softmodem/Oracle/Resampler.h"
#endif

namespace {

#if TAVEL_TEST_SPANDSP
// The far end listens only; it hears the modem at 8000 samples a second.
class FaxListener : public telephony::TelephoneLine {
 public:
  // The FSK receiver hands each bit straight to the deframer with hdlc_ as its user pointer, so
  // the deframer has to exist first. The V.29 receiver stands apart and calls ImageBit itself. All
  // three keep pointers into this object or to each other, so the listener must stay where it was
  // built.
  FaxListener() {
    hdlc_ = hdlc_rx_init(nullptr, false, false, 5, &FaxListener::Frame, this);
    fsk_ = fsk_rx_init(nullptr, &preset_fsk_specs[FSK_V21CH2], FSK_FRAME_MODE_SYNC,
                       reinterpret_cast<put_bit_func_t>(&hdlc_rx_put_bit), hdlc_);
    v29_ = v29_rx_init(nullptr, 9600, &FaxListener::ImageBit, this);
  }
  ~FaxListener() override {
    fsk_rx_free(fsk_);
    hdlc_rx_free(hdlc_);
    v29_rx_free(v29_);
  }
  // Both receivers are fed the whole call, whatever the modem is sending, so nothing has to switch
  // between them when the frame gives way to the image.
  void Exchange(uint64_t, uint32_t count, int16_t* received, const int16_t* sent) override {
    // The modem hears pure silence, so its sending cannot depend on a reply.
    std::fill(received, received + count, int16_t(0));
    // The input is kept from the start of the call, and done_ carries the resampler's position
    // from one block to the next.
    in_.insert(in_.end(), sent, sent + count);
    std::vector<double> out = up_.ConvertMore(in_, &done_);
    std::vector<int16_t> at8000(out.size());
    // Resampling can overshoot the 16-bit range, so the value is clamped before the cast;
    // otherwise a peak would wrap to the opposite sign.
    for (size_t i = 0; i < out.size(); ++i) at8000[i] = int16_t(std::clamp(std::lround(out[i]), -32768L, 32767L));
    if (at8000.empty()) return;
    fsk_rx(fsk_, at8000.data(), int(at8000.size()));
    v29_rx(v29_, at8000.data(), int(at8000.size()));
  }
  // Whether the bytes came in the V.29 bit stream, least significant bit
  // first, at any bit offset.
  bool HeardImage(const std::vector<uint8_t>& bytes) const {
    // The bit stream carries no byte boundaries, so the eight possible alignments are tried in
    // turn.
    for (size_t offset = 0; offset < 8; ++offset) {
      std::vector<uint8_t> assembled;
      for (size_t i = offset; i + 8 <= bits_.size(); i += 8) {
        uint8_t b = 0;
        // The bits 1,0,1,0,0,0,0,0 in order of arrival make 0x05.
        for (size_t k = 0; k < 8; ++k) b = uint8_t(b | (bits_[i + k] << k));
        assembled.push_back(b);
      }
      if (std::search(assembled.begin(), assembled.end(), bytes.begin(), bytes.end()) != assembled.end()) return true;
    }
    return false;
  }
  std::vector<std::vector<uint8_t>> frames;

 private:
  static void Frame(void* user, const uint8_t* bytes, int length, int ok) {
    if (length > 0 && ok) static_cast<FaxListener*>(user)->frames.emplace_back(bytes, bytes + length);
  }
  // spandsp reports carrier and training changes as negative values through this same callback;
  // they must not enter the data.
  static void ImageBit(void* user, int bit) {
    if (bit >= 0) static_cast<FaxListener*>(user)->bits_.push_back(uint8_t(bit & 1));
  }
  hdlc_rx_state_t* hdlc_ = nullptr;
  fsk_rx_state_t* fsk_ = nullptr;
  v29_rx_state_t* v29_ = nullptr;
  // Ten samples out for nine in: 7200 a second on the modem's side become 8000.
  Resampler up_{10, 9};
  std::vector<double> in_;
  long done_ = 0;
  std::vector<uint8_t> bits_;
};
#endif

class SoftwareModemFaxOracleTest : public softmodem_world::SoftwareModemWorld {};

TEST_F(SoftwareModemFaxOracleTest, AControlFrameAndV29ImageDataReachIndependentReceivers) {
#if !TAVEL_TEST_SPANDSP
  GTEST_SKIP() << "spandsp is not installed (scripts/setup installs it)";
#else
  FaxListener far;
  telephony::SetTelephoneLine(&far);
  const std::vector<uint8_t> frame = {0xFF, 0x13, 0x80, 0x00, 0xCE, 0xF4};
  std::vector<uint8_t> image(1500);
  // The i >> 7 term keeps the pattern from repeating after 256 bytes: byte 0 is 5 and byte 256 is
  // 7. A lost or repeated stretch would therefore break the match.
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 29 + 5 + (i >> 7));
  RAMReference failure;
  // Starts non-zero so that a send that never ran cannot pass for a success.
  uint32_t frameResult = 1;
  OnCallActor([&] {
    failure = Try([&] {
      // The answer comes first because it puts the modem in fax mode, without which the sends do
      // nothing.
      ObjectMethod(modem.Value(), operation_AnswerModem, Arguments(1u));
      frameResult = uint32_t(ObjectMethod(modem.Value(), operation_SendFaxHDLCFrame,
                                          Arguments(reinterpret_cast<ArgumentWord>(frame.data()), uint32_t(frame.size()), 3u)));
      ObjectMethod(modem.Value(), operation_SendFaxImageData,
                   Arguments(reinterpret_cast<ArgumentWord>(image.data()), uint32_t(image.size()), 3u, 0x40000u));
    });
  });
  // The line is detached before the assertions, since a failing ASSERT returns at once and far is
  // destroyed with this scope.
  telephony::SetTelephoneLine(nullptr);
  ASSERT_TRUE(failure.IsNil());
  EXPECT_EQ(frameResult & 0xFF, 0u);
  EXPECT_TRUE(std::find(far.frames.begin(), far.frames.end(), frame) != far.frames.end())
      << far.frames.size() << " frames heard";
  EXPECT_TRUE(far.HeardImage(image)) << "the image bytes in the V.29 bit stream";
  Close();
#endif
}

}  // namespace
