// The two ADPCM codecs: the 4-bit one byte for byte against spandsp's IMA
// ADPCM (DVI4: first sample in the high nibble, no header), the 2-bit one
// code for code and state for state against a reference written here from
// the coder's nine steps in wide integers, truncating to 16 bits by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "Hardware/Sound/ADPCM2bitCompression.h"
#include "Hardware/Sound/ADPCM4bitCompression.h"

#ifdef TAVEL_TEST_SPANDSP
#include <spandsp.h>
#endif

namespace {

using Samples = std::vector<int16_t>;
using Bytes = std::vector<uint8_t>;

// Speech-like: two formant-ish tones under a slow envelope with noise.
Samples Speech(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, 600);
  Samples out(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / 11025;
    const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
    const double v = envelope * (9000 * std::sin(2 * M_PI * 440 * t) + 5000 * std::sin(2 * M_PI * 1730 * t)) +
                     noise(random);
    out[i] = int16_t(std::clamp(v, -32768.0, 32767.0));
  }
  return out;
}

// Full scale square wave: the predictor and step index at their limits.
Samples Square(size_t n, size_t period) {
  Samples out(n);
  for (size_t i = 0; i < n; ++i) out[i] = (i / (period / 2)) % 2 ? int16_t(-32768) : int16_t(32767);
  return out;
}

// 8-bit samples as the codecs see them: u -> (u XOR 0x80) << 8.
Samples Widened(const Bytes& narrow) {
  Samples out;
  for (uint8_t u : narrow) out.push_back(int16_t(uint16_t(u ^ 0x80) << 8));
  return out;
}

Bytes Narrow(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(n);
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(128 + 100 * std::sin(double(i) / 7) + int(random() % 9) - 4);
  return out;
}

Bytes Encode4(const Samples& in) {
  Bytes out((in.size() + 1) / 2);
  adpcm4::State state;
  adpcm4::Encode(in.data(), uint32_t(in.size()), out.data(), state);
  return out;
}

TEST(ADPCM4bit, OddCountEndsWithAByteWhoseLowNibbleIsZero) {
  for (size_t n : {1u, 3u, 257u}) {
    const Bytes codes = Encode4(Speech(n, 5));
    ASSERT_EQ(codes.size(), (n + 1) / 2);
    EXPECT_EQ(codes.back() & 0x0F, 0) << n;
  }
}

TEST(ADPCM4bit, FirstCodesOfAStepAreTheStandardOnes) {
  // From valprev 0, index 0 (step 7): 1000 passes every bit, code 7, the
  // predictor gains (7 >> 3) + 7 + 3 + 1 = 11 and the index 8; one below
  // that is under every bit of the new step (16): code 8, the sign alone.
  adpcm4::State state;
  EXPECT_EQ(adpcm4::EncodeSample(1000, state), 7);
  EXPECT_EQ(state.valprev, 11);
  EXPECT_EQ(state.index, 8);
  EXPECT_EQ(adpcm4::EncodeSample(int16_t(state.valprev - 1), state), 8);
  EXPECT_EQ(state.index, 7);
}

#ifdef TAVEL_TEST_SPANDSP
// spandsp frames each call's codes after 4 bytes (the predictor, high byte
// first, the index and a spare byte); ours carry no header.
constexpr size_t kHeader = 4;

struct Spandsp {
  ima_adpcm_state_t* s = ima_adpcm_init(nullptr, IMA_ADPCM_DVI4, 0);
  ~Spandsp() { ima_adpcm_free(s); }
};

Bytes SpandspEncode(Samples in) {
  // spandsp keeps an odd last code back: a sample more shows it in the
  // high nibble of one more byte, which is all ours holds.
  const bool odd = in.size() & 1;
  if (odd) in.push_back(0);
  Spandsp codec;
  Bytes out(kHeader + in.size() / 2);
  const int n = ima_adpcm_encode(codec.s, out.data(), in.data(), int(in.size()));
  out.resize(size_t(n));
  // Its operation's header: the predictor and the index it starts from.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + kHeader), Bytes(kHeader, 0));
  out.erase(out.begin(), out.begin() + kHeader);
  if (odd) out.back() &= 0xF0;
  return out;
}

Samples SpandspDecode(const Bytes& codes, size_t count) {
  Spandsp codec;
  Bytes framed(kHeader, 0);
  framed.insert(framed.end(), codes.begin(), codes.end());
  Samples out(codes.size() * 2);
  const int n = ima_adpcm_decode(codec.s, out.data(), framed.data(), int(framed.size()));
  out.resize(std::min(size_t(n), count));
  return out;
}

TEST(ADPCM4bit, EncoderAndDecoderEqualSpandspsDvi4) {
  const struct {
    const char* name;
    Samples input;
  } cases[] = {
      {"speech", Speech(4000, 1)},
      {"speech, odd count", Speech(4001, 2)},
      {"square", Square(3000, 40)},
      {"slow square", Square(2000, 400)},
      {"8-bit", Widened(Narrow(2500, 3))},
      {"8-bit extremes", Widened(Bytes{0, 255, 0, 255, 128, 0, 255, 1, 254})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes ours = Encode4(c.input);
    ASSERT_EQ(ours, SpandspEncode(c.input));
    Samples decoded(c.input.size());
    adpcm4::State state;
    adpcm4::Decode(ours.data(), uint32_t(decoded.size()), decoded.data(), state);
    EXPECT_EQ(decoded, SpandspDecode(ours, c.input.size()));
  }
}
#endif

// The reference 2-bit coder, from the steps as written: everything in
// 64-bit integers, each stored field cut to 16 bits where the state keeps
// 16 bits.
struct Reference {
  int64_t a1 = 0, a2 = 0, b[6] = {}, sr1 = 0, sr2 = 0, dq[6] = {}, sez = 0, p0 = 0, p1 = 0, p2 = 0;
  int64_t y = 0, yu = 0, al = 0, ap = 0, dms = 0, dml = 0, yl = 0;
  const int64_t quan = 1044, invQuan[2] = {466, 1459}, w[2] = {-22, 439}, f[2] = {0, 14336};

  static int64_t T16(int64_t v) { return int64_t(int16_t(uint16_t(uint64_t(v) & 0xFFFF))); }
  static int64_t T32(int64_t v) { return int64_t(int32_t(uint32_t(uint64_t(v) & 0xFFFFFFFF))); }
  static int64_t Clip(int64_t v, int64_t low, int64_t high) { return v < low ? low : v > high ? high : v; }

  int64_t se = 0;
  void Step2And3() {
    int64_t sezi = 0;
    for (int i = 0; i < 6; ++i) sezi += b[i] * dq[i];
    sezi = T32(sezi);
    sez = T16(sezi >> 14);
    se = T16((sezi + a1 * sr1 + a2 * sr2) >> 14);
    al = ap >= 256 ? 64 : ap >> 2;
    y = T16((yl + al * (yu - (yl >> 6))) >> 6);
  }
  int Step4(int64_t x) const {
    const int64_t d = x - se;
    if (d == 0) return 0;
    const int64_t m = d == -32768 ? 32767 : (d < 0 ? -d : d);
    int64_t e = 0;
    if (m >= 0x4000)
      e = 14;
    else
      while ((int64_t(1) << (e + 1)) <= m) ++e;
    const int64_t dl = (e << 9) + (((m << 9) >> e) & 0x1FF);
    const int big = dl - y > quan - 1 ? 1 : 0;
    return d > 0 ? big : 3 - big;
  }
  int64_t Steps5To8(int code) {
    const int i = code <= 1 ? code : 3 - code;
    const int64_t dql = T16(invQuan[i] + y);
    int64_t q = ((512 + (dql & 0x1FF)) << 9) >> (18 - ((dql >> 9) & 15));
    if (code >= 2) q = -q;
    q = T16(q);
    const int64_t sr = T16(se + q);
    sr2 = sr1;
    sr1 = sr;
    p2 = p1;
    p1 = p0;
    p0 = q + sez < 0 ? -1 : 0;
    if (q + sez != 0) {
      const int64_t fa1 = Clip(4 * a1, -32767, 32767);
      const int64_t na1 = T16(a1 + ((a1 + 128) >> 8) + (p0 == p1 ? 192 : -192));
      int64_t na2 = p0 == p1 ? a2 - ((fa1 + a2 + 64) >> 7) : a2 + ((fa1 - a2 + 64) >> 7);
      na2 = T16(na2 + (p0 == p2 ? 128 : -128));
      a2 = Clip(na2, -12288, 12288);
      a1 = Clip(na1, -(15360 - a2), 15360 - a2);
    }
    for (int k = 0; k < 6; ++k) b[k] = T16(b[k] - ((b[k] + 128) >> 8) + ((q < 0) == (dq[k] < 0) ? 128 : -128));
    for (int k = 5; k > 0; --k) dq[k] = dq[k - 1];
    dq[0] = q;
    yu = Clip(y + w[i] - ((y + 32) >> 5), 544, 5120);
    yl = T32(yl + yu - ((yl + 32) >> 6));
    dms = T16(dms + ((f[i] - dms + 16) >> 5));
    dml = T16(dml + ((f[i] - dml + 64) >> 7));
    ap = T16(ap - ((ap + 8) >> 4) + ((y < 1536 || std::llabs(dms - dml) >= dml / 8) ? 32 : 0));
    return sr;
  }

  bool Matches(const adpcm2::State& s) const {
    bool same = a1 == s.a1 && a2 == s.a2 && sr1 == s.sr1 && sr2 == s.sr2 && sez == s.sez && p0 == s.p0 &&
                p1 == s.p1 && p2 == s.p2 && y == s.y && yu == s.yu && al == s.al && ap == s.ap && dms == s.dms &&
                dml == s.dml && yl == s.yl;
    for (int k = 0; k < 6; ++k) same = same && b[k] == s.b[k] && dq[k] == s.dq[k];
    return same;
  }
};

Samples Random(size_t n, uint32_t seed, int amplitude) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(-amplitude, amplitude);
  Samples out(n);
  for (auto& v : out) v = int16_t(std::clamp(value(random), -32768, 32767));
  return out;
}

TEST(ADPCM2bit, EqualsTheReferenceCodeForCodeAndStateForState) {
  const struct {
    const char* name;
    Samples input;
  } cases[] = {
      {"random, full scale", Random(6000, 11, 32768)},
      {"random, quiet", Random(6000, 12, 300)},
      {"speech", Speech(6000, 13)},
      {"square", Square(4000, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reference reference;
    adpcm2::State encoder, decoder;
    for (size_t i = 0; i < c.input.size(); ++i) {
      reference.Step2And3();
      const int expected = reference.Step4(c.input[i]);
      const int64_t expectedSample = reference.Steps5To8(expected);
      const uint8_t code = adpcm2::EncodeSample(c.input[i], encoder);
      ASSERT_EQ(code, expected) << "sample " << i;
      ASSERT_TRUE(reference.Matches(encoder)) << "sample " << i;
      // The decoder fed the same codes stays in the encoder's state.
      ASSERT_EQ(adpcm2::DecodeSample(code, decoder), expectedSample) << "sample " << i;
      ASSERT_EQ(decoder, encoder) << "sample " << i;
    }
  }
}

// The smallest reconstruction is never 0 (code 0 adds at least 1), so the
// predictor drifts off silence and code 3 pulls it back: silence gives
// only the two small codes and decodes within a few steps of 0.
TEST(ADPCM2bit, SilenceGivesOnlyTheSmallCodes) {
  for (const Samples& silence : {Samples(3000, 0), Widened(Bytes(3000, 128))}) {
    adpcm2::State encoder, decoder;
    uint32_t zeros = 0;
    for (int16_t x : silence) {
      const uint8_t code = adpcm2::EncodeSample(x, encoder);
      ASSERT_TRUE(code == 0 || code == 3) << int(code);
      zeros += code == 0;
      ASSERT_LE(std::abs(adpcm2::DecodeSample(code, decoder)), 4);
    }
    EXPECT_GT(zeros, silence.size() / 2);
  }
}

TEST(ADPCM2bit, PacksFourCodesAByteFirstInTheTopBits) {
  const Samples input = Random(7, 21, 20000);
  adpcm2::State one;
  uint8_t expected[2] = {};
  for (size_t i = 0; i < input.size(); ++i) expected[i / 4] |= uint8_t(adpcm2::EncodeSample(input[i], one) << (6 - 2 * (i % 4)));
  Bytes packed(2, 0xFF);
  adpcm2::State block;
  adpcm2::Encode(input.data(), 7, packed.data(), block);
  EXPECT_EQ(packed, (Bytes{expected[0], expected[1]}));
  EXPECT_EQ(packed[1] & 0x03, 0);  // the partial last byte's unused low bits
  adpcm2::State back;
  Samples decoded(7);
  adpcm2::Decode(packed.data(), 7, decoded.data(), back);
  EXPECT_EQ(back, block);
}

}  // namespace
