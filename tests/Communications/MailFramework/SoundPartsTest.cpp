// Sounds as WAVE audio parts: the encoder's bytes against the header
// written out by hand and against Debian's python3 `wave`, a compressed
// sound sent through its transform, and the decoder over a table of
// well-formed, unusual and malformed WAVE files, and over files that
// python3 wrote.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CharacterSetWorld.h"
#include "Communications/MailFramework/SoundDecoder.h"
#include "Communications/MailFramework/SoundEncoder.h"
#include "Hardware/SoundObjects/SoundSamples.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/Subprocess.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The high nibble goes first, in lower case, so 0x1F becomes "1f". That is also how Python's
// bytes.hex() prints, and the round-trip test compares the two strings directly.
std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
  return out;
}

// Reads two digits at a time. A single digit left at the end is dropped, an empty string gives no
// bytes, and a pair that doesn't start with a hex digit makes std::stoi throw.
Bytes Unhex(const std::string& hex) {
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

void Append(Bytes& to, const std::string& text) { to.insert(to.end(), text.begin(), text.end()); }
// RIFF numbers are little-endian, so the lowest byte goes first: 8000 is 0x1F40 and is stored as
// 40 1F 00 00.
void Append32(Bytes& to, uint32_t v) {
  for (int i = 0; i < 4; ++i) to.push_back(uint8_t(v >> (8 * i)));
}
// Takes 32 bits so that callers can pass sums and products as they are; the bits above the low
// sixteen are dropped.
void Append16(Bytes& to, uint32_t v) {
  to.push_back(uint8_t(v));
  to.push_back(uint8_t(v >> 8));
}

// A chunk: its tag, its size as declared and its bytes (with a pad byte
// when `pad` is set).
Bytes Chunk(const std::string& tag, const Bytes& body, bool pad = true, uint32_t declared = 0xFFFFFFFF) {
  Bytes out;
  Append(out, tag);
  // 0xFFFFFFFF stands for "declare the real size". Any other value is written as given, which is
  // how the malformed cases make a chunk claim more bytes than it carries.
  Append32(out, declared == 0xFFFFFFFF ? uint32_t(body.size()) : declared);
  out.insert(out.end(), body.begin(), body.end());
  // The pad byte keeps the next chunk at an even offset and isn't counted in the size above: a
  // body of 5 bytes declares 5 and takes up 6.
  if (pad && (body.size() & 1)) out.push_back(0);
  return out;
}

// The fields of a "fmt " chunk in file order, 16 bytes without `extra`. The defaults give 11025
// bytes a second and 1 byte a frame; 16 bits would give 22050 and 2. The `extra` bytes are zeros,
// so 2 makes an 18-byte chunk whose extension length is zero.
Bytes Format(uint32_t channels = 1, uint32_t bits = 8, uint32_t rate = 11025, uint32_t extra = 0, uint32_t tag = 1) {
  Bytes f;
  Append16(f, tag);
  Append16(f, channels);
  Append32(f, rate);
  Append32(f, rate * channels * bits / 8);
  Append16(f, channels * bits / 8);
  Append16(f, bits);
  f.resize(f.size() + extra, 0);
  return f;
}

// A RIFF WAVE of the chunks; the RIFF size counts them unless given.
Bytes Riff(const std::vector<Bytes>& chunks, uint32_t declared = 0xFFFFFFFF, const std::string& form = "WAVE") {
  Bytes body;
  // The form name is part of the body, so the RIFF size counts its 4 bytes but not the 8 bytes of
  // "RIFF" and the size itself.
  Append(body, form);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out;
  Append(out, "RIFF");
  Append32(out, declared == 0xFFFFFFFF ? uint32_t(body.size()) : declared);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Runs Debian's python3 on the script with the request lines as input and
// answers its output's lines.
std::vector<std::string> Python(const std::string& script, const std::string& input) {
  const std::string python = "/usr/bin/python3";
  if (!std::filesystem::exists(python)) {
    // The test is marked as failed here, but a helper can't end its caller. The empty answer does
    // that, through the callers' ASSERT on the number of lines.
    ADD_FAILURE() << python << " is missing: scripts/setup installs it";
    return {};
  }
  testsupport::RunOptions options;
  options.input = input;
  const testsupport::RunResult run = testsupport::RunProgram(python, {"-c", script}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

struct MissingParts {
  // Static because the native routines are lambdas without captures and can reach only static
  // state. It outlives a fixture, so it has to be set back by hand.
  static inline uint32_t told = 0;
};

// A transform of the tests' own: each stored byte holds two samples, its
// high nibble first, each scaled by 16. Its state word counts the calls
// of its routine; EndTransformation records the state it is handed.
struct HalfByteTransform {
  static inline uint32_t ended = 0;
  static inline uint32_t endedState = 0;
  static inline bool deliverNothing = false;
  // A call may stop between the two halves of a stored byte. The second half then waits in `low`
  // and is the first sample of the next call.
  static inline bool pendingLow = false;
  static inline uint8_t low = 0;
};

class SoundPartsTest : public ::testing::Test, protected CharacterSetWorld {
 protected:
  static constexpr ClassNumber kMailDecoderStandInClass{1691};
  static constexpr ClassNumber kHalfByteTransformClass{1692};
  static constexpr ClassNumber kSoundSubclass{1693};
  // The four native routines below take this code and the three after it: +0 is the missing-parts
  // call, +1 the expanding routine, +2 and +3 the begin and end of the transformation.
  static constexpr CodeWord kCode = SystemCode(20430);

  SoundPartsTest() {
    using namespace native_routine_table;
    world.classes.DefineClass(kSoundClass, {.precedence = {1}});
    world.SetFixedWords(kSoundClass, sound_fields::kFixedBytes / 4);
    // Has the same fields as the sound class and differs only in its class number, so a refusal
    // can come only from the encoder's check of the class.
    world.classes.DefineClass(kSoundSubclass, {.precedence = {kSoundClass.Value(), 1}});
    world.SetFixedWords(kSoundSubclass, sound_fields::kFixedBytes / 4);
    Define(kSoundEncoderClass, {1, kPartEncoderClass.Value()}, SoundEncoderOperations(), 0);
    Define(kSoundDecoderClass, {1, kPartDecoderClass.Value()}, SoundDecoderOperations(),
           sound_decoder_fields::kFixedWords);

    // GoogleTest builds a new fixture for each test, but the statics live on, so a count left by
    // one test would show up in the next.
    MissingParts::told = 0;
    NativeCodeTable::RegisterSystemRoutine(kCode + 0, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      // Only the low byte of the argument word is looked at, and a call that passes false isn't
      // counted.
      MissingParts::told += uint8_t(a.words[0]) != 0;
      return 0;
    });
    world.classes.DefineClass(
        kMailDecoderStandInClass,
        {.precedence = {1}, .operations = {NativeEntry(OperationNumber(operation_SetHasMissingParts).Value(), kCode + 0)}});
    world.SetFixedWords(kMailDecoderStandInClass, 0);

    HalfByteTransform::ended = HalfByteTransform::endedState = 0;
    HalfByteTransform::deliverNothing = HalfByteTransform::pendingLow = false;
    // The expanding routine: (source, destination, count, state, 0).
    NativeCodeTable::RegisterSystemRoutine(kCode + 1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      if (HalfByteTransform::deliverNothing) return 0;
      auto* source = HostPointer<uint32_t*>(a.words[0]);
      auto* out = HostPointer<uint8_t*>(a.words[1]);
      const uint32_t count = W(a.words[2]);
      uint32_t n = 0;
      // Half of what is asked at most, so that the encoder must call again.
      const uint32_t most = count > 1 ? count / 2 : 1;
      // Asked for 5 samples, this delivers 2, and asked for 3 it delivers 1. Being asked for 1
      // must still give 1, or the caller would get 0 and could never finish.
      while (n < most) {
        if (HalfByteTransform::pendingLow) {
          out[n++] = HalfByteTransform::low;
          HalfByteTransform::pendingLow = false;
          continue;
        }
        // The source position is a board address kept in the caller's variable. Moving it on there
        // lets the next call continue where this one stopped, while the output goes straight
        // through a host pointer.
        const uint8_t b = Board::Load8(Address(*source));
        *source += 1;
        out[n++] = uint8_t(b & 0xF0);
        // The cast drops the high nibble that the shift pushes out: 0x34 gives 0x30 now and 0x40
        // as the waiting sample.
        HalfByteTransform::low = uint8_t(b << 4);
        HalfByteTransform::pendingLow = true;
      }
      return n;
    });
    // BeginTransformation (sound, mode, callback slot, state slot).
    NativeCodeTable::RegisterSystemRoutine(kCode + 2, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *HostPointer<uint32_t*>(a.words[2]) = kCode + 1;
      *HostPointer<uint32_t*>(a.words[3]) = 0x5EED;
      return 0;
    });
    NativeCodeTable::RegisterSystemRoutine(kCode + 3, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      ++HalfByteTransform::ended;
      HalfByteTransform::endedState = W(a.words[0]);
      return 0;
    });
    world.classes.DefineClass(kHalfByteTransformClass,
                              {.precedence = {1},
                               .operations = {NativeEntry(kBeginTransformationOperation.Value(), kCode + 2),
                                              NativeEntry(kEndTransformationOperation.Value(), kCode + 3)}});
    world.SetFixedWords(kHalfByteTransformClass, 0);

    iPrototypeSound = New(kSoundClass);
  }
  // The prototype is a global, so it is cleared rather than left naming an object of this
  // fixture's world.
  ~SoundPartsTest() override { iPrototypeSound = nilObject; }

  // The samples are the object's extra bytes, while their count and rate are fields of their own.
  // Tests overwrite the count afterwards to get a sound whose count and stored bytes differ.
  static RAMReference NewSound(const Bytes& samples, uint32_t rate, ClassNumber classNumber = kSoundClass) {
    const RAMReference sound = New(classNumber);
    Object_SetExtraSize(sound, uint32_t(samples.size()));
    // The address is used only between the begin and end calls, and the fields are written after
    // the modification has ended.
    const Address at = Object_BeginModifyExtra(sound);
    for (size_t i = 0; i < samples.size(); ++i) Board::Store8(at + uint32_t(i), samples[i]);
    Object_EndModifyExtra(sound);
    WriteWordField(sound, sound_fields::kSampleCount, uint32_t(samples.size()));
    // The rate is 16.16 fixed point: 8000 is stored as 0x1F400000, and the fraction stays zero.
    WriteWordField(sound, sound_fields::kSampleRate, rate << 16);
    return sound;
  }
  // Reads as many bytes as the object really holds, not what its count field says, so a wrong
  // count can't hide a wrong length.
  static Bytes Samples(RAMReference sound) {
    Bytes out(Object_ExtraSize(sound));
    const Address at = Object_PeekExtra(sound);
    for (size_t i = 0; i < out.size(); ++i) out[i] = Board::Load8(at + uint32_t(i));
    return out;
  }
  static Bytes EncodeSound(RAMReference sound) {
    // The sink's record is static, so without this a second encoding in the same test would be
    // compared together with the first.
    ByteScript::written.clear();
    ByteScript::writeSizes.clear();
    EncodePart(New(kSoundEncoderClass), sound, New(kByteSinkClass));
    return ByteScript::written;
  }
  // The sound the decoder makes of the bytes, read `chunk` bytes a call.
  static RAMReference DecodeWave(const Bytes& wave, uint32_t chunk = 0xFFFFFFFF) {
    // All three are set on each call: the bytes, the reading position back at the start, and the
    // most that one read may deliver.
    ByteScript::source = wave;
    ByteScript::at = 0;
    ByteScript::chunk = chunk;
    return DecodePart(New(kSoundDecoderClass), New(kByteSourceClass), NewContentTypeLabel("audio", "x-wav", nullptr),
                      New(kMailDecoderStandInClass), nilObject);
  }
};

TEST_F(SoundPartsTest, ThreeSamplesAreTheFortyEightBytesOfTheHeaderTable) {
  // The RIFF size 0x28 is 40: 4 for "WAVE", 24 for the fmt chunk, 8 for the data chunk's tag and
  // size, 3 samples and 1 pad byte. The data size stays 3, without the pad.
  const Bytes expected = {'R',  'I',  'F',  'F',  0x28, 0x00, 0x00, 0x00, 'W',  'A',  'V',  'E',  'f',  'm',  't',  ' ',
                          0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x40, 0x1F, 0x00, 0x00, 0x40, 0x1F, 0x00, 0x00,
                          0x01, 0x00, 0x08, 0x00, 'd',  'a',  't',  'a',  0x03, 0x00, 0x00, 0x00, 0x11, 0x80, 0xEE, 0x00};
  EXPECT_EQ(EncodeSound(NewSound({0x11, 0x80, 0xEE}, 8000)), expected);
  // The header goes out as one write of 12 + 24 + 8 = 44 bytes, then the samples, then the pad
  // byte on its own.
  EXPECT_EQ(ByteScript::writeSizes, (std::vector<uint32_t>{44, 3, 1}));

  // An even count has no pad, and the RIFF size counts none.
  const Bytes four = EncodeSound(NewSound({1, 2, 3, 4}, 8000));
  ASSERT_EQ(four.size(), 48u);
  // Again 40, since the fourth sample takes the place that the pad byte had with three.
  EXPECT_EQ(Bytes(four.begin() + 4, four.begin() + 8), (Bytes{0x28, 0, 0, 0}));

  const RAMReference encoder = New(kSoundEncoderClass);
  EXPECT_EQ(CharactersOf(ContentTypeLabel_FormattedContentType(ContentTypeForPart(encoder, nilObject))), u"audio/x-wav");
  // A sound without samples can still be encoded; what decides is the class, not the content.
  EXPECT_TRUE(CanEncodePart(encoder, NewSound({}, 8000)));
  EXPECT_FALSE(CanEncodePart(encoder, NewSound({}, 8000, kSoundSubclass)));  // the class exactly
  EXPECT_FALSE(CanEncodePart(encoder, Text(u"abc")));
}

TEST_F(SoundPartsTest, PythonsWaveReadsWhatTheEncoderWrites) {
  // The seed is fixed, so each run sends the same samples and a failure can be repeated.
  std::mt19937 random(20270102);
  std::string input;
  std::vector<Bytes> sent;
  const uint32_t sizes[] = {0, 1, 255, 256, 257, 1001};
  // 16.16 fixed point holds rates up to 32767 a second.
  const uint32_t rates[] = {8000, 11025, 22254, 7418, 32767, 1};
  for (size_t i = 0; i < std::size(sizes); ++i) {
    Bytes samples(sizes[i]);
    for (uint8_t& s : samples) s = uint8_t(random());
    sent.push_back(samples);
    const Bytes wave = EncodeSound(NewSound(samples, rates[i]));
    // Long sounds have to go out in pieces; the limit is checked on each write, the header's
    // included.
    for (uint32_t size : ByteScript::writeSizes) EXPECT_LE(size, kSoundPieceSamples) << sizes[i];
    input += Hex(wave) + "\n";
  }
  // One interpreter run handles all the waves, a line for each. An empty sound prints "-" so that
  // its line still has five fields to read.
  const std::vector<std::string> lines = Python(
      "import io, sys, wave\n"
      "for line in sys.stdin:\n"
      "    w = wave.open(io.BytesIO(bytes.fromhex(line.strip())))\n"
      "    print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes(),\n"
      "          w.readframes(w.getnframes()).hex() or '-')\n",
      input);
  // Has to stop the test here, because the loop uses the line number to index the rates, the sizes
  // and the sent samples.
  ASSERT_EQ(lines.size(), std::size(sizes));
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    uint32_t channels = 0, width = 0, rate = 0, frames = 0;
    std::string hex;
    fields >> channels >> width >> rate >> frames >> hex;
    EXPECT_EQ(channels, 1u);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(rate, rates[i]);
    EXPECT_EQ(frames, sizes[i]);
    EXPECT_EQ(hex == "-" ? Bytes{} : Unhex(hex), sent[i]) << sizes[i];
  }
}

TEST_F(SoundPartsTest, ACompressedSoundIsSentAsItsExpandedSamples) {
  // Five samples held in three bytes.
  const RAMReference sound = NewSound({0x12, 0x34, 0x50}, 8000);
  // NewSound set the count to the 3 stored bytes. The real count is 5, and the low nibble of the
  // last byte is unused.
  WriteWordField(sound, sound_fields::kSampleCount, 5);
  const RAMReference transform = New(kHalfByteTransformClass);
  WriteReferenceField(sound, sound_fields::kTransform, transform);
  const Bytes wave = EncodeSound(sound);
  ASSERT_EQ(wave.size(), 44u + 5 + 1);
  // The header declares the 5 expanded samples, not the 3 stored bytes, although it goes out
  // before the samples.
  EXPECT_EQ(Bytes(wave.begin() + 40, wave.begin() + 44), (Bytes{5, 0, 0, 0}));
  // 0x12 expands to 0x10 and 0x20, 0x34 to 0x30 and 0x40, and 0x50 gives only its first half. The
  // final zero is the pad byte of the odd count.
  EXPECT_EQ(Bytes(wave.begin() + 44, wave.end()), (Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x00}));
  EXPECT_EQ(HalfByteTransform::ended, 1u);
  // This is the value that the begin routine put in the state slot, so the encoder must carry it
  // through to the end call unchanged.
  EXPECT_EQ(HalfByteTransform::endedState, 0x5EEDu);

  // A routine that delivers nothing leaves silence in the declared count,
  // and the transformation still ends.
  HalfByteTransform::deliverNothing = true;
  const Bytes silent = EncodeSound(sound);
  ASSERT_EQ(silent.size(), 50u);
  EXPECT_EQ(Bytes(silent.begin() + 44, silent.end()),
            (Bytes{kSilentSample, kSilentSample, kSilentSample, kSilentSample, kSilentSample, 0}));
  EXPECT_EQ(HalfByteTransform::ended, 2u);

  // A plain sound that claims more samples than it holds is sent padded
  // with silence, never with bytes from beyond its own.
  const RAMReference claims = NewSound({7, 8}, 8000);
  // The sound holds 2 bytes but claims 4, so the last two must be filled in. Four is even, so no
  // pad byte follows.
  WriteWordField(claims, sound_fields::kSampleCount, 4);
  const Bytes padded = EncodeSound(claims);
  EXPECT_EQ(Bytes(padded.begin() + 44, padded.end()), (Bytes{7, 8, kSilentSample, kSilentSample}));
}

TEST_F(SoundPartsTest, TheDecoderReadsEightBitMonoWavesAndRefusesTheRest) {
  const Bytes samples = {0x80, 0x7F, 0x01, 0xFE, 0x42};
  const Bytes odd = {9, 8, 7};
  struct Case {
    const char* what;
    Bytes wave;
    bool sound;    // a sound comes out
    bool missing;  // the message is told it misses a part
    // Stays empty in the rows that give no sound, where it is never compared.
    Bytes expected = {};
  };
  // A wave with no data chunk is the one row that gives neither a sound nor a missing part. The
  // other refusals all report one. The LIST row has an odd body of 11 bytes, so the decoder must
  // step over its pad to find the data chunk.
  const Case cases[] = {
      {"plain", Riff({Chunk("fmt ", Format()), Chunk("data", samples)}), true, false, samples},
      {"a LIST between", Riff({Chunk("fmt ", Format()), Chunk("LIST", Bytes(11, 'x')), Chunk("data", samples)}), true,
       false, samples},
      {"an 18-byte fmt", Riff({Chunk("fmt ", Format(1, 8, 11025, 2)), Chunk("data", samples)}), true, false, samples},
      {"odd last chunk without its pad",
       Riff({Chunk("fmt ", Format()), Chunk("data", samples, false)}), true, false, samples},
      {"odd chunk, its pad, then more", Riff({Chunk("fmt ", Format()), Chunk("data", odd), Chunk("junk", {1, 2})}), true,
       false, odd},
      {"no data chunk", Riff({Chunk("fmt ", Format())}), false, false},
      {"stereo", Riff({Chunk("fmt ", Format(2)), Chunk("data", samples)}), false, true},
      {"16 bits", Riff({Chunk("fmt ", Format(1, 16)), Chunk("data", samples)}), false, true},
      {"not PCM", Riff({Chunk("fmt ", Format(1, 8, 11025, 0, 3)), Chunk("data", samples)}), false, true},
      {"data before fmt", Riff({Chunk("data", samples), Chunk("fmt ", Format())}), false, true},
      {"a short fmt", Riff({Chunk("fmt ", Bytes(14, 1)), Chunk("data", samples)}), false, true},
      {"data shorter than declared", Riff({Chunk("fmt ", Format()), Chunk("data", samples, false, 9)}), false, true},
      {"wrong signature", Riff({Chunk("fmt ", Format()), Chunk("data", samples)}, 0xFFFFFFFF, "WAVX"), false, true},
      {"a RIFF size below 4", Riff({Chunk("fmt ", Format()), Chunk("data", samples)}, 2), false, true},
      {"cut inside the header", Bytes{'R', 'I', 'F', 'F', 8}, false, true},
      {"empty", Bytes{}, false, true},
      // A header that asks for two gigabytes of samples over a handful: no
      // such room is asked for, and the part is missing, not fatal.
      {"a huge declared data size", Riff({Chunk("fmt ", Format()), Chunk("data", samples, false, 0x7FFFFFF0)}), false,
       true},
  };
  // Each row runs twice: with reads as long as the decoder likes, and with at most 7 bytes a call,
  // which is less than the 8 bytes of a chunk's tag and size, so headers arrive in parts.
  for (uint32_t chunk : {0xFFFFFFFFu, 7u}) {
    for (const Case& c : cases) {
      MissingParts::told = 0;
      const RAMReference sound = DecodeWave(c.wave, chunk);
      EXPECT_EQ(!sound.IsNil(), c.sound) << c.what << ", " << chunk;
      EXPECT_EQ(MissingParts::told, c.missing ? 1u : 0u) << c.what << ", " << chunk;
      // A nil reference has no class, samples or fields to check.
      if (sound.IsNil()) continue;
      EXPECT_EQ(Object_ClassNumberOfObject(sound), kSoundClass);
      EXPECT_EQ(Samples(sound), c.expected) << c.what;
      EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleCount), c.expected.size()) << c.what;
      EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleRate), 11025u << 16) << c.what;
      EXPECT_TRUE(ReadReferenceField(sound, sound_fields::kTransform).IsNil());
    }
  }
}

TEST_F(SoundPartsTest, WavesThatPythonWritesDecodeToTheirSamples) {
  std::mt19937 random(7);
  const uint32_t sizes[] = {0, 1, 511, 512, 513, 4097, 9000};
  std::string input;
  std::vector<Bytes> samples;
  for (uint32_t size : sizes) {
    Bytes s(size);
    for (uint8_t& b : s) b = uint8_t(random());
    samples.push_back(s);
    // The rate is tied to the size, from 8000 up to 17000, so each wave has its own rate and all
    // of them fit in 16.16. The "-" keeps the script's split() at two fields for an empty sound.
    input += std::to_string(size + 8000) + " " + (s.empty() ? "-" : Hex(s)) + "\n";
  }
  const std::vector<std::string> lines = Python(
      "import io, sys, wave\n"
      "for line in sys.stdin:\n"
      "    rate, data = line.split()\n"
      "    out = io.BytesIO()\n"
      "    w = wave.open(out, 'wb')\n"
      "    w.setnchannels(1); w.setsampwidth(1); w.setframerate(int(rate))\n"
      "    w.writeframes(b'' if data == '-' else bytes.fromhex(data))\n"
      "    w.close()\n"
      "    print(out.getvalue().hex())\n",
      input);
  ASSERT_EQ(lines.size(), std::size(sizes));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Reads of 333 bytes fall across the header and the samples at places unrelated to the sizes
    // under test.
    const RAMReference sound = DecodeWave(Unhex(lines[i]), 333);
    ASSERT_FALSE(sound.IsNil()) << sizes[i];
    EXPECT_EQ(Samples(sound), samples[i]) << sizes[i];
    EXPECT_EQ(ReadWordField(sound, sound_fields::kSampleRate), (sizes[i] + 8000) << 16);
    // And back out through the encoder, byte for byte what python wrote
    // (which leaves out an odd count's pad byte).
    if (sizes[i] % 2 == 0) {
      // Sizes 0, 512 and 9000 get here. The decoded sound is encoded with the same rate and count,
      // so even the header must match.
      EXPECT_EQ(Hex(EncodeSound(sound)), lines[i]) << sizes[i];
    }
  }
}

TEST_F(SoundPartsTest, TheDecoderTakesWaveAudioLabelsInAnyCase) {
  const RAMReference decoder = New(kSoundDecoderClass);
  struct Case {
    const char* label;
    bool taken;
  };
  // The type is compared without regard to case and a parameter after the semicolon doesn't
  // matter, but the subtype must match whole: "x-wave" begins with "x-wav" and is still refused.
  const Case cases[] = {{"audio/x-wav", true},  {"Audio/X-WAV", true},      {"AUDIO/wav; name=\"a.wav\"", true},
                        {"audio/basic", false}, {"image/x-wav", false},     {"audio/x-wave", false}};
  for (const Case& c : cases) {
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    const std::string text = c.label;
    // The label starts out empty and is filled from the full text. Copying char by char into
    // UTF-16 is right because the labels are plain ASCII.
    ContentTypeLabel_SetUp(label, Text(std::u16string(text.begin(), text.end())));
    EXPECT_EQ(CanDecodePart(decoder, label), c.taken) << c.label;
  }
}

}  // namespace
