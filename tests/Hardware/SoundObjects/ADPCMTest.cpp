// The ADPCM transformations as objects: their ratios, BeginTransformation
// naming the codec's system object in a sound it compresses, the stored
// states against bytes written out by hand, and the transfer routines
// through their code words over samples in simulated memory, in 16-bit and
// 8-bit widths, in one call or in blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Hardware/SoundObjects/ADPCM.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

class ADPCMObjectsTest : public ::testing::Test {
 protected:
  ADPCMObjectsTest() {
    // The image's classes, their routines bound by name.
    InstallADPCMRoutines();
    world.classes.BindLateRoutines();
    cluster = world.NewCluster();
    iADPCM4bitCompression = New(kADPCM4bitCompressionClass);
    iADPCM4bitHQCompression = New(kADPCM4bitCompressionClass);
    iADPCM2bitCompression = New(kADPCM2bitCompressionClass);
  }
  ~ADPCMObjectsTest() override {
    iADPCM4bitCompression = iADPCM4bitHQCompression = iADPCM2bitCompression = nilObject;
  }

  // An object of the class in the test's cluster, room for its fields.
  RAMReference New(ClassNumber number) { return world.AddObject(cluster, 64, number); }

  // BeginTransformation through the dispatcher: the routine and the state.
  static std::pair<CodeWord, uint32_t> Begin(RAMReference transform, RAMReference sound, bool compress) {
    uint32_t callback = 0, state = 0;
    ObjectMethod(transform.Value(), kBeginTransformationOperation,
                 Arguments(sound.Value(), compress ? 1u : 0u, HostWord(&callback), HostWord(&state)));
    return {CodeWord(callback), state};
  }

  // Samples stored as the sound's data holds them: 16-bit big-endian, or
  // one unsigned byte each.
  static Address Stored(const Samples& samples, bool narrow) {
    const Address at = NewLockedBuffer(uint32_t(samples.size() * 2 + 4));
    for (size_t i = 0; i < samples.size(); ++i) {
      if (narrow)
        Board::Store8(at + uint32_t(i), uint8_t((uint16_t(samples[i]) >> 8) ^ 0x80));
      else
        Board::Store16(at + uint32_t(2 * i), uint16_t(samples[i]));
    }
    return at;
  }
  static Address Stored(const Bytes& bytes) {
    const Address at = NewLockedBuffer(uint32_t(bytes.size() + 4));
    for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(at + uint32_t(i), bytes[i]);
    return at;
  }

  static uint32_t Transfer(CodeWord routine, uint32_t* source, void* destination, uint32_t count, uint32_t state,
                           uint32_t width) {
    return uint32_t(NativeCodeTable::Call(routine, 0, Arguments(HostWord(source), HostWord(destination), count, state, width), 0));
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
};

Samples Tone(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  Samples out(n);
  for (size_t i = 0; i < n; ++i) out[i] = int16_t(12000 * std::sin(double(i) / 5) + int(random() % 2001) - 1000);
  return out;
}

TEST_F(ADPCMObjectsTest, RatiosRatesAndTheTransformACompressedSoundNames) {
  struct Case {
    RAMReference transform;
    uint32_t ratio;
    RAMReference named;  // what a compressed sound's transform becomes
  };
  const Case cases[] = {{iADPCM4bitCompression, 4, iADPCM4bitCompression},
                        {iADPCM4bitHQCompression, 4, iADPCM4bitCompression},
                        {iADPCM2bitCompression, 8, iADPCM2bitCompression}};
  for (const Case& c : cases) {
    const RAMReference sound = New(kSoundClass);
    WriteWordField(c.transform, 0, 0x2B110000);
    EXPECT_EQ(uint32_t(ObjectMethod(c.transform.Value(), kCompressionRatioOperation, Arguments(sound.Value()))), c.ratio);
    EXPECT_EQ(uint32_t(ObjectMethod(c.transform.Value(), kSampleRateOperation)), 0x2B110000u);

    const auto [expander, expandState] = Begin(c.transform, sound, false);
    EXPECT_TRUE(ReadReferenceField(sound, sound_fields::kTransform).IsNil());
    const auto [compressor, compressState] = Begin(c.transform, sound, true);
    EXPECT_EQ(ReadReferenceField(sound, sound_fields::kTransform), c.named);
    EXPECT_NE(expander, compressor);
    EXPECT_NE(expandState, 0u);
    EXPECT_NE(expandState, compressState);
    ObjectMethod(c.transform.Value(), kEndTransformationOperation, Arguments(expandState));
    ObjectMethod(c.transform.Value(), kEndTransformationOperation, Arguments(compressState));
  }
}

TEST_F(ADPCMObjectsTest, StatesAreStoredAsWrittenOutByHand) {
  const Address four = NewLockedBuffer(kADPCM4bitStateBytes);
  StoreADPCM4bitState(four, {int16_t(-2), int8_t(88)});
  const Bytes fourBytes = {0xFF, 0xFE, 88, 0};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Board::Load8(four + i), fourBytes[i]) << i;

  adpcm2::State s;
  s.a1 = 0x0102;
  s.b[5] = -1;
  s.dq[0] = 0x0304;
  s.dml = 0x0506;
  s.yl = 0x0708090A;
  const Address two = NewLockedBuffer(kADPCM2bitStateBytes);
  StoreADPCM2bitState(two, s);
  // a1 at 0, b[5] at 14, dq[0] at 20, dml at 50, yl at 52, then QuanTab
  // {1044}, InvQuanTab {466, 1459}, W {-22, 439}, F {0, 14336}.
  const std::pair<uint32_t, Bytes> expected[] = {
      {0, {0x01, 0x02}},  {14, {0xFF, 0xFF}}, {20, {0x03, 0x04}}, {50, {0x05, 0x06}}, {52, {0x07, 0x08, 0x09, 0x0A}},
      {56, {0x04, 0x14}}, {58, {0x01, 0xD2}}, {60, {0x05, 0xB3}}, {62, {0xFF, 0xEA}}, {64, {0x01, 0xB7}},
      {66, {0x00, 0x00}}, {68, {0x38, 0x00}}};
  for (const auto& [offset, bytes] : expected)
    for (uint32_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(Board::Load8(two + offset + i), bytes[i]) << offset + i;
  EXPECT_EQ(LoadADPCM2bitState(two), s);
}

// The routines equal the codecs run on host samples: whole, and in a
// block of 256 and one of 44 (as the synthesizer's stream asks), with the
// source advanced past what each call used and the state carried on.
TEST_F(ADPCMObjectsTest, TransferRoutinesEqualTheCodecsInEitherWidth) {
  struct Case {
    const char* name;
    RAMReference transform;
    uint32_t bitsPerCode;
  };
  const Case cases[] = {{"4-bit", iADPCM4bitCompression, 4}, {"2-bit", iADPCM2bitCompression, 2}};
  for (const Case& c : cases) {
    for (const bool narrow : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (narrow ? ", 8-bit" : ", 16-bit"));
      Samples input = Tone(301, 7);
      if (narrow)
        for (auto& v : input) v = int16_t(v & 0xFF00);  // what an 8-bit sample can hold
      const uint32_t width = narrow ? 0 : kSixteenBitWidth;
      const uint32_t bytes = (301 * c.bitsPerCode + 7) / 8;
      Bytes expected(bytes);
      Samples expectedDecoded(301);
      if (c.bitsPerCode == 4) {
        adpcm4::State e, d;
        adpcm4::Encode(input.data(), 301, expected.data(), e);
        adpcm4::Decode(expected.data(), 301, expectedDecoded.data(), d);
      } else {
        adpcm2::State e, d;
        adpcm2::Encode(input.data(), 301, expected.data(), e);
        adpcm2::Decode(expected.data(), 301, expectedDecoded.data(), d);
      }

      const RAMReference sound = New(kSoundClass);
      const auto [encoder, encodeState] = Begin(c.transform, sound, true);
      const Address samples = Stored(input, narrow);
      uint32_t source = samples.Value();
      Bytes codes(bytes + 1, 0xEE);
      EXPECT_EQ(Transfer(encoder, &source, codes.data(), 256, encodeState, width), 256u);
      EXPECT_EQ(source, samples.Value() + 256 * (narrow ? 1 : 2));
      EXPECT_EQ(Transfer(encoder, &source, codes.data() + 256 * c.bitsPerCode / 8, 45, encodeState, width), 45u);
      EXPECT_EQ(codes.back(), 0xEE);  // nothing past the codes
      codes.pop_back();
      EXPECT_EQ(codes, expected);

      const auto [decoder, decodeState] = Begin(c.transform, sound, false);
      const Address stored = Stored(codes);
      source = stored.Value();
      if (narrow) {
        Bytes out(301);
        Transfer(decoder, &source, out.data(), 256, decodeState, width);
        Transfer(decoder, &source, out.data() + 256, 45, decodeState, width);
        for (size_t i = 0; i < 301; ++i) ASSERT_EQ(out[i], uint8_t((expectedDecoded[i] >> 8) ^ 0x80)) << i;
      } else {
        Samples out(301);
        EXPECT_EQ(Transfer(decoder, &source, out.data(), 301, decodeState, width), 301u);
        EXPECT_EQ(out, expectedDecoded);
      }
      EXPECT_EQ(source, stored.Value() + bytes);
      ADPCM_EndTransformation(encodeState);
      ADPCM_EndTransformation(decodeState);
    }
  }
}

}  // namespace
