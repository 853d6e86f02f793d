/*
 * Converts text parts to and from UTF-7. The encoder cuts runs into short pieces that stand alone,
 * so no base64 state passes between writes. The decoder refills its reader's window from a byte
 * stream and may have to stop inside a base64 sequence; the one byte it then holds over lives in
 * the decoder object between calls, so refills depend on the one before.
 */
#include "Communications/MailFramework/UTF7CharacterSet.h"

#include <algorithm>

#include "Communications/MailFramework/CharacterSetConversion.h"
#include "Communications/MailFramework/ContentTypeLabel.h"
#include "Communications/MailFramework/MailFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kSavedOctet = _UTF7Decoder_savedOctet_fixedOffset_;
// The saved byte's word comes directly after the inherited fields; if the base class grows, the
// build stops here.
static_assert(kSavedOctet == 4 * text_part_decoder_fields::kFixedWords);

}  // namespace

void UTF7Encoder_EncodePart(RAMReference part, RAMReference stream) {
  EachRunOfText(part, [&](std::u16string_view run) {
    // A run of 300 characters goes out as pieces of 128, 128 and 44; substr shortens the last one.
    for (size_t at = 0; at < run.size(); at += kUTF7PieceCharacters) {
      character_sets::Bytes piece;
      character_sets::AppendUTF7(run.substr(at, kUTF7PieceCharacters), piece);
      WriteToStream(stream, character_sets::WithCRLF(piece));
    }
  });
}

uint32_t UTF7Decoder_DoSeekReader(RAMReference self, uint32_t position) {
  WriteWordField(self, reader_fields::kLowPosition, position);
  character_sets::Bytes input;
  bool inside = false;
  uint32_t sincePlus = 0;  // bytes read after the open sequence's "+"
  const uint8_t saved = uint8_t(ReadWordField(self, kSavedOctet));
  uint8_t cut = 0;
  // The saved byte was already read from the target, so it is put back behind a new "+" and
  // counted as the first byte of the sequence. That keeps the groups of eight aligned.
  if (saved != 0) {
    input = {'+', saved};
    inside = true;
    sincePlus = 1;
  }
  for (;;) {
    if (!inside && input.size() >= kUTF7RefillBytes) break;
    uint8_t b = 0;
    if (TextPartDecoder_ReadTarget(self, &b, 1) == 0) break;
    if (!inside) {
      input.push_back(b);
      if (b == '+') inside = true, sincePlus = 0;
      continue;
    }
    ++sincePlus;
    if (!character_sets::IsBase64Character(b)) {  // the sequence ends here
      input.push_back(b);
      inside = false;
      continue;
    }
    // Eight base64 characters carry 48 bits, or three 16-bit units, so the cut falls on the 9th,
    // 17th or 25th byte after the "+". If the "+" is input byte 105, the next eight bring the
    // input to 113 and the ninth is held over. Without the test for more than 1, a cut could leave
    // "+-", which UTF-7 reads as a plain plus sign.
    if (input.size() >= kUTF7RefillBytes && sincePlus % 8 == 1 && sincePlus > 1) {
      input.push_back('-');
      cut = b;
      break;
    }
    input.push_back(b);
  }
  // Written on every refill, so a byte already used is cleared. Zero can mean "none" because it is
  // not a base64 character.
  WriteWordField(self, kSavedOctet, cut);
  if (input.empty()) return kReaderEndOfData;
  const character_sets::UTF7Decoded decoded = character_sets::DecodeUTF7(input);
  TAVEL_CHECK_TEXT(!decoded.corrupt, "result == ok");
  return TextPartDecoder_SetCharacters(self, position, decoded.characters);
}

namespace {

using namespace native_routine_table;
using namespace mail_code_words;

constexpr NamedMethod kEncoderMethods[] = {
    {kContentTypeForPartOperation.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return TextPartLabel(u"Unicode-1-1-UTF-7").Value(); },
     "UTF7Encoder_ContentTypeForPart"},
    {kEncoderPrecedenceOperation.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kUTF7EncoderPrecedence); },
     "UTF7Encoder_EncoderPrecedence"},
    {kEncodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return UTF7Encoder_EncodePart(Ref(a.words[0]), Ref(a.words[1])), 0; },
     "UTF7Encoder_EncodePart"},
};
constexpr NamedMethod kDecoderMethods[] = {
    {kCanDecodePartOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return IsTextWithCharset(Ref(a.words[0]), "Unicode-1-1-UTF-7"); },
     "UTF7Decoder_CanDecodePart"},
    {kInvertingEncoderOperation.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return NewObjectNear(kUTF7EncoderClass, Ref(a.words[0])).Value(); },
     "UTF7Decoder_InvertingEncoder"},
    {kDoSeekReaderOperation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return UTF7Decoder_DoSeekReader(Ref(s), W(a.words[0])); },
     "UTF7Decoder_DoSeekReader"},
};
constexpr auto kEncoderEntries = MethodEntries(kEncoderMethods, kUTF7EncoderFirst);
constexpr auto kDecoderEntries = MethodEntries(kDecoderMethods, kUTF7DecoderFirst);

}  // namespace

std::span<const SystemMethod> UTF7EncoderOperations() { return kEncoderEntries; }
std::span<const SystemMethod> UTF7DecoderOperations() { return kDecoderEntries; }
void InstallUTF7Routines() {
  InstallMethods(kEncoderMethods, kUTF7EncoderFirst);
  InstallMethods(kDecoderMethods, kUTF7DecoderFirst);
}
