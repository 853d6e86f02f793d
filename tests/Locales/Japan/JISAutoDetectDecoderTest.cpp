/*
 * Checks a mail text decoder that guesses whether its bytes are Shift_JIS, EUC or ISO-2022-JP. The
 * fixture registers routines and classes in a simulated world, then makes the transcoders and mail
 * objects that the tests use. Some tests decode a whole byte string at once; others open the
 * reader and seek step by step, watching how far its buffer reaches and when the encoding field
 * leaves 0. That field also settles which encoder the decoder hands out for the opposite
 * direction.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Communications/MailFramework/CharacterSetWorld.h"
#include "Locales/Japan/FromJISTranscoderTable.h"
#include "Locales/Japan/JISAutoDetectDecoder.h"
#include "Locales/Japan/JISTranscoder.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Locales/Japan/ToJISTranscoderTable.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using Bytes = std::vector<uint8_t>;

class JISAutoDetectDecoderTest : public ::testing::Test, protected CharacterSetWorld {
 protected:
  JISAutoDetectDecoderTest() {
    InstallJISTranscoderRoutines();
    InstallJISAutoDetectDecoderRoutines();
    text_world::DefineTranscoderClass(world, kJISTranscoderClass, JISTranscoderOperations(), jis_transcoder::kWords);
    world.classes.DefineClass(kToJISTranscoderTableClass, {.precedence = {1}});
    world.SetFixedWords(kToJISTranscoderTableClass, to_jis_table::kWords);
    world.classes.DefineClass(kFromJISTranscoderTableClass, {.precedence = {1}});
    world.SetFixedWords(kFromJISTranscoderTableClass, from_jis_table::kWords);
    // Its own operations, then those it inherits from TranscodingDecoder.
    std::vector<SystemMethod> operations(JISAutoDetectDecoderOperations().begin(),
                                         JISAutoDetectDecoderOperations().end());
    for (const SystemMethod& m : TranscodingDecoderOperations()) operations.push_back(m);
    Define(kJISAutoDetectDecoderClass, {kTextPartDecoderClass.Value(), kReaderClass.Value(), 1, kPartDecoderClass.Value()},
           operations, transcoding_decoder_fields::kFixedWords);
    // Objects are made once the classes above are defined.
    MakeJISTranscoders();
    MakeJapaneseMailObjects();
  }
  // Runs before the base CharacterSetWorld is destroyed, so the objects are forgotten while their
  // world still exists, in the opposite order of their making.
  ~JISAutoDetectDecoderTest() {
    ForgetJapaneseMailObjects();
    ForgetJISTranscoders();
  }
  // The guess is kept in the decoder, so a test that expects a new guess needs a new decoder.
  static RAMReference AutoDetect() { return New(kJISAutoDetectDecoderClass); }
  // Reads 0 as long as nothing has been guessed.
  static uint32_t EncodingOf(RAMReference decoder) {
    return ReadWordField(decoder, transcoding_decoder_fields::kEncoding);
  }
  // Opens the decoder over the bytes, for DoSeekReader calls one by one.
  static void Open(RAMReference decoder, const Bytes& bytes) {
    // The script is static: opening another decoder replaces the bytes and the position for the
    // one opened before, so finish with one first.
    ByteScript::source = bytes;
    ByteScript::at = 0;
    // No small limit on a single read, so where a piece ends is up to the decoder and not to the
    // source.
    ByteScript::chunk = 0xFFFFFFFF;
    SetTarget(decoder, New(kByteSourceClass));
    ObjectMethod(decoder.Value(), kDoOpenReaderOperation);
  }
  static uint32_t Seek(RAMReference decoder, uint32_t position) {
    return uint32_t(ObjectMethod(decoder.Value(), kDoSeekReaderOperation, Arguments(position, 0u)));
  }
  // The position is in bytes of decoded text, two for each character.
  static uint32_t High(RAMReference decoder) { return ReadWordField(decoder, reader_fields::kHighPosition); }
  static RAMReference Label(const char* text) {
    const RAMReference label = NewContentTypeLabel(nullptr, nullptr, nullptr);
    // Each char is widened by itself, which suits ASCII labels only.
    ContentTypeLabel_SetUp(label, Text(std::u16string(text, text + std::strlen(text))));
    return label;
  }
};

// The framework's decoders make their transcoders without the fallback, so
// a byte without a character is dropped rather than read as "?".
TEST_F(JISAutoDetectDecoderTest, TheEncodingIsGuessedFromTheFirstJapaneseBytes) {
  struct Case {
    Bytes bytes;
    uint32_t encoding;
    std::u16string text;
  };
  // Where the bytes fit both encodings, EUC wins: 0xA4 0xA2 could also be two half-width kana in
  // Shift_JIS. A byte that EUC cannot have there settles it the other way, such as 0x40 after
  // 0x8E. After 0xA1 0xE0 the next byte decides: 0x88 means Shift_JIS, 0xA1 leaves EUC. In the
  // last row 0xA0 and 0xFF decide nothing and leave no text.
  const Case cases[] = {
      {{0x82, 0xA0}, kShiftJISEncoding, u"\u3042"},
      {{0xA4, 0xA2, 0xA4, 0xA4}, kPackedEUCJISEncoding, u"\u3042\u3044"},  // ambiguous
      {{0xB1, 0xFE}, kPackedEUCJISEncoding, u"\u5FDC"},
      {{0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42}, kISO2022JPEncoding, u"\u3042"},
      {{0x1B, 0x24, 0x40, 0x30, 0x6C}, kISO2022JPEncoding, u"\u4E00"},
      {{0x1B, 0x4B}, kISO2022JPEncoding, u"K"},  // the unknown escape byte dropped (see below)
      {{0x8E, 0xB6}, kPackedEUCJISEncoding, u"\uFF76"},  // ambiguous: half-width kana in EUC
      {{0x8E, 0x40}, kShiftJISEncoding, u"\u5BDF"},
      {{0xE0, 0x40}, kShiftJISEncoding, u"\u6F3E"},
      {{0xA1, 0xE0, 0x88, 0x9F}, kShiftJISEncoding, u"\uFF61\u7166"},  // the last lead byte cut off
      {{0xA1, 0xE0, 0xA1, 0xFD}, kPackedEUCJISEncoding, u"\u00F7\u25CE"},
      {{0xF0, 0xA1}, kPackedEUCJISEncoding, u"\u965D"},
      {{0xA0, 0xFF, 0x82, 0xA0}, kShiftJISEncoding, u"\u3042"},
  };
  for (const Case& c : cases) {
    // The guess is checked by itself first, then through a decoder, so a failure shows which of
    // the two went wrong.
    EXPECT_EQ(DetectJapaneseEncoding(c.bytes.data(), uint32_t(c.bytes.size())), c.encoding)
        << testing::PrintToString(c.bytes);
    RAMReference decoder = AutoDetect();
    EXPECT_EQ(DecodeWith(decoder, c.bytes), c.text) << testing::PrintToString(c.bytes);
    EXPECT_EQ(EncodingOf(decoder), c.encoding) << testing::PrintToString(c.bytes);
  }
}

TEST_F(JISAutoDetectDecoderTest, PlainTextPassesInPiecesAndNeverDetects) {
  Bytes ascii;
  std::u16string text;
  // Longer than one piece of 120 characters, so decoding the whole text has to go on past the
  // first piece.
  for (int i = 0; i < 300; ++i) {
    ascii.push_back(uint8_t('a' + i % 26));
    text.push_back(char16_t('a' + i % 26));
  }
  RAMReference decoder = AutoDetect();
  Open(decoder, ascii);
  EXPECT_EQ(Seek(decoder, 0), 0u);
  EXPECT_EQ(High(decoder), 240u);  // 120 characters
  EXPECT_EQ(EncodingOf(decoder), 0u);
  RAMReference whole = AutoDetect();
  EXPECT_EQ(DecodeWith(whole, ascii), text);
  EXPECT_EQ(EncodingOf(whole), 0u);
  // Plain text leaves no guess, but an encoder is still needed: it gets Shift_JIS while the
  // decoder's own field stays 0. It is a new object, not the shared encoder.
  RAMReference encoder =
      RAMReference(uint32_t(ObjectMethod(whole.Value(), kInvertingEncoderOperation, Arguments(whole.Value()))));
  ASSERT_FALSE(encoder.IsNil());
  EXPECT_NE(encoder.Value(), iShiftJISEncoder.Value());
  EXPECT_EQ(ReadWordField(encoder, transcoding_encoder_fields::kEncoding), kShiftJISEncoding);
  EXPECT_EQ(CharactersOf(ReadReferenceField(encoder, transcoding_encoder_fields::kCharacterSetName)), u"Shift_JIS");

  RAMReference empty = AutoDetect();
  Open(empty, {});
  // Without any bytes the first seek already reports the end.
  EXPECT_EQ(Seek(empty, 0), kReaderEndOfData);
}

TEST_F(JISAutoDetectDecoderTest, LettersFirstThenTheISO2022Text) {
  const Bytes bytes = {'a', 'b', 'c', 'd', 'e', 0x1B, 0x24, 0x42, 0x24, 0x22, 0x24, 0x24, 0x1B, 0x28, 0x42};
  RAMReference decoder = AutoDetect();
  Open(decoder, bytes);
  EXPECT_EQ(Seek(decoder, 0), 0u);
  // The first piece stops before the escape byte: five letters, 10 bytes. The guess is put off
  // until the Japanese bytes are reached.
  EXPECT_EQ(High(decoder), 10u);
  EXPECT_EQ(EncodingOf(decoder), 0u);
  WriteWordField(decoder, reader_fields::kCurrentPosition, 10);  // the five letters read
  // Position 10 is the end of the buffer, so this seek has to fetch the next piece, which starts
  // with the escape and sets the encoding.
  EXPECT_EQ(Seek(decoder, 10), 0u);
  EXPECT_EQ(EncodingOf(decoder), kISO2022JPEncoding);
  EXPECT_EQ(DecodeWith(AutoDetect(), bytes), u"abcde\u3042\u3044");
  RAMReference encoder =
      RAMReference(uint32_t(ObjectMethod(decoder.Value(), kInvertingEncoderOperation, Arguments(decoder.Value()))));
  // Once there is a guess, the encoder follows it instead of using Shift_JIS.
  EXPECT_EQ(ReadWordField(encoder, transcoding_encoder_fields::kEncoding), kISO2022JPEncoding);

  // Read a few bytes at a time, a character cut between reads still
  // arrives whole; a lead byte at the very end reads as nothing rather than
  // waiting for the rest.
  const Bytes sjis = {'x', 0x82, 0xA0, 0x82, 0xA2, 0x82};
  // Reads of 2 split the bytes as x 82, A0 82, A2 82, so both characters are cut in the middle.
  EXPECT_EQ(DecodeWith(AutoDetect(), sjis, 2), u"x\u3042\u3044");
}

TEST_F(JISAutoDetectDecoderTest, OnlyPartsWithoutACharsetAreTaken) {
  RAMReference decoder = AutoDetect();
  EXPECT_TRUE(CanDecodePart(decoder, Label("")));
  EXPECT_TRUE(CanDecodePart(decoder, Label("text/plain")));
  // A named charset leaves nothing to guess, so the part is refused even though Shift_JIS is one
  // of the encodings this decoder can find.
  EXPECT_FALSE(CanDecodePart(decoder, Label("text/plain; charset=Shift_JIS")));
  EXPECT_FALSE(CanDecodePart(decoder, Label("image/gif")));

  // An encoding the decoder cannot have gives an ASCII encoder, reported.
  DebuggerOutputCapture capture;
  WriteWordField(decoder, transcoding_decoder_fields::kEncoding, 0x12345678);
  RAMReference encoder =
      RAMReference(uint32_t(ObjectMethod(decoder.Value(), kInvertingEncoderOperation, Arguments(decoder.Value()))));
  // The message is expected in simulator builds only; the ASCII encoder is handed out either way.
  EXPECT_EQ(DebugLogContains("unknown encoding in JISAutoDetectDecoder_InvertingEncoder"), kSimulatorBuild);
  EXPECT_TRUE(Object_Implements(encoder, kASCIIEncoderClass));

  // The package's decoders in their order, with their charsets.
  std::span<const RAMReference> decoders = JapaneseMailDecoders();
  ASSERT_EQ(decoders.size(), 8u);
  EXPECT_EQ(ReadWordField(decoders[7], transcoding_decoder_fields::kDecoderPrecedence), 0xC0000000u);
  EXPECT_EQ(CharactersOf(ReadReferenceField(decoders[3], transcoding_decoder_fields::kCharacterSetName)),
            u"Extended_UNIX_Code_Packed_format_for_Japanese");
  // A part that names its charset belongs to the decoder for that charset, here the third in the
  // list.
  EXPECT_TRUE(CanDecodePart(decoders[2], Label("text/plain; charset=shift_jis")));
  EXPECT_EQ(DecodeWith(decoders[2], {0x82, 0xA0}), u"\u3042");
}

}  // namespace
