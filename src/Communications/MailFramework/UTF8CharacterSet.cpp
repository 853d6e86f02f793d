/*
 * Converts text parts to and from UTF-8. The encoder keeps one conversion state across all runs of
 * a part and flushes it at the end, while the decoder completes the last sequence within each
 * refill and so carries nothing over to the next. Both are reached through the method tables,
 * where encoder and decoder have to use the same charset name for encoded parts to be recognized
 * again.
 */
#include "Communications/MailFramework/UTF8CharacterSet.h"

#include "Communications/MailFramework/CharacterSetConversion.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

void UTF8Encoder_EncodePart(RAMReference part, RAMReference stream) {
  // Declared outside the loop over runs so that half a surrogate pair can wait for the next run. A
  // run ending in D83D followed by one starting with DE00 gives F0 9F 98 80. The closing Append
  // with true flushes what is still waiting when no run follows.
  character_sets::UTF8Encoder encoder;
  EachRunOfText(part, [&](std::u16string_view run) {
    character_sets::Bytes bytes;
    encoder.Append(run, false, bytes);
    WriteToStream(stream, bytes);
  });
  character_sets::Bytes last;
  encoder.Append({}, true, last);
  WriteToStream(stream, last);
}

uint32_t UTF8Decoder_DoSeekReader(RAMReference self, uint32_t position) {
  WriteWordField(self, reader_fields::kLowPosition, position);
  // The five extra bytes are room for the rest of a sequence that starts near the end of the
  // refill.
  uint8_t bytes[kUTF8RefillBytes + 5];
  uint32_t count = TextPartDecoder_ReadTarget(self, bytes, kUTF8RefillBytes);
  if (count == 0) return kReaderEndOfData;
  // What the target still holds of the last sequence; a part that ends
  // inside it leaves it short.
  for (uint32_t missing = character_sets::UTF8MissingBytes({bytes, count}); missing > 0;) {
    // If byte 115 is E2, the first of a three-byte sequence, two more bytes are read and the
    // window holds 117. A short read goes round again for the remainder; a read of 0 means the
    // part has ended.
    const uint32_t n = TextPartDecoder_ReadTarget(self, bytes + count, missing);
    if (n == 0) break;
    count += n;
    // The minimum keeps the unsigned count from wrapping below zero, which would keep the loop
    // reading past the buffer.
    missing -= std::min(n, missing);
  }
  return TextPartDecoder_SetCharacters(self, position, character_sets::DecodeUTF8({bytes, count}));
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kEncoderMethods[] = {
    {kContentTypeForPartOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TextPartLabel(u"Unicode-1-1-UTF-8").Value(); },
     "UTF8Encoder_ContentTypeForPart"},
    {kEncoderPrecedenceOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kUTF8EncoderPrecedence); },
     "UTF8Encoder_EncoderPrecedence"},
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return UTF8Encoder_EncodePart(Ref(a.words[0]), Ref(a.words[1])), 0; },
     "UTF8Encoder_EncodePart"},
};
constexpr NamedMethod kDecoderMethods[] = {
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return IsTextWithCharset(Ref(a.words[0]), "Unicode-1-1-UTF-8"); },
     "UTF8Decoder_CanDecodePart"},
    {kDecoderPrecedenceOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kUTF8DecoderPrecedence); },
     "UTF8Decoder_DecoderPrecedence"},
    {kInvertingEncoderOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return NewObjectNear(kUTF8EncoderClass, Ref(a.words[0])).Value(); },
     "UTF8Decoder_InvertingEncoder"},
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return UTF8Decoder_DoSeekReader(Ref(s), W(a.words[0])); },
     "UTF8Decoder_DoSeekReader"},
};
constexpr auto kEncoderEntries = MethodEntries(kEncoderMethods, kUTF8EncoderFirst);
constexpr auto kDecoderEntries = MethodEntries(kDecoderMethods, kUTF8DecoderFirst);

}  // namespace

std::span<const SystemMethod> UTF8EncoderOperations() { return kEncoderEntries; }
std::span<const SystemMethod> UTF8DecoderOperations() { return kDecoderEntries; }
void InstallUTF8Routines() {
  InstallMethods(kEncoderMethods, kUTF8EncoderFirst);
  InstallMethods(kDecoderMethods, kUTF8DecoderFirst);
}
